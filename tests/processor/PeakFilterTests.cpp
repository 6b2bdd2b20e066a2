/*
 * Tests how a Resonance value becomes a harmonic amount and a peak boost, and how PeakFilter
 * designs, redesigns and disables its peak. magnitudeDbAt evaluates the biquad's transfer function
 * from its public coefficients at one frequency, so responses are checked without running audio.
 * decide returns true when it changed the filter and false when it left the design alone.
 */
#include "processor/PeakFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using sobrel::PeakFilter;
using sobrel::ResonanceAmounts;

namespace
{
constexpr double pi = 3.14159265358979323846;

double magnitudeDbAt (const PeakFilter& f, double hz)
{
    // z^-1 on the unit circle for this frequency and the filter's sample rate; the denominator
    // takes a0 as 1.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / f.sampleRate);
    const auto z2 = z1 * z1;
    const auto h = ((double) f.b0 + (double) f.b1 * z1 + (double) f.b2 * z2) / (1.0 + (double) f.a1 * z1 + (double) f.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

PeakFilter preparedFilter()
{
    PeakFilter f;
    f.prepare (48000.0);
    return f;
}
} // namespace

TEST (Resonance, AmountsAcrossTheRange)
{
    struct Row { float r; float harmonics; double boostDb; int active; };
    // The rows follow a boost of 6 × r / 0.55 dB capped at 6 (0.45 gives 4.909) and harmonics of
    // 0.8 × (r - 0.45) / 0.55 from 0; the boost is read as 20 log10 of peakGain squared.
    const Row rows[] = {
        { 0.0f, 0.0f, 0.0, 0 },
        { 0.2f, 0.0f, 8.0 * 0.75 * 0.2 / 0.55, 1 },
        { 0.45f, 0.0f, 4.909, 1 },
        { 0.55f, 0.8f * 0.1f / 0.55f, 6.0, 1 },
        { 0.8f, 0.8f * 0.35f / 0.55f, 6.0, 1 },
        { 1.0f, 0.8f, 6.0, 1 },
    };
    for (const auto& row : rows)
    {
        const auto a = ResonanceAmounts::fromResonance (row.r);
        EXPECT_NEAR (a.harmonics, row.harmonics, 1e-6f) << row.r;
        EXPECT_NEAR (20.0 * std::log10 (a.peakGain() * a.peakGain()), row.boostDb, 0.001) << row.r;
        EXPECT_EQ (a.active, row.active);
        EXPECT_EQ (a.wantsBoost(), row.active == 1);
    }
}

TEST (Resonance, PeakBoostsTheSubFrequencyByItsDesignedAmount)
{
    auto f = preparedFilter();
    const auto amounts = ResonanceAmounts::fromResonance (1.0f);
    // A first design at 27.5 Hz must count as a change and switch the filter on.
    ASSERT_TRUE (f.decide (27.5f, amounts));
    ASSERT_TRUE (f.enabled);
    EXPECT_NEAR (magnitudeDbAt (f, 27.5), 6.0, 0.02);
    EXPECT_NEAR (magnitudeDbAt (f, 2000.0), 0.0, 0.02);
    // Q 2: at the band edges (f0 (sqrt(1 + 1/16) +- 1/4)) the boost is half, in dB, of the peak.
    const double upper = 27.5 * (std::sqrt (1.0 + 1.0 / 16.0) + 0.25);
    // The upper band edge is 27.5 × (1.0308 + 0.25) ≈ 35.22 Hz.
    EXPECT_NEAR (magnitudeDbAt (f, upper), 3.0, 0.1);
}

TEST (Resonance, RedesignThresholds)
{
    auto f = preparedFilter();
    auto amounts = ResonanceAmounts::fromResonance (0.8f);
    EXPECT_TRUE (f.decide (27.5f, amounts));
    EXPECT_FALSE (f.decide (27.7f, amounts));  // 0.7 %
    EXPECT_TRUE (f.decide (27.8f, amounts));   // 1.1 %
    // Resonance 0.9 gives the same 6 dB as 0.8, so a change in harmonics alone does not redesign.
    EXPECT_FALSE (f.decide (27.8f, ResonanceAmounts::fromResonance (0.9f))); // same peak amount
    // Resonance 0.5 gives 6 × 0.5 / 0.55 ≈ 5.45 dB, a new peak, so it redesigns.
    EXPECT_TRUE (f.decide (27.8f, ResonanceAmounts::fromResonance (0.5f)));

    // Resonance 0: switched off at the next decision; the state is kept.
    f.z1 = 0.5f;
    f.z2 = 0.25f;
    EXPECT_TRUE (f.decide (27.8f, ResonanceAmounts::fromResonance (0.0f)));
    EXPECT_FALSE (f.enabled);
    EXPECT_EQ (f.z1, 0.5f);
    EXPECT_EQ (f.z2, 0.25f);

    // No slot yet: nothing to boost.
    auto g = preparedFilter();
    // A frequency of 0 means no slot, so decide reports a change but leaves the filter off.
    EXPECT_TRUE (g.decide (0.0f, amounts));
    EXPECT_FALSE (g.enabled);
}

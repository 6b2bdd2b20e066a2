/*
 * Tests a band-pass filter and a sub-octave generator at 48 kHz by feeding them sine inputs one
 * sample at a time and reading their public state directly: filter memory and coefficients, and
 * the generator's phase, polarity, envelope, amplitude and lock level. steadyGain turns the filter
 * into a gain measurement. preparedGenerator returns a generator that has been prepared and given
 * a frequency and amplitude target, which every generator test needs before calling processSample.
 * The tests cover retuning with a half-percent dead band, locking an octave below, the per-trigger
 * phase correction bounded by lock level, and the two-period fade of the lock.
 */
#include "processor/SubGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using sobrel::BandPass;
using sobrel::SubGenerator;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;

// Clears z1 and z2 so each frequency starts from rest and earlier measurements leave nothing
// behind. It then runs one second of a unit sine and returns the peak output, which equals the
// filter's gain magnitude at hz.
double steadyGain (BandPass& bp, double hz)
{
    bp.z1 = bp.z2 = 0.0f;
    float peak = 0.0f;
    const int n = (int) sampleRate;
    for (int i = 0; i < n; ++i)
    {
        const float y = bp.process ((float) std::sin (2.0 * pi * hz * i / sampleRate));
        // Only samples after 24000 count, so the start-up transient cannot raise the peak.
        if (i > n / 2)
            peak = std::max (peak, std::abs (y));
    }
    return peak;
}

// A generator cannot run until prepare has set the rate, so the test helpers always go through
// this.
SubGenerator preparedGenerator (float frequency, float amplitudeTarget)
{
    SubGenerator g;
    g.prepare (sampleRate);
    g.frequency = frequency;
    g.amplitudeTarget = amplitudeTarget;
    return g;
}
} // namespace

TEST (BandPass, UnitPeakAtTheCentreAndQFourSkirts)
{
    BandPass bp;
    bp.prepare (sampleRate);
    ASSERT_TRUE (bp.retune (55.0f));
    // Constant-peak band-pass: |H| = 1 / sqrt(1 + Q^2 (f/f0 - f0/f)^2).
    for (double hz : { 55.0, 27.5, 110.0, 60.0 })
    {
        // Q is 4, so Q squared is 16. At 110 Hz, ratio = 2 - 0.5 = 1.5, and the expected gain is
        // 1/sqrt(1 + 16 x 2.25) = 1/sqrt(37), about 0.164.
        const double ratio = hz / 55.0 - 55.0 / hz;
        EXPECT_NEAR (steadyGain (bp, hz), 1.0 / std::sqrt (1.0 + 16.0 * ratio * ratio), 0.01) << hz;
    }
}

TEST (BandPass, RedesignsOnlyWhenTheCentreMovesHalfAPercent)
{
    BandPass bp;
    bp.prepare (sampleRate);
    ASSERT_TRUE (bp.retune (55.0f));
    bp.z1 = 0.25f;
    bp.z2 = -0.125f;
    const float a1 = bp.a1;

    // 55.2 is about 0.36 % from 55, inside the half-percent dead band, so the coefficients stay as
    // they are. 58 is about 5.5 % away and forces a redesign.
    EXPECT_FALSE (bp.retune (55.2f));
    EXPECT_EQ (bp.centreHz, 55.0f);
    EXPECT_EQ (bp.a1, a1);

    EXPECT_TRUE (bp.retune (58.0f));
    EXPECT_EQ (bp.centreHz, 58.0f);
    EXPECT_NE (bp.a1, a1);
    EXPECT_EQ (bp.z1, 0.25f); // the state stays, so a retune is click-free
    EXPECT_EQ (bp.z2, -0.125f);
}

TEST (SubGenerator, SilentWithoutAFrequencyAndKeepsItsPhase)
{
    // With frequency zero the output must be silent, and the phase, preset to 1.25, must not
    // advance.
    auto g = preparedGenerator (0.0f, 1.0f);
    g.phase = 1.25;
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (g.processSample (0.5f * (float) std::sin (0.01 * i)), 0.0f);
    EXPECT_EQ (g.phase, 1.25);
    EXPECT_GT (g.envelope, 0.0f); // the followers still run
    EXPECT_GT (g.amplitude, 0.5f);
    EXPECT_EQ (g.lockTarget, 1.0f);
    EXPECT_EQ (g.lockLevel, 0.0f);
}

TEST (SubGenerator, LocksAnOctaveBelowWithTriggersAlternatingEachCycle)
{
    const double hz = 110.0;
    auto g = preparedGenerator ((float) hz, 1.0f);
    // lround(48000 / 110) = 436 samples per input cycle.
    const int period = (int) std::lround (sampleRate / hz);
    int triggers = 0;
    bool lastPolarity = g.polarity;
    std::vector<double> phaseAtCrossings;
    float previous = 0.0f;

    const int n = (int) sampleRate * 2;
    for (int i = 0; i < n; ++i)
    {
        const float x = 0.5f * (float) std::sin (2.0 * pi * hz * i / sampleRate);
        g.processSample (x);
        if (g.polarity != lastPolarity)
        {
            ++triggers;
            lastPolarity = g.polarity;
        }
        // Records the sub's phase at the input's rising zero crossings, but only in the second
        // second, once the lock has settled.
        if (i > n / 2 && previous < 0.0f && x >= 0.0f)
            phaseAtCrossings.push_back (g.phase);
        previous = x;
    }

    // One trigger per cycle of the fundamental.
    EXPECT_NEAR (triggers, n / period, 2);
    EXPECT_EQ (g.lockLevel, 1.0f);

    // At the fundamental's rising crossings the sub sits at 0 and pi in turn:
    // the sub's own zero crossings are locked to the input's.
    ASSERT_GT (phaseAtCrossings.size(), 10u);
    for (size_t k = 1; k < phaseAtCrossings.size(); ++k)
    {
        // remainder maps the step into [-pi, pi]. The sub runs at half the input frequency, so it
        // moves by pi per input cycle.
        const double step = std::remainder (phaseAtCrossings[k] - phaseAtCrossings[k - 1], 2.0 * pi);
        EXPECT_NEAR (std::abs (step), pi, 0.02);
        const double toZeroOrPi = std::remainder (phaseAtCrossings[k], pi);
        EXPECT_NEAR (toZeroOrPi, 0.0, 0.15); // a few samples of detection delay at most
    }
}

TEST (SubGenerator, CorrectionPerTriggerIsLimitedByTheLockLevel)
{
    // A fundamental whose rising crossing comes when the sub is at pi/2: the
    // error is -pi/2, much more than one trigger may correct.
    for (float lock : { 1.0f, 0.0f })
    {
        const double hz = 100.0;
        auto g = preparedGenerator ((float) hz, lock > 0.0f ? 1.0f : 0.0f);
        // Amplitude and target are set to match the lock level, so the amplitude does not move the
        // lock during the period under test.
        g.amplitude = lock > 0.0f ? 1.0f : 0.0f;
        g.lockLevel = lock;
        g.envelope = 0.5f;
        g.armed = true;
        g.phase = pi / 2;
        const double start = g.phase;
        const int period = (int) std::lround (sampleRate / hz);
        for (int i = 0; i < period; ++i)
            g.processSample (i == 0 ? 0.5f : 0.0f);

        // A free-running sub at half of 100 Hz advances pi x 100 / 48000 per sample. Over 480
        // samples that is pi, so the difference from the actual phase is the correction made by
        // the single trigger at sample 0.
        const double freeRunning = start + period * pi * hz / sampleRate;
        const double corrected = std::remainder (g.phase - freeRunning, 2.0 * pi);
        // The correction is capped at 10 degrees at full lock and 80 degrees at zero lock. The
        // error is -pi/2, so the test expects exactly -limit.
        const double limit = (lock > 0.0f ? 10.0 : 80.0) * pi / 180.0;
        EXPECT_NEAR (corrected, -limit, 1e-6) << "lock " << lock;
    }
}

TEST (SubGenerator, FadesInOverTwoPeriodsOnceTheAmplitudeReachesHalf)
{
    const double hz = 100.0;
    auto g = preparedGenerator ((float) hz, 1.0f);
    int firstLocked = -1, fullyLocked = -1, halfAmplitude = -1;
    for (int i = 0; i < 10000 && fullyLocked < 0; ++i)
    {
        g.processSample (0.0f);
        if (halfAmplitude < 0 && g.amplitude >= 0.5f)
            halfAmplitude = i;
        if (firstLocked < 0 && g.lockLevel > 0.0f)
            firstLocked = i;
        if (g.lockLevel >= 1.0f)
            fullyLocked = i;
    }
    // The lock level must start rising on the same sample at which the amplitude reaches one half.
    EXPECT_EQ (firstLocked, halfAmplitude);
    // Two periods at 100 Hz are 2 x 48000 / 100 = 960 samples.
    EXPECT_NEAR (fullyLocked - firstLocked, 2.0 * sampleRate / hz, 2.0);

    // 30 ms smoothing: the amplitude crosses one half after about ln 2 x 30 ms.
    EXPECT_NEAR (halfAmplitude, std::log (2.0) * 0.03 * sampleRate, 3.0);

    g.amplitudeTarget = 0.0f;
    int fadedOut = -1, belowHalf = -1;
    for (int i = 0; i < 10000 && fadedOut < 0; ++i)
    {
        g.processSample (0.0f);
        if (belowHalf < 0 && g.amplitude < 0.5f)
            belowHalf = i;
        if (g.lockLevel <= 0.0f)
            fadedOut = i;
    }
    // On fade-out, the lock likewise takes about 960 samples to reach zero after the amplitude
    // drops below one half.
    EXPECT_NEAR (fadedOut - belowHalf, 2.0 * sampleRate / hz, 2.0);
}

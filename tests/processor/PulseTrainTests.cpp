#include "support/SubListening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace sobrel::test;

// A train of narrow pulses (a click track, a gated or sample-and-hold bass, a
// drum machine's rim) carries its fundamental in the low band however narrow
// its pulses, only less of it: its sub is the sub of the fundamental it has,
// at the level a wide train's sub would have at that fundamental.
namespace
{
// Pulses of 0.8, width samples wide, at hz; each starts on the first sample
// of its period, so every pulse is exactly width samples wide.
Signal pulses (double hz, int width, double rate)
{
    return [=] (double t)
    {
        const auto i = (long long) std::llround (t * rate), r = (long long) rate, f = (long long) hz;
        return (i * f) % r < (long long) width * f ? 0.8f : 0.0f;
    };
}

std::vector<float> sampled (const Signal& signal, double rate, double seconds)
{
    std::vector<float> x ((size_t) (seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = signal ((double) i / rate);
    return x;
}

class PulseTrain : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (PulseTrain, NarrowPulsesKeepTheSubOfTheFundamentalTheyCarry)
{
    const double rate = GetParam();
    constexpr double seconds = 2.5, from = 1.0;
    constexpr int wide = 32;

    for (float detect : { 100.0f, 350.0f })
        for (double hz : { 55.0, 80.0 })
        {
            const auto wideTrain = pulses (hz, wide, rate);
            const auto wideSub = stretch (subOf (wideTrain, rate, seconds, detect), rate, from, seconds);
            const double wideInput = amplitudeAt (sampled (wideTrain, rate, seconds), hz, rate);
            const double wideLevel = amplitudeAt (wideSub, hz / 2, rate);
            ASSERT_GT (shareOfPowerAt (wideSub, hz / 2, rate), 0.9);

            for (int width : { 1, 2, 4, 16 })
            {
                // One sample of 0.8 at 192 kHz carries a fundamental of about
                // -63 dBFS: below Detect 100 that is under the tracker's
                // silence threshold, as a sine of that level would be.
                if (width == 1 && rate > 96000.0 && detect < 150.0f)
                    continue;

                SCOPED_TRACE (::testing::Message() << "Detect " << detect << ", " << hz << " Hz, pulses " << width << " samples wide");
                const auto train = pulses (hz, width, rate);
                const auto sub = stretch (subOf (train, rate, seconds, detect), rate, from, seconds);
                const double input = amplitudeAt (sampled (train, rate, seconds), hz, rate);

                EXPECT_GT (shareOfPowerAt (sub, hz / 2, rate), 0.9);
                const double expected = wideLevel * input / wideInput;
                EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (sub, hz / 2, rate) / expected), 0.0, 1.5);
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, PulseTrain, ::testing::Values (48000.0, 88200.0, 96000.0, 192000.0),
                          [] (const auto& info) { return "At" + std::to_string ((int) info.param); });

#include "processor/FastSine.h"
#include "processor/SubGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

TEST (SynthesisPath, SineCosineMatchesTheLibraryOverAGeneratorsPhaseRange)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> phase (-0.5, 2.0 * pi + 0.5);
    int floatMismatches = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i)
    {
        const double p = i < 16 ? (double) i * pi / 4.0 - 0.5 : phase (rng);
        const auto sc = sobrel::sineCosine (p);
        ASSERT_NEAR (sc.sine, std::sin (p), 4e-16) << p;
        ASSERT_NEAR (sc.cosine, std::cos (p), 4e-16) << p;
        floatMismatches += (float) sc.sine != (float) std::sin (p) ? 1 : 0;
    }
    // Rounded to single precision the two agree but for a rare tie.
    EXPECT_LT (floatMismatches, n / 10000);
}

TEST (SynthesisPath, HarmonicsFromIdentitiesMatchTheDirectSines)
{
    for (double p = -0.2; p < 2.0 * pi + 0.2; p += 0.0013)
    {
        const auto sc = sobrel::sineCosine (p);
        EXPECT_NEAR ((float) (2.0 * sc.sine * sc.cosine), (float) std::sin (2.0 * p), 1.2e-7f) << p;
        EXPECT_NEAR ((float) (sc.sine * (3.0 - 4.0 * sc.sine * sc.sine)), (float) std::sin (3.0 * p), 1.2e-7f) << p;
    }
}

TEST (SynthesisPath, GeneratorOutputIsTheSineOfItsPhaseTimesTheLockLevel)
{
    sobrel::SubGenerator g;
    g.prepare (48000.0);
    g.frequency = 110.0f;
    g.amplitudeTarget = 1.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float x = 0.5f * (float) std::sin (2.0 * pi * 110.0 * i / 48000.0);
        const float out = g.processSample (x);
        EXPECT_NEAR (out, (float) std::sin (g.phase) * g.lockLevel, 1.2e-7f);
    }
}

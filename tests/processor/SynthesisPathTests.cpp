/*
 * Checks the synthesis path against plain references. sineCosine is compared with std::sin and
 * std::cos, and the double-angle and triple-angle identities with direct sines. SubGenerator
 * output is compared with the sine of its own phase, and the four-lane sineCosineLanes with the
 * scalar call bit for bit. renderSlot over spans is compared with a sample-by-sample loop. Each
 * test builds its own generator or slot, so none depends on another's state.
 */
#include "processor/FastSine.h"
#include "processor/SlotRendering.h"
#include "processor/SubGenerator.h"
#include "support/WideArm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

TEST (SynthesisPath, SineCosineMatchesTheLibraryOverAGeneratorsPhaseRange)
{
    std::mt19937 rng (3);
    // Draws reach half a radian past both ends of a full turn.
    std::uniform_real_distribution<double> phase (-0.5, 2.0 * pi + 0.5);
    int floatMismatches = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i)
    {
        // The first sixteen phases are fixed steps of π/4 from −0.5 (−0.5, 0.285, …, 11.28). After
        // those, random draws take over.
        const double p = i < 16 ? (double) i * pi / 4.0 - 0.5 : phase (rng);
        const auto sc = sobrel::sineCosine (p);
        // 4e-16 is about two double ulps near 1.0, where one ulp is 2.2e-16.
        ASSERT_NEAR (sc.sine, std::sin (p), 4e-16) << p;
        ASSERT_NEAR (sc.cosine, std::cos (p), 4e-16) << p;
        // Counts samples whose single-precision rounding differs. The limit n / 10000 allows 20 of
        // the 200000.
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
        // sin 2p = 2 sin p cos p and sin 3p = sin p (3 − 4 sin² p). The tolerance 1.2e-7 is about
        // one float ulp near 1.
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
        // A 110 Hz input at half amplitude, matching the generator's frequency. The expectation
        // reads back phase and lockLevel, so x only steers them.
        const float x = 0.5f * (float) std::sin (2.0 * pi * 110.0 * i / 48000.0);
        const float out = g.processSample (x);
        // Must hold on every sample, including the fade-in while lockLevel is still rising.
        EXPECT_NEAR (out, (float) std::sin (g.phase) * g.lockLevel, 1.2e-7f);
    }
}

TEST (SynthesisPath, SinesSeveralAtATimeGiveTheScalarBits)
{
    std::mt19937 rng (4);
    std::uniform_real_distribution<double> phase (-0.5, 2.0 * pi + 0.5);
    std::vector<double> x;
    // q from −2 to 9 gives twelve multiples of π/4, from −π/2 to 9π/4. Each is taken exactly and
    // 1e-12 either side, giving 36 values.
    for (int q = -2; q <= 9; ++q) // every quadrant edge, and a hair either side
        for (double nudge : { 0.0, 1e-12, -1e-12 })
            x.push_back (q * pi / 4.0 + nudge);
    for (int i = 0; i < 20000; ++i)
        x.push_back (phase (rng));
    // Lanes load four at a time, so the count is padded to a multiple of four. Here 36 + 20000 =
    // 20036 = 4 × 5009, so no padding is added.
    while (x.size() % 4 != 0)
        x.push_back (1.0);

    for (size_t i = 0; i < x.size(); i += 4)
    {
        sobrel::lanes::Of<4>::Double v, sine, cosine;
        sobrel::lanes::load (v, x.data() + i);
        sobrel::sineCosineLanes<4> (v, sine, cosine);
        for (int k = 0; k < 4; ++k)
        {
            const auto sc = sobrel::sineCosine (x[i + (size_t) k]);
            const double s = sine[k], c = cosine[k];
            // memcmp compares bits, so a −0.0 against 0.0 or a differing NaN payload also fails.
            ASSERT_EQ (std::memcmp (&s, &sc.sine, sizeof s), 0) << x[i + (size_t) k];
            ASSERT_EQ (std::memcmp (&c, &sc.cosine, sizeof c), 0) << x[i + (size_t) k];
        }
    }
}

// A slot run over a span (its generator sample by sample, the sines and
// harmonics several samples at a time) against the slot taken one sample at a
// time: every sum, weight and the slot's state must come out the same bits,
// through the fade-in, with and without harmonics, for spans that end off the
// groups of four and of sixty-four, on the wide and the baseline path.
TEST (SynthesisPath, SlotRunsMatchTheSlotSampleBySample)
{
    sobrel::test::noteWhenTheWideArmIsTheBaseline();
    const double rate = 48000.0;
    std::vector<float> low (3000);
    for (size_t i = 0; i < low.size(); ++i)
    {
        const double t = (double) i / rate;
        // 61 Hz plus its 122 Hz octave.
        low[i] = (float) (0.4 * std::sin (2.0 * pi * 61.0 * t) + 0.1 * std::sin (2.0 * pi * 122.0 * t));
    }

    for (float harmonics : { 0.0f, 0.8f })
        for (int span : { 1, 3, 4, 63, 64, 65, 200, 1000 })
            for (bool wide : { true, false })
            {
                SCOPED_TRACE (::testing::Message() << "harmonics " << harmonics << ", span " << span << ", wide " << wide);
                sobrel::GeneratorSlot slot;
                slot.prepare (rate);
                slot.frequency = 61.0f;
                slot.bandPass.retune (61.0f);
                slot.generator.frequency = 61.0f;
                slot.generator.amplitudeTarget = 0.9f;
                // Copied after setup so the span run and the reference loop start from the same
                // state.
                auto reference = slot;

                // Prefilled with nonzero values so the check fails if renderSlot overwrites
                // instead of adding.
                std::vector<float> sum (low.size(), 0.25f), weight (low.size(), 0.5f);
                auto expectedSum = sum, expectedWeight = weight;

                for (int start = 0; start < (int) low.size(); start += span)
                {
                    // The last chunk is shorter. For example, 3000 samples at span 64 give 46 full
                    // chunks and a final one of 56.
                    const int n = std::min (span, (int) low.size() - start);
                    sobrel::renderSlot (slot, low.data() + start, harmonics, sum.data() + start, weight.data() + start, n, wide);
                }

                for (size_t i = 0; i < low.size(); ++i)
                {
                    auto& g = reference.generator;
                    float s = g.processSample (reference.bandPass.process (low[i]));
                    // The reference adds harmonics only when the generator's sample is not exactly
                    // zero. The span run must skip the same samples.
                    if (harmonics > 0.0f && s != 0.0f)
                    {
                        const auto sc = sobrel::sineCosine (g.phase);
                        const float h2 = (float) (2.0 * sc.sine * sc.cosine);
                        const float h3 = (float) (sc.sine * (3.0 - 4.0 * sc.sine * sc.sine));
                        // The second harmonic is weighted 0.5 and the third 0.3, both scaled by
                        // harmonics and the generator's lockLevel.
                        s += (0.5f * h2 + 0.3f * h3) * harmonics * g.lockLevel;
                    }
                    expectedSum[i] += s * g.envelope;
                    expectedWeight[i] += g.envelope;
                }

                ASSERT_EQ (sum, expectedSum);
                ASSERT_EQ (weight, expectedWeight);
                EXPECT_EQ (slot.generator.phase, reference.generator.phase);
                EXPECT_EQ (slot.generator.lockLevel, reference.generator.lockLevel);
                EXPECT_EQ (slot.bandPass.z1, reference.bandPass.z1);
                // Rules out a match reached only because both generators stayed silent.
                EXPECT_GT (slot.generator.lockLevel, 0.5f); // it did fade in
            }
}

#include "processor/OutputPass.h"
#include "support/WideArm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// The output pass runs four samples at a time with its own double-precision
// ln cosh kernel; here it is held to the plain per-sample formula with the
// library's exp and log1p in double precision.
//
// Bounds: both forms of ln cosh are good to a few units of 1e-16 for |x| up to
// 1 (and to a unit in the last place of |x| above), so the two clippers'
// difference quotients agree to a few units of 1e-16 over the input step,
// at most about 1e-11 for steps above 1e-4: far below the last place of a
// float output. The outputs agree to a unit in their last place.
namespace
{
constexpr double pi = 3.14159265358979323846;

float unitAt (float v)
{
    v = std::abs (v);
    return std::nextafter (v, INFINITY) - v;
}

// What either form of ln cosh may be off by: a few units of 1e-16, or of the
// last place of |x| for larger inputs.
double integralTolerance (float x)
{
    return 4.0 * std::numeric_limits<double>::epsilon() * (1.0 + std::abs ((double) x));
}

struct Smoothers
{
    juce::LinearSmoothedValue<float> blend, gain, clip, power;

    Smoothers()
    {
        blend.reset (960);
        gain.reset (960);
        clip.reset (960);
        power.reset (720);
        blend.setCurrentAndTargetValue (0.0f);
        gain.setCurrentAndTargetValue (1.0f);
        clip.setCurrentAndTargetValue (0.0f);
        power.setCurrentAndTargetValue (1.0f);
    }
};

// Where the smoothers head at a given block: Blend and Clip come up, Output
// dips, Power goes off and on again, Clip goes back to 0 and up again.
void setTargets (Smoothers& s, int block)
{
    s.blend.setTargetValue (std::pow (0.8f, 1.7f));
    s.clip.setTargetValue (block < 40 ? 0.5f : block < 60 ? 0.0f : 1.0f);
    s.gain.setTargetValue (block >= 20 && block < 30 ? 0.5f : 1.0f);
    s.power.setTargetValue (block >= 70 && block < 74 ? 0.0f : 1.0f);
}

struct Signals
{
    std::vector<float> left, right, sub;
};

// The bench's bass line on the channels and a sub an octave below it.
Signals bassLine (int numSamples)
{
    static const double notes[] = { 55.0, 61.74, 65.41, 73.42 };
    Signals s;
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        phase += 2.0 * pi * notes[(i / 6000) % 4] / 48000.0;
        const float v = (float) (0.5 * std::sin (phase) + 0.2 * std::sin (2 * phase) + 0.1 * std::sin (3 * phase));
        s.left.push_back (v);
        s.right.push_back (0.9f * v);
        s.sub.push_back ((float) (0.6 * std::sin (0.5 * phase)));
    }
    return s;
}

struct ReferenceClip
{
    float previousInput = 0.0f;
    double previousIntegral = 0.0;
};

// The output stage per sample, straight from its definition.
float referenceSample (ReferenceClip& state, float dry, float wet, float clipMix, float gain, float power, bool solo,
                       bool& usedQuotient, float& step)
{
    const float x = solo ? wet : dry + wet;
    const double F = sobrel::logCoshReference (x);
    float shaped = x;
    usedQuotient = false;
    step = x - state.previousInput;
    if (clipMix > 0.0f)
    {
        const float p = state.previousInput;
        const double d = (double) x - (double) p;
        usedQuotient = std::abs (d) > 1e-4;
        const float clipped = usedQuotient ? (float) ((F - state.previousIntegral) / d) : std::tanh ((p + x) * 0.5f);
        shaped = x + (clipped - x) * clipMix;
    }
    state.previousInput = x;
    state.previousIntegral = F;
    const float out = shaped * gain;
    if (power <= 0.0f)
        return dry;
    if (power >= 1.0f)
        return out;
    return dry + (out - dry) * power;
}
} // namespace

TEST (OutputPassEquivalence, LogCoshKernelAgreesWithThePlainFormula)
{
    // Every 4099th float from 0 to 30 with both signs, and some exact points.
    std::uint32_t lo, hi;
    const float zero = 0.0f, top = 30.0f;
    std::memcpy (&lo, &zero, 4);
    std::memcpy (&hi, &top, 4);
    for (std::uint32_t bits = lo; bits <= hi; bits += 4099)
    {
        float x;
        std::memcpy (&x, &bits, 4);
        for (float v : { x, -x })
            ASSERT_NEAR (sobrel::logCosh (v), sobrel::logCoshReference (v), integralTolerance (v)) << v;
    }

    // Near 0, where it is x^2 / 2 - x^4 / 12 and tiny, it stays within 1e-16
    // of that; an integral in single precision is off by up to 6e-8 there.
    for (float v : { 1e-3f, -2.5e-4f, 3e-5f })
    {
        const double x = v;
        EXPECT_NEAR (sobrel::logCosh (v), x * x / 2.0 - x * x * x * x / 12.0, 1e-16) << v;
    }

    EXPECT_EQ (sobrel::logCosh (0.0f), 0.0);
    EXPECT_EQ (sobrel::logCosh (100.0f), 100.0 - 0.69314718055994530942);
    EXPECT_EQ (sobrel::logCosh (INFINITY), INFINITY);
    EXPECT_EQ (sobrel::logCosh (-3.0e38f), (double) 3.0e38f - 0.69314718055994530942);
}

TEST (OutputPassEquivalence, LogCoshIsTheSameAtEveryVectorWidth)
{
    sobrel::test::noteWhenTheWideArmIsTheBaseline();
    // The output pass takes four lanes at a time where the processor has
    // them, two otherwise, and the clipper's memory one: all must agree to
    // the bit, or the block size would change the audio.
    std::mt19937 rng (9);
    std::uniform_real_distribution<float> audio (-1.5f, 1.5f);
    std::vector<float> x = { 0.0f, -0.0f, 1e-30f, -1e-7f, 1e-3f, 0.4406868f, -0.4406868f, 0.5f, 1.0f, -3.0f,
                             19.9f, 20.0f, -40.0f, 1e30f, -3.0e38f, INFINITY, -INFINITY };
    for (int i = 0; i < 4000; ++i)
        x.push_back (i % 10 == 0 ? 30.0f * audio (rng) : audio (rng));
    while (x.size() % 4 != 0)
        x.push_back (0.25f);

    std::vector<double> wide (x.size()), narrow (x.size());
    sobrel::logCoshRun (x.data(), wide.data(), (int) x.size(), true);
    sobrel::logCoshRun (x.data(), narrow.data(), (int) x.size(), false);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double single = sobrel::logCosh (x[i]);
        ASSERT_EQ (std::memcmp (&wide[i], &single, sizeof (double)), 0) << x[i];
        ASSERT_EQ (std::memcmp (&narrow[i], &single, sizeof (double)), 0) << x[i];
    }
}

TEST (OutputPassEquivalence, MatchesThePerSampleFormulaOnABassLine)
{
    const int blockSize = 512;
    const int numBlocks = 80;
    const auto signals = bassLine (blockSize * numBlocks);

    for (bool solo : { false, true })
    {
        SCOPED_TRACE (solo);
        Smoothers fast, plain;
        std::array<sobrel::ClipState, 2> clip {};
        ReferenceClip reference[2];
        int quotientSamples = 0, exact = 0, compared = 0;

        for (int b = 0; b < numBlocks; ++b)
        {
            setTargets (fast, b);
            setTargets (plain, b);
            const int start = b * blockSize;
            // Odd lengths now and then, so runs end off the vector grid.
            const int len = b % 5 == 3 ? 333 : blockSize;

            std::vector<float> left (signals.left.begin() + start, signals.left.begin() + start + len);
            std::vector<float> right (signals.right.begin() + start, signals.right.begin() + start + len);
            float* channels[2] = { left.data(), right.data() };
            const float peak = sobrel::runOutputPass (signals.sub.data() + start, channels, 2, len, solo,
                                                      { fast.blend, fast.gain, fast.clip, fast.power }, clip);

            float referencePeak = 0.0f;
            for (int i = 0; i < len; ++i)
            {
                const float blend = plain.blend.getNextValue();
                const float gain = plain.gain.getNextValue();
                const float clipMix = plain.clip.getNextValue();
                const float power = plain.power.getNextValue();
                const float wet = blend * signals.sub[(size_t) (start + i)];
                referencePeak = std::max (referencePeak, power * std::abs (wet));

                for (int c = 0; c < 2; ++c)
                {
                    const float dry = (c == 0 ? signals.left : signals.right)[(size_t) (start + i)];
                    const float previous = reference[c].previousInput;
                    bool quotient = false;
                    float step = 0.0f;
                    const float expected = referenceSample (reference[c], dry, wet, clipMix, gain, power, solo, quotient, step);
                    const float got = channels[c][i];

                    // A unit of the result's last place, plus what the two
                    // integrals may differ by, through the quotient, Clip and Output.
                    double bound = unitAt (expected) + 1e-12;
                    if (quotient && power > 0.0f)
                    {
                        const float x = reference[c].previousInput;
                        bound += clipMix * gain * (integralTolerance (x) + integralTolerance (previous)) / std::abs (step);
                        ++quotientSamples;
                    }
                    ASSERT_NEAR (got, expected, bound) << "block " << b << ", sample " << i << ", channel " << c;
                    exact += got == expected ? 1 : 0;
                    ++compared;
                }
            }

            ASSERT_EQ (peak, referencePeak) << b;
            for (int c = 0; c < 2; ++c)
            {
                ASSERT_EQ (clip[(size_t) c].previousInput, reference[c].previousInput);
                ASSERT_NEAR (clip[(size_t) c].previousIntegral, reference[c].previousIntegral,
                             integralTolerance (reference[c].previousInput));
            }
        }

        EXPECT_GT (quotientSamples, blockSize * numBlocks); // the clipper really ran
        EXPECT_GT (exact, compared * 99 / 100);             // and nearly every sample agrees exactly
    }
}

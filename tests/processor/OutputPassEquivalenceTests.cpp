#include "processor/OutputPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The output pass takes ln cosh from short polynomials and runs four samples
// at a time; here it is held to the plain per-sample formula with the
// library's exp and log1p.
//
// Bounds, and why they cannot be tighter: ln cosh x is |x| + L - ln 2 summed
// in single precision with L = log1p(exp(-2|x|)) in (0, ln 2]. The library's
// expf and log1pf are each within about one unit in the last place, not
// correctly rounded, so two sound implementations of L differ by a unit or
// so, and the sum by up to two units in the last place of |x| + ln 2. The
// clipper divides a difference of two such sums by the input step d, so the
// same unit or two, magnified by 1 / |d|, separates any two correct clippers.
namespace
{
constexpr double pi = 3.14159265358979323846;

float unitAt (float v)
{
    v = std::abs (v);
    return std::nextafter (v, INFINITY) - v;
}

// Spacing of floats at the size of the single-precision sum inside ln cosh.
float sumUnit (float x)
{
    return unitAt (std::abs (x) + 0.693147182f);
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
    float previousInput = 0.0f, previousIntegral = 0.0f;
};

// The output stage per sample, straight from its definition.
float referenceSample (ReferenceClip& state, float dry, float wet, float clipMix, float gain, float power, bool solo,
                       bool& usedQuotient, float& step)
{
    const float x = solo ? wet : dry + wet;
    const float F = sobrel::logCoshReference (x);
    float shaped = x;
    usedQuotient = false;
    step = x - state.previousInput;
    if (clipMix > 0.0f)
    {
        const float p = state.previousInput;
        const float d = x - p;
        usedQuotient = std::abs (d) > 1e-4f;
        const float clipped = usedQuotient ? (F - state.previousIntegral) / d : std::tanh ((p + x) * 0.5f);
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

TEST (OutputPassEquivalence, LogCoshIsWithinTwoUnitsOfThePlainFormula)
{
    // Every 4099th float from 0 to 30 with both signs, and some exact points.
    std::uint32_t lo, hi;
    const float zero = 0.0f, top = 30.0f;
    std::memcpy (&lo, &zero, 4);
    std::memcpy (&hi, &top, 4);
    int differing = 0, total = 0;
    for (std::uint32_t bits = lo; bits <= hi; bits += 4099)
    {
        float x;
        std::memcpy (&x, &bits, 4);
        for (float v : { x, -x })
        {
            const float fast = sobrel::logCosh (v);
            const float plain = sobrel::logCoshReference (v);
            ASSERT_LE (std::abs (fast - plain), 2.0f * sumUnit (v)) << v;
            differing += fast != plain ? 1 : 0;
            ++total;
        }
    }
    // Most agree exactly; the few that differ are a unit or two apart.
    EXPECT_LT (differing, total / 10);

    EXPECT_EQ (sobrel::logCosh (0.0f), sobrel::logCoshReference (0.0f));
    EXPECT_EQ (sobrel::logCosh (100.0f), 100.0f - 0.693147182f);
    EXPECT_EQ (sobrel::logCosh (INFINITY), INFINITY);
    EXPECT_EQ (sobrel::logCosh (-3.0e38f), 3.0e38f - 0.693147182f);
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
        int quotientSamples = 0, exact = 0;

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

                    // Two units of each integral, through the quotient, Clip and
                    // Output, plus a few units of the result's own rounding.
                    float bound = 4.0f * unitAt (expected) + 1e-12f;
                    if (quotient && power > 0.0f)
                    {
                        const float x = reference[c].previousInput;
                        const float numerator = 2.0f * (sumUnit (x) + sumUnit (previous));
                        bound += clipMix * gain * numerator / std::abs (step);
                        ++quotientSamples;
                    }
                    ASSERT_NEAR (got, expected, bound) << "block " << b << ", sample " << i << ", channel " << c;
                    exact += got == expected ? 1 : 0;
                }
            }

            ASSERT_EQ (peak, referencePeak) << b;
            for (int c = 0; c < 2; ++c)
            {
                ASSERT_EQ (clip[(size_t) c].previousInput, reference[c].previousInput);
                ASSERT_NEAR (clip[(size_t) c].previousIntegral, reference[c].previousIntegral,
                             2.0f * sumUnit (reference[c].previousInput));
            }
        }

        EXPECT_GT (quotientSamples, blockSize * numBlocks); // the clipper really ran
        EXPECT_GT (exact, blockSize * numBlocks);           // and most samples agree exactly
    }
}

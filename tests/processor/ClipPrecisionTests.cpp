#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sobrel::test;

// A soft clipper that is nearly linear for small signals must not add noise to
// them. The clipper's rule (the difference quotient of ln cosh for steps above
// 1e-4, tanh of the mean below, mixed in by Clip) is computed here in long
// double on the very input samples, and the processor's output must match it.
namespace
{
using Long = long double;

Long logCoshLong (float x)
{
    const Long a = std::fabs ((Long) x);
    return a + std::log1p (std::exp (-2.0L * a)) - 0.693147180559945309417232121458176568L;
}

// The same rule with the integral taken in single precision, as the clipper
// once did: each integral is then off by up to about 6e-8.
float logCoshSingle (float x)
{
    const float a = std::abs (x);
    return a + std::log1p (std::exp (-2.0f * a)) - 0.693147182f;
}

struct Rule
{
    bool singlePrecision = false;
    float previousInput = 0.0f;
    Long previousIntegral = 0.0L;

    Long operator() (float x, float clipMix)
    {
        const Long F = singlePrecision ? (Long) logCoshSingle (x) : logCoshLong (x);
        const float p = previousInput;
        const Long d = (Long) x - (Long) p;
        Long clipped;
        if (std::fabs (d) > 1e-4L)
            clipped = singlePrecision ? (Long) (((float) F - (float) previousIntegral) / (x - p))
                                      : (F - previousIntegral) / d;
        else
            clipped = std::tanh (((Long) p + (Long) x) * 0.5L);
        previousInput = x;
        previousIntegral = F;
        return (Long) x + (clipped - (Long) x) * (Long) clipMix;
    }
};

struct Error
{
    double largest = 0.0;
    double relativeDb = -400.0;
};

Error measure (const std::vector<float>& input, const std::vector<float>& output, Rule rule, float clipMix)
{
    Long error = 0.0L, signal = 0.0L;
    Error e;
    for (size_t i = 0; i < input.size(); ++i)
    {
        const Long expected = rule (input[i], clipMix);
        const Long diff = (Long) output[i] - expected;
        error += diff * diff;
        signal += expected * expected;
        e.largest = std::max (e.largest, (double) std::fabs (diff));
    }
    if (error > 0.0L)
        e.relativeDb = (double) (10.0L * std::log10 (error / signal));
    return e;
}
} // namespace

TEST (ClipPrecision, SinesAtAnyLevelMatchTheRuleInLongDouble)
{
    const double rate = 48000.0;
    const int length = 12000;
    double singleWorst = 0.0;

    for (float clip : { 0.5f, 1.0f })
        for (double level : { -60.0, -40.0, -20.0, 0.0 })
            for (double hz : { 55.0, 110.0, 220.0, 440.0 })
            {
                SCOPED_TRACE (::testing::Message() << "Clip " << clip << ", " << level << " dBFS, " << hz << " Hz");
                SobrelAudioProcessor p;
                setParameter (p, "blend", 0.0f); // the input alone reaches the clipper
                setParameter (p, "clip", clip);
                p.prepareToPlay (rate, 512);     // Clip is there from the first sample

                const auto input = sine (hz, rate, length, (float) std::pow (10.0, level / 20.0));
                auto buffer = stereoOf (input, input);
                const auto out = processInBlocks (p, buffer, { 512 });
                const std::vector<float> output (out.getReadPointer (0), out.getReadPointer (0) + length);

                const auto e = measure (input, output, Rule {}, clip);
                EXPECT_LT (e.largest, 1e-6);
                EXPECT_LT (e.relativeDb, -100.0);

                singleWorst = std::max (singleWorst, measure (input, output, Rule { true }, clip).largest);
            }

    // The test can tell: the single-precision integral misses by far more.
    EXPECT_GT (singleWorst, 1e-4);
}

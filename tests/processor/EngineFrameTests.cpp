#include "processor/SobrelEngine.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

using sobrel::Crossover;
using sobrel::SobrelEngine;

namespace
{
double magnitudeAt (const sobrel::BiquadCoefficients& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    return std::abs (((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2) / (1.0 + (double) c.a1 * z1 + (double) c.a2 * z2));
}

// Fourth-order Butterworth low-pass through the bilinear transform, prewarped
// at the cutoff.
double butterworth4 (double frequency, double cutoff, double sampleRate)
{
    const double pi = juce::MathConstants<double>::pi;
    const double ratio = std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate);
    return 1.0 / std::sqrt (1.0 + std::pow (ratio, 8.0));
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }

// Steady-state peak of a sine through the crossover, in dB.
double measuredGainDb (double frequency, float cutoff, double sampleRate)
{
    Crossover x;
    x.prepare (sampleRate);
    x.retune (cutoff);
    const int n = (int) sampleRate;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float y = x.process ((float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
        if (i > n / 2)
            peak = std::max (peak, std::abs (y));
    }
    return toDb (peak);
}

void processSamples (SobrelEngine& engine, int count, float value = 0.0f)
{
    juce::AudioBuffer<float> b (2, count);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, count);
    engine.processChunk (b);
}
} // namespace

TEST (EngineFrame, DecimationFactorFollowsTheSampleRate)
{
    const std::pair<double, int> cases[] = { { 48000, 8 }, { 44100, 7 }, { 96000, 16 }, { 8000, 1 },
                                             { 88200, 15 }, { 192000, 32 }, { 22050, 4 }, { 2000, 1 } };
    for (auto [rate, factor] : cases)
    {
        SobrelEngine e;
        e.prepare (rate, 64);
        EXPECT_EQ (e.getDecimationFactor(), factor) << rate;
        EXPECT_DOUBLE_EQ (e.getTracker().getRate(), rate / factor) << rate;
    }
}

TEST (EngineFrame, CrossoverIsAFourthOrderButterworth)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float cutoff : { 100.0f, 350.0f, 500.0f })
        {
            Crossover x;
            x.prepare (rate);
            x.retune (cutoff);
            for (double f : { 10.0, 50.0, (double) cutoff, 2.0 * cutoff, 5.0 * cutoff })
            {
                const double got = magnitudeAt (x.getStage (0), f, rate) * magnitudeAt (x.getStage (1), f, rate);
                EXPECT_NEAR (toDb (got), toDb (butterworth4 (f, cutoff, rate)), 0.01)
                    << rate << " Hz rate, " << cutoff << " Hz cutoff, at " << f;
            }
        }

    // At Detect 100 Hz a 300 Hz tone is down by the fourth-order slope, a 50 Hz tone passes.
    EXPECT_NEAR (measuredGainDb (300.0, 100.0f, 48000.0), -38.2, 0.3);
    EXPECT_NEAR (measuredGainDb (50.0, 100.0f, 48000.0), 0.0, 0.1);
}

TEST (EngineFrame, CrossoverRetunesOnlyPastAHundredthOfAHertz)
{
    Crossover x;
    x.prepare (48000.0);
    EXPECT_EQ (x.getCutoffHz(), 350.0f);
    EXPECT_FALSE (x.retune (350.005f));
    EXPECT_EQ (x.getCutoffHz(), 350.0f);
    EXPECT_TRUE (x.retune (350.01f));
    EXPECT_EQ (x.getCutoffHz(), 350.01f);

    // The engine follows Detect at its next chunk.
    SobrelEngine e;
    e.prepare (48000.0, 64);
    EXPECT_EQ (e.getCrossover().getCutoffHz(), 350.0f);
    e.settings.detectHz = 123.4f;
    processSamples (e, 0);
    EXPECT_EQ (e.getCrossover().getCutoffHz(), 123.4f);
}

// The engine filters a whole chunk at a time with the stages' state held
// locally; that must be the per-sample filter to the bit, including the
// restarts on a stretch beyond the input limit (full-scale DC near the largest
// float, whose sum overflows, and a sum just past the limit), while a sum at
// the limit itself is filtered like any other.
TEST (EngineFrame, CrossoverOverAChunkIsTheFilterSampleBySample)
{
    const float huge = std::numeric_limits<float>::max();
    const float limit = Crossover::inputLimit;
    std::vector<float> left (4000), right (4000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.7f * (float) std::sin (0.013 * (double) i) + 0.2f * (float) std::sin (0.31 * (double) i);
        right[i] = -0.5f * left[i];
        if (i >= 1100 && i < 1300)
            left[i] = right[i] = huge;
        if (i >= 2000 && i < 2100)
            left[i] = right[i] = i % 2 == 0 ? limit : -limit;
        if (i == 2500)
            left[i] = right[i] = std::nextafter (limit, huge);
    }

    for (float cutoff : { 100.0f, 350.0f, 500.0f })
    {
        SCOPED_TRACE (cutoff);
        Crossover block, single;
        block.prepare (44100.0);
        block.retune (cutoff);
        single = block;

        std::vector<float> low (left.size());
        std::vector<Crossover::Overload> overloads;
        for (size_t start = 0; start < left.size(); start += 300)
        {
            const int n = (int) std::min<size_t> (300, left.size() - start);
            const auto o = block.processMono (left.data() + start, right.data() + start, low.data() + start, n);
            if (o.first < n)
                overloads.push_back ({ (int) start + o.first, (int) start + o.end });
            else
            {
                EXPECT_EQ (o.end, n);
            }
        }

        int restarts = 0;
        for (size_t i = 0; i < left.size(); ++i)
        {
            const float mono = (left[i] + right[i]) * 0.5f;
            float expected = 0.0f;
            if (std::abs (mono) <= limit)
            {
                expected = single.process (mono);
            }
            else
            {
                single.resetState();
                ++restarts;
            }
            ASSERT_EQ (low[i], expected) << i;
        }
        EXPECT_EQ (restarts, 201);

        // Each chunk that held some says where, from the first to the last.
        ASSERT_EQ (overloads.size(), 3u);
        EXPECT_EQ (overloads[0].first, 1100);
        EXPECT_EQ (overloads[0].end, 1200);
        EXPECT_EQ (overloads[1].first, 1200);
        EXPECT_EQ (overloads[1].end, 1300);
        EXPECT_EQ (overloads[2].first, 2500);
        EXPECT_EQ (overloads[2].end, 2501);
    }
}

TEST (EngineFrame, NonFiniteInputBecomesSilenceOnBothChannels)
{
    SobrelEngine e;
    e.prepare (48000.0, 16);
    juce::AudioBuffer<float> b (2, 16);
    b.clear();
    b.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    b.setSample (0, 4, std::numeric_limits<float>::infinity());
    b.setSample (1, 5, -std::numeric_limits<float>::infinity());
    e.processChunk (b);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (b.getSample (c, i), 0.0f);
    EXPECT_EQ (e.getLowBandLevel(), 0.0f);
    EXPECT_EQ (e.getTracker().getEnvelope(), 0.0f);
}

TEST (EngineFrame, LowBandEnvelopeAttacksAndReleasesWithItsTimeConstants)
{
    const double rate = 48000.0;
    sobrel::EnvelopeFollower env;
    env.prepare (rate, 0.005, 0.08);
    EXPECT_FLOAT_EQ (env.attackCoef, (float) (1.0 - std::exp (-1.0 / 240.0)));
    EXPECT_FLOAT_EQ (env.releaseCoef, (float) (1.0 - std::exp (-1.0 / 3840.0)));

    // 5 ms of a unit step takes the level to 1 - 1/e; 80 ms of silence then to 1/e of it.
    for (int i = 0; i < 240; ++i)
        env.process (-1.0f);
    EXPECT_NEAR (env.level, 1.0 - std::exp (-1.0), 1e-3);
    const float top = env.level;
    for (int i = 0; i < 3840; ++i)
        env.process (0.0f);
    EXPECT_NEAR (env.level, top * std::exp (-1.0), 1e-3);
}

TEST (EngineFrame, TrackerTicksEveryDecimatedSampleAcrossChunks)
{
    SobrelEngine e;
    e.prepare (48000.0, 64);

    // The first sample after prepare is a tick: the tracker sees the low band at once.
    processSamples (e, 1, 1.0f);
    const float afterFirstTick = e.getTracker().getEnvelope();
    EXPECT_GT (afterFirstTick, 0.0f);

    // Samples 1 to 7 are not ticks, whatever the chunking...
    processSamples (e, 3, 1.0f);
    processSamples (e, 4, 1.0f);
    EXPECT_EQ (e.getTracker().getEnvelope(), afterFirstTick);

    // ...and sample 8 is.
    processSamples (e, 1, 1.0f);
    EXPECT_GT (e.getTracker().getEnvelope(), afterFirstTick);
}

TEST (EngineFrame, PrepareResetsSignalStateButKeepsSettings)
{
    SobrelEngine e;
    e.settings.detectHz = 200.0f;
    e.settings.blend = 0.9f;
    e.prepare (48000.0, 32);
    processSamples (e, 32, 0.8f);
    EXPECT_GT (e.getLowBandLevel(), 0.0f);

    e.prepare (44100.0, 32);
    EXPECT_EQ (e.getLowBandLevel(), 0.0f);
    EXPECT_EQ (e.getTracker().getEnvelope(), 0.0f);
    EXPECT_EQ (e.getCrossover().getCutoffHz(), 350.0f); // the next chunk retunes it
    EXPECT_EQ (e.settings.detectHz, 200.0f);
    EXPECT_EQ (e.settings.blend, 0.9f);
    EXPECT_EQ (e.getSampleRate(), 44100.0);
}

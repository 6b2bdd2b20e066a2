#include "ProcessorFixture.h"

#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <random>

using namespace sobrel::test;

namespace
{
// Something for every part of the engine to chew on: a bass note, a chord
// above it, noise, and a jump in level halfway.
juce::AudioBuffer<float> busySignal (double rate, int numSamples)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
    juce::AudioBuffer<float> b (2, numSamples);
    const double pi = juce::MathConstants<double>::pi;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        const float level = i < numSamples / 2 ? 0.6f : 0.1f;
        const float v = level * (float) (std::sin (2 * pi * 55 * t) + 0.5 * std::sin (2 * pi * 82.4 * t) + 0.4 * std::sin (2 * pi * 130.8 * t));
        b.setSample (0, i, v + noise (rng));
        b.setSample (1, i, 0.8f * v + noise (rng));
    }
    return b;
}

void configureBusy (SobrelAudioProcessor& p)
{
    setParameter (p, "blend", 0.8f);
    setParameter (p, "resonance", 0.8f);
    setParameter (p, "clip", 0.5f);
    setParameter (p, "output", 3.0f);
}

struct Counts
{
    std::size_t allocations = 0, locks = 0;
};

Counts processGuarded (SobrelAudioProcessor& p, juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes)
{
    juce::MidiBuffer midi;
    Counts counts;
    size_t which = 0;
    for (int start = 0; start < signal.getNumSamples();)
    {
        const int len = juce::jmin (blockSizes[which++ % blockSizes.size()], signal.getNumSamples() - start);
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, len);
        RealtimeGuard guard;
        p.processBlock (view, midi);
        counts.allocations += guard.allocations();
        counts.locks += guard.locks();
        start += len;
    }
    return counts;
}
// The published sub level after each block of 256.
std::vector<float> subLevelsOf (SobrelAudioProcessor& p, juce::AudioBuffer<float>& signal)
{
    std::vector<float> levels;
    juce::MidiBuffer midi;
    for (int start = 0; start + 256 <= signal.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, 256);
        p.processBlock (view, midi);
        levels.push_back (p.subLevel.load());
    }
    return levels;
}
} // namespace

TEST (Realtime, GuardSeesAllocationsAndLocks)
{
    RealtimeGuard guard;
    auto* p = new int (3);
    delete p;
    std::mutex m;
    m.lock();
    m.unlock();
    EXPECT_GE (guard.allocations(), 1u);
    EXPECT_GE (guard.locks(), 1u);
}

TEST (Realtime, ProcessBlockNeitherAllocatesNorLocksAtAnyRateOrBlockSize)
{
    const std::vector<std::vector<int>> blockPlans = { { 1 }, { 7 }, { 64 }, { 512 }, { 4096 }, { 13, 512, 1, 300, 4096, 64, 2000 } };

    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto& plan : blockPlans)
        {
            SCOPED_TRACE ("rate " + juce::String (rate) + ", first block " + juce::String (plan.front()));
            SobrelAudioProcessor p;
            configureBusy (p);
            const int announced = *std::max_element (plan.begin(), plan.end());
            p.prepareToPlay (rate, plan.size() > 1 ? 512 : announced); // varying blocks outgrow the announced size

            auto signal = busySignal (rate, (int) (rate * 0.4));
            const auto counts = processGuarded (p, signal, plan);
            EXPECT_EQ (counts.allocations, 0u);
            EXPECT_EQ (counts.locks, 0u);
        }
}

// Hostile input of every kind for a second, then ordinary audio: the output
// stays finite throughout, and the engine recovers. Where the input only has
// non-finite samples, the engine goes on exactly as for that input with them
// as 0; after the loud cases, whose mono sum reaches the sub path, and after
// denormals, a second into a bass note its sub is where a freshly prepared
// processor has it on the same note.
TEST (Realtime, OutputStaysFiniteForHostileInputAndTheEngineRecovers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min() * 3.0f;
    const float huge = std::numeric_limits<float>::max();
    const float limit = sobrel::Crossover::inputLimit;

    // The right channel takes the sample 11 later; the loud cases keep their
    // sign over it, so their mono sum is as loud as either channel.
    struct Case { const char* what; std::function<float (int)> sample; bool nonFiniteOnly; };
    const Case cases[] = {
        { "nan bursts", [&] (int i) { return (i / 100) % 3 == 0 ? nan : 0.5f * std::sin (i * 0.007f); }, true },
        { "infinities", [&] (int i) { return i % 37 == 0 ? (i % 2 ? inf : -inf) : 0.3f; }, true },
        { "denormals", [&] (int i) { return i % 2 ? denormal : -denormal; }, false },
        { "very loud", [&] (int i) { return 1e30f * std::sin (i * 0.007f); }, false },
        { "loud, just within the input limit", [&] (int i) { return 0.9f * limit * std::sin (i * 0.007f); }, false },
        { "full scale of float", [&] (int i) { return (i / 480) % 2 ? huge : -huge; }, false },
        { "full-scale DC", [&] (int) { return huge; }, false },
    };

    // A bass note at 55 Hz with its octave, for a second and a half.
    juce::AudioBuffer<float> after (2, 72000);
    for (int i = 0; i < after.getNumSamples(); ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 55.0 * i / 48000.0;
        const float v = (float) (0.4 * std::sin (phase) + 0.2 * std::sin (2.0 * phase));
        after.setSample (0, i, v);
        after.setSample (1, i, 0.8f * v);
    }

    const auto prepared = []
    {
        auto p = std::make_unique<SobrelAudioProcessor>();
        configureBusy (*p);
        p->prepareToPlay (48000.0, 256);
        return p;
    };
    auto fresh = prepared();
    auto freshAudio = after;
    const auto freshSub = subLevelsOf (*fresh, freshAudio);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = prepared();
        juce::AudioBuffer<float> b (2, 48000);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, c.sample (i)), b.setSample (1, i, c.sample (i + 11));
        auto sanitised = b;
        processGuarded (*p, b, { 256 });

        // Then ordinary audio again.
        auto recovering = after;
        const auto sub = subLevelsOf (*p, recovering);

        for (auto* buffer : { &b, &recovering })
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer->getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (buffer->getSample (ch, i))) << ch << ":" << i;
        EXPECT_TRUE (std::isfinite (p->getEngine().getLowBandLevel()));
        EXPECT_TRUE (std::isfinite (p->getEngine().getTracker().getEnvelope()));

        if (c.nonFiniteOnly)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < sanitised.getNumSamples(); ++i)
                    if (! std::isfinite (sanitised.getSample (ch, i)))
                        sanitised.setSample (ch, i, 0.0f);
            auto twin = prepared();
            processGuarded (*twin, sanitised, { 256 });
            auto twinAudio = after;
            subLevelsOf (*twin, twinAudio);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < after.getNumSamples(); ++i)
                    ASSERT_EQ (recovering.getSample (ch, i), twinAudio.getSample (ch, i)) << ch << ":" << i;
        }
        else
        {
            // The sub's mean block level over the last half second.
            double got = 0.0, expected = 0.0;
            for (size_t k = sub.size() / 3 * 2; k < sub.size(); ++k)
                got += sub[k], expected += freshSub[k];
            EXPECT_GT (expected, 0.0);
            EXPECT_GE (got / expected, 0.7);
            EXPECT_LE (got / expected, 1.4);
        }
    }
}

TEST (Realtime, BlockSizeDoesNotChangeTheAudio)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = busySignal (rate, (int) rate);

        juce::AudioBuffer<float> reference;
        for (const auto& plan : std::vector<std::vector<int>> { { 512 }, { 1 }, { 64 }, { 7, 300, 1, 512, 33 } })
        {
            SobrelAudioProcessor p;
            configureBusy (p);
            p.prepareToPlay (rate, 512);
            const auto out = processInBlocks (p, input, plan);
            if (reference.getNumSamples() == 0)
            {
                reference = out;
                continue;
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_EQ (out.getSample (ch, i), reference.getSample (ch, i))
                        << "block plan starting " << plan.front() << ", channel " << ch << ", sample " << i;
        }
    }
}

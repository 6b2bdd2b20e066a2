#include "support/ReferenceEngine.h"

#include "processor/SobrelEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The engine against the plain sample-by-sample form it was built from, on
// the benchmark's two workloads: the tracker must take the same decisions at
// the same frames, and the audio must be the same to the bit, since the
// engine's faster forms keep the plain form's arithmetic.
namespace
{
constexpr double pi = 3.14159265358979323846;

struct Workload
{
    const char* id;
    const char* name;
    double sampleRate;
    bool chord;
};

void PrintTo (const Workload& w, std::ostream* os)
{
    *os << w.name;
}

// The benchmark's signals at any rate: a bass line of four notes, half a
// second each, with a few harmonics; or three sustained notes (A1, G3, C4).
// Left as generated, right at 0.9.
juce::AudioBuffer<float> signalFor (const Workload& w, int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    double phase[3] = {};
    for (int i = 0; i < numSamples; ++i)
    {
        double v = 0.0;
        if (w.chord)
        {
            static const double notes[] = { 55.0, 196.0, 261.63 };
            for (int n = 0; n < 3; ++n)
            {
                phase[n] += 2.0 * pi * notes[n] / w.sampleRate;
                v += 0.25 * std::sin (phase[n]);
            }
        }
        else
        {
            static const double notes[] = { 55.0, 61.74, 65.41, 73.42 };
            phase[0] += 2.0 * pi * notes[(size_t) (i / (int) (w.sampleRate / 2)) % 4] / w.sampleRate;
            v = 0.5 * std::sin (phase[0]) + 0.2 * std::sin (2 * phase[0]) + 0.1 * std::sin (3 * phase[0]);
        }
        b.setSample (0, i, (float) v);
        b.setSample (1, i, 0.9f * (float) v);
    }
    return b;
}

// What the tracker decided after every frame, and the audio.
struct Trace
{
    std::vector<std::array<int, 3>> states;
    std::vector<std::array<float, 3>> slotHz;
    std::vector<std::array<float, 3>> candidateHz;
    juce::AudioBuffer<float> audio;
};

template <typename Engine>
Trace render (const Workload& w, const juce::AudioBuffer<float>& input, int chunkSize)
{
    Engine engine;
    engine.settings.blend = 0.8f;
    engine.settings.resonance = 0.8f;
    engine.settings.clip = 0.5f;
    engine.prepare (w.sampleRate, 512);

    Trace t;
    t.audio.makeCopyOf (input);
    for (int start = 0; start < input.getNumSamples(); start += chunkSize)
    {
        const int n = juce::jmin (chunkSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> chunk (t.audio.getArrayOfWritePointers(), 2, start, n);
        engine.processChunk (chunk);

        if (chunkSize == 1)
        {
            std::array<int, 3> state {};
            std::array<float, 3> slotHz {}, candidateHz {};
            for (size_t s = 0; s < 3; ++s)
            {
                const auto& slot = engine.getSlots()[s];
                state[s] = slot.generator.lockLevel > 0.1f ? 2 : (slot.amplitude > 0.0f ? 1 : 0);
                slotHz[s] = slot.frequency;
                candidateHz[s] = engine.getTracker().getCandidates()[s].frequencyHz;
            }
            t.states.push_back (state);
            t.slotHz.push_back (slotHz);
            t.candidateHz.push_back (candidateHz);
        }
    }
    return t;
}

void expectSameFrequencies (const std::vector<std::array<float, 3>>& got, const std::vector<std::array<float, 3>>& expected,
                            const char* what)
{
    ASSERT_EQ (got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (size_t s = 0; s < 3; ++s)
            ASSERT_EQ (got[i][s], expected[i][s]) << what << " " << s << ", frame " << i;
}

void expectSameAudio (const juce::AudioBuffer<float>& got, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (got.getNumSamples(), expected.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (got.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
}

class EngineEquivalence : public ::testing::TestWithParam<Workload>
{
};
} // namespace

TEST_P (EngineEquivalence, SameDecisionsAndTheSameAudioToTheBit)
{
    const auto& w = GetParam();
    const auto input = signalFor (w, (int) (3.0 * w.sampleRate));

    const auto reference = render<sobrel::test::ReferenceEngine> (w, input, 1);
    const auto perFrame = render<sobrel::SobrelEngine> (w, input, 1);
    const auto inBlocks = render<sobrel::SobrelEngine> (w, input, 512);

    // The workload keeps the tracker busy: slots lock, and more than once.
    int changes = 0;
    for (size_t i = 1; i < reference.states.size(); ++i)
        changes += reference.states[i] != reference.states[i - 1] ? 1 : 0;
    EXPECT_GE (changes, 3);

    // Every state change at the same frame.
    ASSERT_EQ (perFrame.states.size(), reference.states.size());
    for (size_t i = 0; i < reference.states.size(); ++i)
        ASSERT_EQ (perFrame.states[i], reference.states[i]) << "frame " << i;

    expectSameFrequencies (perFrame.slotHz, reference.slotHz, "slot");
    expectSameFrequencies (perFrame.candidateHz, reference.candidateHz, "candidate");

    expectSameAudio (perFrame.audio, reference.audio);
    expectSameAudio (inBlocks.audio, reference.audio);
}

INSTANTIATE_TEST_SUITE_P (Workloads, EngineEquivalence,
                          ::testing::Values (Workload { "BassLine48k", "bass line at 48 kHz", 48000.0, false },
                                             Workload { "BassLine44k1", "bass line at 44.1 kHz", 44100.0, false },
                                             Workload { "Chord48k", "chord at 48 kHz", 48000.0, true },
                                             Workload { "Chord44k1", "chord at 44.1 kHz", 44100.0, true },
                                             Workload { "BassLine96k", "bass line at 96 kHz", 96000.0, false },
                                             Workload { "Chord96k", "chord at 96 kHz", 96000.0, true }),
                          [] (const auto& info) { return std::string (info.param.id); });

// The slot assignment and the peak filter's decision are skipped while nothing
// they read changes; every change of chips, override, resonance and Detect
// between chunks of odd sizes must still reach them at the same tick. Bursts
// beyond the input limit, inside a chunk and across chunk boundaries, restart
// the sub path at the same sample.
TEST (EngineEquivalence, SettingsAndBurstsBetweenChunksOfAnySize)
{
    for (double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const Workload chord { "Chord", "chord", rate, true };
        const Workload bass { "BassLine", "bass line", rate, false };
        const int length = (int) (4.0 * rate);
        auto input = signalFor (chord, length);
        const auto line = signalFor (bass, length);
        for (int c = 0; c < 2; ++c)
            input.addFrom (c, 0, line, c, 0, length, 0.5f);
        const float withinLimit = 0.9f * sobrel::Crossover::inputLimit;
        for (int i = (int) (3.5 * rate); i < (int) (3.5 * rate) + 700; ++i)
            for (int c = 0; c < 2; ++c)
                input.setSample (c, i, i % 300 < 280 ? std::numeric_limits<float>::max() : withinLimit);
        input.setSample (0, (int) (3.8 * rate), 1e6f);

        // Settings by time in seconds, applied before the chunk that starts there.
        const auto settingsAt = [] (double t)
        {
            sobrel::EngineSettings s;
            s.blend = 0.8f;
            s.clip = 0.5f;
            s.resonance = t < 1.4 ? 0.8f : t < 1.6 ? 0.0f : t < 2.0 ? 0.5f : 1.0f;
            s.chipOn[1] = ! (t >= 0.6 && t < 1.2);
            s.chipOn[0] = ! (t >= 0.9 && t < 1.1);
            s.chipOn[2] = ! (t >= 3.0 && t < 3.3);
            s.overrideOn = t >= 1.8 && t < 2.3;
            s.overrideHz = t < 2.1 ? 60.0f : 45.0f;
            s.detectHz = t < 2.6 ? 350.0f : 200.0f;
            return s;
        };

        sobrel::SobrelEngine engine;
        sobrel::test::ReferenceEngine reference;
        engine.settings = reference.settings = settingsAt (0.0);
        engine.prepare (rate, 512);
        reference.prepare (rate, 512);

        auto got = input, expected = input;
        const int plan[] = { 512, 1, 7, 300, 33, 64, 129 };
        int states = 0, chunks = 0;
        std::array<int, 3> lastState {};
        for (int start = 0; start < length; ++chunks)
        {
            const int n = std::min (plan[chunks % 7], length - start);
            engine.settings = reference.settings = settingsAt (start / rate);
            juce::AudioBuffer<float> a (got.getArrayOfWritePointers(), 2, start, n);
            juce::AudioBuffer<float> b (expected.getArrayOfWritePointers(), 2, start, n);
            engine.processChunk (a);
            reference.processChunk (b);
            start += n;

            for (size_t slot = 0; slot < 3; ++slot)
            {
                const auto& x = engine.getSlots()[slot];
                const auto& y = reference.getSlots()[slot];
                const int state = y.generator.lockLevel > 0.1f ? 2 : (y.amplitude > 0.0f ? 1 : 0);
                ASSERT_EQ (x.generator.lockLevel > 0.1f ? 2 : (x.amplitude > 0.0f ? 1 : 0), state) << "slot " << slot << ", sample " << start;
                ASSERT_EQ (x.frequency, y.frequency) << "slot " << slot << ", sample " << start;
                states += state != lastState[slot] ? 1 : 0;
                lastState[slot] = state;
            }
            ASSERT_EQ (engine.getPeakFilter().enabled, reference.getPeakFilter().enabled) << start;
        }
        EXPECT_GE (states, 6); // the schedule moved the slots around
        EXPECT_EQ (engine.getTracker().getAnalysisCount(), reference.getTracker().getAnalysisCount());
        EXPECT_LT (engine.getTracker().getAnalysisCount(), 0.2 * 6000 / 64); // the tracker restarted at 3.8 s

        expectSameAudio (got, expected);
    }
}

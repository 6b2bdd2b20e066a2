#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A bass line: a tone with a few harmonics stepping through four notes of
// half a second each; eight seconds, looped by the benchmark.
std::vector<float> makeBassLine()
{
    static const double notes[] = { 55.0, 61.74, 65.41, 73.42 };
    std::vector<float> signal ((size_t) (8 * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double f = notes[(i / 24000) % 4];
        phase += 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
        signal[i] = (float) (0.5 * std::sin (phase) + 0.2 * std::sin (2 * phase) + 0.1 * std::sin (3 * phase));
    }
    return signal;
}

// Three sustained notes below Detect (A1, G3, C4) that keep three located
// fundamentals, so all three slots are busy.
std::vector<float> makeChord()
{
    static const double notes[] = { 55.0, 196.0, 261.63 };
    std::vector<float> signal ((size_t) (8 * sampleRate));
    double phase[3] = {};
    for (size_t i = 0; i < signal.size(); ++i)
    {
        double v = 0.0;
        for (int n = 0; n < 3; ++n)
        {
            phase[n] += 2.0 * juce::MathConstants<double>::pi * notes[n] / sampleRate;
            v += 0.25 * std::sin (phase[n]);
        }
        signal[i] = (float) v;
    }
    return signal;
}

void fillBlock (juce::AudioBuffer<float>& buffer, const std::vector<float>& signal, size_t& position)
{
    if (position + (size_t) buffer.getNumSamples() > signal.size())
        position = 0;
    buffer.copyFrom (0, 0, signal.data() + position, buffer.getNumSamples());
    buffer.copyFrom (1, 0, signal.data() + position, buffer.getNumSamples(), 0.9f);
    position += (size_t) buffer.getNumSamples();
}

void setParameter (SobrelAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void runProcessBlock (benchmark::State& state, const std::vector<float>& signal)
{
    SobrelAudioProcessor processor;
    setParameter (processor, "blend", 0.8f);
    setParameter (processor, "resonance", 0.8f);
    setParameter (processor, "clip", 0.5f);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    // Settle past the first analyses so the steady state is measured.
    for (int i = 0; i < 200; ++i)
    {
        fillBlock (buffer, signal, position);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        fillBlock (buffer, signal, position);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double samples = (double) state.iterations() * blockSize;
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);

    int busy = 0;
    for (const auto& slotState : processor.slotState)
        busy += slotState.load() == 2 ? 1 : 0;
    state.counters["slots_locked"] = busy;
}

void BM_ProcessBlockBassLine (benchmark::State& state)
{
    static const auto signal = makeBassLine();
    runProcessBlock (state, signal);
}

void BM_ProcessBlockChord (benchmark::State& state)
{
    static const auto signal = makeChord();
    runProcessBlock (state, signal);
}
} // namespace

BENCHMARK (BM_ProcessBlockBassLine)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockChord)->Unit (benchmark::kMicrosecond);

/*
 * Measures processBlock on the shared workloads at steady state, one 512-sample block per
 * iteration, after 200 untimed blocks. The processor and the looping read position carry over from
 * the settling loop into the timed one, so the timed blocks continue the signal where settling
 * left off.
 */
#include "bench/Workloads.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace sobrel::bench;

void runProcessBlock (benchmark::State& state, const std::vector<float>& signal)
{
    SobrelAudioProcessor processor;
    prepareForWorkload (processor);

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
    // Both counters are divided by the elapsed time. The inverted one gives seconds per sample.
    // The other gives audio seconds per second of work: a 512-sample block (10.7 ms at 48 kHz)
    // that takes 10.7 µs reads 1000.
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);

    int busy = 0;
    // Counts the slots whose state reads 2 once the timed loop has finished.
    for (const auto& slotState : processor.slotState)
        busy += slotState.load() == 2 ? 1 : 0;
    state.counters["slots_locked"] = busy;
}

void BM_ProcessBlockBassLine (benchmark::State& state)
{
    runProcessBlock (state, bassLine());
}

void BM_ProcessBlockChord (benchmark::State& state)
{
    runProcessBlock (state, chord());
}
} // namespace

BENCHMARK (BM_ProcessBlockBassLine)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockChord)->Unit (benchmark::kMicrosecond);

// What opening the editor costs the host, and what its caches save: a full
// repaint of the whole panel with its static layers cached (the plate, the
// screen's grid, the meter's face) against one right after a resize, which
// draws those again. Knob frames stay decoded across sizes either way.

#include "bench/IsolatedHome.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using sobrel::bench::isolateHome;

void editorOpen (benchmark::State& state)
{
    isolateHome();
    SobrelAudioProcessor processor;

    for (auto _ : state)
    {
        SobrelAudioProcessorEditor editor (processor);
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (editorOpen)->Unit (benchmark::kMillisecond);

// Arg 0: caches warm; arg 1: every repaint follows a resize.
void editorRepaint (benchmark::State& state)
{
    isolateHome();
    const bool afterResize = state.range (0) != 0;
    SobrelAudioProcessor processor;
    SobrelAudioProcessorEditor editor (processor);
    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    int width = editor.getWidth();

    const auto paint = [&]
    {
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
    };

    paint();

    for (auto _ : state)
    {
        if (afterResize)
        {
            // Two sizes a pixel apart, so every cache is dropped each time.
            width = width == 1160 ? 1161 : 1160;
            editor.setSize (width, juce::roundToInt (width / 1.8125));
        }

        paint();
    }
}
BENCHMARK (editorRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace

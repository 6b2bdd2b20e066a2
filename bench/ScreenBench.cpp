// The spectrum screen's work per display frame: draining the input FIFO, the
// analysis when enough samples arrived, and repainting what the refresh asked
// for, as the host's window does it: the screen and the six value boxes that
// sit on it, clipped to the area requested. Reported as a fraction of a 60 Hz
// frame (16.7 ms).

#include "bench/IsolatedHome.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

struct ScreenBenchSetup
{
    SobrelAudioProcessor processor;
    std::unique_ptr<SobrelAudioProcessorEditor> editor;
    sobrel::hw::HwScreenComponent* screen = nullptr;
    sobrel::test::RepaintRecorder* repaints = nullptr;
    std::vector<float> input;
    size_t position = 0;
    juce::Image canvas;
    float pixelScale = 1.0f;

    ScreenBenchSetup (int editorWidth, float physicalScale)
        : pixelScale (physicalScale)
    {
        sobrel::bench::isolateHome();
        processor.prepareToPlay (sampleRate, 512);

        // The editor lays the screen out and puts the value boxes on it.
        editor = std::make_unique<SobrelAudioProcessorEditor> (processor);
        editor->setSize (editorWidth, juce::roundToInt ((float) editorWidth / 1.8125f));
        screen = &editor->screen;
        repaints = &sobrel::test::RepaintRecorder::install (*screen);
        canvas = juce::Image (juce::Image::ARGB,
                              juce::roundToInt ((float) screen->getWidth() * physicalScale),
                              juce::roundToInt ((float) screen->getHeight() * physicalScale), true);

        // A bass line's worth of spectrum: a 55 Hz note with harmonics and a
        // little noise, one slot locked on it and the sub sounding.
        input.resize ((size_t) sampleRate);
        juce::Random random (7);
        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto t = (double) i / sampleRate;
            input[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t)
                                + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 165.0 * t))
                     + 0.01f * (random.nextFloat() - 0.5f);
        }

        processor.slotSubHz[0] = 27.5f;
        processor.slotState[0] = 2;
        processor.subLevel = 0.4f;
        processor.parameters.getRawParameterValue (sobrel::ids::clip)->store (0.5f);
    }

    ~ScreenBenchSetup()
    {
        editor.reset();
        processor.releaseResources();
    }

    void feed (int samples)
    {
        const auto scope = processor.inputFifo.write (samples);
        const auto copy = [this] (int start, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                processor.inputFifoData[(size_t) (start + i)] = input[position];
                position = (position + 1) % input.size();
            }
        };
        copy (scope.startIndex1, scope.blockSize1);
        copy (scope.startIndex2, scope.blockSize2);
    }

    // What the window repaints after a refresh.
    void paintRequested()
    {
        sobrel::test::repaintArea (*screen, canvas, pixelScale, repaints->take());
    }

    // The whole screen with its boxes, as after a resize or an uncovering.
    void paintAll()
    {
        sobrel::test::repaintArea (*screen, canvas, pixelScale, screen->getLocalBounds());
    }
};

// Times the benchmark loop and reports its share of a 60 Hz frame as a plain
// number (0.05 is 5 % of 16.7 ms).
class FrameShare
{
public:
    explicit FrameShare (benchmark::State& s) : state (s) {}

    ~FrameShare()
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        if (state.iterations() > 0)
            state.counters["frame_fraction"] = elapsed.count() / (double) state.iterations() * 60.0;
    }

private:
    benchmark::State& state;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Args: editor width, samples arriving per frame, physical pixel scale.
void BM_ScreenFrame (benchmark::State& state)
{
    ScreenBenchSetup setup ((int) state.range (0), (float) state.range (2));
    const auto samplesPerFrame = (int) state.range (1);

    for (int i = 0; i < 8; ++i) // past the empty ring and the first grid image
    {
        setup.feed (samplesPerFrame);
        setup.screen->onVBlank();
        setup.paintRequested();
    }

    FrameShare share (state);

    for (auto _ : state)
    {
        setup.feed (samplesPerFrame);
        setup.screen->onVBlank();
        setup.paintRequested();
    }
}

// The refresh alone (drain and analysis), without painting.
void BM_ScreenRefresh (benchmark::State& state)
{
    ScreenBenchSetup setup ((int) state.range (0), 1.0f);
    const auto samplesPerFrame = (int) state.range (1);

    FrameShare share (state);

    for (auto _ : state)
    {
        setup.feed (samplesPerFrame);
        setup.screen->onVBlank();
    }
}

// A refresh of a screen with nothing to show anew: no input, the sub silent,
// the trace flat. What every refresh costs a plug-in left open on a quiet
// track.
void BM_ScreenQuietRefresh (benchmark::State& state)
{
    ScreenBenchSetup setup ((int) state.range (0), 1.0f);
    setup.processor.subLevel = 0.0f;

    for (int i = 0; i < 300; ++i) // the trace sinks away
    {
        setup.screen->onVBlank();
        setup.paintRequested();
    }

    FrameShare share (state);

    for (auto _ : state)
        setup.screen->onVBlank();
}

// A whole repaint of the screen and its boxes alone, the grid image already
// made.
void BM_ScreenPaint (benchmark::State& state)
{
    ScreenBenchSetup setup ((int) state.range (0), (float) state.range (1));

    for (int i = 0; i < 8; ++i)
    {
        setup.feed (2048);
        setup.screen->onVBlank();
    }

    setup.paintAll();
    FrameShare share (state);

    for (auto _ : state)
        setup.paintAll();
}
} // namespace

// 800 samples is one 60 Hz frame at 48 kHz (an analysis every 2.56 frames);
// 2048 forces an analysis every frame.
BENCHMARK (BM_ScreenFrame)
    ->ArgNames ({ "editor_width", "samples", "pixel_scale" })
    ->Args ({ 1160, 800, 1 })->Args ({ 1160, 2048, 1 })
    ->Args ({ 1740, 800, 1 })->Args ({ 1740, 2048, 1 })->Args ({ 1740, 2048, 2 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_ScreenRefresh)
    ->ArgNames ({ "editor_width", "samples" })
    ->Args ({ 1160, 800 })->Args ({ 1160, 2048 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_ScreenQuietRefresh)
    ->ArgNames ({ "editor_width" })
    ->Args ({ 1160 })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_ScreenPaint)
    ->ArgNames ({ "editor_width", "pixel_scale" })
    ->Args ({ 1160, 1 })->Args ({ 1740, 1 })->Args ({ 1740, 2 })
    ->Unit (benchmark::kMicrosecond);

#pragma once

// Shared fixture for the spectrum screen tests: a prepared processor, a
// screen at the editor's default size, hand-driven clocks, a recorder of what
// the host sees (the toolkit's, which also counts open gestures), and helpers
// that feed the input FIFO and drive the line.

#include "editor/hw/HwScreenComponent.h"
#include "editor/hw/ScreenGeometry.h"
#include "processor/PluginProcessor.h"

#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace sobrel::test
{
// Writes samples into the processor's input FIFO as the audio thread would;
// returns how many fitted.
inline int pushInput (SobrelAudioProcessor& processor, const std::vector<float>& samples)
{
    const auto scope = processor.inputFifo.write ((int) samples.size());

    for (int i = 0; i < scope.blockSize1; ++i)
        processor.inputFifoData[(size_t) (scope.startIndex1 + i)] = samples[(size_t) i];

    for (int i = 0; i < scope.blockSize2; ++i)
        processor.inputFifoData[(size_t) (scope.startIndex2 + i)] = samples[(size_t) (scope.blockSize1 + i)];

    return scope.blockSize1 + scope.blockSize2;
}

// n samples of a unit sine, continuing from sample index `start`.
inline std::vector<float> sine (double hz, double sampleRate, int n, int start = 0)
{
    std::vector<float> out ((size_t) n);

    for (int i = 0; i < n; ++i)
        out[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (start + i) / sampleRate);

    return out;
}

inline void setRaw (SobrelAudioProcessor& processor, const juce::String& id, float value)
{
    processor.parameters.getRawParameterValue (id)->store (value);
}

struct ScreenFixture : ::testing::Test
{
    static constexpr int width = 980, height = 200; // the editor's default layout

    SobrelAudioProcessor processor;
    orlen5::test::GestureRecorder host { processor };
    orlen5::test::ManualClock clock;
    double refreshSeconds = 100.0;
    std::unique_ptr<hw::HwScreenComponent> screen;
    juce::RangedAudioParameter& detect = *processor.parameters.getParameter (ids::detect);

    ScreenFixture()
    {
        processor.prepareToPlay (48000.0, 512);
        screen = std::make_unique<hw::HwScreenComponent> (processor);
        screen->setClock (clock.function());
        screen->setRefreshClock ([this] { return refreshSeconds; });
        screen->setHostModifiers (orlen5::ui::hostModifiersFor (false));
        screen->setBounds (0, 0, width, height);
    }

    ~ScreenFixture() override
    {
        screen.reset();
        processor.releaseResources();
    }

    hw::ScreenPlot plot() const
    {
        return hw::screenPlot ((float) screen->getWidth(), (float) screen->getHeight(), screen->uiScale);
    }

    float lineX() const { return plot().xForHz (screen->detectHz); }
    float plotMiddleY() const { return plot().top + plot().height * 0.5f; }

    void setDetect (float hz)
    {
        detect.setValueNotifyingHost (detect.convertTo0to1 (hz));
        host.clear();
    }

    float detectHz() const { return detect.convertFrom0to1 (detect.getValue()); }

    juce::MouseEvent at (float x, juce::ModifierKeys mods, float downX, int clicks = 1, juce::int64 timeMs = 0)
    {
        return orlen5::test::pointerEvent (*screen, { x, plotMiddleY() }, mods, { downX, plotMiddleY() }, timeMs, clicks);
    }

    void press (float x, int keyFlags = 0)
    {
        screen->mouseDown (at (x, orlen5::test::leftButton (keyFlags), x));
    }

    // Presses on the line and moves by each offset in turn (x from the
    // press), without releasing.
    void dragFromLine (std::initializer_list<float> offsets, int keyFlags = 0)
    {
        const auto x0 = lineX();
        press (x0);

        for (const auto dx : offsets)
            screen->mouseDrag (at (x0 + dx, orlen5::test::leftButton (keyFlags), x0));
    }

    void release()
    {
        screen->mouseUp (at (lineX(), juce::ModifierKeys(), lineX()));
    }

    void wheel (float delta, juce::int64 timeMs, bool smooth = false, int keyFlags = 0)
    {
        screen->mouseWheelMove (at (lineX(), juce::ModifierKeys (keyFlags), lineX(), 1, timeMs),
                                orlen5::test::wheelNotch (delta, smooth));
    }

    bool key (int keyCode, int keyFlags = 0)
    {
        return screen->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (keyFlags), 0));
    }
};
} // namespace sobrel::test

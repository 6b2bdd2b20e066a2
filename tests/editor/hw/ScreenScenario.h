#pragma once

// A run of refreshes through what the spectrum screen shows in use, the same
// every time: a bass line under locked slots with the sub swelling and the
// clip bar up, a readout moving as a knob turns, the Detect line dragged and
// moved from elsewhere, the power switched off, the sub stopping and the
// trace sinking away, and a new sample rate. Drives the screen by hand: its
// refreshes, clocks, the processor's published values and the pointer.

#include "processor/ParameterIds.h"
#include "tests/editor/hw/ScreenTestSupport.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace sobrel::test
{
class ScreenScenario
{
public:
    ScreenScenario (SobrelAudioProcessor& p, hw::HwScreenComponent& s)
        : processor (p), screen (s)
    {
        screen.setClock (clock.function());
        screen.setHostModifiers (orlen5::ui::hostModifiersFor (false));
    }

    // How one refresh is made; tests may wrap it.
    std::function<void()> refreshScreen = [this] { screen.onVBlank(); };

    // Runs the whole scenario, calling afterRefresh with what just happened
    // after every refresh. May be run again on the same screen.
    void run (const std::function<void (const juce::String& what)>& afterRefresh)
    {
        const auto refresh = [&] (const juce::String& what)
        {
            refreshScreen();
            afterRefresh (what);
        };

        // A known start.
        processor.prepareToPlay (48000.0, 512);
        sampleRate = 48000.0;
        setPlain (ids::power, 1.0f);
        setPlain (ids::detect, 350.0f);
        setPlain (ids::clip, 0.0f);
        setPublished (0.0f, { 0, 0, 0 }, { 0.0f, 0.0f, 0.0f });
        screen.transientText = {};
        refresh ("start");

        // A bass line: the first slot locked on it, the sub swelling, the
        // clip bar up.
        setPlain (ids::clip, 0.5f);
        for (int i = 0; i < 6; ++i)
        {
            setPublished (0.1f + 0.08f * (float) i, { 2, 0, 0 }, { 27.5f, 0.0f, 0.0f });
            feed (2048);
            refresh ("bass line");
        }

        setPublished (0.45f, { 2, 2, 0 }, { 27.5f, 41.2f, 0.0f });
        feed (2048);
        refresh ("a second slot locks");

        setPublished (0.42f, { 2, 2, 1 }, { 27.9f, 41.2f, 60.0f });
        feed (2048);
        refresh ("the first slot moves");

        // A readout that changes as a knob turns, then runs out.
        for (int i = 0; i < 5; ++i)
        {
            screen.transientText = "BLEND  " + juce::String (50 + 3 * i) + " %";
            screen.transientUntilMs = clock.now + 1400;
            screen.needsRepaint = true;
            clock.now += 30;
            feed (800);
            refresh ("readout");
        }

        clock.now += 1500;
        feed (800);
        refresh ("readout over");

        // The Detect line dragged, and moved from elsewhere.
        const auto x0 = lineX();
        screen.mouseDown (pointerAt (x0, x0, orlen5::test::leftButton()));

        for (const auto dx : { 9.0f, 23.0f, 24.0f, -31.0f, -60.0f })
        {
            screen.mouseDrag (pointerAt (x0 + dx, x0, orlen5::test::leftButton()));
            feed (800);
            refresh ("drag");
        }

        screen.mouseUp (pointerAt (x0 - 60.0f, x0, juce::ModifierKeys()));
        feed (800);
        refresh ("release");

        setPlain (ids::detect, 180.0f);
        feed (800);
        refresh ("Detect set elsewhere");

        setPlain (ids::power, 0.0f);
        feed (800);
        refresh ("power off");

        // The sub stops and the trace sinks away.
        setPublished (0.0f, { 1, 0, 0 }, { 27.9f, 0.0f, 0.0f });
        feedSilence (8192);
        refresh ("sub stops");

        for (int i = 0; i < 12; ++i)
            refresh ("sinking");

        // A new sample rate clears the trace.
        feed (8192);
        refresh ("bass line again");
        processor.prepareToPlay (44100.0, 512);
        sampleRate = 44100.0;
        feed (2048);
        refresh ("new sample rate");
    }

private:
    void setPlain (const juce::String& id, float value)
    {
        auto& p = *processor.parameters.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void setPublished (float subLevel, std::initializer_list<int> states, std::initializer_list<float> subHz)
    {
        processor.subLevel = subLevel;
        size_t k = 0;
        for (const auto state : states)
            processor.slotState[k++] = state;
        k = 0;
        for (const auto hz : subHz)
            processor.slotSubHz[k++] = hz;
    }

    // A 55 Hz note with two harmonics and a little noise, as the audio
    // thread would write it.
    void feed (int samples)
    {
        std::vector<float> block ((size_t) samples);

        for (auto& x : block)
        {
            const auto t = (double) sample++ / sampleRate;
            x = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t)
                         + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                         + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 165.0 * t))
              + 0.01f * (noise.nextFloat() - 0.5f);
        }

        pushInput (processor, block);
    }

    void feedSilence (int samples)
    {
        pushInput (processor, std::vector<float> ((size_t) samples, 0.0f));
    }

    hw::ScreenPlot plot() const
    {
        return hw::screenPlot ((float) screen.getWidth(), (float) screen.getHeight(), screen.uiScale);
    }

    float lineX() const { return plot().xForHz (screen.detectHz); }

    juce::MouseEvent pointerAt (float x, float downX, juce::ModifierKeys mods)
    {
        const auto y = plot().top + plot().height * 0.5f;
        return orlen5::test::pointerEvent (screen, { x, y }, mods, { downX, y });
    }

    SobrelAudioProcessor& processor;
    hw::HwScreenComponent& screen;
    orlen5::test::ManualClock clock;
    double sampleRate = 48000.0;
    juce::int64 sample = 0;
    juce::Random noise { 7 };
};
} // namespace sobrel::test

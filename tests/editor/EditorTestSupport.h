#pragma once

// A real processor with a recording host and the real editor on it, with the
// user preset library pointed at a private folder.

#include "editor/PluginEditor.h"
#include "editor/hw/ScreenGeometry.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedTestEnvironment.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sobrel::test
{
using Texts = std::vector<std::string>;

// Empty when every begin on a parameter is followed by its end before the
// next begin on it; otherwise what went wrong first.
inline std::string nestingFault (const std::vector<orlen5::test::HostEvent>& events)
{
    std::map<juce::String, bool> open;

    for (const auto& e : events)
    {
        auto& isOpen = open[e.parameterId];

        switch (e.kind)
        {
            case orlen5::test::HostEvent::Kind::begin:
                if (isOpen)
                    return "second begin on " + e.parameterId.toStdString();
                isOpen = true;
                break;
            case orlen5::test::HostEvent::Kind::end:
                if (! isOpen)
                    return "end without begin on " + e.parameterId.toStdString();
                isOpen = false;
                break;
            case orlen5::test::HostEvent::Kind::set:
                break;
        }
    }

    for (const auto& [id, isOpen] : open)
        if (isOpen)
            return "no end on " + id.toStdString();

    return {};
}

// Only the events on one parameter, as "begin", "set", "end".
inline Texts eventsOn (const std::vector<orlen5::test::HostEvent>& events, const juce::String& id)
{
    Texts out;

    for (const auto& e : events)
        if (e.parameterId == id)
            out.push_back (e.text().substr (0, e.text().find (' ')));

    return out;
}

struct EditorFixture : ::testing::Test
{
    TempFolder presetFolder { "sobrel-editor-presets" };
    SobrelAudioProcessor processor;
    orlen5::test::GestureRecorder host { processor };
    std::unique_ptr<SobrelAudioProcessorEditor> editor;

    EditorFixture() { openEditor(); }

    ~EditorFixture() override { editor.reset(); }

    void openEditor()
    {
        editor = std::make_unique<SobrelAudioProcessorEditor> (processor);
        editor->userPresetMenu.adapter.directoriesOverride = { presetFolder.path().string() };
        editor->userPresetMenu.revealFolder = [] (const std::string&) { return true; };
        host.clear();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor.parameters.getParameter (id); }

    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float plain (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // Synthetic pointer use on a component, in its own coordinates.
    static void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = orlen5::test::leftButton())
    {
        c.mouseDown (orlen5::test::pointerEvent (c, at, mods, at));
    }

    static void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                      juce::ModifierKeys mods = orlen5::test::leftButton())
    {
        c.mouseDrag (orlen5::test::pointerEvent (c, to, mods, from));
    }

    static void release (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
    {
        c.mouseUp (orlen5::test::pointerEvent (c, to, orlen5::test::leftButton(), from));
    }

    static void wheel (juce::Component& c, juce::int64 timeMs, float delta = 0.42f)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseWheelMove (orlen5::test::pointerEvent (c, centre, {}, centre, timeMs), orlen5::test::wheelNotch (delta));
    }

    // Where the screen draws the Detect line, in the screen's coordinates.
    juce::Point<float> detectLinePoint()
    {
        auto& screen = editor->screen;
        const auto plot = hw::screenPlot ((float) screen.getWidth(), (float) screen.getHeight(), screen.uiScale);
        return { plot.xForHz (screen.detectHz), plot.top + plot.height * 0.5f };
    }
};
} // namespace sobrel::test

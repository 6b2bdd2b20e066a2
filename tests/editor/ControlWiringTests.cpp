/*
 * Drives a live editor built by EditorFixture and checks how its controls are bound to the
 * processor: each knob and value box carries its table texts, feel and parameter range; the
 * toggles and the solo button follow their parameters in both directions; value boxes print and
 * parse their units; and touching a knob posts a short readout on the screen. Every edit must
 * reach the host as begin, set, end, read back with eventsOn. The later tests interleave knob
 * drags, wheel runs on boxes and drags of the screen's detect line, and use nestingFault on the
 * recorded host events to check that one control's open gesture is always closed before another
 * opens.
 */
#include "editor/ControlTexts.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace sobrel::test;
using sobrel::editor::continuousControls;
using sobrel::editor::ValueFormat;

namespace
{
using ControlWiring = EditorFixture;

const juce::String emDash = juce::String::charToString ((juce::juce_wchar) 0x2014);
} // namespace

TEST_F (ControlWiring, EachKnobAndBoxIsBoundToItsParameterWithItsTextsAndFeel)
{
    const auto& controls = continuousControls();

    // knobForBox maps a value-box index to the knob bound to that row, since the knobs are not
    // laid out in box order.
    for (int i = 0; i < 6; ++i)
    {
        const auto& c = controls[(size_t) i];
        SCOPED_TRACE (c.paramId);
        auto& knob = editor->knobForBox (i);
        auto& box = *editor->valueBoxes[(size_t) i];
        auto& p = parameter (c.paramId);

        EXPECT_EQ (knob.getTitle(), c.label);
        EXPECT_EQ (knob.getTooltip(), c.tooltip);
        EXPECT_TRUE (knob.getWantsKeyboardFocus());
        EXPECT_EQ (knob.getParentComponent(), editor.get());
        EXPECT_DOUBLE_EQ (knob.getFeel().coarseStep, c.feel.coarseStep);
        EXPECT_DOUBLE_EQ (knob.getFeel().defaultValue, c.feel.defaultValue);
        // No modifier ever turns a drag into a velocity drag.
        EXPECT_FALSE (knob.getVelocityModeIsSwappable());
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
        // The double-click target is the feel's default, which the table tests tie to the
        // parameter's own default.
        EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), c.feel.defaultValue);

        // The attachment gives the knob the parameter's range and value.
        EXPECT_DOUBLE_EQ (knob.getMinimum(), p.getNormalisableRange().start);
        EXPECT_DOUBLE_EQ (knob.getMaximum(), p.getNormalisableRange().end);
        // The knob works in plain units while getValue is normalised, so the parameter's value is
        // converted before comparing.
        EXPECT_FLOAT_EQ ((float) knob.getValue(), p.convertFrom0to1 (p.getValue()));

        EXPECT_EQ (box.getName(), c.label);
        EXPECT_EQ (box.getTitle(), c.label);
        EXPECT_EQ (box.getTooltip(), c.tooltip + " Click the value or press Enter to type an exact value; Escape cancels.");
    }

    // Six slider attachments, one per knob; the button attachment count is pinned at three.
    EXPECT_EQ (editor->sliderAttachments.size(), 6u);
    EXPECT_EQ (editor->buttonAttachments.size(), 3u);
}

TEST_F (ControlWiring, SwitchesButtonsAndDisplaysCarryTheirTexts)
{
    auto& e = *editor;
    EXPECT_EQ (e.engageToggle.getTooltip(), "Engage " + emDash + " switches the tracker to the OVERRIDE dial instead of auto-detect.");
    EXPECT_EQ (e.engageToggle.getTitle(), "Engage manual override");
    EXPECT_EQ (e.powerToggle.getTitle(), "Power (true bypass)");
    EXPECT_EQ (e.presetsButton.getButtonText(), "PRESETS");
    EXPECT_EQ (e.presetsButton.getTitle(), "Presets");
    EXPECT_EQ (e.soloButton.getButtonText(), "SOLO");
    EXPECT_EQ (e.soloButton.getTitle(), "Solo the generated sub");
    EXPECT_EQ (e.optionsDots.getName(), "options");
    EXPECT_EQ (e.optionsDots.getTitle(), "Options");
    EXPECT_EQ (e.optionsDots.getDescription(), "Tooltips and the keyboard shortcut guide");
    EXPECT_TRUE (e.vuMeter.getTooltip().startsWith ("VU " + emDash));
    EXPECT_TRUE (e.screen.getTooltip().startsWith ("The screen " + emDash));
    EXPECT_TRUE (e.chipStrip.getTooltip().startsWith ("Located subharmonics " + emDash));

    // Every switch and button must take keyboard focus; the VU meter is display only and must not.
    for (juce::Component* c : { (juce::Component*) &e.engageToggle, (juce::Component*) &e.powerToggle,
                                (juce::Component*) &e.presetsButton, (juce::Component*) &e.soloButton,
                                (juce::Component*) &e.optionsDots })
        EXPECT_TRUE (c->getWantsKeyboardFocus()) << c->getTitle();

    EXPECT_FALSE (e.vuMeter.getWantsKeyboardFocus());
}

TEST_F (ControlWiring, TogglesAndSoloFollowTheirParametersBothWays)
{
    struct Case
    {
        juce::Button& button;
        juce::String id;
    };

    const Case cases[] = { { editor->engageToggle, sobrel::ids::overrideOn },
                           { editor->powerToggle, sobrel::ids::power },
                           { editor->soloButton, sobrel::ids::subSolo } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // A switch counts as on when its plain value is above 0.5.
        const bool before = plain (c.id) > 0.5f;
        EXPECT_EQ (c.button.getToggleState(), before);

        host.clear();
        c.button.triggerClick();
        // The click's effect is waited for by pumping the message loop until the parameter flips;
        // the host must then have seen exactly one gesture for it.
        EXPECT_TRUE (orlen5::test::pumpUntil ([&] { return (plain (c.id) > 0.5f) != before; }));
        EXPECT_EQ (eventsOn (host.events, c.id), (Texts { "begin", "set", "end" }));

        // Setting the parameter back from outside must move the button back too, checking the path
        // from parameter to control.
        setPlain (c.id, before ? 1.0f : 0.0f);
        EXPECT_EQ (c.button.getToggleState(), before);
    }

    // The lamp follows power, wherever the change comes from.
    setPlain (sobrel::ids::power, 0.0f);
    EXPECT_FALSE (editor->powerLamp.isLit());
    setPlain (sobrel::ids::power, 1.0f);
    EXPECT_TRUE (editor->powerLamp.isLit());
}

TEST_F (ControlWiring, ValueBoxesShowAndReadTheirUnits)
{
    struct Case
    {
        int box;
        float value;
        const char* shown;
        const char* typed;
        float read;
    };

    // Typed units are optional and read without regard to case: "220 hz" reads 220 and "-6 DB"
    // reads -6; percent boxes read a bare number as a percentage, so "75" gives 0.75 and "12.5 %"
    // gives 0.125; Output at -0.004 must show "0.00 dB", with no minus sign on a value that rounds
    // to zero.
    const Case cases[] = {
        { 0, 0.5f, "50.00 %", "75", 0.75f },
        { 1, 0.25f, "25.00 %", "12.5 %", 0.125f },
        { 2, 350.0f, "350.0 Hz", "220 hz", 220.0f },
        { 3, 55.0f, "55.0 Hz", "41.2", 41.2f },
        { 4, 0.0f, "0.00 %", "100%", 1.0f },
        { 5, -0.004f, "0.00 dB", "-6 DB", -6.0f },
    };

    for (const auto& c : cases)
    {
        auto& box = *editor->valueBoxes[(size_t) c.box];
        const auto& id = continuousControls()[(size_t) c.box].paramId;
        SCOPED_TRACE (id);
        setPlain (id, c.value);
        host.clear();

        box.beginEdit();
        EXPECT_EQ (box.getEditor().getText(), c.shown);
        box.getEditor().setText (c.typed, false);
        EXPECT_TRUE (box.commitEdit());

        // The tolerance allows for typed decimals such as 41.2 that have no exact float value.
        EXPECT_NEAR (plain (id), c.read, 1e-4f);
        EXPECT_EQ (eventsOn (host.events, id), (Texts { "begin", "set", "end" }));
    }
}

TEST_F (ControlWiring, TouchingAKnobShowsItsValueOnTheScreenFor1400ms)
{
    struct Case
    {
        int box;
        float value;
        const char* text;
    };

    // The readout is the label, two spaces and the value: Hz shows one decimal for 55 but none for
    // 100 and 350, percent shows none, and dB shows one decimal with a plus sign on positive
    // values, so 0.05 reads "+0.1" while 0.04 rounds to "0.0" with no sign.
    const Case cases[] = {
        { 0, 0.5f, "BLEND  50 %" },
        { 3, 55.0f, "OVERRIDE  55.0 Hz" },
        { 3, 100.0f, "OVERRIDE  100 Hz" },
        { 2, 350.0f, "DETECT  350 Hz" },
        { 5, 0.05f, "OUTPUT  +0.1 dB" },
        { 5, 0.04f, "OUTPUT  0.0 dB" },
        { 5, -3.0f, "OUTPUT  -3.0 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setPlain (continuousControls()[(size_t) c.box].paramId, c.value);
        auto& knob = editor->knobForBox (c.box);
        ASSERT_TRUE ((bool) knob.onValueText);

        const auto before = juce::Time::getMillisecondCounter();
        // The text passed in is not what shows; the readout is built from the parameter's current
        // value.
        knob.onValueText ("ignored");
        const auto after = juce::Time::getMillisecondCounter();

        EXPECT_EQ (editor->screen.transientText, c.text);
        // The deadline is checked against clock readings taken before and after the call, so it
        // holds however long the call takes.
        EXPECT_GE (editor->screen.transientUntilMs, before + 1400);
        EXPECT_LE (editor->screen.transientUntilMs, after + 1400);
        EXPECT_TRUE (editor->screen.needsRepaint);
    }

    // The real path: a wheel step on the Blend knob.
    setPlain (sobrel::ids::blend, 0.5f);
    editor->screen.transientText.clear();
    // The wheel helper's step moves Blend by one coarse step of 0.05, so 50 % becomes 55 %.
    wheel (editor->blendKnob, 10);
    EXPECT_EQ (editor->screen.transientText, "BLEND  55 %");
    // A wheel run leaves its gesture open, so it is closed here.
    editor->blendKnob.endInteraction();
}

TEST_F (ControlWiring, DoubleClickReturnsEachKnobToItsDefault)
{
    // Each value lies inside its parameter's range and away from its default, in box order.
    const float away[] = { 0.9f, 0.7f, 200.0f, 90.0f, 0.6f, -6.0f };

    for (int i = 0; i < 6; ++i)
    {
        const auto& c = continuousControls()[(size_t) i];
        SCOPED_TRACE (c.paramId);
        setPlain (c.paramId, away[i]);
        auto& knob = editor->knobForBox (i);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // A double click is a pointer event with a click count of 2 at the knob's centre.
        knob.mouseDoubleClick (orlen5::test::pointerEvent (knob, centre, orlen5::test::leftButton(), centre, 0, 2));
        EXPECT_NEAR (plain (c.paramId), (float) c.feel.defaultValue, 1e-4f);
    }

    // An empty nestingFault means no two gestures overlapped in the host's log.
    EXPECT_EQ (nestingFault (host.events), "");
}

TEST_F (ControlWiring, AWheelStepOnABoxEndsItsKnobsDragFirst)
{
    auto& knob = editor->clipKnob;
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    // The press and drag open a gesture on the clip parameter that is still open when the box is
    // wheeled.
    press (knob, centre);
    drag (knob, centre, centre.translated (0, -20));

    // Box 4 is Clip, the same parameter the knob is dragging, so its wheel must end the knob's
    // gesture before opening its own.
    wheel (*editor->valueBoxes[4], 10);
    editor->valueBoxes[4]->closeGestureAndRepaint();

    EXPECT_EQ (eventsOn (host.events, "clip"), (Texts { "begin", "set", "end", "begin", "set", "end" }));
    EXPECT_EQ (nestingFault (host.events), "");

    // The drag's later moves and release belong to no gesture any more.
    drag (knob, centre, centre.translated (0, -40));
    release (knob, centre, centre.translated (0, -40));
    // Still six events: once the drag was closed from outside, its later moves and release send
    // nothing.
    EXPECT_EQ (eventsOn (host.events, "clip").size(), 6u);
}

TEST_F (ControlWiring, DraggingTheLineClosesTheDetectBoxsWheelRunFirst)
{
    wheel (*editor->valueBoxes[2], 10);
    // A wheel run opens a gesture and sends a value, but leaves the gesture open.
    ASSERT_EQ (eventsOn (host.events, "detect"), (Texts { "begin", "set" }));

    const auto line = detectLinePoint();
    press (editor->screen, line);
    drag (editor->screen, line, line.translated (30, 0));
    release (editor->screen, line, line.translated (30, 0));

    // Two separate gestures, never two open at once.
    EXPECT_EQ (eventsOn (host.events, "detect"), (Texts { "begin", "set", "end", "begin", "set", "end" }));
    EXPECT_EQ (nestingFault (host.events), "");
}

TEST_F (ControlWiring, TheDetectKnobTheBoxAndTheLineNeverHoldTwoGestures)
{
    auto& e = *editor;
    auto& knob = e.detectKnob;
    auto& box = *e.valueBoxes[2];
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    // Knob drag, then the line: the knob's drag ends first.
    press (knob, centre);
    drag (knob, centre, centre.translated (0, -10));
    auto line = detectLinePoint();
    press (e.screen, line);
    release (e.screen, line, line);

    // Line drag, then a wheel on the knob: the line's drag ends first.
    line = detectLinePoint();
    press (e.screen, line);
    drag (e.screen, line, line.translated (-20, 0));
    wheel (knob, 1000);

    // Knob wheel run, then a wheel on the box, then a drag on the knob.
    wheel (box, 2000);
    press (knob, centre);
    drag (knob, centre, centre.translated (0, 10));
    release (knob, centre, centre.translated (0, 10));

    // Closes whatever gesture is still open before the log is read.
    e.endControlGestures();
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_EQ (eventsOn (host.events, "detect"),
               (Texts { "begin", "set", "end",  "begin", "end",  "begin", "set", "end",
                        "begin", "set", "end",  "begin", "set", "end",  "begin", "set", "end" }));
}

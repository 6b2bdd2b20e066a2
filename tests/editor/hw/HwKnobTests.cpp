/*
 * Tests HwKnobComponent in two ways: how it turns mouse, wheel, key and focus events into host
 * gestures, and what it draws. KnobFixture builds a 118 px knob tied to TestProcessor's unit
 * parameter through a SliderParameterAttachment. The GestureRecorder logs each begin, set and end,
 * so a test can drive events and compare the log, the value, the readouts and the focus ring.
 * KnobPaint snapshots a knob and reads back its centre, radius and pointer angle. KnobScale places
 * knobs on real processor parameters and checks each pointer against the angle of the matching
 * label on the plate layout.
 */
#include "editor/PlatePainting.h"
#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/PlatePrimitives.h"
#include "editor/hw/ScalePositions.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/support/PanelKnobPicture.h"
#include "tests/support/Pixels.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

using namespace orlen5::test;
using juce::ModifierKeys;
using sobrel::hw::HwKnobComponent;
using Texts = std::vector<std::string>;

namespace
{
// A small knob on a plain 0..1 parameter, wired the way the editor wires its
// knobs: a parameter attachment turns drags into host gestures, modifiers never
// switch to velocity dragging, the wheel and arrows step 5 %.
struct KnobFixture : ::testing::Test
{
    TestProcessor processor;
    GestureRecorder host { processor };
    ManualClock clock;
    // Held by pointer so the destructor can close any open gesture and destroy the attachment
    // before the knob it refers to.
    std::unique_ptr<HwKnobComponent> knob = std::make_unique<HwKnobComponent> (false);
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    std::vector<juce::String> readouts;

    KnobFixture()
    {
        knob->setBounds (0, 0, 118, 118);
        // 200 px of vertical drag spans the whole 0..1 range, so 40 px moves the value by 0.2.
        knob->setMouseDragSensitivity (200);
        knob->setVelocityModeParameters (1.0, 1, 0.0, false);
        knob->setClock (clock.function());
        knob->setHostModifiers (orlen5::ui::hostModifiersFor (false));
        orlen5::ui::FeelSpec feel;
        // Each wheel notch or arrow key moves the value by 0.05.
        feel.coarseStep = 0.05;
        feel.fineStep = 0.01;
        knob->setFeel (feel);
        knob->onValueText = [this] (const juce::String& text) { readouts.push_back (text); };
        attachment = std::make_unique<juce::SliderParameterAttachment> (*processor.unit, *knob);
        // A double-click, or a click with Alt, returns the value to 0.5.
        knob->setDoubleClickReturnValue (true, 0.5, ModifierKeys::altModifier);
        // Every test starts at 0.2, with the setup's gesture and readouts cleared.
        setUnit (0.2f);
    }

    // Closes any gesture still open while the attachment can still report it, then drops the
    // attachment before the knob.
    ~KnobFixture() override
    {
        if (knob != nullptr)
            knob->endInteraction();

        attachment.reset();
        knob.reset();
    }

    void setUnit (float v)
    {
        processor.unit->setValueNotifyingHost (v);
        host.clear();
        readouts.clear();
    }

    float unit() const { return processor.unit->get(); }

    // The down position defaults to the knob's centre, where press() presses.
    juce::MouseEvent at (float x, float y, ModifierKeys mods, juce::Point<float> down = { 59, 59 })
    {
        return pointerEvent (*knob, { x, y }, mods, down);
    }

    void press (ModifierKeys mods = leftButton()) { knob->mouseDown (at (59, 59, mods)); }
    void dragTo (float y, ModifierKeys mods = leftButton()) { knob->mouseDrag (at (59, y, mods)); }
    void release (float y = 59, ModifierKeys mods = leftButton()) { knob->mouseUp (at (59, y, mods)); }

    // The timestamp lets notches close together join one open step gesture.
    void wheel (juce::int64 timeMs)
    {
        knob->mouseWheelMove (pointerEvent (*knob, { 59, 59 }, {}, { 59, 59 }, timeMs), wheelNotch (0.42f));
    }
};
} // namespace

TEST_F (KnobFixture, ADragIsOneGestureAndMovesWithThePointer)
{
    press();
    dragTo (39);
    dragTo (19);
    release (19);

    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "set unit", "end unit" }));
    // Dragging from y 59 to 19 is 40 px up, so 0.2 + 40 / 200 = 0.4.
    EXPECT_NEAR (unit(), 0.4f, 0.011f);
}

TEST_F (KnobFixture, RightClickDoesNothingAtAll)
{
    const auto right = ModifierKeys (ModifierKeys::rightButtonModifier);
    knob->mouseDown (at (59, 59, right));
    knob->mouseDrag (at (59, 9, right));
    knob->mouseUp (at (59, 9, right));
    knob->mouseDoubleClick (at (59, 59, right));

    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (unit(), 0.2f);
}

TEST_F (KnobFixture, CtrlClickIsThisPlatformsResetClick)
{
    if constexpr (ModifierKeys::commandModifier != ModifierKeys::ctrlModifier)
        GTEST_SKIP() << "Ctrl is the Command key only where Command does not exist";

    // Where Ctrl is the Command key, a Ctrl-click resets to 0.5 as one gesture.
    press (leftButton (ModifierKeys::ctrlModifier));
    release (59, leftButton (ModifierKeys::ctrlModifier));

    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit" }));
    EXPECT_FLOAT_EQ (unit(), 0.5f);
}

TEST_F (KnobFixture, APressDuringAWheelRunEndsTheRunFirst)
{
    wheel (10);
    wheel (20);
    ASSERT_TRUE (knob->isStepGestureOpen());
    // Two notches 10 ms apart share one begin and leave the gesture open: 0.2 + 2 × 0.05 = 0.3.
    EXPECT_NEAR (unit(), 0.3f, 1e-6f);

    press();
    // The press closes the wheel gesture before the drag opens its own.
    EXPECT_FALSE (knob->isStepGestureOpen());
    dragTo (39);
    release (39);

    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "set unit", "end unit",
                                      "begin unit", "set unit", "end unit" }));
}

TEST_F (KnobFixture, HidingOrLosingFocusMidDragSendsExactlyOneEnd)
{
    const std::function<void()> interruptions[] = {
        [this] { knob->setVisible (false); },
        [this] { knob->focusLost (juce::Component::focusChangedDirectly); },
        [this] { knob->endInteraction(); },
    };

    for (const auto& interrupt : interruptions)
    {
        setUnit (0.2f);
        knob->setVisible (true);
        press();
        dragTo (39);
        interrupt();
        EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit" }));

        // The pointer is still down: its later moves and release belong to no drag.
        const auto value = unit();
        dragTo (0);
        release (0);
        // Still only the first drag's three events are logged, and the value is unchanged.
        EXPECT_EQ (host.events.size(), 3u);
        EXPECT_FLOAT_EQ (unit(), value);
    }
}

TEST_F (KnobFixture, APressWhoseDragNeverGotItsReleaseClosesTheOldDragFirst)
{
    press();
    dragTo (39);
    press(); // the release went missing, as when a host swallows it
    dragTo (29);
    release (29);

    // The second press ends the first drag before it begins its own.
    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit", "begin unit", "set unit", "end unit" }));
}

TEST_F (KnobFixture, FocusLossOrEndInteractionClosesAWheelRunAtOnce)
{
    wheel (10);
    knob->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit" }));

    host.clear();
    wheel (20);
    knob->endInteraction();
    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit", "end unit" }));
}

TEST_F (KnobFixture, ValueTextGoesOutOnlyWhileTheUserTouchesTheKnob)
{
    // A change from outside the knob produces no readout.
    processor.unit->setValueNotifyingHost (0.7f); // host or preset
    EXPECT_TRUE (readouts.empty());

    press();
    dragTo (39);
    ASSERT_EQ (readouts.size(), 1u);
    // Each user change reports the parameter's own value text.
    EXPECT_EQ (readouts.back(), processor.unit->getCurrentValueAsText());
    release (39);

    wheel (10);
    ASSERT_EQ (readouts.size(), 2u);
    EXPECT_EQ (readouts.back(), processor.unit->getCurrentValueAsText());

    knob->endInteraction();
    processor.unit->setValueNotifyingHost (0.1f);
    // After endInteraction, outside changes produce no readout again.
    EXPECT_EQ (readouts.size(), 2u);
}

TEST_F (KnobFixture, KeysShowTheRingAndMouseUseHidesIt)
{
    // Tab focus shows the ring, and a mouse-click focus does not.
    knob->focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_TRUE (knob->showFocusRing);
    press();
    EXPECT_FALSE (knob->showFocusRing);
    release();

    knob->focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE (knob->showFocusRing);

    EXPECT_TRUE (knob->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (knob->showFocusRing);
    knob->mouseDoubleClick (at (59, 59, leftButton()));
    EXPECT_FALSE (knob->showFocusRing);

    knob->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_TRUE (knob->showFocusRing);
    wheel (1000);
    EXPECT_FALSE (knob->showFocusRing);

    knob->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    knob->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (knob->showFocusRing);
}

// What the knob draws, read back from its pixels.
namespace
{
struct KnobPaint : ::testing::Test
{
    static sobrel::test::KnobPicture paint (HwKnobComponent& knob)
    {
        return sobrel::test::readKnob (sobrel::test::snapshot (knob));
    }
};
} // namespace

TEST_F (KnobPaint, TheKnobSitsOnTheIntegerCentreWithTheWidthSettingItsSize)
{
    for (const auto& [w, h, hero] : { std::tuple { 300, 300, true }, std::tuple { 301, 341, false }, std::tuple { 155, 121, true } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        HwKnobComponent knob (hero);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5);
        knob.setBounds (0, 0, w, h);

        // Centre within 0.75 px of the integer centre, e.g. 301 / 2 = 150, not 150.5. Radius
        // within 1.5 px of width / 3.1, e.g. 155 / 3.1 = 50 even though the height is only 121.
        const auto k = paint (knob);
        EXPECT_NEAR (k.centre.x, w / 2, 0.75);
        EXPECT_NEAR (k.centre.y, h / 2, 0.75);
        EXPECT_NEAR (k.radius, w * 0.5 / 1.55, 1.5);
        EXPECT_NEAR (k.pointerDegrees, 0.0, 1.5);
    }
}

TEST_F (KnobPaint, PointerFollowsTheValueLinearlyAcrossTheRange)
{
    struct Case
    {
        bool hero;
        double min, max, value;
        int frame;
    };
    // A skewed range still turns linearly in the value.
    const Case cases[] = {
        { true, 0.0, 1.0, 0.0, 0 },   { true, 0.0, 1.0, 1.0, 90 },  { true, 0.0, 1.0, 0.25, 23 },
        { false, -12.0, 12.0, 6.0, 45 }, { false, 20.0, 120.0, 70.0, 30 },
    };

    for (const auto& c : cases)
    {
        HwKnobComponent knob (c.hero);
        knob.setBounds (0, 0, 300, 300);
        knob.setNormalisableRange ({ c.min, c.max, 0.0, c.min == 20.0 ? 0.5 : 1.0 });
        knob.setValue (c.value);

        const auto k = paint (knob);
        EXPECT_NEAR (k.pointerDegrees, sobrel::test::frameDegrees (c.frame, c.hero ? 90 : 60), 1.0) << c.value;
    }
}

TEST_F (KnobPaint, AnEmptyRangeDrawsTheFirstFrame)
{
    HwKnobComponent knob (false);
    knob.setBounds (0, 0, 300, 300);
    juce::NormalisableRange<double> empty;
    empty.start = empty.end = 5.0;
    knob.setNormalisableRange (empty);

    // With start equal to end, the pointer must sit at -135 degrees, the first frame's angle.
    EXPECT_NEAR (paint (knob).pointerDegrees, -135.0, 1.0);
}

TEST_F (KnobPaint, HoverDiscLightsTheKnobWhileItIsDragged)
{
    TestProcessor processor;
    HwKnobComponent knob (true);
    juce::SliderParameterAttachment attachment (*processor.unit, knob);
    knob.setBounds (0, 0, 236, 236);

    const auto idle = sobrel::test::snapshot (knob);
    knob.mouseDown (pointerEvent (knob, { 118, 118 }, leftButton(), { 118, 118 }));
    const auto held = sobrel::test::snapshot (knob);
    knob.mouseUp (pointerEvent (knob, { 118, 118 }, leftButton(), { 118, 118 }));
    const auto released = sobrel::test::snapshot (knob);

    // The disc covers the knob (radius 76) and nothing beyond it.
    const auto r = 236 * 0.5 / 1.55;
    const juce::Rectangle<int> inside (118 - 50, 118 - 50, 100, 100);
    // The 100 x 100 box centred on the knob must brighten by more than 2 while the knob is held.
    EXPECT_GT (sobrel::test::meanColour (held, inside).brightness(), sobrel::test::meanColour (idle, inside).brightness() + 2.0);
    // Rows above about 40, beyond the knob's top edge, must not change at all.
    EXPECT_EQ (sobrel::test::countDifferences (idle, held, { 0, 0, 236, (int) (118 - r - 2) }), 0);
    // Once released, the knob must draw exactly as it did before the press.
    EXPECT_EQ (sobrel::test::countDifferences (idle, released), 0);
}

// Detect and Override print logarithmic scales; their pointers must read true
// against the printed numbers, not turn linearly in hertz. Every other knob
// keeps the linear position.
TEST (KnobScale, PointersReadTrueAgainstThePrintedScale)
{
    SobrelAudioProcessor processor;
    // The plate layout at 1160 px wide supplies the printed scales and their label positions.
    const auto layout = sobrel::hw::makePlateLayout (1160);

    // The printed label of a text on the scale centred at a design point,
    // as an angle in degrees.
    const auto printedDegrees = [&layout] (juce::Point<float> centre, const juce::String& text)
    {
        // Finds the scale by its exact centre point and the label by its text, then turns the
        // label's scale angle from radians into degrees.
        for (const auto& scale : layout.scales)
            if (scale.centre == centre)
                for (const auto& [position, label] : scale.labels)
                    if (label == text)
                        return sobrel::hw::detail::scaleAngle (position) * 180.0 / juce::MathConstants<double>::pi;

        // Reports a missing label and returns 0, so the loop can continue to the remaining cases.
        ADD_FAILURE() << "no printed " << text;
        return 0.0;
    };

    struct Case
    {
        juce::String paramId;
        juce::Point<float> scaleCentre;
        bool hero;
        float value;
        juce::String label;
    };
    const Case cases[] = {
        { "detect", { 570, 536 }, false, 100.0f, "100" },
        { "detect", { 570, 536 }, false, 200.0f, "200" },
        { "detect", { 570, 536 }, false, 350.0f, "350" },
        { "detect", { 570, 536 }, false, 500.0f, "500" },
        { "overrideFreq", { 720, 536 }, false, 20.0f, "20" },
        { "overrideFreq", { 720, 536 }, false, 40.0f, "40" },
        { "overrideFreq", { 720, 536 }, false, 80.0f, "80" },
        { "overrideFreq", { 720, 536 }, false, 120.0f, "120" },
        { "blend", { 200, 430 }, true, 0.25f, "25" },
        { "output", { 936, 376 }, false, 6.0f, "+6" },
        { "resonance", { 420, 536 }, false, 0.5f, "50" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paramId + " " + c.label);
        auto* parameter = processor.parameters.getParameter (c.paramId);
        ASSERT_NE (parameter, nullptr);

        HwKnobComponent knob (c.hero);
        // Only parameter ids that knobScalePositionFor maps to a logarithmic scale change how the
        // pointer is placed.
        knob.scalePosition = sobrel::hw::knobScalePositionFor (c.paramId);
        juce::AudioProcessorValueTreeState::SliderAttachment attachment (processor.parameters, c.paramId, knob);
        knob.setBounds (0, 0, 300, 300);
        // Sets the parameter through its own 0..1 mapping, so the knob receives the value in plain
        // units.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.value));
        ASSERT_NEAR (knob.getValue(), c.value, 0.01);

        // The tolerance is one frame step: 3 degrees for the hero knob and 4.5 for the small one.
        const auto oneFrame = c.hero ? 3.0 : 4.5;
        EXPECT_NEAR (KnobPaint::paint (knob).pointerDegrees, printedDegrees (c.scaleCentre, c.label), oneFrame);
    }
}

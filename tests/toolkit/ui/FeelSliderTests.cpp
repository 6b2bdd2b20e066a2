/*
 * Drives a FeelSlider attached to a test processor's trim parameter with synthetic mouse, wheel
 * and key events. It checks what the host hears as begin/set/end texts from GestureRecorder. The
 * fixture injects a manual clock so step-gesture timing can be advanced by hand, and it counts
 * onInteraction calls along with how many host events existed at the first one. Tests cover reset
 * clicks, fine and normal drag speed, detents and snapping, and wheel and key step runs that stay
 * open until quiet. They also cover hook and lifetime cases where a gesture must not start, nest
 * or outlive the slider.
 */
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"
#include "toolkit/ui/FeelSlider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orlen5::test;
using juce::ModifierKeys;
using orlen5::ui::FeelSlider;
using orlen5::ui::FeelSpec;
using Texts = std::vector<std::string>;

namespace
{
// The trim knob: -12..12 dB on a 0.01 grid, 10 pixels per dB of vertical drag.
struct SliderFixture : ::testing::Test
{
    TestProcessor processor;
    // Listens to processor; texts() turns what the host hears into strings such as "begin trim".
    GestureRecorder host { processor };
    // Handed to the slider through setClock. Tests move now forward instead of waiting.
    ManualClock clock;
    std::unique_ptr<FeelSlider> slider = std::make_unique<FeelSlider>();
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    int interactions = 0;
    // Stays 999 unless the hook runs. A value of 0 means the hook ran before the host heard
    // anything.
    size_t eventsAtFirstInteraction = 999;

    SliderFixture()
    {
        slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // 240 pixels across the 24 dB range gives the 10 pixels per dB used in the expected
        // values.
        slider->setMouseDragSensitivity (240);
        // As the editor wires its knobs: modifiers belong to the feel, never
        // to the framework's velocity-mode swap.
        slider->setVelocityModeParameters (1.0, 1, 0.0, false);
        slider->setBounds (0, 0, 100, 100);
        slider->setClock (clock.function());
        slider->setHostModifiers (orlen5::ui::hostModifiersFor (false));
        slider->onInteraction = [this]
        {
            if (interactions++ == 0)
                eventsAtFirstInteraction = host.events.size();
        };

        // The attachment is made after setup, and setTrim then clears the recorder, so every test
        // starts at 3 dB with no events.
        attachment = std::make_unique<juce::SliderParameterAttachment> (*processor.trim, *slider);
        slider->setDoubleClickReturnValue (true, 0.0);
        setTrim (3.0f);
    }

    // Any open step run is closed while the slider and attachment still exist, then the attachment
    // goes before the slider it refers to. A test may already have destroyed the slider, hence the
    // null check.
    ~SliderFixture() override
    {
        if (slider != nullptr)
            slider->endStepGesture();

        attachment.reset();
        slider.reset();
    }

    // Sets the parameter directly, then clears the recorder so this change is not among a test's
    // events.
    void setTrim (float db)
    {
        processor.trim->setValueNotifyingHost (processor.trim->convertTo0to1 (db));
        host.clear();
    }

    float trim() const { return processor.trim->get(); }

    void press (ModifierKeys mods, juce::Point<float> at = { 50, 50 })
    {
        slider->mouseDown (pointerEvent (*slider, at, mods, at));
    }

    // A vertical drag from the centre through the given offsets (up is positive),
    // each with its own modifiers, then the release.
    void dragUp (std::initializer_list<std::pair<float, int>> moves, ModifierKeys downMods = leftButton())
    {
        const juce::Point<float> start { 50, 50 };
        press (downMods, start);
        auto last = downMods;

        for (const auto& [up, keyFlags] : moves)
        {
            // Each move uses its own modifiers, and the release reuses the last move's, so a key
            // held at the end is still held at mouseUp.
            last = leftButton (keyFlags);
            // Offsets are measured from the start point, not from the previous move, and up means
            // a smaller y.
            slider->mouseDrag (pointerEvent (*slider, start.translated (0, -up), last, start));
        }

        slider->mouseUp (pointerEvent (*slider, start, last, start));
    }

    // A 0.42 notch at the given time. Modifiers default to none, so no button is down.
    void wheel (juce::int64 timeMs, float delta = 0.42f, ModifierKeys mods = {})
    {
        slider->mouseWheelMove (pointerEvent (*slider, { 50, 50 }, mods, { 50, 50 }, timeMs), wheelNotch (delta));
    }
};
} // namespace

// A press with the reset modifier goes straight to the return value, 0 dB, in one begin/set/end,
// and the drag to y 10 that follows moves nothing. eventsAtFirstInteraction being 0 shows the hook
// ran before begin.
TEST_F (SliderFixture, ResetClickIsOneCompleteGestureWithoutStartingADrag)
{
    const auto reset = orlen5::ui::hostModifiersFor (false).reset;
    press (leftButton (reset.getRawFlags()));
    slider->mouseDrag (pointerEvent (*slider, { 50, 10 }, leftButton (reset.getRawFlags()), { 50, 50 }));
    slider->mouseUp (pointerEvent (*slider, { 50, 10 }, leftButton (reset.getRawFlags()), { 50, 50 }));

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (trim(), 0.0f);
    EXPECT_EQ (eventsAtFirstInteraction, 0u);
}

// With the Pro Tools mapping, alt alone resets, and command becomes fine: 100 px at a tenth of
// normal speed moves 0 to 1 dB.
TEST_F (SliderFixture, InProToolsAltClickResetsAndCommandDragIsFine)
{
    slider->setHostModifiers (orlen5::ui::hostModifiersFor (true));

    press (leftButton (ModifierKeys::altModifier));
    slider->mouseUp (pointerEvent (*slider, { 50, 50 }, leftButton (ModifierKeys::altModifier), { 50, 50 }));
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (trim(), 0.0f);

    host.clear();
    dragUp ({ { 100.0f, ModifierKeys::commandModifier } }, leftButton (ModifierKeys::commandModifier));
    EXPECT_NEAR (trim(), 1.0f, 0.011f);
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
}

// Command plus Shift is not the reset modifier alone, so it is a fine drag. 100 px fine is 1 dB,
// from 3 to 4, and each move sends its own set.
TEST_F (SliderFixture, ResetModifierWithAnotherKeyIsAFineDrag)
{
    const auto cmdShift = ModifierKeys::commandModifier | ModifierKeys::shiftModifier;
    dragUp ({ { 50.0f, cmdShift }, { 100.0f, cmdShift } }, leftButton (cmdShift));

    EXPECT_NEAR (trim(), 4.0f, 0.011f);
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "end trim" }));
}

// Normal speed is 10 px per dB and fine is 100 px per dB; both cases below move 0 to 1 dB.
TEST_F (SliderFixture, FineDragIsTenTimesSlowerAndSwitchingMidDragDoesNotJump)
{
    setTrim (0.0f);
    dragUp ({ { 100.0f, ModifierKeys::shiftModifier } });
    EXPECT_NEAR (trim(), 1.0f, 0.011f);

    setTrim (0.0f);
    dragUp ({ { 10.0f, 0 } });
    EXPECT_NEAR (trim(), 1.0f, 0.011f);

    // 10 px normal, then one more pixel with Shift: a tenth of a pixel's worth.
    setTrim (0.0f);
    const juce::Point<float> start { 50, 50 };
    press (leftButton(), start);
    slider->mouseDrag (pointerEvent (*slider, start.translated (0, -10), leftButton(), start));
    EXPECT_NEAR (trim(), 1.0f, 0.011f);
    // Only the change since the previous move is scaled: one more pixel under Shift adds 0.01 dB.
    slider->mouseDrag (pointerEvent (*slider, start.translated (0, -11), leftButton (ModifierKeys::shiftModifier), start));
    EXPECT_NEAR (trim(), 1.01f, 0.011f);
    slider->mouseDrag (pointerEvent (*slider, start.translated (0, -111), leftButton (ModifierKeys::shiftModifier), start));
    EXPECT_NEAR (trim(), 2.01f, 0.011f);
    // Releasing Shift again continues at full speed from where it is.
    slider->mouseDrag (pointerEvent (*slider, start.translated (0, -121), leftButton(), start));
    EXPECT_NEAR (trim(), 3.01f, 0.011f);
    slider->mouseUp (pointerEvent (*slider, start.translated (0, -121), leftButton(), start));
}

// Detents every 1 dB catch values within 0.15 of a whole number, and the snap target 0 catches
// within 0.35. From 0 dB: 3 px is 0.3 and snaps to 0; 21 px is 2.1 and becomes 2; 23 px stays at
// 2.3; -29 px is -2.9 and becomes -3. A fine 30 px gives 0.3 untouched.
TEST_F (SliderFixture, DetentsAndSnapTargetCatchNormalDragsOnly)
{
    FeelSpec output;
    output.detentStep = 1.0;
    output.detentWidth = 0.15;
    output.snapTarget = 0.0;
    output.snapRadius = 0.35;
    slider->setFeel (output);

    struct Case { float pixels; int keys; float shows; };
    const Case cases[] = {
        { 3.0f, 0, 0.0f },                            // snap target
        { 21.0f, 0, 2.0f },                           // within a detent's width
        { 23.0f, 0, 2.3f },                           // outside it
        { -29.0f, 0, -3.0f },
        { 30.0f, ModifierKeys::shiftModifier, 0.3f }, // fine drags pass through
    };

    for (const auto& c : cases)
    {
        setTrim (0.0f);
        dragUp ({ { c.pixels, c.keys } }, leftButton (c.keys));
        EXPECT_NEAR (trim(), c.shows, 0.0051f) << c.pixels;
    }
}

// A double-click is its own complete gesture straight to the return value. The hook is called
// once, before the host hears anything.
TEST_F (SliderFixture, DoubleClickResetsInsideOneGesture)
{
    const juce::Point<float> at { 50, 50 };
    slider->mouseDoubleClick (pointerEvent (*slider, at, leftButton(), at, 0, 2));

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (trim(), 0.0f);
    EXPECT_EQ (interactions, 1);
    EXPECT_EQ (eventsAtFirstInteraction, 0u);
}

// Each 0.42 notch is one 0.5 dB step, so ten notches take 3 dB to 8 dB, and one begin plus ten
// sets make 11 texts. The run stays open, and polling closes it only once 400 ms have passed since
// the last notch by the manual clock.
TEST_F (SliderFixture, WheelNotchesAreOneGestureClosedFourHundredMsAfterTheLast)
{
    slider->setFeel (halfDecibelGrid());

    for (int i = 0; i < 10; ++i)
    {
        wheel (1000 + i * 30);
        clock.now += 30;
    }

    EXPECT_FLOAT_EQ (trim(), 8.0f);
    EXPECT_EQ (host.texts().size(), 11u);
    EXPECT_EQ (host.texts().front(), "begin trim");
    EXPECT_EQ (eventsAtFirstInteraction, 0u);
    EXPECT_EQ (interactions, 1);

    clock.now += 369; // 399 ms after the last notch
    EXPECT_TRUE (slider->isPollingStepGesture()) << "the timer looks while the gesture is open";
    slider->pollStepGesture();
    EXPECT_TRUE (slider->isStepGestureOpen());

    // At exactly 400 ms the run closes, the end text is sent and polling stops.
    clock.now += 1;
    slider->pollStepGesture();
    EXPECT_FALSE (slider->isStepGestureOpen());
    EXPECT_FALSE (slider->isPollingStepGesture());
    EXPECT_EQ (host.texts().back(), "end trim");
    EXPECT_EQ (host.texts().size(), 12u);
}

// The test above gives the timer's poll by hand, for the exact timing; here
// the slider's own timer has to look. The wait only guards against a hang.
TEST_F (SliderFixture, ItsOwnTimerEndsAStepRunOnceItIsQuiet)
{
    // The clock is already 400 ms past the notch, so the first look by the slider's timer should
    // close the run.
    slider->setFeel (halfDecibelGrid());
    wheel (1000);
    clock.now += 400;

    EXPECT_TRUE (pumpUntil ([this] { return ! slider->isStepGestureOpen(); })) << "the timer never looked";
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FALSE (slider->isPollingStepGesture());
}

// The press closes the open wheel run first, so the drag gets its own begin/set/end instead of
// joining the wheel gesture.
TEST_F (SliderFixture, APressDuringAStepRunClosesItAtOnce)
{
    slider->setFeel (halfDecibelGrid());
    wheel (1000);
    wheel (1010);
    dragUp ({ { 10.0f, 0 } });

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "end trim", "begin trim", "set trim", "end trim" }));
    EXPECT_FALSE (slider->isStepGestureOpen());
}

// Command+up is not handled: keyPressed returns false and nothing reaches the host. Shift+up is a
// fine step from 3 to 3.1, and left and right step down and up on the 0.5 grid. All three keys
// share one run, which endStepGesture closes.
TEST_F (SliderFixture, ArrowKeysStepOnTheGridAndOtherModifiersGoToTheFramework)
{
    slider->setFeel (halfDecibelGrid());

    EXPECT_FALSE (slider->keyPressed (juce::KeyPress (juce::KeyPress::upKey, ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (host.events.empty());

    EXPECT_TRUE (slider->keyPressed (juce::KeyPress (juce::KeyPress::upKey, ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ (trim(), 3.1f);
    EXPECT_TRUE (slider->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_FLOAT_EQ (trim(), 3.0f); // 3.1 is off the 0.5 grid: lands on 3.0
    EXPECT_TRUE (slider->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FLOAT_EQ (trim(), 3.5f);

    slider->endStepGesture();
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "set trim", "end trim" }));
}

TEST_F (SliderFixture, ProportionalStepsFollowTheSlidersTravel)
{
    // Default feel: 0.05 of the travel per step; 3 dB is at 0.625.
    EXPECT_TRUE (slider->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_NEAR (trim(), -12.0f + 0.65f * 24.0f, 1e-4f);
    slider->applyGridSteps (-2, false);
    EXPECT_NEAR (trim(), -12.0f + 0.55f * 24.0f, 1e-4f);
}

TEST_F (SliderFixture, WheelAndKeysDoNothingWhileAButtonIsHeld)
{
    slider->setFeel (halfDecibelGrid());

    // A button in the event's modifiers makes the wheel do nothing.
    wheel (1000, 0.42f, leftButton());
    EXPECT_TRUE (host.events.empty());

    // An arrow during a drag must not open a second gesture inside it.
    const juce::Point<float> start { 50, 50 };
    press (leftButton(), start);
    {
        // This sets the process-wide button state. The arrow key is then consumed (returns true),
        // but neither it nor the wheel changes the value or opens a gesture. Only the 20 px drag
        // counts, taking 3 dB to 5 dB.
        ScopedButtonHeld held;
        slider->mouseDrag (pointerEvent (*slider, start.translated (0, -10), leftButton(), start));
        EXPECT_TRUE (slider->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        wheel (2000);
        slider->mouseDrag (pointerEvent (*slider, start.translated (0, -20), leftButton(), start));
    }
    slider->mouseUp (pointerEvent (*slider, start.translated (0, -20), leftButton(), start));

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "end trim" }));
    EXPECT_NEAR (trim(), 5.0f, 0.011f);
    EXPECT_FALSE (slider->isStepGestureOpen());
}

TEST_F (SliderFixture, SameWheelEventTwiceCountsOnce)
{
    slider->setFeel (halfDecibelGrid());
    // Two events with the same time count once, so the result is 3.5 dB, not 4.
    wheel (1000);
    wheel (1000);
    EXPECT_FLOAT_EQ (trim(), 3.5f);
}

TEST_F (SliderFixture, GestureStartFromInsideTheInteractionHookIsRefused)
{
    slider->setFeel (halfDecibelGrid());
    // The inner applyGridSteps runs while the first step is starting and is refused. The hook
    // therefore runs once and one step lands, and there is no end yet because the run stays open
    // until the fixture closes it.
    slider->onInteraction = [this] { ++interactions; slider->applyGridSteps (1, false); };

    slider->applyGridSteps (1, false);

    EXPECT_EQ (interactions, 1);
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim" }));
    EXPECT_FLOAT_EQ (trim(), 3.5f);
}

TEST_F (SliderFixture, HookThatDeletesTheSliderStopsEverything)
{
    // The hook destroys the slider during the press, so the press must return without touching it
    // and the host hears nothing.
    slider->onInteraction = [this] { attachment.reset(); slider.reset(); };
    press (leftButton());
    EXPECT_EQ (slider, nullptr);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (SliderFixture, ADragStartFromElsewhereEndsTheStepRunAndCallsTheHook)
{
    slider->setFeel (halfDecibelGrid());
    wheel (1000);
    interactions = 0;

    {
        // A drag notification from outside closes the wheel run and counts as an interaction. Its
        // own begin and end reach the host with no set between them.
        juce::Slider::ScopedDragNotification other (*slider);
        EXPECT_FALSE (slider->isStepGestureOpen());
        EXPECT_EQ (interactions, 1);
    }

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim", "begin trim", "end trim" }));
}

TEST (FeelSliderLifetime, DestroyingTheSliderEndsAnOpenStepRun)
{
    // An attachment must not outlive its slider, so watch the drag notifications directly.
    struct DragWatcher : juce::Slider::Listener
    {
        std::vector<std::string> seen;
        void sliderValueChanged (juce::Slider*) override { seen.push_back ("value"); }
        void sliderDragStarted (juce::Slider*) override { seen.push_back ("start"); }
        void sliderDragEnded (juce::Slider*) override { seen.push_back ("end"); }
    } watcher;

    auto slider = std::make_unique<FeelSlider>();
    slider->setRange (0.0, 1.0);
    slider->addListener (&watcher);
    slider->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_TRUE (slider->isStepGestureOpen());
    slider.reset();

    EXPECT_EQ (watcher.seen, (Texts { "start", "value", "end" }));
}

TEST_F (SliderFixture, DraggingAfterAResetClickMovesNothing)
{
    // An earlier ordinary drag must not leave the framework ready to drag on
    // the next press, which the reset click keeps from it.
    dragUp ({ { 10.0f, 0 } });
    host.clear();

    const auto reset = leftButton (orlen5::ui::hostModifiersFor (false).reset.getRawFlags());
    const juce::Point<float> start { 50, 50 };
    // The reset press gives 0 dB at once, and the 30 px drag that follows must not move it.
    press (reset, start);
    slider->mouseDrag (pointerEvent (*slider, start.translated (0, -30), reset, start));
    slider->mouseUp (pointerEvent (*slider, start.translated (0, -30), reset, start));

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (trim(), 0.0f);
}

TEST (FeelSliderGrid, AStepOntoAGridPointTheParameterCannotHoldGoesOnToTheNext)
{
    // Tenths of a semitone from 440 Hz on a parameter that holds tenths of a
    // hertz: 370.0 Hz sits 0.006 Hz above the grid point 369.994, which the
    // slider snaps back to 370.0.
    TestProcessor processor;
    GestureRecorder host { processor };
    FeelSlider slider;
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (0, 0, 100, 100);
    juce::SliderParameterAttachment attachment (*processor.freq, slider);

    FeelSpec tenths;
    tenths.mode = FeelSpec::Mode::ratio;
    // Only fineStep is set, and the steps below use fine = true, so each step is a tenth of a
    // semitone.
    tenths.fineStep = std::pow (2.0, 1.0 / 120.0);
    tenths.anchor = 440.0;
    slider.setFeel (tenths);

    struct Case
    {
        int direction;
        float expectedHz;
    };

    // Downward, 370 is just above the grid point 369.994, which the parameter would hold as 370.0,
    // so the step goes on to the next point, about 367.9. Upward, 370 is off the grid, so it lands
    // on the next point above, about 372.1.
    for (const auto& c : { Case { -1, 367.9f }, Case { 1, 372.1f } })
    {
        processor.freq->setValueNotifyingHost (processor.freq->convertTo0to1 (370.0f));
        host.clear();
        slider.applyGridSteps (c.direction, true);
        slider.endStepGesture();
        EXPECT_NEAR (processor.freq->get(), c.expectedHz, 1e-3f) << c.direction;
        EXPECT_EQ (host.texts(), (Texts { "begin freq", "set freq", "end freq" }));
    }

    // At the range end the value stays put and the host hears no change.
    processor.freq->setValueNotifyingHost (1.0f);
    host.clear();
    slider.applyGridSteps (1, true);
    slider.endStepGesture();
    EXPECT_FLOAT_EQ (processor.freq->get(), 500.0f);
    EXPECT_EQ (host.texts(), (Texts { "begin freq", "end freq" }));
}

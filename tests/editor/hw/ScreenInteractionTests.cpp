/*
 * Tests of the screen's Detect line as a pointer, wheel and keyboard control, driven through
 * ScreenFixture's helpers (press, release, dragFromLine, wheel, key) and checked against the
 * host's record of gesture events. Each test reads the parameter back in hertz and compares the
 * host's texts as ordered lists, so the number, order and nesting of begin, set and end are part
 * of every check. Arrow and wheel steps go through the screen's coalescer, which keeps a run open
 * until 400 ms of quiet; tests reach that by advancing the fixture's manual clock and calling
 * poll. Several tests also delete the screen from inside its own hook or a host callback.
 */
#include "tests/editor/hw/ScreenTestSupport.h"

#include <cmath>

using namespace sobrel::test;
using juce::ModifierKeys;
using Texts = std::vector<std::string>;

namespace
{
// The host's texts for the detect parameter, in the form host.texts() returns them.
const std::string begin = "begin detect", set = "set detect", end = "end detect";

// Semitones between two frequencies.
double semitones (double from, double to)
{
    // Negative when to is below from; for example 200 Hz to 400 Hz gives 12 × log2 (2) = 12.
    return 12.0 * std::log2 (to / from);
}
} // namespace

TEST_F (ScreenFixture, APressWithin14ScaledUnitsOfTheLineStartsADrag)
{
    struct Case
    {
        float scale, offset;
        bool drags;
    };

    // The grab zone is 14 units times uiScale, with the edge itself outside: at scale 1, ±13 drags
    // and ±14 does not; at 1.5 the zone is 21, so 19.5 drags and 21 does not.
    for (const auto& c : { Case { 1.0f, 13.0f, true }, Case { 1.0f, -13.0f, true },
                           Case { 1.0f, 14.0f, false }, Case { 1.0f, -14.0f, false },
                           Case { 1.5f, 19.5f, true }, Case { 1.5f, 21.0f, false } })
    {
        SCOPED_TRACE (testing::Message() << c.scale << " " << c.offset);
        screen->uiScale = c.scale;
        // The bounds grow with uiScale so the plot keeps the same layout in scaled units.
        screen->setBounds (0, 0, juce::roundToInt (980 * c.scale), juce::roundToInt (200 * c.scale));
        host.clear();

        press (lineX() + c.offset);
        EXPECT_EQ (screen->dragging, c.drags);
        // A grabbing press opens the gesture with begin alone; no set is sent until the pointer
        // moves.
        EXPECT_EQ (host.texts(), c.drags ? Texts { begin } : Texts {});
        release();
        EXPECT_FALSE (screen->dragging);
        EXPECT_TRUE (host.allClosed());
    }
}

TEST_F (ScreenFixture, PressesAwayFromTheLineOrNotPlainDoNothing)
{
    const auto x = lineX();
    const auto p = plot();

    // Above the plot (the value boxes' band) and below its bottom edge.
    screen->mouseDown (orlen5::test::pointerEvent (*screen, { x, p.top - 1.0f }, orlen5::test::leftButton(), { x, p.top - 1.0f }));
    // One unit above the plot, and exactly on its bottom edge, which already counts as outside.
    screen->mouseDown (orlen5::test::pointerEvent (*screen, { x, p.top + p.height }, orlen5::test::leftButton(), { x, p.top + p.height }));
    // The right button, and a right click with the left button.
    screen->mouseDown (at (x, ModifierKeys (ModifierKeys::rightButtonModifier), x));
    // The left button held together with the right-button flag is still not a plain press.
    screen->mouseDown (at (x, orlen5::test::leftButton (ModifierKeys::rightButtonModifier), x));

    EXPECT_FALSE (screen->dragging);
    // Not even a begin reaches the host.
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ScreenFixture, FullWidthDragRunsFrom100To500HzWithoutStoringOvershoot)
{
    setDetect (100.0f);
    const auto w = plot().width;
    const auto x0 = lineX();

    // A quarter of the width is a quarter of the log axis; the full width
    // would reach 6250 Hz and stops at 500.
    dragFromLine ({ 0.25f * w, w });
    EXPECT_FLOAT_EQ (detectHz(), 500.0f);
    EXPECT_NEAR (screen->detectHz, 500.0f, 1e-3f);
    ASSERT_GE (host.events.size(), 2u);
    // events[1] is the first set after begin, a quarter of the way along the axis: 100 × 62.5^0.25
    // ≈ 281 Hz.
    EXPECT_NEAR (detect.convertFrom0to1 (host.events[1].value), 100.0 * std::pow (62.5, 0.25), 0.05);

    // Back by a tenth of the width: the line moves at once.
    screen->mouseDrag (at (x0 + 0.9f * w, orlen5::test::leftButton(), x0));
    // The drag kept 500 Hz rather than 6250 as its position, so stepping back a tenth goes
    // straight to 500 / 62.5^0.1 ≈ 331 Hz.
    EXPECT_NEAR (detectHz(), 500.0 / std::pow (62.5, 0.1), 0.05);
    release();

    // Three sets, one for each move: the quarter, the clamped full width, and the step back.
    EXPECT_EQ (host.texts(), (Texts { begin, set, set, set, end }));
}

TEST_F (ScreenFixture, AFineDragMovesATenthAsFar)
{
    for (const auto modifier : { ModifierKeys::shiftModifier, ModifierKeys::commandModifier })
    {
        // The fine key depends on the host mapping: Shift for hostModifiersFor (false), Command
        // for hostModifiersFor (true).
        const bool proTools = modifier == ModifierKeys::commandModifier;
        screen->setHostModifiers (orlen5::ui::hostModifiersFor (proTools));

        setDetect (200.0f);
        dragFromLine ({ 60.0f });
        release();
        const auto coarse = semitones (200.0, detectHz());

        setDetect (200.0f);
        dragFromLine ({ 60.0f }, modifier);
        release();
        const auto fine = semitones (200.0, detectHz());

        // 60 units move the value by 60 / width of the axis, whose span is 12 × log2 (62.5) ≈ 71.6
        // semitones.
        EXPECT_NEAR (coarse, 12.0 * std::log2 (62.5) * 60.0 / plot().width, 0.01);
        EXPECT_NEAR (fine, coarse * 0.1, 0.01) << (proTools ? "Pro Tools" : "elsewhere");
    }
}

TEST_F (ScreenFixture, ResetPressSetsTheDefaultAsOneGestureAndOpensNoDrag)
{
    for (const bool proTools : { false, true })
    {
        const auto mods = orlen5::ui::hostModifiersFor (proTools);
        screen->setHostModifiers (mods);
        setDetect (200.0f);
        int interactions = 0;
        screen->onInteraction = [&] { ++interactions; };

        // The reset flags come from the same host mapping as the fine key, so each mapping is
        // tried with its own reset key.
        press (lineX(), mods.reset.getRawFlags());
        EXPECT_FLOAT_EQ (detectHz(), 350.0f);
        EXPECT_FALSE (screen->dragging);
        // A reset press calls the hook once, as any press on the line does.
        EXPECT_EQ (interactions, 1);

        // The drag events that follow do nothing until the next plain press.
        const auto x = lineX();
        screen->mouseDrag (at (x + 100.0f, orlen5::test::leftButton (mods.reset.getRawFlags()), x));
        screen->mouseUp (at (x + 100.0f, juce::ModifierKeys(), x));
        EXPECT_FLOAT_EQ (detectHz(), 350.0f);
        // The reset is a whole gesture within the press; the later drag and release add nothing to
        // it.
        EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
        // The hook captures a local, so it is cleared before that local goes out of scope.
        screen->onInteraction = nullptr;
    }
}

TEST_F (ScreenFixture, ResetChordWithTheFineKeyIsAFineDrag)
{
    // As on the knobs and value boxes: the reset modifier resets only on its own.
    setDetect (200.0f);
    const int both = ModifierKeys::commandModifier | ModifierKeys::shiftModifier;
    dragFromLine ({ 60.0f }, both);
    // With a drag already open, the second press ends it first; having no movement, the new drag
    // sends only begin and end.
    screen->mouseDown (at (lineX(), orlen5::test::leftButton (both), lineX())); // ends the first, opens another
    release();

    // A tenth of the coarse distance that the plain drag test expects for the same 60 units.
    EXPECT_NEAR (semitones (200.0, detectHz()), 0.1 * 12.0 * std::log2 (62.5) * 60.0 / plot().width, 0.01);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end, begin, end }));
}

TEST_F (ScreenFixture, DoubleClickResetsAfterClosingTheDragOfItsSecondPress)
{
    setDetect (200.0f);
    int interactions = 0;
    screen->onInteraction = [&] { ++interactions; };

    // As the framework delivers a double-click: press, release, press, release
    // with the double-click between the last two.
    const auto x = lineX();
    press (x);
    release();
    // The clicks count of 2 marks the second press as part of a double-click.
    screen->mouseDown (at (x, orlen5::test::leftButton(), x, 2));
    screen->mouseUp (at (x, juce::ModifierKeys(), x, 2));
    screen->mouseDoubleClick (at (x, orlen5::test::leftButton(), x, 2));

    EXPECT_FLOAT_EQ (detectHz(), 350.0f);
    EXPECT_FALSE (screen->dragging);
    // One hook call per press, plus one for the reset the double-click makes.
    EXPECT_EQ (interactions, 3);
    // Each press opens and closes an empty drag before the reset sends its own begin, set, end.
    EXPECT_EQ (host.texts(), (Texts { begin, end, begin, end, begin, set, end }));

    // Not on the line, or not plain: nothing.
    setDetect (200.0f);
    screen->mouseDoubleClick (at (lineX() + 20.0f, orlen5::test::leftButton(), lineX() + 20.0f, 2));
    screen->mouseDoubleClick (at (lineX(), orlen5::test::leftButton (ModifierKeys::rightButtonModifier), lineX(), 2));
    EXPECT_FLOAT_EQ (detectHz(), 200.0f);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ScreenFixture, EscapeEndsADragAndLaterDragEventsAreIgnored)
{
    setDetect (200.0f);
    dragFromLine ({ 30.0f });
    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));

    const auto value = detectHz();
    // x0 is where the drag began; the line has since moved 30 units right.
    const auto x0 = lineX() - 30.0f;
    screen->mouseDrag (at (x0 + 200.0f, orlen5::test::leftButton(), x0));
    release();
    EXPECT_FLOAT_EQ (detectHz(), value);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
}

TEST_F (ScreenFixture, ArrowsStepOnTheSemitoneGridInOneCoalescedGesture)
{
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    // From 350 Hz, Up lands on 370 and Right also steps up, to 392; Down steps back.
    EXPECT_FLOAT_EQ (detectHz(), 370.0f);
    EXPECT_TRUE (key (juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ (detectHz(), 392.0f);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (detectHz(), 370.0f);

    // Shift: a tenth of a semitone.
    EXPECT_TRUE (key (juce::KeyPress::leftKey, ModifierKeys::shiftModifier));
    EXPECT_NEAR (semitones (370.0, detectHz()), -0.1, 0.005);

    // Ctrl, Alt or Cmd and other keys are left to the editor.
    const auto value = detectHz();
    EXPECT_FALSE (key (juce::KeyPress::upKey, ModifierKeys::ctrlModifier));
    EXPECT_FALSE (key (juce::KeyPress::upKey, ModifierKeys::altModifier));
    EXPECT_FALSE (key (juce::KeyPress::upKey, ModifierKeys::commandModifier));
    EXPECT_FALSE (key ('a'));
    EXPECT_FALSE (key (juce::KeyPress::spaceKey));
    EXPECT_FLOAT_EQ (detectHz(), value);

    // Four sets and a single begin with no end: every step joined one run.
    EXPECT_EQ (host.texts(), (Texts { begin, set, set, set, set }));
    EXPECT_TRUE (screen->coalescer.isGestureOpen());

    // 400 ms of quiet closes the run.
    clock.now += 400;
    // isPolling shows the coalescer is waiting for poll to close the run.
    EXPECT_TRUE (screen->coalescer.isPolling());
    screen->coalescer.poll();
    EXPECT_FALSE (screen->coalescer.isGestureOpen());
    EXPECT_EQ (host.texts().back(), end);
}

TEST_F (ScreenFixture, WheelRunOnTheLineCallsTheHookOnceAndEndsWhenThePointerLeaves)
{
    int interactions = 0;
    screen->onInteraction = [&] { ++interactions; };

    wheel (0.42f, 1000);
    wheel (0.42f, 1100);
    wheel (-0.42f, 1200);
    // Up, up, down at 100 ms intervals: a net single step from 350 Hz.
    EXPECT_FLOAT_EQ (detectHz(), 370.0f);
    EXPECT_EQ (interactions, 1);

    // Smooth deltas too small for a step keep the run alive.
    clock.now += 300;
    // The final true marks smooth deltas; 0.01 is too small to step but restarts the quiet period,
    // so 300 ms later the run is still open.
    wheel (0.01f, 1300, true);
    clock.now += 300;
    screen->coalescer.poll();
    EXPECT_TRUE (screen->coalescer.isGestureOpen());

    screen->mouseExit (at (-5.0f, juce::ModifierKeys(), -5.0f));
    EXPECT_FALSE (screen->coalescer.isGestureOpen()) << "ended at once, not 400 ms later";
    // The stepper's leftover fraction is dropped, so it cannot add to the next run.
    EXPECT_EQ (screen->wheelStepper.remainder, 0.0f);
    EXPECT_EQ (host.texts(), (Texts { begin, set, set, set, end }));

    // A new run starts with a new hook call.
    wheel (0.42f, 5000);
    EXPECT_EQ (interactions, 2);
    // The new run starts where the last one stopped, one step up from 370.
    EXPECT_FLOAT_EQ (detectHz(), 392.0f);
}

TEST_F (ScreenFixture, AWheelRunThatBeganOnTheLineGoesOnWhileThePointerStaysStill)
{
    // A notch moves the line a semitone, about 13.6 units here, and the
    // line can be grabbed 14 units either side: with the pointer still, the
    // line has left it by the third notch.
    const auto x = lineX();
    const auto notchAt = [this] (float px, juce::int64 timeMs)
    { screen->mouseWheelMove (at (px, juce::ModifierKeys(), px, 1, timeMs), orlen5::test::wheelNotch (0.42f)); };

    // Notches 50 ms apart keep one run open the whole time.
    for (int i = 0; i < 6; ++i)
    {
        clock.now += 50;
        notchAt (x, 1000 + 50 * i);
    }

    EXPECT_GT (lineX() - x, 70.0f) << "pointer and line are far apart";
    // The grid is in semitones from 440 Hz: six steps up from 350 land two semitones above 440.
    EXPECT_NEAR (semitones (440.0, detectHz()), 2.0, 1e-3) << "six semitone steps up from 350 Hz";
    EXPECT_TRUE (screen->coalescer.isGestureOpen());

    // The pointer moved: away from the line, the wheel does nothing again.
    notchAt (x + 1.0f, 1400);
    EXPECT_NEAR (semitones (440.0, detectHz()), 2.0, 1e-3);

    // Back where the run was, but the run is over once it has closed.
    clock.now += 400;
    screen->coalescer.poll();
    ASSERT_FALSE (screen->coalescer.isGestureOpen());
    notchAt (x, 2000);
    EXPECT_NEAR (semitones (440.0, detectHz()), 2.0, 1e-3);
    // One run of six sets; both notches after the first run was closed sent nothing.
    EXPECT_EQ (host.texts(), (Texts { begin, set, set, set, set, set, set, end }));
}

TEST_F (ScreenFixture, WheelAwayFromTheLineIsSwallowed)
{
    // Counts any wheel event passed on to the parent.
    struct Parent : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    parent.addAndMakeVisible (*screen);

    const auto x = lineX() + 40.0f;
    screen->mouseWheelMove (at (x, juce::ModifierKeys(), x, 1, 1000), orlen5::test::wheelNotch (0.42f));
    EXPECT_EQ (parent.wheels, 0);
    EXPECT_TRUE (host.events.empty());
    // The screen belongs to the fixture, so it is taken out of the local parent before that parent
    // goes out of scope.
    parent.removeChildComponent (screen.get());
}

TEST_F (ScreenFixture, WhileDraggingWheelAndArrowsChangeNothing)
{
    setDetect (200.0f);
    dragFromLine ({ 10.0f });
    const auto value = detectHz();

    wheel (0.42f, 1000);
    // The key is consumed so the editor does not act on it, yet it changes nothing.
    EXPECT_TRUE (key (juce::KeyPress::upKey)) << "consumed";
    EXPECT_FLOAT_EQ (detectHz(), value);
    // Neither the wheel nor the key opened a step run beside the drag.
    EXPECT_FALSE (screen->coalescer.isGestureOpen());

    release();
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
}

TEST_F (ScreenFixture, APressClosesAnOpenStepRunBeforeItsDrag)
{
    key (juce::KeyPress::upKey);
    dragFromLine ({ 10.0f });
    release();
    // The arrow run sends its end before the drag's begin, so the two never overlap.
    EXPECT_EQ (host.texts(), (Texts { begin, set, end, begin, set, end }));
    EXPECT_EQ (host.mostOpenAtOnce, 1);
}

TEST_F (ScreenFixture, FocusLossHidingAndDestructionEndTheOpenGesture)
{
    screen->setVisible (true);
    dragFromLine ({ 10.0f });
    // Each case tests a separate way out: focus loss, hiding and destruction, each with a drag or
    // a step run open.
    screen->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));

    host.clear();
    key (juce::KeyPress::upKey);
    screen->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));

    host.clear();
    dragFromLine ({ 10.0f });
    screen->setVisible (false);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
    screen->setVisible (true);

    host.clear();
    dragFromLine ({ 10.0f });
    key (juce::KeyPress::upKey); // refused during the drag
    screen.reset();
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));

    // A new screen, sized as the fixture's, for destroying with only a step run open.
    screen = std::make_unique<sobrel::hw::HwScreenComponent> (processor);
    screen->setBounds (0, 0, width, height);
    host.clear();
    key (juce::KeyPress::upKey);
    screen.reset();
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
}

TEST_F (ScreenFixture, CursorShowsTheDragDirectionOnlyWhileDragging)
{
    EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    dragFromLine ({ 5.0f });
    EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    release();
    EXPECT_EQ (screen->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (ScreenFixture, AHookOrHostThatDeletesTheScreenStopsIt)
{
    // The editor's hook closes the editor (and the screen with it).
    screen->onInteraction = [this] { screen.reset(); };
    // The hook runs before any gesture event is sent, so deleting the screen there leaves the
    // host's record empty.
    press (lineX());
    EXPECT_EQ (screen, nullptr);
    EXPECT_TRUE (host.events.empty());

    // The host closes the editor while the screen ends a drag.
    screen = std::make_unique<sobrel::hw::HwScreenComponent> (processor);
    screen->setBounds (0, 0, width, height);
    dragFromLine ({ 10.0f });
    host.onEvent = [this] (const orlen5::test::HostEvent& e)
    {
        if (e.kind == orlen5::test::HostEvent::Kind::end)
            screen.reset();
    };
    // mouseUp is called through a raw pointer because the end callback resets screen while that
    // call is still running.
    auto* raw = screen.get();
    raw->mouseUp (at (100.0f, juce::ModifierKeys(), 100.0f));
    EXPECT_EQ (screen, nullptr);
    EXPECT_EQ (host.texts(), (Texts { begin, set, end }));
    host.onEvent = nullptr;
}

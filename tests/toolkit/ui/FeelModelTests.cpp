/*
 * Unit tests for the step arithmetic behind the knobs' feel. They cover landing on a grid,
 * stepping on a linear or ratio grid with clamping, proportional steps, turning wheel events into
 * whole steps, and choosing modifier keys per host. Each free function is called with worked
 * numbers and compared with hand-computed results. WheelStepper receives explicit timestamps, so
 * its time-limited remainder is tested without a clock.
 */
#include "toolkit/ui/GridStep.h"
#include "toolkit/ui/HostModifiers.h"
#include "toolkit/ui/WheelStepper.h"

#include <gtest/gtest.h>

#include <cmath>

using orlen5::ui::FeelSpec;

namespace
{
FeelSpec linearSpec (double step, double anchor = 0.0)
{
    FeelSpec s;
    s.mode = FeelSpec::Mode::linear;
    s.coarseStep = step;
    s.fineStep = step / 10.0;
    s.anchor = anchor;
    return s;
}

// Ratio grid of twelfth roots of two about 440, i.e. semitones from 440 Hz. fineStep keeps the
// FeelSpec default.
FeelSpec semitoneSpec()
{
    FeelSpec s;
    s.mode = FeelSpec::Mode::ratio;
    s.coarseStep = std::pow (2.0, 1.0 / 12.0);
    s.anchor = 440.0;
    return s;
}

// Like wheelNotch in Pointer.h, but with a sideways delta and the reversed flag as well.
juce::MouseWheelDetails wheelOf (float dy, bool smooth, float dx = 0.0f, bool reversed = false)
{
    juce::MouseWheelDetails w;
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = reversed;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

// WheelStepper is given event times as arguments, so tests pass absolute milliseconds instead of
// waiting.
juce::Time at (juce::int64 ms) { return juce::Time (ms); }
} // namespace

TEST (LandingRule, OnGridMovesWholeStepOffGridLandsInDirection)
{
    struct Case { double t; int d; double k; };
    const Case cases[] = {
        { 3.0, +1, 4.0 },     { 3.0, -1, 2.0 },
        { 3.0009, +1, 4.0 },  { 2.9991, -1, 2.0 },   // within a thousandth: on the grid
        { 3.002, +1, 4.0 },   { 3.002, -1, 3.0 },    // just off: lands on the nearest point going that way
        { 2.998, +1, 3.0 },   { 2.998, -1, 2.0 },
        { -1.5, +1, -1.0 },   { -1.5, -1, -2.0 },
        { 0.0, -1, -1.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (orlen5::ui::landOnGrid (c.t, c.d), c.k) << "t=" << c.t << " d=" << c.d;
}

// 0.3 is off the 0.5 grid, so +1 lands on 0.5 rather than 0.8. From there +1 is a whole step to
// 1.0. 0.5004 is within tolerance of 0.5 (0.0008 of a step), so -1 reaches 0.0.
TEST (StepOnGrid, LinearWorkedExamples)
{
    const auto spec = linearSpec (0.5);
    using orlen5::ui::stepOnGrid;

    const auto first = stepOnGrid (0.3, +1, spec, false, -10.0, 10.0);
    EXPECT_DOUBLE_EQ (first, 0.5);
    EXPECT_DOUBLE_EQ (stepOnGrid (first, +1, spec, false, -10.0, 10.0), 1.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (0.5004, -1, spec, false, -10.0, 10.0), 0.0);

    // The anchor shifts the grid; a fine step uses the fine size.
    EXPECT_DOUBLE_EQ (stepOnGrid (0.3, +1, linearSpec (0.5, 0.1), false, -10.0, 10.0), 0.6);
    // The fine step is 0.05, and 0.3 is exactly six fine points, so +1 is a whole fine step to
    // 0.35.
    EXPECT_NEAR (stepOnGrid (0.3, +1, spec, true, -10.0, 10.0), 0.35, 1e-12);
}

// Ratio positions are counted in semitones from the anchor, 12*log2(v/440). For 350 Hz that is
// about -3.96, which +1 lands on -3.
TEST (StepOnGrid, RatioWorkedExamplesLandOnSemitonesOfTheAnchor)
{
    const auto spec = semitoneSpec();
    using orlen5::ui::stepOnGrid;

    // 350 Hz is 3.96 semitones below 440: off the grid, so it lands on -3 semitones.
    const auto first = stepOnGrid (350.0, +1, spec, false, 100.0, 500.0);
    EXPECT_NEAR (first, 440.0 * std::pow (2.0, -3.0 / 12.0), 1e-9);
    EXPECT_NEAR (first, 369.994, 0.001);

    const auto second = stepOnGrid (first, +1, spec, false, 100.0, 500.0);
    EXPECT_NEAR (second, 440.0 * std::pow (2.0, -2.0 / 12.0), 1e-9);
    EXPECT_NEAR (second, 391.995, 0.001);

    // 440 is exactly on the grid at 0, so -1 moves a whole semitone down.
    EXPECT_NEAR (stepOnGrid (440.0, -1, spec, false, 100.0, 500.0), 440.0 / std::pow (2.0, 1.0 / 12.0), 1e-9);
}

// The bounds may come either way round: (10, 0) behaves like (0, 10). For example, 5 down by 1
// gives 4, and 9.5 up stops at 10.
TEST (StepOnGrid, ClampsToTheRangeInEitherOrder)
{
    const auto spec = linearSpec (1.0);
    using orlen5::ui::stepOnGrid;

    EXPECT_DOUBLE_EQ (stepOnGrid (9.5, +1, spec, false, 0.0, 10.0), 10.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (10.0, +1, spec, false, 10.0, 0.0), 10.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (0.0, -1, spec, false, 10.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (5.0, -1, spec, false, 10.0, 0.0), 4.0);

    // A ratio value at or below zero is taken as 1e-6 and ends at the range's lower end.
    EXPECT_DOUBLE_EQ (stepOnGrid (0.0, +1, semitoneSpec(), false, 100.0, 500.0), 100.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (-5.0, -1, semitoneSpec(), false, 100.0, 500.0), 100.0);
}

// A zero linear step or a ratio step of 1 cannot form a grid, and the default spec has none
// either. The value is returned as it is and only clamped, so 12 becomes 10 and -1 becomes 0.
TEST (StepOnGrid, UnusableStepsAndProportionalModeLeaveTheValueButClamp)
{
    using orlen5::ui::stepOnGrid;

    auto zeroLinear = linearSpec (0.0);
    EXPECT_DOUBLE_EQ (stepOnGrid (3.3, +1, zeroLinear, false, 0.0, 10.0), 3.3);
    EXPECT_DOUBLE_EQ (stepOnGrid (12.0, +1, zeroLinear, false, 0.0, 10.0), 10.0);

    auto unitRatio = semitoneSpec();
    unitRatio.coarseStep = 1.0;
    EXPECT_DOUBLE_EQ (stepOnGrid (333.0, +1, unitRatio, false, 100.0, 500.0), 333.0);

    FeelSpec proportional;
    EXPECT_DOUBLE_EQ (stepOnGrid (0.42, +1, proportional, false, 0.0, 1.0), 0.42);
    EXPECT_DOUBLE_EQ (stepOnGrid (-1.0, +1, proportional, false, 0.0, 1.0), 0.0);
}

// Works on the 0..1 travel: moves d times the fraction, then clamps to 0..1. A zero or negative
// fraction leaves the value alone, and 0.96 + 0.05 stops at 1.0.
TEST (ProportionalStep, StepsTheNormalisedTravelAndStopsAtTheEnds)
{
    using orlen5::ui::stepProportion;

    EXPECT_DOUBLE_EQ (stepProportion (0.96, +1, 0.05), 1.0);
    EXPECT_DOUBLE_EQ (stepProportion (1.0, +1, 0.05), 1.0);
    EXPECT_DOUBLE_EQ (stepProportion (0.5, -1, 0.05), 0.45);
    EXPECT_DOUBLE_EQ (stepProportion (0.0, -1, 0.05), 0.0);
    EXPECT_DOUBLE_EQ (stepProportion (0.33, +1, 0.0), 0.33);
    EXPECT_DOUBLE_EQ (stepProportion (0.33, +1, -0.1), 0.33);
}

// Smooth deltas accumulate across events: three of 0.025 give one step and leave 0.015 carried. A
// delta of the other sign drops the carried amount instead of cancelling against it.
TEST (WheelStepper, SmoothEventsCarryTheirRemainder)
{
    orlen5::ui::WheelStepper w;

    EXPECT_EQ (w.step (wheelOf (0.025f, true), at (1000)), 0);
    EXPECT_EQ (w.step (wheelOf (0.025f, true), at (1010)), 0);
    EXPECT_EQ (w.step (wheelOf (0.025f, true), at (1020)), 1);
    EXPECT_NEAR (w.remainder, 0.015f, 1e-6f);

    // Turning round starts from nothing: -0.05 alone is worth no step.
    EXPECT_EQ (w.step (wheelOf (-0.05f, true), at (1030)), 0);
    EXPECT_NEAR (w.remainder, -0.05f, 1e-6f);
}

// An event exactly 500 ms after the last one keeps the remainder, so 0.05 + 0.02 is enough for a
// step. At 501 ms the remainder is discarded, leaving only the new 0.02.
TEST (WheelStepper, RemainderLastsExactlyFiveHundredMilliseconds)
{
    orlen5::ui::WheelStepper kept;
    kept.step (wheelOf (0.05f, true), at (1000));
    EXPECT_EQ (kept.step (wheelOf (0.02f, true), at (1500)), 1);

    orlen5::ui::WheelStepper forgotten;
    forgotten.step (wheelOf (0.05f, true), at (1000));
    EXPECT_EQ (forgotten.step (wheelOf (0.02f, true), at (1501)), 0);
    EXPECT_NEAR (forgotten.remainder, 0.02f, 1e-6f);
}

// Notched events ignore and clear any carried remainder. Any non-zero delta gives at least one
// step in its sign, and larger deltas round to whole notches.
TEST (WheelStepper, NotchedWheelsRoundToWholeNotchesOfAtLeastOne)
{
    struct Case { float delta; int steps; };
    const Case cases[] = { { 0.01f, 1 }, { 0.42f, 1 }, { 0.62f, 1 }, { 0.84f, 2 }, { -0.3f, -1 }, { -1.26f, -3 } };

    for (const auto& c : cases)
    {
        orlen5::ui::WheelStepper w;
        w.remainder = 0.5f;
        EXPECT_EQ (w.step (wheelOf (c.delta, false), at (100)), c.steps) << c.delta;
        EXPECT_EQ (w.remainder, 0.0f);
    }
}

// The larger axis picks the direction, with rightwards counted as down, and isReversed flips the
// sign. A zero smooth event returns 0 and leaves both the remainder and lastEventTime, still 30
// from the earlier event, untouched.
TEST (WheelStepper, DirectionSidewaysReversedAndZero)
{
    orlen5::ui::WheelStepper w;
    EXPECT_EQ (w.step (wheelOf (0.0f, false, 0.42f), at (10)), -1);       // right counts as down
    EXPECT_EQ (w.step (wheelOf (0.1f, false, -0.42f), at (20)), 1);       // mostly sideways, left is up
    EXPECT_EQ (w.step (wheelOf (0.42f, false, 0.0f, true), at (30)), -1); // reversed

    w.remainder = 0.03f;
    EXPECT_EQ (w.step (wheelOf (0.0f, true), at (9999)), 0);
    EXPECT_EQ (w.lastEventTime, 30);
    EXPECT_EQ (w.remainder, 0.03f);
}

// hostModifiersFor(true) gives the Pro Tools mapping. hostModifiers() is expected to match the
// false case under the test runner.
TEST (HostModifiers, ProToolsUsesCommandToFineAndAltToReset)
{
    using juce::ModifierKeys;
    const auto pt = orlen5::ui::hostModifiersFor (true);
    EXPECT_EQ (pt.fine, ModifierKeys (ModifierKeys::commandModifier));
    EXPECT_EQ (pt.reset, ModifierKeys (ModifierKeys::altModifier));

    const auto other = orlen5::ui::hostModifiersFor (false);
    EXPECT_EQ (other.fine, ModifierKeys (ModifierKeys::shiftModifier));
    EXPECT_EQ (other.reset, ModifierKeys (ModifierKeys::commandModifier));

    // A test runner is not Pro Tools, and the answer does not change.
    EXPECT_EQ (orlen5::ui::hostModifiers().reset, other.reset);
    EXPECT_EQ (orlen5::ui::hostModifiers().fine, other.fine);
}

// Holding either host's reset modifier still counts as a plain left press. A right button, left
// plus right, or no button at all do not.
TEST (HostModifiers, ResetModifierClickIsAPlainLeftPressOnThisPlatform)
{
    using juce::ModifierKeys;
    const auto left = ModifierKeys (ModifierKeys::leftButtonModifier);

    for (const bool proTools : { false, true })
        EXPECT_TRUE (orlen5::ui::isPlainLeftPress (left.withFlags (orlen5::ui::hostModifiersFor (proTools).reset.getRawFlags())));

    EXPECT_TRUE (orlen5::ui::isPlainLeftPress (left));
    EXPECT_FALSE (orlen5::ui::isPlainLeftPress (ModifierKeys (ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (orlen5::ui::isPlainLeftPress (left.withFlags (ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (orlen5::ui::isPlainLeftPress (ModifierKeys (ModifierKeys::shiftModifier)));
   #if JUCE_MAC
    EXPECT_FALSE (orlen5::ui::isPlainLeftPress (left.withFlags (ModifierKeys::ctrlModifier)));
   #endif
}

// Words come out in a fixed order, ALT before SHIFT. The command flag is named CMD on macOS and
// CTRL elsewhere.
TEST (HostModifiers, KeyWordsNameWhatThisPlatformsUserPresses)
{
    using juce::ModifierKeys;
    const auto words = [] (int flags) { return orlen5::ui::modifierKeyWords (ModifierKeys (flags)).joinIntoString (" "); };

    EXPECT_EQ (words (ModifierKeys::shiftModifier | ModifierKeys::altModifier), "ALT SHIFT");
   #if JUCE_MAC
    EXPECT_EQ (words (ModifierKeys::commandModifier), "CMD");
    EXPECT_EQ (words (ModifierKeys::commandModifier | ModifierKeys::ctrlModifier), "CMD CTRL");
   #else
    EXPECT_EQ (words (ModifierKeys::commandModifier), "CTRL");
    EXPECT_EQ (words (ModifierKeys::commandModifier | ModifierKeys::shiftModifier), "CTRL SHIFT");
   #endif
}

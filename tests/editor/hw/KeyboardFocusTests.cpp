/*
 * Checks when the keyboard focus ring shows on a KeyboardFocusComponent, and how the MenuDots
 * button answers the Return key. The first test drives one wrapped component through a fixed run
 * of focus, pointer and key events, and checks the showFocusRing flag after each one. Each step
 * starts from the state the step before it left, so the order of the steps matters. The second
 * test checks three things: Return clicks an enabled dots button through the message loop, a
 * disabled one refuses the key, and only a left click counts.
 */
#include "editor/hw/KeyboardFocusComponent.h"
#include "editor/hw/MenuDots.h"
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"

#include <gtest/gtest.h>

using namespace orlen5::test;

namespace
{
// A plain component with the ring flag, as the spectrum screen uses it, inside
// a parent that notes the wheel events handed up to it.
struct Parent : juce::Component
{
    // Counts the wheel events handed up to the parent. The test expects exactly one, from the
    // single wheel step, which shows that hiding the ring does not swallow the wheel.
    int wheels = 0;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
};

using Plain = sobrel::hw::KeyboardFocusComponent<juce::Component>;
} // namespace

TEST (KeyboardFocus, KeyboardUseShowsTheRingAndMouseUseHidesIt)
{
    Parent parent;
    Plain plain;
    // The component needs a parent so that the forwarded wheel event has somewhere to go.
    parent.addAndMakeVisible (plain);
    plain.setBounds (0, 0, 50, 50);
    const auto at = juce::Point<float> { 10, 10 };

    // A fresh component starts with the ring hidden.
    EXPECT_FALSE (plain.showFocusRing);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool ring;
    };
    // The steps run in order on the one component. Only focus gained by Tab or a key press turns
    // the ring on. Any pointer use, focus gained by a click or directly, and focus lost all turn
    // it off.
    const Step steps[] = {
        { "focus by Tab", [&] { plain.focusGained (juce::Component::focusChangedByTabKey); }, true },
        { "press", [&] { plain.mouseDown (pointerEvent (plain, at, leftButton(), at)); }, false },
        { "a key", [&] { EXPECT_FALSE (plain.keyPressed (juce::KeyPress ('a'))) << "a plain component consumes no key"; }, true },
        { "double-click", [&] { plain.mouseDoubleClick (pointerEvent (plain, at, leftButton(), at, 0, 2)); }, false },
        { "another key", [&] { plain.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)); }, true },
        { "wheel", [&] { plain.mouseWheelMove (pointerEvent (plain, at, {}, at, 5), wheelNotch (0.4f)); }, false },
        { "focus by click", [&] { plain.focusGained (juce::Component::focusChangedByMouseClick); }, false },
        { "focus by the program", [&] { plain.focusGained (juce::Component::focusChangedDirectly); }, false },
        { "Tab again", [&] { plain.focusGained (juce::Component::focusChangedByTabKey); }, true },
        { "focus lost", [&] { plain.focusLost (juce::Component::focusChangedDirectly); }, false },
    };

    for (const auto& step : steps)
    {
        // Some steps carry their own EXPECT inside the lambda, such as the check that a plain
        // component returns false for a key.
        step.act();
        EXPECT_EQ (plain.showFocusRing, step.ring) << step.what;
    }

    EXPECT_EQ (parent.wheels, 1) << "the wheel still goes on to the parent";
}

TEST (KeyboardFocus, ReturnClicksAFocusedButton)
{
    sobrel::hw::MenuDots dots;
    dots.setBounds (0, 0, 34, 26);
    dots.setVisible (true);
    int clicks = 0;
    dots.onClick = [&clicks] { ++clicks; };

    // Return is consumed at once and shows the ring, but the click comes later through the message
    // loop, so the counter is polled with pumpUntil.
    EXPECT_TRUE (dots.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dots.showFocusRing);
    EXPECT_TRUE (pumpUntil ([&clicks] { return clicks == 1; }));

    dots.setEnabled (false);
    EXPECT_FALSE (dots.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Pumping twenty messages gives any queued click the chance to arrive, so the count staying at
    // one shows the disabled button queued nothing.
    pumpMessages (20);
    EXPECT_EQ (clicks, 1);

    // A right click does nothing either.
    dots.setEnabled (true);
    // The pointer handlers are called through a Component reference, because a button exposes them
    // publicly only as a component.
    juce::Component& asComponent = dots;
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    asComponent.mouseDown (pointerEvent (dots, { 17, 13 }, right, { 17, 13 }));
    asComponent.mouseUp (pointerEvent (dots, { 17, 13 }, right, { 17, 13 }));
    asComponent.mouseDown (pointerEvent (dots, { 17, 13 }, leftButton(), { 17, 13 }));
    asComponent.mouseUp (pointerEvent (dots, { 17, 13 }, leftButton(), { 17, 13 }));
    // The right press and release add nothing; the left pair that follows adds the second click.
    EXPECT_EQ (clicks, 2) << "only the left click";
}

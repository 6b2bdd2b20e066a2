#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::hw
{
// Keeps the "show the focus ring" flag of a focusable panel control. The ring
// is for keyboard users only: it appears after Tab or a key press while the
// control has focus and goes away on any mouse use, so a mouse user who
// clicks a control (which also gives it focus) never sees it. Each control
// paints its own ring when the flag is set and it has keyboard focus.
template <typename Base>
class KeyboardFocusComponent : public Base
{
public:
    using Base::Base;

    bool showFocusRing = false;

    void mouseDown (const juce::MouseEvent& e) override
    {
        setFocusRing (false);
        Base::mouseDown (e);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        setFocusRing (false);
        Base::mouseDoubleClick (e);
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        setFocusRing (false);
        Base::mouseWheelMove (e, wheel);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        setFocusRing (true);
        return Base::keyPressed (key);
    }

    // Space held on a focused control counts as keyboard use. The base's own
    // handling (a button's space-bar click) is deliberately left out.
    bool keyStateChanged (bool isKeyDown) override
    {
        if (isKeyDown && juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
            setFocusRing (true);

        return false;
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        setFocusRing (cause == juce::Component::focusChangedByTabKey);
        Base::focusGained (cause);
    }

    void focusLost (juce::Component::FocusChangeType cause) override
    {
        setFocusRing (false);
        Base::focusLost (cause);
    }

protected:
    void setFocusRing (bool shouldShow)
    {
        if (showFocusRing == shouldShow)
            return;

        showFocusRing = shouldShow;
        focusRingChanged();
    }

    // A control that paints from a picture it keeps takes a new one here.
    virtual void focusRingChanged() { this->repaint(); }
};
} // namespace sobrel::hw

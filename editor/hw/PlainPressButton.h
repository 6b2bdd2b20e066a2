#pragma once

#include "editor/hw/KeyboardFocusComponent.h"
#include "toolkit/ui/HostModifiers.h"

#include <utility>

namespace sobrel::hw
{
// A panel button that acts only on plain left presses, like every other panel
// control: a right click (or this platform's other pop-up click) neither
// presses nor clicks it. The framework's button would take any button.
template <typename ButtonType>
class PlainPressButton : public KeyboardFocusComponent<ButtonType>
{
public:
    using Base = KeyboardFocusComponent<ButtonType>;
    using Base::Base;

    void mouseDown (const juce::MouseEvent& e) override
    {
        ignoringPress = ! orlen5::ui::isPlainLeftPress (e.mods);

        if (ignoringPress)
        {
            this->setFocusRing (false); // mouse use all the same
            showUnpressed();
        }
        else
        {
            Base::mouseDown (e);
        }
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! ignoringPress)
            Base::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (std::exchange (ignoringPress, false))
        {
            showUnpressed();
            return;
        }

        Base::mouseUp (e);
    }

private:
    // A click gives the keyboard focus before the press arrives, and the
    // button's focus handling draws it pressed while any mouse button is held
    // over it; the release that would undo that is one this button ignores.
    void showUnpressed()
    {
        if (this->getState() == juce::Button::buttonDown)
            this->setState (this->isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }

    bool ignoringPress = false;
};
} // namespace sobrel::hw

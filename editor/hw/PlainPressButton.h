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
            this->setFocusRing (false); // mouse use all the same
        else
            Base::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! ignoringPress)
            Base::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (std::exchange (ignoringPress, false))
            return;

        Base::mouseUp (e);
    }

private:
    bool ignoringPress = false;
};
} // namespace sobrel::hw

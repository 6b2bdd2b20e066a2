#pragma once

#include "editor/hw/PlainPressButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::hw
{
// The options button: three printed dots.
class MenuDots : public PlainPressButton<juce::Button>
{
public:
    MenuDots();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuDots)
};
} // namespace sobrel::hw

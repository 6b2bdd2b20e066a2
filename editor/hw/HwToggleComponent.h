#pragma once

#include "editor/hw/PlainPressButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::hw
{
// The panel's lever toggle (ENGAGE, POWER): a chrome lever, up when on.
class HwToggleComponent : public PlainPressButton<juce::ToggleButton>
{
public:
    HwToggleComponent() = default;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwToggleComponent)
};
} // namespace sobrel::hw

#pragma once

#include "editor/hw/HwPlateButton.h"

#include <functional>

namespace sobrel::hw
{
// The PRESETS key: a momentary plate key that never stays latched and runs
// onPress on every click (the editor opens its presets menu there).
class PresetButton : public HwPlateButton
{
public:
    PresetButton() = default;

    std::function<void()> onPress;

    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetButton)
};
} // namespace sobrel::hw

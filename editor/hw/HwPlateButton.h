#pragma once

#include "editor/hw/PlainPressButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::hw
{
// The panel's black plate key with an engraved caption: the short SOLO key,
// or the wide PRESETS key when the component is more than three times as wide
// as it is high. Drawn pressed while held, lit red while on (short key only).
class HwPlateButton : public PlainPressButton<juce::ToggleButton>
{
public:
    HwPlateButton() = default;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // The wide form is chosen by shape alone.
    static bool isWideForm (int width, int height) noexcept { return width > 3 * height; }

    // Where the caption goes within a key of that size, in its coordinates.
    static juce::Rectangle<float> captionBox (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HwPlateButton)
};
} // namespace sobrel::hw

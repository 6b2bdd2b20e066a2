/*
 * Makes the PRESETS key momentary: each click unlatches it, then runs onPress.
 */
#include "editor/hw/PresetButton.h"

namespace sobrel::hw
{
void PresetButton::clicked()
{
    setToggleState (false, juce::dontSendNotification);

    if (onPress)
        onPress();
}
} // namespace sobrel::hw

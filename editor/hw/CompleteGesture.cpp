/*
 * Converts the value to 0..1 and, unless the parameter already holds it, sends it inside one host
 * gesture.
 */
#include "editor/hw/CompleteGesture.h"

namespace sobrel::hw
{
void setAsCompleteGesture (juce::RangedAudioParameter& parameter, float value)
{
    const auto normalised = parameter.convertTo0to1 (value);

    if (parameter.getValue() == normalised)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace sobrel::hw

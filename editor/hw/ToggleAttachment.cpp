/*
 * Keeps a button and an on/off parameter in step. Parameter changes arrive through the
 * ParameterAttachment callback and set the toggle; clicks go back to the host as one complete
 * gesture.
 */
#include "editor/hw/ToggleAttachment.h"

#include "editor/hw/CompleteGesture.h"

namespace sobrel::hw
{
ToggleAttachment::ToggleAttachment (juce::RangedAudioParameter& parameterToUse, juce::Button& buttonToUse)
    : parameter (parameterToUse),
      button (buttonToUse),
      attachment (parameterToUse, [this] (float value) { setButtonState (value); }, nullptr)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

ToggleAttachment::~ToggleAttachment()
{
    button.removeListener (this);
}

void ToggleAttachment::setButtonState (float newValue)
{
    // While set, the flag makes buttonClicked ignore the synchronous notification this toggle
    // change fires, so a host update is not echoed back as a new gesture.
    const juce::ScopedValueSetter<bool> setting (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void ToggleAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        setAsCompleteGesture (parameter, button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace sobrel::hw

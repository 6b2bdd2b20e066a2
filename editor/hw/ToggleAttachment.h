#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sobrel::hw
{
// Binds a panel switch or key to an on/off parameter as the framework's
// button attachment does: the button shows the parameter, and a click sets
// the parameter to the button's new state as one host gesture. The
// framework's attachment goes on using itself after the gesture's begin; this
// one does not, so a host may close the editor from inside any of its calls.
class ToggleAttachment : private juce::Button::Listener
{
public:
    ToggleAttachment (juce::RangedAudioParameter& parameter, juce::Button& button);
    ~ToggleAttachment() override;

private:
    void setButtonState (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::RangedAudioParameter& parameter;
    juce::Button& button;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleAttachment)
};
} // namespace sobrel::hw

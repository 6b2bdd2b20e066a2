#pragma once

#include "editor/hw/HwKnobComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sobrel::hw
{
// Binds a panel knob to its parameter as the framework's slider attachment
// does (range, value both ways, value texts, default for the double-click,
// drags as host gestures), with one difference: a mouse drag's gesture ends
// from the knob's own release handling, just before the framework's slider
// hears of the release. The slider tells its listeners of a drag's end in the
// middle of its release handling and goes on using itself afterwards, so a
// host that closed the editor from inside that end would have it touch a
// deleted knob.
class KnobAttachment : private juce::Slider::Listener
{
public:
    KnobAttachment (juce::RangedAudioParameter& parameter, HwKnobComponent& knob);
    ~KnobAttachment() override;

private:
    void setKnobValue (float newValue);
    void endGesture();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    HwKnobComponent& knob;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobAttachment)
};
} // namespace sobrel::hw

#pragma once

#include "editor/hw/HwKnobComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace sobrel::hw
{
// Binds a panel knob to its parameter as the framework's slider attachment
// does (range, value both ways, value texts, default for the double-click,
// drags as host gestures), with two differences. The framework's slider tells
// its listeners of a drag's start, values and end in the middle of handling a
// mouse event and goes on using itself afterwards, so a host that closed the
// editor from inside one of those calls would have it touch a deleted knob:
// a mouse drag's gesture ends from the knob's own release handling, just
// before the slider hears of the release, and what the slider reports while
// it handles a press, a drag or a double-click reaches the host, in the same
// order, once it is done.
class KnobAttachment : private juce::Slider::Listener
{
public:
    KnobAttachment (juce::RangedAudioParameter& parameter, HwKnobComponent& knob);
    ~KnobAttachment() override;

private:
    struct HostCall
    {
        enum class Kind { begin, value, end };
        Kind kind;
        float value = 0.0f;
    };

    void setKnobValue (float newValue);
    void endGesture();
    void tellHost (HostCall); // now, or once the slider is done
    void send (HostCall);
    void sendHeldCalls();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    HwKnobComponent& knob;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;
    bool gestureOpen = false;
    std::vector<HostCall> heldCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KnobAttachment)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobAttachment)
};
} // namespace sobrel::hw

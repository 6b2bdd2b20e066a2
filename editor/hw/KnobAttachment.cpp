#include "editor/hw/KnobAttachment.h"

#include <utility>

namespace sobrel::hw
{
namespace
{
// The parameter's own range in the slider's double precision, mapping and
// snapping through the parameter's float conversions so the knob holds
// exactly the values the parameter can. Each conversion works on its own copy
// of the range, moved to the ends the slider asks about.
juce::NormalisableRange<double> knobRangeFor (juce::NormalisableRange<float> range)
{
    juce::NormalisableRange<double> knobRange {
        (double) range.start, (double) range.end,
        [range] (double start, double end, double proportion) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertFrom0to1 ((float) proportion);
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.convertTo0to1 ((float) value);
        },
        [range] (double start, double end, double value) mutable
        {
            range.start = (float) start;
            range.end = (float) end;
            return (double) range.snapToLegalValue ((float) value);
        }
    };

    knobRange.interval = range.interval;
    knobRange.skew = range.skew;
    knobRange.symmetricSkew = range.symmetricSkew;
    return knobRange;
}
} // namespace

KnobAttachment::KnobAttachment (juce::RangedAudioParameter& parameter, HwKnobComponent& knobToUse)
    : knob (knobToUse),
      attachment (parameter, [this] (float value) { setKnobValue (value); }, nullptr)
{
    knob.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    knob.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    knob.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    knob.setNormalisableRange (knobRangeFor (parameter.getNormalisableRange()));

    attachment.sendInitialUpdate();
    knob.valueChanged();
    knob.addListener (this);
    knob.onDragEnding = [this] { endGesture(); };
    knob.onSliderReturned = [this] { sendHeldCalls(); };
}

KnobAttachment::~KnobAttachment()
{
    knob.onSliderReturned = nullptr;
    knob.onDragEnding = nullptr;
    knob.removeListener (this);

    // A host that closed the editor from inside a gesture's begin, before the
    // knob had a drag or a step run to end it by, still hears the end.
    endGesture();
}

void KnobAttachment::setKnobValue (float newValue)
{
    const juce::ScopedValueSetter<bool> setting (ignoreCallbacks, true);
    knob.setValue (newValue, juce::sendNotificationSync);
}

void KnobAttachment::endGesture()
{
    if (std::exchange (gestureOpen, false))
        attachment.endGesture();
}

void KnobAttachment::tellHost (HostCall c)
{
    if (knob.isInSliderCall())
        heldCalls.push_back (c);
    else
        send (c);
}

void KnobAttachment::send (HostCall c)
{
    switch (c.kind)
    {
        case HostCall::Kind::begin:
            gestureOpen = true;
            attachment.beginGesture();
            break;
        case HostCall::Kind::value: attachment.setValueAsPartOfGesture (c.value); break;
        case HostCall::Kind::end:   endGesture(); break;
    }
}

void KnobAttachment::sendHeldCalls()
{
    // Any call may close the editor, and this attachment with it.
    const auto calls = std::exchange (heldCalls, {});
    const juce::WeakReference<KnobAttachment> self (this);

    for (const auto& c : calls)
    {
        if (self == nullptr)
            return;

        send (c);
    }
}

void KnobAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        tellHost ({ HostCall::Kind::value, (float) knob.getValue() });
}

void KnobAttachment::sliderDragStarted (juce::Slider*)
{
    tellHost ({ HostCall::Kind::begin });
}

void KnobAttachment::sliderDragEnded (juce::Slider*)
{
    // Already ended by the knob when this is the end of a mouse drag.
    tellHost ({ HostCall::Kind::end });
}
} // namespace sobrel::hw

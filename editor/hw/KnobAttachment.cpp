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
}

KnobAttachment::~KnobAttachment()
{
    knob.onDragEnding = nullptr;
    knob.removeListener (this);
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

void KnobAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) knob.getValue());
}

void KnobAttachment::sliderDragStarted (juce::Slider*)
{
    gestureOpen = true;
    attachment.beginGesture();
}

void KnobAttachment::sliderDragEnded (juce::Slider*)
{
    // Already ended by the knob when this is the end of a mouse drag.
    endGesture();
}
} // namespace sobrel::hw

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sobrel::hw
{
// Sets a parameter to a value in its real units as one host gesture (begin,
// value, end), as the framework's parameter attachment does, and sends
// nothing when the parameter already has that value. Once the first call is
// made it uses nothing but the parameter: the host may close the editor, and
// whatever asked for the change with it, from inside any of the three calls.
void setAsCompleteGesture (juce::RangedAudioParameter& parameter, float value);
} // namespace sobrel::hw

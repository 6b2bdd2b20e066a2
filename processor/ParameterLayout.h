#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace sobrel
{
// The fifteen host parameters in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Ids in host order, the order of the processor's raw values.
std::array<juce::String, 15> parameterIdsInHostOrder();

// What the engine may see of a raw value: inside the parameter's range, and
// the default in place of anything non-finite.
float sanitiseParameterValue (const juce::RangedAudioParameter& parameter, float raw) noexcept;
} // namespace sobrel

#pragma once

#include "processor/OutputStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sobrel
{
// The output stage's four smoothers, advanced once per sample in this order.
struct OutputSmoothers
{
    juce::LinearSmoothedValue<float>& blendCurve;
    juce::LinearSmoothedValue<float>& outputGain;
    juce::LinearSmoothedValue<float>& clipAmount;
    juce::LinearSmoothedValue<float>& powerFade;
};

// Blend, sum or solo, clip, trim and power crossfade of one chunk, in place
// on up to two channels (channel pointers may be null past numChannels).
// Returns the peak of the blended, power-scaled sub.
float runOutputPass (const float* sub, float* const* channels, int numChannels, int numSamples, bool subSolo,
                     OutputSmoothers smoothers, std::array<ClipState, 2>& clipState) noexcept;
} // namespace sobrel

#pragma once

#include "processor/PluginProcessor.h"

#include <vector>

namespace sobrel::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A bass line: a tone with a few harmonics stepping through four notes of
// half a second each; eight seconds, looped.
const std::vector<float>& bassLine();

// Three sustained notes below Detect (A1, G3, C4) that keep three located
// fundamentals, so all three slots are busy.
const std::vector<float>& chord();

// Blend 0.8, Resonance 0.8, Clip 0.5, prepared at 48 kHz for 512-sample blocks.
void prepareForWorkload (SobrelAudioProcessor& processor);

// The next block of the looped signal: left as it is, right at 0.9.
void fillBlock (juce::AudioBuffer<float>& buffer, const std::vector<float>& signal, size_t& position);
} // namespace sobrel::bench

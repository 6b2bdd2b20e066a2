#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>
#include <vector>

namespace sobrel::test
{
inline void setParameter (SobrelAudioProcessor& p, const juce::String& id, float realValue)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}

// Writes a raw value straight into the parameter's storage, as a damaged host
// state or a misbehaving host might leave it.
inline void poke (SobrelAudioProcessor& p, const juce::String& id, float rawValue)
{
    p.parameters.getRawParameterValue (id)->store (rawValue);
}

inline double rms (const float* x, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) x[i] * (double) x[i];
    return std::sqrt (sum / numSamples);
}

inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
    return s;
}

// Runs a whole signal through the processor in blocks of the given sizes
// (cycled) and returns the processed channels.
inline juce::AudioBuffer<float> processInBlocks (SobrelAudioProcessor& p, const juce::AudioBuffer<float>& input,
                                                 const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    size_t which = 0;
    for (int start = 0; start < output.getNumSamples();)
    {
        const int len = juce::jmin (blockSizes[which++ % blockSizes.size()], output.getNumSamples() - start);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), output.getNumChannels(), start, len);
        p.processBlock (view, midi);
        start += len;
    }
    return output;
}

inline juce::AudioBuffer<float> stereoOf (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> b (2, (int) left.size());
    b.copyFrom (0, 0, left.data(), (int) left.size());
    b.copyFrom (1, 0, right.data(), (int) right.size());
    return b;
}
} // namespace sobrel::test

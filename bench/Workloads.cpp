/*
 * Builds each of the two looped test signals once, on first call. It also sets three parameters on
 * a processor and prepares it before any block is fed. Callers own the read position, which
 * fillBlock advances and wraps.
 */
#include "bench/Workloads.h"

#include <cmath>

namespace sobrel::bench
{
const std::vector<float>& bassLine()
{
    static const std::vector<float> signal = []
    {
        static const double notes[] = { 55.0, 61.74, 65.41, 73.42 };
        std::vector<float> s ((size_t) (8 * sampleRate));
        double phase = 0.0;
        for (size_t i = 0; i < s.size(); ++i)
        {
            // Each note lasts 24000 samples, half a second at 48 kHz. The phase keeps accumulating
            // across note changes, so the waveform doesn't jump when the note steps.
            const double f = notes[(i / 24000) % 4];
            phase += 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
            s[i] = (float) (0.5 * std::sin (phase) + 0.2 * std::sin (2 * phase) + 0.1 * std::sin (3 * phase));
        }
        return s;
    }();
    return signal;
}

const std::vector<float>& chord()
{
    static const std::vector<float> signal = []
    {
        static const double notes[] = { 55.0, 196.0, 261.63 };
        std::vector<float> s ((size_t) (8 * sampleRate));
        double phase[3] = {};
        for (size_t i = 0; i < s.size(); ++i)
        {
            double v = 0.0;
            for (int n = 0; n < 3; ++n)
            {
                phase[n] += 2.0 * juce::MathConstants<double>::pi * notes[n] / sampleRate;
                // Three partials at 0.25 each keep the sum within ±0.75.
                v += 0.25 * std::sin (phase[n]);
            }
            s[i] = (float) v;
        }
        return s;
    }();
    return signal;
}

namespace
{
void setParameter (SobrelAudioProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    // Values are given in the parameter's own units and mapped into its 0..1 range before being
    // set.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
} // namespace

void prepareForWorkload (SobrelAudioProcessor& processor)
{
    setParameter (processor, "blend", 0.8f);
    setParameter (processor, "resonance", 0.8f);
    setParameter (processor, "clip", 0.5f);
    processor.prepareToPlay (sampleRate, blockSize);
}

void fillBlock (juce::AudioBuffer<float>& buffer, const std::vector<float>& signal, size_t& position)
{
    // Wraps before a block would read past the end. Eight seconds is 384000 samples, exactly 750
    // blocks of 512, so the last block read starts at 383488 and no sample is skipped.
    if (position + (size_t) buffer.getNumSamples() > signal.size())
        position = 0;
    buffer.copyFrom (0, 0, signal.data() + position, buffer.getNumSamples());
    buffer.copyFrom (1, 0, signal.data() + position, buffer.getNumSamples(), 0.9f);
    position += (size_t) buffer.getNumSamples();
}
} // namespace sobrel::bench

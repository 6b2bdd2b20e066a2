#include "processor/SobrelEngine.h"

#include "processor/FastSine.h"
#include "processor/OutputPass.h"
#include "toolkit/JuceCompat.h"

#include <cmath>

namespace sobrel
{
namespace
{
// The framework's smoother restarts its ramp on any new target; a target
// that only differs by rounding must leave a running ramp alone.
void setTarget (juce::LinearSmoothedValue<float>& smoother, float target) noexcept
{
    if (! orlen5::compat::approximatelyEqual (smoother.getTargetValue(), target))
        smoother.setTargetValue (target);
}
} // namespace

void SobrelEngine::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;

    subBuffer.setSize (1, juce::jmax (1, maxBlockSize), false, false, true);
    subBuffer.clear();

    crossover.prepare (sampleRate);

    decimationFactor = juce::jmax (1, (int) std::lround (sampleRate / 6000.0));
    tracker.prepare (sampleRate / decimationFactor);

    lowBandEnv.prepare (sampleRate, 0.005, 0.08);
    for (auto& slot : slots)
        slot.prepare (sampleRate);
    peakFilter.prepare (sampleRate);

    assignedLastTick.fill (false);
    clipState = {};
    decimationCounter = 0;

    blendCurve.reset ((int) std::floor (0.02 * sampleRate));
    outputGain.reset ((int) std::floor (0.02 * sampleRate));
    clipAmount.reset ((int) std::floor (0.02 * sampleRate));
    powerFade.reset ((int) std::floor (0.015 * sampleRate));

    const auto targets = OutputTargets::from (settings);
    blendCurve.setCurrentAndTargetValue (targets.blendCurve);
    outputGain.setCurrentAndTargetValue (targets.outputGain);
    clipAmount.setCurrentAndTargetValue (targets.clip);
    powerFade.setCurrentAndTargetValue (targets.power);
}

void SobrelEngine::setSmootherTargets() noexcept
{
    const auto targets = OutputTargets::from (settings);
    setTarget (blendCurve, targets.blendCurve);
    setTarget (outputGain, targets.outputGain);
    setTarget (clipAmount, targets.clip);
    setTarget (powerFade, targets.power);
}

void SobrelEngine::processChunk (juce::AudioBuffer<float>& chunk) noexcept
{
    setSmootherTargets();
    crossover.retune (settings.detectHz);

    const int numChannels = juce::jmin (chunk.getNumChannels(), 2);
    const int numSamples = juce::jmin (chunk.getNumSamples(), subBuffer.getNumSamples());

    for (int c = 0; c < numChannels; ++c)
        replaceNonFinite (chunk.getWritePointer (c), numSamples);

    resonance = ResonanceAmounts::fromResonance (settings.resonance);
    harmonicsAmount = resonance.harmonics;

    if (numSamples <= 0)
    {
        subPeak = 0.0f;
        return;
    }

    float* sub = subBuffer.getWritePointer (0);

    if (numChannels > 0)
    {
        const float* left = chunk.getReadPointer (0);
        const float* right = chunk.getReadPointer (numChannels > 1 ? 1 : 0);

        for (int i = 0; i < numSamples; ++i)
        {
            const float mono = (left[i] + right[i]) * 0.5f;
            float low = crossover.process (mono);
            if (! std::isfinite (low))
            {
                // An overflow inside the filter must not silence the engine
                // for good: start the filter afresh and treat the sample as silence.
                crossover.resetState();
                low = 0.0f;
            }

            if (decimationCounter == 0)
                trackerTick (low);
            if (++decimationCounter >= decimationFactor)
                decimationCounter = 0;

            lowBandEnv.process (low);
            sub[i] = synthesiseSub (low);
        }
    }
    else
    {
        // Without a channel there is nothing to track: the sub is silent but
        // the smoothers still advance in the output pass.
        juce::FloatVectorOperations::clear (sub, numSamples);
    }

    replaceNonFinite (sub, numSamples);

    float* channels[2] = { numChannels > 0 ? chunk.getWritePointer (0) : nullptr,
                           numChannels > 1 ? chunk.getWritePointer (1) : nullptr };
    subPeak = runOutputPass (sub, channels, numChannels, numSamples, settings.subSolo,
                             { blendCurve, outputGain, clipAmount, powerFade }, clipState);
}

void SobrelEngine::trackerTick (float low) noexcept
{
    tracker.tick (low);
    assignSlots();
    peakFilter.decide (slots[0].frequency * 0.5f, resonance);
}

float SobrelEngine::synthesiseSub (float low) noexcept
{
    float sum = 0.0f;
    float weight = 0.0f;

    for (auto& slot : slots)
    {
        if (slot.frequency <= 0.0f)
            continue;

        auto& gen = slot.generator;
        float s = 0.0f;

        if (gen.advance (slot.bandPass.process (low)))
        {
            // One sine and cosine give the harmonics too:
            // sin 2p = 2 sin p cos p, sin 3p = sin p (3 - 4 sin^2 p).
            const auto sc = sineCosine (gen.phase);
            s = (float) sc.sine * gen.lockLevel;

            if (harmonicsAmount > 0.0f && s != 0.0f)
            {
                const float h2 = (float) (2.0 * sc.sine * sc.cosine);
                const float h3 = (float) (sc.sine * (3.0 - 4.0 * sc.sine * sc.sine));
                s += (0.5f * h2 + 0.3f * h3) * harmonicsAmount * gen.lockLevel;
            }
        }

        sum += s * gen.envelope;
        weight += gen.envelope;
    }

    float sub = weight > 1e-9f ? (sum / weight) * (lowBandEnv.level * 1.122f) : 0.0f;

    if (peakFilter.enabled)
        sub = peakFilter.process (sub);

    return sub;
}

} // namespace sobrel

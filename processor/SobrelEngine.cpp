#include "processor/SobrelEngine.h"

#include "processor/OutputPass.h"
#include "processor/SlotRendering.h"
#include "processor/VectorLanes.h"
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
    workBuffer.setSize (4, juce::jmax (1, maxBlockSize), false, false, true);
    workBuffer.clear();

    crossover.prepare (sampleRate);
    decimationFactor = juce::jmax (1, (int) std::lround (sampleRate / 6000.0));
    restartSubPath();
    clipState = {};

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

// Everything behind the crossover as prepare leaves it: the tracker, the
// low-band envelope, the slots and the peak filter (off until the next tick
// decides afresh), with the next sample a tracker tick.
void SobrelEngine::restartSubPath() noexcept
{
    tracker.prepare (sampleRate / decimationFactor);
    lowBandEnv.prepare (sampleRate, 0.005, 0.08);
    for (auto& slot : slots)
        slot.prepare (sampleRate);
    peakFilter.prepare (sampleRate);
    peakFilter.enabled = false;

    assignedLastTick.fill (false);
    assigner.reset();
    peakDecisionDue = true;
    decidedResonance = {};
    decimationCounter = 0;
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
        float* low = workBuffer.getWritePointer (0);
        float* level = workBuffer.getWritePointer (1);
        const auto overload = crossover.processMono (chunk.getReadPointer (0), chunk.getReadPointer (numChannels > 1 ? 1 : 0),
                                                     low, numSamples);
        synthesise (low, level, sub, overload.first);

        if (overload.first < numSamples)
        {
            // Samples beyond the input limit: the sub path is silent through
            // them and starts afresh after the last, whatever they left behind.
            juce::FloatVectorOperations::clear (sub + overload.first, overload.end - overload.first);
            restartSubPath();
            const int n = numSamples - overload.end;
            synthesise (low + overload.end, level + overload.end, sub + overload.end, n);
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

// The low band's envelope and the sub of a chunk, or of the part of one that
// a restart leaves. Tracker ticks fall on every decimationFactor-th sample,
// counted across chunks; between two ticks that change nothing for the slots
// (the usual case: the candidates only move once per analysis), the slots run
// on without a break, so each renders long spans with its state held locally.
void SobrelEngine::synthesise (const float* low, float* level, float* sub, int numSamples) noexcept
{
    lowBandEnv.processBlock (low, level, numSamples);
    assigner.noteSettings (settings);

    if (resonance.active != decidedResonance.active || resonance.peak != decidedResonance.peak)
        peakDecisionDue = true;

    int spanStart = 0;
    int tick = decimationCounter == 0 ? 0 : decimationFactor - decimationCounter;
    for (; tick < numSamples; tick += decimationFactor)
    {
        // The tracker reads only the low band, so it can run ahead of the slots.
        tracker.tick (low[tick]);

        const bool assign = assigner.isDue (tracker.getCandidates());
        if (assign || peakDecisionDue)
        {
            // The assignment reads the lock levels as they stand before this
            // sample, and a new peak design applies from this sample on.
            renderSpan (spanStart, tick, low, level, sub);
            spanStart = tick;

            if (assign)
                assigner.run (slots, assignedLastTick, tracker.getCandidates(), settings);
            peakFilter.decide (slots[0].frequency * 0.5f, resonance);
            decidedResonance = resonance;
            peakDecisionDue = false;
        }
    }
    renderSpan (spanStart, numSamples, low, level, sub);

    decimationCounter = (int) ((decimationCounter + numSamples) % decimationFactor);
}

void SobrelEngine::renderSpan (int from, int to, const float* low, const float* level, float* sub) noexcept
{
    const int n = to - from;
    if (n <= 0)
        return;

    float* sum = workBuffer.getWritePointer (2) + from;
    float* weight = workBuffer.getWritePointer (3) + from;
    juce::FloatVectorOperations::clear (sum, n);
    juce::FloatVectorOperations::clear (weight, n);

    for (auto& slot : slots)
        if (slot.frequency > 0.0f)
            renderSlot (slot, low + from, harmonicsAmount, sum, weight, n);

    // Slots that are no longer assigned still add their envelope to the
    // weight while their output fades to 0.
    const float* levels = level + from;
    float* out = sub + from;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        lanes::Of<4>::Float w, total, l;
        lanes::load (w, weight + i);
        lanes::load (total, sum + i);
        lanes::load (l, levels + i);
        const lanes::Of<4>::Float silent {};
        lanes::store (out + i, w > 1e-9f ? (total / w) * (l * 1.122f) : silent);
    }
    for (; i < n; ++i)
        out[i] = weight[i] > 1e-9f ? (sum[i] / weight[i]) * (levels[i] * 1.122f) : 0.0f;

    if (peakFilter.enabled)
        peakFilter.processBlock (out, n);
}

} // namespace sobrel

/*
 * A sample-by-sample render of the sub engine. prepare sizes the sub buffer, derives the tracker's
 * decimated rate and snaps the four output smoothers to the current settings. processChunk then
 * works in two passes. The first pass zeroes non-finite input, sends the channel mono through the
 * crossover and ticks the tracker and slot assignment every decimationFactor samples, then builds
 * one sub sample per input sample from the slots. The second pass mixes that sub into each channel
 * through the smoothers, the soft clipper and the crossfade. prepare must run before processChunk,
 * and settings are read again at the start of each chunk.
 */
#include "ReferenceEngine.h"

#include "processor/FastSine.h"
#include "processor/SlotAssignment.h"
#include "toolkit/JuceCompat.h"

#include <cmath>

namespace sobrel::test
{
namespace
{
// This leaves a ramp in progress alone when the target is only approximately unchanged, because a
// new target restarts the smoother's countdown from its current value.
void setTarget (juce::LinearSmoothedValue<float>& smoother, float target)
{
    if (! orlen5::compat::approximatelyEqual (smoother.getTargetValue(), target))
        smoother.setTargetValue (target);
}
} // namespace

// For each lag t from 1 to maxLag, d[t] is the sum over n = 0..255 of (w[maxLag+2n] -
// w[maxLag+2n-t])^2, so w must hold at least maxLag+511 samples. d[0] is never written. Float sums
// depend on their order, so this order is part of the result.
void ReferenceEngine::interleavedDifference (const float* w, int maxLag, float* d) noexcept
{
    constexpr int terms = 256, lanes = 32;
    for (int t = 1; t <= maxLag; ++t)
    {
        float partial[lanes] = {};
        // Each of the 32 lanes gets 8 terms. For example, lane 3 adds n = 3, 35, 67, …, 227 in
        // that order.
        for (int j = 0; j < terms; j += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                // The earliest sample read is w[maxLag - t], which stays at index 0 or above for
                // every t up to maxLag.
                const float diff = w[maxLag + 2 * (j + k)] - w[maxLag + 2 * (j + k) - t];
                partial[k] += diff * diff;
            }
        // The lanes are folded in five rounds, 32 to 16 to 8 to 4 to 2 to 1, with lane i taking
        // lane i+width each round.
        for (int width = lanes / 2; width > 0; width /= 2)
            for (int i = 0; i < width; ++i)
                partial[i] += partial[i + width];
        d[t] = partial[0];
    }
}

void ReferenceEngine::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    // The buffer holds at least one sample. processChunk handles at most this many samples of a
    // chunk.
    sub.assign ((size_t) juce::jmax (1, maxBlockSize), 0.0f);
    crossover.prepare (sampleRate);
    // The factor aims for roughly 6 kHz analysis. For example, 48000/6000 gives 8, and 44100/6000
    // = 7.35 rounds to 7. It is never below 1.
    decimationFactor = juce::jmax (1, (int) std::lround (sampleRate / 6000.0));
    tracker.useDifferenceForm (&interleavedDifference);
    restartSubPath();
    clipState = {};

    // The ramps last 20 ms, which is 960 samples at 48 kHz. powerFade uses 15 ms, which is 720
    // samples.
    blendCurve.reset ((int) std::floor (0.02 * sampleRate));
    outputGain.reset ((int) std::floor (0.02 * sampleRate));
    clipAmount.reset ((int) std::floor (0.02 * sampleRate));
    powerFade.reset ((int) std::floor (0.015 * sampleRate));
    const auto targets = OutputTargets::from (settings);
    // The smoothers start at their targets, so the first chunk has no ramp.
    blendCurve.setCurrentAndTargetValue (targets.blendCurve);
    outputGain.setCurrentAndTargetValue (targets.outputGain);
    clipAmount.setCurrentAndTargetValue (targets.clip);
    powerFade.setCurrentAndTargetValue (targets.power);
}

void ReferenceEngine::restartSubPath()
{
    // The tracker runs at the decimated rate, for example 48000/8 = 6000 Hz.
    tracker.prepare (sampleRate / decimationFactor);
    lowBandEnv.prepare (sampleRate, 0.005, 0.08);
    for (auto& slot : slots)
        slot.prepare (sampleRate);
    peakFilter.prepare (sampleRate);
    peakFilter.enabled = false;
    assignedLastTick.fill (false);
    // Zeroing the counter makes the next sample after a restart tick the tracker.
    decimationCounter = 0;
}

void ReferenceEngine::processChunk (juce::AudioBuffer<float>& chunk)
{
    // Setting changes between chunks ramp over the smoothing times instead of jumping.
    const auto targets = OutputTargets::from (settings);
    setTarget (blendCurve, targets.blendCurve);
    setTarget (outputGain, targets.outputGain);
    setTarget (clipAmount, targets.clip);
    setTarget (powerFade, targets.power);
    crossover.retune (settings.detectHz);

    // Only the first two channels are cleaned or mixed. Any further channels pass through
    // unchanged.
    const int numChannels = juce::jmin (chunk.getNumChannels(), 2);
    const int numSamples = juce::jmin (chunk.getNumSamples(), (int) sub.size());
    // Non-finite samples are replaced in place, so the dry signal in the second pass sees zeros
    // too.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (chunk.getSample (c, i)))
                chunk.setSample (c, i, 0.0f);

    resonance = ResonanceAmounts::fromResonance (settings.resonance);

    // An empty chunk clears the peak and does not advance the smoothers.
    if (numSamples <= 0)
    {
        subPeak = 0.0f;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        float low = 0.0f;
        if (numChannels > 0)
        {
            const float left = chunk.getSample (0, i);
            // With a single channel, left is read twice, so mono equals that channel.
            const float right = chunk.getSample (numChannels > 1 ? 1 : 0, i);
            const float mono = (left + right) * 0.5f;
            if (Crossover::beyondLimit (mono))
            {
                // Broken input: silence, and the whole sub path afresh after it.
                crossover.resetState();
                restartSubPath();
                // Only the sub is silenced here. The second pass still passes the dry sample
                // through.
                sub[(size_t) i] = 0.0f;
                continue;
            }
            low = crossover.process (mono);

            // The counter carries across chunks. With factor 8, the tracker ticks on every eighth
            // sample since the last restart.
            if (decimationCounter == 0)
            {
                tracker.tick (low);
                assignGeneratorSlots (slots, assignedLastTick, tracker.getCandidates(), settings);
                // The peak filter decides at half of slot 0's frequency.
                peakFilter.decide (slots[0].frequency * 0.5f, resonance);
            }
            decimationCounter = (decimationCounter + 1) % decimationFactor;

            // The envelope is updated first, so synthesiseSub scales by this sample's level.
            lowBandEnv.process (low);
            sub[(size_t) i] = synthesiseSub (low);
        }
        else
        {
            sub[(size_t) i] = 0.0f;
        }
        if (! std::isfinite (sub[(size_t) i]))
            sub[(size_t) i] = 0.0f;
    }

    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        // Each smoother advances once per sample and is shared by both channels.
        const float blend = blendCurve.getNextValue();
        const float gain = outputGain.getNextValue();
        const float clipMix = clipAmount.getNextValue();
        const float power = powerFade.getNextValue();
        const float wet = blend * sub[(size_t) i];

        for (int c = 0; c < numChannels; ++c)
        {
            const float dry = chunk.getSample (c, i);
            // With subSolo, the clipper sees only the wet signal, but dry remains the other end of
            // the crossfade.
            const float x = settings.subSolo ? wet : dry + wet;
            const float shaped = softClip (clipState[(size_t) c], x, clipMix);
            chunk.setSample (c, i, crossfade (dry, shaped * gain, power));
        }
        // subPeak is the largest power-weighted wet magnitude in this chunk alone.
        peak = std::max (peak, power * std::abs (wet));
    }
    subPeak = peak;
}

// The result is the envelope-weighted mean of the active slots, scaled by the low band's level.
// Slots with a frequency of zero or below are skipped.
float ReferenceEngine::synthesiseSub (float low) noexcept
{
    float sum = 0.0f, weight = 0.0f;
    for (auto& slot : slots)
    {
        if (slot.frequency <= 0.0f)
            continue;

        auto& gen = slot.generator;
        float s = gen.processSample (slot.bandPass.process (low));
        // Harmonics are added only when the generator's sample is nonzero.
        if (resonance.harmonics > 0.0f && s != 0.0f)
        {
            // sin 2p = 2 sin p cos p and sin 3p = sin p (3 - 4 sin^2 p), from one
            // evaluation at the generator's phase.
            const auto sc = sineCosine (gen.phase);
            const float h2 = (float) (2.0 * sc.sine * sc.cosine);
            const float h3 = (float) (sc.sine * (3.0 - 4.0 * sc.sine * sc.sine));
            s += (0.5f * h2 + 0.3f * h3) * resonance.harmonics * gen.lockLevel;
        }
        sum += s * gen.envelope;
        weight += gen.envelope;
    }

    // A total weight at or below 1e-9 gives silence instead of a near-zero division. For example,
    // envelopes 0.6 and 0.2 with samples 1.0 and -0.5 give (0.6 - 0.1) / 0.8 = 0.625 before the
    // level scaling.
    float value = weight > 1e-9f ? (sum / weight) * (lowBandEnv.level * 1.122f) : 0.0f;
    if (peakFilter.enabled)
        value = peakFilter.process (value);
    return value;
}
} // namespace sobrel::test

#pragma once

#include "processor/Crossover.h"
#include "processor/EngineSettings.h"
#include "processor/EnvelopeFollower.h"
#include "processor/FundamentalTracker.h"
#include "processor/OutputStage.h"
#include "processor/PeakFilter.h"
#include "processor/SlotAssignment.h"
#include "processor/SubGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace sobrel
{
// The subharmonic engine: processes chunks of one or two channels in place.
class SobrelEngine
{
public:
    static constexpr int numSlots = 3;

    void prepare (double sampleRate, int maxBlockSize);
    void processChunk (juce::AudioBuffer<float>& chunk) noexcept;

    EngineSettings settings;

    const std::array<GeneratorSlot, numSlots>& getSlots() const noexcept { return slots; }
    float getSubPeak() const noexcept { return subPeak; }
    int getDecimationFactor() const noexcept { return decimationFactor; }
    double getSampleRate() const noexcept { return sampleRate; }
    const Crossover& getCrossover() const noexcept { return crossover; }
    const FundamentalTracker& getTracker() const noexcept { return tracker; }
    const PeakFilter& getPeakFilter() const noexcept { return peakFilter; }
    float getLowBandLevel() const noexcept { return lowBandEnv.level; }
    float getHarmonicsAmount() const noexcept { return harmonicsAmount; }
    const ClipState& getClipState (int channel) const noexcept { return clipState[(size_t) channel]; }

private:
    void restartSubPath() noexcept;
    void setSmootherTargets() noexcept;
    // The low band's envelope into level, and the sub from them.
    void synthesise (const float* low, float* level, float* sub, int numSamples) noexcept;
    void renderSpan (int from, int to, const float* low, const float* level, float* sub) noexcept;

    double sampleRate = 48000.0;
    int decimationFactor = 8;
    juce::AudioBuffer<float> subBuffer;
    // Per chunk: the low band, its envelope, and the slots' weighted sum and
    // weight.
    juce::AudioBuffer<float> workBuffer;
    Crossover crossover;
    FundamentalTracker tracker;
    std::array<GeneratorSlot, numSlots> slots {};
    std::array<bool, numSlots> assignedLastTick {};
    SlotAssigner assigner;
    // The peak filter's decision depends on slot 0's frequency and the
    // resonance amounts only; it is taken again when either may have moved.
    bool peakDecisionDue = true;
    ResonanceAmounts decidedResonance;
    EnvelopeFollower lowBandEnv;
    float harmonicsAmount = 0.0f;
    ResonanceAmounts resonance;
    PeakFilter peakFilter;
    std::array<ClipState, 2> clipState {};
    int decimationCounter = 0;
    juce::LinearSmoothedValue<float> blendCurve, outputGain, clipAmount, powerFade;
    float subPeak = 0.0f;
};
} // namespace sobrel

#pragma once

#include "processor/Crossover.h"
#include "processor/EngineSettings.h"
#include "processor/EnvelopeFollower.h"
#include "processor/FundamentalTracker.h"
#include "processor/OutputStage.h"
#include "processor/PeakFilter.h"
#include "processor/SubGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace sobrel::test
{
// The engine written the plain way, one sample at a time: every tracker tick
// assigns the slots and asks the peak filter, every heard generator takes the
// sine of its phase on its own, the analysis sums its difference function in
// plain loops, and the output stage runs the per-sample clipper. The engine,
// which renders spans between the ticks that matter and runs several lanes at
// a time, is held to it.
class ReferenceEngine
{
public:
    static constexpr int numSlots = 3;

    void prepare (double sampleRate, int maxBlockSize);
    void processChunk (juce::AudioBuffer<float>& chunk);

    EngineSettings settings;

    const std::array<GeneratorSlot, numSlots>& getSlots() const noexcept { return slots; }
    const FundamentalTracker& getTracker() const noexcept { return tracker; }
    float getSubPeak() const noexcept { return subPeak; }
    const PeakFilter& getPeakFilter() const noexcept { return peakFilter; }

    // The difference function in the summation order the tracker has always
    // used, in plain loops: lane k adds the terms j = k mod 32 in order of j,
    // then the lanes are added pairwise, halving the width each time.
    static void interleavedDifference (const float* window, int maxLag, float* d) noexcept;

private:
    float synthesiseSub (float low) noexcept;
    void restartSubPath();

    double sampleRate = 48000.0;
    int decimationFactor = 8;
    std::vector<float> sub;
    Crossover crossover;
    FundamentalTracker tracker;
    std::array<GeneratorSlot, numSlots> slots {};
    std::array<bool, numSlots> assignedLastTick {};
    EnvelopeFollower lowBandEnv;
    ResonanceAmounts resonance;
    PeakFilter peakFilter;
    std::array<ClipState, 2> clipState {};
    int decimationCounter = 0;
    juce::LinearSmoothedValue<float> blendCurve, outputGain, clipAmount, powerFade;
    float subPeak = 0.0f;
};
} // namespace sobrel::test

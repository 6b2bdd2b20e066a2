#pragma once

#include "processor/Biquad.h"
#include "processor/OffsetFilter.h"

#include <cmath>

namespace sobrel
{
// The Detect low-pass: two RBJ low-pass stages that together make a
// fourth-order Butterworth, taking the mono sum with its offset removed
// (OffsetFilter).
class Crossover
{
public:
    static constexpr double stage1TwoQ = 1.0823922;
    static constexpr double stage2TwoQ = 2.61312592;
    static constexpr float retuneThresholdHz = 0.01f;

    void prepare (double newSampleRate) noexcept;

    // Redesigns when the cutoff moved by 0.01 Hz or more; the filter state is
    // kept so a retune does not click. Returns whether it redesigned.
    bool retune (float newCutoffHz) noexcept;

    float process (float x) noexcept
    {
        const float centred = offset.process (x);
        return state[1].process (stage[1], state[0].process (stage[0], centred));
    }

    // The largest mono sample the sub path takes: 24 dB above full scale, a
    // level no music reaches, even mixed hot in floating point. Beyond it the
    // input is broken (a faulty plug-in upstream, a bad sample-format
    // conversion), and the huge values would leave every filter and follower
    // behind the crossover loud for seconds, or overflow one for good. Such a
    // sample restarts the crossover and reads as 0 in the low band; the engine
    // starts the rest of the sub path afresh after it.
    //
    // Not higher: the tracker takes a stretch of loud rubbish for a
    // fundamental and hands it a slot, which keeps its frequency. Idle, that
    // slot still weighs in at the level of whatever follows, and as slot 0 it
    // tunes the resonance peak, so the sub can stay down by as much as half
    // for good. Bursts anywhere up to 60 dB above full scale do so; a restart
    // leaves no such slot behind.
    static constexpr float inputLimit = 16.0f;

    // The stretch of a chunk from its first sample beyond the limit up to and
    // including its last; empty (both at the chunk's length) when there is none.
    struct Overload
    {
        int first, end;
    };

    static bool beyondLimit (float mono) noexcept { return ! (std::abs (mono) <= inputLimit); }

    // The mono sum of a sample pair, as the crossover takes it.
    static float mono (float left, float right) noexcept { return (left + right) * 0.5f; }

    // The mono sum (left + right) / 2 of a chunk through the offset filter and
    // both stages, into low, sample for sample what process gives; a sum
    // beyond the limit (or one that overflows) restarts the filter and reads
    // as 0 (resetState).
    Overload processMono (const float* left, const float* right, float* low, int numSamples) noexcept;

    void resetState() noexcept
    {
        offset.reset();
        state[0].reset();
        state[1].reset();
    }

    float getCutoffHz() const noexcept { return cutoffHz; }
    const BiquadCoefficients& getStage (int i) const noexcept { return stage[i]; }

    static BiquadCoefficients designLowPass (double frequency, double sampleRate, double twoQ) noexcept;

private:
    void design() noexcept;

    OffsetFilter offset;
    BiquadCoefficients stage[2];
    BiquadState state[2];
    double sampleRate = 48000.0;
    float cutoffHz = 350.0f;
};
} // namespace sobrel

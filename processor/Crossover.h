#pragma once

#include "processor/Biquad.h"

namespace sobrel
{
// The Detect low-pass: two RBJ low-pass stages that together make a
// fourth-order Butterworth.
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

    float process (float x) noexcept { return state[1].process (stage[1], state[0].process (stage[0], x)); }

    // The mono sum (left + right) / 2 of a chunk through both stages, into
    // low; a sample the filter cannot represent restarts it and reads as 0
    // (resetState). Sample for sample what process gives.
    void processMono (const float* left, const float* right, float* low, int numSamples) noexcept;

    // Full-scale input near the largest float overflows the stages; their
    // state would then stay NaN for good.
    void resetState() noexcept
    {
        state[0].reset();
        state[1].reset();
    }

    float getCutoffHz() const noexcept { return cutoffHz; }
    const BiquadCoefficients& getStage (int i) const noexcept { return stage[i]; }

    static BiquadCoefficients designLowPass (double frequency, double sampleRate, double twoQ) noexcept;

private:
    void design() noexcept;

    BiquadCoefficients stage[2];
    BiquadState state[2];
    double sampleRate = 48000.0;
    float cutoffHz = 350.0f;
};
} // namespace sobrel

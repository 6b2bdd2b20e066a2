/*
 * Designs and runs the crossover's two low-pass stages. prepare sets the rate, resets the cutoff
 * to 350 Hz and clears all state, and retune redesigns only the coefficients. processMono runs a
 * chunk with its state held in locals and writes that state back at the end.
 */
#include "processor/Crossover.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
BiquadCoefficients Crossover::designLowPass (double frequency, double sampleRate, double twoQ) noexcept
{
    const auto [cosW0, alpha, a0] = RbjSection::at (frequency, sampleRate, twoQ);

    BiquadCoefficients c;
    // RBJ low-pass with every coefficient divided by a0, so the leading denominator term is 1; b2
    // equals b0, which processMono relies on.
    c.b0 = (float) ((1.0 - cosW0) / 2.0 / a0);
    c.b1 = (float) ((1.0 - cosW0) / a0);
    c.b2 = c.b0;
    c.a1 = (float) (-2.0 * cosW0 / a0);
    c.a2 = (float) ((1.0 - alpha) / a0);
    return c;
}

void Crossover::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    cutoffHz = 350.0f;
    offset.prepare (sampleRate);
    design();
    resetState();
}

bool Crossover::retune (float newCutoffHz) noexcept
{
    // Example: a move from 350 to 350.005 Hz keeps the old design, while a move to 350.02 Hz
    // redesigns.
    if (std::abs (newCutoffHz - cutoffHz) < retuneThresholdHz)
        return false;

    cutoffHz = newCutoffHz;
    design();
    return true;
}

Crossover::Overload Crossover::processMono (const float* left, const float* right, float* low, int numSamples) noexcept
{
    // Local copies keep the state in registers; writes to low cannot alias it.
    // A low-pass stage has b2 = b0, so b0 x serves both (the same product).
    const float b0 = stage[0].b0, b1 = stage[0].b1, a1 = stage[0].a1, a2 = stage[0].a2;
    const float d0 = stage[1].b0, d1 = stage[1].b1, c1 = stage[1].a1, c2 = stage[1].a2;
    float z1 = state[0].z1, z2 = state[0].z2, w1 = state[1].z1, w2 = state[1].z2;
    auto centring = offset.getRunning();
    // Both fields start at numSamples, the empty stretch; if samples 5 and 9 of 64 are beyond the
    // limit, the result is first 5 and end 10.
    Overload overload { numSamples, numSamples };
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = mono (left[i], right[i]);
        if (beyondLimit (x))
        {
            z1 = z2 = w1 = w2 = 0.0f;
            offset.reset();
            // The local copy is cleared too, or writing it back after the loop would undo the
            // offset reset.
            centring = {};
            low[i] = 0.0f;
            overload.first = std::min (overload.first, i);
            overload.end = i + 1;
            continue;
        }

        const float centred = offset.process (x, centring);
        const float bx = b0 * centred;
        const float u = bx + z1;
        z1 = b1 * centred - a1 * u + z2;
        z2 = bx - a2 * u;

        const float du = d0 * u;
        const float y = du + w1;
        w1 = d1 * u - c1 * y + w2;
        w2 = du - c2 * y;
        low[i] = y;
    }
    offset.getRunning() = centring;
    state[0].z1 = z1;
    state[0].z2 = z2;
    state[1].z1 = w1;
    state[1].z2 = w2;
    return overload;
}

void Crossover::design() noexcept
{
    // Both stages share the cutoff and differ only in their Q.
    stage[0] = designLowPass (cutoffHz, sampleRate, stage1TwoQ);
    stage[1] = designLowPass (cutoffHz, sampleRate, stage2TwoQ);
}
} // namespace sobrel

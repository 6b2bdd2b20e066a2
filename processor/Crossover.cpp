#include "processor/Crossover.h"

#include <cmath>

namespace sobrel
{
BiquadCoefficients Crossover::designLowPass (double frequency, double sampleRate, double twoQ) noexcept
{
    const double w0 = twoPi() * frequency / sampleRate;
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) / twoQ;
    const double a0 = 1.0 + alpha;

    BiquadCoefficients c;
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
    design();
    resetState();
}

bool Crossover::retune (float newCutoffHz) noexcept
{
    if (std::abs (newCutoffHz - cutoffHz) < retuneThresholdHz)
        return false;

    cutoffHz = newCutoffHz;
    design();
    return true;
}

void Crossover::design() noexcept
{
    stage[0] = designLowPass (cutoffHz, sampleRate, stage1TwoQ);
    stage[1] = designLowPass (cutoffHz, sampleRate, stage2TwoQ);
}
} // namespace sobrel

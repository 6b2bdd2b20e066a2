/*
 * Sets up the slot band-pass and sub generator for a sample rate and designs the band-pass.
 * processSample composes advance with the sine, giving silence while the generator is unheard.
 */
#include "processor/SubGenerator.h"

#include "processor/EnvelopeFollower.h"
#include "processor/FastSine.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
void BandPass::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    centreHz = 0.0f;
    b0 = b2 = a1 = a2 = 0.0f;
    z1 = z2 = 0.0f;
}

bool BandPass::retune (float frequency) noexcept
{
    // This is a hysteresis measured from the last design. At 100 Hz, 100.4 Hz keeps the
    // coefficients.
    if (centreHz > 0.0f && std::abs (frequency - centreHz) < 0.005f * centreHz)
        return false;

    centreHz = frequency;
    const double w0 = twoPi() * (double) frequency / sampleRate;
    // alpha is sin(w0)/(2Q) with Q 4. The coefficients are b0 = alpha, b1 = 0, b2 = -alpha.
    const double alpha = std::sin (w0) * 0.125;
    const double a0 = 1.0 + alpha;
    b0 = (float) (alpha / a0);
    b2 = (float) (-alpha / a0);
    a1 = (float) (-2.0 * std::cos (w0) / a0);
    a2 = (float) ((1.0 - alpha) / a0);
    return true;
}

void SubGenerator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    phase = pendingCorrection = correctionStep = 0.0;
    // With frequency 0, advance returns false until the slot is assigned.
    envelope = lockLevel = lockTarget = frequency = amplitude = amplitudeTarget = 0.0f;
    polarity = armed = false;
    stepFrequency = 0.0f;
    phaseStep = maxLockMove = 0.0;
    envAttack = onePoleCoefficient (0.005, sampleRate);
    envRelease = onePoleCoefficient (0.08, sampleRate);
    amplitudeCoef = onePoleCoefficient (0.03, sampleRate);
}

float SubGenerator::processSample (float x) noexcept
{
    if (! advance (x))
        return 0.0f;
    return (float) sineCosine (phase).sine * lockLevel;
}

void GeneratorSlot::prepare (double sampleRate) noexcept
{
    generator.prepare (sampleRate);
    bandPass.prepare (sampleRate);
    frequency = amplitude = 0.0f;
}
} // namespace sobrel

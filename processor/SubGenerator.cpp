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
    if (centreHz > 0.0f && std::abs (frequency - centreHz) < 0.005f * centreHz)
        return false;

    centreHz = frequency;
    const double w0 = twoPi() * (double) frequency / sampleRate;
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
    envelope = lockLevel = lockTarget = frequency = amplitude = amplitudeTarget = 0.0f;
    polarity = armed = false;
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

bool SubGenerator::advance (float x) noexcept
{
    const float magnitude = std::abs (x);
    envelope += (magnitude - envelope) * (magnitude > envelope ? envAttack : envRelease);
    amplitude += (amplitudeTarget - amplitude) * amplitudeCoef;
    lockTarget = amplitude >= 0.5f ? 1.0f : 0.0f;

    if (frequency <= 0.0f)
        return false;

    constexpr double pi = 3.14159265358979323846;
    const double h = 0.25 * (double) envelope;

    if ((double) x < -h)
    {
        armed = true;
    }
    else if ((double) x > h && armed)
    {
        // Alternate crossings of the fundamental pull the sub to 0 and to pi,
        // so it runs at half the fundamental and stays in step with it.
        armed = false;
        const double target = polarity ? pi : 0.0;
        polarity = ! polarity;

        double error = target - std::fmod (phase, twoPi());
        while (error > pi)
            error -= twoPi();
        while (error < -pi)
            error += twoPi();

        pendingCorrection = error;
        const double period = sampleRate / (double) frequency;
        const double maxRadians = (10.0 + 70.0 * (1.0 - (double) lockLevel)) * pi / 180.0;
        correctionStep = std::clamp (error / period, -maxRadians / period, maxRadians / period);
    }

    double applied = 0.0;
    if (pendingCorrection != 0.0 && correctionStep != 0.0)
    {
        applied = std::abs (pendingCorrection) > std::abs (correctionStep) ? correctionStep : pendingCorrection;
        pendingCorrection -= applied;
    }

    phase += pi * (double) frequency / sampleRate + applied;
    if (phase > twoPi())
        phase -= twoPi();

    const double maxMove = (double) frequency / (2.0 * sampleRate);
    lockLevel = (float) ((double) lockLevel + std::clamp ((double) lockTarget - (double) lockLevel, -maxMove, maxMove));

    // Silent while unlocked: the phase keeps running but there is nothing to
    // compute.
    return lockLevel != 0.0f;
}

void GeneratorSlot::prepare (double sampleRate) noexcept
{
    generator.prepare (sampleRate);
    bandPass.prepare (sampleRate);
    frequency = amplitude = 0.0f;
}
} // namespace sobrel

#include "processor/SubGenerator.h"

#include "processor/EnvelopeFollower.h"

namespace sobrel
{
void BandPass::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    centreHz = 0.0f;
    b0 = b2 = a1 = a2 = 0.0f;
    z1 = z2 = 0.0f;
}

bool BandPass::retune (float) noexcept
{
    return false;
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

float SubGenerator::processSample (float) noexcept
{
    // The phase-locked generator arrives with the tracker work.
    return 0.0f;
}

void GeneratorSlot::prepare (double sampleRate) noexcept
{
    generator.prepare (sampleRate);
    bandPass.prepare (sampleRate);
    frequency = amplitude = 0.0f;
}
} // namespace sobrel

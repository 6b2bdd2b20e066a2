#pragma once

#include <cmath>

namespace sobrel
{
// 1 - exp(-1 / (seconds x rate)), with the product rounded to single precision
// first, as every one-pole coefficient of the engine is made.
inline float onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    const float samples = (float) (seconds * sampleRate);
    return (float) (1.0 - std::exp (-1.0 / (double) samples));
}

// Peak follower with separate attack and release.
struct EnvelopeFollower
{
    double sampleRate = 48000.0;
    float level = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;

    void prepare (double newSampleRate, double attackSeconds, double releaseSeconds) noexcept
    {
        sampleRate = newSampleRate;
        attackCoef = onePoleCoefficient (attackSeconds, sampleRate);
        releaseCoef = onePoleCoefficient (releaseSeconds, sampleRate);
        level = 0.0f;
    }

    float process (float x) noexcept
    {
        const float magnitude = std::abs (x);
        level += (magnitude - level) * (magnitude > level ? attackCoef : releaseCoef);
        return level;
    }

    // process over a run of samples, the level after each into levels.
    void processBlock (const float* x, float* levels, int numSamples) noexcept
    {
        const float attack = attackCoef, release = releaseCoef;
        float l = level;
        for (int i = 0; i < numSamples; ++i)
        {
            const float magnitude = std::abs (x[i]);
            l += (magnitude - l) * (magnitude > l ? attack : release);
            levels[i] = l;
        }
        level = l;
    }
};
} // namespace sobrel

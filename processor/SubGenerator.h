#pragma once

#include "processor/Biquad.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
// Band-pass around a slot's fundamental (constant 0 dB peak gain, Q 4).
struct BandPass
{
    double sampleRate = 48000.0;
    float centreHz = 0.0f; // 0 = not designed
    float b0 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    void prepare (double newSampleRate) noexcept;
    // Redesigns when the frequency moved by 0.5 % or more; the state stays.
    bool retune (float frequency) noexcept;

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = z2 - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A sine one octave below the followed fundamental, phase-locked to its
// positive-going zero crossings.
struct SubGenerator
{
    double sampleRate = 48000.0;
    double phase = 0.0;
    double pendingCorrection = 0.0;
    double correctionStep = 0.0;
    float envelope = 0.0f;
    float envAttack = 0.0f, envRelease = 0.0f;
    float lockLevel = 0.0f;
    float lockTarget = 0.0f;
    float frequency = 0.0f;
    float amplitude = 0.0f;
    float amplitudeCoef = 0.0f;
    float amplitudeTarget = 0.0f;
    bool polarity = false;
    bool armed = false;

    // Per-sample phase advance and lock-level move of stepFrequency, made once
    // per frequency rather than with two divisions every sample.
    float stepFrequency = 0.0f;
    double phaseStep = 0.0;
    double maxLockMove = 0.0;

    void prepare (double newSampleRate) noexcept;
    float processSample (float x) noexcept;

    // processSample without its output: follows, triggers, corrects and
    // advances the phase and lock level. Returns whether the output can be
    // other than 0 (a frequency and a lock level above 0), so the caller
    // computes the sine only when it is heard.
    bool advance (float x) noexcept;

    // advance in its parts, for a caller that runs many samples at one
    // frequency above 0: updateSteps once, then per sample followInput and
    // advancePhase, which is advance step for step.
    void followInput (float x) noexcept;
    void updateSteps() noexcept;
    bool advancePhase (float x) noexcept;
};

// Inline: it runs per sample for every assigned slot.
inline bool SubGenerator::advance (float x) noexcept
{
    followInput (x);
    if (frequency <= 0.0f)
        return false;
    updateSteps();
    return advancePhase (x);
}

inline void SubGenerator::followInput (float x) noexcept
{
    const float magnitude = std::abs (x);
    envelope += (magnitude - envelope) * (magnitude > envelope ? envAttack : envRelease);
    amplitude += (amplitudeTarget - amplitude) * amplitudeCoef;
    lockTarget = amplitude >= 0.5f ? 1.0f : 0.0f;
}

inline void SubGenerator::updateSteps() noexcept
{
    if (frequency != stepFrequency)
    {
        stepFrequency = frequency;
        phaseStep = 3.14159265358979323846 * (double) frequency / sampleRate;
        maxLockMove = (double) frequency / (2.0 * sampleRate);
    }
}

inline bool SubGenerator::advancePhase (float x) noexcept
{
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

    phase += phaseStep + applied;
    if (phase > twoPi())
        phase -= twoPi();

    // At its target the lock level stays exactly where it is.
    if (lockLevel != lockTarget)
        lockLevel = (float) ((double) lockLevel
                             + std::clamp ((double) lockTarget - (double) lockLevel, -maxLockMove, maxLockMove));

    // Silent while unlocked: the phase keeps running but there is nothing to
    // compute.
    return lockLevel != 0.0f;
}

struct GeneratorSlot
{
    SubGenerator generator;
    BandPass bandPass;
    float frequency = 0.0f; // 0 until the slot is first assigned
    float amplitude = 0.0f;

    void prepare (double sampleRate) noexcept;
};
} // namespace sobrel

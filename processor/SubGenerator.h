#pragma once

#include "processor/Biquad.h"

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

    void prepare (double newSampleRate) noexcept;
    float processSample (float x) noexcept;

    // processSample without its output: follows, triggers, corrects and
    // advances the phase and lock level. Returns whether the output can be
    // other than 0 (a frequency and a lock level above 0), so the caller
    // computes the sine only when it is heard.
    bool advance (float x) noexcept;
};

struct GeneratorSlot
{
    SubGenerator generator;
    BandPass bandPass;
    float frequency = 0.0f; // 0 until the slot is first assigned
    float amplitude = 0.0f;

    void prepare (double sampleRate) noexcept;
};
} // namespace sobrel

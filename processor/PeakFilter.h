#pragma once

namespace sobrel
{
// How much resonance a chunk asks for.
struct ResonanceAmounts
{
    float harmonics = 0.0f;
    float peak = 0.0f;
    int active = 0; // 1 when resonance is above 0

    static ResonanceAmounts fromResonance (float resonance) noexcept;
    // Linear gain of the peak at its centre: 8 x peak dB.
    double peakGain() const noexcept;
    bool wantsBoost() const noexcept { return active == 1 && peak > 0.0f; }
};

// Peaking boost at the first slot's sub frequency, redesigned only when the
// frequency or the amount moved past a threshold.
struct PeakFilter
{
    double sampleRate = 48000.0;
    bool enabled = false;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;
    float lastSubHz = 0.0f;
    float lastPeakAmount = -1.0f;
    int lastResonanceActive = -1;

    void prepare (double newSampleRate) noexcept;
    // Returns whether a new decision was taken.
    bool decide (float subHz, const ResonanceAmounts& amounts) noexcept;

    float process (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    // process over a run in place, with the state held locally.
    void processBlock (float* samples, int numSamples) noexcept
    {
        const float c0 = b0, c1 = b1, c2 = b2, d1 = a1, d2 = a2;
        float s1 = z1, s2 = z2;
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const float y = c0 * x + s1;
            s1 = c1 * x - d1 * y + s2;
            s2 = c2 * x - d2 * y;
            samples[i] = y;
        }
        z1 = s1;
        z2 = s2;
    }
};
} // namespace sobrel

#pragma once

#include <cmath>

namespace sobrel
{
// One biquad section in transposed direct form II, single precision. Designs
// are computed in double precision and stored here as floats.
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct BiquadState
{
    float z1 = 0.0f, z2 = 0.0f;

    float process (const BiquadCoefficients& c, float x) noexcept
    {
        const float y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0f; }
};

inline double twoPi() noexcept { return 6.283185307179586476925286766559; }

// What the RBJ low-pass and high-pass designs of a section with quality
// factor Q at a frequency share, in double precision.
struct RbjSection
{
    double cosW0, alpha, a0;

    static RbjSection at (double frequency, double sampleRate, double twoQ) noexcept
    {
        const double w0 = twoPi() * frequency / sampleRate;
        const double alpha = std::sin (w0) / twoQ;
        return { std::cos (w0), alpha, 1.0 + alpha };
    }
};
} // namespace sobrel

#pragma once

#include "processor/EngineSettings.h"
#include "processor/LogCosh.h"

#include <cmath>

namespace sobrel
{
// Memory of the anti-aliased soft clipper for one output channel. The
// integral is kept in double precision: the clipper divides the difference of
// two of them by the input step.
struct ClipState
{
    float previousInput = 0.0f;
    double previousIntegral = 0.0;
};

// Where the output smoothers head for the current settings.
struct OutputTargets
{
    float blendCurve = 0.0f;
    float outputGain = 1.0f;
    float clip = 0.0f;
    float power = 1.0f;

    static OutputTargets from (const EngineSettings& s) noexcept
    {
        OutputTargets t;
        t.blendCurve = std::pow (s.blend, 1.7f);
        t.outputGain = s.outputDb <= -100.0f ? 0.0f : std::pow (10.0f, s.outputDb * 0.05f);
        t.clip = s.clip;
        t.power = s.power ? 1.0f : 0.0f;
        return t;
    }
};

inline void replaceNonFinite (float* samples, int numSamples) noexcept
{
    int i = 0;
#if SOBREL_LOGCOSH_SSE
    // Four at a time: a sample is finite unless its exponent bits are all set.
    const __m128i exponent = _mm_set1_epi32 (0x7f800000);
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 v = _mm_loadu_ps (samples + i);
        const __m128 nonFinite = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (v), exponent), exponent));
        if (_mm_movemask_ps (nonFinite) != 0)
            _mm_storeu_ps (samples + i, _mm_andnot_ps (nonFinite, v));
    }
#endif
    for (; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}


// Steps of the clipper's input at or below this use tanh of the mean instead
// of the difference quotient.
constexpr double clipQuotientThreshold = 1e-4;

// tanh clipper, anti-aliased by the first-order antiderivative method, mixed
// with the unclipped signal by clipMix. The memory is updated whether or not
// the clipper is in use, so bringing Clip up does not jump. The difference
// quotient is taken in double precision (the step of two floats is exact
// there) and only its result is rounded to single precision.
inline float softClip (ClipState& state, float x, float clipMix) noexcept
{
    const double F = logCosh (x);
    float shaped = x;

    if (clipMix > 0.0f)
    {
        const float p = state.previousInput;
        const double d = (double) x - (double) p;
        const float clipped = std::abs (d) > clipQuotientThreshold ? (float) ((F - state.previousIntegral) / d)
                                                                   : std::tanh ((p + x) * 0.5f);
        shaped = x + (clipped - x) * clipMix;
    }

    state.previousInput = x;
    state.previousIntegral = F;
    return shaped;
}

// Power switch: exact dry at 0, exact processed at 1.
inline float crossfade (float dry, float processed, float power) noexcept
{
    if (power <= 0.0f)
        return dry;
    if (power >= 1.0f)
        return processed;
    return dry + (processed - dry) * power;
}
} // namespace sobrel

#pragma once

#include <array>

namespace sobrel
{
using DifferenceCurve = std::array<float, 256>; // indexed by lag; entry 0 unused

// A local minimum of the normalised difference curve, read between whole lags.
struct CurveDip
{
    int lag = 0;
    double refinedLag = 0.0; // the bottom of the parabola through the minimum and its neighbours
    float depth = 0.0f;      // the normalised curve there
    float scale = 1.0f;      // the normalisation at this lag: the mean difference up to it

    // The difference itself at the bottom. The normalisation grows with the
    // lag wherever a slower component adds to the mean, so normalised depths
    // at different lags do not compare; these do.
    float residual() const noexcept { return depth * scale; }

    // cumulative[t]: the difference summed over lags 1 to t.
    static CurveDip at (const DifferenceCurve& normalised, const DifferenceCurve& cumulative, int lag) noexcept;
};

// Within the tolerance of a harmonic relation, which grows with the multiple.
bool isWholeMultiple (double lag, double base) noexcept;

// Whether the longer dip is the shorter period repeating rather than a period
// of its own: at a whole multiple of it, and not deeper by more than margin
// (a share of the longer lag's normalisation).
bool repeats (const CurveDip& shorter, const CurveDip& longer, float margin) noexcept;
} // namespace sobrel

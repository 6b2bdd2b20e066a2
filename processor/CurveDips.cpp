#include "processor/CurveDips.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
namespace
{
double vertexLag (const DifferenceCurve& curve, int t) noexcept
{
    const float a = curve[(size_t) (t - 1)];
    const float b = curve[(size_t) t];
    const float c = curve[(size_t) (t + 1)];
    const float den = a - 2.0f * b + c;
    if (std::abs (den) > 1e-12f)
        return (double) t + 0.5 * ((double) a - (double) c) / (double) den;
    return (double) t;
}
} // namespace

// The depth is read at the bottom of the same parabola: the value at the whole
// lag depends on how far the true period lies from it, by more than the
// margins the dips are compared with.
CurveDip CurveDip::at (const DifferenceCurve& normalised, const DifferenceCurve& cumulative, int t) noexcept
{
    const double a = normalised[(size_t) (t - 1)];
    const double b = normalised[(size_t) t];
    const double c = normalised[(size_t) (t + 1)];
    const double den = a - 2.0 * b + c;

    CurveDip dip;
    dip.lag = t;
    dip.refinedLag = vertexLag (normalised, t);
    dip.depth = (float) (den > 1e-12 ? std::max (0.0, b - (a - c) * (a - c) / (8.0 * den)) : b);
    dip.scale = cumulative[(size_t) t] / (float) t;
    return dip;
}

bool isWholeMultiple (double lag, double base) noexcept
{
    const double ratio = lag / base;
    const double whole = std::round (ratio);
    return whole >= 1.0 && std::abs (ratio - whole) < 0.06 * whole;
}

bool repeats (const CurveDip& shorter, const CurveDip& longer, float margin) noexcept
{
    if (! isWholeMultiple (longer.refinedLag, shorter.refinedLag))
        return false;

    // A period of its own leaves clearly less behind than the shorter one, by
    // the margin and by half: noise alone moves the residuals of a short
    // period and its multiples apart by a good part of themselves.
    const bool clearlyDeeper = shorter.residual() > longer.residual() + margin * longer.scale
                               && longer.residual() < 0.5f * shorter.residual();
    return ! clearlyDeeper;
}
} // namespace sobrel

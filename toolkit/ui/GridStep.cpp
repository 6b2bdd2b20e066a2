/*
 * Holds the stepping arithmetic for wheel and arrow steps. Positions are counted in steps from a
 * grid origin, and landOnGrid picks the next whole step. stepOnGrid maps a value onto a linear
 * grid (anchor plus k steps) or a ratio grid (base times step to the power k), steps it and clamps
 * it into the range; stepProportion does the same on the normalised 0..1 scale.
 */
#include "toolkit/ui/GridStep.h"

#include <algorithm>
#include <cmath>

namespace orlen5::ui
{
double landOnGrid (double t, int direction) noexcept
{
    // Example: t 2.0004 rounds to 2 and lies within 0.001 of it, so going up gives 3. t 2.4 lies
    // between points, so going up gives ceil 3 and going down gives floor 2.
    const auto r = std::round (t); // halves away from zero

    if (std::abs (t - r) < 0.001)
        return r + (direction > 0 ? 1.0 : -1.0);

    return direction > 0 ? std::ceil (t) : std::floor (t);
}

double stepSize (const FeelSpec& spec, bool fine) noexcept
{
    return fine ? spec.fineStep : spec.coarseStep;
}

double stepOnGrid (double value, int direction, const FeelSpec& spec, bool fine,
                   double rangeStart, double rangeEnd) noexcept
{
    const auto lo = std::min (rangeStart, rangeEnd);
    const auto hi = std::max (rangeStart, rangeEnd);
    const auto step = stepSize (spec, fine);

    if (spec.mode == FeelSpec::Mode::linear && step > 0.0)
    {
        const auto k = landOnGrid ((value - spec.anchor) / step, direction);
        value = spec.anchor + k * step;
    }
    else if (spec.mode == FeelSpec::Mode::ratio && step > 1.0)
    {
        const auto base = spec.anchor > 0.0 ? spec.anchor : 1.0;
        // Positions are counted in log steps. Example: anchor 100, step 2, value 400 gives t =
        // log(4) / log(2) = 2, so going up lands on k 3 and value 800. Values at or below zero are
        // raised to 1e-6 so the log stays finite.
        const auto k = landOnGrid (std::log (std::max (value, 1.0e-6) / base) / std::log (step), direction);
        value = base * std::pow (step, k);
    }

    if (value < lo)
        return lo;

    if (value > hi)
        return hi;

    return value;
}

double stepProportion (double proportion, int direction, double step) noexcept
{
    if (! (step > 0.0))
        return proportion;

    const auto k = landOnGrid (proportion / step, direction);
    // At the ends k * step can pass 0 or 1; the clamp keeps the result a valid proportion.
    return std::clamp (k * step, 0.0, 1.0);
}
} // namespace orlen5::ui

#pragma once

#include "toolkit/ui/Feel.h"

namespace orlen5::ui
{
// Where one step from position t (in steps from the grid origin) lands going
// in direction d: a value within a thousandth of a step of the grid moves a
// whole step, one between grid points only reaches the next point in the
// direction of travel.
double landOnGrid (double t, int direction) noexcept;

// One step of value on the linear or ratio grid of spec, clamped into the
// range (either order). Other modes and unusable step sizes leave the value
// unchanged, though still clamped.
double stepOnGrid (double value, int direction, const FeelSpec& spec, bool fine,
                   double rangeStart, double rangeEnd) noexcept;

// The step size spec uses for a fine or coarse step.
double stepSize (const FeelSpec& spec, bool fine) noexcept;

// One proportional step of a normalised position 0..1; a step of 0 or less
// leaves it where it is.
double stepProportion (double proportion, int direction, double step) noexcept;
} // namespace orlen5::ui

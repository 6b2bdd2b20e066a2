#pragma once

#include "processor/ParameterIds.h"

#include <cmath>
#include <functional>

namespace sobrel::hw
{
// Where a frequency sits on its printed knob scale, 0 at the start of the arc
// and 1 at its end. Both scales are logarithmic over their parameter's range,
// so octaves are evenly spaced; the plate prints them with these functions and
// the knobs point with them, so a pointer reads true against its print.
inline float detectScalePosition (float hz) { return std::log (hz / 100.0f) / 1.60943794f; }
inline float overrideScalePosition (float hz) { return std::log (hz / 20.0f) / 1.79175949f; }

// How a parameter's knob turns its pointer: by its printed scale's own
// position function for the two frequency knobs, linearly in the value (an
// empty function) for the others.
inline std::function<float (double)> knobScalePositionFor (const juce::String& paramId)
{
    if (paramId == ids::detect)
        return [] (double hz) { return detectScalePosition ((float) hz); };

    if (paramId == ids::overrideFreq)
        return [] (double hz) { return overrideScalePosition ((float) hz); };

    return {};
}
} // namespace sobrel::hw

#pragma once

namespace orlen5::ui
{
// How a continuous control behaves under the hand: step sizes and grid for
// wheel and keys, fine-drag speed, detents, snap and the reset value. Copied
// by value into every control so each knob can feel different.
struct FeelSpec
{
    enum class Mode : int
    {
        proportional = 0, // steps are fractions of the normalised 0..1 travel
        linear = 1,       // grid is anchor + k * step
        ratio = 2         // grid is base * step^k, base = anchor when above 0, else 1
    };

    Mode mode = Mode::proportional;
    double coarseStep = 0.05;
    double fineStep = 0.01;
    double anchor = 0.0;
    double fineDragFactor = 0.1;
    double detentStep = 0.0;   // 0 or less: no detents and no snapping
    double detentWidth = 0.15;
    double snapTarget = 0.0;
    double snapRadius = 0.0;   // 0 or less: off
    bool resetOnDoubleClick = true;
    double defaultValue = 0.0; // in the control's real units
};
} // namespace orlen5::ui

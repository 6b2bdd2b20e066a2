#include "toolkit/ui/WheelStepper.h"

#include <cmath>

namespace orlen5::ui
{
namespace
{
constexpr float smoothStep = 0.06f;  // smooth delta worth one step
constexpr float notchSize = 0.42f;   // delta of one notch of a typical wheel
constexpr juce::int64 forgetAfterMs = 500;
} // namespace

int WheelStepper::step (const juce::MouseWheelDetails& wheel, juce::Time eventTime)
{
    // A mostly sideways swipe counts too, right meaning down.
    const float delta = std::abs (wheel.deltaY) < std::abs (wheel.deltaX) ? -wheel.deltaX : wheel.deltaY;
    const float d = wheel.isReversed ? -delta : delta;

    if (delta == 0.0f)
        return 0;

    const auto now = eventTime.toMilliseconds();

    if (now - lastEventTime > forgetAfterMs)
        remainder = 0.0f;

    lastEventTime = now;

    if (wheel.isSmooth)
    {
        if (remainder != 0.0f && ((d > 0.0f) != (remainder > 0.0f)))
            remainder = 0.0f;

        const float total = d + remainder;
        const int n = (int) (total / smoothStep);
        remainder = total - (float) n * smoothStep;
        return n;
    }

    remainder = 0.0f;
    const int k = std::max (1, (int) std::round (std::abs (delta) / notchSize));
    return d > 0.0f ? k : -k;
}
} // namespace orlen5::ui

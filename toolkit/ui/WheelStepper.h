#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlen5::ui
{
// Turns wheel deltas into whole steps. Trackpads and smooth wheels deliver
// many tiny deltas, so the fraction of a step is carried between events; it is
// forgotten after 500 ms of stillness or when the direction turns.
struct WheelStepper
{
    float remainder = 0.0f;
    juce::int64 lastEventTime = 0; // milliseconds of the last event that moved

    // Signed whole steps this event is worth; 0 when none yet.
    int step (const juce::MouseWheelDetails& wheel, juce::Time eventTime);
};
} // namespace orlen5::ui

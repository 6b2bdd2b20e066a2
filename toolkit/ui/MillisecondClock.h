#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orlen5::ui
{
// Where controls that close gestures after a quiet time read the time. The
// system's millisecond counter by default; tests drive their own so that they
// never wait out the quiet time.
using MillisecondClock = std::function<juce::uint32()>;

inline MillisecondClock systemMillisecondClock()
{
    return [] { return juce::Time::getMillisecondCounter(); };
}
} // namespace orlen5::ui

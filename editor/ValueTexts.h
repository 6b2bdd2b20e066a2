#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <utility>

namespace sobrel::editor
{
// What a knob shows on the screen while it is touched, from its value in the
// parameter's own units.

// "50 %": the nearest whole percent, halves away from zero.
juce::String formatPercent (double value);

// "55.0 Hz" below 100 Hz (while the tenths round below 1000), "350 Hz" from there.
juce::String formatHertz (double value);

// "+1.5 dB", "0.0 dB", "-3.0 dB": a plus sign from +0.05 dB on.
juce::String formatDecibels (double value);

// The value box's own texts: two decimals for percentages and decibels, one
// for hertz, and no minus sign on a value within a hair of zero. The parser
// takes the unit typed or not, in any case, and reads a percentage as a
// fraction of 1.
std::function<juce::String (float)> makeBoxFormatter (bool percent, const juce::String& suffix);
std::function<std::optional<float> (const juce::String&)> makeBoxParser (bool percent, const juce::String& suffix);

// Each of the texts above shows the panel's dash for a value that is not a
// number. This one bounds a text to a parameter's range: a value beyond it
// (a host may send anything) reads as the nearest end.
template <typename Value>
std::function<juce::String (Value)> withinRange (juce::Range<Value> range, std::function<juce::String (Value)> format)
{
    return [range, format = std::move (format)] (Value value) { return format (range.clipValue (value)); };
}
} // namespace sobrel::editor

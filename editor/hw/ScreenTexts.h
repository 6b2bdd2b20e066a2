#pragma once

#include <juce_core/juce_core.h>

namespace sobrel::hw
{
// The left header: what the engine is doing. Values are the raw parameter
// values in their real units.
juce::String screenModeText (float power, float overrideOn, float subSolo);

// The right header: the factory preset the values are ("Kick / Four Floor
// Boost"), "Default" for the untouched defaults, otherwise "Custom".
juce::String screenPresetText (float blend, float detectHz, float resonance, float clip, float outputDb,
                               float chip1On, float chip2On, float chip3On);

// A frequency read-out on the panel: one decimal while that needs at most
// three digits (87.5), a whole number from 100 up (120); the dash for a value
// that is not a number.
juce::String screenFrequencyText (float hz);

// The characters of screenFrequencyText, in UTF-8, made without a string:
// enough to tell whether a label's text changed without allocating.
struct FrequencyDigits
{
    char text[48] {}; // room for any float written out whole

    bool operator== (const FrequencyDigits& other) const noexcept;
};

FrequencyDigits screenFrequencyDigits (float hz) noexcept;

// The same with its unit, "87.5 Hz"; the dash alone for a value that is not a
// number.
juce::String panelHertzText (float hz);

// What the panel shows where a value is missing or not a number: an em dash.
juce::String noValueText();
} // namespace sobrel::hw

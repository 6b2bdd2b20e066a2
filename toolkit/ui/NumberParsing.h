#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orlen5::ui
{
// Reads a number typed by the user, with an optional unit suffix ("12.5 dB",
// "-6dB"). Accepts a plain decimal with optional sign, fraction and exponent,
// always with a full stop as the decimal mark whatever the system's locale;
// rejects anything else (hex, "inf", thousands separators, trailing text) and
// values beyond the float range.
std::optional<float> parseNumberWithSuffix (const juce::String& text, const juce::String& suffix);
} // namespace orlen5::ui

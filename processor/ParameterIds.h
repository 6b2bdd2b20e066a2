/*
 * String ids that the host and saved state know each parameter by; the six chip switches get their
 * ids and display names built from their number rather than from constants.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace sobrel::ids
{
inline const juce::String blend { "blend" };
inline const juce::String detect { "detect" };
inline const juce::String resonance { "resonance" };
inline const juce::String clip { "clip" };
inline const juce::String output { "output" };
inline const juce::String power { "power" };
inline const juce::String overrideOn { "overrideOn" };
inline const juce::String overrideFreq { "overrideFreq" };
inline const juce::String subSolo { "subSolo" };

// Chips have no constants: "chip" + n + "On" for n from 1 to 6.
inline juce::String chip (int n) { return "chip" + juce::String (n) + "On"; }
inline juce::String chipName (int n) { return "Chip " + juce::String (n); }

inline constexpr int numChips = 6;
// Nine named ids plus numChips chip ids, the size of the array parameterIdsInHostOrder returns.
inline constexpr int numParameters = 15;
} // namespace sobrel::ids

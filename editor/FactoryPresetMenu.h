#pragma once

#include "editor/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::presets
{
// A factory row's item id in the presets menu, and back. Ids 1 to 32; the
// user section's ids start far above them.
inline constexpr int factoryMenuId (int index) noexcept { return index + 1; }
inline constexpr int factoryIndexForMenuId (int id) noexcept { return id - 1; }

// Which factory row the parameters hold now, from their current values.
int matchCurrentValues (juce::AudioProcessorValueTreeState& parameters);

// Where the previous (direction <= 0) or next key goes from the matching
// row, wrapping at both ends; without a match, next starts at the first row
// and previous at the last.
int stepTarget (int matchedIndex, int direction) noexcept;

// The factory half of the presets menu: a section per source, an item per
// row ("name   (genre)") ticked when it is tickedIndex, and a column break
// before the "Synth Bass" section.
void addFactorySection (juce::PopupMenu& menu, int tickedIndex);

// Sets Blend, Detect, Resonance, Clip and Output to the row's values and
// switches the six chips on, each parameter as its own begin, set, end. Any
// index outside the table does nothing. The parameters are looked up before
// the first host call, and nothing but them is touched afterwards: a host may
// close the editor from inside any of those calls.
void applyFactoryRow (juce::AudioProcessorValueTreeState& parameters, int index);
} // namespace sobrel::presets

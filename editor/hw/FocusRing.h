#pragma once

#include "editor/assets/HwPalette.h"

#include <juce_graphics/juce_graphics.h>

namespace sobrel::hw
{
// The keyboard focus ring's colour on every panel control but the knob.
inline constexpr ArgbColour focusRingColour { 0xFFD6D3CC };

// The ring of the small square controls (lever toggles, options dots): just
// inside the component's edge.
inline void paintRectFocusRing (juce::Graphics& g, int width, int height)
{
    g.setColour (focusRingColour);
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), 3.0f, 1.0f);
}
} // namespace sobrel::hw

#pragma once

#include <juce_graphics/juce_graphics.h>

// The toolkit's two button surfaces. Both draw only into the given context and
// hand it back with its clip and transform as they found them; only the
// current colour or fill is left changed.
namespace orlen5::glass
{
// The lit, glossy pill in an accent pair: toggled-on buttons and the hovered
// or pressed update chip. Its colours come from base and highlight alone.
void drawWetPill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base,
                  juce::Colour highlight, float cornerSize, bool pressed);

// The unlit dark glass chip: resting buttons, combo boxes, the update chip at
// rest. Its colours come from the palette; pressed overrides highlighted.
void drawGlassChip (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                    bool highlighted, bool pressed);
} // namespace orlen5::glass

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sobrel::hw
{
// The typeface of the plate's print.
juce::Font panelFont (float height, bool bold);
} // namespace sobrel::hw

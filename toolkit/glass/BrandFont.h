#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlen5
{
// The interface's one typeface: the platform's default sans-serif at the given
// height (framework font units), in style "Bold" or "Regular". Callers scale
// for zoom and add kerning themselves.
juce::Font brandFont (float size, bool bold);
} // namespace orlen5

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlen5::glass
{
// Renders one tactile cap sprite: a disc of size logical units (at least 8)
// with room for its drop shadow, at scale physical pixels per unit, its
// specular arcs tinted by tint. The look-and-feel's cap cache calls this on a
// miss; painting code asks the cache instead.
juce::Image renderTactileCap (int size, juce::Colour tint, float scale);
} // namespace orlen5::glass

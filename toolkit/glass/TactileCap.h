#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orlen5::glass
{
// The widest cap sprite rendered, in pixels. The largest cap any slider in
// the largest editor (1740 x 960) can have belongs to a rotary as tall as the
// editor: a cap of 620 units on a canvas of 992, which at four physical
// pixels per unit is 3968 pixels wide. A larger request is rendered at a
// lower resolution (at most 64 MB) and drawn stretched, rather than
// allocating whatever an absurd size or pixel scale asks for.
inline constexpr int maxCapSpritePixels = 4096;

// The largest cap drawn, in logical units: a slider over six thousand units
// across. Beyond it the geometry leaves the range the framework draws in;
// a larger request gets a cap of this size.
inline constexpr int maxCapSize = 4096;

// The side of a cap's square canvas in logical units: the disc (8 to
// maxCapSize units) with room for its drop shadow on every side.
float tactileCapCanvas (int size);

// Renders one tactile cap sprite: a disc of size logical units (8 to maxCapSize)
// with room for its drop shadow, at scale physical pixels per unit, its
// specular arcs tinted by tint. The look-and-feel's cap cache calls this on a
// miss; painting code asks the cache instead.
juce::Image renderTactileCap (int size, juce::Colour tint, float scale);
} // namespace orlen5::glass

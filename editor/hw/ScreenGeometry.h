#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace sobrel::hw
{
// The screen's frequency axis: 16 Hz to 1 kHz, logarithmic.
inline constexpr float screenLowestHz = 16.0f;
inline constexpr float screenAxisRatio = 62.5f; // 1000 / 16
inline const float screenAxisLogSpan = std::log (screenAxisRatio);

// The plot below the header band, in component units. Everything the screen
// draws or hit-tests is placed on this rectangle, so painting and the line's
// interaction always agree on where the line is.
struct ScreenPlot
{
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

    float right() const noexcept { return left + width; }

    // The spectrum's floor; the axis labels live in the 16 units below it.
    float baseline() const noexcept { return top + height - 16.0f; }

    // Inside with the left and top edges, outside with the right and bottom.
    bool contains (juce::Point<float> p) const noexcept
    {
        return p.x >= left && p.y >= top && p.x < right() && p.y < top + height;
    }

    float xForHz (float hz) const noexcept
    {
        const auto position = std::log (juce::jmax (hz, screenLowestHz) / screenLowestHz) / screenAxisLogSpan;
        return left + juce::jlimit (0.0f, 1.0f, position) * width;
    }
};

// A border of 2 units round a plot that leaves a 50-unit band at the top for
// the value boxes; s is the editor's design-unit scale.
inline ScreenPlot screenPlot (float componentWidth, float componentHeight, float s) noexcept
{
    ScreenPlot p;
    p.left = 2.0f * s;
    p.top = 52.0f * s;
    p.width = juce::jmax (0.0f, componentWidth - 4.0f * s);
    p.height = juce::jmax (0.0f, juce::jmax (0.0f, componentHeight - 4.0f * s) - 50.0f * s);
    return p;
}
} // namespace sobrel::hw

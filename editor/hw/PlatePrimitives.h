#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace sobrel::hw
{
struct ScaleTick
{
    float position; // 0 at the start of the arc, 1 at its end
    bool major;
};

using ScaleLabels = std::vector<std::pair<float, juce::String>>;

// The recurring pieces of the painted plate. Each draws the same picture for
// the same arguments, so the plate can be cached as an image; each leaves the
// fill it set last on g.
void paintPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, long long seed, float intensity);
void paintEarSlot (juce::Graphics& g, juce::Rectangle<float> slot);
void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, long long seed);
void paintKnobScaleCustom (juce::Graphics& g, juce::Point<float> centre, const std::vector<ScaleTick>& ticks,
                           const ScaleLabels& labels, float innerRadius, float majorOuterRadius,
                           float minorOuterRadius, float labelRadius, juce::Colour labelColour, bool darkPlate,
                           float fontSize);

// The figures behind the pictures, exposed so they can be checked exactly.
namespace detail
{
// Alpha byte of a coverage: 0 at or below 0, 255 at or above 1, else rounded.
juce::uint8 alphaByte (float alpha) noexcept;

// One-dimensional value noise over integer rows with smooth interpolation.
float valueNoise (unsigned long long base, int row, int period) noexcept;

struct BrushedRow
{
    bool filled = false;
    bool light = false;
    juce::uint8 alpha = 0;
};
BrushedRow brushedRow (long long seed, int row, float intensity) noexcept;

struct Streak
{
    juce::Rectangle<float> bounds;
    juce::uint8 alpha;
};

struct Blotch
{
    juce::Point<float> centre;
    float radius;
    bool light;
    juce::uint8 alpha;
};

struct Marks
{
    std::vector<Streak> streaks;
    std::vector<Blotch> blotches;
};
Marks plateMarks (juce::Rectangle<float> area, long long seed, float intensity);

float screwSlotAngle (long long seed) noexcept;

// Angle of a scale position, clockwise from straight up.
float scaleAngle (float position) noexcept;
juce::Rectangle<float> scaleLabelBox (juce::Point<float> centre, float position, float labelRadius, float fontSize) noexcept;
} // namespace detail
} // namespace sobrel::hw

#pragma once

#include "editor/hw/PlatePrimitives.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

namespace sobrel::hw
{
// Where everything on the plate goes for an editor of a given width, on the
// 1160 x 640 design grid scaled by s = width / 1160.
struct PlateLayout
{
    struct Label
    {
        juce::String text;
        juce::Rectangle<float> box;
        float fontHeight;
        float kerning;
        bool bold;
        bool secondary;
    };

    struct Scale
    {
        juce::Point<float> centre;
        float innerRadius, majorOuterRadius, minorOuterRadius, labelRadius, fontSize;
        std::vector<ScaleTick> ticks;
        ScaleLabels labels;
    };

    float s = 1.0f;
    std::array<juce::Rectangle<float>, 4> earSlots;
    std::array<juce::Point<float>, 4> screwCentres;
    std::array<long long, 4> screwSeeds {};
    float screwRadius = 0;
    std::array<float, 2> grooveX {};
    float grooveTop = 0, grooveBottom = 0;
    juce::Rectangle<float> well, meter, screen, bezel, glass;
    std::vector<Label> labels;
    std::vector<Scale> scales;
};

PlateLayout makePlateLayout (int width);

// Draws the whole plate for a component of that size, in its coordinates.
void paintPlateLayout (juce::Graphics& g, int width, int height);

// Copies the cached plate to g, rendering it first when there is none yet or
// g's physical pixel scale has changed. Returns true when it rendered.
bool paintCachedPlate (juce::Graphics& g, juce::Image& cache, float& cacheScale, int width, int height,
                       const std::function<void (juce::Graphics&, int, int)>& paintPlateInto);
} // namespace sobrel::hw

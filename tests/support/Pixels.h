#pragma once

// Snapshots of components and the few pixel measures the tests use to check
// what a component drew.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sobrel::test
{
// What the component paints, on a transparent background, at a pixel scale.
inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    // A software copy, so pixels read the same whatever the native image type.
    return image.convertedToFormat (juce::Image::ARGB);
}

// Mean of each channel over an area (unpremultiplied colours, alpha included).
struct MeanColour
{
    double a = 0, r = 0, g = 0, b = 0;
    double brightness() const { return (r + g + b) / 3.0; }
};

inline MeanColour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    MeanColour m;
    area = area.getIntersection (image.getBounds());
    const auto count = (double) area.getWidth() * (double) area.getHeight();

    if (count <= 0)
        return m;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            m.a += c.getAlpha();
            m.r += c.getRed();
            m.g += c.getGreen();
            m.b += c.getBlue();
        }

    m.a /= count;
    m.r /= count;
    m.g /= count;
    m.b /= count;
    return m;
}

inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& predicate)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;

    return count;
}

// Pixels that differ between two images of one size, within an area.
inline int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (a.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

inline int countDifferences (const juce::Image& a, const juce::Image& b)
{
    return countDifferences (a, b, a.getBounds());
}

// Two images of the same size with the same pixels.
inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    return a.getBounds() == b.getBounds() && countDifferences (a, b) == 0;
}

// A colour channel that may be off by the rounding of a premultiplied pixel.
inline bool near (int actual, int expected, int tolerance = 2)
{
    return std::abs (actual - expected) <= tolerance;
}

// Red, green and blue each within the tolerance (alpha not compared).
inline bool nearColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return near (a.getRed(), b.getRed(), tolerance) && near (a.getGreen(), b.getGreen(), tolerance)
        && near (a.getBlue(), b.getBlue(), tolerance);
}

// True when some pixel of the area is close to the colour.
inline bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return nearColour (c, colour, tolerance); }) > 0;
}
} // namespace sobrel::test

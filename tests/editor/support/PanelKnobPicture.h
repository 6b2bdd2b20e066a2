#pragma once

// Reads a painted knob back from its pixels: where its disc is, how large it
// is and where its red pointer points, without asking the knob.

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace sobrel::test
{
struct KnobPicture
{
    juce::Point<double> centre;
    double radius = 0;
    double pointerDegrees = 0; // clockwise from straight up
    int pointerPixels = 0;
};

inline bool isPointerRed (juce::Colour c)
{
    return c.getAlpha() >= 250 && c.getRed() >= 180 && c.getRed() - std::max (c.getGreen(), c.getBlue()) >= 120;
}

inline KnobPicture readKnob (const juce::Image& image)
{
    KnobPicture k;
    double sx = 0, sy = 0;
    int area = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 250)
            {
                sx += x + 0.5;
                sy += y + 0.5;
                ++area;
            }

    if (area == 0)
        return k;

    k.centre = { sx / area, sy / area };
    k.radius = std::sqrt (area / juce::MathConstants<double>::pi);

    double px = 0, py = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isPointerRed (image.getPixelAt (x, y)))
            {
                px += x + 0.5 - k.centre.x;
                py += y + 0.5 - k.centre.y;
                ++k.pointerPixels;
            }

    k.pointerDegrees = std::atan2 (px, -py) * 180.0 / juce::MathConstants<double>::pi;
    return k;
}

// The pointer angle of frame i of a strip with `last` + 1 frames over 270 degrees.
inline double frameDegrees (int frame, int last)
{
    return -135.0 + 270.0 * frame / last;
}
} // namespace sobrel::test

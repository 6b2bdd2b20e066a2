#pragma once

#include <juce_graphics/juce_graphics.h>

namespace sobrel::hw
{
// An embedded image, decoded once and then kept by the framework's image cache.
inline juce::Image embeddedImage (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The centre of a component as the panel's images are placed on it: each side
// halved in whole pixels, so an image anchored there never lands on a half pixel
// for one size and a whole one for the next.
inline juce::Point<float> integerCentre (int width, int height)
{
    return { (float) (width / 2), (float) (height / 2) };
}

// Where an image goes when the point anchor (in image pixels) lands on
// target and the image is scaled by scale about it.
inline juce::AffineTransform anchoredTransform (juce::Point<float> anchor, float scale, juce::Point<float> target)
{
    return juce::AffineTransform::translation (-anchor.x, -anchor.y).scaled (scale).translated (target);
}

// Draws a panel image through a transform with high-quality resampling. An
// invalid image draws nothing.
inline void drawPanelImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    if (! image.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
}

// Draws an image so that its anchor (a fraction of its size) lands on target,
// scaled by scale, with high-quality resampling. An invalid image draws nothing.
inline void drawAnchoredImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> anchor,
                               float scale, juce::Point<float> target)
{
    if (! image.isValid())
        return;

    const juce::Point<float> pixel { anchor.x * (float) image.getWidth(), anchor.y * (float) image.getHeight() };
    drawPanelImage (g, image, anchoredTransform (pixel, scale, target));
}

} // namespace sobrel::hw

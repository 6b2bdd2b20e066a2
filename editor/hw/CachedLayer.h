#pragma once

#include "toolkit/JuceCompat.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace sobrel::hw
{
// A layer of the panel that never moves (the plate, the screen's grid, the
// meter's face) is drawn once into an image at the display's physical pixel
// scale, at least 1, and afterwards only copied. paintLayer (juce::Graphics&)
// draws it in component coordinates of a width x height component; it runs
// when there is no image yet or g's pixel scale differs from cacheScale.
// Whoever owns the cache drops it on a resize. Returns true when it drew.
// An opaque layer (one that paints every pixel of its area) is kept without
// alpha, which is copied rather than blended when drawn, whenever its size in
// pixels is whole; otherwise its last column or row is only partly covered
// and keeps that in its alpha.
template <typename PaintLayer>
bool paintCachedLayer (juce::Graphics& g, juce::Image& cache, float& cacheScale, int width, int height,
                       PaintLayer&& paintLayer, bool opaque = false)
{
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const bool render = ! cache.isValid() || ! orlen5::compat::approximatelyEqual (cacheScale, scale);

    if (render)
    {
        const auto whole = [scale] (int length)
        {
            const auto pixels = (float) length * scale;
            return pixels == std::floor (pixels);
        };

        const auto format = opaque && whole (width) && whole (height) ? juce::Image::RGB : juce::Image::ARGB;
        cacheScale = scale;
        cache = juce::Image (format, juce::jmax (1, (int) std::ceil ((float) width * scale)),
                             juce::jmax (1, (int) std::ceil ((float) height * scale)), true, juce::NativeImageType());

        juce::Graphics layer (cache);
        layer.addTransform (juce::AffineTransform::scale (scale));
        paintLayer (layer);
    }

    if (g.isClipEmpty())
        return render;

    // The whole image, cut by the clip alone: a part of it would be a new
    // image on every paint. The renderer only visits the pixels under the
    // clip either way, and where the component starts part-way through a
    // pixel it resamples the image's inside the same as a part's.
    g.drawImageTransformed (cache, juce::AffineTransform::scale (1.0f / cacheScale));

    return render;
}
} // namespace sobrel::hw

#pragma once

// What a window repaints: the areas a component asks to have repainted (its
// own requests and its children's) gathered as the window gathers them, and
// a repaint of just those areas into an image that keeps everything else, as
// the window does it: clipped in physical pixels, rounded outwards, cleared
// first. Works without a window or a display.

#include <juce_gui_basics/juce_gui_basics.h>

namespace sobrel::test
{
// Sits on the component as its cached image, the one hook that sees every
// repaint request reaching it; the component is still painted as usual.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    // The component owns the recorder; requests stop at it and go no further.
    static RepaintRecorder& install (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        return *recorder;
    }

    // The area asked for since the last call, in the component's coordinates.
    juce::RectangleList<int> take()
    {
        auto taken = requested;
        requested.clear();
        return taken;
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }

    bool invalidateAll() override
    {
        requested.add (owner.getLocalBounds());
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        requested.add (area.getIntersection (owner.getLocalBounds()));
        return false;
    }

    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    juce::Component& owner;
    juce::RectangleList<int> requested;
};

// An area in component coordinates as the window's pixels it covers at a
// pixel scale, rounded outwards, inside an image's bounds; origin is where
// the component sits in the window.
inline juce::RectangleList<int> physicalArea (const juce::RectangleList<int>& area, float scale, juce::Rectangle<int> imageBounds,
                                              juce::Point<int> origin = {})
{
    juce::RectangleList<int> physical;

    for (const auto& r : area)
        physical.add ((r + origin) * scale);

    physical.clipTo (imageBounds);
    return physical;
}

// Repaints area (component coordinates) of a component placed at origin into
// canvas, the window's image at a pixel scale, through context, a renderer
// drawing on canvas; paint (juce::Graphics&) paints the component. Pixels
// outside the area keep what they had.
template <typename Paint>
void repaintAreaThrough (juce::LowLevelGraphicsContext& context, juce::Image& canvas, float scale,
                         const juce::RectangleList<int>& area, juce::Point<int> origin, Paint&& paint)
{
    const auto physical = physicalArea (area, scale, canvas.getBounds(), origin);

    if (physical.isEmpty())
        return;

    for (const auto& r : physical)
        canvas.clear (r);

    juce::Graphics g (context);
    g.reduceClipRegion (physical);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin (origin);
    paint (g);
}

// Repaints area (component coordinates) of c, placed at origin, into
// canvas, the window's image at a pixel scale; pixels outside the area keep
// what they had.
inline void repaintArea (juce::Component& c, juce::Image& canvas, float scale, const juce::RectangleList<int>& area,
                         juce::Point<int> origin = {})
{
    juce::LowLevelGraphicsSoftwareRenderer renderer (canvas);
    repaintAreaThrough (renderer, canvas, scale, area, origin, [&c] (juce::Graphics& g) { c.paintEntireComponent (g, true); });
}

// A whole fresh paint of c at a pixel scale, as a newly opened window shows
// it, with c placed at origin.
inline juce::Image freshPaint (juce::Component& c, float scale, juce::Point<int> origin = {})
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) (origin.x + c.getWidth()) * scale),
                       juce::roundToInt ((float) (origin.y + c.getHeight()) * scale), true);
    repaintArea (c, image, scale, c.getLocalBounds(), origin);
    return image;
}
} // namespace sobrel::test

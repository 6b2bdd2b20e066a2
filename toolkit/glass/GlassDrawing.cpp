/*
 * Paints the two button surfaces as stacked layers: optional drop shadows, a vertical body
 * gradient, then sheens clipped to the rounded body, then an inner rim stroke. The anonymous
 * helpers set a colour or gradient and fill; none of them saves state. Only the clipped block is
 * wrapped in ScopedSaveState, so each entry point leaves the clip as it found it but leaves the
 * last colour set. Corner radii come from cornerFor and are then grown or shrunk by the same
 * amount as each layer's outset or inset, so the layers stay concentric.
 */
#include "toolkit/glass/GlassDrawing.h"

#include "toolkit/glass/PaintHelpers.h"
#include "toolkit/glass/Palette.h"

namespace orlen5::glass
{
namespace
{
using Rect = juce::Rectangle<float>;

// The int is cast to uint8, so callers keep alpha within 0 to 255; a larger value wraps modulo
// 256.
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha)                     { return withAlpha (juce::Colours::white, alpha); }
juce::Colour black (int alpha)                     { return withAlpha (juce::Colours::black, alpha); }

Rect rect (float x, float y, float w, float h) { return detail::area (x, y, w, h); }

struct Stop
{
    double position;
    juce::Colour colour;
};

// A vertical gradient down the middle of the area, from y0 to y1.
juce::ColourGradient vertical (float mx, float y0, float y1, std::initializer_list<Stop> stops)
{
    juce::ColourGradient gradient;
    gradient.point1 = { mx, y0 };
    gradient.point2 = { mx, y1 };
    gradient.isRadial = false;

    for (const auto& stop : stops)
        gradient.addColour (stop.position, stop.colour);

    return gradient;
}

void fillRounded (juce::Graphics& g, Rect r, float corner, juce::Colour colour)
{
    g.setColour (colour);
    // Negative corners are clamped to 0. This matters when a caller shrinks the corner for an
    // inset: with cornerSize 0, the rim's c - 0.9 would be -0.9.
    g.fillRoundedRectangle (r, juce::jmax (0.0f, corner));
}

void fillRect (juce::Graphics& g, Rect r, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (r);
}

void fillRect (juce::Graphics& g, Rect r, const juce::ColourGradient& gradient)
{
    g.setGradientFill (gradient);
    g.fillRect (r);
}

juce::Path roundedPath (Rect r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

void strokeRounded (juce::Graphics& g, Rect r, float corner, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (r, juce::jmax (0.0f, corner), thickness);
}

// The corner actually used: never more than a full pill, never negative.
float cornerFor (Rect area, float cornerSize)
{
    // Example: height 20 and cornerSize 14 give min(10, 14) = 10, a full pill. A cornerSize of -3
    // gives 0, square corners.
    return juce::jmax (0.0f, juce::jmin (area.getHeight() / 2.0f, cornerSize));
}
} // namespace

void drawWetPill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base,
                  juce::Colour highlight, float cornerSize, bool pressed)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto mx = x + w / 2.0f;
    const auto c = cornerFor (area, cornerSize);

    // The shadow is dropped 1.1 px and left out when pressed, so a pressed pill looks sunk into
    // the surface.
    if (! pressed)
        fillRounded (g, rect (x, y + 1.1f, w, h), c, black (0x38));

    // The halo is outset 1.8 px on every side, so width and height grow by 3.6, and its corner
    // grows by 1.8 to stay concentric with the body.
    fillRounded (g, rect (x - 1.8f, y - 1.8f, w + 3.6f, h + 3.6f), c + 1.8f, withAlpha (base, 0x38));

    const auto body = roundedPath (rect (x, y, w, h), c);
    g.setGradientFill (vertical (mx, y, y + h,
                                 { { 0.0, pressed ? highlight.darker (0.08f) : highlight.brighter (0.18f) },
                                   { 1.0, pressed ? base.darker (0.25f) : base.darker (0.15f) } }));
    g.fillPath (body);

    {
        // The clip reduction lasts only to the end of this block. Everything inside is confined to
        // the rounded body, so sheens with square corners never spill past the curve.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        // The upper gloss covers the top 55% of the body and fades to fully transparent at its
        // lower edge. It is fainter when pressed.
        fillRect (g, rect (x, y, w, 0.55f * h),
                  vertical (mx, y, y + 0.55f * h,
                            { { 0.0, white (pressed ? 0x2e : 0x6b) },
                              { 0.38, white (pressed ? 0x1a : 0x38) },
                              { 1.0, white (0) } }));

        // A soft glow rises from transparent at 76% of the height to the bottom edge.
        fillRect (g, rect (x, y + 0.76f * h, w, 0.24f * h),
                  vertical (mx, y + 0.76f * h, y + h, { { 0.0, white (0) }, { 1.0, white (0x2e) } }));

        // A 1.4 px dark line along the bottom edge, cut to the body's curve by the clip.
        fillRect (g, rect (x, y + h - 1.4f, w, 1.4f), withAlpha (base.darker (0.55f), 0x73));

        // When pressed, a shade over the top 48% darkens the upper half on top of the gloss.
        if (pressed)
        {
            const auto shade = base.darker (0.62f);
            fillRect (g, rect (x, y, w, 0.48f * h),
                      vertical (mx, y, y + 0.48f * h,
                                { { 0.0, withAlpha (shade, 0x6b) },
                                  { 0.45, withAlpha (shade, 0x29) },
                                  { 1.0, withAlpha (shade, 0) } }));
        }
    }

    // The rim is inset 0.9 px with its corner reduced by 0.9 to match. It is fainter when pressed.
    strokeRounded (g, rect (x + 0.9f, y + 0.9f, w - 1.8f, h - 1.8f), c - 0.9f, 1.1f,
                   withAlpha (highlight.brighter (0.35f), pressed ? 0x4c : 0x99));
}

void drawGlassChip (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize,
                    bool highlighted, bool pressed)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto mx = x + w / 2.0f;
    const auto c = cornerFor (area, cornerSize);

    // At rest the chip casts two shadows: a tight one dropped 1.1 px and a wider, fainter one
    // outset 0.6 px. Pressing removes both.
    if (! pressed)
    {
        fillRounded (g, rect (x, y + 1.1f, w, h), c, black (0x42));
        fillRounded (g, rect (x - 0.6f, y + 1.4f, w + 1.2f, h + 1.2f), c + 0.6f, black (0x1a));
    }

    // Pressed is tested first, so it overrides highlighted; highlighted only brightens the top
    // colour.
    const auto top = pressed ? chip.darker (0.1f) : highlighted ? chipHi.brighter (0.07f) : juce::Colour (chipHi);
    const auto bottom = pressed ? chip.darker (0.02f) : chip.darker (0.1f);

    const auto body = roundedPath (rect (x, y, w, h), c);
    g.setGradientFill (vertical (mx, y, y + h, { { 0.0, top }, { 1.0, bottom } }));
    g.fillPath (body);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);

        // Pressed draws an inner dark shadow from the top and a faint light line at the bottom.
        // Resting draws a 1 px light line just below the top edge and a short sheen over the top
        // 38%.
        if (pressed)
        {
            fillRect (g, rect (x, y, w, 0.45f * h),
                      vertical (mx, y, y + 0.45f * h,
                                { { 0.0, black (0x4c) }, { 0.45, black (0x1f) }, { 1.0, black (0) } }));
            fillRect (g, rect (x, y + h - 1.2f, w, 1.2f), white (0x0d));
        }
        else
        {
            fillRect (g, rect (x + 1.0f, y + 0.8f, w - 2.0f, 1.0f), white (highlighted ? 0x29 : 0x1c));
            fillRect (g, rect (x, y, w, 0.38f * h),
                      vertical (mx, y, y + 0.38f * h,
                                { { 0.0, white (highlighted ? 0x12 : 0x0d) }, { 1.0, white (0) } }));
        }
    }

    // The rim is inset 0.4 px with its corner reduced to match, in the palette's line colour.
    strokeRounded (g, rect (x + 0.4f, y + 0.4f, w - 0.8f, h - 0.8f), c - 0.4f, 1.0f, withAlpha (line, 0xf2));
}
} // namespace orlen5::glass

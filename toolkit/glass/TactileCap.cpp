/*
 * Renders and caches the round cap sprites that sliders use as thumbs and knobs. renderTactileCap
 * paints shadow, body, sheen, rims and tinted specular arcs into a transparent square image at a
 * given pixel scale. capSpriteFor keeps one slot per requested size in the look-and-feel's fixed
 * array and re-renders a slot when its quantised tint or scale no longer match. A new size evicts
 * the least recently used slot. tactileCapCanvas gives the logical square that drawing code maps
 * each sprite onto.
 */
#include "toolkit/glass/TactileCap.h"

#include "toolkit/JuceCompat.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/glass/Palette.h"

#include <cmath>

namespace orlen5::glass
{
namespace
{
// Rounds to the nearest multiple of 1 / steps: 0.49 in 24 steps becomes 12 / 24 = 0.5.
float toSteps (float value, float steps)
{
    return (float) std::round (value * steps) / steps;
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, roundStroke (thickness));
}

// The accent brought to 24 hue steps and 16 saturation and brightness steps,
// so a small accent change does not re-render every cap.
juce::Colour quantiseCapTint (juce::Colour accent)
{
    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    accent.getHSB (hue, saturation, brightness);

    auto h = toSteps (hue, 24.0f);

    // A hue that rounds up to 24 / 24 is the same hue as 0, so both give one cache tint.
    if (h >= 1.0f)
        h = 0.0f;

    return juce::Colour::fromHSV (h, toSteps (saturation, 16.0f), toSteps (brightness, 16.0f), 1.0f);
}

float capDiameter (int size)
{
    // Sizes outside 8 to maxCapSize are drawn at the clamped size, while the cache still keys on
    // the size asked for.
    return (float) juce::jlimit (8, maxCapSize, size);
}
} // namespace

float tactileCapCanvas (int size)
{
    const auto S = capDiameter (size);
    // Example: a 52-unit cap has a pad of ceil (15.6) = 16, so its canvas is 84 units.
    return S + 2.0f * std::ceil (0.3f * S);
}

juce::Image renderTactileCap (int size, juce::Colour tint, float scale)
{
    // A scale that is not a positive number would make no image at all.
    if (! (std::isfinite (scale) && scale > 0.0f))
        scale = 1.0f;

    const auto S = capDiameter (size);
    const auto pad = std::ceil (0.3f * S);
    const auto T = tactileCapCanvas (size);

    // Capping the scale keeps the canvas within maxCapSpritePixels; a 52-unit cap at scale 2
    // becomes a 168-pixel square.
    scale = juce::jmin (scale, (float) maxCapSpritePixels / T);
    const auto px = (int) juce::jlimit (1.0, (double) maxCapSpritePixels, std::ceil ((double) scale * (double) T));

    juce::Image image (juce::Image::ARGB, px, px, true);

    {
        juce::Graphics g (image);
        // All drawing below is in logical units, and the transform maps them to pixels.
        g.addTransform (juce::AffineTransform::scale (scale));

        const auto cx = T / 2.0f, cy = T / 2.0f;
        const auto r = S / 2.0f;
        const auto black = [] (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); };

        // Drop shadow, a touch below the cap.
        {
            const auto shadowY = cy + 0.11f * r;
            const auto R = r + 0.9f * pad;
            // Radial gradient centred 0.11 r below the disc centre and fading to nothing at radius
            // R, with the stops shaping its falloff.
            juce::ColourGradient shadow (black (0x7a), cx, shadowY, black (0), cx + R, shadowY, true);
            shadow.addColour (0.6, black (0x52));
            shadow.addColour (0.78, black (0x21));
            shadow.addColour (0.91, black (0x0a));
            g.setGradientFill (shadow);
            g.fillEllipse (cx - R, shadowY - R, 2.0f * R, 2.0f * R);
        }

        // Body.
        {
            // Lighter at the top, darker at the bottom.
            juce::ColourGradient body (chipHi.brighter (0.1f), cx, cy - r, chip.darker (0.16f), cx, cy + r, false);
            body.addColour (0.52, chipHi.darker (0.03f));
            g.setGradientFill (body);
            g.fillEllipse (cx - r, cy - r, S, S);
        }

        // Top sheen, kept inside the disc.
        {
            // The disc clip lasts only for this block, so the rims and arcs after it are not
            // clipped.
            juce::Graphics::ScopedSaveState saved (g);
            juce::Path disc;
            disc.addEllipse (cx - r, cy - r, S, S);
            g.reduceClipRegion (disc);

            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x11), cx, cy - r,
                                                     juce::Colours::white.withAlpha ((juce::uint8) 0), cx, cy - r + 0.42f * S,
                                                     false));
            g.fillRect (juce::Rectangle<float> (cx - r, cy - r, S, 0.42f * S));
        }

        // Inner ring and rim.
        const auto e = 0.055f * r;
        g.setColour (black (0x1a));
        // At least one unit thick, even on small caps.
        g.drawEllipse (cx - r + e, cy - r + e, S - 2.0f * e, S - 2.0f * e, juce::jmax (0.11f * r, 1.0f));

        g.setColour (line.withAlpha ((juce::uint8) 0xf2));
        // Inset half a unit so the 1.1-unit rim falls on the disc's edge rather than outside it.
        g.drawEllipse (cx - r + 0.5f, cy - r + 0.5f, S - 1.0f, S - 1.0f, 1.1f);

        // Lower shade across the bottom of the cap.
        const auto pi = juce::MathConstants<float>::pi;
        g.setColour (black (0x57));
        // Angles around pi lie at the bottom in the clockwise-from-top convention.
        strokeArc (g, cx, cy, r - 0.8f, pi - 1.15f, pi + 1.15f, 1.2f);

        // Specular arcs: the only place the accent reaches the cap.
        float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
        tint.getHSB (hue, saturation, brightness);
        // Keeps the tint's hue at 16 % of its saturation, with brightness from 0.55 to 0.95.
        const auto specular = juce::Colour::fromHSV (hue, 0.16f * saturation,
                                                     juce::jlimit (0.0f, 1.0f, 0.55f + 0.4f * brightness), 1.0f);

        struct Arc { float halfAngle, thickness, opacity; };

        // Three arcs centred on the top, from widest and faintest to narrowest and brightest,
        // building a highlight that is strongest in the middle.
        for (const auto& arc : { Arc { 1.45f, 1.6f, 0.12f }, Arc { 1.15f, 1.3f, 0.3f }, Arc { 0.8f, 1.0f, 0.6f } })
        {
            g.setColour (specular.withAlpha (arc.opacity));
            strokeArc (g, cx, cy, r - 1.0f, -arc.halfAngle, arc.halfAngle, arc.thickness);
        }
    }

    return image;
}

// Slots are matched by size alone, so each size holds at most one slot, and a new scale or tint
// re-renders that slot in place.
const juce::Image& GlassLookAndFeel::capSpriteFor (int size, float scale)
{
    // Quantising lets small accent changes still hit the cache.
    const auto tint = quantiseCapTint (accent);

    CapSprite* slot = nullptr;

    for (auto& candidate : capSprites)
    {
        if (candidate.size == size)
        {
            slot = &candidate;
            break;
        }
    }

    // A new size takes the least recently used slot; ties go to the lowest
    // index, so an empty cache fills in order.
    if (slot == nullptr)
    {
        // Unused slots have lastUse 0, so they are taken before any used one.
        slot = &capSprites.front();

        for (auto& candidate : capSprites)
            if (candidate.lastUse < slot->lastUse)
                slot = &candidate;
    }

    // A hit needs the same size, quantised tint and scale.
    const bool hit = slot->size == size
                  && slot->tint == tint
                  && compat::approximatelyEqual (slot->scale, scale);

    if (! hit)
    {
        slot->size = size;
        slot->tint = tint;
        slot->scale = scale;
        slot->image = renderTactileCap (size, tint, scale);
    }

    // Every call, hit or miss, marks the slot as the most recently used.
    slot->lastUse = ++useClock;
    return slot->image;
}
} // namespace orlen5::glass

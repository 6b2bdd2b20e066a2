/*
 * Paints the panel's metal procedurally: a brushed plate with sheen, per-row brushing, streaks and
 * blotches; ear slots; screws with a turned cross; and knob scales with ticks and engraved labels.
 * The detail helpers depend only on their seed, row or position, so a given seed always yields the
 * same texture and screw angle. paintPlate replays them in a fixed order. Knob positions 0..1
 * become angles through scaleAngle, which both the ticks and the label boxes use.
 */
#include "editor/hw/PlatePrimitives.h"

#include "toolkit/glass/BrandFont.h"

#include <cmath>

namespace sobrel::hw
{
namespace detail
{
// Clamps before converting, so an alpha scaled past 1 by intensity cannot wrap the byte. For
// example, 0.2 gives 51.
juce::uint8 alphaByte (float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (alpha * 255.0f);
}

namespace
{
// Gives a value in -1..1 for lattice point k. It mixes k into base, multiplies the low 32 bits,
// then keeps 16 bits above the lowest 8. Bits 0 map to -1 and 65535 map to +1, and a negative k
// wraps to an unsigned value.
float lattice (unsigned long long base, long long k) noexcept
{
    auto u = base + (unsigned long long) k * 374761393ull;
    u ^= u >> 13;
    const auto p = (unsigned long long) (juce::uint32) u * 15834977ull;
    const auto bits = (juce::uint32) ((p >> 8) & 0xFFFFu);
    return (float) bits / 65535.0f * 2.0f - 1.0f;
}
} // namespace

// Gives smooth one-dimensional noise: row/period falls between lattice points floor(q) and
// floor(q)+1, which are blended with the weight (3-2t)t². For example, row 4 with period 3 gives
// t≈0.333 and weight ≈0.259 toward the next point.
float valueNoise (unsigned long long base, int row, int period) noexcept
{
    const auto q = (float) row / (float) period;
    const auto i = std::floor (q);
    const auto t = q - i;
    const auto k = (long long) i;
    const auto a = lattice (base, k), b = lattice (base, k + 1);
    return a + (b - a) * (3.0f - 2.0f * t) * t * t;
}

// Each row blends fine noise (period 3) with coarse noise (period 17), using two bases derived
// from the seed. The sign of the blend chooses a light or dark line, and its size, times 0.013 and
// intensity, sets the alpha.
BrushedRow brushedRow (long long seed, int row, float intensity) noexcept
{
    const auto base1 = (unsigned long long) seed * 668265263ull;
    const auto base2 = base1 + 4677856841ull;
    const auto n = 0.6f * valueNoise (base1, row, 3) + 0.4f * valueNoise (base2, row, 17);
    const auto a = std::abs (n) * 0.013f * intensity;
    // Rows fainter than 0.0015 come back unfilled, so paintPlate skips them. For example, n = 0.5
    // at intensity 1 gives a = 0.0065, which becomes byte 2.
    if (a < 0.0015f)
        return {};
    return { true, n > 0.0f, a >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (a * 255.0f) };
}

// Makes 40 streaks, then 18 blotches, all from one seeded Random, so a given seed and area always
// yield the same marks.
Marks plateMarks (juce::Rectangle<float> area, long long seed, float intensity)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Random random (seed);
    Marks marks;

    // The draws are taken one statement at a time: their order is the texture.
    for (int i = 0; i < 40; ++i)
    {
        const auto f1 = random.nextFloat();
        const auto f2 = random.nextFloat();
        const auto f3 = random.nextFloat();
        const auto f4 = random.nextFloat();
        const auto sy = y + f1 * h;
        // Streaks start in the left quarter. Each is half to all of the width long but clipped at
        // the right edge. With w = 400 and f2 = f3 near 1, it starts 100 in and is 300 long.
        const auto sx = x + f2 * w * 0.25f;
        const auto length = juce::jmin (x + w - sx, (0.5f + 0.5f * f3) * w);
        // The alpha is 0.008..0.018 times intensity, which is bytes 2 to 5 at intensity 1.
        marks.streaks.push_back ({ { sx, sy, length, 1.0f }, alphaByte ((0.008f + 0.01f * f4) * intensity) });
    }

    for (int i = 0; i < 18; ++i)
    {
        const auto bx = x + random.nextFloat() * w;
        const auto by = y + random.nextFloat() * h;
        // A blotch's radius is 0.05 to 0.18 of the width. Its alpha, unlike a streak's, is not
        // scaled by intensity and stays at or below byte 2.
        const auto radius = (0.05f + 0.13f * random.nextFloat()) * w;
        const auto light = random.nextBool();
        const auto alpha = random.nextFloat() * 0.008f;
        marks.blotches.push_back ({ { bx, by }, radius, light, alphaByte (alpha) });
    }
    return marks;
}

// Mixes the seed before seeding Random; a single draw then gives the cross an angle in [0, pi).
float screwSlotAngle (long long seed) noexcept
{
    const auto mixed = (unsigned long long) seed * 2654435761ull + 97ull;
    juce::Random random ((juce::int64) mixed);
    return juce::MathConstants<float>::pi * random.nextFloat();
}

// Maps position 0..1 to -2.356..+2.356 radians, measured clockwise from straight up. For example,
// 0.5 gives 0, the top.
float scaleAngle (float position) noexcept { return position * 4.712f - 2.356f; }

// Returns a 44-pixel-wide box centred on the scale point at labelRadius. It is 1.2 font sizes
// tall, with its top 0.55 font sizes above the point, so the text's middle sits near the point.
juce::Rectangle<float> scaleLabelBox (juce::Point<float> centre, float position, float labelRadius, float fontSize) noexcept
{
    const auto a = scaleAngle (position);
    return { centre.x + std::sin (a) * labelRadius - 22.0f, centre.y - std::cos (a) * labelRadius - 0.55f * fontSize,
             44.0f, 1.2f * fontSize };
}
} // namespace detail

// Paints in layers, each over the last: the base fill; a sheen from faint white at the top to
// faint black at the bottom; brushed rows; streaks; then blotches.
void paintPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, long long seed, float intensity)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    g.setColour (base);
    g.fillRect (area);

    juce::ColourGradient sheen (juce::Colours::white.withAlpha ((juce::uint8) 0x0a), x, y,
                                juce::Colours::black.withAlpha ((juce::uint8) 0x0f), x, y + h, false);
    sheen.addColour (0.35, juce::Colours::white.withAlpha ((juce::uint8) 0x02));
    g.setGradientFill (sheen);
    g.fillRect (area);

    // Rows are indexed by absolute y, so the brushing depends on where the area sits as well as
    // its size.
    for (int r = (int) y; r < (int) (y + h); ++r)
    {
        const auto row = detail::brushedRow (seed, r, intensity);
        if (! row.filled)
            continue;
        g.setColour ((row.light ? juce::Colours::white : juce::Colours::black).withAlpha (row.alpha));
        g.fillRect (juce::Rectangle<float> (x, (float) r, w, 1.0f));
    }

    // The marks are generated again on every paint; the same seed makes them identical each time.
    const auto marks = detail::plateMarks (area, seed, intensity);
    for (const auto& streak : marks.streaks)
    {
        g.setColour (juce::Colours::white.withAlpha (streak.alpha));
        g.fillRect (streak.bounds);
    }
    for (const auto& blotch : marks.blotches)
    {
        const auto colour = (blotch.light ? juce::Colours::white : juce::Colours::black).withAlpha (blotch.alpha);
        g.setGradientFill (juce::ColourGradient (colour, blotch.centre.x, blotch.centre.y, juce::Colours::transparentBlack,
                                                 blotch.centre.x + blotch.radius, blotch.centre.y + blotch.radius, true));
        g.fillEllipse (blotch.centre.x - blotch.radius, blotch.centre.y - blotch.radius, 2.0f * blotch.radius,
                       2.0f * blotch.radius);
    }
}

void paintEarSlot (juce::Graphics& g, juce::Rectangle<float> slot)
{
    const auto x = slot.getX(), y = slot.getY(), w = slot.getWidth(), h = slot.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF030404), x, y, juce::Colour (0xFF0A0B0D), x, y + h, false));
    g.fillRoundedRectangle (slot, h * 0.5f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xa6));
    g.drawRoundedRectangle ({ x, y - 0.5f, w, h }, h * 0.5f, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle ({ x + 2.0f, y + h - 1.4f, w - 4.0f, 1.2f }, 0.6f);
}

void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, long long seed)
{
    const auto cx = centre.x, cy = centre.y, r = radius;
    const auto black = [] (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); };
    const auto white = [] (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); };

    g.setColour (black (0x47));
    // The drop shadow has radius 1.05r and is centred about 0.225r right of and 0.35r below the
    // screw's centre.
    g.fillEllipse (cx - r + 0.175f * r, cy - r + 0.35f * 0.866f * r, 2.1f * r, 2.1f * r);

    g.setGradientFill (juce::ColourGradient (black (0x73), cx, cy, juce::Colours::transparentBlack, cx + 1.5f * r, cy + 1.5f * r, true));
    g.fillEllipse (cx - 1.35f * r, cy - 1.28f * r, 2.8f * r, 2.8f * r);

    g.setColour (black (0x8c));
    g.drawEllipse (cx - 1.12f * r, cy - 1.12f * r, 2.24f * r, 2.24f * r, 1.0f);
    g.setColour (black (0x59));
    g.drawEllipse (cx - 1.02f * r, cy - 1.02f * r, 2.04f * r, 2.04f * r, 1.0f);

    // The head is a radial gradient, light toward the upper left and dark toward the lower right.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFB9BCC0), cx - 0.45f * r, cy - 0.5f * r,
                                             juce::Colour (0xFF54585E), cx + 0.8f * r, cy + 0.9f * r, true));
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // The Phillips cross, turned by the screw's own seed.
    const auto theta = detail::screwSlotAngle (seed);
    juce::Path slot;
    // The slot is centred on the origin, so rotating before translating turns it about the screw's
    // centre.
    slot.addRoundedRectangle (-0.85f * r, -0.14f * r, 1.7f * r, 0.28f * r, 0.1f * r);
    g.setColour (black (0xb8));
    for (const auto angle : { theta, theta + juce::MathConstants<float>::halfPi })
        if (! g.isClipEmpty())
            g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (cx, cy));

    g.setColour (white (0x59));
    g.fillEllipse (cx - 0.52f * r, cy - 0.64f * r, 0.45f * r, 0.24f * r);
    g.setColour (white (0x1f));
    g.fillEllipse (cx - 0.7f * r, cy - 0.75f * r, 0.9f * r, 0.55f * r);
}

// Draws each tick from innerRadius out to the major or minor radius at its scale angle. Major
// ticks are brighter and 1.4 wide, and on a light plate each tick gets a faint white line one
// pixel lower.
void paintKnobScaleCustom (juce::Graphics& g, juce::Point<float> centre, const std::vector<ScaleTick>& ticks,
                           const ScaleLabels& labels, float innerRadius, float majorOuterRadius,
                           float minorOuterRadius, float labelRadius, juce::Colour labelColour, bool darkPlate,
                           float fontSize)
{
    // The angle runs clockwise from up: x follows sin, and y subtracts cos because screen y grows
    // downward.
    const auto pointAt = [centre] (float angle, float rho)
    { return juce::Point<float> (centre.x + std::sin (angle) * rho, centre.y - std::cos (angle) * rho); };

    for (const auto& tick : ticks)
    {
        const auto a = detail::scaleAngle (tick.position);
        const auto from = pointAt (a, innerRadius);
        const auto to = pointAt (a, tick.major ? majorOuterRadius : minorOuterRadius);
        g.setColour (juce::Colour (tick.major ? 0xE6BDBAB2 : 0x8CBDBAB2));
        g.drawLine ({ from, to }, tick.major ? 1.4f : 1.0f);
        if (! darkPlate)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
            g.drawLine ({ from.translated (0, 1), to.translated (0, 1) }, 0.6f);
        }
    }

    // With no labels, the font is never set up.
    if (labels.empty())
        return;

    const auto font = orlen5::brandFont (fontSize, false);
    g.setFont (font);
    for (const auto& [position, text] : labels)
    {
        const auto box = detail::scaleLabelBox (centre, position, labelRadius, fontSize);
        // An engraving catches light on its lower lip; on a dark plate only
        // large print shows it.
        if (! darkPlate || font.getHeight() >= 15.0f)
        {
            // The lip is one pixel lower than the text. It is white at half alpha on a light plate
            // and the label colour at very low alpha on a dark one.
            g.setColour (darkPlate ? labelColour.withAlpha ((juce::uint8) 0x0f) : juce::Colours::white.withAlpha ((juce::uint8) 0x80));
            g.drawText (text, box.translated (0, 1), juce::Justification::centred, true);
        }
        g.setColour (labelColour.withAlpha ((juce::uint8) 0xeb));
        g.drawText (text, box, juce::Justification::centred, true);
    }
}
} // namespace sobrel::hw

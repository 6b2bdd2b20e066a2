/*
 * Paints the glass look's linear and rotary sliders. Both routines fade as one when the slider is
 * disabled, via FadeWhenDisabled. Each draws its thumb or knob as a tactile cap sprite fetched
 * from the look-and-feel's cache at the context's physical pixel scale, then draws accent-tinted
 * fills, focus rings and grip marks on top. Linear styles other than plain horizontal and vertical
 * go to the V4 drawing. The accent pair set on the look-and-feel tints the fills and, through the
 * cache, the caps.
 */
#include "toolkit/glass/GlassLookAndFeel.h"

#include "toolkit/glass/PaintHelpers.h"
#include "toolkit/glass/Palette.h"
#include "toolkit/glass/TactileCap.h"

#include <cmath>

namespace orlen5::glass
{
namespace
{
// Alpha is given as a byte, 0 to 255.
juce::Colour withAlpha (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// An open arc in the framework's rotary convention: radians clockwise from twelve o'clock, started
// as a new subpath.
juce::Path arcPath (float cx, float cy, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return arc;
}

// Physical pixels per logical unit, never below one.
float pixelScaleOf (juce::Graphics& g)
{
    return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

// Draws a cached sprite so that one image pixel covers one physical pixel.
// A sprite that had to be rendered at a lower resolution still covers its
// cap's whole canvas.
void drawSprite (juce::Graphics& g, const juce::Image& sprite, int capSize, float pixelScale, juce::Point<float> centre)
{
    if (! sprite.isValid() || sprite.getWidth() <= 0 || sprite.getHeight() <= 0)
        return;

    const auto canvas = tactileCapCanvas (capSize);
    // Example: a 16-unit cap has a 26-unit canvas, and at scale 2 its 52-pixel sprite maps back to
    // 26 units. A 620-unit cap at scale 8 is held to 4096 pixels, which map to only 512 units, so
    // the 992-unit canvas wins and the sprite is stretched.
    const juce::Rectangle<float> target (juce::jmax ((float) sprite.getWidth() / pixelScale, canvas),
                                         juce::jmax ((float) sprite.getHeight() / pixelScale, canvas));

    // The framework draws images with the alpha of the colour in force, which
    // here may be a faint track colour or whatever the caller left.
    g.setColour (juce::Colours::black);
    g.drawImage (sprite, target.withCentre (centre), juce::RectanglePlacement::stretchToFit);
}

// Unit vector for a rotary angle: 0 points up and positive angles turn clockwise on screen, so pi
// / 2 gives (1, 0), matching arcPath.
juce::Point<float> direction (float angle)
{
    return { std::sin (angle), -std::cos (angle) };
}
} // namespace

void GlassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float minSliderPos, float maxSliderPos,
                                         juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the two plain linear styles are drawn here; every other style keeps the V4 drawing,
    // before any state is saved.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos,
                                                maxSliderPos, style, slider);
        return;
    }

    // Held to the end of the routine: the state is restored, and a disabled slider's layer is
    // composited, when it goes out of scope.
    const detail::FadeWhenDisabled fade (g, slider);

    // Negative sizes are treated as empty.
    width = juce::jmax (0, width);
    height = juce::jmax (0, height);

    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // Track, centred in the slider's region.
    const auto length = (float) juce::jmax ((horizontal ? width : height) - 8, 8);
    // Example: a horizontal slider 200 by 20 gets a 192-unit track, 5 units thick, at x + 4, y +
    // 7.5. The track is at least 8 units long even on a smaller slider.
    const auto tw = horizontal ? length : 5.0f;
    const auto th = horizontal ? 5.0f : length;
    const auto tx = fx + (fw - tw) / 2.0f;
    const auto ty = fy + (fh - th) / 2.0f;

    g.setColour (meterTrack);
    g.fillRoundedRectangle (tx, ty, tw, th, 2.5f);

    // An inset look: a dark line inside the track's top (or left) edge and a faint light line just
    // outside its bottom (or right) edge, both kept 1.5 units from the ends.
    g.setColour (withAlpha (juce::Colours::black, 0x73));
    g.fillRect (horizontal ? detail::area (tx + 1.5f, ty, tw - 3.0f, 1.2f)
                           : detail::area (tx, ty + 1.5f, 1.2f, th - 3.0f));

    g.setColour (withAlpha (juce::Colours::white, 0x0f));
    g.fillRect (horizontal ? detail::area (tx + 1.5f, ty + th + 0.4f, tw - 3.0f, 1.0f)
                           : detail::area (tx + tw + 0.4f, ty + 1.5f, 1.0f, th - 3.0f));

    // The framework's position runs over the whole region it gave us; carry it
    // over to the track so both ends of the travel reach the track's ends.
    const auto region = horizontal ? fw : fh;
    // Example: with that slider at x = 0 and sliderPos 100, along is 0.5, so the thumb sits at tx
    // + 96, the track's middle. A zero-size region or a non-finite position falls back to the
    // track's start.
    const auto along = region > 0.0f ? ((horizontal ? sliderPos - fx : sliderPos - fy) / region) : 0.0f;
    const auto proportion = juce::jlimit (0.0f, 1.0f, std::isfinite (along) ? along : 0.0f);
    const auto p = horizontal ? tx + proportion * tw : ty + proportion * th;

    // The horizontal fill runs from the left end to the thumb; the vertical fill runs from the
    // thumb down to the bottom end.
    const auto fill = horizontal ? juce::Rectangle<float> (tx, ty, p - tx, th)
                                 : juce::Rectangle<float> (tx, p, tw, ty + th - p);

    // A fill under one unit, at or near the start, draws nothing.
    if ((horizontal ? fill.getWidth() : fill.getHeight()) > 1.0f)
    {
        // A translucent halo 2 units wider, then the fill itself, running from the accent at its
        // bottom left to the light accent at its top right.
        g.setColour (withAlpha (accent, 0x33));
        g.fillRoundedRectangle (fill.expanded (2.0f), 4.5f);

        g.setGradientFill (juce::ColourGradient (accent, fill.getBottomLeft(), accentLight, fill.getTopRight(), false));
        g.fillRoundedRectangle (fill, 2.5f);
    }

    // Thumb: a cached cap sized from the slider's cross extent.
    const int cross = horizontal ? height : width;
    // Example: a 20-unit-tall horizontal slider gets a 16-unit cap. Anything under 16 gets 12, and
    // from 24 up the cap stays at 20.
    const int capSize = cross < 16 ? 12 : juce::jmin (cross, 24) - 4;
    const auto centre = horizontal ? juce::Point<float> (p, ty + th / 2.0f)
                                   : juce::Point<float> (tx + tw / 2.0f, p);
    const auto pixelScale = pixelScaleOf (g);
    drawSprite (g, capSpriteFor (capSize, pixelScale), capSize, pixelScale, centre);

    // Passing true also counts focus held by a child, such as the value text box.
    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (withAlpha (textHi, 0xa6));
        g.drawRoundedRectangle (detail::area (fx + 1.0f, fy + 1.0f, fw - 2.0f, fh - 2.0f), 4.0f, 1.2f);
    }

    // A grip line across the thumb, at right angles to the travel, 0.42 of the cap long: 6.7 units
    // on a 16-unit cap.
    const auto d = (float) capSize * 0.21f;
    g.setColour (withAlpha (textHi, 0xeb));

    if (horizontal)
        g.drawLine (centre.x, centre.y - d, centre.x, centre.y + d, 1.6f);
    else
        g.drawLine (centre.x - d, centre.y, centre.x + d, centre.y, 1.6f);
}

void GlassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float rotaryStartAngle,
                                         float rotaryEndAngle, juce::Slider& slider)
{
    const detail::FadeWhenDisabled fade (g, slider);

    width = juce::jmax (0, width);
    height = juce::jmax (0, height);

    // A 6-unit margin on every side, then the largest centred square. Example: 100 by 100 gives d
    // = 88 and r = 44, centre at x + 50, ring radius 39.5, cap radius 26.07 and a 52-unit cap.
    const auto innerW = (float) width - 12.0f, innerH = (float) height - 12.0f;
    const auto d = juce::jmin (innerW, innerH);
    const auto r = d / 2.0f;
    const auto sx = (float) x + 6.0f + (innerW - d) / 2.0f;
    const auto sy = (float) y + 6.0f + (innerH - d) / 2.0f;
    const auto cx = sx + r, cy = sy + r;
    const auto ringR = r - 4.5f;
    const auto capR = 0.66f * ringR;
    // Never below 10 units, so a knob too small for its ring still shows a cap.
    const int capSize = juce::jmax (10, juce::roundToInt (capR + capR));

    const auto pixelScale = pixelScaleOf (g);
    // The cap goes down first so the outlines, arcs and pointer lie over it.
    drawSprite (g, capSpriteFor (capSize, pixelScale), capSize, pixelScale, { cx, cy });

    const auto outer = detail::area (sx - 1.0f, sy - 1.0f, d + 2.0f, d + 2.0f);

    // Focus outranks hover: a focused knob gets only the brighter, thicker outline.
    if (slider.hasKeyboardFocus (true))
    {
        g.setColour (withAlpha (textHi, 0xa6));
        g.drawEllipse (outer, 1.3f);
    }
    else if (slider.isMouseOverOrDragging (false))
    {
        g.setColour (withAlpha (textHi, 0x40));
        g.drawEllipse (outer, 0.8f);
    }

    // Below about 21 px the ring radius turns negative: its arcs, ticks, tip
    // and pointer would come out mirrored, so the cap stands alone.
    if (ringR <= 0.0f)
        return;

    // Ticks need at least 10.5 units between cap and ring. In the 100-unit example the gap is
    // about 13.4, so ticks run from 28.6 to 31.9 units out. The outer end also stays at least 5
    // units inside the ring.
    if (ringR - capR >= 10.5f)
    {
        const auto inner = capR + 2.5f;
        const auto outerTick = juce::jmin (ringR - 5.0f, capR + 5.8f);

        // 21 ticks spread evenly over the rotary range; every fifth one, at 0, 25, 50, 75 and 100
        // %, is brighter.
        for (int i = 0; i <= 20; ++i)
        {
            const auto a = rotaryStartAngle + (float) i * (rotaryEndAngle - rotaryStartAngle) / 20.0f;
            const auto dir = direction (a);
            g.setColour (withAlpha (textFaint, i % 5 == 0 ? 0x8c : 0x52));
            g.drawLine (cx + dir.x * inner, cy + dir.y * inner, cx + dir.x * outerTick, cy + dir.y * outerTick, 1.0f);
        }
    }

    g.setColour (withAlpha (line, 0xe6));
    // The whole travel as a thin line-coloured arc, with the value arc stroked over it.
    g.strokePath (arcPath (cx, cy, ringR, rotaryStartAngle, rotaryEndAngle), roundStroke (1.6f));

    const auto va = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    // Skipped at or very near the start, where only the round caps of an almost empty arc would
    // show.
    if (sliderPosProportional > 0.004f)
    {
        const auto value = arcPath (cx, cy, ringR, rotaryStartAngle, va);

        g.setColour (withAlpha (accent, 0x29));
        g.strokePath (value, roundStroke (9.0f));

        // Diagonal gradient over the ring's bounding square, from the accent at bottom left to the
        // light accent at top right.
        g.setGradientFill (juce::ColourGradient (accent, cx - ringR, cy + ringR, accentLight, cx + ringR, cy - ringR, false));
        g.strokePath (value, roundStroke (3.0f));
    }

    // Pointer on the cap face, from 45 % to 88 % of its radius, along the value angle.
    const auto dir = direction (va);
    g.setColour (withAlpha (textHi, 0xeb));
    g.drawLine (cx + dir.x * 0.45f * capR, cy + dir.y * 0.45f * capR,
                cx + dir.x * 0.88f * capR, cy + dir.y * 0.88f * capR, 2.0f);

    // A dot where the value arc ends on the ring: a 9-unit soft halo under a 4.2-unit solid core.
    const juce::Point<float> tip (cx + dir.x * ringR, cy + dir.y * ringR);
    g.setColour (withAlpha (accentLight, 0x59));
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (tip));
    g.setColour (accentLight);
    g.fillEllipse (juce::Rectangle<float> (4.2f, 4.2f).withCentre (tip));
}
} // namespace orlen5::glass

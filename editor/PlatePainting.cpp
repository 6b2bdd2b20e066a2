/*
 * Paints the fixed front plate behind the controls. makePlateLayout turns design coordinates on
 * the 1160-wide grid into scaled geometry: rack ear slots, screws, grooves, the meter well, the
 * screen bezel and glass, engraved labels and printed knob scales. paintPlateLayout rebuilds that
 * layout on each call and paints it back to front with palette A, so later layers cover earlier
 * ones. paintCachedPlate hands a plate painter to paintCachedLayer, with the size clamped to at
 * least 1 x 1.
 */
#include "editor/PlatePainting.h"

#include "editor/assets/HwPalette.h"
#include "editor/hw/CachedLayer.h"
#include "editor/hw/ScalePositions.h"
#include "toolkit/glass/BrandFont.h"

#include <cmath>

namespace sobrel::hw
{
namespace
{
// Same value as the editor layout's design width. The plate's screen and meter boxes line up with
// the child components only while both agree.
constexpr float designWidth = 1160.0f;

juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }

// count ticks spread evenly from 0 to 1, every majorEvery-th one major. Example: (21, 5) places
// ticks 0.05 apart, with majors at 0, 0.25, 0.5, 0.75 and 1. count must be at least 2, since
// positions divide by count - 1.
std::vector<ScaleTick> evenTicks (int count, int majorEvery)
{
    std::vector<ScaleTick> ticks;
    for (int i = 0; i < count; ++i)
        ticks.push_back ({ (float) i / (float) (count - 1), i % majorEvery == 0 });
    return ticks;
}
} // namespace

PlateLayout makePlateLayout (int width)
{
    PlateLayout p;
    const auto s = (float) width / designWidth;
    p.s = s;
    // Rounds each scaled value to a whole pixel, as the editor layout does, so boxes land where
    // the children do. Screws, grooves and scale centres use the unrounded s.
    const auto R = [s] (float v) { return (float) juce::roundToInt (v * s); };
    const auto box = [&R] (float x, float y, float w, float h) { return juce::Rectangle<float> (R (x), R (y), R (w), R (h)); };

    // Top and bottom slots on the left ear, then on the right.
    p.earSlots = { box (7, 85, 20, 9), box (7, 545, 20, 9), box (1133, 85, 20, 9), box (1133, 545, 20, 9) };

    p.screwRadius = 8.0f * s;
    const juce::Point<float> screws[] = { { 52, 34 }, { 1108, 34 }, { 52, 606 }, { 1108, 606 } };
    for (size_t i = 0; i < 4; ++i)
    {
        p.screwCentres[i] = screws[i] * s;
        // The slots turn with the editor's size, as real screws never sit alike.
        p.screwSeeds[i] = (long long) (3.0f * p.screwCentres[i].x + p.screwCentres[i].y);
    }

    // Two vertical grooves at design x 339 and 843, running from y 304 to 598.
    p.grooveX = { 339.0f * s, 843.0f * s };
    p.grooveTop = 304.0f * s;
    p.grooveBottom = 598.0f * s;

    p.well = box (432, 310, 276, 140);
    p.meter = box (460, 320, 220, 112);
    p.screen = box (90, 30, 980, 200);
    // The bezel reaches 10 * s beyond the screen and the glass 4 * s, so the glass sits inside the
    // bezel.
    p.bezel = p.screen.expanded (10.0f * s);
    p.glass = p.screen.expanded (4.0f * s);

    struct LabelRow
    {
        const char* text;
        float size, x, y, width, kerning;
        bool bold, secondary;
    };
    const LabelRow rows[] = {
        { "LOCATED SUBHARMONICS", 10.5f, 330, 300, 500, 0.06f, false, true },
        { "BLEND", 15, 110, 522, 180, 0.06f, true, false },
        { "RESONANCE", 11, 360, 590, 120, 0.06f, false, true },
        { "DETECT", 11, 510, 590, 120, 0.06f, false, true },
        { "OVERRIDE", 11, 660, 590, 120, 0.06f, false, true },
        { "ENGAGE", 10, 772, 590, 80, 0.06f, false, true },
        { "OUTPUT", 13, 866, 440, 140, 0.06f, true, false },
        { "CLIP", 11, 876, 590, 120, 0.06f, false, true },
        { "POWER", 10, 1050, 566, 80, 0.06f, false, true },
        { "TESSAL SOBREL   -   SUBHARMONIC SYNTHESIZER   -   MODEL KR-41", 11, 330, 612, 500, 0.08f, false, true },
    };
    for (const auto& r : rows)
        p.labels.push_back ({ r.text, box (r.x, r.y - r.size, r.width, 1.4f * r.size), r.size * s, r.kerning, r.bold, r.secondary });

    const auto scale = [&p, s] (float cx, float cy, float inner, float major, float minor, float label, float font,
                                std::vector<ScaleTick> ticks, ScaleLabels labels)
    {
        // Radii in order: tick inner end, major tick outer end, minor tick outer end, label ring,
        // then the font size. All are scaled by s.
        p.scales.push_back ({ { cx * s, cy * s }, inner * s, major * s, minor * s, label * s, font * s,
                              std::move (ticks), std::move (labels) });
    };

    // Blend: 21 ticks with majors every 5, labelled 0 to 100 at the quarters.
    scale (200, 430, 84, 96, 92, 106, 12, evenTicks (21, 5),
           { { 0.0f, "0" }, { 0.25f, "25" }, { 0.5f, "50" }, { 0.75f, "75" }, { 1.0f, "100" } });
    scale (420, 536, 44, 54, 50, 60, 10, evenTicks (11, 5), { { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } });

    std::vector<ScaleTick> detectTicks;
    // Ticks are placed by detectScalePosition so they follow the knob's logarithmic travel. Majors
    // are at the labelled 100, 200, 350 and 500 Hz.
    for (const auto hz : { 100, 125, 150, 175, 200, 250, 300, 350, 400, 450, 500 })
        detectTicks.push_back ({ detectScalePosition ((float) hz), hz == 100 || hz == 200 || hz == 350 || hz == 500 });
    scale (570, 536, 44, 54, 50, 60, 10, detectTicks,
           { { detectScalePosition (100), "100" }, { detectScalePosition (200), "200" }, { detectScalePosition (500), "500" } });
    // The default sits further out so it clears its neighbours.
    scale (570, 536, 44, 54, 50, 66, 10, {}, { { detectScalePosition (350), "350" } });

    std::vector<ScaleTick> overrideTicks;
    // Override: 11 ticks from 20 to 120 Hz, placed by overrideScalePosition.
    for (int hz = 20; hz <= 120; hz += 10)
        overrideTicks.push_back ({ overrideScalePosition ((float) hz), hz == 20 || hz == 40 || hz == 80 || hz == 120 });
    scale (720, 536, 44, 54, 50, 60, 10, overrideTicks,
           { { overrideScalePosition (20), "20" }, { overrideScalePosition (40), "40" }, { overrideScalePosition (80), "80" },
             { overrideScalePosition (120), "120" } });

    // Output: 13 ticks with majors every 3, at 0, 0.25, 0.5, 0.75 and 1, which carry the -12 to
    // +12 labels.
    scale (936, 376, 53, 62, 58, 70, 10, evenTicks (13, 3),
           { { 0.0f, "-12" }, { 0.25f, "-6" }, { 0.5f, "0" }, { 0.75f, "+6" }, { 1.0f, "+12" } });
    scale (936, 536, 38, 48, 44, 56, 9.5f, evenTicks (11, 5), { { 0.0f, "0" }, { 0.5f, "50" }, { 1.0f, "100" } });
    return p;
}

void paintPlateLayout (juce::Graphics& g, int width, int height)
{
    const auto& palette = paletteA;
    const auto W = (float) width, H = (float) height;
    // Only the width sets the layout. The height is used directly for full-height fills.
    const auto p = makePlateLayout (width);
    const auto s = p.s;

    // Plate, rack ears and the edges that catch the light.
    paintPlate (g, { 0, 0, W, H }, palette.plateBase, 5, 1.0f);
    // Both ears are 34 design units wide. Each seam gets a dark line and a light line, mirrored on
    // the right ear.
    paintPlate (g, { 0, 0, 34 * s, H }, juce::Colour (0xFF141518), 11, 1.4f);
    g.setColour (black (0x8c));
    g.fillRect (juce::Rectangle<float> (34 * s - 1, 0, 1, H));
    g.setColour (white (0x12));
    g.fillRect (juce::Rectangle<float> (34 * s, 0, 1, H));
    paintPlate (g, { 1126 * s, 0, 34 * s, H }, juce::Colour (0xFF141518), 12, 1.4f);
    g.setColour (black (0x8c));
    g.fillRect (juce::Rectangle<float> (1126 * s, 0, 1, H));
    g.setColour (white (0x12));
    g.fillRect (juce::Rectangle<float> (1126 * s - 1, 0, 1, H));
    g.setColour (white (0x38));
    // Top and left edges are lit, bottom and right dark.
    g.fillRect (juce::Rectangle<float> (0, 0, W, 1));
    g.setColour (white (0x1a));
    g.fillRect (juce::Rectangle<float> (0, 0, 1, H));
    g.setColour (black (0x8c));
    g.fillRect (juce::Rectangle<float> (0, H - 1, W, 1));
    g.setColour (black (0x59));
    g.fillRect (juce::Rectangle<float> (W - 1, 0, 1, H));

    for (const auto& slot : p.earSlots)
        paintEarSlot (g, slot);

    for (size_t i = 0; i < 4; ++i)
        paintScrew (g, p.screwCentres[i], p.screwRadius, p.screwSeeds[i]);

    const auto grooveHeight = p.grooveBottom - p.grooveTop;
    for (const auto x : p.grooveX)
    {
        // A 5-pixel shade fading left from each groove, then a dark line and a light line just
        // right of it.
        g.setGradientFill (juce::ColourGradient (black (0x24), x, p.grooveTop, juce::Colours::transparentBlack, x - 5, p.grooveTop, false));
        g.fillRect (juce::Rectangle<float> (x - 5, p.grooveTop, 5, grooveHeight));
        g.setColour (black (0x8c));
        g.fillRect (juce::Rectangle<float> (x, p.grooveTop, 1, grooveHeight));
        g.setColour (white (0x1a));
        g.fillRect (juce::Rectangle<float> (x + 1, p.grooveTop, 1, grooveHeight));
    }

    // The meter's well and the meter's own drop shadows.
    g.setColour (juce::Colour (0xFF1A1B1F));
    g.fillRoundedRectangle (p.well, 8 * s);
    g.setColour (black (0x73));
    g.drawRoundedRectangle (p.well, 8 * s, 1.2f);
    g.setColour (white (0x0d));
    g.drawRoundedRectangle (p.well.translated (0, 1), 8 * s, 0.8f);
    g.setColour (black (0x1a));
    // These offset fills match the layout's VU meter bounds, so they fall as shadows below and
    // right of the meter component.
    g.fillRoundedRectangle (p.meter.translated (3 * s, 5 * s), 6 * s);
    g.setColour (black (0x38));
    g.fillRoundedRectangle (p.meter.translated (2 * s, 3 * s), 6 * s);

    // The screen's bezel and glass.
    const auto& B = p.bezel;
    const auto& G = p.glass;
    // Vertical gradient on the bezel, lighter at the top and darker at the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF232529), B.getX(), B.getY(), juce::Colour (0xFF121316), B.getX(), B.getBottom(), false));
    g.fillRoundedRectangle (B, 7 * s);
    g.setColour (white (0x1f));
    g.fillRect (juce::Rectangle<float> (B.getX() + 7 * s, B.getY(), B.getWidth() - 14 * s, 1));
    g.setColour (black (0x8c));
    g.fillRect (juce::Rectangle<float> (B.getX() + 7 * s, B.getBottom() - 1, B.getWidth() - 14 * s, 1));
    g.setColour (palette.deepBlack);
    g.fillRoundedRectangle (G, 5 * s);
    g.setColour (black (0xb2));
    g.drawRoundedRectangle (G, 5 * s, 1.0f);
    g.setColour (black (0xd2));
    g.drawRoundedRectangle (G.reduced (0.5f), 5 * s, 1.0f);
    // A dark fade over the top 22% of the glass.
    g.setGradientFill (juce::ColourGradient (black (0xbf), G.getX(), G.getY(), juce::Colours::transparentBlack, G.getX(), G.getY() + 0.22f * G.getHeight(), false));
    g.fillRoundedRectangle (G, 5 * s);
    g.setColour (white (0x3d));
    g.fillRect (juce::Rectangle<float> (G.getX() + 5 * s, G.getBottom(), G.getWidth() - 10 * s, 1));

    // Engraved labels.
    for (const auto& label : p.labels)
    {
        const auto font = orlen5::brandFont (label.fontHeight, label.bold).withExtraKerningFactor (label.kerning);
        g.setFont (font);
        const auto colour = palette.print (label.secondary);
        // On a dark plate only labels whose font is at least 15 px tall get a faint copy 1 px
        // lower. On a light plate every label gets a white copy there.
        if (palette.darkPlate ? font.getHeight() >= 15.0f : true)
        {
            g.setColour (palette.darkPlate ? colour.withAlpha ((juce::uint8) 0x0f) : white (0x80));
            g.drawText (label.text, label.box.translated (0, 1), juce::Justification::centred, true);
        }
        g.setColour (colour.withAlpha ((juce::uint8) 0xeb));
        g.drawText (label.text, label.box, juce::Justification::centred, true);
    }

    // Scales are painted last, over everything else.
    for (const auto& sc : p.scales)
        paintKnobScaleCustom (g, sc.centre, sc.ticks, sc.labels, sc.innerRadius, sc.majorOuterRadius,
                              sc.minorOuterRadius, sc.labelRadius, palette.printSecondary, palette.darkPlate, sc.fontSize);
}

bool paintCachedPlate (juce::Graphics& g, juce::Image& cache, float& cacheScale, int width, int height,
                       const std::function<void (juce::Graphics&, int, int)>& paintPlateInto)
{
    // Clamped so a zero-size editor still yields a valid layer. The painter gets the same clamped
    // size.
    const auto w = juce::jmax (1, width), h = juce::jmax (1, height);
    return paintCachedLayer (g, cache, cacheScale, w, h, [&] (juce::Graphics& layer) { paintPlateInto (layer, w, h); });
}
} // namespace sobrel::hw

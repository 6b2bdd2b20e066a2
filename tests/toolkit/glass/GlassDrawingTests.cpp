/*
 * Checks drawWetPill and drawGlassChip by recording the fills they issue on a RecordingContext and
 * comparing each fill's colour, gradient stops and bounds with the expected recipe. draw() runs
 * one routine on a fresh Recording and keeps only its fills. wetPill and glassChip wrap the two
 * helpers on one fixed area, so every test shares the same geometry. expectVertical checks that a
 * gradient is linear, runs down the area's centre line and has exactly the listed stops. The last
 * tests cover the corner's limits and check that both helpers leave the context's clip, transform
 * and depth as they found them.
 */
#include "tests/toolkit/support/RecordingGraphics.h"
#include "toolkit/glass/GlassDrawing.h"
#include "toolkit/glass/Palette.h"

#include <gtest/gtest.h>

#include <functional>

using juce::Colour;
using juce::Rectangle;
using orlen5::test::Recording;
using orlen5::test::RecordingContext;
using orlen5::test::expectNear;
using Op = RecordingContext::Op;

namespace
{
const Colour base { 0xffff4a2b };
const Colour highlight { 0xffff7861 };
// x 20, y 30, w 80, h 24; the worked numbers below use these.
const Rectangle<float> area { 20.0f, 30.0f, 80.0f, 24.0f };

std::vector<Op> draw (const std::function<void (juce::Graphics&)>& routine)
{
    Recording r;
    routine (r.g);
    return r.context.fills();
}

std::vector<Op> wetPill (bool pressed, float corner = 12.0f)
{
    return draw ([&] (juce::Graphics& g) { orlen5::glass::drawWetPill (g, area, base, highlight, corner, pressed); });
}

std::vector<Op> glassChip (bool highlighted, bool pressed, float corner = 12.0f)
{
    return draw ([&] (juce::Graphics& g) { orlen5::glass::drawGlassChip (g, area, corner, highlighted, pressed); });
}

// A stroke of thickness t around r covers r grown by t / 2.
Rectangle<float> stroked (Rectangle<float> r, float thickness) { return r.expanded (thickness / 2.0f); }

// An ASSERT here only leaves this helper, not the calling test, so later checks in the test still
// run after a bad gradient.
void expectVertical (const Op& op, float y0, float y1, std::vector<std::pair<double, juce::uint32>> stops)
{
    const auto* gradient = op.gradient();
    ASSERT_NE (gradient, nullptr);
    EXPECT_FALSE (gradient->isRadial);
    EXPECT_FLOAT_EQ (gradient->point1.x, area.getCentreX());
    EXPECT_FLOAT_EQ (gradient->point2.x, area.getCentreX());
    // A tolerance is used because the expected ends are float products such as 0.55f * h, which is
    // 13.2 here.
    EXPECT_NEAR (gradient->point1.y, y0, 1e-4f);
    EXPECT_NEAR (gradient->point2.y, y1, 1e-4f);
    ASSERT_EQ (gradient->getNumColours(), (int) stops.size());

    for (int i = 0; i < (int) stops.size(); ++i)
    {
        // Stop positions are compared almost exactly, since they are literal fractions rather than
        // computed geometry.
        EXPECT_NEAR (gradient->getColourPosition (i), stops[(size_t) i].first, 1e-9);
        EXPECT_EQ (gradient->getColour (i).getARGB(), stops[(size_t) i].second) << "stop " << i;
    }
}
} // namespace

TEST (GlassDrawing, RestingPillFollowsItsRecipe)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto ops = wetPill (false);

    // Seven fills in order: shadow, halo, body, gloss, lower lift, bottom edge and rim.
    ASSERT_EQ (ops.size(), 7u);

    // Drop shadow, then the halo in the base colour 1.8 outside.
    EXPECT_EQ (ops[0].colour().getARGB(), 0x38000000u);
    // The shadow is the body's own size moved 1.1 down, so it covers y 31.1 to 55.1.
    expectNear (ops[0].bounds(), { x, y + 1.1f, w, h });
    EXPECT_EQ (ops[1].colour().getARGB(), 0x38ff4a2bu);
    // The halo is grown 1.8 on each side: (18.2, 28.2, 83.6, 27.6).
    expectNear (ops[1].bounds(), area.expanded (1.8f));

    // Body: highlight.brighter(0.18) down to base.darker(0.15).
    expectVertical (ops[2], y, y + h, { { 0.0, 0xffff8c79u }, { 1.0, 0xffdd4025u } });
    expectNear (ops[2].bounds(), area);

    // Gloss, lower lift and bottom edge, inside the body's clip.
    expectVertical (ops[3], y, y + 0.55f * h, { { 0.0, 0x6bffffffu }, { 0.38, 0x38ffffffu }, { 1.0, 0x00ffffffu } });
    // The gloss covers the top 55 %, y 30 to 43.2.
    expectNear (ops[3].bounds(), { x, y, w, 0.55f * h });
    expectVertical (ops[4], y + 0.76f * h, y + h, { { 0.0, 0x00ffffffu }, { 1.0, 0x2effffffu } });
    // The lower lift starts at 30 + 0.76 * 24 = 48.24 and is 5.76 tall, so it ends at the body's
    // bottom, 54.
    expectNear (ops[4].bounds(), { x, y + 0.76f * h, w, 0.24f * h });
    EXPECT_EQ (ops[5].colour(), base.darker (0.55f).withAlpha ((juce::uint8) 0x73));
    // The bottom edge is a 1.4 strip from 52.6 to 54.
    expectNear (ops[5].bounds(), { x, y + h - 1.4f, w, 1.4f });

    // The clipped passes must sit deeper than the body, which shows they are drawn under its clip.
    for (size_t i = 3; i <= 5; ++i)
        EXPECT_GT (ops[i].depth, ops[2].depth) << "clipped pass " << i;

    // Rim: 1.1 thick, 0.9 inside, highlight.brighter(0.35) at 0x99.
    EXPECT_EQ (ops[6].colour().getARGB(), 0x99ff9b89u);
    // Worked: reduced by 0.9 gives (20.9, 30.9, 78.2, 22.2), and the 1.1 stroke adds 0.55 per
    // side, giving (20.35, 30.35, 79.3, 23.3).
    expectNear (ops[6].bounds(), stroked (area.reduced (0.9f), 1.1f), 0.05f);
}

TEST (GlassDrawing, PressedPillLosesItsShadowButKeepsItsHalo)
{
    const auto y = area.getY(), h = area.getHeight();
    const auto ops = wetPill (true);

    // Still seven fills although the shadow is gone, so the halo moves to index 0 and the body to
    // 1.
    ASSERT_EQ (ops.size(), 7u);
    EXPECT_EQ (ops[0].colour().getARGB(), 0x38ff4a2bu); // the halo comes first now
    expectVertical (ops[1], y, y + h, { { 0.0, highlight.darker (0.08f).getARGB() }, { 1.0, base.darker (0.25f).getARGB() } });
    expectVertical (ops[2], y, y + 0.55f * h, { { 0.0, 0x2effffffu }, { 0.38, 0x1affffffu }, { 1.0, 0x00ffffffu } });

    const auto shade = base.darker (0.62f);
    // The top shade covers the top 48 % of the body, y 30 to 41.52, and fades from a dark version
    // of the base to nothing.
    expectVertical (ops[5], y, y + 0.48f * h,
                    { { 0.0, shade.withAlpha ((juce::uint8) 0x6b).getARGB() },
                      { 0.45, shade.withAlpha ((juce::uint8) 0x29).getARGB() },
                      { 1.0, shade.withAlpha ((juce::uint8) 0).getARGB() } });
    // The pressed rim keeps the resting rim's colour but is much fainter.
    EXPECT_EQ (ops[6].colour(), highlight.brighter (0.35f).withAlpha ((juce::uint8) 0x4c));
}

TEST (GlassDrawing, ChipColoursFollowItsState)
{
    using namespace orlen5::glass;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    struct Case { const char* name; bool highlighted; Colour top, hairline, sheen; };
    // Both states share one layout; only the body's top stop, the hairline and the sheen differ
    // between them.
    const Case cases[] = {
        { "resting", false, chipHi, Colour (0x1cffffffu), Colour (0x0dffffffu) },
        { "highlighted", true, chipHi.brighter (0.07f), Colour (0x29ffffffu), Colour (0x12ffffffu) },
    };

    for (const auto& c : cases)
    {
        const auto ops = glassChip (c.highlighted, false);
        // Six fills: shadow, wider soft shadow, body, hairline, sheen and outline.
        ASSERT_EQ (ops.size(), 6u) << c.name;

        EXPECT_EQ (ops[0].colour().getARGB(), 0x42000000u) << c.name;
        expectNear (ops[0].bounds(), { x, y + 1.1f, w, h });
        EXPECT_EQ (ops[1].colour().getARGB(), 0x1a000000u) << c.name;
        // Worked: (19.4, 31.4, 81.2, 25.2), 0.6 wider on each side and lower than the first
        // shadow.
        expectNear (ops[1].bounds(), { x - 0.6f, y + 1.4f, w + 1.2f, h + 1.2f });

        expectVertical (ops[2], y, y + h, { { 0.0, c.top.getARGB() }, { 1.0, chip.darker (0.1f).getARGB() } });
        EXPECT_EQ (ops[3].colour(), c.hairline) << c.name;
        // The hairline is a 1-tall strip inset 1 at each side and 0.8 down: (21, 30.8, 78, 1).
        expectNear (ops[3].bounds(), { x + 1.0f, y + 0.8f, w - 2.0f, 1.0f });
        // The sheen covers the top 38 %, y 30 to 39.12.
        expectVertical (ops[4], y, y + 0.38f * h, { { 0.0, c.sheen.getARGB() }, { 1.0, 0x00ffffffu } });

        EXPECT_EQ (ops[5].colour(), line.withAlpha ((juce::uint8) 0xf2)) << c.name;
        // Worked: reduced by 0.4 to (20.4, 30.4, 79.2, 23.2), then grown by half the 1.0 stroke to
        // (19.9, 29.9, 80.2, 24.2).
        expectNear (ops[5].bounds(), stroked (area.reduced (0.4f), 1.0f), 0.05f);
    }

    // Known values of the palette rules: chip.darker(0.1), chipHi.brighter(0.07).
    EXPECT_EQ (chip.darker (0.1f).getARGB(), 0xff181c22u);
    // The cases above use the same expressions as the code under test, so these literal values pin
    // the palette itself.
    EXPECT_EQ (chipHi.brighter (0.07f).getARGB(), 0xff323740u);
}

TEST (GlassDrawing, PressedChipHasNoShadowsAndIgnoresHighlight)
{
    using namespace orlen5::glass;
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    const auto ops = glassChip (false, true);
    // Pressed: no shadows, leaving body, inner shade, bottom strip and one more fill.
    ASSERT_EQ (ops.size(), 4u);
    expectVertical (ops[0], y, y + h, { { 0.0, chip.darker (0.1f).getARGB() }, { 1.0, chip.darker (0.02f).getARGB() } });
    expectVertical (ops[1], y, y + 0.45f * h, { { 0.0, 0x4c000000u }, { 0.45, 0x1f000000u }, { 1.0, 0x00000000u } });
    EXPECT_EQ (ops[2].colour().getARGB(), 0x0dffffffu);
    // The bottom strip is 1.2 tall along the body's bottom, from y 52.8.
    expectNear (ops[2].bounds(), { x, y + h - 1.2f, w, 1.2f });

    // Highlighted and pressed must give exactly the same fills as pressed alone.
    const auto highlighted = glassChip (true, true);
    ASSERT_EQ (highlighted.size(), ops.size());

    for (size_t i = 0; i < ops.size(); ++i)
    {
        EXPECT_EQ (highlighted[i].bounds(), ops[i].bounds());
        EXPECT_TRUE (highlighted[i].fill == ops[i].fill) << "op " << i;
    }
}

TEST (GlassDrawing, CornerIsAtMostAFullPillAndZeroGivesSquareCorners)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The point is 0.3 inside the top-left corner, so any real rounding leaves it outside the
    // body.
    const juce::Point<float> nearCorner (x + 0.3f, y + 0.3f);

    // A corner far above half the height draws the same body as half the height.
    const auto huge = glassChip (false, false, 500.0f);
    // A corner of h / 2, which is 12, is a full pill.
    const auto half = glassChip (false, false, h / 2.0f);
    ASSERT_EQ (huge.size(), half.size());

    for (size_t i = 0; i < huge.size(); ++i)
        EXPECT_TRUE (huge[i].path == half[i].path) << "op " << i;

    // With a radius of 12 the corner arc cuts off the point, so the rounded body does not contain
    // it.
    EXPECT_FALSE (half[2].path.contains (nearCorner));

    // ops[2] is the body for both the resting chip and the resting pill.
    for (const auto& ops : { glassChip (false, false, 0.0f), wetPill (false, 0.0f) })
    {
        const auto& body = ops[2].path;
        EXPECT_TRUE (body.contains (nearCorner));
        EXPECT_TRUE (body.contains (x + w - 0.3f, y + h - 0.3f));
    }

    // A negative corner behaves as zero rather than drawing inverted arcs.
    EXPECT_TRUE (glassChip (false, false, -4.0f)[2].path == glassChip (false, false, 0.0f)[2].path);
}

TEST (GlassDrawing, HelpersHandTheContextBackAsTheyFoundIt)
{
    // "tiny" is a 0.5 x 0.5 area with an 8 corner, so it also covers a corner far above half the
    // height.
    const std::vector<std::pair<const char*, std::function<void (juce::Graphics&)>>> routines = {
        { "pill", [] (juce::Graphics& g) { orlen5::glass::drawWetPill (g, area, base, highlight, 8.0f, false); } },
        { "pressed pill", [] (juce::Graphics& g) { orlen5::glass::drawWetPill (g, area, base, highlight, 8.0f, true); } },
        { "chip", [] (juce::Graphics& g) { orlen5::glass::drawGlassChip (g, area, 8.0f, false, false); } },
        { "hot chip", [] (juce::Graphics& g) { orlen5::glass::drawGlassChip (g, area, 8.0f, true, false); } },
        { "pressed chip", [] (juce::Graphics& g) { orlen5::glass::drawGlassChip (g, area, 8.0f, true, true); } },
        { "tiny", [] (juce::Graphics& g) { orlen5::glass::drawGlassChip (g, { 5.0f, 5.0f, 0.5f, 0.5f }, 8.0f, false, false); } },
    };

    for (const auto& [name, routine] : routines)
    {
        Recording r;
        // Origin, scale, clip and colour are set first so that a helper that reset any of them to
        // defaults would show up.
        r.g.setOrigin (3, 4);
        r.g.addTransform (juce::AffineTransform::scale (1.5f));
        r.g.reduceClipRegion (2, 2, 150, 70);
        r.g.setColour (juce::Colours::red); // forces the pending state onto the context

        // The snapshot is taken only after the colour change has pushed the pending state onto the
        // context.
        const auto clip = r.context.clipBounds();
        const auto transform = r.context.currentTransform();
        const auto depth = r.context.depth();

        routine (r.g);

        EXPECT_EQ (r.context.clipBounds(), clip) << name;
        EXPECT_TRUE (r.context.currentTransform() == transform) << name;
        EXPECT_EQ (r.context.depth(), depth) << name;
    }
}

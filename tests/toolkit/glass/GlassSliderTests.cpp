/*
 * Checks the glass look-and-feel's linear and rotary slider drawing by rendering each draw into a
 * Recording and inspecting the fills and images it captured. Linear and Rotary each own a
 * look-and-feel and a slider, and each wraps one draw call in a fresh Recording. Tests pick out
 * parts by their exact fill colour (groove, glow, tick, tip, pointer) and take the cap as the
 * first drawn image. Expected geometry is worked out by hand from the slider size, at scale 1 and
 * 2. Later tests cover the thresholds where parts vanish, the cap's opacity, fading when disabled
 * and reuse of the rendered cap between paints.
 */
#include "tests/toolkit/support/RecordingGraphics.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/glass/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using juce::Colour;
using juce::Rectangle;
using orlen5::glass::GlassLookAndFeel;
using orlen5::test::Recording;
using orlen5::test::RecordingContext;
using orlen5::test::expectNear;
using Op = RecordingContext::Op;

namespace
{
const auto pi = juce::MathConstants<float>::pi;

// Replaces only the alpha byte, so a fill can be matched by its exact ARGB against a palette
// colour carrying the alpha the drawing code applies.
Colour alpha (Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

// Fixture for one linear-slider draw; style and size may be changed after construction and before
// draw.
struct Linear
{
    GlassLookAndFeel lf;
    juce::Slider slider;
    juce::Slider::SliderStyle style = juce::Slider::LinearHorizontal;
    int width = 100, height = 30;

    // The canvas is 20 units larger than the slider each way, so a cap centred at the far end
    // still lands on it. For example, at 100 × 30 a 32-unit cap centred at x 96 reaches x 112,
    // inside the 120-wide canvas.
    std::unique_ptr<Recording> draw (float sliderPos, float scale = 1.0f)
    {
        auto r = std::make_unique<Recording> (width + 20, height + 20, scale);
        lf.drawLinearSlider (r->g, 0, 0, width, height, sliderPos, 0.0f, 0.0f, style, slider);
        return r;
    }

    // Static, so the rotary tests use it too. It returns the first drawImage op, which these tests
    // take as the cap sprite, and throws when nothing was drawn, so the test fails with that
    // message.
    static const Op& sprite (const std::unique_ptr<Recording>& r)
    {
        const auto& images = r->context.ops;

        for (const auto& op : images)
            if (op.kind == Op::Kind::drawImage)
                return op;

        throw std::runtime_error ("no sprite drawn");
    }
};
} // namespace

TEST (GlassSliders, HorizontalTrackAndThumbAtScaleOneAndTwo)
{
    // Both scales must give the same logical geometry; only the cap image's pixel width changes.
    for (const float scale : { 1.0f, 2.0f })
    {
        Linear s;

        // The framework's position runs over the slider's region, 0 to 100.
        auto r = s.draw (0.0f, scale);

        // The groove is inset 4 at each end and is 5 tall, centred on y 15, so it runs from x 4 to
        // 96 on a 100-wide slider.
        const auto groove = r->context.fillsOfColour (orlen5::glass::meterTrack);
        ASSERT_EQ (groove.size(), 1u);
        expectNear (groove[0].bounds(), { 4.0f, 12.5f, 92.0f, 5.0f });

        // At position 0 the fill width is 0, which is under the 1-unit minimum for a glow, so no
        // accent glow may appear.
        EXPECT_TRUE (r->context.fillsOfColour (alpha (s.lf.findColour (juce::CaretComponent::caretColourId), 0x33)).empty())
            << "no glow at the left end";

        // Cap size 20: a 32-unit sprite centred on the left end of the track,
        // one image pixel per physical pixel.
        const auto& sprite = Linear::sprite (r);
        // The sprite is rendered at the physical pixel density: 32 pixels wide at scale 1 and 64
        // at scale 2, while its logical bounds stay 32 × 32.
        EXPECT_EQ (sprite.image.getWidth(), (int) (32 * scale));
        expectNear (sprite.bounds(), Rectangle<float> (32.0f, 32.0f).withCentre ({ 4.0f, 15.0f }));

        // The tick across the cap: 2 x 0.21 x 20 long, 1.6 thick.
        const auto tick = r->context.fillsOfColour (alpha (orlen5::glass::textHi, 0xeb));
        ASSERT_EQ (tick.size(), 1u);
        // Length 2 × 0.21 × 20 = 8.4 and thickness 1.6, centred on the thumb at (4, 15): x 3.2 to
        // 4.8, y 10.8 to 19.2.
        expectNear (tick[0].bounds(), { 4.0f - 0.8f, 15.0f - 4.2f, 1.6f, 8.4f });
    }
}

TEST (GlassSliders, PositionRunsOverTheWholeTrack)
{
    // The framework hands over a region already shrunk by the thumb radius;
    // every position in it must move the thumb, the ends reaching the track's.
    struct Case { float sliderPos, thumbX, fillWidth; };
    // Thumb x = 4 + (sliderPos / 100) × 92, clamped to the track: 2 gives 5.84, 98 gives 94.16,
    // and 120 stops at 96 like 100. fillWidth is thumb x minus the track start of 4.
    const Case cases[] = { { 0.0f, 4.0f, 0.0f }, { 2.0f, 5.84f, 1.84f }, { 50.0f, 50.0f, 46.0f },
                           { 98.0f, 94.16f, 90.16f }, { 100.0f, 96.0f, 92.0f }, { 120.0f, 96.0f, 92.0f } };

    for (const auto& c : cases)
    {
        Linear s;
        const auto r = s.draw (c.sliderPos);
        EXPECT_NEAR (Linear::sprite (r).bounds().getCentreX(), c.thumbX, 0.01f) << c.sliderPos;

        const auto accent = s.lf.findColour (juce::CaretComponent::caretColourId);
        const auto glow = r->context.fillsOfColour (alpha (accent, 0x33));

        // Only position 0 lands here; the 1.84 width at position 2 is already enough for a glow.
        if (c.fillWidth > 1.0f)
        {
            ASSERT_EQ (glow.size(), 1u) << c.sliderPos;
            // The glow covers the filled part of the groove, from the track start to the thumb,
            // grown by 2 on every side.
            expectNear (glow[0].bounds(), Rectangle<float> (4.0f, 12.5f, c.fillWidth, 5.0f).expanded (2.0f));
        }
        else
        {
            EXPECT_TRUE (glow.empty()) << c.sliderPos;
        }
    }
}

TEST (GlassSliders, VerticalSliderFillsFromTheThumbDown)
{
    Linear s;
    s.style = juce::Slider::LinearVertical;
    s.width = 40;
    s.height = 108;

    // A quarter of the way down the region: the track runs from 4 to 104.
    const auto r = s.draw (27.0f);
    const auto groove = r->context.fillsOfColour (orlen5::glass::meterTrack);
    ASSERT_EQ (groove.size(), 1u);
    // The groove is 5 wide, centred on x 20 of the 40-wide slider, and inset 4 at both ends of the
    // 108 height.
    expectNear (groove[0].bounds(), { 17.5f, 4.0f, 5.0f, 100.0f });

    // 27 of the 108-unit region is 0.25, so the thumb sits a quarter of the way along the 100-unit
    // track, at y 29.
    const auto thumbY = 4.0f + 0.25f * 100.0f;
    const auto& sprite = Linear::sprite (r);
    EXPECT_EQ (sprite.image.getWidth(), 32); // cap 20
    EXPECT_NEAR (sprite.bounds().getCentreX(), 20.0f, 0.01f);
    EXPECT_NEAR (sprite.bounds().getCentreY(), thumbY, 0.01f);

    const auto accent = s.lf.findColour (juce::CaretComponent::caretColourId);
    const auto glow = r->context.fillsOfColour (alpha (accent, 0x33));
    ASSERT_EQ (glow.size(), 1u);
    // The fill runs from the thumb down to the track's bottom end at 104. This is the opposite
    // sense to the horizontal fill, which starts at the left end.
    expectNear (glow[0].bounds(), Rectangle<float> (17.5f, thumbY, 5.0f, 104.0f - thumbY).expanded (2.0f));

    // The tick lies across the vertical track.
    const auto tick = r->context.fillsOfColour (alpha (orlen5::glass::textHi, 0xeb));
    ASSERT_EQ (tick.size(), 1u);
    // Wider than tall: the tick is turned so it crosses the track instead of running along it.
    EXPECT_GT (tick[0].bounds().getWidth(), tick[0].bounds().getHeight());
}

TEST (GlassSliders, CapSizeFollowsTheCrossExtent)
{
    // Cap 12 has a 20-unit canvas, cap 16 a 26-unit one, cap 20 a 32-unit one.
    struct Case { int width; int canvas; };

    // Widths 14 to 16 all give the smallest 20-unit canvas, so in these cases a narrow slider
    // keeps cap 12. Width 20 gives 26, and width 40 gives the full 32.
    for (const auto& c : { Case { 14, 20 }, Case { 15, 20 }, Case { 16, 20 }, Case { 20, 26 }, Case { 40, 32 } })
    {
        Linear s;
        s.style = juce::Slider::LinearVertical;
        s.width = c.width;
        s.height = 100;
        EXPECT_EQ (Linear::sprite (s.draw (50.0f)).image.getWidth(), c.canvas) << c.width;
    }
}

namespace
{
// Fixture for rotary draws; each draw is square at the given size, and the default angles run from
// -2.4 to 2.4 radians.
struct Rotary
{
    GlassLookAndFeel lf;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };

    std::unique_ptr<Recording> draw (int size, float position, float start = -2.4f, float end = 2.4f, float scale = 1.0f)
    {
        auto r = std::make_unique<Recording> (size, size, scale);
        lf.drawRotarySlider (r->g, 0, 0, size, size, position, start, end, slider);
        return r;
    }

    // Collects the 0x8c-alpha ticks before the 0x52-alpha ones, so ticks[0] is the first of the
    // higher-alpha ticks.
    std::vector<Op> ticks (const std::unique_ptr<Recording>& r) const
    {
        auto strong = r->context.fillsOfColour (alpha (orlen5::glass::textFaint, 0x8c));
        const auto weak = r->context.fillsOfColour (alpha (orlen5::glass::textFaint, 0x52));
        strong.insert (strong.end(), weak.begin(), weak.end());
        return strong;
    }

    Colour accent() const      { return lf.findColour (juce::CaretComponent::caretColourId); }
};
} // namespace

TEST (GlassSliders, RotaryGeometryAtScaleOneAndTwo)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        Rotary s;

        // 100 x 100: d 88, centre (50, 50), ring radius 39.5, cap 52 (canvas 84).
        const auto r = s.draw (100, 0.5f, 0.0f, 2.0f * pi, scale);

        // Here the first image is the rotary cap, 84 units across at scale 1.
        const auto& sprite = Linear::sprite (r);
        EXPECT_EQ (sprite.image.getWidth(), (int) (84 * scale));
        expectNear (sprite.bounds(), Rectangle<float> (84.0f, 84.0f).withCentre ({ 50.0f, 50.0f }));

        // 21 ticks, the first straight up from radius 28.57 to 31.87.
        const auto ticks = s.ticks (r);
        // Of the 21 ticks, 5 use the higher alpha and 16 the lower. With a start angle of 0, the
        // first tick points straight up: a 1-wide bar on x 50 spanning y 18.13 to 21.43.
        ASSERT_EQ (ticks.size(), 21u);
        EXPECT_EQ (r->context.fillsOfColour (alpha (orlen5::glass::textFaint, 0x8c)).size(), 5u);
        expectNear (ticks[0].bounds(), { 49.5f, 50.0f - 31.874f, 1.0f, 31.874f - 28.57f }, 0.02f);

        // Track ring and value arc at radius 39.5.
        const auto track = r->context.fillsOfColour (alpha (orlen5::glass::line, 0xe6));
        ASSERT_EQ (track.size(), 1u);
        // The ring's bounds are the 79 × 79 circle of radius 39.5 about the centre, grown by 0.8
        // on each side for the stroke.
        expectNear (track[0].bounds(), Rectangle<float> (79.0f, 79.0f).withCentre ({ 50.0f, 50.0f }).expanded (0.8f), 0.05f);

        const auto glow = r->context.fillsOfColour (alpha (s.accent(), 0x29));
        ASSERT_EQ (glow.size(), 1u);

        // Half way round: the pointer points straight down, the tip at the ring.
        const auto tip = r->context.fillsOfColour (Colour (0xffff7861));
        ASSERT_EQ (tip.size(), 1u);
        // Position 0.5 of a 0 to 2π sweep is angle π, straight down, so the tip is a 4.2 dot at
        // (50, 50 + 39.5).
        expectNear (tip[0].bounds(), Rectangle<float> (4.2f, 4.2f).withCentre ({ 50.0f, 89.5f }), 0.05f);

        const auto pointer = r->context.fillsOfColour (alpha (orlen5::glass::textHi, 0xeb));
        ASSERT_EQ (pointer.size(), 1u);
        const auto capR = 0.66f * 39.5f;
        // The pointer runs downward from 0.45 to 0.88 of capR (26.07), so from y 61.73 to 72.94,
        // and is 2 wide about x 50.
        expectNear (pointer[0].bounds(), { 49.0f, 50.0f + 0.45f * capR, 2.0f, 0.43f * capR }, 0.05f);
    }
}

TEST (GlassSliders, TickRingNeedsRoomBetweenCapAndRing)
{
    Rotary s;
    // It is all or nothing: a gap of 10.37 between ring and cap leaves out every tick, while 10.54
    // draws all 21.
    EXPECT_TRUE (s.ticks (s.draw (82, 0.5f)).empty());  // ring - cap = 10.37
    EXPECT_EQ (s.ticks (s.draw (83, 0.5f)).size(), 21u); // 10.54
}

TEST (GlassSliders, NoValueArcNearZeroButPointerAndTipStay)
{
    // Both positions fall below the value-arc threshold; 0.005 in the last check already draws the
    // arc.
    for (const float position : { 0.0f, 0.004f })
    {
        Rotary s;
        const auto r = s.draw (100, position, -2.0f, 2.0f);

        EXPECT_TRUE (r->context.fillsOfColour (alpha (s.accent(), 0x29)).empty()) << position;
        EXPECT_EQ (r->context.fillsOfColour (alpha (orlen5::glass::textHi, 0xeb)).size(), 1u) << position;

        const auto tip = r->context.fillsOfColour (Colour (0xffff7861));
        ASSERT_EQ (tip.size(), 1u);

        if (position == 0.0f) // at the start angle
        {
            // The start angle is measured from straight up, so -2 radians puts the tip at x 50 +
            // 39.5 × sin(-2), about 14.08.
            EXPECT_NEAR (tip[0].bounds().getCentreX(), 50.0f + 39.5f * std::sin (-2.0f), 0.05f);
        }
    }

    Rotary s;
    // Position 0.005 is enough for one arc, here over the default ±2.4 sweep.
    EXPECT_EQ (s.draw (100, 0.005f)->context.fillsOfColour (alpha (s.accent(), 0x29)).size(), 1u);
}

TEST (GlassSliders, TinyRotaryDrawsOnlyItsCap)
{
    // Below about 21 px the ring radius is negative; nothing mirrored is drawn.
    for (const int size : { 12, 20 })
    {
        Rotary s;
        const auto r = s.draw (size, 0.7f);
        // The cap image is still drawn, but there are no fills at all: no ring, ticks, arc,
        // pointer or tip.
        EXPECT_EQ (r->context.opsOf (Op::Kind::drawImage).size(), 1u) << size;
        EXPECT_TRUE (r->context.fills().empty()) << size;
    }

    Rotary s;
    const auto r = s.draw (22, 0.7f);
    // At 22 px the ring radius is positive again, so the tip reappears.
    EXPECT_FALSE (r->context.fillsOfColour (Colour (0xffff7861)).empty()) << "a positive ring draws its tip";
}

TEST (GlassSliders, TheCapIsDrawnOpaqueWhateverColourWasSetBefore)
{
    // The framework draws an image with the alpha of the colour in force. At
    // the bottom of a linear slider's range that was the track's faint lip
    // light; a rotary slider starts with whatever its caller left.
    const auto faint = alpha (juce::Colours::white, 0x0f);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<Recording>()> draw;
        juce::Point<int> onTheCap; // inside the cap, clear of the track and the tick
    };

    Linear horizontal;
    Linear vertical;
    vertical.style = juce::Slider::LinearVertical;
    vertical.width = 40;
    vertical.height = 108;
    Rotary rotary;

    // Each sample point sits 8 units from its cap's centre, away from the track. (4, 23) is below
    // the horizontal cap at (4, 15), and (12, 104) is left of the vertical cap at (20, 104). (50,
    // 65) is below the rotary centre, opposite the pointer, which points up at the middle of the
    // symmetric sweep.
    const Case cases[] = {
        { "horizontal at its bottom", [&] { return horizontal.draw (0.0f); }, { 4, 23 } },
        { "horizontal just above it", [&] { return horizontal.draw (1.0f); }, { 5, 23 } },
        { "vertical at its bottom", [&] { return vertical.draw (108.0f); }, { 12, 104 } },
        { "rotary", [&]
          {
              auto r = std::make_unique<Recording> (100, 100);
              // Leaves a faint colour in force before the rotary draw, as a caller might.
              r->g.setColour (faint);
              rotary.lf.drawRotarySlider (r->g, 0, 0, 100, 100, 0.5f, -2.4f, 2.4f, rotary.slider);
              return r;
          }, { 50, 65 } },
    };

    for (const auto& c : cases)
    {
        const auto r = c.draw();
        const auto& sprite = Linear::sprite (r);
        // The cap must be drawn with a plain colour at alpha 255, not a gradient, whatever colour
        // was set before; the rendered pixel confirms full opacity.
        ASSERT_EQ (sprite.fill.gradient, nullptr) << c.name;
        EXPECT_EQ (sprite.colour().getAlpha(), 255) << c.name;
        EXPECT_EQ (r->image.getPixelAt (c.onTheCap.x, c.onTheCap.y).getAlpha(), 255) << c.name;
    }
}

TEST (GlassSliders, DisabledSlidersFadeAsOneLayer)
{
    Linear linear;
    linear.slider.setEnabled (false);
    const auto r = linear.draw (50.0f);
    ASSERT_FALSE (r->context.ops.empty());
    // The whole slider is drawn inside one layer at opacity 0.38, opened first and closed last. A
    // depth back at 0 shows that every begin was matched by an end.
    EXPECT_EQ (r->context.ops.front().kind, Op::Kind::beginLayer);
    EXPECT_FLOAT_EQ (r->context.ops.front().layerOpacity, 0.38f);
    EXPECT_EQ (r->context.ops.back().kind, Op::Kind::endLayer);
    EXPECT_EQ (r->context.depth(), 0);

    Rotary rotary;
    rotary.slider.setEnabled (false);
    const auto rr = rotary.draw (100, 0.5f);
    // Rotary drawing also opens exactly one layer and closes it.
    EXPECT_EQ (rr->context.opsOf (Op::Kind::beginLayer).size(), 1u);
    EXPECT_EQ (rr->context.depth(), 0);
}

TEST (GlassSliders, PaintingAgainRendersNoNewCap)
{
    // Painting goes through the component, so the look-and-feel is reached the way the framework
    // calls it on a 160 × 30 slider with no text box.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    GlassLookAndFeel lf;
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.3);
    slider.setSize (160, 30);

    const auto paint = [&]
    {
        Recording r (160, 30);
        slider.paintEntireComponent (r.g, false);
        // at() throws when no image was drawn, which fails the test instead of reading past the
        // end.
        return r.context.opsOf (Op::Kind::drawImage).at (0).image;
    };

    const auto first = paint();
    slider.setValue (0.8);
    const auto second = paint();
    // getPixelData compares the shared pixel storage, not its contents. Equality therefore means
    // the second paint reused the first cap image after the value moved from 0.3 to 0.8.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());

    // The slider is declared before lf, so lf is destroyed first. Detaching the slider here keeps
    // it from referring to a destroyed look-and-feel.
    slider.setLookAndFeel (nullptr);
}

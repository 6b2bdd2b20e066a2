#include "tests/toolkit/support/RecordingGraphics.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/glass/TactileCap.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using orlen5::glass::GlassLookAndFeel;

namespace
{
// A sprite's identity is its pixel buffer: a re-render makes a new one.
// Tests keep the images they compare alive, so a freed buffer's address is
// never reused for a new one while it still matters.
struct SpriteLog
{
    GlassLookAndFeel& lf;
    std::vector<juce::Image> kept;

    juce::ImagePixelData* get (int size, float scale = 1.0f)
    {
        kept.push_back (lf.capSpriteFor (size, scale));
        return kept.back().getPixelData();
    }
};

const juce::Colour defaultAccent { 0xffff4a2b };
const juce::Colour defaultLight { 0xffff7861 };
} // namespace

TEST (CapSprites, ScaleChangesReRenderTheSizesOwnSlot)
{
    GlassLookAndFeel lf;
    SpriteLog log { lf, {} };

    // Fill every other slot first: if a scale change took a second slot for
    // size 20, it would push one of these out.
    std::map<int, juce::ImagePixelData*> others;

    for (int size = 30; size < 53; ++size)
        others[size] = log.get (size);

    const auto first = log.get (20, 2.0f);
    const auto second = log.get (20, 1.0f);
    const auto third = log.get (20, 2.0f);

    EXPECT_NE (first, second);
    EXPECT_NE (second, third);
    EXPECT_NE (first, third);
    EXPECT_EQ (log.kept.back().getWidth(), 64);

    for (const auto& [size, data] : others)
        EXPECT_EQ (log.get (size), data) << "size " << size << " was pushed out";

    // A repeat at the same scale is a hit.
    EXPECT_EQ (log.get (20, 2.0f), third);
}

TEST (CapSprites, NearlyEqualScalesAndSmallAccentChangesRenderNothing)
{
    GlassLookAndFeel lf;
    SpriteLog log { lf, {} };

    const auto sprite = log.get (20, 1.0f);
    EXPECT_EQ (log.get (20, 1.0000001f), sprite);
    EXPECT_EQ (log.get (20, 1.0f), sprite);

    // 0xffff4a2b has hue 0.0244 (0.58 of a 24th), saturation 0.83 and
    // brightness 1.0. One step more red keeps all three quantised steps.
    lf.setAccent (juce::Colour (0xffff4b2b), defaultLight);
    EXPECT_EQ (log.get (20, 1.0f), sprite);

    // Amber is another hue step altogether.
    lf.setAccent (juce::Colour (0xffffc98f), juce::Colour (0xffffd9ae));
    const auto amber = log.get (20, 1.0f);
    EXPECT_NE (amber, sprite);

    // Back to the first accent: the one slot re-renders again.
    lf.setAccent (defaultAccent, defaultLight);
    EXPECT_NE (log.get (20, 1.0f), amber);
}

TEST (CapSprites, TheTwentyFifthSizeReplacesTheLeastRecentlyUsed)
{
    GlassLookAndFeel lf;
    SpriteLog log { lf, {} };
    std::map<int, juce::ImagePixelData*> first;

    for (int size = 10; size < 34; ++size)
        first[size] = log.get (size);

    // Touch the two oldest: size 12 is now the least recently used.
    EXPECT_EQ (log.get (10), first[10]);
    EXPECT_EQ (log.get (11), first[11]);

    log.get (40);

    for (const auto& [size, data] : first)
    {
        if (size != 12)
        {
            EXPECT_EQ (log.get (size), data) << "size " << size;
        }
    }

    EXPECT_NE (log.get (12), first[12]) << "size 12 should have been evicted";
}

TEST (CapSprites, TinySizesRenderTheMinimumCapInTheirOwnSlots)
{
    GlassLookAndFeel lf;
    SpriteLog log { lf, {} };

    const auto five = log.get (5);
    const auto six = log.get (6);
    EXPECT_NE (five, six);

    // Both are an 8-unit cap: pad 3, canvas 14.
    EXPECT_EQ (log.kept[0].getWidth(), 14);
    EXPECT_EQ (log.kept[1].getWidth(), 14);
    EXPECT_EQ (log.get (5), five);
    EXPECT_EQ (log.get (6), six);
}

TEST (CapSprites, RenderedCapGeometry)
{
    const auto tint = juce::Colour (0xffff4a2b);

    // Size 20 at scale 1: pad 6, a 32 x 32 canvas, the cap's circle (6, 6, 20, 20).
    const auto cap = orlen5::glass::renderTactileCap (20, tint, 1.0f);
    ASSERT_EQ (cap.getWidth(), 32);
    ASSERT_EQ (cap.getHeight(), 32);
    EXPECT_EQ (cap.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (cap.getPixelAt (16, 16).getAlpha(), 255);
    EXPECT_EQ (cap.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (cap.getPixelAt (31, 0).getAlpha(), 0);

    // Inside the disc it is opaque; just outside, only the soft shadow remains.
    EXPECT_EQ (cap.getPixelAt (7, 16).getAlpha(), 255);
    EXPECT_LT (cap.getPixelAt (3, 16).getAlpha(), 0x7a);
    EXPECT_GT (cap.getPixelAt (16, 28).getAlpha(), cap.getPixelAt (16, 3).getAlpha()) << "shadow sits low";

    // Twice the scale: twice the pixels for the same cap.
    const auto sharp = orlen5::glass::renderTactileCap (20, tint, 2.0f);
    EXPECT_EQ (sharp.getWidth(), 64);
    EXPECT_EQ (sharp.getPixelAt (32, 32).getAlpha(), 255);
    EXPECT_EQ (sharp.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (CapSprites, TheAccentOnlyReachesTheUpperArcs)
{
    const auto red = orlen5::glass::renderTactileCap (40, juce::Colour (0xffff0000), 1.0f);
    const auto blue = orlen5::glass::renderTactileCap (40, juce::Colour (0xff0000ff), 1.0f);
    ASSERT_EQ (red.getBounds(), blue.getBounds());

    // Canvas 40 + 2 x 12; centre 32. The arcs reach down to just above the centre.
    int differingAbove = 0;

    for (int y = 0; y < red.getHeight(); ++y)
    {
        for (int x = 0; x < red.getWidth(); ++x)
        {
            const bool same = red.getPixelAt (x, y) == blue.getPixelAt (x, y);

            if (y >= 34)
            {
                ASSERT_TRUE (same) << x << ", " << y;
            }
            else if (! same)
            {
                ++differingAbove;
            }
        }
    }

    EXPECT_GT (differingAbove, 20);

    // The specular colour leans towards the tint's hue.
    const auto topRed = red.getPixelAt (32, 13);
    const auto topBlue = blue.getPixelAt (32, 13);
    EXPECT_GT (topRed.getRed(), topRed.getBlue());
    EXPECT_GT (topBlue.getBlue(), topBlue.getRed());
}

TEST (CapSprites, AbsurdSizesAndScalesRenderABoundedSprite)
{
    const auto tint = juce::Colour (0xffff4a2b);
    const auto bound = orlen5::glass::maxCapSpritePixels;

    // The largest cap any slider in the largest editor (1740 x 960) can have
    // belongs to a rotary as tall as the editor (cap 620) and must still be
    // rendered in full at four physical pixels per unit.
    EXPECT_LE (4.0f * orlen5::glass::tactileCapCanvas (620), (float) bound);

    GlassLookAndFeel lf;
    const auto huge = lf.capSpriteFor (20, 20000.0f);
    const auto both = orlen5::glass::renderTactileCap (std::numeric_limits<int>::max(), tint, std::numeric_limits<float>::max());

    for (const auto* cap : { &huge, &both })
    {
        ASSERT_TRUE (cap->isValid());
        EXPECT_EQ (cap->getWidth(), bound);
        EXPECT_EQ (cap->getHeight(), bound);
        EXPECT_EQ (cap->getPixelAt (bound / 2, bound / 2).getAlpha(), 255) << "the cap is there";
    }
}

TEST (CapSprites, ASpriteRenderedBelowTheDisplaysScaleIsDrawnAtTheCapsOwnSize)
{
    // A graphics context 5000 physical pixels per unit: the sprite is capped
    // in pixels, but the thumb keeps its 32-unit canvas centred on the track's
    // left end.
    juce::Image target (juce::Image::ARGB, 64, 64, true);
    orlen5::test::RecordingContext context (target);
    juce::Graphics g (context);
    g.addTransform (juce::AffineTransform::scale (5000.0f));

    GlassLookAndFeel lf;
    juce::Slider slider;
    lf.drawLinearSlider (g, 0, 0, 100, 30, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);

    const auto images = context.opsOf (orlen5::test::RecordingContext::Op::Kind::drawImage);
    ASSERT_EQ (images.size(), 1u);
    EXPECT_LE (images[0].image.getWidth(), orlen5::glass::maxCapSpritePixels);
    orlen5::test::expectNear (images[0].bounds(), juce::Rectangle<float> (32.0f, 32.0f).withCentre ({ 4.0f, 15.0f }));
}

/*
 * Tests the plate-drawing helpers: brushed rows, value noise, streak and blotch marks, alpha
 * rounding, whole-plate texture, screw slot angles, scale label boxes, ticks and the label echo.
 * The file-local helpers paint into cleared software images and compare them pixel by pixel. Most
 * expectations are pinned to seed 5 and fixed sizes, so they check exact outputs rather than
 * ranges.
 */
#include "toolkit/glass/BrandFont.h"
#include "editor/hw/PlatePrimitives.h"

#include <gtest/gtest.h>

#include <set>

namespace detail = sobrel::hw::detail;

namespace
{
// The image starts fully transparent, so any pixel with alpha above zero was drawn by the code
// under test.
juce::Image blank (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// Walks only a's size, so b must be at least as large as a.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Counts differing pixels and, when where is given, writes their bounding box; with no differences
// it writes the empty default rectangle. Example: differences at (3,4) and (7,2) give 2 and the
// box (3,2,5,3).
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int>* where = nullptr)
{
    int count = 0;
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                // The first difference starts the box at its own pixel, and each later one widens
                // it.
                area = count == 0 ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
                ++count;
            }
    if (where != nullptr)
        *where = area;
    return count;
}
} // namespace

TEST (PlatePrimitives, BrushedRowsOfTheMainPlate)
{
    struct Case
    {
        float intensity;
        int filledRows;
        int maxAlpha;
    };
    // Higher intensity fills more of the 640 rows and raises the peak alpha: 520 rows up to 3 at
    // 1.0, and 553 rows up to 5 at 1.4.
    for (const auto& c : { Case { 1.0f, 520, 3 }, Case { 1.4f, 553, 5 } })
    {
        SCOPED_TRACE (c.intensity);
        // The starting values lie beyond any byte, so the first filled row sets both.
        int filled = 0, lowest = 256, highest = -1;
        for (int r = 0; r < 640; ++r)
        {
            const auto row = detail::brushedRow (5, r, c.intensity);
            if (! row.filled)
                continue;
            ++filled;
            lowest = std::min (lowest, (int) row.alpha);
            highest = std::max (highest, (int) row.alpha);
        }
        EXPECT_EQ (filled, c.filledRows);
        // A row past the threshold whose alpha rounds to nothing still counts.
        EXPECT_EQ (lowest, 0);
        EXPECT_EQ (highest, c.maxAlpha);
    }
}

TEST (PlatePrimitives, ValueNoiseMeetsItsLatticeAndStaysBetweenNeighbours)
{
    // Rows at multiples of 17 are lattice points; k from -4 also covers negative rows.
    const auto base = 5ull * 668265263ull;
    for (int k = -4; k < 8; ++k)
    {
        const auto a = detail::valueNoise (base, 17 * k, 17);
        const auto b = detail::valueNoise (base, 17 * (k + 1), 17);
        EXPECT_GE (a, -1.0f);
        EXPECT_LE (a, 1.0f);
        // The smooth step keeps every row between the two lattice values.
        for (int r = 17 * k + 1; r < 17 * (k + 1); ++r)
        {
            const auto v = detail::valueNoise (base, r, 17);
            // The 1e-6 margin allows for float rounding at the ends of each span.
            EXPECT_GE (v, std::min (a, b) - 1e-6f);
            EXPECT_LE (v, std::max (a, b) + 1e-6f);
        }
    }
}

TEST (PlatePrimitives, StreaksAndBlotchesFollowTheirSeed)
{
    const juce::Rectangle<float> area (0, 0, 1160, 640);
    const auto marks = detail::plateMarks (area, 5, 1.0f);
    // With seed 5 on this 1160 by 640 area, the counts and the first streak below are exact.
    ASSERT_EQ (marks.streaks.size(), 40u);
    ASSERT_EQ (marks.blotches.size(), 18u);

    const auto& first = marks.streaks.front();
    EXPECT_NEAR (first.bounds.getX(), 190.19f, 0.01f);
    EXPECT_NEAR (first.bounds.getY(), 0.29f, 0.01f);
    EXPECT_NEAR (first.bounds.getWidth(), 692.47f, 0.01f);
    EXPECT_EQ (first.bounds.getHeight(), 1.0f);
    EXPECT_EQ (first.alpha, 2);

    for (const auto& s : marks.streaks)
    {
        EXPECT_LE (s.bounds.getRight(), area.getRight() + 1e-3f);
        // Every streak starts within the left quarter of the area.
        EXPECT_LE (s.bounds.getX(), area.getWidth() * 0.25f);
        EXPECT_LE (s.alpha, 5); // (0.008 + 0.01) x 255 rounds to 5
    }
    for (const auto& b : marks.blotches)
    {
        EXPECT_GE (b.radius, 0.05f * 1160.0f - 1e-3f);
        EXPECT_LE (b.radius, 0.18f * 1160.0f + 1e-3f);
        EXPECT_LE (b.alpha, 2); // never scaled by intensity
    }
    // Blotch alpha does not change with intensity: 1.4 gives the same value as 1.0.
    EXPECT_EQ (detail::plateMarks (area, 5, 1.4f).blotches.front().alpha, marks.blotches.front().alpha);

    // A streak that would run past a narrow area stops at its edge.
    for (const auto& s : detail::plateMarks ({ 1126, 0, 34, 640 }, 12, 1.4f).streaks)
        EXPECT_LE (s.bounds.getRight(), 1160.0f + 1e-3f);
}

TEST (PlatePrimitives, AlphaBytes)
{
    // Values round to the nearest byte and are clamped, so 0.6/255 gives 1, 0.4/255 gives 0,
    // 2.6/255 gives 3, and anything outside 0..1 gives 0 or 255.
    EXPECT_EQ (detail::alphaByte (-0.1f), 0);
    EXPECT_EQ (detail::alphaByte (0.0f), 0);
    EXPECT_EQ (detail::alphaByte (0.6f / 255.0f), 1);
    EXPECT_EQ (detail::alphaByte (0.4f / 255.0f), 0);
    EXPECT_EQ (detail::alphaByte (2.6f / 255.0f), 3);
    EXPECT_EQ (detail::alphaByte (1.0f), 255);
    EXPECT_EQ (detail::alphaByte (3.0f), 255);
}

TEST (PlatePrimitives, PlateTextureIsTheSameEveryTimeAndDiffersBySeed)
{
    const auto render = [] (long long seed)
    {
        auto image = blank (200, 120);
        juce::Graphics g (image);
        sobrel::hw::paintPlate (g, { 0, 0, 200, 120 }, juce::Colour (0xFF17181B), seed, 1.0f);
        return image;
    };
    const auto a = render (5);
    EXPECT_TRUE (sameImages (a, render (5)));
    EXPECT_FALSE (sameImages (a, render (6)));
    // The plate covers its whole area opaquely.
    EXPECT_EQ (a.getPixelAt (100, 60).getAlpha(), 255);
}

TEST (PlatePrimitives, ScrewSlotsTurnBySeedAndStayBelowHalfATurn)
{
    std::set<float> angles;
    // The seeds include 0 and -1; all seven must give distinct angles that are repeatable.
    for (const long long seed : { 190LL, 3358LL, 762LL, 3930LL, 0LL, -1LL, 163LL })
    {
        const auto a = detail::screwSlotAngle (seed);
        EXPECT_GE (a, 0.0f);
        EXPECT_LT (a, juce::MathConstants<float>::pi);
        EXPECT_EQ (a, detail::screwSlotAngle (seed));
        angles.insert (a);
    }
    EXPECT_EQ (angles.size(), 7u);
}

TEST (PlatePrimitives, ScaleLabelBoxes)
{
    // At value 0.5 the box sits straight above the centre: 44 wide, centred on x 200.
    const auto top = detail::scaleLabelBox ({ 200, 430 }, 0.5f, 106, 12);
    EXPECT_NEAR (top.getX(), 178.0f, 1e-3f);
    EXPECT_NEAR (top.getY(), 317.4f, 1e-2f);
    EXPECT_EQ (top.getWidth(), 44.0f);
    EXPECT_NEAR (top.getHeight(), 14.4f, 1e-4f);

    // The arc runs from down-left through straight up to down-right.
    const auto start = detail::scaleLabelBox ({ 0, 0 }, 0.0f, 100, 10).getCentre();
    const auto end = detail::scaleLabelBox ({ 0, 0 }, 1.0f, 100, 10).getCentre();
    // In screen coordinates a positive y is below the centre, so both ends of the arc lie beneath
    // it.
    EXPECT_NEAR (start.x, -100.0f * std::sin (2.356f), 1e-3f);
    EXPECT_GT (start.y, 0.0f);
    EXPECT_NEAR (end.x, 100.0f * std::sin (2.356f), 0.1f);
    EXPECT_GT (end.y, 0.0f);
}

TEST (PlatePrimitives, TicksRunFromTheInnerToTheirOuterRadius)
{
    auto image = blank (200, 200);
    {
        juce::Graphics g (image);
        // One major tick at 0.5 and one minor tick at 0.0, with no labels.
        sobrel::hw::paintKnobScaleCustom (g, { 100, 100 }, { { 0.5f, true }, { 0.0f, false } }, {}, 40, 60, 50, 70,
                                          juce::Colours::white, true, 10);
    }
    // Major tick straight up from radius 40 to 60.
    EXPECT_GT (image.getPixelAt (100, 50).getAlpha(), 100);
    // Row 36 is 64 units above the centre, past the major tick's outer radius of 60.
    EXPECT_EQ (image.getPixelAt (100, 36).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 100 - 63).getAlpha(), 0);
    // Minor tick down-left, radius 40 to 50.
    const auto a = detail::scaleAngle (0.0f);
    // Samples the pixel containing the point at radius rho along the tick's angle, measured
    // clockwise from straight up.
    const auto at = [&] (float rho) { return image.getPixelAt (juce::roundToInt (100 + std::sin (a) * rho - 0.5f),
                                                               juce::roundToInt (100 - std::cos (a) * rho - 0.5f)); };
    // Radius 45 lies on the minor tick, while 55 lies beyond its outer radius of 50.
    EXPECT_GT (at (45).getAlpha(), 0);
    EXPECT_EQ (at (55).getAlpha(), 0);
}

TEST (PlatePrimitives, AScaleLabelOnADarkPlateGetsItsEchoOnlyFromHeight15)
{
    // Paints either the whole scale with one label, or only that label's text, so any difference
    // is what the scale adds beyond the print.
    const auto render = [] (float fontSize, bool withScale)
    {
        auto image = blank (200, 200);
        juce::Graphics g (image);
        const auto colour = juce::Colour (0xFF9B9891);
        if (withScale)
        {
            sobrel::hw::paintKnobScaleCustom (g, { 100, 100 }, {}, { { 0.5f, "350" } }, 40, 50, 45, 60, colour, true, fontSize);
        }
        else
        {
            // The print alone, as the scale draws it.
            g.setFont (orlen5::brandFont (fontSize, false));
            g.setColour (colour.withAlpha ((juce::uint8) 0xeb));
            g.drawText ("350", detail::scaleLabelBox ({ 100, 100 }, 0.5f, 60, fontSize), juce::Justification::centred, true);
        }
        return image;
    };

    // A scale with no ticks and one label draws only that label.
    EXPECT_EQ (countDifferences (render (14.0f, true), render (14.0f, false)), 0);

    juce::Rectangle<int> echo;
    EXPECT_GT (countDifferences (render (15.0f, true), render (15.0f, false), &echo), 0);
    const auto box = detail::scaleLabelBox ({ 100, 100 }, 0.5f, 60, 15.0f).toNearestIntEdges();
    // The echo stays within the label box moved down one pixel and grown by one pixel on every
    // side.
    EXPECT_TRUE (box.translated (0, 1).expanded (1).contains (echo)) << echo.toString();
}

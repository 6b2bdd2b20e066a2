/*
 * Checks the plate drawing helpers. makePlateLayout is tested at 1160 wide, the design size where
 * the scale is 1, and at 1000 wide, the smallest size, where every measure shrinks by the same
 * factor. Further tests cover the tick and label content of each knob scale and which labels cross
 * the 15-pixel echo threshold as the editor widens. paintCachedPlate must re-render only when the
 * cache is empty or the physical pixel scale changes, and paintPlateLayout must leave the whole
 * plate opaque at both ends of the size range.
 */
#include "editor/PlatePainting.h"

#include <gtest/gtest.h>

using sobrel::hw::makePlateLayout;

namespace
{
// Reports x, y, width and height as separate expectations, so a failure shows which edge is off;
// the default tolerance of 1e-3 absorbs float rounding from the scale factor.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h, float tolerance = 1e-3f)
{
    EXPECT_NEAR (r.getX(), x, tolerance);
    EXPECT_NEAR (r.getY(), y, tolerance);
    EXPECT_NEAR (r.getWidth(), w, tolerance);
    EXPECT_NEAR (r.getHeight(), h, tolerance);
}

// The painter counts each render and fills the full requested size with red, so a caller can see
// both whether a render happened and where the cached image landed. The result is 1 when
// paintCachedPlate returns true and 0 otherwise.
int countRenders (juce::Graphics& g, juce::Image& cache, float& scale, int w, int h, int& renders)
{
    return sobrel::hw::paintCachedPlate (g, cache, scale, w, h, [&renders] (juce::Graphics& ig, int pw, int ph)
    {
        ++renders;
        ig.setColour (juce::Colours::red);
        ig.fillRect (0, 0, pw, ph);
    }) ? 1 : 0;
}
} // namespace

// At 1160 the scale is exactly 1, so every expected rectangle is written in design units.
TEST (PlatePainting, GeometryAtTheDesignSize)
{
    const auto p = makePlateLayout (1160);
    EXPECT_EQ (p.s, 1.0f);
    expectRect (p.earSlots[0], 7, 85, 20, 9);
    expectRect (p.earSlots[1], 7, 545, 20, 9);
    expectRect (p.earSlots[2], 1133, 85, 20, 9);
    expectRect (p.earSlots[3], 1133, 545, 20, 9);
    expectRect (p.well, 432, 310, 276, 140);
    expectRect (p.meter, 460, 320, 220, 112);
    expectRect (p.bezel, 80, 20, 1000, 220);
    expectRect (p.glass, 86, 26, 988, 208);

    EXPECT_EQ (p.screwRadius, 8.0f);
    const juce::Point<float> centres[] = { { 52, 34 }, { 1108, 34 }, { 52, 606 }, { 1108, 606 } };
    // Each seed follows 3 * x + y of its screw centre: 3 * 52 + 34 = 190 and 3 * 1108 + 606 =
    // 3930, the same rule checked at the smaller size below.
    const long long seeds[] = { 190, 3358, 762, 3930 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.screwCentres[i], centres[i]);
        EXPECT_EQ (p.screwSeeds[i], seeds[i]);
    }

    EXPECT_EQ (p.grooveX[0], 339.0f);
    EXPECT_EQ (p.grooveX[1], 843.0f);
    EXPECT_EQ (p.grooveTop, 304.0f);
    EXPECT_EQ (p.grooveBottom, 598.0f);

    ASSERT_EQ (p.labels.size(), 10u);
    EXPECT_EQ (p.labels[1].text, "BLEND");
    expectRect (p.labels[1].box, 110, 507, 180, 21);
    EXPECT_TRUE (p.labels[1].bold);
    EXPECT_FALSE (p.labels[1].secondary);
    EXPECT_EQ (p.labels.back().text, "TESSAL SOBREL   -   SUBHARMONIC SYNTHESIZER   -   MODEL KR-41");
    EXPECT_EQ (p.labels.back().kerning, 0.08f);
    // Expected horizontal centre of each label in list order, allowed half a pixel.
    const float labelCentres[] = { 580, 200, 420, 570, 720, 812, 936, 936, 1090, 580 };
    for (size_t i = 0; i < p.labels.size(); ++i)
        EXPECT_NEAR (p.labels[i].box.getCentreX(), labelCentres[i], 0.5f) << p.labels[i].text;

    // Each knob label sits under the middle of its scale.
    ASSERT_EQ (p.scales.size(), 7u);
    // Pairs of (label index, scale index); equality is exact, so any rounding of a label box must
    // land precisely on its scale's centre.
    const std::pair<size_t, size_t> labelOfScale[] = { { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 4 }, { 6, 5 }, { 7, 6 } };
    for (const auto& [label, scale] : labelOfScale)
        EXPECT_EQ (p.labels[label].box.getCentreX(), p.scales[scale].centre.x) << p.labels[label].text;
}

TEST (PlatePainting, ScalesHoldTheirTicksAndLabels)
{
    const auto p = makePlateLayout (1160);
    const auto& blend = p.scales[0];
    // Scale 0 drives the BLEND label, whose centre x of 200 appears in the label table above.
    EXPECT_EQ (blend.centre, juce::Point<float> (200, 430));
    EXPECT_EQ (blend.ticks.size(), 21u);
    EXPECT_EQ (std::count_if (blend.ticks.begin(), blend.ticks.end(), [] (auto t) { return t.major; }), 5);
    EXPECT_EQ (blend.labels.size(), 5u);

    const auto& detect = p.scales[2];
    ASSERT_EQ (detect.ticks.size(), 11u);
    // Tick positions run from 0 to 1 along the scale, and the detect scale is not linear in hertz:
    // a linear map over 100 to 500 Hz would put 200 Hz at 0.25, not 0.4307.
    EXPECT_NEAR (detect.ticks[4].position, 0.4307f, 1e-4f); // 200 Hz
    EXPECT_NEAR (detect.ticks[7].position, 0.7784f, 1e-4f); // 350 Hz
    EXPECT_TRUE (detect.ticks[7].major);
    EXPECT_FALSE (detect.ticks[8].major);
    EXPECT_NEAR (detect.ticks.back().position, 1.0f, 1e-5f);

    const auto& detectDefault = p.scales[3];
    // The default marker scale has no ticks of its own, just the single "350" label on a radius of
    // 66.
    EXPECT_TRUE (detectDefault.ticks.empty());
    ASSERT_EQ (detectDefault.labels.size(), 1u);
    EXPECT_EQ (detectDefault.labels[0].second, "350");
    EXPECT_EQ (detectDefault.labelRadius, 66.0f);

    const auto& override = p.scales[4];
    ASSERT_EQ (override.ticks.size(), 11u);
    // In each label pair, first is the position along the scale and second is the text.
    EXPECT_NEAR (override.labels[1].first, 0.3869f, 1e-4f); // 40 Hz
    EXPECT_NEAR (override.labels[2].first, 0.7737f, 1e-4f); // 80 Hz
    EXPECT_EQ (std::count_if (override.ticks.begin(), override.ticks.end(), [] (auto t) { return t.major; }), 4);

    const auto& output = p.scales[5];
    EXPECT_EQ (output.ticks.size(), 13u);
    EXPECT_EQ (std::count_if (output.ticks.begin(), output.ticks.end(), [] (auto t) { return t.major; }), 5);
    EXPECT_EQ (output.labels[1].second, "-6");
    EXPECT_EQ (p.scales[6].fontSize, 9.5f);
}

TEST (PlatePainting, GeometryAtTheSmallestSize)
{
    const auto p = makePlateLayout (1000);
    // 1000 / 1160 = 0.862069, the factor applied to every design measure.
    EXPECT_NEAR (p.s, 0.862069f, 1e-6f);
    expectRect (p.earSlots[0], 6, 73, 17, 8);
    expectRect (p.earSlots[3], 977, 470, 17, 8);
    expectRect (p.well, 372, 267, 238, 121);
    expectRect (p.bezel, 69.3793f, 17.3793f, 862.241f, 189.241f);
    // The glass here is an integer rectangle of 78, 26, 845 and 172, grown by 4 scaled units on
    // each side.
    expectRect (p.glass, 78 - 4 * p.s, 26 - 4 * p.s, 845 + 8 * p.s, 172 + 8 * p.s);

    // Seeds from the scaled centres, truncated: the slots turn with the size.
    EXPECT_EQ (p.screwSeeds[0], (long long) (3.0f * 52 * p.s + 34 * p.s));
    // Worked through: 156 * 0.862069 + 34 * 0.862069 = 134.48 + 29.31 = 163.79, truncated to 163,
    // whereas the design size gives 190.
    EXPECT_EQ (p.screwSeeds[0], 163);
    EXPECT_NEAR (p.grooveX[0], 339 * p.s, 1e-3f);
    // Each part is rounded after scaling: 110 * s = 94.8 becomes 95, 507 * s = 437.1 becomes 437,
    // 180 * s = 155.2 becomes 155 and 21 * s = 18.1 becomes 18.
    expectRect (p.labels[1].box, 95, 437, 155, 18); // BLEND: R(110), R(507), R(180), R(21)
}

TEST (PlatePainting, EngravedEchoesAppearAsTheEditorGrows)
{
    struct Case
    {
        int width;
        std::vector<juce::String> echoing;
        std::vector<float> echoingScaleFonts;
    };
    // A label or scale font counts as echoing once its scaled height reaches 15. For example, a
    // design font of 12 crosses at 1450 (s = 1.25, and 12 * 1.25 = 15), while 10 only crosses at
    // 1740 (s = 1.5); at 1582, 10 * 1.364 = 13.6 is still below the threshold.
    const Case cases[] = {
        { 1160, { "BLEND" }, {} },
        { 1339, { "BLEND", "OUTPUT" }, {} },
        { 1450, { "BLEND", "OUTPUT" }, { 12 } },
        { 1582, { "BLEND", "RESONANCE", "DETECT", "OVERRIDE", "OUTPUT", "CLIP",
                  "TESSAL SOBREL   -   SUBHARMONIC SYNTHESIZER   -   MODEL KR-41" }, { 12 } },
        { 1740, { "LOCATED SUBHARMONICS", "BLEND", "RESONANCE", "DETECT", "OVERRIDE", "ENGAGE", "OUTPUT", "CLIP", "POWER",
                  "TESSAL SOBREL   -   SUBHARMONIC SYNTHESIZER   -   MODEL KR-41" }, { 12, 10, 10, 10, 10, 10 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto p = makePlateLayout (c.width);
        std::vector<juce::String> echoing;
        for (const auto& l : p.labels)
            if (l.fontHeight >= 15.0f)
                echoing.push_back (l.text);
        EXPECT_EQ (echoing, c.echoing);

        std::vector<float> fonts;
        for (const auto& sc : p.scales)
            if (sc.fontSize >= 15.0f)
                fonts.push_back (std::round (sc.fontSize / p.s * 10.0f) / 10.0f); // the design size
        EXPECT_EQ (fonts, c.echoingScaleFonts);
    }
}

TEST (PlatePainting, CacheRendersOncePerSizeAndPixelScale)
{
    juce::Image cache;
    float cacheScale = 0;
    int renders = 0;

    juce::Image screen (juce::Image::ARGB, 200, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (screen);
        // The first call renders into the empty cache; the second, at the same size and scale,
        // reuses it and returns false.
        EXPECT_EQ (countRenders (g, cache, cacheScale, 200, 100, renders), 1);
        EXPECT_EQ (countRenders (g, cache, cacheScale, 200, 100, renders), 0);
    }
    EXPECT_EQ (renders, 1);
    // With no transform on the context the pixel scale is 1, so the cache matches the 200 by 100
    // logical size.
    EXPECT_EQ (cacheScale, 1.0f);
    EXPECT_EQ (cache.getWidth(), 200);
    // Red at a point inside the logical area shows the cached image was drawn to the screen on the
    // reused call too.
    EXPECT_EQ (screen.getPixelAt (150, 50), juce::Colours::red);

    // A denser display: rendered again at its physical resolution.
    juce::Image dense (juce::Image::ARGB, 400, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g (dense);
        // A 2x transform stands for a denser display: the cache is re-rendered at 400 by 200
        // physical pixels, although the logical size passed stays 200 by 100.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        EXPECT_EQ (countRenders (g, cache, cacheScale, 200, 100, renders), 1);
        EXPECT_EQ (countRenders (g, cache, cacheScale, 200, 100, renders), 0);
    }
    EXPECT_EQ (cacheScale, 2.0f);
    EXPECT_EQ (cache.getWidth(), 400);
    EXPECT_EQ (cache.getHeight(), 200);
    EXPECT_EQ (dense.getPixelAt (399, 199), juce::Colours::red);

    // A resize clears the cache; a scale below 1 counts as 1.
    cache = {};
    {
        juce::Graphics g (screen);
        // A 0.5 transform would ask for a cache smaller than the logical size; it is treated as
        // scale 1, as cacheScale shows below.
        g.addTransform (juce::AffineTransform::scale (0.5f));
        EXPECT_EQ (countRenders (g, cache, cacheScale, 200, 100, renders), 1);
    }
    EXPECT_EQ (cacheScale, 1.0f);
    // One render at scale 1, one at scale 2 and one after clearing make three.
    EXPECT_EQ (renders, 3);
}

TEST (PlatePainting, AZeroSizedEditorStillPaints)
{
    juce::Image cache;
    float cacheScale = 0;
    int renders = 0;
    juce::Image screen (juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    juce::Graphics g (screen);
    // Zero width and height still produce a render, into a cache of at least 1 by 1 pixels.
    EXPECT_EQ (countRenders (g, cache, cacheScale, 0, 0, renders), 1);
    EXPECT_EQ (cache.getWidth(), 1);
    EXPECT_EQ (cache.getHeight(), 1);
}

TEST (PlatePainting, TheWholePlatePaintsOpaqueAtBothEnds)
{
    // The design size and the smallest size, each with its plate height.
    for (const auto& [w, h] : { std::pair { 1160, 640 }, std::pair { 1000, 552 } })
    {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            sobrel::hw::paintPlateLayout (g, w, h);
        }
        // Corners, centre and a point near the left edge are all expected to be fully opaque.
        for (const auto& pt : { juce::Point<int> (0, 0), { w - 1, h - 1 }, { w / 2, h / 2 }, { 10, h / 2 } })
            EXPECT_EQ (image.getPixelAt (pt.x, pt.y).getAlpha(), 255);
        // The glass is the deepest black on the plate.
        const auto glass = image.getPixelAt (w / 2, h * 200 / 640);
        EXPECT_LT (glass.getBrightness(), 0.05f);
    }
}

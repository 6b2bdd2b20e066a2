#include "editor/hw/HwVuComponent.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using sobrel::hw::HwVuComponent;

namespace
{
float decibels (float db) { return std::pow (10.0f, db / 20.0f); }

// The 220 x 112 meter of the panel: the well is (8, 8, 204, 96).
struct VuFixture : ::testing::Test
{
    std::atomic<float> level { 0.0f };
    HwVuComponent meter { level };

    VuFixture() { meter.setBounds (0, 0, 220, 112); }

    void settle (float linear, int polls = 300)
    {
        level.store (linear);
        for (int i = 0; i < polls; ++i)
            meter.poll();
    }
};
} // namespace

TEST (VuTarget, LevelsMapFromMinus23ToPlus3Decibels)
{
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 1.0e-3f, 0.0f }, { -0.5f, 0.0f }, { decibels (-23.0f), 0.0f },
        { decibels (-10.0f), 0.5f }, { decibels (-4.0f), 19.0f / 26.0f },
        { decibels (3.0f), 1.0f }, { decibels (10.0f), 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f },
    };
    for (const auto& [linear, target] : cases)
        EXPECT_NEAR (HwVuComponent::needleTarget (linear), target, 1e-5f) << linear;
}

TEST_F (VuFixture, NeedleClosesATenthOfTheDistanceEachPollAndThenStopsRepainting)
{
    level.store (decibels (-10.0f));
    EXPECT_TRUE (meter.poll()) << "the first poll always draws";

    double expected = 0.05; // 0.5 x 0.1
    EXPECT_NEAR (meter.getNeedle(), expected, 1e-6);

    int repaints = 1, polls = 1;
    for (; polls < 200; ++polls)
    {
        const auto before = meter.getNeedle();
        repaints += meter.poll() ? 1 : 0;
        expected += (0.5 - expected) * 0.1;
        EXPECT_NEAR (meter.getNeedle(), expected, 1e-5) << polls;
        EXPECT_NEAR (meter.getNeedle() - before, (0.5 - before) * 0.1, 1e-6);
    }

    // Once the remaining distance is within 0.0015 no step can add up to a
    // visible move again.
    EXPECT_GT (repaints, 20);
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE (meter.poll());
    EXPECT_NEAR (meter.getNeedle(), 0.5f, 0.0015f);
}

// The test above steps the ballistics by hand; here the meter's own timer has
// to. The wait only guards against a hang.
TEST_F (VuFixture, ItsOwnTimerMovesTheNeedle)
{
    level.store (decibels (-10.0f));
    EXPECT_TRUE (orlen5::test::pumpUntil ([this] { return meter.getNeedle() > 0.0f; })) << "the timer never looked";
}

TEST_F (VuFixture, TheFaceIsDrawnOncePerSizeAndPixelScale)
{
    sobrel::test::snapshot (meter);
    const auto first = meter.getFaceCache();
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 220, 112));

    settle (decibels (0.0f), 20);
    sobrel::test::snapshot (meter);
    EXPECT_EQ (meter.getFaceCache().getPixelData(), first.getPixelData()) << "the needle moves over the same face";

    sobrel::test::snapshot (meter, 2.0f);
    EXPECT_EQ (meter.getFaceCache().getBounds(), juce::Rectangle<int> (0, 0, 440, 224)) << "a sharper face for a denser display";

    meter.setBounds (0, 0, 330, 168);
    EXPECT_FALSE (meter.getFaceCache().isValid());
    sobrel::test::snapshot (meter);
    EXPECT_EQ (meter.getFaceCache().getBounds(), juce::Rectangle<int> (0, 0, 330, 168));
}

TEST_F (VuFixture, TheWellDimsWhileTheNeedleRests)
{
    // At rest the well carries black at alpha round(0.24 x 255) = 61 over the
    // face; a quarter of the way up the scale it is clear. Compare a patch of
    // the well away from the needle and the glass reflection.
    const juce::Rectangle<int> patch (170, 60, 20, 20);
    settle (0.0f, 1);
    ASSERT_EQ (meter.getNeedle(), 0.0f);
    const auto atRest = sobrel::test::meanColour (sobrel::test::snapshot (meter), patch);

    settle (decibels (3.0f), 3); // needle 1 - 0.9^3 = 0.271
    ASSERT_GE (meter.getNeedle(), 0.25f);
    const auto clear = sobrel::test::meanColour (sobrel::test::snapshot (meter), patch);

    const auto kept = 1.0 - 61.0 / 255.0;
    EXPECT_NEAR (atRest.r / clear.r, kept, 0.01);
    EXPECT_NEAR (atRest.g / clear.g, kept, 0.01);
    EXPECT_NEAR (atRest.b / clear.b, kept, 0.015);
}

// Where a needle is: the pixels that one picture has much darker than another
// with the needle elsewhere.
static std::vector<juce::Point<int>> darkerIn (const juce::Image& a, const juce::Image& b)
{
    std::vector<juce::Point<int>> out;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (b.getPixelAt (x, y).getBrightness() - a.getPixelAt (x, y).getBrightness() > 0.2f)
                out.push_back ({ x, y });
    return out;
}

TEST_F (VuFixture, NeedleStandsOnItsScaleAngleClippedToTheWell)
{
    settle (decibels (-10.0f), 400);
    ASSERT_NEAR (meter.getNeedle(), 0.5f, 0.0015f);
    const auto middle = sobrel::test::snapshot (meter);
    settle (decibels (10.0f), 400);
    ASSERT_NEAR (meter.getNeedle(), 1.0f, 0.0015f);
    const auto end = sobrel::test::snapshot (meter);

    // The needle turns about (8 + 0.5 iw, 8 + 1.55 ih) = (110, 156.8), far
    // below the meter, and reaches 0.93 x 1.28 ih = 114.3 up from there; only
    // the part inside the well (8, 8, 204, 96) shows.
    const juce::Point<double> pivot { 110.0, 156.8 };
    const auto check = [&pivot] (const std::vector<juce::Point<int>>& pixels, double angle)
    {
        ASSERT_GE (pixels.size(), 40u);
        int top = 1000, bottom = -1;
        for (const auto& p : pixels)
        {
            EXPECT_TRUE (juce::Rectangle<int> (8, 8, 204, 96).contains (p)) << p.toString();
            const auto along = pivot.y - (p.y + 0.5);
            EXPECT_NEAR (p.x + 0.5 - pivot.x, along * std::tan (angle), 2.0) << p.toString();
            top = std::min (top, p.y);
            bottom = std::max (bottom, p.y);
        }
        EXPECT_NEAR (top, pivot.y - 114.3 * std::cos (angle), 2.0);
        EXPECT_GE (bottom, 100) << "the line runs on to the bottom of the well";
    };

    check (darkerIn (middle, end), 0.0);
    check (darkerIn (end, middle), 0.62);

    // Outside the well nothing moves, though both lines would run on over the
    // housing below it.
    for (const auto& band : { juce::Rectangle<int> (0, 0, 220, 8), juce::Rectangle<int> (0, 104, 220, 8),
                              juce::Rectangle<int> (0, 0, 8, 112), juce::Rectangle<int> (212, 0, 8, 112) })
        EXPECT_EQ (sobrel::test::countDifferences (middle, end, band), 0) << band.toString();
}

TEST_F (VuFixture, ThePointerFindsTheMeterForItsTooltip)
{
    juce::Component panel;
    panel.setBounds (0, 0, 400, 300);
    panel.setVisible (true);
    panel.addAndMakeVisible (meter);
    meter.setTopLeftPosition (100, 100);
    meter.setTooltip ("VU");

    auto* found = panel.getComponentAt (juce::Point<int> (150, 150));
    ASSERT_EQ (found, &meter);
    EXPECT_EQ (dynamic_cast<juce::TooltipClient*> (found)->getTooltip(), "VU");
    EXPECT_FALSE (meter.getWantsKeyboardFocus());
}

#include "processor/DifferenceKernel.h"
#include "processor/FundamentalTracker.h"
#include "processor/SobrelEngine.h"
#include "support/ReferenceEngine.h"
#include "support/WideArm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using sobrel::FundamentalTracker;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct ToneFeed
{
    double rate;
    double phase = 0.0;

    float next (double hz, float amplitude) noexcept
    {
        const float v = amplitude * (float) std::sin (phase);
        phase += 2.0 * pi * hz / rate;
        return v;
    }
};

// Ticks until the next analysis has run.
void runToNextAnalysis (FundamentalTracker& tracker, ToneFeed& feed, double hz, float amplitude = 0.5f)
{
    const int before = tracker.getAnalysisCount();
    while (tracker.getAnalysisCount() == before)
        tracker.tick (feed.next (hz, amplitude));
}

// A flat curve with V-shaped dips, symmetric so each refines to its own lag.
struct DesignedCurve
{
    FundamentalTracker::DifferenceCurve dn {};

    DesignedCurve() { dn.fill (1.0f); dn[0] = 0.0f; }

    DesignedCurve& dip (int lag, float value)
    {
        dn[(size_t) lag] = value;
        dn[(size_t) lag - 1] = std::min (dn[(size_t) lag - 1], value + 0.2f);
        dn[(size_t) lag + 1] = std::min (dn[(size_t) lag + 1], value + 0.2f);
        return *this;
    }
};

FundamentalTracker preparedAt (double rate)
{
    FundamentalTracker tracker;
    tracker.prepare (rate);
    return tracker;
}

using Dips = std::vector<std::pair<int, float>>;

// A tracker at a rate of 6000 that has located the candidates of a designed
// curve with these dips.
FundamentalTracker locatedOn (const Dips& dips)
{
    auto tracker = preparedAt (6000.0);
    DesignedCurve curve;
    for (auto [lag, v] : dips)
        curve.dip (lag, v);
    tracker.locate (curve.dn);
    return tracker;
}
} // namespace

TEST (Tracker, FiguresAtCommonSampleRates)
{
    struct Row { double sampleRate; int decimation; double rate; int minLag, maxLag; double lowHz, highHz; };
    const Row rows[] = {
        { 44100.0, 7, 6300.0, 15, 252, 25.1, 393.8 },
        { 48000.0, 8, 6000.0, 15, 240, 25.1, 375.0 },
        { 88200.0, 15, 5880.0, 14, 235, 25.1, 392.0 },
        { 96000.0, 16, 6000.0, 15, 240, 25.1, 375.0 },
        { 8000.0, 1, 8000.0, 20, 254, 31.6, 381.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.sampleRate);
        sobrel::SobrelEngine engine;
        engine.prepare (row.sampleRate, 64);
        const auto& tracker = engine.getTracker();
        EXPECT_EQ (engine.getDecimationFactor(), row.decimation);
        EXPECT_DOUBLE_EQ (tracker.getRate(), row.rate);
        EXPECT_EQ (tracker.getMinLag(), row.minLag);
        EXPECT_EQ (tracker.getMaxLag(), row.maxLag);
        EXPECT_NEAR (tracker.getRate() / (tracker.getMaxLag() - 1), row.lowHz, 0.06);
        EXPECT_NEAR (tracker.getRate() / (tracker.getMinLag() + 1), row.highHz, 0.06);
    }
}

TEST (Tracker, FirstAnalysisWaitsForAFullWindowThenEverySixtyFourTicks)
{
    auto tracker = preparedAt (6000.0);
    const int firstAt = tracker.getMaxLag() + 512;
    for (int i = 1; i < firstAt; ++i)
        tracker.tick (0.1f);
    EXPECT_EQ (tracker.getAnalysisCount(), 0);
    tracker.tick (0.1f);
    EXPECT_EQ (tracker.getAnalysisCount(), 1);

    for (int i = 1; i < 64; ++i)
        tracker.tick (0.1f);
    EXPECT_EQ (tracker.getAnalysisCount(), 1);
    tracker.tick (0.1f);
    EXPECT_EQ (tracker.getAnalysisCount(), 2);
}

TEST (Tracker, SteadySineGivesAConfidentPrimaryAndNoAlternates)
{
    for (double hz : { 30.0, 55.0, 110.0, 220.0, 370.0 })
    {
        SCOPED_TRACE (hz);
        auto tracker = preparedAt (6000.0);
        ToneFeed feed { 6000.0 };
        runToNextAnalysis (tracker, feed, hz);

        const auto& c = tracker.getCandidates();
        EXPECT_NEAR (c[0].frequencyHz, hz, hz * 0.003);
        EXPECT_GT (c[0].confidence, 0.95f);
        EXPECT_EQ (c[1].confidence, 0.0f);
        EXPECT_EQ (c[2].confidence, 0.0f);
    }
}

TEST (Tracker, TwoTonesGiveAPrimaryAndAnAlternate)
{
    // 100 Hz and 150 Hz: the common period (50 Hz) is the strongest dip; the
    // alternates must not be harmonic relations of it.
    auto tracker = preparedAt (6000.0);
    ToneFeed a { 6000.0 }, b { 6000.0 };
    while (tracker.getAnalysisCount() == 0)
        tracker.tick (a.next (55.0, 0.4f) + b.next (55.0 * 1.4983, 0.4f));

    const auto& c = tracker.getCandidates();
    EXPECT_GT (c[0].confidence, 0.0f);
    for (int i = 1; i < 3; ++i)
    {
        if (c[(size_t) i].confidence <= 0.0f)
            continue;
        const double r = c[(size_t) i].frequencyHz > c[0].frequencyHz ? c[(size_t) i].frequencyHz / c[0].frequencyHz
                                                                       : c[0].frequencyHz / c[(size_t) i].frequencyHz;
        EXPECT_GE (std::abs (r - std::round (r)), 0.06 * std::round (r) - 1e-6);
    }
}

TEST (Tracker, OctaveJumpIsTakenOnTheSixthConsistentReading)
{
    auto tracker = preparedAt (6000.0);
    tracker.acceptPrimaryReading (55.0f);
    for (int i = 1; i <= 5; ++i)
    {
        tracker.acceptPrimaryReading (i % 2 == 0 ? 110.0f : 112.0f); // all within 4 % of the first
        EXPECT_FLOAT_EQ (tracker.getTrackedHz(), 55.0f) << "reading " << i;
    }
    tracker.acceptPrimaryReading (110.0f);
    EXPECT_FLOAT_EQ (tracker.getTrackedHz(), 110.0f);
    EXPECT_EQ (tracker.getPendingOctaveCount(), 0);
    EXPECT_EQ (tracker.getPendingOctaveHz(), 0.0f);

    // A reading outside 4 % of the pending one starts the count again.
    for (int i = 0; i < 4; ++i)
        tracker.acceptPrimaryReading (220.0f);
    EXPECT_EQ (tracker.getPendingOctaveCount(), 4);
    tracker.acceptPrimaryReading (210.0f);
    EXPECT_EQ (tracker.getPendingOctaveCount(), 1);
    EXPECT_FLOAT_EQ (tracker.getPendingOctaveHz(), 210.0f);
    EXPECT_FLOAT_EQ (tracker.getTrackedHz(), 110.0f);

    // An ordinary reading in between cancels a pending jump.
    tracker.acceptPrimaryReading (110.0f);
    EXPECT_EQ (tracker.getPendingOctaveCount(), 0);
}

TEST (Tracker, OtherMovesAreSlewedBySixPercentPerReading)
{
    auto tracker = preparedAt (6000.0);
    tracker.acceptPrimaryReading (60.0f);
    const float expected[] = { 63.6f, 67.416f, 71.461f, 75.749f, 80.0f };
    for (float e : expected)
    {
        tracker.acceptPrimaryReading (80.0f);
        EXPECT_NEAR (tracker.getTrackedHz(), e, 0.01f);
    }

    tracker.acceptPrimaryReading (60.0f);
    EXPECT_NEAR (tracker.getTrackedHz(), 75.2f, 0.01f);
}

TEST (Tracker, SilenceClearsConfidencesAndTheNextReadingIsNotSlewed)
{
    auto tracker = preparedAt (6000.0);
    ToneFeed feed { 6000.0 };
    runToNextAnalysis (tracker, feed, 55.0);
    ASSERT_GT (tracker.getCandidates()[0].confidence, 0.9f);

    for (int i = 0; i < 6000; ++i)
        tracker.tick (0.0f);
    EXPECT_LT (tracker.getEnvelope(), 0.001f);
    EXPECT_EQ (tracker.getTrackedHz(), 0.0f);
    for (const auto& c : tracker.getCandidates())
        EXPECT_EQ (c.confidence, 0.0f);
    EXPECT_NEAR (tracker.getCandidates()[0].frequencyHz, 55.0f, 2.0f); // frequencies stay

    // 55 Hz to 100 Hz would be slewed, but after silence it is taken at once.
    ToneFeed second { 6000.0 };
    for (int i = 0; i < 40 && tracker.getTrackedHz() <= 0.0f; ++i)
        runToNextAnalysis (tracker, second, 100.0);
    EXPECT_NEAR (tracker.getTrackedHz(), 100.0f, 1.0f);
}

TEST (Tracker, SelectionPrefersTheFirstClearDipElseTheDeepest)
{
    struct Case { std::vector<std::pair<int, float>> dips; float expectedHz; float confidence; };
    const Case cases[] = {
        { { { 40, 0.30f }, { 100, 0.10f }, { 170, 0.05f } }, 60.0f, 0.90f },  // first below 0.15
        { { { 40, 0.30f }, { 100, 0.20f }, { 170, 0.25f } }, 60.0f, 0.80f },  // deepest
        { { { 40, 0.20f }, { 100, 0.20f } }, 150.0f, 0.80f },                 // tie: earlier
        { { { 40, 0.36f }, { 100, 0.34f } }, 60.0f, 0.66f },                  // 0.36 is not a minimum
    };
    for (const auto& c : cases)
    {
        auto tracker = preparedAt (6000.0);
        DesignedCurve curve;
        for (auto [lag, v] : c.dips)
            curve.dip (lag, v);
        tracker.locate (curve.dn);
        EXPECT_FLOAT_EQ (tracker.getCandidates()[0].frequencyHz, c.expectedHz);
        EXPECT_NEAR (tracker.getCandidates()[0].confidence, c.confidence, 1e-6f);
    }
}

TEST (Tracker, NoMinimumClearsConfidencesButKeepsTrackedFrequency)
{
    auto tracker = preparedAt (6000.0);
    DesignedCurve curve;
    curve.dip (60, 0.1f);
    tracker.locate (curve.dn);
    ASSERT_FLOAT_EQ (tracker.getTrackedHz(), 100.0f);

    tracker.locate (DesignedCurve().dn);
    EXPECT_FLOAT_EQ (tracker.getTrackedHz(), 100.0f);
    for (const auto& c : tracker.getCandidates())
        EXPECT_EQ (c.confidence, 0.0f);
    EXPECT_FLOAT_EQ (tracker.getCandidates()[0].frequencyHz, 100.0f);
}

TEST (Tracker, ParabolicRefinementBetweenLags)
{
    auto tracker = preparedAt (6000.0);
    DesignedCurve curve;
    curve.dn[59] = 0.3f;
    curve.dn[60] = 0.1f;
    curve.dn[61] = 0.2f;
    tracker.locate (curve.dn);
    // 60 + 0.5 (0.3 - 0.2) / (0.3 - 0.2 + 0.2) = 60.1667
    EXPECT_NEAR (tracker.getCandidates()[0].frequencyHz, 6000.0 / (60.0 + 0.05 / 0.3), 1e-3);
}

TEST (Tracker, AlternatesSkipHarmonicRelationsAndDuplicates)
{
    {
        // Selected at 60; 120 (x2) and 181 (x3.02) are harmonics; 90 (x1.5) is not.
        auto tracker = preparedAt (6000.0);
        DesignedCurve curve;
        curve.dip (60, 0.05f).dip (90, 0.2f).dip (120, 0.1f).dip (181, 0.1f);
        tracker.locate (curve.dn);
        const auto& c = tracker.getCandidates();
        EXPECT_FLOAT_EQ (c[0].frequencyHz, 100.0f);
        EXPECT_FLOAT_EQ (c[1].frequencyHz, 6000.0f / 90.0f);
        EXPECT_NEAR (c[1].confidence, 0.8f, 1e-6f);
        EXPECT_EQ (c[2].confidence, 0.0f);
    }
    {
        // 84 and 87 are closer than 5 % in frequency: only 84 is taken; 150
        // (x2.5) becomes the second alternate, and being more confident, swaps to first.
        auto tracker = preparedAt (6000.0);
        DesignedCurve curve;
        curve.dip (60, 0.05f).dip (84, 0.3f).dip (87, 0.1f).dip (150, 0.2f);
        tracker.locate (curve.dn);
        const auto& c = tracker.getCandidates();
        EXPECT_FLOAT_EQ (c[1].frequencyHz, 40.0f);
        EXPECT_NEAR (c[1].confidence, 0.8f, 1e-6f);
        EXPECT_FLOAT_EQ (c[2].frequencyHz, 6000.0f / 84.0f);
        EXPECT_NEAR (c[2].confidence, 0.7f, 1e-6f);
    }
}

TEST (Tracker, AtMostEightMinimaAreSeen)
{
    // Eight weak dips first, then a deep one beyond them: it is never seen.
    auto tracker = preparedAt (6000.0);
    DesignedCurve curve;
    for (int i = 0; i < 8; ++i)
        curve.dip (20 + 4 * i, 0.3f);
    curve.dip (200, 0.01f);
    tracker.locate (curve.dn);
    EXPECT_FLOAT_EQ (tracker.getCandidates()[0].frequencyHz, 300.0f);
    EXPECT_NEAR (tracker.getCandidates()[0].confidence, 0.7f, 1e-6f);
}

TEST (Tracker, FastDifferenceMatchesTheStraightforwardSum)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int maxLag : { 235, 240, 252, 254 })
    {
        SCOPED_TRACE (maxLag);
        std::vector<float> window (1024);
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = 0.6f * (float) std::sin (0.05 * (double) i) + 0.2f * dist (rng);

        std::vector<float> reference (256, 0.0f), fast (256, 0.0f);
        FundamentalTracker::differenceReference (window.data(), maxLag, reference.data());
        FundamentalTracker::differenceFast (window.data(), maxLag, fast.data());
        for (int t = 1; t <= maxLag; ++t)
            ASSERT_NEAR (fast[(size_t) t], reference[(size_t) t], 2e-5f * reference[(size_t) t]) << "lag " << t;
    }
}

// Above the searched lags a tone's period falls below minLag + 1; its lag
// multiples must not be read as fundamentals.
TEST (Tracker, ToneAboveTheSearchedRangeGivesNoFractionOfItself)
{
    for (double rate : { 6000.0, 6300.0, 5880.0, 8000.0 })
        for (double hz = 380.0; hz <= 500.0; hz += 5.0)
        {
            SCOPED_TRACE (::testing::Message() << rate << " Hz rate, tone " << hz);
            auto tracker = preparedAt (rate);
            ToneFeed feed { rate };
            for (int i = 0; i < 4; ++i)
            {
                runToNextAnalysis (tracker, feed, hz);
                for (const auto& c : tracker.getCandidates())
                {
                    if (c.confidence > 0.0f)
                    {
                        EXPECT_NEAR (c.frequencyHz, hz, hz * 0.02);
                    }
                }
            }
        }
}

// A dip below the searched lags (at 14, 428 Hz at a rate of 6000) explains its
// multiples inside the range only where it is about as deep as they are. A
// clearly deeper minimum at a multiple is a period of its own: a note whose
// fourth harmonic is louder than its fundamental.
TEST (Tracker, AMultipleOfAShortDipIsAPeriodOfItsOwnOnlyWhenClearlyDeeper)
{
    struct Case { float shortDip; std::vector<std::pair<int, float>> dips; float expectedHz; };
    const Case cases[] = {
        { 0.25f, { { 28, 0.24f }, { 42, 0.25f }, { 56, 0.01f } }, 6000.0f / 56.0f }, // a bright bass note
        { 0.12f, { { 28, 0.12f }, { 56, 0.02f } }, 6000.0f / 56.0f },
        { 0.01f, { { 28, 0.00f }, { 42, 0.01f }, { 56, 0.00f } }, 0.0f },            // a lone tone: no candidate
        { 0.08f, { { 28, 0.02f }, { 56, 0.02f } }, 0.0f },                            // not clearly deeper
        { 0.01f, { { 28, 0.01f }, { 50, 0.05f } }, 120.0f },                          // 50 is no multiple of 14
        { 0.18f, { { 28, 0.17f }, { 56, 0.10f } }, 0.0f },                            // deeper, not by half: noise
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shortDip);
        auto tracker = preparedAt (6000.0);
        DesignedCurve curve;
        curve.dip (14, c.shortDip);
        for (auto [lag, v] : c.dips)
            curve.dip (lag, v);
        tracker.locate (curve.dn);

        const auto& primary = tracker.getCandidates()[0];
        if (c.expectedHz > 0.0f)
        {
            EXPECT_GT (primary.confidence, 0.0f);
            EXPECT_FLOAT_EQ (primary.frequencyHz, c.expectedHz);
        }
        for (const auto& alternate : { tracker.getCandidates()[1], tracker.getCandidates()[2] })
            EXPECT_EQ (alternate.confidence, 0.0f);
        if (c.expectedHz == 0.0f)
        {
            EXPECT_EQ (primary.confidence, 0.0f);
        }
    }
}

TEST (Tracker, DifferenceIsTheSameOnEveryInstructionSet)
{
    sobrel::test::noteWhenTheWideArmIsTheBaseline();
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> window (1024);
    for (auto& v : window)
        v = dist (rng);
    // Lag counts that leave 0, 1 and 2 lags after the groups of three.
    for (int maxLag : { 235, 240, 254 })
    {
        std::vector<float> wide (256, 0.0f), baseline (256, 0.0f);
        sobrel::detail::computeDifference (window.data(), maxLag, wide.data(), true);
        sobrel::detail::computeDifference (window.data(), maxLag, baseline.data(), false);
        EXPECT_EQ (wide, baseline);

        // And the summation order is the one the tracker has always used.
        std::vector<float> interleaved (256, 0.0f);
        sobrel::test::ReferenceEngine::interleavedDifference (window.data(), maxLag, interleaved.data());
        EXPECT_EQ (wide, interleaved);
    }
}

// The crossover's rounding leaves a ring on a constant level whose period is a
// few ticks: perfect dips at its period and every multiple, and a shallow one
// at 2. The ring's period is the shortest dip about as deep as the deepest
// below the searched lags, not the first one there.
TEST (Tracker, AShortPeriodIsTheShortestOfTheDeepestDipsBelowTheSearchedLags)
{
    auto tracker = preparedAt (6000.0);
    DesignedCurve curve;
    curve.dip (2, 0.33f).dip (7, 0.0f).dip (14, 0.0f);
    for (int lag = 21; lag < 240; lag += 7)
        curve.dip (lag, 0.0f);
    tracker.locate (curve.dn);
    for (const auto& c : tracker.getCandidates())
        EXPECT_EQ (c.confidence, 0.0f);
}

// A note whose harmonic outweighs its fundamental: the harmonic's period (16
// ticks, inside the searched lags) repeats at 48 and 80 as deep as it is, and
// neither is a fundamental; 64 is the note. A minimum that is no multiple of a
// shorter one is still an alternate.
TEST (Tracker, ARepeatOfAShorterPeriodIsNoAlternate)
{
    struct Case { Dips dips; float primaryHz; std::vector<float> alternatesHz; };
    const Case cases[] = {
        { { { 16, 0.25f }, { 48, 0.22f }, { 64, 0.005f }, { 80, 0.23f } }, 6000.0f / 64.0f, {} },
        { { { 16, 0.25f }, { 40, 0.24f }, { 64, 0.005f } }, 6000.0f / 64.0f, { 6000.0f / 40.0f } },
        { { { 20, 0.30f }, { 60, 0.05f }, { 64, 0.01f } }, 6000.0f / 60.0f, { 6000.0f / 64.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.primaryHz);
        const auto tracker = locatedOn (c.dips);
        const auto& found = tracker.getCandidates();
        EXPECT_FLOAT_EQ (found[0].frequencyHz, c.primaryHz);
        size_t taken = 0;
        for (size_t i = 1; i < 3; ++i)
            if (found[i].confidence > 0.0f)
            {
                ASSERT_LT (taken, c.alternatesHz.size());
                EXPECT_FLOAT_EQ (found[i].frequencyHz, c.alternatesHz[taken++]);
            }
        EXPECT_EQ (taken, c.alternatesHz.size());
    }
}

// The first clear period can be that upper harmonic where the rate's range
// reaches up to it; its clearly deeper multiple is the note. Multiples about as
// deep as the first (a lone tone) leave the first clear period selected.
TEST (Tracker, TheSelectionMovesToAClearlyDeeperMultiple)
{
    struct Case { Dips dips; float expectedHz; float confidence; };
    const Case cases[] = {
        { { { 16, 0.12f }, { 64, 0.005f } }, 6000.0f / 64.0f, 0.995f },
        { { { 16, 0.12f }, { 32, 0.10f }, { 64, 0.005f } }, 6000.0f / 64.0f, 0.995f },
        { { { 20, 0.01f }, { 40, 0.01f }, { 60, 0.005f } }, 300.0f, 0.99f },
        { { { 20, 0.12f }, { 50, 0.005f } }, 300.0f, 0.88f }, // 50 is no multiple of 20
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedHz);
        const auto tracker = locatedOn (c.dips);
        EXPECT_FLOAT_EQ (tracker.getCandidates()[0].frequencyHz, c.expectedHz);
        EXPECT_NEAR (tracker.getCandidates()[0].confidence, c.confidence, 1e-6f);
    }
}

namespace
{
// What the crossover leaves of a constant level: the level with a ring of a
// few units in the last place, as periodic as any note.
float ringOn (float level, int tick)
{
    static const float pattern[] = { 0.0f, 1.0f, -1.0f, 2.0f, 0.0f, -2.0f, 1.0f };
    return level + pattern[tick % 7] * 6e-8f * (tick % 2 == 0 ? 1.0f : -1.0f);
}

struct HeldRun
{
    int lastConfidentTick = -1; // after the note
    int silentFromTick = -1;    // the envelope below the silence threshold
};

// A 55 Hz note of 0.5 on the level for a second, then the level alone (with
// the ring, or with the note's vanishing tail at 0) for three seconds.
HeldRun noteThenHeld (float level)
{
    auto tracker = preparedAt (6000.0);
    ToneFeed feed { 6000.0 };
    for (int i = 0; i < 6000; ++i)
    {
        const float v = level + feed.next (55.0, 0.5f);
        tracker.tick (v);
    }
    EXPECT_GT (tracker.getCandidates()[0].confidence, 0.9f);

    HeldRun run;
    for (int i = 0; i < 18000; ++i)
    {
        const float tail = 1e-9f * (float) std::exp (-i / 30.0) * (float) std::sin (0.37 * i);
        tracker.tick (level == 0.0f ? tail : ringOn (level, i));
        for (const auto& c : tracker.getCandidates())
            if (c.confidence > 0.0f)
                run.lastConfidentTick = i;
        if (run.silentFromTick < 0 && tracker.getEnvelope() < 0.001f)
            run.silentFromTick = i;
    }
    EXPECT_EQ (tracker.getTrackedHz(), 0.0f);
    return run;
}
} // namespace

// A low band held at one level holds no note, ring or tail and all: once the
// stretch an analysis compares is all held, nothing is found, and the envelope
// falls as it does when the note stops at 0.
TEST (Tracker, ALowBandHeldAtOneLevelHoldsNoNote)
{
    const auto plain = noteThenHeld (0.0f);
    for (float level : { 0.0f, 0.01f, -0.2f, 0.9f })
    {
        SCOPED_TRACE (level);
        const auto held = noteThenHeld (level);
        EXPECT_LT (held.lastConfidentTick, 512 + FundamentalTracker::hopTicks);
        ASSERT_GT (held.silentFromTick, 0);
        EXPECT_NEAR (held.silentFromTick, plain.silentFromTick, 0.15 * plain.silentFromTick);
    }
}

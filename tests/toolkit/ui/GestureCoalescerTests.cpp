/*
 * Tests for GestureCoalescer pin down how stepped edits to a bound parameter become host gestures.
 * The first step sends a begin, and each stepBy call sends one set. The gesture ends after 400 ms
 * of quiet, on endNow, on binding another parameter or on destruction. The fixture wires a
 * TestProcessor to a GestureRecorder, which logs each host event as text, and to a ManualClock
 * whose now the tests advance by hand before calling poll, so timing is exact. Re-entrant cases
 * use the recorder's onEvent hook to call back into the coalescer, or to destroy it, from inside a
 * host call.
 */
#include "tests/toolkit/support/GestureHost.h"
#include "toolkit/ui/GestureCoalescer.h"

#include <gtest/gtest.h>

#include <cmath>

using orlen5::test::GestureRecorder;
using orlen5::test::halfDecibelGrid;
using orlen5::test::HostEvent;
using orlen5::test::ManualClock;
using orlen5::test::TestProcessor;
using orlen5::ui::FeelSpec;
using orlen5::ui::GestureCoalescer;
using Texts = std::vector<std::string>;

namespace
{
// Each fixture test starts with the coalescer bound to trim and reading the manual clock. It is
// held in a unique_ptr so a test can destroy it in the middle of a gesture.
struct CoalescerFixture : ::testing::Test
{
    TestProcessor processor;
    GestureRecorder host { processor };
    ManualClock clock;
    std::unique_ptr<GestureCoalescer> coalescer = std::make_unique<GestureCoalescer>();

    CoalescerFixture()
    {
        // The clock is set before any step, so the quiet-time deadline is counted in clock.now
        // milliseconds and moves only when a test changes now.
        coalescer->setClock (clock.function());
        coalescer->bind (processor.trim);
    }

    // The recorder logs set values in the parameter's 0..1 form, so expected dB values go through
    // the same conversion before comparing.
    float trimNorm (float db) const { return processor.trim->convertTo0to1 (db); }
};
} // namespace

// Five notches 100 ms apart: each poll comes 100 ms after the previous notch, well inside 400 ms,
// so one gesture collects a begin and five sets at 0.5, 1.0, 1.5, 2.0 and 2.5 dB.
TEST_F (CoalescerFixture, BurstOfNotchesIsOneGestureEndingFourHundredMsAfterTheLast)
{
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
        {
            clock.now += 100;
            coalescer->poll();
        }
        coalescer->stepBy (1, halfDecibelGrid(), false);
    }

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "set trim", "set trim", "set trim" }));
    const auto sets = host.setValues();
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (sets[(size_t) i], trimNorm (0.5f * (float) (i + 1)));

    // At 399 ms after the last notch the deadline is not yet reached; one more millisecond makes
    // exactly 400, which ends the gesture and stops polling.
    clock.now += 399;
    EXPECT_TRUE (coalescer->isPolling()) << "the timer looks while the gesture is open";
    coalescer->poll();
    EXPECT_TRUE (coalescer->isGestureOpen());
    EXPECT_EQ (host.events.size(), 6u);

    clock.now += 1;
    coalescer->poll();
    EXPECT_FALSE (coalescer->isGestureOpen());
    EXPECT_FALSE (coalescer->isPolling());
    EXPECT_EQ (host.texts().back(), "end trim");
    EXPECT_EQ (host.events.size(), 7u);
}

// The test above gives the timer's poll by hand, for the exact timing; here
// the coalescer's own timer has to look. The wait only guards against a hang.
TEST_F (CoalescerFixture, ItsOwnTimerEndsTheGestureOnceTheRunIsQuiet)
{
    coalescer->stepBy (1, halfDecibelGrid(), false);
    // The clock is already 400 ms past the step, so the first timer callback should find the run
    // quiet; pumpUntil only bounds the wait.
    clock.now += 400;

    EXPECT_TRUE (orlen5::test::pumpUntil ([this] { return ! coalescer->isGestureOpen(); })) << "the timer never looked";
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FALSE (coalescer->isPolling());
}

// Three coarse steps down in one call give a single set at -1.5 dB. Two fine steps up then give
// -1.3 dB, so the fine step of halfDecibelGrid is 0.1 dB.
TEST_F (CoalescerFixture, ManyStepsInOneCallAreOneSetAndFineUsesTheFineStep)
{
    coalescer->stepBy (-3, halfDecibelGrid(), false);
    coalescer->stepBy (2, halfDecibelGrid(), true);
    coalescer->endNow();

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (host.setValues()[0], trimNorm (-1.5f));
    EXPECT_FLOAT_EQ (host.setValues()[1], trimNorm (-1.3f));
}

TEST_F (CoalescerFixture, KeepAliveHoldsAQuietGestureOpen)
{
    coalescer->stepBy (1, halfDecibelGrid(), false);
    clock.now += 300;
    // keepAlive at 300 ms restarts the quiet time, moving the end from 400 to 700 ms: still open
    // at 699, closed at 700.
    coalescer->keepAlive();
    clock.now += 399;
    coalescer->poll();
    EXPECT_TRUE (coalescer->isGestureOpen());

    clock.now += 1;
    coalescer->poll();
    EXPECT_FALSE (coalescer->isGestureOpen());

    // With no gesture open it starts nothing.
    coalescer->keepAlive();
    EXPECT_FALSE (coalescer->isPolling());
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
}

// endNow called from inside the set callback is deferred. The event count does not change during
// the callback, and the end arrives once the host call has returned.
TEST_F (CoalescerFixture, EndRequestedInsideTheSetCallRunsAfterItReturns)
{
    size_t eventsWhenAsked = 0, eventsAfterAsking = 0;
    host.onEvent = [&] (const HostEvent& e)
    {
        if (e.kind != HostEvent::Kind::set)
            return;
        eventsWhenAsked = host.events.size();
        coalescer->endNow();
        eventsAfterAsking = host.events.size();
    };

    coalescer->stepBy (1, halfDecibelGrid(), false);

    EXPECT_EQ (eventsAfterAsking, eventsWhenAsked); // no end from inside the set
    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FALSE (coalescer->isGestureOpen());
}

// Ending inside the begin callback closes the gesture before any value goes out, so trim keeps its
// 0 dB start.
TEST_F (CoalescerFixture, EndRequestedInsideTheBeginCallSendsNoValue)
{
    host.onEvent = [&] (const HostEvent& e) { if (e.kind == HostEvent::Kind::begin) coalescer->endNow(); };

    coalescer->stepBy (1, halfDecibelGrid(), false);

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "end trim" }));
    EXPECT_FLOAT_EQ (processor.trim->get(), 0.0f);
}

TEST_F (CoalescerFixture, StepArrivingDuringAHostCallIsDropped)
{
    // Every host call in this test tries a four-step stepBy from inside the callback. All of these
    // are dropped, so only the outer single step lands, at 0.5 dB.
    host.onEvent = [&] (const HostEvent&) { coalescer->stepBy (4, halfDecibelGrid(), false); };

    coalescer->stepBy (1, halfDecibelGrid(), false);
    host.onEvent = nullptr;
    coalescer->endNow();

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
    EXPECT_FLOAT_EQ (processor.trim->get(), 0.5f);
}

// Binding the same parameter again leaves the gesture open. Binding unit ends trim's gesture, and
// the next step begins a new one on unit, taking it from 0.5 to 0.55 with the default FeelSpec.
TEST_F (CoalescerFixture, BindingAnotherParameterEndsTheOldGestureFirst)
{
    coalescer->stepBy (1, halfDecibelGrid(), false);
    coalescer->bind (processor.trim); // same parameter: nothing
    EXPECT_TRUE (coalescer->isGestureOpen());

    coalescer->bind (processor.unit);
    EXPECT_FALSE (coalescer->isGestureOpen());
    coalescer->stepBy (1, FeelSpec(), false);
    coalescer->endNow();

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim", "begin unit", "set unit", "end unit" }));
    EXPECT_FLOAT_EQ (host.setValues()[1], 0.55f);
}

TEST_F (CoalescerFixture, DestroyingTheOwnerEndsAnOpenGesture)
{
    coalescer->stepBy (1, halfDecibelGrid(), false);
    coalescer.reset();

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "end trim" }));
}

// For each case the hook destroys the coalescer when the named event kind arrives. The log must
// still show exactly one end, and allClosed must hold afterwards.
TEST_F (CoalescerFixture, AnOwnerDestroyedByTheHostInsideAnyCallStillEndsTheGestureOnce)
{
    // The host closes the window, and with it the coalescer's owner, from
    // inside the begin, the value or the end, however the end came about.
    struct Case
    {
        const char* what;
        HostEvent::Kind kind;
        std::function<void()> end;
        Texts expected;
    };
    const auto endNow = [this] { coalescer->endNow(); };
    const Case cases[] = {
        { "begin", HostEvent::Kind::begin, endNow, { "begin trim", "end trim" } },
        { "value", HostEvent::Kind::set, endNow, { "begin trim", "set trim", "end trim" } },
        { "end asked for", HostEvent::Kind::end, endNow, { "begin trim", "set trim", "end trim" } },
        { "end by binding another parameter", HostEvent::Kind::end, [this] { coalescer->bind (processor.unit); },
          { "begin trim", "set trim", "end trim" } },
        { "end after the quiet time", HostEvent::Kind::end,
          [this]
          {
              clock.now += 400;
              coalescer->poll();
          },
          { "begin trim", "set trim", "end trim" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh coalescer is built for each case because the previous case destroyed its own.
        coalescer = std::make_unique<GestureCoalescer>();
        coalescer->setClock (clock.function());
        coalescer->bind (processor.trim);
        host.clear();
        host.onEvent = [this, &c] (const HostEvent& e)
        {
            if (e.kind == c.kind)
                coalescer.reset();
        };

        coalescer->stepBy (1, halfDecibelGrid(), false);

        // In the begin and value cases the hook has already destroyed the coalescer during stepBy,
        // so c.end is skipped and the destructor sends the end.
        if (coalescer != nullptr)
            c.end();

        host.onEvent = nullptr;
        EXPECT_EQ (coalescer, nullptr);
        EXPECT_EQ (host.texts(), c.expected);
        EXPECT_TRUE (host.allClosed());
    }
}

// Trim starts at the top of its range. Both steps clamp to 1.0, yet each still sends a set and the
// gesture stays open.
TEST_F (CoalescerFixture, AtTheRangeEndTheUnchangedValueIsStillSentAndTheGestureKept)
{
    processor.trim->setValueNotifyingHost (1.0f);
    host.clear();

    coalescer->stepBy (1, halfDecibelGrid(), false);
    coalescer->stepBy (1, halfDecibelGrid(), false);

    EXPECT_EQ (host.texts(), (Texts { "begin trim", "set trim", "set trim" }));
    EXPECT_FLOAT_EQ (host.setValues()[0], 1.0f);
    EXPECT_FLOAT_EQ (host.setValues()[1], 1.0f);
    EXPECT_TRUE (coalescer->isGestureOpen());
}

// A zero-step call sends nothing, and an unbound coalescer ignores both steps and endNow. A zero
// coarse step still counts as a step: it opens a gesture on unit and sends the unchanged 0.5.
TEST_F (CoalescerFixture, NothingHappensWithoutAParameterOrWithoutSteps)
{
    coalescer->stepBy (0, halfDecibelGrid(), false);

    GestureCoalescer unbound;
    unbound.stepBy (3, halfDecibelGrid(), false);
    unbound.endNow();

    FeelSpec stuck;
    stuck.coarseStep = 0.0;
    GestureCoalescer proportional;
    proportional.bind (processor.unit);
    proportional.stepBy (1, stuck, false); // value unchanged, but it is still a step

    EXPECT_EQ (host.texts(), (Texts { "begin unit", "set unit" }));
    EXPECT_FLOAT_EQ (host.setValues()[0], 0.5f);
}

// Proportional steps land on multiples of 0.05 of the normalized travel. From 350 Hz, at about
// 0.791, one step goes to 0.80 rather than to 0.841, and the next goes to 0.85.
TEST (GestureCoalescerModes, ProportionalStepsEvenlyAlongASkewedTravel)
{
    TestProcessor processor;
    GestureRecorder host { processor };
    GestureCoalescer coalescer;
    coalescer.bind (processor.freq);

    // 350 Hz sits at sqrt(250 / 400) of the travel; one step up lands on 0.80.
    coalescer.stepBy (1, FeelSpec(), false);
    coalescer.stepBy (1, FeelSpec(), false);
    coalescer.endNow();

    ASSERT_EQ (host.setValues().size(), 2u);
    EXPECT_NEAR (host.setValues()[0], 0.80f, 1e-5f);
    EXPECT_NEAR (host.setValues()[1], 0.85f, 1e-5f);
}

TEST (GestureCoalescerModes, RatioStepsLandOnSemitonesOfTheAnchor)
{
    TestProcessor processor;
    GestureRecorder host { processor };
    GestureCoalescer coalescer;
    coalescer.bind (processor.freq);

    FeelSpec semitones;
    semitones.mode = FeelSpec::Mode::ratio;
    semitones.coarseStep = std::pow (2.0, 1.0 / 12.0);
    semitones.anchor = 440.0;

    coalescer.stepBy (1, semitones, false);
    coalescer.endNow();

    const auto expectedHz = (float) (440.0 * std::pow (2.0, -3.0 / 12.0));
    ASSERT_EQ (host.setValues().size(), 1u);
    EXPECT_NEAR (host.setValues()[0], processor.freq->convertTo0to1 (expectedHz), 1e-6f);
}

TEST (GestureCoalescerModes, AStepOntoAGridPointTheParameterCannotHoldGoesOnToTheNext)
{
    // Tenths of a semitone from 440 Hz on a parameter that holds tenths of a
    // hertz: 370.0 Hz sits 0.006 Hz above the grid point 369.994, which the
    // parameter stores as 370.0 again.
    TestProcessor processor;
    GestureRecorder host { processor };
    GestureCoalescer coalescer;
    coalescer.bind (processor.freq);

    FeelSpec tenths;
    tenths.mode = FeelSpec::Mode::ratio;
    tenths.fineStep = std::pow (2.0, 1.0 / 120.0);
    tenths.anchor = 440.0;

    struct Case
    {
        int direction;
        float expectedHz;
    };

    // Going down, the next grid point is 369.994, which is stored as 370.0 and so leaves the value
    // unchanged; the step goes on to about 367.86, stored as 367.9. Going up lands on about
    // 372.14, stored as 372.1.
    for (const auto& c : { Case { -1, 367.9f }, Case { 1, 372.1f } })
    {
        processor.freq->setValueNotifyingHost (processor.freq->convertTo0to1 (370.0f));
        host.clear();
        coalescer.stepBy (c.direction, tenths, true);
        coalescer.endNow();
        EXPECT_FLOAT_EQ (processor.freq->get(), c.expectedHz) << c.direction;
        EXPECT_EQ (host.texts(), (Texts { "begin freq", "set freq", "end freq" }));
    }

    // At the range end the value still stays put.
    processor.freq->setValueNotifyingHost (1.0f);
    host.clear();
    coalescer.stepBy (1, tenths, true);
    coalescer.endNow();
    EXPECT_FLOAT_EQ (processor.freq->get(), 500.0f);
    EXPECT_EQ (host.texts(), (Texts { "begin freq", "set freq", "end freq" }));
}

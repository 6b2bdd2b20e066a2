/*
 * Tests three schedule helpers of the update check. backoffMs doubles the wait from one minute per
 * earlier failure up to a six-hour cap. parseStoredMillis reads stored times as base-10 integers
 * the way the C library's conversion does. dayPassedSince decides when a check is due again.
 */
#include "updates/CheckSchedule.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tessal::updates;

TEST (CheckSchedule, BackoffDoublesFromOneMinuteToSixHours)
{
    const juce::int64 minute = 60'000;
    // The index is the number of earlier failures: 2^n minutes up to 256, then 360 from nine
    // failures on, because the next step, 512, would pass the cap.
    const juce::int64 expected[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 360, 360, 360 };

    for (int before = 0; before < (int) std::size (expected); ++before)
        EXPECT_EQ (backoffMs (before), expected[before] * minute) << before << " failures before";

    EXPECT_EQ (backoffMs (maxFailureCount), 360 * minute);
}

TEST (CheckSchedule, ReadsStoredTimesAsTheCLibraryDoes)
{
    struct Row { const char* text; juce::int64 expected; };

    // Leading whitespace and a sign are taken, parsing stops at the first non-digit, text without
    // leading digits reads as 0, "0x10" reads only the 0, and overflow clamps to the int64 limits.
    const Row rows[] = {
        { "1700000000000", 1'700'000'000'000 },
        { "  \t\n42", 42 },
        { "+17", 17 },
        { "-17", -17 },
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        { "- 5", 0 },
        { "0x10", 0 },
        { "99999999999999999999999", std::numeric_limits<juce::int64>::max() },
        { "-99999999999999999999999", std::numeric_limits<juce::int64>::min() },
    };

    for (const auto& r : rows)
        EXPECT_EQ (parseStoredMillis (r.text), r.expected) << '"' << r.text << '"';
}

TEST (CheckSchedule, ADayMustPassSinceTheLastSuccess)
{
    const juce::int64 t = 1'700'000'000'000;

    struct Row { juce::int64 checkedAt; juce::int64 now; bool due; const char* why; };

    // Due when the stored time is zero or negative, when now is at least a day after it, or when
    // it lies more than a day ahead. A clock behind by up to a day keeps waiting; for example, now
    // = t - day is not due while now = t - day - 1 is.
    const Row rows[] = {
        { 0, t, true, "never answered" },
        { -5, t, true, "a negative time reads as never" },
        { t, t + checkIntervalMs - 1000, false, "a second short of a day" },
        { t, t + checkIntervalMs, true, "a day later" },
        { t, t - 1000, false, "clock set back before the answer" },
        { t, t - checkIntervalMs, false, "clock a day behind: still waits for the stored time" },
        { t, t - checkIntervalMs - 1, true, "answer more than a day ahead: a wrong clock wrote it" },
        { std::numeric_limits<juce::int64>::max(), t, true, "absurd stored time" },
    };

    for (const auto& r : rows)
        EXPECT_EQ (dayPassedSince (r.checkedAt, r.now), r.due) << r.why;
}

/*
 * Computes when the update check may run next: a capped, doubling wait after failures, a
 * once-a-day gate after a success that also reopens when the stored time lies far ahead, and a
 * saturating reader for times kept as text.
 */
#include "updates/CheckSchedule.h"

#include <limits>

namespace tessal::updates
{
juce::int64 backoffMs (int failuresBefore)
{
    constexpr juce::int64 first = 60'000;
    constexpr juce::int64 longest = 21'600'000;

    const int doublings = juce::jlimit (0, 9, failuresBefore);
    // One minute shifted nine times is 512 minutes, past the six-hour cap, so clamping the shift
    // at 9 leaves the cap to decide; for example, 3 earlier failures give 480,000 ms.
    return std::min (first << doublings, longest);
}

bool dayPassedSince (juce::int64 checkedAt, juce::int64 wallNowMs)
{
    if (checkedAt <= 0)
        return true;

    if (checkedAt > wallNowMs && checkedAt - wallNowMs > checkIntervalMs)
        return true;

    return wallNowMs - checkedAt >= checkIntervalMs;
}

juce::int64 parseStoredMillis (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r'))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr auto limit = std::numeric_limits<juce::int64>::max();
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = static_cast<int> (*p - '0');

        // The check comes before the multiply, so a digit string past the int64 range returns the
        // extreme for its sign instead of overflowing.
        if (value > (limit - digit) / 10)
            return negative ? std::numeric_limits<juce::int64>::min() : limit;

        value = value * 10 + digit;
    }

    return negative ? -value : value;
}
} // namespace tessal::updates

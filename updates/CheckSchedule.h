#pragma once

#include <juce_core/juce_core.h>

namespace tessal::updates
{
// After a successful answer the next check waits this long (wall clock).
constexpr juce::int64 checkIntervalMs = 86'400'000;

// Consecutive failures counted, at most.
constexpr int maxFailureCount = 16;

// Wait before the next check after a failure, before jitter: one minute,
// doubling with each earlier consecutive failure, at most six hours.
juce::int64 backoffMs (int failuresBefore);

// True when a check may follow a success stored at `checkedAt`: never
// answered (0 or less), a day passed since, or a stored time more than a day
// ahead of the clock, which only a wrong clock can have written and which
// would otherwise stop checks for as long as it lies ahead.
bool dayPassedSince (juce::int64 checkedAt, juce::int64 wallNowMs);

// Reads a stored time as the C library's atoll does (leading white space,
// an optional sign, decimal digits; no digits give 0), saturating instead of
// overflowing.
juce::int64 parseStoredMillis (const juce::String& text);
} // namespace tessal::updates

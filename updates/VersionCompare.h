#pragma once

#include <juce_core/juce_core.h>

namespace tessal::updates
{
// -1, 0 or 1 as version `a` is older than, equal to or newer than `b`. The
// versions are compared part by part at their dots, a missing part counting
// as "0"; two all-digit parts compare by their numbers (of any length),
// anything else by character code. The first differing part decides.
int compareVersions (const juce::String& a, const juce::String& b);
} // namespace tessal::updates

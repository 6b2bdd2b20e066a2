#pragma once

#include <juce_core/juce_core.h>

namespace tessal::updates
{
// The update service's last answer as the checker keeps and caches it.
struct Info
{
    juce::String product;   // product code the answer belongs to
    juce::String current;   // the running version
    juce::String latest;    // newest version reported; empty before the first answer
    juce::String page;      // the product's page reported; may be empty
    juce::String download;  // platform download address reported; cached, never opened
    juce::int64 checkedAt = 0; // wall-clock ms since 1970 of the last success; 0 = never
};
} // namespace tessal::updates

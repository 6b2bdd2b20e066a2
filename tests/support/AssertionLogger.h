#pragma once

#include <juce_core/juce_core.h>

namespace sobrel::test
{
// Test builds log framework assertions instead of only printing them; this
// logger turns each one into a failure of the running test.
class AssertionLogger : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override;
};
} // namespace sobrel::test

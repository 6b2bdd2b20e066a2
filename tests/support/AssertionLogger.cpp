/*
 * Messages starting with the framework's assertion prefix fail the running test, and the rest go
 * to stderr.
 */
#include "support/AssertionLogger.h"

#include <gtest/gtest.h>

namespace sobrel::test
{
void AssertionLogger::logMessage (const juce::String& message)
{
    if (message.startsWith ("JUCE Assertion failure"))
        ADD_FAILURE() << message;
    else
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
}
} // namespace sobrel::test

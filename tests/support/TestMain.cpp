/*
 * Runs every registered gtest test with the JUCE GUI framework initialised and an AssertionLogger
 * set as JUCE's logger, then returns gtest's result.
 */
#include "support/AssertionLogger.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    juce::ScopedJuceInitialiser_GUI framework;
    sobrel::test::AssertionLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    const int result = RUN_ALL_TESTS();

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}

#pragma once

// Waiting on the message loop in tests: for what the window system or the
// framework delivers, and for what a control's own timer does. Tests give a
// timer's poll by hand where its timing matters; one test per timer lets the
// timer itself fire and waits for what it does.

#include <juce_events/juce_events.h>

#include <memory>

namespace orlen5::test
{
// Runs the message loop for a moment of real time. Nothing may depend on
// what arrives in it: a test that needs a delivery, or a timer's tick, waits
// for it below.
inline void pumpMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Runs the message loop until the condition holds (news from the window
// system, a message the framework posted, a timer's tick), however busy the
// machine; maxMs only ends a wait for something that never comes.
template <typename Condition>
bool pumpUntil (Condition&& condition, int maxMs = 10'000)
{
    for (int waited = 0; ! condition() && waited < maxMs; waited += 20)
        pumpMessages (20);

    return condition();
}

// Delivers every message posted so far: the framework delivers them in the
// order they were posted, so once a message posted now has arrived, so has
// each one before it.
inline bool deliverPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([&delivered] { return *delivered; });
}
} // namespace orlen5::test

// A module that holds the update checker the way the plug-in does: the host
// calls it on its main thread, which becomes the module's message thread.

#include "updates/UpdateChecker.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
std::unique_ptr<juce::SharedResourcePointer<tessal::updates::Checker>> checker;
} // namespace

// Starts a check against `endpoint`; 1 when a request is running.
extern "C" __attribute__ ((visibility ("default"))) int sobrelProbeStart (const char* endpoint)
{
    framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    checker = std::make_unique<juce::SharedResourcePointer<tessal::updates::Checker>>();
    (*checker)->configure ("Sbrl", "0.2.13", juce::String::fromUTF8 (endpoint));
    (*checker)->requestCheck();
    return (*checker)->isRunning() ? 1 : 0;
}

// What closing the last editor and releasing the plug-in do.
extern "C" __attribute__ ((visibility ("default"))) void sobrelProbeRelease()
{
    checker.reset();
    framework.reset();
}

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orlen5::ui::detail
{
// An exclusive lock on a file beside the settings file, held while a copy of
// the toolkit reads the settings file again, changes it and saves it.
//
// The lock belongs to this one opening of the lock file, not to the process,
// so it also keeps out a second copy of the toolkit inside the same process
// (two plug-in formats or two products in one host), which has a shared
// settings file of its own. The file is created for the user alone.
//
// Waiting is bounded: a copy that stopped while holding the lock must not
// hang every other one. When the lock cannot be had in time, or the file
// cannot be opened or locked at all, isHeld() is false and the caller goes on
// without it.
//
// A waiter that may be told to stop (a worker whose owner is closing) passes
// `keepWaiting`: it is asked between tries, every fraction of a millisecond,
// so it must be cheap. Once it says no the wait ends at once, isHeld() is
// false and wasAbandoned() true. A free lock is taken without asking.
class SettingsFileLock
{
public:
    SettingsFileLock (const juce::File& lockFile, int waitMilliseconds,
                      const std::function<bool()>& keepWaiting = {});
    ~SettingsFileLock();

    bool isHeld() const noexcept { return descriptor >= 0; }
    bool wasAbandoned() const noexcept { return abandoned; }

private:
    int descriptor = -1;
    bool abandoned = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};
} // namespace orlen5::ui::detail

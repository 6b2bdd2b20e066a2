#pragma once

#include <juce_core/juce_core.h>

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
class SettingsFileLock
{
public:
    SettingsFileLock (const juce::File& lockFile, int waitMilliseconds);
    ~SettingsFileLock();

    bool isHeld() const noexcept { return descriptor >= 0; }

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (SettingsFileLock)
};
} // namespace orlen5::ui::detail

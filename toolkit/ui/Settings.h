#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace orlen5::ui
{
namespace detail
{
// The toolkit's one per-user settings file ("TessalUI.settings" in the
// "Tessal Audio" folder), one per process, shared by every plug-in instance
// and every product of the toolkit. Reach it through Settings.
class SharedSettingsFile : public juce::ApplicationProperties
{
public:
    SharedSettingsFile();
    ~SharedSettingsFile();

    // The per-user file, opened and loaded on first call; null when it cannot
    // be provided.
    juce::PropertiesFile* userFile();

    // Sets the keys and saves them at once, all in one save: the file is
    // read again, the lock waited for and the file written once. The save
    // first takes in what others have saved to the file since, so their keys
    // survive. Keys whose save fails stay as set here and go out with the
    // next save. Nothing happens when the file is unavailable.
    //
    // `keepWaiting`, when given, is asked while the save waits for another
    // copy's lock; once it says no, the save is left for later and the keys
    // stay set here, unsaved, as after a failed save.
    void store (const juce::StringPairArray& values, const std::function<bool()>& keepWaiting = {});
    void store (juce::StringRef key, const juce::String& value);

    // How long a save waits for another copy of the toolkit to finish its
    // own before it goes on without the lock. A save holds the lock for a few
    // milliseconds, and even copies saving back to back on a loaded machine
    // wait well under half a second; a copy that stopped while holding it (a
    // host halted in a debugger) must not hang the editor for longer.
    static constexpr int lockWaitMilliseconds = 2000;

    // How long the closing save waits for the lock before it goes on without
    // it. It runs as the last editor closes or the plug-in is released, which
    // must not hang on another copy; a save holds the lock for a few
    // milliseconds, so this still finds it free unless that copy stopped.
    static constexpr int closingLockWaitMilliseconds = 25;

private:
    void saveUnsaved (juce::PropertiesFile& file, int waitMilliseconds, const std::function<bool()>& keepWaiting);

    juce::CriticalSection openLock;
    juce::PropertiesFile* user = nullptr;
    juce::StringPairArray unsaved { false }; // set here, not yet on disk; guarded by the file's lock

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsFile)
};
} // namespace detail

// A holder of the shared settings file: the first holder in a process creates
// it, the last one destroys it (which writes anything unsaved, waiting for
// another copy's lock only briefly). Constructing a holder touches no file;
// the file is read on the first userSettings() call.
//
// Readers take the default when the file is unavailable or the key is
// missing. Writers store a value and save at once; the file's deferred save
// is only a fallback. Keys are case-sensitive.
class Settings
{
public:
    static constexpr const char* showTooltipsKey = "showTooltips";
    static constexpr const char* checkForUpdatesKey = "checkForUpdates";

    Settings() = default;
    ~Settings() = default;

    // The shared per-user file; null when it cannot be provided.
    juce::PropertiesFile* userSettings() const;

    // "1" and any letter case of "true" read true; other text reads as a
    // number, non-zero meaning true. A missing key gives the default.
    bool readBool (juce::StringRef key, bool defaultValue) const;
    juce::String readText (juce::StringRef key, const juce::String& defaultValue) const;

    // Stores the value ("1" or "0" for booleans) and saves at once. The save
    // first takes in what other processes have saved to the file since, so
    // their keys survive; a value whose save failed is kept and saved with
    // the next write. Nothing happens when the file is unavailable.
    void writeBool (juce::StringRef key, bool value);
    void writeText (juce::StringRef key, const juce::String& value);

    // Stores several keys with one save, so that other programs never read
    // some of them new and the rest old, and the writer waits for another
    // copy's lock once rather than once a key. Keys are case-sensitive
    // whatever the array's own rule.
    //
    // A writer that may be told to stop passes `keepWaiting`, asked often
    // while the save waits for another copy of the toolkit to finish its own
    // (keep it cheap). Once it says no, the write returns at once; the values
    // read back as stored and go out with the next save, as after a failed
    // save.
    void writeTexts (const juce::StringPairArray& values, const std::function<bool()>& keepWaiting = {});

private:
    juce::SharedResourcePointer<detail::SharedSettingsFile> shared;
};
} // namespace orlen5::ui

#pragma once

#include <juce_data_structures/juce_data_structures.h>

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

    // Sets one key and saves at once. The save first takes in what others
    // have saved to the file since, so their keys survive. A key whose save
    // fails stays as set here and goes out with the next save. Nothing
    // happens when the file is unavailable.
    void store (juce::StringRef key, const juce::String& value);

    // How long a save waits for another copy of the toolkit to finish its
    // own before it goes on without the lock. A save holds the lock for a few
    // milliseconds, and even copies saving back to back on a loaded machine
    // wait well under half a second; a copy that stopped while holding it (a
    // host halted in a debugger) must not hang the editor for longer.
    static constexpr int lockWaitMilliseconds = 2000;

private:
    void saveUnsaved (juce::PropertiesFile& file);

    juce::CriticalSection openLock;
    juce::PropertiesFile* user = nullptr;
    juce::StringPairArray unsaved { false }; // set here, not yet on disk; guarded by the file's lock

    JUCE_DECLARE_NON_COPYABLE (SharedSettingsFile)
};
} // namespace detail

// A holder of the shared settings file: the first holder in a process creates
// it, the last one destroys it (which writes anything unsaved). Constructing a
// holder touches no file; the file is read on the first userSettings() call.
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

private:
    juce::SharedResourcePointer<detail::SharedSettingsFile> shared;
};
} // namespace orlen5::ui

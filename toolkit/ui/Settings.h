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

    // Held across a reload and a save, so that another process's save cannot
    // slip in between.
    juce::InterProcessLock& getProcessLock() noexcept { return processLock; }

private:
    juce::InterProcessLock processLock;
    juce::CriticalSection openLock;
    juce::PropertiesFile* user = nullptr;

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
    // their keys survive. Nothing happens when the file is unavailable.
    void writeBool (juce::StringRef key, bool value);
    void writeText (juce::StringRef key, const juce::String& value);

private:
    void write (juce::StringRef key, const juce::String& value);

    juce::SharedResourcePointer<detail::SharedSettingsFile> shared;
};
} // namespace orlen5::ui

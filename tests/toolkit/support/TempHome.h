#pragma once

// Points HOME at a fresh temporary folder for the life of the object, so
// per-user files that tests create never touch the real home folder.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orlen5::test
{
class TempHome
{
public:
    TempHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("sobrel-home", "", false))
    {
        folder.createDirectory();

        if (const char* old = std::getenv ("HOME"))
            previous = old;

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    const juce::File& home() const noexcept { return folder; }

    // Where the toolkit's shared settings file lives under this home.
    juce::File settingsFile() const
    {
        return folder.getChildFile (".config/Tessal Audio/TessalUI.settings");
    }

    // Writes the settings file by hand, as a user or another program would.
    void writeSettings (const juce::String& content) const
    {
        const auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
    }

private:
    juce::File folder;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};
} // namespace orlen5::test

#pragma once

// Points HOME at a fresh temporary folder for the life of the object, so
// per-user files that tests create never touch the real home folder.

#include "tests/support/ScopedTestEnvironment.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace orlen5::test
{
class TempHome
{
public:
    TempHome() = default;

    const juce::File& home() const noexcept { return folder; }

    // Where the toolkit's shared settings file lives under this home.
    juce::File settingsFile() const
    {
        return folder.getChildFile (".config/Tessal Audio/TessalUI.settings");
    }

    // The file whose lock a copy of the toolkit holds while it saves.
    juce::File settingsLockFile() const
    {
        return settingsFile().getSiblingFile ("TessalUI.settings.lock");
    }

    // Writes the settings file by hand, as a user or another program would.
    void writeSettings (const juce::String& content) const
    {
        const auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
    }

private:
    sobrel::test::TempFolder temporary { "sobrel-home" };
    sobrel::test::ScopedEnv homeVariable { "HOME", temporary.path().string() };
    juce::File folder = temporary.file();

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

// A settings file's text in the framework's XML form, one VALUE per pair.
inline juce::String settingsXml (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");

    for (const auto& [name, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", name);
        e->setAttribute ("val", value);
    }

    return root.toString();
}

// The values stored on disk, as another program would read them.
inline juce::StringPairArray settingsOnDisk (const juce::File& file)
{
    juce::StringPairArray values (false); // keys are case-sensitive

    if (auto xml = juce::parseXML (file))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            values.set (e->getStringAttribute ("name"), e->getStringAttribute ("val"));

    return values;
}
} // namespace orlen5::test

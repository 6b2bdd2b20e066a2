#include "toolkit/ui/Settings.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace orlen5::ui
{
namespace detail
{
namespace
{
// The framework keeps its lock files in one folder for all users; one lock
// per account keeps users from blocking each other.
juce::String processLockName()
{
   #if JUCE_WINDOWS
    return "TessalUI.settings." + juce::SystemStats::getLogonName();
   #else
    return "TessalUI.settings." + juce::String ((juce::int64) ::getuid());
   #endif
}

juce::PropertiesFile::Options optionsFor (juce::InterProcessLock* lock)
{
    juce::PropertiesFile::Options o;
    o.applicationName = "TessalUI";
    o.filenameSuffix = ".settings";
   #if JUCE_LINUX || JUCE_BSD
    // Left to itself the framework would make a visible folder straight in
    // the home folder; per-user settings belong under ~/.config.
    o.folderName = ".config/Tessal Audio";
   #else
    o.folderName = "Tessal Audio";
   #endif
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = 3000;
    o.processLock = lock;
    return o;
}
} // namespace

SharedSettingsFile::SharedSettingsFile()
    : processLock (processLockName())
{
    setStorageParameters (optionsFor (&processLock));
}

SharedSettingsFile::~SharedSettingsFile()
{
    // The files write unsaved changes under the process lock as they close,
    // so they must go before the lock does.
    closeFiles();
}

juce::PropertiesFile* SharedSettingsFile::userFile()
{
    const juce::ScopedLock sl (openLock);

    if (user == nullptr)
    {
        user = getUserSettings();

        // The framework falls back to an all-users file for missing keys; a
        // missing key must give the reader's own default instead.
        if (user != nullptr)
            user->setFallbackPropertySet (nullptr);
    }

    return user;
}
} // namespace detail

//==============================================================================
juce::PropertiesFile* Settings::userSettings() const
{
    return shared->userFile();
}

bool Settings::readBool (juce::StringRef key, bool defaultValue) const
{
    auto* file = userSettings();

    if (file == nullptr)
        return defaultValue;

    const juce::ScopedLock sl (file->getLock());

    if (! file->containsKey (key))
        return defaultValue;

    // The framework reads text as a number, so a hand-edited "true" would
    // silently turn a setting off.
    const auto text = file->getValue (key).trim();
    return text.equalsIgnoreCase ("true") || text.getIntValue() != 0;
}

juce::String Settings::readText (juce::StringRef key, const juce::String& defaultValue) const
{
    auto* file = userSettings();
    return file != nullptr ? file->getValue (key, defaultValue) : defaultValue;
}

void Settings::writeBool (juce::StringRef key, bool value)
{
    write (key, juce::var (value).toString());
}

void Settings::writeText (juce::StringRef key, const juce::String& value)
{
    write (key, value);
}

void Settings::write (juce::StringRef key, const juce::String& value)
{
    auto* file = userSettings();

    if (file == nullptr)
        return;

    // Other processes (other plug-in formats, other products) save the same
    // file. Reading it again under the process lock before changing one key
    // keeps their keys from being overwritten with stale values. The result
    // of the save is not needed: a failed save is retried by the next write.
    const juce::ScopedLock sl (file->getLock());
    const juce::InterProcessLock::ScopedLockType crossProcess (shared->getProcessLock());

    file->reload();
    file->setValue (key, value);
    file->saveIfNeeded();
}
} // namespace orlen5::ui

#include "toolkit/ui/Settings.h"

#include "toolkit/ui/SettingsLock.h"

namespace orlen5::ui
{
namespace detail
{
namespace
{
juce::PropertiesFile::Options optionsFor()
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
    // The framework's process lock would sit in a temporary folder shared
    // by all accounts and wait without end; saves take a lock of their own.
    o.processLock = nullptr;
    return o;
}
} // namespace

SharedSettingsFile::SharedSettingsFile()
{
    setStorageParameters (optionsFor());
}

SharedSettingsFile::~SharedSettingsFile()
{
    // A change whose save failed gets its last chance now, saved the way a
    // write saves. The framework's own closing save must not follow: it
    // would write the whole file as this process last saw it, unlocked.
    if (user != nullptr)
    {
        saveUnsaved (*user, closingLockWaitMilliseconds, {});
        user->setNeedsToBeSaved (false);
    }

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

void SharedSettingsFile::store (const juce::StringPairArray& values, const std::function<bool()>& keepWaiting)
{
    auto* file = userFile();

    if (file == nullptr)
        return;

    {
        const auto& keys = values.getAllKeys();
        const auto& texts = values.getAllValues();
        const juce::ScopedLock sl (file->getLock());

        for (int i = 0; i < keys.size(); ++i)
        {
            unsaved.set (keys[i], texts[i]);
            file->setValue (keys[i], texts[i]);
        }
    }

    saveUnsaved (*file, lockWaitMilliseconds, keepWaiting);
}

void SharedSettingsFile::store (juce::StringRef key, const juce::String& value)
{
    juce::StringPairArray values (false);
    values.set (key, value);
    store (values);
}

void SharedSettingsFile::saveUnsaved (juce::PropertiesFile& file, int waitMilliseconds,
                                      const std::function<bool()>& keepWaiting)
{
    {
        const juce::ScopedLock sl (file.getLock());

        if (unsaved.size() == 0)
            return;
    }

    // Other processes, and other copies of the toolkit in this one, save the
    // same file. Reading it again under the lock before saving keeps their
    // keys from being overwritten with stale values; the keys changed here
    // and not yet saved then go back over what was read. The wait for the
    // lock happens outside the file's own lock, so readers never wait on it.
    const auto target = file.getFile();
    target.getParentDirectory().createDirectory();
    const SettingsFileLock crossProcess (target.getSiblingFile (target.getFileName() + ".lock"),
                                         waitMilliseconds, keepWaiting);

    // Saving without the lock is right only for a copy that waited its
    // time; one told to stop leaves the keys for the next save.
    if (crossProcess.wasAbandoned())
        return;

    const juce::ScopedLock sl (file.getLock());
    file.reload();

    for (int i = 0; i < unsaved.size(); ++i)
        file.setValue (unsaved.getAllKeys()[i], unsaved.getAllValues()[i]);

    if (file.saveIfNeeded())
        unsaved.clear();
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
    shared->store (key, juce::var (value).toString());
}

void Settings::writeText (juce::StringRef key, const juce::String& value)
{
    shared->store (key, value);
}

void Settings::writeTexts (const juce::StringPairArray& values, const std::function<bool()>& keepWaiting)
{
    shared->store (values, keepWaiting);
}

} // namespace orlen5::ui

/*
 * Carries out the user preset menu's save, load, rename, delete and reveal actions. Each action
 * builds a fresh Store from the adapter. The dialog entry points call a worker that returns a
 * PresetResult and show its message on failure. Saving and renaming validate the name, serialise,
 * and check for clashes before any write, and files::writeTextFile uses keepExisting unless a
 * replace was confirmed or only the case changes. After a change the names tracked by the menu and
 * adapter are updated, and onPresetsChanged or onPresetLoaded is called.
 */
#include "presets/UserPresetMenu.h"

#include "presets/AtomicFile.h"
#include "presets/PresetFormat.h"
#include "presets/PresetNames.h"
#include "presets/PresetStore.h"

#include <cmath>
#include <system_error>

namespace tessal::presets
{
namespace
{
// Must match the extension the store lists, or saved files would not show up.
const char* const presetExtension = ".tspreset";

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

PresetResult alreadyExists (const std::string& storedName)
{
    return PresetResult::failure (PresetResult::alreadyExists, "A preset called \"" + storedName + "\" already exists.");
}

PresetResult notOwned()
{
    return PresetResult::failure (PresetResult::notOwned, "That is not one of this plugin's presets.");
}

// The value to send so that the parameter reads back exactly v, when a float
// a few steps away survives the parameter's own range conversion unchanged.
float valueThatReadsBack (juce::AudioProcessorParameterWithID& parameter, float v)
{
    // Only ranged parameters convert values; others are sent as given.
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);

    if (ranged == nullptr)
        return v;

    const auto readsBack = [ranged, v] (float x)
    {
        return ranged->convertTo0to1 (ranged->convertFrom0to1 (x)) == v;
    };

    if (readsBack (v))
        return v;

    // Steps one float at a time, trying above then below, so the nearest candidate wins; after
    // four steps each way v is sent unchanged. At 1.0 the upward step stays at 1.0.
    float up = v, down = v;

    for (int step = 0; step < 4; ++step)
    {
        up = std::nextafter (up, 1.0f);
        if (readsBack (up))
            return up;

        down = std::nextafter (down, 0.0f);
        if (readsBack (down))
            return down;
    }

    return v;
}

// Where a save into this folder goes: the stored file that the name clashes
// with (so replacing it never leaves a second file that differs only in case),
// else the plain file name.
bool targetInFolder (const Store& store, const std::string& folder, const std::string& normalisedName,
                     std::filesystem::path& out)
{
    // A store over just this folder, so the clash search cannot return a file elsewhere.
    Store single { store.product, { folder } };
    Entry clash;

    if (detail::findClash (single, normalisedName, nullptr, clash))
        return tessal::files::toPath (clash.id, out);

    std::filesystem::path folderPath;
    return tessal::files::toPath (folder, folderPath)
        && detail::childPath (folderPath, fileStemFor (normalisedName) + presetExtension, out);
}
} // namespace

void UserPresetMenu::promptSave()
{
    showTextDialog ("Save preset", "Name this preset:", currentPresetName, "Save", [this] (const juce::String& text)
    {
        // The first try never replaces; an alreadyExists result turns into a confirmation.
        const auto result = saveAs (text, false);

        if (result.code == PresetResult::alreadyExists)
        {
            showConfirm ("Replace preset?", fromUtf8 (result.message) + " Replace it with the current settings?",
                         "Replace", [this, text]
                         {
                             // The replace runs saveAs again, so it stores the settings as they
                             // are when Replace is pressed.
                             const auto replaced = saveAs (text, true);
                             if (! replaced.succeeded())
                                 showNotice ("Could not save preset", replaced.message);
                         });
        }
        else if (! result.succeeded())
        {
            showNotice ("Could not save preset", result.message);
        }
    });
}

PresetResult UserPresetMenu::saveAs (const juce::String& name, bool overwrite)
{
    const auto store = adapter.makeStore();

    Preset preset;
    preset.product = adapter.productCode;
    preset.name = name.toStdString();

    // getValue gives normalised 0 to 1 values, in the covered order that loading also uses.
    for (auto* parameter : coveredParameters (adapter))
        preset.params.emplace_back (parameter->paramID.toStdString(), parameter->getValue());

    if (adapter.collectExtras)
        adapter.collectExtras (preset);

    // Checked after collectExtras because that callback receives the preset by reference and may
    // change it.
    if (preset.product != store.product)
        return PresetResult::failure (PresetResult::otherProduct, "This preset belongs to a different plugin.");

    std::string normalised;

    if (auto named = validateName (preset.name, normalised); ! named.succeeded())
        return named;

    preset.name = normalised;
    std::string text;

    // Serialising before any file check means a preset the format refuses is reported without
    // touching disk.
    if (auto written = serialize (preset, text); ! written.succeeded())
        return written;

    if (store.directories.empty())
        return PresetResult::failure (PresetResult::noPresetFolder, "Could not find a place to keep presets.");

    Entry existing;

    // With overwrite set, the clash is instead found again per folder by targetInFolder and
    // written over.
    if (! overwrite && detail::findClash (store, normalised, nullptr, existing))
        return alreadyExists (existing.name);

    bool saved = false;

    // Folders are tried in order; a write that fails for another reason moves on to the next
    // folder, and the first success ends the loop.
    for (const auto& folder : store.directories)
    {
        std::filesystem::path target;

        if (! targetInFolder (store, folder, normalised, target))
            continue;

        const auto mode = overwrite ? files::Publish::replaceExisting : files::Publish::keepExisting;
        const auto outcome = files::writeTextFile (detail::fromFsPath (target), text, mode);

        if (outcome == files::WriteOutcome::written)
        {
            saved = true;
            break;
        }

        // Another instance published this name since the check above: ask,
        // never replace its preset silently.
        if (outcome == files::WriteOutcome::targetExists)
        {
            Entry winner;
            return alreadyExists (detail::findClash (store, normalised, nullptr, winner) ? winner.name : normalised);
        }
    }

    if (! saved)
        return PresetResult::failure (PresetResult::writeFailed,
                                      "Could not write the preset. Check the presets folder and free space.");

    // Only a successful save names the current preset.
    currentPresetName = fromUtf8 (normalised);

    if (onPresetsChanged)
        onPresetsChanged();

    return PresetResult::success();
}

void UserPresetMenu::loadPreset (const Entry& entry)
{
    if (const auto result = applyPreset (entry); ! result.succeeded())
        showNotice ("Could not load preset", result.message);
}

PresetResult UserPresetMenu::applyPreset (const Entry& entry)
{
    Preset preset;

    // The file is read and parsed before the thread check, so a read or parse failure is reported
    // even off the message thread.
    if (auto loaded = adapter.makeStore().load (entry.id, preset); ! loaded.succeeded())
        return loaded;

    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
        return PresetResult::failure (PresetResult::wrongThread, "Presets must be loaded from the plugin window.");

    // Every call below reaches the host, which may close the window that owns
    // this menu from inside it. The load still goes through to the end, so
    // that each value arrives and the gesture bracket closes; from the first
    // call on it only uses these copies and the processor's parameters, which
    // outlive the window, and touches the menu again only while it is alive.
    const auto menuAlive = aliveFlag;
    const auto parameters = coveredParameters (adapter);
    const auto beginGestures = adapter.beginGestures;
    const auto endGestures = adapter.endGestures;
    const auto keepCurrent = adapter.keepCurrent;
    const auto applyExtras = adapter.applyExtras;
    auto* const sharedName = adapter.sharedPresetName;
    const auto name = fromUtf8 (preset.name);

    if (beginGestures)
        beginGestures();

    for (auto* parameter : parameters)
    {
        const auto id = parameter->paramID.toStdString();

        if (keepCurrent && keepCurrent (id))
            continue;

        // A covered parameter missing from the file is reset to its default rather than kept; the
        // first stored entry with a matching id wins.
        float v = parameter->getDefaultValue();

        for (const auto& [storedId, storedValue] : preset.params)
        {
            if (storedId == id)
            {
                v = storedValue;
                break;
            }
        }

        // Stored values come from a file and may lie outside 0 to 1; e.g. 1.2 becomes 1.0.
        v = juce::jlimit (0.0f, 1.0f, v);
        parameter->setValueNotifyingHost (valueThatReadsBack (*parameter, v));
    }

    if (applyExtras)
        applyExtras (preset);

    if (endGestures)
        endGestures();

    // The shared name lives outside any one window.
    if (sharedName != nullptr)
    {
        const juce::SpinLock::ScopedLockType lock (sharedName->lock);
        sharedName->name = name;
    }

    // Once the menu is gone nothing of it is touched, yet the load still reports success.
    if (! *menuAlive)
        return PresetResult::success();

    currentPresetName = name;

    if (onPresetLoaded)
        onPresetLoaded (currentPresetName);

    return PresetResult::success();
}

void UserPresetMenu::promptRename (Entry entry)
{
    // entry is captured by value, so the dialog keeps its own copy until the user answers.
    showTextDialog ("Rename preset", "New name:", fromUtf8 (entry.name), "Rename",
                    [this, entry] (const juce::String& text) { renameFlow (entry, text); });
}

void UserPresetMenu::renameFlow (const Entry& entry, const juce::String& newName)
{
    if (const auto result = renamePreset (entry, newName); ! result.succeeded())
        showNotice ("Could not rename preset", result.message);
}

PresetResult UserPresetMenu::renamePreset (const Entry& entry, const juce::String& newName)
{
    const auto store = adapter.makeStore();
    Preset preset;

    // Loading first gives the whole preset with its values and extras, so the rename rewrites the
    // same contents under the new name, and a damaged file is refused.
    if (auto loaded = store.load (entry.id, preset); ! loaded.succeeded())
        return loaded;

    std::string normalised;

    if (auto named = validateName (newName.toStdString(), normalised); ! named.succeeded())
        return named;

    std::filesystem::path oldPath;

    if (! store.ownedFile (entry.id, oldPath))
        return notOwned();

    const auto newFileName = fileStemFor (normalised) + presetExtension;
    // File names are compared ignoring ASCII case: renaming "Bass" to "bass" gives sameFile, so
    // the file keeps its old name and only its contents change.
    const bool sameFile = detail::lowerAscii (detail::fromFsPath (oldPath.filename())) == detail::lowerAscii (newFileName);

    Entry clash;

    // oldPath is ignored so the preset never clashes with itself.
    if (! sameFile && detail::findClash (store, normalised, &oldPath, clash))
        return alreadyExists (clash.name);

    preset.name = normalised;
    std::string text;

    if (auto written = serialize (preset, text); ! written.succeeded())
        return written;

    // A change of letter case only rewrites the file in place: on a file
    // system that tells case apart, writing the new spelling would leave two
    // files, or replace a different preset that happens to have it.
    std::filesystem::path target = oldPath;

    if (! sameFile && ! detail::childPath (oldPath.parent_path(), newFileName, target))
        return PresetResult::failure (PresetResult::invalidName, "That name cannot be used as a file name.");

    // A new name uses keepExisting, so a file that appeared there since the clash check is never
    // overwritten.
    const auto outcome = files::writeTextFile (detail::fromFsPath (target), text,
                                               sameFile ? files::Publish::replaceExisting
                                                        : files::Publish::keepExisting);

    if (outcome == files::WriteOutcome::targetExists)
    {
        Entry winner;
        return alreadyExists (detail::findClash (store, normalised, &oldPath, winner) ? winner.name : normalised);
    }

    if (outcome != files::WriteOutcome::written)
        return PresetResult::failure (PresetResult::writeFailed, "Could not rename the preset.");

    // The old file is removed only after the new one is written, so a failed write leaves the old
    // preset in place.
    if (! sameFile)
    {
        std::error_code ignored;
        std::filesystem::remove (oldPath, ignored);
    }

    const auto oldName = fromUtf8 (entry.name);
    const auto renamed = fromUtf8 (normalised);

    // A tracked name is carried over only when it matched the old name; an empty name is never
    // renamed.
    if (currentPresetName.isNotEmpty() && currentPresetName == oldName)
        currentPresetName = renamed;

    if (auto* shared = adapter.sharedPresetName)
    {
        const juce::SpinLock::ScopedLockType lock (shared->lock);
        if (shared->name.isNotEmpty() && shared->name == oldName)
            shared->name = renamed;
    }

    if (onPresetsChanged)
        onPresetsChanged();

    return PresetResult::success();
}

void UserPresetMenu::confirmDelete (Entry entry)
{
    showConfirm ("Delete preset?", "Delete \"" + fromUtf8 (entry.name) + "\"? This cannot be undone.", "Delete",
                 [this, entry] { deleteFlow (entry); });
}

void UserPresetMenu::deleteFlow (const Entry& entry)
{
    if (const auto result = deletePreset (entry); ! result.succeeded())
        showNotice ("Could not delete preset", result.message);
}

PresetResult UserPresetMenu::deletePreset (const Entry& entry)
{
    const auto store = adapter.makeStore();
    std::filesystem::path path;

    if (! store.ownedFile (entry.id, path))
        return notOwned();

    std::error_code error;

    // remove returns false when nothing was there, which is reported as a failure too.
    if (! std::filesystem::remove (path, error) || error)
        return PresetResult::failure (PresetResult::writeFailed, "Could not delete the preset.");

    const auto name = fromUtf8 (entry.name);

    if (currentPresetName.isNotEmpty() && currentPresetName == name)
        currentPresetName.clear();

    if (auto* shared = adapter.sharedPresetName)
    {
        const juce::SpinLock::ScopedLockType lock (shared->lock);
        if (shared->name.isNotEmpty() && shared->name == name)
            shared->name.clear();
    }

    if (onPresetsChanged)
        onPresetsChanged();

    return PresetResult::success();
}

void UserPresetMenu::showPresetFolder()
{
    const auto store = adapter.makeStore();

    if (store.directories.empty())
        return;

    // Falls back to the first folder when none exists yet; it is created below.
    std::string chosen = store.directories.front();

    for (const auto& folder : store.directories)
    {
        std::filesystem::path path;
        std::error_code error;

        if (tessal::files::toPath (folder, path) && std::filesystem::is_directory (path, error))
        {
            chosen = folder;
            break;
        }
    }

    std::filesystem::path path;

    if (chosen.empty() || ! tessal::files::toPath (chosen, path))
        return;

    std::error_code error;

    if (! std::filesystem::is_directory (path, error))
        std::filesystem::create_directories (path, error);

    // The folder is revealed only if it exists after the attempt to create it.
    if (std::filesystem::is_directory (path, error) && revealFolder)
        revealFolder (chosen);
}
} // namespace tessal::presets

#pragma once

#include "presets/FolderBrowser.h"
#include "presets/PresetRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessal::presets
{
// The user preset half of the editor's presets menu: builds its section,
// dispatches the chosen item, and runs the save, load, rename, delete and
// show-folder actions with their dialogs. Message thread only.
class UserPresetMenu
{
public:
    enum MenuId : int
    {
        noPresetsId = 10000,
        saveId = 10001,
        showFolderId = 10002,
        loadBaseId = 10100,
        renameBaseId = 10500,
        deleteBaseId = 10900,
        firstId = 10000,
        lastId = 11299
    };

    UserPresetMenu (Adapter&& adapter, juce::Component* parent);
    ~UserPresetMenu();

    void addToMenu (juce::PopupMenu& menu);
    void handleMenuResult (int id);

    void promptSave();
    PresetResult saveAs (const juce::String& name, bool overwrite);
    void loadPreset (const Entry& entry);
    void promptRename (Entry entry);
    void renameFlow (const Entry& entry, const juce::String& newName);
    void confirmDelete (Entry entry);
    void deleteFlow (const Entry& entry);
    void showPresetFolder();

    // The actions without their notices: what the flows above report.
    PresetResult applyPreset (const Entry& entry);
    PresetResult renamePreset (const Entry& entry, const juce::String& newName);
    PresetResult deletePreset (const Entry& entry);

    juce::AlertWindow* makeWindow (const juce::String& title, const juce::String& message);
    void showTextDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                         const juce::String& okLabel, std::function<void (const juce::String&)> onOk);
    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& okLabel,
                      std::function<void()> onOk);
    void showNotice (const juce::String& title, const std::string& message);

    Adapter adapter;
    std::function<void (const juce::String&)> onPresetLoaded;
    std::function<void()> onPresetsChanged;
    juce::Component* parentComponent = nullptr;
    std::vector<Entry> entries;
    juce::String currentPresetName;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;
    std::shared_ptr<bool> aliveFlag;

    // Opens a folder in the system file browser; replaceable so tests never
    // launch one.
    std::function<bool (const std::string& folder)> revealFolder = files::revealFolder;

private:
    JUCE_DECLARE_NON_COPYABLE (UserPresetMenu)
};
} // namespace tessal::presets

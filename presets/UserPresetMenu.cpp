/*
 * Adds the user preset section to a popup menu and turns the chosen item id back into an action on
 * a listed preset. Each build reloads the list from the adapter's store into entries.
 * handleMenuResult then finds an entry in that same list by the id's offset from the load, rename
 * or delete base. Dialogs are heap AlertWindows tracked by safe pointers in openDialogs, and their
 * callbacks hold a shared alive flag that the destructor clears.
 */
#include "presets/UserPresetMenu.h"

namespace tessal::presets
{
namespace
{
// The width of each id block: each base is 400 below the next, and entryFor gives no entry for an
// index of 400 or more.
constexpr int maxListedEntries = 400;
constexpr int maxNameCharacters = 64;

juce::String fromUtf8 (const std::string& text)
{
    // Passes the byte count explicitly, so the conversion does not depend on a terminating zero.
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// The entry for an id in [base, base + 400), when the list that the user saw
// has one there.
const Entry* entryFor (const std::vector<Entry>& entries, int id, int base)
{
    // Example: id 10503 with base 10500 gives index 3, the fourth entry; a negative index or one
    // past the list gives nullptr.
    const int index = id - base;

    if (index < 0 || index >= maxListedEntries || static_cast<size_t> (index) >= entries.size())
        return nullptr;

    return &entries[static_cast<size_t> (index)];
}
} // namespace

UserPresetMenu::UserPresetMenu (Adapter&& adapterToUse, juce::Component* parent)
    : adapter (std::move (adapterToUse)), parentComponent (parent), aliveFlag (std::make_shared<bool> (true))
{
    // Snapshot of the shared name, read under its spin lock; addToMenu ticks the load item that
    // matches it.
    if (auto* shared = adapter.sharedPresetName)
    {
        const juce::SpinLock::ScopedLockType lock (shared->lock);
        currentPresetName = shared->name;
    }
}

UserPresetMenu::~UserPresetMenu()
{
    *aliveFlag = false;

    // The flag is cleared first, so no callback reached by these exits, or later, acts on this
    // menu; result 0 also reads as Cancel in every callback here.
    for (auto& dialog : openDialogs)
        if (dialog != nullptr)
            dialog->exitModalState (0);
}

void UserPresetMenu::addToMenu (juce::PopupMenu& menu)
{
    // Reloaded on every build, so the ids added below index the list that handleMenuResult later
    // reads.
    entries = adapter.makeStore().list();

    menu.addSeparator();
    menu.addSectionHeader ("User");

    // A disabled placeholder; handleMenuResult has no branch for its id.
    if (entries.empty())
        menu.addItem (noPresetsId, "No saved presets yet", false);

    juce::PopupMenu renameMenu, deleteMenu;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto name = fromUtf8 (entries[i].name);
        const int index = static_cast<int> (i);
        // An empty current name ticks nothing, even when a listed name is empty.
        const bool ticked = currentPresetName.isNotEmpty() && currentPresetName == name;

        // Entry i gets offset i in all three blocks; for example, the third preset is 10102, 10502
        // and 10902.
        menu.addItem (loadBaseId + index, name, true, ticked);
        renameMenu.addItem (renameBaseId + index, name);
        deleteMenu.addItem (deleteBaseId + index, name);
    }

    menu.addSeparator();
    menu.addItem (saveId, "Save preset...");
    menu.addSubMenu ("Rename preset", renameMenu, ! entries.empty());
    menu.addSubMenu ("Delete preset", deleteMenu, ! entries.empty());
    menu.addItem (showFolderId, "Show preset folder");
}

void UserPresetMenu::handleMenuResult (int id)
{
    // Each range ends at the next block's base, so the block picks the action and the offset picks
    // the entry; ids outside every block, such as noPresetsId, do nothing.
    if (id == showFolderId)
        showPresetFolder();
    else if (id == saveId)
        promptSave();
    else if (id >= loadBaseId && id < renameBaseId)
    {
        if (const auto* entry = entryFor (entries, id, loadBaseId))
            loadPreset (*entry);
    }
    else if (id >= renameBaseId && id < deleteBaseId)
    {
        if (const auto* entry = entryFor (entries, id, renameBaseId))
            promptRename (*entry);
    }
    else if (id >= deleteBaseId && id <= lastId)
    {
        if (const auto* entry = entryFor (entries, id, deleteBaseId))
            confirmDelete (*entry);
    }
}

juce::AlertWindow* UserPresetMenu::makeWindow (const juce::String& title, const juce::String& message)
{
    auto* window = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, parentComponent);

    if (parentComponent != nullptr)
        window->setLookAndFeel (&parentComponent->getLookAndFeel());

    // Safe pointers to windows already deleted read null and are dropped here, so the list does
    // not grow with every dialog.
    openDialogs.erase (std::remove_if (openDialogs.begin(), openDialogs.end(),
                                       [] (const auto& d) { return d == nullptr; }),
                       openDialogs.end());
    openDialogs.emplace_back (window);
    return window;
}

void UserPresetMenu::showTextDialog (const juce::String& title, const juce::String& message,
                                     const juce::String& initialText, const juce::String& okLabel,
                                     std::function<void (const juce::String&)> onOk)
{
    auto* window = makeWindow (title, message);
    window->addTextEditor ("name", initialText, {});

    if (auto* field = window->getTextEditor ("name"))
        field->setInputRestrictions (maxNameCharacters);

    // Result 1 is the confirming button and 0 is Cancel; Return and Escape press them.
    window->addButton (okLabel, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<juce::AlertWindow> safeWindow (window);
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [alive = aliveFlag, safeWindow, onOk = std::move (onOk)] (int result)
                                 {
                                     // Reads the text only after OK, while the menu lives and the
                                     // window still exists; a missing field passes an empty name.
                                     if (result != 1 || ! *alive || safeWindow == nullptr)
                                         return;

                                     const auto* field = safeWindow->getTextEditor ("name");
                                     const auto text = field != nullptr ? field->getText() : juce::String();

                                     if (onOk)
                                         onOk (text);
                                 }),
                             true);
}

void UserPresetMenu::showConfirm (const juce::String& title, const juce::String& message,
                                  const juce::String& okLabel, std::function<void()> onOk)
{
    auto* window = makeWindow (title, message);
    window->addButton (okLabel, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [alive = aliveFlag, onOk = std::move (onOk)] (int result)
                                 {
                                     if (result == 1 && *alive && onOk)
                                         onOk();
                                 }),
                             true);
}

void UserPresetMenu::showNotice (const juce::String& title, const std::string& message)
{
    auto* window = makeWindow (title, fromUtf8 (message));
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    // No callback: the notice only needs dismissing, and the window is deleted when dismissed.
    window->enterModalState (true, nullptr, true);
}
} // namespace tessal::presets

#pragma once

#include "toolkit/ui/HostModifiers.h"
#include "toolkit/ui/ShortcutSet.h"

#include <functional>

namespace sobrel::editor
{
// What the editor's keys do.
struct ShortcutActions
{
    std::function<void()> previousPreset;
    std::function<void()> nextPreset;
    std::function<void()> openPresetsMenu;
    std::function<void()> toggleSolo;
    std::function<void()> toggleEngage;
};

// Fills the set with the panel's gestures and keys, in the order the sheet
// lists them. The fine-drag and reset rows name the modifiers the controls
// use in this host, as this platform's keyboard labels them.
void fillShortcuts (orlen5::ui::ShortcutSet& set, const orlen5::ui::HostModifiers& modifiers,
                    ShortcutActions actions);

// A row's key matches a pressed key when the modifiers are exactly the same,
// the typed characters agree where both have one, and the key codes are the
// same (letters and other codes below 256 in either case, so caps lock does
// not get in the way).
bool shortcutKeyMatches (const juce::KeyPress& rowKey, const juce::KeyPress& pressed) noexcept;

// The first row with an action whose key matches, or null.
const orlen5::ui::ShortcutSet::Row* findShortcut (const orlen5::ui::ShortcutSet& set, const juce::KeyPress& pressed);

// The key that opens the shortcut sheet, whatever modifier the keyboard
// layout needs for it.
inline bool isShortcutSheetKey (const juce::KeyPress& pressed) noexcept { return pressed.getTextCharacter() == '?'; }
} // namespace sobrel::editor

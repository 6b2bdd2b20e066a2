#pragma once

// A popup menu read back as a list, for tests that check what the editor's
// menus hold without showing them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace sobrel::test
{
struct MenuEntry
{
    juce::String text;
    int id = 0;
    bool header = false, ticked = false, enabled = false, breakAfter = false, separator = false;
    std::function<void()> action;
};

// The menu's items in order (section headers and separators included; sub
// menus are not opened).
inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        out.push_back ({ i.text, i.itemID, i.isSectionHeader, i.isTicked, i.isEnabled, i.shouldBreakAfter,
                         i.isSeparator, i.action });
    }

    return out;
}
} // namespace sobrel::test

#pragma once

#include "toolkit/ui/GlassTooltip.h"
#include "toolkit/ui/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace orlen5::ui
{
// Shows an editor's tooltips in the glass card style and lets the user turn
// them off. The choice lives in the shared settings file: it is read once,
// when the host is built, and written by the "Show tooltips" menu item. The
// host also supplies the interface items of the editor's options menu.
class TooltipHost
{
public:
    // owner is the top-level component whose tips are shown (not owned);
    // delayMs is how long the pointer rests before a tip appears.
    TooltipHost (juce::Component* owner, int delayMs);
    ~TooltipHost();

    // Appends "Show tooltips" and, with includeUpdateCheck, "Check for
    // updates", each ticked from the current state and carrying its own
    // action. No header and no separator.
    void addOptionsSection (juce::PopupMenu& menu, bool includeUpdateCheck);

    // Appends "Keyboard shortcuts…", which calls action while the owner exists.
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> action);

private:
    void showWindow (bool shouldShow);

    juce::Component* owner;
    int delayMs;
    Settings settings;
    std::unique_ptr<GlassTooltipWindow> window; // exists exactly while tooltips are on

    // Menu actions run after the menu closes; they check this and the owner.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (TooltipHost)
};
} // namespace orlen5::ui

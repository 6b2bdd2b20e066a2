/*
 * Owns an editor's glass tooltip window and adds the tooltip and update-check items to its options
 * menu. The on/off choice is read from Settings once in the constructor and changed only through
 * the "Show tooltips" action, which toggles the window through showWindow(). Each menu action
 * captures a weak reference to alive and a SafePointer to the owner, so one that runs after the
 * host or editor is gone does nothing.
 */
#include "toolkit/ui/TooltipHost.h"

namespace orlen5::ui
{
TooltipHost::TooltipHost (juce::Component* ownerComponent, int delay)
    : owner (ownerComponent), delayMs (delay)
{
    // Tooltips are on unless the stored setting says otherwise.
    showWindow (settings.readBool (Settings::showTooltipsKey, true));
}

TooltipHost::~TooltipHost()
{
    // The window is destroyed explicitly first, before the other members go.
    window.reset();
}

void TooltipHost::showWindow (bool shouldShow)
{
    // Idempotent: repeated calls with the same flag neither rebuild nor double-delete the window.
    if (! shouldShow)
        window.reset();
    else if (window == nullptr)
        window = std::make_unique<GlassTooltipWindow> (owner, delayMs);
}

void TooltipHost::addOptionsSection (juce::PopupMenu& menu, bool includeUpdateCheck)
{
    // The weak_ptr expires once the host and its alive member are destroyed.
    const std::weak_ptr<bool> hostAlive = alive;
    const juce::Component::SafePointer<juce::Component> safeOwner (owner);

    // Each action stands only while both its host and the editor still exist.
    const auto stillThere = [hostAlive, safeOwner] { return ! hostAlive.expired() && safeOwner != nullptr; };

    menu.addItem ("Show tooltips", true, window != nullptr,
                  [this, stillThere]
                  {
                      if (! stillThere())
                          return;

                      // The toggle follows the live window, not the tick the menu showed.
                      const bool show = window == nullptr;
                      settings.writeBool (Settings::showTooltipsKey, show);
                      showWindow (show);
                  });

    if (! includeUpdateCheck)
        return;

    // The action writes the opposite of the tick the menu showed.
    const bool checking = settings.readBool (Settings::checkForUpdatesKey, true);

    menu.addItem ("Check for updates", true, checking,
                  [this, stillThere, checking]
                  {
                      // Writes the opposite of the value read when the menu was built, not a fresh
                      // read.
                      if (stillThere())
                          settings.writeBool (Settings::checkForUpdatesKey, ! checking);
                  });
}

void TooltipHost::addShortcutsItem (juce::PopupMenu& menu, std::function<void()> action)
{
    const std::weak_ptr<bool> hostAlive = alive;
    const juce::Component::SafePointer<juce::Component> safeOwner (owner);

    menu.addItem (juce::String::fromUTF8 ("Keyboard shortcuts\xe2\x80\xa6"), true, false,
                  [hostAlive, safeOwner, action = std::move (action)]
                  {
                      // A null action is skipped as well.
                      if (! hostAlive.expired() && safeOwner != nullptr && action)
                          action();
                  });
}
} // namespace orlen5::ui

/*
 * Builds and shows the options popup from the three-dot control: a header, the tooltip host's
 * options section and an item that opens the shortcut sheet. The menu is shown asynchronously, so
 * its callbacks can run after the editor is gone.
 */
#include "editor/PluginEditor.h"

juce::PopupMenu SobrelAudioProcessorEditor::buildOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("OPTIONS");
    tooltipHost.addOptionsSection (menu, true);

    // Captured by value. If the editor is deleted before the item runs, getComponent returns null
    // and the click does nothing.
    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
    tooltipHost.addShortcutsItem (menu,
                                  [safe]
                                  {
                                      if (auto* editor = safe.getComponent())
                                          orlen5::ui::ShortcutSheet::show (*editor, editor->shortcutSheet, editor->shortcuts);
                                  });
    return menu;
}

juce::PopupMenu::Options SobrelAudioProcessorEditor::optionsMenuOptions()
{
    // Anchored to the dots and drawn inside the editor, not as a separate window.
    return juce::PopupMenu::Options().withTargetComponent (&optionsDots).withParentComponent (this);
}

void SobrelAudioProcessorEditor::showOptionsMenu()
{
    // Each item runs its own action; the result itself means nothing.
    buildOptionsMenu().showMenuAsync (optionsMenuOptions());
}

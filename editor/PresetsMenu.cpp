#include "editor/PluginEditor.h"

#include "editor/FactoryPresetMenu.h"

using tessal::presets::UserPresetMenu;

void SobrelAudioProcessorEditor::applyPreset (int index)
{
    if ((unsigned) index >= (unsigned) sobrel::presets::numFactoryPresets)
        return;

    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
    endControlGestures();

    if (safe == nullptr)
        return;

    // A factory preset is not a user preset: no user entry stays ticked.
    userPresetMenu.currentPresetName = {};

    if (auto* shared = userPresetMenu.adapter.sharedPresetName)
    {
        const juce::SpinLock::ScopedLockType lock (shared->lock);
        shared->name = {};
    }

    // The host may close the editor inside any of the gestures below: from
    // here on only the processor's parameters are touched, until the check.
    sobrel::presets::applyFactoryRow (audioProcessor.parameters, index);

    if (safe != nullptr)
        refreshScreenNow();
}

void SobrelAudioProcessorEditor::stepPreset (int direction)
{
    applyPreset (sobrel::presets::stepTarget (sobrel::presets::matchCurrentValues (audioProcessor.parameters), direction));
}

juce::PopupMenu SobrelAudioProcessorEditor::buildPresetsMenu()
{
    juce::PopupMenu menu;
    sobrel::presets::addFactorySection (menu, sobrel::presets::matchCurrentValues (audioProcessor.parameters));
    userPresetMenu.addToMenu (menu);
    return menu;
}

juce::PopupMenu::Options SobrelAudioProcessorEditor::presetsMenuOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&presetsButton)
        .withParentComponent (this)
        .withMinimumNumColumns (2)
        .withMaximumNumColumns (2);
}

void SobrelAudioProcessorEditor::showPresetsMenu()
{
    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);

    buildPresetsMenu().showMenuAsync (presetsMenuOptions(),
                                      [safe] (int result)
                                      {
                                          if (safe != nullptr)
                                              safe->handlePresetsMenuResult (result);
                                      });
}

void SobrelAudioProcessorEditor::handlePresetsMenuResult (int result)
{
    if (result <= 0)
        return;

    if (result < UserPresetMenu::firstId || result > UserPresetMenu::lastId)
    {
        applyPreset (sobrel::presets::factoryIndexForMenuId (result));
        return;
    }

    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
    endControlGestures();

    if (safe == nullptr)
        return;

    userPresetMenu.handleMenuResult (result);

    if (safe != nullptr)
        refreshScreenNow();
}

void SobrelAudioProcessorEditor::refreshScreenNow()
{
    // The screen names the preset at its next frame; show it at once instead.
    screen.needsRepaint = true;
    screen.onVBlank();
}

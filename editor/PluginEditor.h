#pragma once

#include "editor/hw/ChipStripComponent.h"
#include "editor/hw/CornerResizerLnF.h"
#include "editor/hw/HwKnobComponent.h"
#include "editor/hw/HwPlateButton.h"
#include "editor/hw/HwScreenComponent.h"
#include "editor/hw/HwToggleComponent.h"
#include "editor/hw/HwVuComponent.h"
#include "editor/hw/Jewel.h"
#include "editor/hw/KnobAttachment.h"
#include "editor/hw/MenuDots.h"
#include "editor/hw/PresetButton.h"
#include "editor/hw/ToggleAttachment.h"
#include "presets/UserPresetMenu.h"
#include "processor/PluginProcessor.h"
#include "toolkit/glass/GlassLookAndFeel.h"
#include "toolkit/ui/Feel.h"
#include "toolkit/ui/ParameterValueEntry.h"
#include "toolkit/ui/ShortcutSet.h"
#include "toolkit/ui/ShortcutSheet.h"
#include "toolkit/ui/TooltipHost.h"
#include "updates/UpdateNotice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The plug-in's window: the processor drawn as a piece of rack hardware on a
// 1160 x 640 design grid, resizable between 1000 x 552 and 1740 x 960 at that
// aspect. Every control edits its parameter as host gestures, never more than
// one open at a time per parameter, and every open gesture is closed before a
// preset is applied or the editor goes away. Message thread only.
//
// The members are public so that tests can drive the panel as a user would
// and check what each control was given.
class SobrelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    using Jewel = sobrel::hw::Jewel;
    using PresetButton = sobrel::hw::PresetButton;
    using CornerResizerLnF = sobrel::hw::CornerResizerLnF;

    explicit SobrelAudioProcessorEditor (SobrelAudioProcessor&);
    ~SobrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // Binds one knob to its parameter: feel, readout, title, attachment.
    void wireControl (sobrel::hw::HwKnobComponent& knob, const juce::String& paramId, const juce::String& label,
                      const juce::String& tooltip, std::function<juce::String (double)> formatter,
                      const orlen5::ui::FeelSpec& feel);

    // Closes every gesture a knob, a value box or the screen's line holds open.
    void endControlGestures();

    // Flips an on/off parameter as one gesture and names the new state on the
    // screen for a moment.
    void toggleParam (const juce::String& paramId, const juce::String& label);

    // Factory presets: apply row index (0..31), or the previous (direction <= 0)
    // or next one from the row the current values match.
    void applyPreset (int index);
    void stepPreset (int direction);

    // The PRESETS menu: the factory rows by source, then the user section.
    void showPresetsMenu();
    void handlePresetsMenuResult (int result);
    juce::PopupMenu buildPresetsMenu();
    juce::PopupMenu::Options presetsMenuOptions();

    // The options menu: tooltips, the update check and the shortcut sheet.
    void showOptionsMenu();
    juce::PopupMenu buildOptionsMenu();
    juce::PopupMenu::Options optionsMenuOptions();

    void paintPlateInto (juce::Graphics&, int width, int height);

    // The knob that shares a value box's parameter.
    sobrel::hw::HwKnobComponent& knobForBox (int boxIndex);

    SobrelAudioProcessor& audioProcessor;
    tessal::presets::UserPresetMenu userPresetMenu;
    juce::Image plateCache;
    float plateCacheScale = 0.0f;
    orlen5::glass::GlassLookAndFeel glassLookAndFeel;
    sobrel::hw::HwScreenComponent screen;
    sobrel::hw::ChipStripComponent chipStrip;
    sobrel::hw::HwVuComponent vuMeter;
    sobrel::hw::HwKnobComponent blendKnob, resonanceKnob, detectKnob, overrideKnob, outputKnob, clipKnob;
    // Blend, Resonance, Detect, Override Freq, Clip, Output.
    std::array<std::unique_ptr<orlen5::ui::ParameterValueEntry>, 6> valueBoxes;
    sobrel::hw::HwToggleComponent engageToggle;
    sobrel::hw::HwToggleComponent powerToggle;
    sobrel::hw::HwPlateButton soloButton;
    sobrel::hw::MenuDots optionsDots;
    PresetButton presetsButton;
    Jewel powerLamp;
    std::vector<std::unique_ptr<sobrel::hw::KnobAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<sobrel::hw::ToggleAttachment>> buttonAttachments;
    orlen5::ui::TooltipHost tooltipHost;
    // Added last of the children, so it lies above every other control.
    std::unique_ptr<tessal::updates::UpdateNotice> updateNotice;
    orlen5::ui::ShortcutSet shortcuts;
    std::unique_ptr<orlen5::ui::ShortcutSheet> shortcutSheet;
    // Last: it must let go of the framework's resize corner first.
    CornerResizerLnF cornerResizerLnF;

private:
    void createValueBoxes();
    void wireSwitchesAndButtons();
    void installBoxHooks (int boxIndex);
    void installScreenHook();
    void closeTypedEntry (orlen5::ui::ParameterValueEntry& box);
    void showTransient (const juce::String& text);
    void refreshScreenNow();
    void setCornerLookAndFeel (juce::LookAndFeel* lnf);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SobrelAudioProcessorEditor)
};

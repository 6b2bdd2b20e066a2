#include "editor/PluginEditor.h"

#include "editor/ControlTexts.h"
#include "editor/ValueTexts.h"
#include "editor/hw/ScalePositions.h"
#include "processor/ParameterIds.h"

using sobrel::editor::continuousControls;
using sobrel::editor::detectBoxIndex;

void SobrelAudioProcessorEditor::wireControl (sobrel::hw::HwKnobComponent& knob, const juce::String& paramId,
                                              const juce::String& label, const juce::String& tooltip,
                                              std::function<juce::String (double)> formatter,
                                              const orlen5::ui::FeelSpec& feel)
{
    addAndMakeVisible (knob);
    knob.setTooltip (tooltip);
    knob.setFeel (feel);

    // Modifiers belong to the feel (fine drag, reset click); none may turn a
    // drag into a velocity drag.
    knob.setVelocityModeParameters (1.0, 1, 0.0, false, juce::ModifierKeys::ctrlAltCommandModifiers);

    if (feel.resetOnDoubleClick)
        knob.setDoubleClickReturnValue (true, feel.defaultValue, juce::ModifierKeys::altModifier);

    auto* parameter = audioProcessor.parameters.getParameter (paramId);

    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        formatter = sobrel::editor::withinRange (juce::Range<double> (range.start, range.end), std::move (formatter));
    }

    knob.onValueText = [this, label, formatter = std::move (formatter), &knob] (const juce::String&)
    { showTransient (label + "  " + formatter (knob.getValue())); };

    knob.setTitle (label);
    knob.setWantsKeyboardFocus (true);

    // The frequency knobs point along their printed logarithmic scales.
    knob.scalePosition = sobrel::hw::knobScalePositionFor (paramId);

    if (parameter != nullptr)
        sliderAttachments.push_back (std::make_unique<sobrel::hw::KnobAttachment> (*parameter, knob));
}

void SobrelAudioProcessorEditor::createValueBoxes()
{
    const auto& controls = continuousControls();

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        auto* parameter = audioProcessor.parameters.getParameter (c.paramId);
        jassert (parameter != nullptr);

        if (parameter == nullptr)
            continue;

        auto box = std::make_unique<orlen5::ui::ParameterValueEntry> (
            *parameter, c.label, sobrel::editor::valueBoxTooltip (c.tooltip), nullptr);
        const auto range = parameter->getNormalisableRange().getRange();
        box->setTextConverters (sobrel::editor::withinRange (range, sobrel::editor::makeBoxFormatter (c.percent, c.suffix)),
                                sobrel::editor::makeBoxParser (c.percent, c.suffix));
        box->setFeel (c.feel);
        box->setColours (juce::Colour (0xff111417), juce::Colour (0xffe8dcc8), juce::Colour (0xffd6d3cc));
        valueBoxes[i] = std::move (box);
        installBoxHooks ((int) i);

        // On the screen: its position is in the screen's coordinates.
        screen.addAndMakeVisible (*valueBoxes[i]);
    }
}

// One control at a time holds a gesture on a parameter: before a knob, its
// value box or (for Detect) the screen's line opens one, the others close
// theirs. Closing a gesture tells the host, which may close the editor from
// inside that call, so every step checks that the editor is still there.
void SobrelAudioProcessorEditor::installBoxHooks (int i)
{
    auto& box = *valueBoxes[(size_t) i];
    auto& knob = knobForBox (i);

    box.onBeforeGesture = [this, &knob, i]
    {
        juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
        knob.endInteraction();

        if (safe != nullptr && i == detectBoxIndex)
            screen.endDetectGesture();
    };

    knob.onInteraction = [this, &box, i]
    {
        juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
        box.closeGestureAndRepaint();

        if (safe == nullptr)
            return;

        closeTypedEntry (box);

        if (safe != nullptr && i == detectBoxIndex)
            screen.endDetectGesture();
    };
}

void SobrelAudioProcessorEditor::installScreenHook()
{
    screen.onInteraction = [this]
    {
        juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
        detectKnob.endInteraction();

        if (safe == nullptr)
            return;

        if (auto* box = valueBoxes[(size_t) detectBoxIndex].get())
        {
            box->closeGestureAndRepaint();

            if (safe != nullptr)
                closeTypedEntry (*box);
        }
    };
}

void SobrelAudioProcessorEditor::closeTypedEntry (orlen5::ui::ParameterValueEntry& box)
{
    // A click moves the keyboard focus to the clicked control before that
    // control sees the press, and the box only hears of its lost focus later.
    // When the focus has already left the box's text field, do now what that
    // focus loss is about to do: apply a valid entry as its own complete
    // gesture (an invalid one is dropped), so it is neither lost nor sent in
    // the middle of the gesture that follows.
    if (box.isEditing() && ! box.getEditor().hasKeyboardFocus (true))
    {
        juce::Component::SafePointer<orlen5::ui::ParameterValueEntry> safeBox (&box);

        if (box.commitEdit() || safeBox == nullptr)
            return;
    }

    box.cancelEdit();
}

void SobrelAudioProcessorEditor::wireSwitchesAndButtons()
{
    namespace texts = sobrel::editor::texts;
    auto& tree = audioProcessor.parameters;

    const auto attach = [this, &tree] (juce::Button& button, const juce::String& id)
    {
        if (auto* parameter = tree.getParameter (id))
            buttonAttachments.push_back (std::make_unique<sobrel::hw::ToggleAttachment> (*parameter, button));
    };

    addAndMakeVisible (engageToggle);
    engageToggle.setTooltip (texts::engage().tooltip);
    attach (engageToggle, sobrel::ids::overrideOn);
    engageToggle.setTitle (texts::engage().title);

    addAndMakeVisible (powerToggle);
    powerToggle.setTooltip (texts::power().tooltip);
    attach (powerToggle, sobrel::ids::power);
    powerToggle.setTitle (texts::power().title);

    addAndMakeVisible (presetsButton);
    presetsButton.setButtonText (texts::presets().buttonText);
    presetsButton.setTooltip (texts::presets().tooltip);
    presetsButton.setTitle (texts::presets().title);
    presetsButton.onPress = [this] { showPresetsMenu(); };

    addAndMakeVisible (soloButton);
    soloButton.setButtonText (texts::solo().buttonText);
    soloButton.setTooltip (texts::solo().tooltip);
    attach (soloButton, sobrel::ids::subSolo);
    soloButton.setTitle (texts::solo().title);

    chipStrip.setTooltip (texts::chipStrip().tooltip);
    screen.setTooltip (texts::screen().tooltip);
    vuMeter.setTooltip (texts::vuMeter().tooltip);

    addAndMakeVisible (optionsDots);
    optionsDots.setTooltip (texts::options().tooltip);
    optionsDots.setTitle (texts::options().title);
    optionsDots.setDescription (texts::options().description);
    optionsDots.onClick = [this] { showOptionsMenu(); };

    for (juce::Component* c : { (juce::Component*) &engageToggle, (juce::Component*) &powerToggle,
                                (juce::Component*) &presetsButton, (juce::Component*) &soloButton,
                                (juce::Component*) &optionsDots })
        c->setWantsKeyboardFocus (true);
}

void SobrelAudioProcessorEditor::showTransient (const juce::String& text)
{
    screen.transientText = text;
    screen.transientUntilMs = juce::Time::getMillisecondCounter() + 1400;
    screen.needsRepaint = true;
}

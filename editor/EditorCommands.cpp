/*
 * Ends every control's gesture, flips a switch parameter from the keyboard and routes key presses.
 * Keys go first to a focused text field, then to a visible shortcut sheet, which takes only
 * Escape, then to the '?' sheet key, and last to the first matching shortcut row. Any step that
 * tells the host of a gesture may see the editor deleted, so later steps first check a
 * SafePointer.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorShortcuts.h"

// Order: the Detect line first, then the six knobs, then each value box. A box's typed text is
// cancelled here, not committed.
void SobrelAudioProcessorEditor::endControlGestures()
{
    // Each step may tell the host a gesture ended, and the host may close the
    // editor from inside that call.
    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);
    screen.endDetectGesture();

    if (safe == nullptr)
        return;

    for (auto* knob : { &blendKnob, &resonanceKnob, &detectKnob, &overrideKnob, &outputKnob, &clipKnob })
    {
        knob->endInteraction();

        if (safe == nullptr)
            return;
    }

    for (auto& box : valueBoxes)
    {
        if (box == nullptr)
            continue;

        box->closeGestureAndRepaint();

        if (safe == nullptr)
            return;

        box->cancelEdit();
    }
}

void SobrelAudioProcessorEditor::toggleParam (const juce::String& paramId, const juce::String& label)
{
    auto* parameter = audioProcessor.parameters.getParameter (paramId);

    if (parameter == nullptr)
        return;

    // A normalised value at or below 0.5 counts as off, so 0.0 becomes 1.0 with "ON", 1.0 becomes
    // 0.0 with "OFF", and exactly 0.5 switches on.
    const bool switchOn = parameter->getValue() <= 0.5f;
    juce::Component::SafePointer<SobrelAudioProcessorEditor> safe (this);

    // The parameter belongs to the processor, which outlives the editor.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (switchOn ? 1.0f : 0.0f);
    parameter->endChangeGesture();

    // showTransient writes to the screen member, so it runs only when the editor survived the host
    // calls.
    if (safe != nullptr)
        showTransient (label + (switchOn ? "  ON" : "  OFF"));
}

bool SobrelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Keys typed into a value box stay there.
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    if (shortcutSheet != nullptr && shortcutSheet->isVisible())
    {
        // While the sheet is up, every other key returns false, so no shortcut fires behind it.
        if (key.getKeyCode() != juce::KeyPress::escapeKey)
            return false;

        shortcutSheet->dismiss();
        return true;
    }

    // Checked on the typed character before the rows, so '?' works whatever modifier the layout
    // needs to type it.
    if (sobrel::editor::isShortcutSheetKey (key))
    {
        orlen5::ui::ShortcutSheet::show (*this, shortcutSheet, shortcuts);
        return true;
    }

    if (const auto* row = sobrel::editor::findShortcut (shortcuts, key))
    {
        // The action runs from a local copy, which stays valid even if the rows change during the
        // call.
        const auto action = row->action;
        action();
        return true;
    }

    return false;
}

/*
 * Builds the shortcut sheet's rows and matches key presses against them. fillShortcuts adds
 * display-only gesture rows, which have no keys and an empty action, and key rows that take over
 * the caller's actions. findShortcut skips any row lacking either, so only key rows can fire.
 * Matching compares modifiers without mouse buttons, then typed characters where both have one,
 * then key codes, ignoring letter case for codes below 256.
 */
#include "editor/EditorShortcuts.h"

namespace sobrel::editor
{
namespace
{
// The modifier words joined by spaces, then " + " and the gesture word, e.g. "... + drag".
juce::String modifierLabel (const juce::ModifierKeys& mods, const char* gesture)
{
    return orlen5::ui::modifierKeyWords (mods).joinIntoString (" ") + " + " + gesture;
}

// A plain key: the character's code, no modifiers, no typed character.
juce::KeyPress plainKey (char c)
{
    // A zero text character makes shortcutKeyMatches skip the character test for this row and rely
    // on the key code alone.
    return juce::KeyPress ((int) c, juce::ModifierKeys(), 0);
}
} // namespace

void fillShortcuts (orlen5::ui::ShortcutSet& set, const orlen5::ui::HostModifiers& modifiers, ShortcutActions actions)
{
    // No keys and an empty action: findShortcut never returns these rows.
    const auto gesture = [&set] (const juce::String& label, const juce::String& description)
    { set.add (juce::Array<juce::KeyPress>(), label, description, {}); };

    set.section = "CONTROLS";
    gesture ("Drag", "Adjust");
    gesture (modifierLabel (modifiers.fine, "drag"), "Fine adjust, 10x finer");
    gesture ("Wheel", "Step on the parameter grid");
    gesture ("SHIFT + wheel", "Fine steps");
    gesture ("Double-click", "Reset to default; value box: type an exact value");
    gesture (modifierLabel (modifiers.reset, "click"), "Reset to default");
    gesture ("ARROWS", "Nudge one grid step; SHIFT = fine");

    set.section = "SOBREL";
    gesture ("Drag the line", juce::String::fromUTF8 ("Move the detect crossover, 100–500 Hz"));
    gesture ("Click value / Enter", "Type an exact value with %, Hz or dB; Escape cancels");
    gesture ("Shift + line drag", "Move the crossover ten times more precisely");
    // actions is taken by value, so each action is moved into its row exactly once and the
    // parameter is left empty.
    set.add (plainKey ('['), "Previous source preset", std::move (actions.previousPreset));
    set.add (plainKey (']'), "Next source preset", std::move (actions.nextPreset));
    gesture ("Double-click line", "Detect crossover back to 350 Hz");
    gesture ("Click a chip", "Mute or unmute that generator slot (chips 1 to 3)");
    set.add (plainKey ('p'), "Open the presets menu", std::move (actions.openPresetsMenu));
    set.add (plainKey ('s'), "Toggle SOLO (audition the sub)", std::move (actions.toggleSolo));
    set.add (plainKey ('e'), "Toggle ENGAGE (manual override)", std::move (actions.toggleEngage));
    // Handled by the editor's key dispatch itself, on the typed character.
    gesture ("?", "Open this shortcut sheet");
}

bool shortcutKeyMatches (const juce::KeyPress& rowKey, const juce::KeyPress& pressed) noexcept
{
    // Modifiers must be identical: Shift+P does not match a plain 'p' row.
    if (rowKey.getModifiers().withoutMouseButtons() != pressed.getModifiers().withoutMouseButtons())
        return false;

    const auto rowText = rowKey.getTextCharacter();
    const auto pressedText = pressed.getTextCharacter();

    // Example: row text 'a' against pressed text 'b' fails here even if the key codes agree. A
    // zero on either side skips this test.
    if (rowText != 0 && pressedText != 0 && rowText != pressedText)
        return false;

    const int a = rowKey.getKeyCode();
    const int b = pressed.getKeyCode();

    // Example: row 'p' (112) against pressed 'P' (80) both lower to 112 and match. Codes of 256
    // and above must be equal.
    return a == b
        || (a < 256 && b < 256
            && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) a)
                   == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) b));
}

const orlen5::ui::ShortcutSet::Row* findShortcut (const orlen5::ui::ShortcutSet& set, const juce::KeyPress& pressed)
{
    for (const auto& row : set.rows)
    {
        if (! row.action || row.keys.isEmpty())
            continue;

        for (const auto& key : row.keys)
            if (shortcutKeyMatches (key, pressed))
                return &row;
    }

    return nullptr;
}
} // namespace sobrel::editor

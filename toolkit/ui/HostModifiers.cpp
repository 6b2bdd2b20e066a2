/*
 * Chooses the fine-drag and reset modifiers for the running host and turns modifier flags into key
 * names. The host check runs once and is cached; the other functions depend only on their
 * arguments.
 */
#include "toolkit/ui/HostModifiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orlen5::ui
{
HostModifiers hostModifiersFor (bool isProTools) noexcept
{
    // For the host that PluginHostType reports through isProTools, Command is fine and Alt is
    // reset; for every other host Shift is fine and Command is reset.
    if (isProTools)
        return { juce::ModifierKeys (juce::ModifierKeys::commandModifier),
                 juce::ModifierKeys (juce::ModifierKeys::altModifier) };

    return { juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
             juce::ModifierKeys (juce::ModifierKeys::commandModifier) };
}

HostModifiers hostModifiers()
{
    // The function-local static queries PluginHostType once, on the first call, and reuses the
    // answer.
    static const bool isProTools = juce::PluginHostType().isProTools();
    return hostModifiersFor (isProTools);
}

bool isPlainLeftPress (const juce::ModifierKeys& mods) noexcept
{
    return mods.isLeftButtonDown() && ! mods.isRightButtonDown() && ! mods.isPopupMenu();
}

juce::StringArray modifierKeyWords (const juce::ModifierKeys& mods)
{
    // This is true at compile time where the framework maps Command onto Ctrl, so the key is named
    // once, by the Ctrl test below.
    constexpr bool commandIsCtrl = juce::ModifierKeys::commandModifier == juce::ModifierKeys::ctrlModifier;

    juce::StringArray words;

    if (! commandIsCtrl && mods.isCommandDown())
        words.add ("CMD");

    if (mods.isCtrlDown())
        words.add ("CTRL");

    if (mods.isAltDown())
        words.add ("ALT");

    if (mods.isShiftDown())
        words.add ("SHIFT");

    return words;
}
} // namespace orlen5::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orlen5::ui
{
// Which keys mean "fine drag" and "reset click". Pro Tools reserves Command
// for fine adjustment and Option for reset, so we follow it there.
struct HostModifiers
{
    juce::ModifierKeys fine;
    juce::ModifierKeys reset;
};

// The modifiers for a host that is or is not Pro Tools.
HostModifiers hostModifiersFor (bool isProTools) noexcept;

// The modifiers for the host this process runs in, detected once.
HostModifiers hostModifiers();

// A press that should act on a control: the left button, and nothing that
// this platform treats as a pop-up click (the right button; on macOS also
// Ctrl). Elsewhere Ctrl is the Command key and so the reset modifier, which
// must stay a plain press for the reset click to work.
bool isPlainLeftPress (const juce::ModifierKeys& mods) noexcept;

// The key words of a set of modifiers as a user of this platform reads them
// on the keyboard ("CMD", "CTRL", "ALT", "SHIFT"), in that order. Where the
// Command flag is the Ctrl key it is named once, as "CTRL".
juce::StringArray modifierKeyWords (const juce::ModifierKeys& mods);
} // namespace orlen5::ui

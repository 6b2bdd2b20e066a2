/*
 * Builds the rows of the shortcut sheet and their labels. A label is the modifier words for the
 * key, then one word for the key itself, joined by single spaces. The one-key add makes that label
 * and passes the row on to the general add.
 */
#include "toolkit/ui/ShortcutSet.h"

#include "toolkit/ui/HostModifiers.h"

namespace orlen5::ui
{
namespace
{
juce::String keyWord (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    // Each special key is matched by either of two codes, so whichever one a platform reports
    // gives the same word.
    if (code == 9 || code == juce::KeyPress::tabKey)        return "TAB";
    if (code == 13 || code == juce::KeyPress::returnKey)    return "ENTER";
    if (code == 27 || code == juce::KeyPress::escapeKey)    return "ESC";
    if (code == 32 || code == juce::KeyPress::spaceKey)     return "SPACE";
    if (code == 127 || code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        return "DELETE";
    if (code == juce::KeyPress::upKey)                      return "UP";
    if (code == juce::KeyPress::downKey)                    return "DOWN";
    if (code == juce::KeyPress::leftKey)                    return "LEFT";
    if (code == juce::KeyPress::rightKey)                   return "RIGHT";

    const auto text = key.getTextCharacter();

    // A key that types a visible character is named by it, upper-cased so letter case never shows.
    if (text >= 33)
        return juce::String::charToString (text).toUpperCase();

    // With no visible character, a key code in the printable range still names the key.
    if (code >= 33 && code <= 126)
        return juce::String::charToString ((juce::juce_wchar) code).toUpperCase();

    // Anything else takes the framework's own description, upper-cased to match the other words.
    return key.getTextDescription().toUpperCase();
}
} // namespace

juce::String ShortcutSet::labelFor (const juce::KeyPress& key)
{
    auto words = modifierKeyWords (key.getModifiers());
    words.add (keyWord (key));
    return words.joinIntoString (" ");
}

void ShortcutSet::add (const juce::KeyPress& key, const juce::String& description, std::function<void()> action)
{
    add (juce::Array<juce::KeyPress> { key }, labelFor (key), description, std::move (action));
}

void ShortcutSet::add (juce::Array<juce::KeyPress> keys, const juce::String& label,
                       const juce::String& description, std::function<void()> action)
{
    // The row keeps the section current at this call; changing the section later leaves earlier
    // rows where they are.
    rows.push_back ({ label, description, section, std::move (keys), std::move (action) });
}
} // namespace orlen5::ui

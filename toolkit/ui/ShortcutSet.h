#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace orlen5::ui
{
// The editor's keyboard shortcuts and mouse gestures: what each does, under
// which section it is listed, the keys that run it and the action. The owner
// dispatches its key presses against the rows and shows them in the sheet.
class ShortcutSet
{
public:
    struct Row
    {
        juce::String label;       // keys or gesture as shown, tokens separated by single spaces
        juce::String description;
        juce::String section;
        juce::Array<juce::KeyPress> keys;  // empty for rows that only describe a gesture
        std::function<void()> action;      // empty for rows that only describe a gesture
    };

    // Rows added from now on are listed under this section.
    juce::String section;
    std::vector<Row> rows;

    // A row for one key, labelled from the key itself.
    void add (const juce::KeyPress& key, const juce::String& description, std::function<void()> action);

    // A row with its own label; no keys and no action make a row that only
    // describes a gesture.
    void add (juce::Array<juce::KeyPress> keys, const juce::String& label,
              const juce::String& description, std::function<void()> action);

    // "SHIFT P", "ESC", "CTRL Z": modifier words as this platform's keyboard
    // names them, then the key.
    static juce::String labelFor (const juce::KeyPress& key);
};
} // namespace orlen5::ui

/*
 * Tests how the editor's keyboard and gesture shortcuts are laid out and dispatched. A fixture
 * fills a ShortcutSet through fillShortcuts with actions that record their own names, then sends
 * key presses through findShortcut and runs whatever row it returns. The checks cover each row's
 * section, label, description and keys, the two labels that depend on the host's modifier choice,
 * exact modifier matching with case-insensitive codes, the separate character test for the sheet
 * key, and rows that findShortcut must pass over.
 */
#include "editor/EditorShortcuts.h"

#include <gtest/gtest.h>

#include <string>

using namespace sobrel::editor;
using juce::KeyPress;
using juce::ModifierKeys;

namespace
{
// The recording actions capture this, so each one writes into the ran of the fixture that built
// it.
struct Fixture
{
    orlen5::ui::ShortcutSet set;
    std::vector<std::string> ran;

    explicit Fixture (bool proTools)
    {
        ShortcutActions actions;
        actions.previousPreset = [this] { ran.push_back ("previous"); };
        actions.nextPreset = [this] { ran.push_back ("next"); };
        actions.openPresetsMenu = [this] { ran.push_back ("presets"); };
        actions.toggleSolo = [this] { ran.push_back ("solo"); };
        actions.toggleEngage = [this] { ran.push_back ("engage"); };
        // The flag passed to hostModifiersFor picks the fine and reset modifiers; the five actions
        // are moved in, one for each keyed row.
        fillShortcuts (set, orlen5::ui::hostModifiersFor (proTools), std::move (actions));
    }

    // Clears the record, runs the matching row if there is one, and returns the name it recorded,
    // or "" when no row matched.
    std::string dispatch (const KeyPress& key)
    {
        ran.clear();

        if (const auto* row = findShortcut (set, key))
            row->action();

        return ran.empty() ? "" : ran.front();
    }
};

// The modifier words a user of this platform reads on the keys.
juce::String words (int flags)
{
    // modifierKeyWords gives the words as a list; joining them with spaces yields the label
    // prefix, such as "CTRL".
    return orlen5::ui::modifierKeyWords (ModifierKeys (flags)).joinIntoString (" ");
}
} // namespace

TEST (EditorShortcuts, RowsListGesturesAndKeysUnderTheirSections)
{
    Fixture f (false);
    // The range in the detect-line description uses an en dash, built here from its code point.
    const auto enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);

    struct Expected
    {
        const char* section;
        juce::String label;
        juce::String description;
        juce::juce_wchar key; // 0: a row that only describes a gesture
    };

    // The eighteen rows in display order. The labels at 0-based indices 1 and 5 come from the
    // host's modifiers, so index 5 is built from the platform's command word. The "?" row has no
    // key because the sheet key is matched by its character outside the set.
    const Expected expected[] = {
        { "CONTROLS", "Drag", "Adjust", 0 },
        { "CONTROLS", "SHIFT + drag", "Fine adjust, 10x finer", 0 },
        { "CONTROLS", "Wheel", "Step on the parameter grid", 0 },
        { "CONTROLS", "SHIFT + wheel", "Fine steps", 0 },
        { "CONTROLS", "Double-click", "Reset to default; value box: type an exact value", 0 },
        { "CONTROLS", words (ModifierKeys::commandModifier) + " + click", "Reset to default", 0 },
        { "CONTROLS", "ARROWS", "Nudge one grid step; SHIFT = fine", 0 },
        { "SOBREL", "Drag the line", "Move the detect crossover, 100" + enDash + "500 Hz", 0 },
        { "SOBREL", "Click value / Enter", "Type an exact value with %, Hz or dB; Escape cancels", 0 },
        { "SOBREL", "Shift + line drag", "Move the crossover ten times more precisely", 0 },
        { "SOBREL", "[", "Previous source preset", '[' },
        { "SOBREL", "]", "Next source preset", ']' },
        { "SOBREL", "Double-click line", "Detect crossover back to 350 Hz", 0 },
        { "SOBREL", "Click a chip", "Mute or unmute that generator slot (chips 1 to 3)", 0 },
        { "SOBREL", "P", "Open the presets menu", 'p' },
        { "SOBREL", "S", "Toggle SOLO (audition the sub)", 's' },
        { "SOBREL", "E", "Toggle ENGAGE (manual override)", 'e' },
        { "SOBREL", "?", "Open this shortcut sheet", 0 },
    };

    ASSERT_EQ (f.set.rows.size(), std::size (expected));

    for (size_t i = 0; i < f.set.rows.size(); ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto& row = f.set.rows[i];
        EXPECT_EQ (row.section, juce::String (expected[i].section));
        EXPECT_EQ (row.label, expected[i].label);
        EXPECT_EQ (row.description, expected[i].description);

        // Descriptive rows have no keys and no action, so findShortcut can never land on them.
        if (expected[i].key == 0)
        {
            EXPECT_TRUE (row.keys.isEmpty());
            EXPECT_FALSE ((bool) row.action);
        }
        else
        {
            // A keyed row holds one bare key with no text character, which is why matching goes by
            // key code.
            ASSERT_EQ (row.keys.size(), 1);
            EXPECT_EQ (row.keys[0].getKeyCode(), (int) expected[i].key);
            EXPECT_EQ (row.keys[0].getModifiers(), ModifierKeys());
            EXPECT_EQ (row.keys[0].getTextCharacter(), 0);
            EXPECT_TRUE ((bool) row.action);
        }
    }

    // On this platform the reset click is a Ctrl-click and says so.
#if JUCE_LINUX || JUCE_WINDOWS
    EXPECT_EQ (f.set.rows[5].label, "CTRL + click");
#endif
}

TEST (EditorShortcuts, ModifierRowsFollowTheHostsFineAndResetKeys)
{
    Fixture proTools (true);
    // With the host flag set, fine adjust moves to the command modifier and reset moves to Alt.
    EXPECT_EQ (proTools.set.rows[1].label, words (ModifierKeys::commandModifier) + " + drag");
    EXPECT_EQ (proTools.set.rows[5].label, "ALT + click");

#if JUCE_MAC
    EXPECT_EQ (proTools.set.rows[1].label, "CMD + drag");
    EXPECT_EQ (Fixture (false).set.rows[5].label, "CMD + click");
#endif

    // Only those two rows depend on the host.
    Fixture other (false);

    // Every other label stays the same whichever flag is passed.
    for (size_t i = 0; i < other.set.rows.size(); ++i)
    {
        if (i == 1 || i == 5)
            continue;

        EXPECT_EQ (proTools.set.rows[i].label, other.set.rows[i].label) << i;
    }
}

TEST (EditorShortcuts, KeysDispatchOnExactModifiersAndCaseInsensitiveCodes)
{
    Fixture f (false);
    const auto shift = ModifierKeys (ModifierKeys::shiftModifier);
    const auto alt = ModifierKeys (ModifierKeys::altModifier);
    const auto command = ModifierKeys (ModifierKeys::commandModifier);

    struct Case
    {
        KeyPress key;
        const char* action;
    };

    // Bare keys fire, and an upper-case code fires with or without a text character. Any extra
    // modifier fails, even Shift on a letter. '?' with Shift is not in the set, so dispatch
    // ignores it.
    const Case cases[] = {
        { KeyPress ('s', ModifierKeys(), 's'), "solo" },
        { KeyPress ('e', ModifierKeys(), 'e'), "engage" },
        { KeyPress ('p', ModifierKeys(), 'p'), "presets" },
        { KeyPress ('[', ModifierKeys(), '['), "previous" },
        { KeyPress (']', ModifierKeys(), ']'), "next" },
        // Caps lock: an upper-case code and character without Shift still count.
        { KeyPress ('P', ModifierKeys(), 'P'), "presets" },
        { KeyPress ('S', ModifierKeys(), 0), "solo" },
        // Modifiers must match exactly.
        { KeyPress ('S', shift, 'S'), "" },
        { KeyPress ('s', command, 0), "" },
        { KeyPress ('e', alt, 0), "" },
        // A layout that needs a modifier for the bracket does not step presets.
        { KeyPress ('[', alt, '['), "" },
        { KeyPress (']', shift, ']'), "" },
        { KeyPress ('x', ModifierKeys(), 'x'), "" },
        { KeyPress (KeyPress::escapeKey), "" },
        { KeyPress ('?', shift, '?'), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (f.dispatch (c.key), c.action) << c.key.getTextDescription();
}

TEST (EditorShortcuts, TheSheetKeyIsRecognisedByItsCharacterWhateverTheModifiers)
{
    // Only the text character decides: a '?' produced through Shift or Alt counts, while a plain
    // '/' or a '?' code with no character does not.
    EXPECT_TRUE (isShortcutSheetKey (KeyPress ('/', ModifierKeys (ModifierKeys::shiftModifier), '?')));
    EXPECT_TRUE (isShortcutSheetKey (KeyPress ('?', ModifierKeys(), '?')));
    EXPECT_TRUE (isShortcutSheetKey (KeyPress (',', ModifierKeys (ModifierKeys::altModifier), '?')));
    EXPECT_FALSE (isShortcutSheetKey (KeyPress ('/', ModifierKeys(), '/')));
    EXPECT_FALSE (isShortcutSheetKey (KeyPress ('?', ModifierKeys(), 0)));
}

TEST (EditorShortcuts, RowsWithoutAnActionAreNeverMatched)
{
    orlen5::ui::ShortcutSet set;
    int ran = 0;
    // The first row pairs a matching key with an empty action and the second has an action but no
    // keys; findShortcut must pass both and reach the third.
    set.add (KeyPress ('x', ModifierKeys(), 0), "no action", {});
    set.add (juce::Array<KeyPress>(), "X", "no keys", [&ran] { ++ran; });
    set.add (KeyPress ('x', ModifierKeys(), 0), "this one", [&ran] { ran += 10; });

    const auto* row = findShortcut (set, KeyPress ('x', ModifierKeys(), 'x'));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->description, "this one");
}

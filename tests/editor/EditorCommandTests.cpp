/*
 * Tests the editor's keyboard commands and options menu. Unmodified s and e toggle solo and engage
 * and say so on the screen, and p runs the presets button's action; modified or unbound keys are
 * refused so they pass on. Shift with "?" opens the shortcut sheet over the whole editor, and
 * while it shows, the editor's keys are off until Escape hides it. The options menu is read
 * through entriesOf, and its actions must change nothing once the editor is gone. Another test has
 * the host destroy the editor inside a toggle's end gesture.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/support/MenuEntries.h"
#include "toolkit/ui/Settings.h"

#include <gtest/gtest.h>

using namespace sobrel::test;
using juce::KeyPress;
using juce::ModifierKeys;

namespace
{
using EditorCommands = EditorFixture;

// Tooltips show through a TooltipWindow child of the editor, so its presence tells whether they
// are on; only direct children are searched.
bool hasTooltipWindow (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::TooltipWindow*> (child) != nullptr)
            return true;

    return false;
}
} // namespace

TEST_F (EditorCommands, SAndEToggleSoloAndEngageAndSayWhatTheyDid)
{
    ASSERT_EQ (plain (sobrel::ids::subSolo), 0.0f);
    const auto before = juce::Time::getMillisecondCounter();

    // The key code and the typed character are both 's', with no modifiers.
    EXPECT_TRUE (editor->keyPressed (KeyPress ('s', {}, 's')));
    EXPECT_EQ (plain (sobrel::ids::subSolo), 1.0f);
    EXPECT_EQ (editor->screen.transientText, "SOLO  ON");
    EXPECT_GE (editor->screen.transientUntilMs, before + 1400);
    // The readout lasts 1400 ms from the key press, bracketed by the clock readings around it.
    EXPECT_LE (editor->screen.transientUntilMs, juce::Time::getMillisecondCounter() + 1400);
    EXPECT_TRUE (editor->screen.needsRepaint);

    EXPECT_TRUE (editor->keyPressed (KeyPress ('s', {}, 's')));
    EXPECT_EQ (plain (sobrel::ids::subSolo), 0.0f);
    EXPECT_EQ (editor->screen.transientText, "SOLO  OFF");

    setPlain (sobrel::ids::overrideOn, 1.0f);
    host.clear();
    EXPECT_TRUE (editor->keyPressed (KeyPress ('e', {}, 'e')));
    EXPECT_EQ (plain (sobrel::ids::overrideOn), 0.0f);
    EXPECT_EQ (editor->screen.transientText, "ENGAGE  OFF");
    // A keyboard toggle still reaches the host as one begin, set, end on the one parameter.
    EXPECT_EQ (host.texts(), (Texts { "begin overrideOn", "set overrideOn", "end overrideOn" }));
}

TEST_F (EditorCommands, ModifiedKeysAndUnknownIdsDoNothing)
{
    // Shift, command and alt combinations and an unbound key all return false, so the key passes
    // on to the host.
    EXPECT_FALSE (editor->keyPressed (KeyPress ('S', ModifierKeys (ModifierKeys::shiftModifier), 'S')));
    EXPECT_FALSE (editor->keyPressed (KeyPress ('e', ModifierKeys (ModifierKeys::commandModifier), 0)));
    EXPECT_FALSE (editor->keyPressed (KeyPress ('[', ModifierKeys (ModifierKeys::altModifier), '[')));
    EXPECT_FALSE (editor->keyPressed (KeyPress ('x', {}, 'x')));

    // An id with no parameter posts no text and sends the host nothing.
    editor->toggleParam ("noSuchParameter", "NOTHING");
    EXPECT_TRUE (editor->screen.transientText.isEmpty());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorCommands, PRunsThePresetsButtonsActionEvenWithCapsLock)
{
    int opened = 0;
    editor->presetsButton.onPress = [&opened] { ++opened; };

    EXPECT_TRUE (editor->keyPressed (KeyPress ('p', {}, 'p')));
    // 'P' with no shift modifier, as caps lock gives it, still counts; the same key with shift
    // held is refused, so the count ends at 2.
    EXPECT_TRUE (editor->keyPressed (KeyPress ('P', {}, 'P')));
    EXPECT_FALSE (editor->keyPressed (KeyPress ('P', ModifierKeys (ModifierKeys::shiftModifier), 'P')));
    EXPECT_EQ (opened, 2);

    // Without an action the key is still the editor's, and does nothing.
    editor->presetsButton.onPress = nullptr;
    EXPECT_TRUE (editor->keyPressed (KeyPress ('p', {}, 'p')));
}

TEST_F (EditorCommands, AHostThatClosesTheEditorInsideAToggleLeavesTheScreenAlone)
{
    host.onEvent = [&] (const orlen5::test::HostEvent& e)
    {
        // Destroying the editor on the end event leaves toggleParam running on a deleted editor;
        // it must not reach the screen after the gesture ends.
        if (e.kind == orlen5::test::HostEvent::Kind::end)
            editor.reset();
    };

    auto* raw = editor.get();
    raw->toggleParam (sobrel::ids::subSolo, "SOLO");

    EXPECT_EQ (editor, nullptr);
    EXPECT_EQ (plain (sobrel::ids::subSolo), 1.0f);
    EXPECT_EQ (host.texts(), (Texts { "begin subSolo", "set subSolo", "end subSolo" }));
}

TEST_F (EditorCommands, QuestionMarkShowsTheSheetAndEscapeHidesIt)
{
    // "?" arrives as shift with the '/' key code and '?' as its text.
    const auto question = KeyPress ('/', ModifierKeys (ModifierKeys::shiftModifier), '?');
    ASSERT_EQ (editor->shortcutSheet, nullptr);

    EXPECT_TRUE (editor->keyPressed (question));
    ASSERT_NE (editor->shortcutSheet, nullptr);
    EXPECT_TRUE (editor->shortcutSheet->isVisible());
    EXPECT_EQ (editor->shortcutSheet->getParentComponent(), editor.get());
    EXPECT_EQ (editor->shortcutSheet->getBounds(), editor->getLocalBounds());

    const auto& rows = editor->shortcutSheet->getList().rows;
    ASSERT_EQ (rows.size(), editor->shortcuts.rows.size());
    // The sheet lists the editor's 18 shortcut rows in their own order, with "[" at row 10 and "?"
    // last.
    ASSERT_EQ (rows.size(), 18u);
    EXPECT_EQ (rows[10].label, "[");
    EXPECT_EQ (rows[17].label, "?");

    // While it shows, the editor's keys are off.
    int dismissed = 0;
    editor->shortcutSheet->onDismiss = [&dismissed] { ++dismissed; };
    // Both keys return false and solo stays off while the sheet shows.
    EXPECT_FALSE (editor->keyPressed (KeyPress ('s', {}, 's')));
    EXPECT_FALSE (editor->keyPressed (question));
    EXPECT_EQ (plain (sobrel::ids::subSolo), 0.0f);

    EXPECT_TRUE (editor->keyPressed (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (editor->shortcutSheet->isVisible());
    EXPECT_EQ (dismissed, 1);

    EXPECT_TRUE (editor->keyPressed (KeyPress ('s', {}, 's')));
    EXPECT_EQ (plain (sobrel::ids::subSolo), 1.0f);
}

TEST_F (EditorCommands, TheOptionsMenuOffersTooltipsUpdatesAndTheShortcutSheet)
{
    // The horizontal ellipsis character, spelled out as in the texts above.
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    auto items = entriesOf (editor->buildOptionsMenu());

    ASSERT_EQ (items.size(), 4u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "OPTIONS");
    EXPECT_EQ (items[1].text, "Show tooltips");
    EXPECT_EQ (items[2].text, "Check for updates");
    EXPECT_EQ (items[3].text, "Keyboard shortcuts" + ellipsis);

    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE (items[i].enabled) << items[i].text;

    // Tooltips are on and nothing stored says otherwise about the update check.
    EXPECT_TRUE (hasTooltipWindow (*editor));
    EXPECT_TRUE (items[1].ticked);
    EXPECT_TRUE (items[2].ticked);
    EXPECT_FALSE (items[3].ticked);

    // Switching tooltips off removes the window and shows in the next menu.
    items[1].action();
    EXPECT_FALSE (hasTooltipWindow (*editor));
    items = entriesOf (editor->buildOptionsMenu());
    EXPECT_FALSE (items[1].ticked);
    items[1].action();
    EXPECT_TRUE (hasTooltipWindow (*editor));

    // The update check choice flips and is read afresh.
    items = entriesOf (editor->buildOptionsMenu());
    items[2].action();
    EXPECT_FALSE (entriesOf (editor->buildOptionsMenu())[2].ticked);
    entriesOf (editor->buildOptionsMenu())[2].action();
    EXPECT_TRUE (entriesOf (editor->buildOptionsMenu())[2].ticked);

    // The last item opens the same sheet as the "?" key, with the same rows.
    items[3].action();
    ASSERT_NE (editor->shortcutSheet, nullptr);
    EXPECT_TRUE (editor->shortcutSheet->isVisible());
    EXPECT_EQ (editor->shortcutSheet->getList().rows.size(), editor->shortcuts.rows.size());

    // The menu is anchored to the options dots and parented to the editor.
    const auto options = editor->optionsMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &editor->optionsDots);
    EXPECT_EQ (options.getParentComponent(), editor.get());
}

TEST_F (EditorCommands, OptionsChosenAfterTheEditorClosedDoNothing)
{
    orlen5::ui::Settings settings;
    // Each choice is read with the fallback "unset", so a value that was never stored compares
    // equal before and after.
    const auto tooltips = settings.readText (orlen5::ui::Settings::showTooltipsKey, "unset");
    const auto updates = settings.readText (orlen5::ui::Settings::checkForUpdatesKey, "unset");
    // Counting desktop windows catches a sheet opened as a separate window.
    const auto windows = juce::Desktop::getInstance().getNumComponents();

    auto items = entriesOf (editor->buildOptionsMenu());
    ASSERT_EQ (items.size(), 4u);
    // The items outlive the editor, so their actions run with it already gone.
    editor.reset();

    for (size_t i = 1; i < items.size(); ++i)
        items[i].action();

    // Neither choice is stored, and no sheet opens anywhere.
    EXPECT_EQ (settings.readText (orlen5::ui::Settings::showTooltipsKey, "unset"), tooltips);
    EXPECT_EQ (settings.readText (orlen5::ui::Settings::checkForUpdatesKey, "unset"), updates);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        EXPECT_EQ (dynamic_cast<orlen5::ui::ShortcutSheet*> (juce::Desktop::getInstance().getComponent (i)), nullptr);
}

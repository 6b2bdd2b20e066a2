/*
 * Drives the editor's presets menu through EditorFixture, whose recording host logs each
 * parameter's begin, set and end. The tests cover the menu's layout (factory rows with ids 1 to 32
 * under headers, then the user section starting at id 10100) and how menu results, bracket keys
 * and stepping pick a factory row. They also check that open drag gestures are closed before a
 * preset opens its own. Several tests destroy the editor from a host callback partway through a
 * command and check what still reaches the host.
 */
#include "editor/FactoryPresetMenu.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/support/MenuEntries.h"

#include <gtest/gtest.h>

#include <climits>

using namespace sobrel::test;
using sobrel::presets::factory;
using sobrel::presets::matchCurrentValues;

namespace
{
using PresetsMenu = EditorFixture;

// Returns the first entry with that exact text, or nullptr; the pointer aims into the vector, so
// it is only valid while the vector lives.
const MenuEntry* findEntry (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& e : entries)
        if (e.text == text)
            return &e;

    return nullptr;
}
} // namespace

TEST_F (PresetsMenu, HoldsTheFactoryRowsThenTheUserSectionInTwoColumns)
{
    // Applying row 9 ticks that row, which has id 10 in the menu.
    editor->applyPreset (9);
    ASSERT_TRUE (editor->userPresetMenu.saveAs ("Warm Bed", false).succeeded());

    const auto entries = entriesOf (editor->buildPresetsMenu());

    // 5 headers and 32 factory rows first.
    ASSERT_GT (entries.size(), 37u);
    EXPECT_EQ (entries[0].text, "808");

    // Header entries are skipped, so row counts only the 32 items: ids are row + 1, and the break
    // after row 15 splits them into two columns of 16.
    for (int row = 0, i = 0; row < 32; ++i)
    {
        if (entries[(size_t) i].header)
            continue;

        EXPECT_EQ (entries[(size_t) i].id, row + 1);
        EXPECT_EQ (entries[(size_t) i].ticked, row == 9) << row;
        EXPECT_EQ (entries[(size_t) i].breakAfter, row == 15) << row;
        ++row;
    }

    // Then the preset library's own section.
    EXPECT_TRUE (entries[37].separator);
    EXPECT_TRUE (entries[38].header);
    EXPECT_EQ (entries[38].text, "User");
    const auto* saved = findEntry (entries, "Warm Bed");
    ASSERT_NE (saved, nullptr);
    // User presets are numbered from 10100, the value handled as UserPresetMenu::loadBaseId
    // further down.
    EXPECT_EQ (saved->id, 10100);
    EXPECT_TRUE (saved->ticked); // just saved under that name
    EXPECT_NE (findEntry (entries, "Save preset..."), nullptr);
    EXPECT_NE (findEntry (entries, "Show preset folder"), nullptr);

    const auto options = editor->presetsMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &editor->presetsButton);
    EXPECT_EQ (options.getParentComponent(), editor.get());
    EXPECT_EQ (options.getMinimumNumColumns(), 2);
    EXPECT_EQ (options.getMaximumNumColumns(), 2);
}

TEST_F (PresetsMenu, DismissalsAndIdsOutsideBothSectionsDoNothing)
{
    setPlain (sobrel::ids::blend, 0.3f);
    host.clear();

    // 0 is a dismissal; 33 and 34 lie past the factory ids, 9999 below the user base and 11300
    // above it, and the int extremes test the bounds checks.
    for (const int result : { 0, -1, 33, 34, 9999, 11300, INT_MIN, INT_MAX })
        editor->handlePresetsMenuResult (result);

    // None of these results reaches the host, and the blend value set before them is untouched.
    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (plain (sobrel::ids::blend), 0.3f);
}

TEST_F (PresetsMenu, AFactoryItemAppliesItsRowAndTheScreenNamesIt)
{
    setPlain (sobrel::ids::power, 0.0f);
    setPlain (sobrel::ids::overrideOn, 1.0f);
    setPlain (sobrel::ids::overrideFreq, 80.0f);
    setPlain (sobrel::ids::subSolo, 1.0f);
    editor->userPresetMenu.currentPresetName = "Mine";
    host.clear();

    // Id 24 is factory row 23, since ids are row + 1, which matchCurrentValues confirms below.
    editor->handlePresetsMenuResult (24);

    const Texts triplet { "begin", "set", "end" };
    // 33 events make eleven begin, set and end triplets.
    EXPECT_EQ (host.texts().size(), 33u);

    for (const auto* id : { "blend", "detect", "resonance", "clip", "output" })
        EXPECT_EQ (eventsOn (host.events, id), triplet) << id;

    EXPECT_EQ (host.events.front().text(), "begin blend");
    EXPECT_EQ (host.events.back().text(), "end chip6On");
    EXPECT_NEAR (plain (sobrel::ids::blend), 0.85f, 1e-4f);
    EXPECT_NEAR (plain (sobrel::ids::detect), 150.0f, 0.05f);
    EXPECT_NEAR (plain (sobrel::ids::resonance), 0.3f, 1e-4f);
    EXPECT_NEAR (plain (sobrel::ids::clip), 0.55f, 1e-4f);
    EXPECT_NEAR (plain (sobrel::ids::output), -1.0f, 1e-4f);

    // The preset leaves power, the override pair and solo alone, so none of them sees a gesture.
    for (const auto* id : { "power", "overrideOn", "overrideFreq", "subSolo" })
        EXPECT_TRUE (eventsOn (host.events, id).empty()) << id;

    EXPECT_EQ (matchCurrentValues (processor.parameters), 23);
    EXPECT_EQ (editor->screen.presetText, "Kick / Four Floor Boost");
    // Applying a factory row clears the user preset name, so the screen shows the factory name
    // instead.
    EXPECT_TRUE (editor->userPresetMenu.currentPresetName.isEmpty());
}

TEST_F (PresetsMenu, ApplyingClosesOpenGesturesFirstAndClearsTheSharedName)
{
    tessal::presets::SharedPresetName shared;
    shared.name = "Somebody's";
    editor->userPresetMenu.adapter.sharedPresetName = &shared;

    const auto centre = editor->blendKnob.getLocalBounds().getCentre().toFloat();
    press (editor->blendKnob, centre);
    // The press and drag leave a gesture on blend open when the preset is applied.
    drag (editor->blendKnob, centre, centre.translated (0, -15));

    editor->applyPreset (0);

    // Two triplets on blend: the drag's gesture is ended before the preset opens its own, and
    // nestingFault finds no overlap.
    EXPECT_EQ (eventsOn (host.events, "blend"), (Texts { "begin", "set", "end", "begin", "set", "end" }));
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_TRUE (shared.name.isEmpty());
    EXPECT_EQ (matchCurrentValues (processor.parameters), 0);
}

TEST_F (PresetsMenu, BracketKeysStepThroughTheRowsAndWrapBothWays)
{
    const juce::KeyPress next (']', {}, ']'), previous ('[', {}, '[');

    // 31 is the last row, so stepping forward from it wraps to row 0, and stepping back returns to
    // 31.
    editor->applyPreset (31);
    EXPECT_TRUE (editor->keyPressed (next));
    EXPECT_EQ (matchCurrentValues (processor.parameters), 0);

    EXPECT_TRUE (editor->keyPressed (previous));
    EXPECT_EQ (matchCurrentValues (processor.parameters), 31);

    editor->stepPreset (-1);
    EXPECT_EQ (matchCurrentValues (processor.parameters), 30);

    // No match: next goes to the first row, previous to the last, and chip 2
    // comes back on.
    editor->applyPreset (4);
    // Switching chip 2 off means no row matches, which sets up the no-match stepping case.
    setPlain (sobrel::ids::chip (2), 0.0f);
    editor->stepPreset (1);
    EXPECT_EQ (matchCurrentValues (processor.parameters), 0);
    setPlain (sobrel::ids::chip (2), 0.0f);
    editor->stepPreset (-1);
    EXPECT_EQ (matchCurrentValues (processor.parameters), 31);
    // Row 31 turns chip 2 on again, so the preset fully replaced the hand change.
    EXPECT_EQ (plain (sobrel::ids::chip (2)), 1.0f);

    // Indices outside 0 to 31 produce no host events at all.
    for (const int index : { -1, 32, INT_MIN })
    {
        host.clear();
        editor->applyPreset (index);
        EXPECT_TRUE (host.events.empty());
    }
}

TEST_F (PresetsMenu, AUserItemClosesGesturesThenLoadsThenRefreshesTheScreen)
{
    editor->applyPreset (2);
    ASSERT_TRUE (editor->userPresetMenu.saveAs ("Slow Pour Copy", false).succeeded());
    editor->applyPreset (7);
    // Building the menu refreshes the user list, so id 10100 selects the copy saved above.
    editor->buildPresetsMenu(); // lists the saved preset as entry 0

    const auto centre = editor->clipKnob.getLocalBounds().getCentre().toFloat();
    press (editor->clipKnob, centre);
    drag (editor->clipKnob, centre, centre.translated (0, -15));
    editor->screen.presetText = "stale";
    // Events from here on belong to the menu result.
    const auto before = host.events.size();
    ASSERT_EQ (eventsOn (host.events, "clip").front(), "begin");

    editor->handlePresetsMenuResult (10100);

    // The drag on Clip ends before the load opens its own gestures.
    ASSERT_GT (host.events.size(), before + 1);
    // The first event caused by the result is the end of the clip drag.
    EXPECT_EQ (host.events[before].text(), "end clip");
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_EQ (matchCurrentValues (processor.parameters), 2);
    EXPECT_EQ (editor->userPresetMenu.currentPresetName, "Slow Pour Copy");
    // The loaded values match factory row 2, so the screen names that row, while the user name
    // stays the saved one.
    EXPECT_EQ (editor->screen.presetText, "808 / Slow Pour");
}

TEST_F (PresetsMenu, AHostThatClosesTheEditorInsideAGestureStillGetsTheWholePreset)
{
    bool closed = false;
    // The host destroys the editor at the very first begin, while the preset is being applied.
    host.onEvent = [&] (const orlen5::test::HostEvent& e)
    {
        if (! closed && e.kind == orlen5::test::HostEvent::Kind::begin)
        {
            closed = true;
            editor.reset();
        }
    };

    editor->applyPreset (23);

    EXPECT_TRUE (closed);
    // All 33 events still arrive even though the editor is gone.
    EXPECT_EQ (host.events.size(), 33u);
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_EQ (matchCurrentValues (processor.parameters), 23);
}

TEST_F (PresetsMenu, AHostThatClosesTheEditorInsideAUserPresetLoadStillGetsTheWholePreset)
{
    editor->applyPreset (23);
    ASSERT_TRUE (editor->userPresetMenu.saveAs ("Floor Copy", false).succeeded());
    editor->applyPreset (2);
    editor->buildPresetsMenu(); // lists the saved preset as entry 0
    host.clear();

    // Runs once closing the editor at the first begin and once at the first set; a fresh editor is
    // opened whenever the previous round destroyed it.
    for (const auto kind : { orlen5::test::HostEvent::Kind::begin, orlen5::test::HostEvent::Kind::set })
    {
        if (editor == nullptr)
        {
            openEditor();
            editor->applyPreset (2);
            editor->buildPresetsMenu();
            host.clear();
        }

        bool closed = false;
        host.onEvent = [&] (const orlen5::test::HostEvent& e)
        {
            if (! closed && e.kind == kind)
            {
                closed = true;
                editor.reset();
            }
        };

        // The call goes through a raw pointer because the fixture's owning pointer is reset from
        // inside the call.
        auto* raw = editor.get();
        raw->handlePresetsMenuResult (tessal::presets::UserPresetMenu::loadBaseId);
        // Clearing the callback stops a later reopen from destroying the new editor.
        host.onEvent = nullptr;

        // Every value of the preset still arrives, each inside the one bracket.
        EXPECT_TRUE (closed);
        EXPECT_EQ (editor, nullptr);
        EXPECT_EQ (host.events.size(), 33u);
        EXPECT_EQ (nestingFault (host.events), "");
        // allClosed means every begin the host saw was matched by an end.
        EXPECT_TRUE (host.allClosed());
        EXPECT_EQ (matchCurrentValues (processor.parameters), 23);
    }
}

TEST_F (PresetsMenu, AHostThatClosesTheEditorWhileAGestureIsBeingEndedStopsTheCommand)
{
    const auto line = detectLinePoint();
    press (editor->screen, line);
    // Dragging the detect line on the screen leaves a gesture on detect open.
    drag (editor->screen, line, line.translated (25, 0));

    // The first end event, which closes the line's drag, destroys the editor.
    host.onEvent = [&] (const orlen5::test::HostEvent& e)
    {
        if (e.kind == orlen5::test::HostEvent::Kind::end && editor != nullptr)
            editor.reset();
    };

    auto* raw = editor.get();
    raw->applyPreset (5);

    // The editor went away while the line's drag was being closed: the preset
    // is not applied by an editor that no longer exists.
    EXPECT_EQ (editor, nullptr);
    // Nothing reaches the host after the detect gesture is closed.
    EXPECT_EQ (host.texts().back(), "end detect");
    EXPECT_EQ (nestingFault (host.events), "");
    // Row 5's values never arrive.
    EXPECT_NE (matchCurrentValues (processor.parameters), 5);
}

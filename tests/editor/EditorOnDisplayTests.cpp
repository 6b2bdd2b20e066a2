// The editor in a real window: clicks and keys go through the window's peer,
// so keyboard focus moves the way it does for a user, and menus really open.

#include "editor/FactoryPresetMenu.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/hw/ScreenWindow.h"

#include <gtest/gtest.h>

using namespace sobrel::test;
using juce::KeyPress;
using juce::ModifierKeys;
using orlen5::test::pumpUntil;
using sobrel::presets::matchCurrentValues;

namespace
{
// Puts the fixture's editor on the desktop, so input goes through its window peer as it does for a
// user.
struct EditorOnDisplay : EditorFixture
{
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body; the editor is never shown.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";

        editor->setTopLeftPosition (40, 40);
        // windowIsTemporary gives a window without a taskbar entry.
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (true);
        // The peer used by mouse() and key() only exists once the editor is on screen.
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));
    }

    void TearDown() override
    {
        // Menus closed first, and the wait runs until no modal component is left, so no menu
        // survives into the editor's destruction or the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
        editor.reset();
    }

    // Valid only after SetUp has put the editor on the desktop.
    juce::ComponentPeer& peer() { return *editor->getPeer(); }

    // Where a child's centre is, in the editor's (the window's) coordinates.
    juce::Point<float> centreOf (juce::Component& c)
    {
        // Converts the child's centre into the editor's coordinates, which are the peer's
        // coordinates since the editor is the window.
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    void mouse (juce::Point<float> at, ModifierKeys mods)
    {
        // Sets the global modifier state to match the event, for code that reads the current
        // modifiers instead of the event's.
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
    }

    // down and move send the same held button; the peer tells a press from a drag by whether a
    // button was already down.
    void down (juce::Point<float> at) { mouse (at, orlen5::test::leftButton()); }
    void move (juce::Point<float> at) { mouse (at, orlen5::test::leftButton()); }
    // No buttons held, which the peer takes as the release of a button that was down.
    void up (juce::Point<float> at) { mouse (at, ModifierKeys()); }

    void click (juce::Component& c)
    {
        const auto at = centreOf (c);
        down (at);
        up (at);
        // Far away afterwards, so the next click is never a double-click.
        mouse ({ 2, 2 }, ModifierKeys());
    }

    // Through the peer, so the key goes to whichever component has keyboard focus, as a real key
    // press would.
    void key (const KeyPress& k) { peer().handleKeyPress (k); }
    void type (char c) { key (KeyPress (c, {}, (juce::juce_wchar) c)); }

    // Returns false if the box's field is not editing with keyboard focus within pumpUntil's wait.
    bool editBox (int index)
    {
        auto& box = *editor->valueBoxes[(size_t) index];
        click (box);
        return pumpUntil ([&box] { return box.isEditing() && box.getEditor().hasKeyboardFocus (false); });
    }

    static juce::Component* openMenu()
    {
        // Returns null when no modal component appears within the wait.
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
        return juce::Component::getCurrentlyModalComponent();
    }

    static bool menuClosed()
    {
        // True once every modal component, such as an open menu, has gone.
        return pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }
};
} // namespace

TEST_F (EditorOnDisplay, ClickingTheDetectKnobCommitsATypedEntryBeforeTheDragStarts)
{
    // 300 is the starting value, so the typed 200 and the upward drag can be told apart.
    setPlain (sobrel::ids::detect, 300.0f);
    ASSERT_TRUE (editBox (2));
    auto& box = *editor->valueBoxes[2];
    type ('2');
    type ('0');
    type ('0');
    ASSERT_EQ (box.getEditor().getText(), "200");
    // Cleared after typing so the events seen are only those caused by the click on the knob.
    host.clear();

    const auto knob = centreOf (editor->detectKnob);
    down (knob);
    move (knob.translated (0, -20));
    up (knob.translated (0, -20));
    orlen5::test::deliverPostedMessages(); // the field's own, later news of its lost focus

    // The typed value lands as its own gesture, then the drag as another.
    const auto detect = eventsOn (host.events, "detect");
    // At least begin, value and end for the entry, then begin, one value and end for the drag.
    ASSERT_GE (detect.size(), 6u);
    EXPECT_EQ (Texts (detect.begin(), detect.begin() + 4), (Texts { "begin", "set", "end", "begin" }));
    EXPECT_EQ (detect.back(), "end");
    // Index 1 is the entry's value, which assumes the first recorded event is that entry's begin;
    // the value is compared in the host's 0–1 range.
    EXPECT_FLOAT_EQ (host.events[1].value, parameter (sobrel::ids::detect).convertTo0to1 (200.0f));
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_FALSE (box.isEditing());
    // The upward drag from the knob moved the value on past the committed 200.
    EXPECT_GT (plain (sobrel::ids::detect), 200.0f);
}

TEST_F (EditorOnDisplay, AnInvalidEntryIsDroppedWhenTheLineIsDragged)
{
    setPlain (sobrel::ids::detect, 300.0f);
    ASSERT_TRUE (editBox (2));
    // 9999 is typed as an entry that is never accepted: the drag below must drop it without an
    // error showing.
    for (const char c : std::string ("9999"))
        type (c);
    host.clear();

    // detectLinePoint is in the screen's coordinates, and the peer needs the editor's.
    const auto line = editor->getLocalPoint (&editor->screen, detectLinePoint());
    down (line);
    move (line.translated (30, 0));
    up (line.translated (30, 0));
    orlen5::test::deliverPostedMessages();

    // The first detect event belongs to the line drag, so nothing was sent for the dropped entry.
    EXPECT_EQ (eventsOn (host.events, "detect").front(), "begin");
    EXPECT_EQ (nestingFault (host.events), "");
    EXPECT_FALSE (editor->valueBoxes[2]->isEditing());
    EXPECT_FALSE (editor->valueBoxes[2]->isShowingError());
    EXPECT_GT (plain (sobrel::ids::detect), 300.0f);
}

TEST_F (EditorOnDisplay, AWheelOnTheKnobWhileItsBoxIsTypedIntoDropsTheTyping)
{
    setPlain (sobrel::ids::detect, 300.0f);
    ASSERT_TRUE (editBox (2));
    type ('2');
    type ('0');
    type ('0');
    host.clear();

    // The wheel moves no focus: the field still has it, and its text is dropped.
    juce::MouseWheelDetails notch { 0.0f, 0.42f, false, false, false };
    // A wheel step over the knob sent through the peer; 0.42 is the vertical delta.
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centreOf (editor->detectKnob),
                             juce::Time::currentTimeMillis(), notch);
    // Ends the knob's wheel run at once instead of waiting for it to go quiet.
    editor->detectKnob.endInteraction();
    orlen5::test::deliverPostedMessages();

    EXPECT_FALSE (editor->valueBoxes[2]->isEditing());
    // One gesture with one value: the wheel step alone, with no commit of the typed 200.
    EXPECT_EQ (eventsOn (host.events, "detect"), (Texts { "begin", "set", "end" }));
    EXPECT_GT (plain (sobrel::ids::detect), 300.0f);
    // The value went up from 300 by one wheel step, staying below 320, and never down to the typed
    // 200.
    EXPECT_LT (plain (sobrel::ids::detect), 320.0f);
}

TEST_F (EditorOnDisplay, KeysTypedIntoAValueBoxStayInIt)
{
    int presetMenus = 0;
    // Counts presses of the presets button instead of opening a menu, so a stray shortcut would
    // show as a count.
    editor->presetsButton.onPress = [&presetMenus] { ++presetMenus; };
    const auto blend = plain (sobrel::ids::blend);

    ASSERT_TRUE (editBox (0));
    host.clear();

    // Characters that could act as editor shortcuts; the checks that follow make sure none reached
    // the presets menu, the host, the parameters or the shortcut sheet.
    for (const char c : std::string ("[]pse?"))
        type (c);

    EXPECT_EQ (editor->valueBoxes[0]->getEditor().getText(), "[]pse?");
    EXPECT_EQ (presetMenus, 0);
    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (plain (sobrel::ids::blend), blend);
    EXPECT_TRUE (editor->shortcutSheet == nullptr || ! editor->shortcutSheet->isVisible());

    // The field reports Escape a moment later.
    key (KeyPress (KeyPress::escapeKey));
    // The edit ends without any host events, so Escape drops the typed text.
    EXPECT_TRUE (pumpUntil ([this] { return ! editor->valueBoxes[0]->isEditing(); }));
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorOnDisplay, KeysReachTheEditorOnceTheUserClickedIntoIt)
{
    click (editor->vuMeter); // a click on the panel gives the editor the keys
    ASSERT_TRUE (editor->hasKeyboardFocus (true));

    key (KeyPress ('s', {}, 's'));
    // With the editor focused, s turns sub solo on and the screen shows it.
    EXPECT_EQ (plain (sobrel::ids::subSolo), 1.0f);
    EXPECT_EQ (editor->screen.transientText, "SOLO  ON");

    key (KeyPress ('/', ModifierKeys (ModifierKeys::shiftModifier), '?'));
    ASSERT_NE (editor->shortcutSheet, nullptr);
    EXPECT_TRUE (editor->shortcutSheet->isVisible());
    // The shortcut sheet takes keyboard focus once it is open.
    EXPECT_TRUE (pumpUntil ([this] { return editor->shortcutSheet->hasKeyboardFocus (true); }));

    key (KeyPress ('s', {}, 's'));
    // Still 1: with the sheet focused, s does not reach the editor, which would have toggled solo
    // back off.
    EXPECT_EQ (plain (sobrel::ids::subSolo), 1.0f);
    key (KeyPress (KeyPress::escapeKey));
    EXPECT_FALSE (editor->shortcutSheet->isVisible());
}

TEST_F (EditorOnDisplay, ShiftTabFromAValueBoxOntoTheScreenShowsItsRingWithinTwoRefreshes)
{
    // The key goes up through the screen (the boxes sit on it) before the
    // focus moves there: the ring must show once the focus has arrived.
    auto& screen = editor->screen;
    // A refresh clock that always returns 0, so the screen redraws only when refresh() calls
    // onVBlank.
    screen.setRefreshClock ([] { return 0.0; }); // refreshed by hand only
    // Records the screen's repainted areas so that the window picture updates only those, as a
    // real window would.
    auto& repaints = RepaintRecorder::install (screen);
    WindowPicture window (screen, 1.0f, {});
    const auto refresh = [&]
    {
        screen.onVBlank();
        window.repaint (repaints.take());
    };

    auto& box = *editor->valueBoxes[0];
    box.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&box] { return box.hasKeyboardFocus (true); }));
    refresh();

    // Shift-Tab moves focus backwards from the first value box onto the screen.
    key (KeyPress (KeyPress::tabKey, ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (pumpUntil ([&screen] { return screen.hasKeyboardFocus (false); }));
    // Two refreshes: the ring must show within them after the focus arrives.
    refresh();
    refresh();

    // Compares the picture built from recorded repaints with one drawn now: nothing may differ
    // away from the cut, and by no more than 1 at it.
    const auto d = window.compareWithTheMoment();
    EXPECT_EQ (d.elsewhere, 0);
    EXPECT_LE (d.largestAtCut, 1);

    // The ring's left edge, half-way down the plot, over the dark screen.
    const auto plot = sobrel::hw::screenPlot ((float) screen.getWidth(), (float) screen.getHeight(), screen.uiScale);
    // A brightness above 0.3 over the dark screen means the focus ring was drawn there.
    EXPECT_GT (window.image().getPixelAt ((int) plot.left + 1, (int) (plot.top + plot.height * 0.5f)).getBrightness(), 0.3f);
}

TEST_F (EditorOnDisplay, ThePresetsButtonAndThePKeyOpenTheMenuAndAnItemAppliesItsRow)
{
    click (editor->presetsButton);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    // The button does not stay toggled on while its menu is open.
    EXPECT_FALSE (editor->presetsButton.getToggleState());

    // The first row, chosen with the keyboard.
    menu->keyPressed (KeyPress (KeyPress::downKey));
    menu->keyPressed (KeyPress (KeyPress::returnKey));
    ASSERT_TRUE (menuClosed());
    // The applied values must match the first factory row, and the screen shows its name.
    EXPECT_TRUE (pumpUntil ([this] { return matchCurrentValues (processor.parameters) == 0; }));
    EXPECT_EQ (editor->screen.presetText, "808 / First Brick");

    // An upper-case P, as with caps lock on, still opens the menu.
    key (KeyPress ('P', {}, 'P')); // caps lock on
    menu = openMenu();
    ASSERT_NE (menu, nullptr);
    host.clear();
    // Escape closes the menu without applying anything, so the host sees no events.
    menu->keyPressed (KeyPress (KeyPress::escapeKey));
    ASSERT_TRUE (menuClosed());
    EXPECT_TRUE (host.events.empty());
}

TEST_F (EditorOnDisplay, AMenuThatOutlivesItsEditorDoesNothing)
{
    const auto blend = plain (sobrel::ids::blend);
    editor->showPresetsMenu();
    // SafePointer turns null if the menu is deleted with the editor, so it is never used after it
    // is freed.
    juce::Component::SafePointer<juce::Component> menu (openMenu());
    ASSERT_NE (menu, nullptr);

    editor.reset();

    // The menu may outlive the editor; choosing an item in it must then change nothing.
    if (menu != nullptr)
    {
        menu->keyPressed (KeyPress (KeyPress::downKey));
        menu->keyPressed (KeyPress (KeyPress::returnKey));
    }

    EXPECT_TRUE (menuClosed());
    EXPECT_TRUE (host.events.empty());
    EXPECT_FLOAT_EQ (plain (sobrel::ids::blend), blend);
}

TEST_F (EditorOnDisplay, TheOptionsMenuOpensAtTheDotsInsideTheEditor)
{
    click (editor->optionsDots);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    // The menu's bounds converted into the editor's coordinates, so containment can be checked.
    const auto bounds = editor->getLocalArea (menu->getParentComponent(), menu->getBounds());
    EXPECT_TRUE (editor->getLocalBounds().contains (bounds)) << bounds.toString();
    // Either below or above the dots, with 1 pixel of slack, so the menu never covers them.
    EXPECT_TRUE (bounds.getY() >= editor->optionsDots.getBottom() - 1 || bounds.getBottom() <= editor->optionsDots.getY() + 1)
        << bounds.toString();

    // Dismissing changes nothing.
    menu->keyPressed (KeyPress (KeyPress::escapeKey));
    ASSERT_TRUE (menuClosed());
    // The sheet was never created, so dismissing ran no item.
    EXPECT_EQ (editor->shortcutSheet, nullptr);
}

TEST_F (EditorOnDisplay, OptionsItemsCanBeChosenInTheRealMenu)
{
    // The last item: the shortcut sheet.
    editor->showOptionsMenu();
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    // Up from no highlighted item selects the last item, the shortcut sheet.
    menu->keyPressed (KeyPress (KeyPress::upKey));
    menu->keyPressed (KeyPress (KeyPress::returnKey));
    ASSERT_TRUE (menuClosed());
    ASSERT_TRUE (pumpUntil ([this] { return editor->shortcutSheet != nullptr && editor->shortcutSheet->isVisible(); }));
    key (KeyPress (KeyPress::escapeKey));
    EXPECT_FALSE (editor->shortcutSheet->isVisible());

    // The first item: tooltips off, then on again.
    const auto tooltipWindows = [this]
    {
        int n = 0;
        // Tooltip windows are counted among the editor's children; their number shows whether
        // tooltips are on.
        for (auto* child : editor->getChildren())
            n += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
        return n;
    };

    // Down once selects the first item each pass; the first pass turns tooltips off, the second
    // turns them on again.
    for (const int expected : { 0, 1 })
    {
        editor->showOptionsMenu();
        menu = openMenu();
        ASSERT_NE (menu, nullptr);
        menu->keyPressed (KeyPress (KeyPress::downKey));
        menu->keyPressed (KeyPress (KeyPress::returnKey));
        ASSERT_TRUE (menuClosed());
        EXPECT_TRUE (pumpUntil ([&] { return tooltipWindows() == expected; }));
    }
}

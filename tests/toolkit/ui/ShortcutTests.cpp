/*
 * Tests ShortcutSet, which collects shortcut rows under its current section and turns key presses
 * into labels, and ShortcutSheet, the overlay that lists those rows in a card centred over an
 * editor. The set tests inspect labels and rows directly. The sheet tests build a set, show it on
 * a fixed-size editor through the fixture, and check layout arithmetic, the key column width,
 * dismissal and pixel colours. ShortcutSheet::show is given the owning unique_ptr, so showing
 * again reuses the sheet already held there. The last test needs a real display for keyboard focus
 * and skips itself without one.
 */
#include "tests/toolkit/support/GestureHost.h"
#include "tests/toolkit/support/Pointer.h"
#include "toolkit/glass/BrandFont.h"
#include "toolkit/ui/ShortcutSheet.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::KeyPress;
using juce::ModifierKeys;
using orlen5::ui::ShortcutSet;
using orlen5::ui::ShortcutSheet;

TEST (ShortcutSet, LabelsNameTheModifiersThenTheKey)
{
    struct Case { KeyPress key; const char* label; };
    // Labels put modifiers first and the key after, in capitals, separated by spaces. A shifted
    // '/' shows its text character '?', Backspace and Delete both read "DELETE", and the command
    // modifier is CMD on macOS and CTRL elsewhere.
    const Case cases[] = {
        { KeyPress ('p'), "P" },
        { KeyPress ('p', ModifierKeys::shiftModifier, 0), "SHIFT P" },
        { KeyPress ('/', ModifierKeys::shiftModifier, '?'), "SHIFT ?" },
        { KeyPress ('['), "[" },
        { KeyPress (KeyPress::tabKey), "TAB" },
        { KeyPress (KeyPress::returnKey), "ENTER" },
        { KeyPress (KeyPress::escapeKey), "ESC" },
        { KeyPress (KeyPress::spaceKey), "SPACE" },
        { KeyPress (KeyPress::backspaceKey), "DELETE" },
        { KeyPress (KeyPress::deleteKey), "DELETE" },
        { KeyPress (KeyPress::upKey, ModifierKeys::altModifier, 0), "ALT UP" },
        { KeyPress (KeyPress::leftKey), "LEFT" },
        { KeyPress (KeyPress::F5Key), "F5" },  // no character: the framework's description
       #if JUCE_MAC
        { KeyPress ('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0), "CMD SHIFT Z" },
       #else
        { KeyPress ('z', ModifierKeys::commandModifier | ModifierKeys::shiftModifier, 0), "CTRL SHIFT Z" },
       #endif
    };

    for (const auto& c : cases)
        EXPECT_EQ (ShortcutSet::labelFor (c.key), c.label) << c.label;
}

TEST (ShortcutSet, RowsKeepTheirSectionKeysAndAction)
{
    ShortcutSet set;
    int runs = 0;

    // Each row takes whatever section is current when add is called, so setting the section
    // between adds groups the rows.
    set.section = "Presets";
    set.add (KeyPress (']'), "Next preset", [&] { ++runs; });
    set.section = "Controls";
    // This form passes an empty key list and an explicit label and leaves the action null. The
    // three-argument form above builds its label from the key instead.
    set.add ({}, "SHIFT + drag", "Fine adjust, 10x finer", nullptr);

    ASSERT_EQ (set.rows.size(), 2u);
    EXPECT_EQ (set.rows[0].label, "]");
    EXPECT_EQ (set.rows[0].section, "Presets");
    ASSERT_EQ (set.rows[0].keys.size(), 1);
    EXPECT_EQ (set.rows[0].keys[0], KeyPress (']'));
    set.rows[0].action();
    EXPECT_EQ (runs, 1);

    EXPECT_EQ (set.rows[1].section, "Controls");
    EXPECT_TRUE (set.rows[1].keys.isEmpty());
    // A row added with a null action holds an empty function.
    EXPECT_FALSE ((bool) set.rows[1].action);
}

namespace
{
// Builds rowsPerSection identical rows in each listed section, all with the same label and with no
// keys or action.
ShortcutSet setOf (int rowsPerSection, std::initializer_list<const char*> sections, const char* label = "P")
{
    ShortcutSet set;

    for (const auto* section : sections)
    {
        set.section = section;

        for (int i = 0; i < rowsPerSection; ++i)
            set.add ({}, label, "Does a thing", nullptr);
    }

    return set;
}

struct SheetFixture : ::testing::Test
{
    juce::Component editor;
    std::unique_ptr<ShortcutSheet> sheet;
    int dismissed = 0;

    // The layout numbers in the tests below follow from this 1160 × 640 editor.
    SheetFixture() { editor.setSize (1160, 640); }

    void show (const ShortcutSet& set)
    {
        ShortcutSheet::show (editor, sheet, set);
        // The handler is set again after every show, so dismissed counts each closing.
        sheet->onDismiss = [this] { ++dismissed; };
    }

    void clickAt (int x, int y)
    {
        const juce::Point<float> at ((float) x, (float) y);
        // The press goes straight to the sheet's mouseDown at the given point in sheet
        // coordinates.
        sheet->mouseDown (orlen5::test::pointerEvent (*sheet, at, orlen5::test::leftButton(), at));
    }
};
} // namespace

TEST_F (SheetFixture, ListStacksSectionsAndRows)
{
    // Section at 0 (24), two rows (50); next section 10 below (24), one row (25); 4 at the end.
    ShortcutSet set;
    set.section = "A";
    set.add ({}, "P", "one", nullptr);
    set.add ({}, "Q", "two", nullptr);
    set.section = "B";
    set.add ({}, "R", "three", nullptr);

    // Here 24 + 25 + 25 + 10 + 24 + 25 + 4 = 137. An empty list is only the 4 at the end.
    EXPECT_EQ (ShortcutSheet::listHeightFor (set.rows), 24 + 25 + 25 + 10 + 24 + 25 + 4);
    EXPECT_EQ (ShortcutSheet::listHeightFor ({}), 4);

    // Rows without a section still stack; the first compares with the empty text.
    EXPECT_EQ (ShortcutSheet::listHeightFor (setOf (2, { "" }).rows), 2 * 25 + 4);
}

TEST_F (SheetFixture, CardIsCentredAndSizedFromTheWindow)
{
    const auto set = setOf (3, { "A", "B" });
    const int listHeight = ShortcutSheet::listHeightFor (set.rows);
    show (set);

    EXPECT_EQ (sheet->getBounds(), editor.getLocalBounds());
    const auto card = sheet->getCardBounds();
    EXPECT_EQ (card.getWidth(), 620);
    // The card is the list plus 72. The viewport is inset 22 on each side and 40 at the top, which
    // leaves 72 − 40 = 32 below it.
    EXPECT_EQ (card.getHeight(), listHeight + 72);
    EXPECT_EQ (card.getX(), (1160 - 620) / 2);
    EXPECT_EQ (card.getY(), (640 - card.getHeight()) / 2);
    EXPECT_EQ (sheet->getViewport().getBounds(),
               juce::Rectangle<int> (card.getX() + 22, card.getY() + 40, 620 - 44, card.getHeight() - 72));
    EXPECT_EQ (sheet->getList().getHeight(), listHeight);
    // The list's width is 620 − 44 − 8 − 2 = 566, which leaves room for the 8 px scroll bar and 2
    // more.
    EXPECT_EQ (sheet->getList().getWidth(), 620 - 44 - 8 - 2);

    editor.setSize (300, 400);
    // At a width of 300 the card is 300 − 2 × 10 = 280 wide, placed at x = 10.
    EXPECT_EQ (sheet->getCardBounds().getWidth(), 280);
    EXPECT_EQ (sheet->getCardBounds().getX(), 10);

    editor.setSize (200, 400);
    // At a width of 200 the card keeps its 280 minimum and stays centred at x = −40, so it spills
    // past both edges and ends at 240.
    EXPECT_EQ (sheet->getCardBounds().getWidth(), 280);
    EXPECT_EQ (sheet->getCardBounds().getX(), -40);
    EXPECT_EQ (sheet->getCardBounds().getRight(), 240);

    editor.setSize (2000, 400);
    // Wide windows cap the card at 620.
    EXPECT_EQ (sheet->getCardBounds().getWidth(), 620);
}

TEST_F (SheetFixture, TallListsScrollInsideEightyPercentOfTheHeight)
{
    show (setOf (30, { "A", "B" }));

    const auto card = sheet->getCardBounds();
    // Sixty rows need far more than 640 × 0.8 = 512, so the card stops there and the list scrolls,
    // vertically only.
    EXPECT_EQ (card.getHeight(), (int) (640 * 0.8));
    EXPECT_GT (sheet->getList().getHeight(), sheet->getViewport().getHeight());
    EXPECT_TRUE (sheet->getViewport().isVerticalScrollBarShown());
    EXPECT_FALSE (sheet->getViewport().isHorizontalScrollBarShown());
    EXPECT_EQ (sheet->getViewport().getScrollBarThickness(), 8);
}

TEST_F (SheetFixture, EmptySetStillShowsTheCard)
{
    show ({});
    // A height of 97 instead of 4 + 72 = 76 shows that an empty list does not follow the list + 72
    // rule.
    EXPECT_EQ (sheet->getCardBounds().getHeight(), 97);
    EXPECT_EQ (sheet->getList().getHeight(), 4);
    EXPECT_EQ (sheet->getList().keyColumnWidth, 110);
}

TEST_F (SheetFixture, KeyColumnFitsTheWidestLabelWithinLimits)
{
    // Plain words are measured in the regular 11.5 font plus 4. Capped tokens use the bold 9.5
    // font with kerning, plus 16 for their padding.
    const auto plain = [] (const juce::String& t) { return orlen5::brandFont (11.5f, false).getStringWidthFloat (t) + 4.0f; };
    const auto cap = [] (const juce::String& t)
    {
        return orlen5::brandFont (9.5f, true).withExtraKerningFactor (0.08f).getStringWidthFloat (t) + 16.0f;
    };

    // The label splits at spaces: "CMD" is measured as a capped token, while "+" and "click" are
    // plain.
    EXPECT_FLOAT_EQ (ShortcutSheet::labelWidth ("CMD + click"), cap ("CMD") + plain ("+") + plain ("click"));
    // "/" counts as a capped token here, unlike the words around it.
    EXPECT_FLOAT_EQ (ShortcutSheet::labelWidth ("Click value / Enter"),
                     plain ("Click") + plain ("value") + cap ("/") + plain ("Enter"));
    // A doubled space adds exactly 4 over a single one.
    EXPECT_FLOAT_EQ (ShortcutSheet::labelWidth ("a  b"), ShortcutSheet::labelWidth ("a b") + 4.0f);

    // Short labels keep the minimum column, very long ones are capped.
    show (setOf (1, { "A" }, "["));
    // A single-character label keeps the 110 minimum column.
    EXPECT_EQ (sheet->getList().keyColumnWidth, 110);

    const juce::String mid ("SHIFT + drag the knob or the line");
    ASSERT_GT (ShortcutSheet::labelWidth (mid), 110.0f);
    ASSERT_LT (ShortcutSheet::labelWidth (mid), 240.0f);
    show (setOf (1, { "A" }, mid.toRawUTF8()));
    // A label between 110 and 240 wide gives a column of its width rounded up.
    EXPECT_EQ (sheet->getList().keyColumnWidth, (int) std::ceil (ShortcutSheet::labelWidth (mid)));

    show (setOf (1, { "A" }, "CMD ALT SHIFT CTRL TAB ENTER SPACE DELETE ESC"));
    // A very long label is capped at 240.
    EXPECT_EQ (sheet->getList().keyColumnWidth, 240);
}

TEST_F (SheetFixture, ClosesOnEscapeOrAClickOutsideTheCard)
{
    show (setOf (2, { "A" }));
    const auto card = sheet->getCardBounds();

    // A click inside the card leaves the sheet open.
    clickAt (card.getCentreX(), card.getCentreY());
    EXPECT_TRUE (sheet->isVisible());

    // Escape with a modifier, or any other key, is not consumed and does not close the sheet.
    EXPECT_FALSE (sheet->keyPressed (KeyPress (KeyPress::escapeKey, ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (sheet->keyPressed (KeyPress ('q')));
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (dismissed, 0);

    EXPECT_TRUE (sheet->keyPressed (KeyPress (KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_EQ (dismissed, 1);

    show (setOf (2, { "A" }));
    // One pixel left of the card counts as outside, and closing there calls the handler set by
    // this second show.
    clickAt (card.getX() - 1, card.getY());
    EXPECT_FALSE (sheet->isVisible());
    EXPECT_EQ (dismissed, 2);
}

TEST_F (SheetFixture, ShowingAgainReusesTheSheetWithTheNewRows)
{
    show (setOf (1, { "A" }));
    auto* first = sheet.get();
    // Escape hides the sheet rather than destroying it, so the next show finds the same object.
    sheet->keyPressed (KeyPress (KeyPress::escapeKey));

    show (setOf (4, { "A", "B" }));
    EXPECT_EQ (sheet.get(), first);
    EXPECT_EQ (editor.getNumChildComponents(), 1);
    // Four rows in each of two sections make 8 rows, replacing the single row shown before.
    EXPECT_EQ (sheet->getList().rows.size(), 8u);
    EXPECT_EQ (sheet->getList().getHeight(), ShortcutSheet::listHeightFor (sheet->getList().rows));
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getTitle(), "Keyboard shortcuts");
}

TEST_F (SheetFixture, OverlayDimsEverythingOutsideTheCard)
{
    show (setOf (3, { "Presets", "Controls" }, "SHIFT + drag"));
    const auto image = sheet->createComponentSnapshot (sheet->getLocalBounds(), true, 1.0f);

    const auto corner = image.getPixelAt (2, 2);
    // Outside the card the overlay is black at alpha 0x8c.
    EXPECT_EQ (corner.getAlpha(), 0x8c);
    EXPECT_EQ (corner.getRed(), 0);

    const auto card = sheet->getCardBounds();
    // This point lies 12 px inside the card's right edge, at its vertical centre.
    const auto inside = image.getPixelAt (card.getRight() - 12, card.getCentreY());
    EXPECT_GT (inside.getAlpha(), 0xf8); // the nearly opaque card over the dimmed overlay
}

TEST (ShortcutSheetOnDisplay, ShowingTakesKeyboardFocusInFrontOfTheEditor)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    juce::Component editor;
    juce::TextButton control ("control");
    control.setWantsKeyboardFocus (true);
    control.setBounds (10, 10, 80, 30);
    editor.addAndMakeVisible (control);
    editor.setBounds (100, 100, 580, 320);
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    editor.toFront (true);
    // Pumping messages lets the window come to the front before the sheet is shown.
    orlen5::test::pumpMessages (100);

    std::unique_ptr<ShortcutSheet> sheet;
    ShortcutSheet::show (editor, sheet, setOf (2, { "A" }));

    // Focus may arrive only after messages are pumped, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE (orlen5::test::pumpUntil ([&sheet] { return sheet->hasKeyboardFocus (false); }));
    // The sheet is the editor's last child, which puts it in front of the control.
    EXPECT_EQ (editor.getIndexOfChildComponent (sheet.get()), editor.getNumChildComponents() - 1);

    // The sheet is destroyed before the editor leaves the desktop.
    sheet.reset();
    editor.removeFromDesktop();
}

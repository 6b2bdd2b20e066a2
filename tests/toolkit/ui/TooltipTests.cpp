/*
 * Tests the glass tooltip in three parts. First, the layout that bolds a short leading name before
 * an em dash and wraps at 316 pixels. Second, the card size and placement that getTooltipBounds
 * derives from that layout, and the card's painting, checked through a recording graphics context.
 * Third, TooltipHost, which puts a GlassTooltipWindow on an editor and builds popup menu items
 * backed by a settings file. Expected card sizes come from the same makeTooltipLayout call, so
 * they follow the font rather than fixed numbers. Host tests run in a fresh TempHome and read
 * menus back as entries whose actions they call directly.
 */
#include "tests/toolkit/support/RecordingGraphics.h"
#include "tests/toolkit/support/TempHome.h"
#include "toolkit/glass/Palette.h"
#include "toolkit/ui/GlassTooltip.h"
#include "toolkit/ui/TooltipHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using juce::Rectangle;
using orlen5::test::Recording;
using orlen5::test::RecordingContext;
using orlen5::test::TempHome;
using orlen5::ui::GlassTooltipLookAndFeel;
using orlen5::ui::GlassTooltipWindow;
using orlen5::ui::Settings;
using orlen5::ui::TooltipHost;
using orlen5::ui::detail::makeTooltipLayout;

namespace
{
// Decodes the byte escapes as UTF-8, so each multi-byte sequence becomes one character in the test
// text.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The separator with a space on each side; the cases below show that a dash without both spaces
// does not split the name from the description.
const char* const emDash = " \xe2\x80\x94 ";

// The characters drawn bold and bright; everything else must be regular and dimmer.
juce::String boldPart (const juce::TextLayout& layout, const juce::String& text)
{
    juce::String bold;

    // Walks every run of every line and collects the text of the bold runs in order. Each run's
    // colour and its 13-pixel font height are checked on the way, so any call also checks the
    // styling of the non-bold text.
    for (int l = 0; l < layout.getNumLines(); ++l)
    {
        for (const auto* run : layout.getLine (l).runs)
        {
            // stringRange indexes the string given to makeTooltipLayout, so the caller must pass
            // that same string here or the runs are matched to the wrong characters.
            const auto part = text.substring (run->stringRange.getStart(), run->stringRange.getEnd());

            if (run->font.isBold())
            {
                EXPECT_EQ (run->colour, orlen5::glass::textHi) << part;
                bold += part;
            }
            else
            {
                EXPECT_EQ (run->colour, orlen5::glass::textMid) << part;
            }

            EXPECT_FLOAT_EQ (run->font.getHeight(), 13.0f);
        }
    }

    // Empty when no run is bold, which is how the cases below express a tip without a name.
    return bold;
}

// Rounds the layout's width and height up to whole pixels, the rounding the card tests expect
// before they add the padding; 316 is the maximum text width used throughout.
juce::Point<int> measured (const juce::String& text)
{
    const auto layout = makeTooltipLayout (text, 316.0f);
    return { (int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()) };
}

// Wraps to more than two lines at 316 pixels and is far larger than the 60 by 30 area in the
// clamping test.
juce::String longTip()
{
    return utf8 ("Detect \xe2\x80\x94 the crossover below which the tracker listens for fundamentals. "
                 "Drag the line on the screen or turn the knob; a lower setting ignores the upper "
                 "harmonics of a bass and locks more steadily on its lowest notes.");
}

// Number of text lines painted: distinct glyph baselines.
int paintedLines (const RecordingContext& context)
{
    // Baselines are scaled by ten and rounded, so glyphs on one line share a key despite float
    // noise, while lines a tenth of a pixel or more apart count separately.
    std::set<int> baselines;

    for (const auto& op : context.opsOf (RecordingContext::Op::Kind::drawGlyph))
        baselines.insert (juce::roundToInt (op.transform.getTranslationY() * 10.0f));

    return (int) baselines.size();
}

// Returns the GlassTooltipWindow among the owner's direct children, or null when there is none. It
// fails the test if two TooltipWindows are found or if the one found is a plain
// juce::TooltipWindow, so each call also checks that the host added at most its own window.
GlassTooltipWindow* tooltipWindowOf (juce::Component& owner)
{
    GlassTooltipWindow* found = nullptr;

    for (auto* child : owner.getChildren())
    {
        if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
        {
            EXPECT_EQ (found, nullptr) << "more than one tooltip window";
            found = dynamic_cast<GlassTooltipWindow*> (window);
            EXPECT_NE (found, nullptr) << "a tooltip window that is not the glass one";
        }
    }

    return found;
}

// What a test needs from one popup menu item: its label, its enabled and ticked flags, and the
// callback that choosing it would run.
struct MenuEntry
{
    juce::String text;
    bool enabled, ticked;
    std::function<void()> action;
};

// Flattens a menu into entries and fails on separators, section headers or positive item ids,
// because the host's items are expected to act through their std::function rather than through a
// returned id.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_FALSE (item.isSeparator || item.isSectionHeader);
        EXPECT_LE (item.itemID, 0) << "items carry actions, not ids";
        out.push_back ({ item.text, item.isEnabled, item.isTicked, item.action });
    }

    return out;
}

// Reads the settings file straight from disk as PROPERTIES XML, so a value counts only once it has
// been saved; "<missing>" stands for an absent key or a file that does not parse.
juce::String storedValue (const TempHome& home, const char* key)
{
    if (auto xml = juce::parseXML (home.settingsFile()))
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");

    return "<missing>";
}

// Builds a one-key settings document in the same VALUE name/val form that storedValue reads, used
// to seed the file before a host is created.
juce::String settingsWith (const char* key, const char* value)
{
    return juce::String ("<PROPERTIES><VALUE name=\"") + key + "\" val=\"" + value + "\"/></PROPERTIES>";
}
} // namespace

//==============================================================================
TEST (TooltipLayout, NameBeforeTheEmDashIsBoldAndBright)
{
    const auto text = utf8 ("VU \xe2\x80\x94 the blended sub contribution, needle ballistics.");
    EXPECT_EQ (boldPart (makeTooltipLayout (text, 316.0f), text), "VU");

    struct Case { juce::String text; juce::String bold; };
    // Each row pairs a text with the part expected in bold. The rows with 47 and 48 letters put
    // the name's length limit between them: a 47-letter name is bolded and a 48-letter one is not.
    const Case cases[] = {
        { utf8 ("P") + utf8 (emDash) + "power.", "P" },                                  // one character
        { juce::String::repeatedString ("N", 47) + utf8 (emDash) + "desc", juce::String::repeatedString ("N", 47) },
        { juce::String::repeatedString ("N", 48) + utf8 (emDash) + "desc", {} },         // name too long
        { utf8 (emDash).substring (1) + "starts with the dash", {} },                     // at index 0
        { utf8 (emDash) + "starts with a space", {} },                                    // separator at 0
        { "No separator at all.", {} },
        { utf8 ("Clip \xe2\x80\x93 an en dash is no separator."), {} },
        { "Clip - nor is a hyphen.", {} },
        { utf8 ("A \xe2\x80\x94 first \xe2\x80\x94 second"), "A" },                        // the first one counts
        { utf8 ("Blend\xe2\x80\x94no spaces."), {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (boldPart (makeTooltipLayout (c.text, 316.0f), c.text), c.bold) << c.text;
}

TEST (TooltipLayout, LongTipsWrapAtTheMaximumWidth)
{
    const auto text = longTip();
    const auto layout = makeTooltipLayout (text, 316.0f);
    // More than two lines and a width between 250 and 316 show that the text wraps near the limit
    // rather than at some shorter width.
    EXPECT_GT (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 316.0f);
    EXPECT_GT (layout.getWidth(), 250.0f);

    GlassTooltipLookAndFeel lf;
    // The card adds 24 pixels of width and 18 of height to the rounded-up text size, so its width
    // never exceeds 316 + 24. The pointer at (100, 100) in a 1160 by 640 area keeps clamping out
    // of the picture.
    const auto card = lf.getTooltipBounds (text, { 100, 100 }, { 0, 0, 1160, 640 });
    EXPECT_EQ (card.getWidth(), measured (text).x + 24);
    EXPECT_EQ (card.getHeight(), measured (text).y + 18);
    EXPECT_LE (card.getWidth(), 316 + 24);

    // A short tip gets a narrower card.
    EXPECT_LT (lf.getTooltipBounds ("Short", { 100, 100 }, { 0, 0, 1160, 640 }).getWidth(), card.getWidth());
}

TEST (TooltipLayout, CardOpensAwayFromTheNearestEdges)
{
    GlassTooltipLookAndFeel lf;
    const auto tip = utf8 ("Power \xe2\x80\x94 true bypass, click-free.");
    // The card size the look-and-feel is expected to compute: the measured text plus 24 by 18.
    const auto size = measured (tip) + juce::Point<int> (24, 18);
    const int W = size.x, H = size.y;
    const Rectangle<int> editor (0, 0, 1160, 640);

    struct Case { juce::Point<int> pointer; Rectangle<int> expected; const char* name; };
    // A pointer at or above-left of the area's centre opens the card 18 right of and 22 below it.
    // Otherwise each axis flips, and the card's far edge lands 12 left of or 8 above the pointer.
    // For example, a pointer at (900, 500) gives x = 900 - W - 12 and y = 500 - H - 8.
    const Case cases[] = {
        { { 100, 100 }, { 118, 122, W, H }, "top left: right of and below the pointer" },
        { { 580, 320 }, { 598, 342, W, H }, "exactly at the centre counts as top left" },
        { { 900, 500 }, { 900 - W - 12, 500 - H - 8, W, H }, "bottom right: left of and above" },
        { { 1150, 40 }, { 1150 - W - 12, 62, W, H }, "top right" },
        { { 10, 630 }, { 28, 630 - H - 8, W, H }, "bottom left" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.getTooltipBounds (tip, c.pointer, editor), c.expected) << c.name;

    // The centre is that of the parent area, wherever the area lies.
    const Rectangle<int> offset (200, 100, 801, 501); // centre (600, 350)
    // One pixel right of and below the centre (600, 350) flips both axes; the centre itself keeps
    // the top-left placement, at 600 + 18 and 350 + 22.
    EXPECT_EQ (lf.getTooltipBounds (tip, { 601, 351 }, offset), Rectangle<int> (601 - W - 12, 351 - H - 8, W, H));
    EXPECT_EQ (lf.getTooltipBounds (tip, { 600, 350 }, offset), Rectangle<int> (618, 372, W, H));
}

TEST (TooltipLayout, CardStaysInsideTheEditor)
{
    GlassTooltipLookAndFeel lf;
    const auto tip = utf8 ("Power \xe2\x80\x94 true bypass, click-free.");
    const auto size = measured (tip) + juce::Point<int> (24, 18);

    // Opening right of a pointer just left of the centre would cross the right edge.
    const Rectangle<int> narrow (0, 0, size.x + 40, 400);
    // The area is the card width plus 40. Opening 18 pixels right of a pointer just left of the
    // centre would end past the right edge, so the card is shifted left until its right edge meets
    // the edge, and it keeps its full width.
    const auto pushed = lf.getTooltipBounds (tip, { narrow.getCentreX() - 1, 20 }, narrow);
    EXPECT_EQ (pushed.getRight(), narrow.getRight());
    EXPECT_EQ (pushed.getWidth(), size.x);

    // A card larger than the editor is cut to it and placed at its edge.
    const Rectangle<int> tiny (10, 20, 60, 30);
    // The long tip's card is wider and taller than the 60 by 30 area at (10, 20). It is cut to
    // exactly that rectangle both for a pointer in the top-left half (30, 30) and for one in the
    // bottom-right half (65, 45).
    EXPECT_EQ (lf.getTooltipBounds (longTip(), { 30, 30 }, tiny), tiny);
    EXPECT_EQ (lf.getTooltipBounds (longTip(), { 65, 45 }, tiny), tiny);
}

TEST (TooltipLayout, PaintedTextKeepsTheMeasuredLineBreaks)
{
    GlassTooltipLookAndFeel lf;

    for (const auto& text : { juce::String ("Short tip"),
                              utf8 ("Sub Solo \xe2\x80\x94 hear the sub alone."),
                              utf8 ("Resonance \xe2\x80\x94 adds the 2nd and 3rd harmonics and a peak at the first slot's sub."),
                              longTip() })
    {
        // The card is sized by getTooltipBounds and then painted at that size. If drawTooltip laid
        // the text out at another width than makeTooltipLayout with 316, the painted line count
        // would differ.
        const auto card = lf.getTooltipBounds (text, { 50, 50 }, { 0, 0, 1160, 640 });
        Recording r (card.getWidth(), card.getHeight());
        lf.drawTooltip (r.g, text, card.getWidth(), card.getHeight());

        EXPECT_EQ (paintedLines (r.context), makeTooltipLayout (text, 316.0f).getNumLines()) << text;
    }
}

TEST (TooltipLayout, CardIsDarkGlassWithAHairline)
{
    GlassTooltipLookAndFeel lf;
    Recording r (200, 60);
    lf.drawTooltip (r.g, "Tip", 200, 60);

    using Op = RecordingContext::Op;
    // fills() lists fill operations in painting order; the first three are the body gradient, the
    // top highlight and the outline.
    const auto fills = r.context.fills();
    ASSERT_GE (fills.size(), 3u);

    // Body: a lightened bar colour at the top down to the glass body, both at 0xfb.
    const auto* body = fills[0].gradient();
    ASSERT_NE (body, nullptr);
    EXPECT_EQ (body->getColour (0).getARGB(), 0xfb1f2126u); // bar.brighter(0.05), truncated
    EXPECT_EQ (body->getColour (1).getARGB(), 0xfb0b0d11u);
    // A gradient from y 0.5 to 59.5 and a body 199 wide show the card inset by half a pixel on
    // each side of the 200 by 60 area.
    EXPECT_FLOAT_EQ (body->point1.y, 0.5f);
    EXPECT_FLOAT_EQ (body->point2.y, 59.5f);
    EXPECT_NEAR (fills[0].bounds().getWidth(), 199.0f, 0.01f);

    // Top highlight inside the card's clip, then the outline.
    EXPECT_EQ (fills[1].colour().getARGB(), 0x0ef2f5f8u);
    // A greater depth means the highlight is drawn inside a saved graphics state, the clip named
    // above, rather than at the body's level.
    EXPECT_GT (fills[1].depth, fills[0].depth);
    // A one-pixel strip 1.3 pixels below the top, starting 4.7 pixels in and 8.4 pixels narrower
    // than the body.
    EXPECT_EQ (fills[1].bounds(), Rectangle<float> (4.7f, 1.3f, 199.0f - 8.4f, 1.0f));
    EXPECT_EQ (fills[2].colour(), orlen5::glass::line);

    // Depth back at zero shows that every saved state was restored; the glyph operations show that
    // the text was painted as well.
    EXPECT_EQ (r.context.depth(), 0);
    EXPECT_FALSE (r.context.opsOf (Op::Kind::drawGlyph).empty());
}

//==============================================================================
struct TooltipHostFixture : ::testing::Test
{
    // A fresh home per test, so settings written by one test are never read by the next.
    TempHome home;
    // Held by unique_ptr so that a test can destroy the editor while menu actions built for it
    // still exist.
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();

    // The same 1160 by 640 size that the layout tests use as the parent area.
    TooltipHostFixture() { editor->setSize (1160, 640); }
};

TEST_F (TooltipHostFixture, TipsAreOnUnlessStoredOff)
{
    {
        TooltipHost host (editor.get(), 700);
        auto* window = tooltipWindowOf (*editor);
        ASSERT_NE (window, nullptr);
        // The window must not be opaque, so only what drawTooltip paints covers the editor.
        EXPECT_FALSE (window->isOpaque());
        EXPECT_NE (dynamic_cast<GlassTooltipLookAndFeel*> (&window->getLookAndFeel()), nullptr);
        EXPECT_FALSE (home.settingsFile().exists()) << "showing tips writes nothing";
    }

    EXPECT_EQ (tooltipWindowOf (*editor), nullptr) << "the host takes its window with it";

    // With "0" stored for showTooltips before the host is built, the host adds no window at all.
    home.writeSettings (settingsWith ("showTooltips", "0"));
    TooltipHost host (editor.get(), 700);
    EXPECT_EQ (tooltipWindowOf (*editor), nullptr);
}

TEST_F (TooltipHostFixture, TipsAreDrawnInsideTheEditorAtTheCardsPlace)
{
    // The editor is moved so that screen and local coordinates differ by (300, 200). displayTip is
    // given the screen point, while the expected bounds use the local point (1100, 600).
    editor->setTopLeftPosition (300, 200);
    TooltipHost host (editor.get(), 700);
    auto* window = tooltipWindowOf (*editor);
    ASSERT_NE (window, nullptr);

    const auto tip = utf8 ("Blend \xe2\x80\x94 how much sub joins the dry signal.");
    window->displayTip ({ 300 + 1100, 200 + 600 }, tip);

    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getParentComponent(), editor.get());
    GlassTooltipLookAndFeel lf;
    // The window is a child of the editor, placed by the same getTooltipBounds rule in local
    // coordinates. A pointer near the bottom-right corner therefore puts the card above and left
    // of it, inside the editor.
    EXPECT_EQ (window->getBounds(), lf.getTooltipBounds (tip, { 1100, 600 }, editor->getLocalBounds()));
    EXPECT_TRUE (editor->getLocalBounds().contains (window->getBounds()));
    // Hidden before the host and the editor are destroyed at the end of the test.
    window->hideTip();
}

TEST_F (TooltipHostFixture, OptionsSectionItemsTicksAndWhatTheyStore)
{
    TooltipHost host (editor.get(), 700);

    juce::PopupMenu menu;
    // true asks for the update check item as well as the tooltip item.
    host.addOptionsSection (menu, true);
    auto entries = entriesOf (menu);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, "Show tooltips");
    EXPECT_EQ (entries[1].text, "Check for updates");
    EXPECT_TRUE (entries[0].enabled && entries[1].enabled);
    EXPECT_TRUE (entries[0].ticked);
    EXPECT_TRUE (entries[1].ticked) << "no stored value: ticked";

    // Tips off: the window goes and "0" is stored at once.
    entries[0].action();
    EXPECT_EQ (tooltipWindowOf (*editor), nullptr);
    EXPECT_EQ (storedValue (home, "showTooltips"), "0");

    // Update check off: the opposite of the tick shown is stored.
    entries[1].action();
    EXPECT_EQ (storedValue (home, "checkForUpdates"), "0");

    // A fresh menu shows the new state; choosing tips again brings them back.
    juce::PopupMenu again;
    host.addOptionsSection (again, true);
    entries = entriesOf (again);
    EXPECT_FALSE (entries[0].ticked);
    EXPECT_FALSE (entries[1].ticked);
    entries[0].action();
    EXPECT_NE (tooltipWindowOf (*editor), nullptr);
    EXPECT_EQ (storedValue (home, "showTooltips"), "1");
    entries[1].action();
    EXPECT_EQ (storedValue (home, "checkForUpdates"), "1");

    // An action keeps the tick it was built with.
    entries[1].action();
    // These entries were built with the update item unticked, so a second call stores "1" again
    // instead of toggling back to "0".
    EXPECT_EQ (storedValue (home, "checkForUpdates"), "1");

    // Without the update check only the tooltip item is added.
    juce::PopupMenu short_;
    // false leaves out the update check item.
    host.addOptionsSection (short_, false);
    ASSERT_EQ (entriesOf (short_).size(), 1u);
    EXPECT_EQ (entriesOf (short_)[0].text, "Show tooltips");
}

// Two hosts on two editors share one settings file. Switching tips off through the first host
// stores the choice and removes only the first editor's window; the second editor keeps its window
// until its host is rebuilt and reads the stored "0".
TEST_F (TooltipHostFixture, TheChoiceIsSharedThroughTheFileButOtherEditorsKeepTheirWindow)
{
    juce::Component other;
    TooltipHost first (editor.get(), 700);
    auto second = std::make_unique<TooltipHost> (&other, 700);

    juce::PopupMenu menu;
    first.addOptionsSection (menu, true);
    entriesOf (menu)[0].action();

    EXPECT_EQ (tooltipWindowOf (*editor), nullptr);
    EXPECT_NE (tooltipWindowOf (other), nullptr);
    // Settings reads the same file with a default of true, so false here means "0" reached the
    // store.
    EXPECT_FALSE (Settings().readBool (Settings::showTooltipsKey, true));

    // The other editor reads the choice when it is opened again.
    second.reset();
    TooltipHost reopened (&other, 700);
    EXPECT_EQ (tooltipWindowOf (other), nullptr);
}

TEST_F (TooltipHostFixture, ShortcutsItemCallsItsActionWhileTheEditorExists)
{
    TooltipHost host (editor.get(), 700);
    int shown = 0;

    juce::PopupMenu menu;
    host.addShortcutsItem (menu, [&] { ++shown; });
    // A null callback still adds an item; choosing it does nothing.
    host.addShortcutsItem (menu, nullptr);
    const auto entries = entriesOf (menu);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[0].text, utf8 ("Keyboard shortcuts\xe2\x80\xa6"));
    EXPECT_TRUE (entries[0].enabled);
    EXPECT_FALSE (entries[0].ticked);

    entries[0].action();
    EXPECT_EQ (shown, 1);
    entries[1].action(); // no action given: nothing happens
    EXPECT_EQ (shown, 1);
}

// Menu actions outlive the menu that built them. After the editor is destroyed, and again after
// the host is destroyed, calling them must neither run the shortcut callback nor write the
// settings file.
TEST_F (TooltipHostFixture, ActionsAfterTheEditorOrTheHostIsGoneDoNothing)
{
    auto host = std::make_unique<TooltipHost> (editor.get(), 700);
    int shown = 0;

    juce::PopupMenu menu;
    host->addOptionsSection (menu, true);
    host->addShortcutsItem (menu, [&] { ++shown; });
    const auto entries = entriesOf (menu);
    // Two option items followed by the shortcut item.
    ASSERT_EQ (entries.size(), 3u);

    // The editor closes while its menu is still up.
    editor.reset();

    for (const auto& e : entries)
        e.action();

    EXPECT_EQ (shown, 0);
    // The file was never created, so neither option action stored anything.
    EXPECT_FALSE (home.settingsFile().exists());

    // And once the host is gone too.
    host.reset();

    for (const auto& e : entries)
        e.action();

    EXPECT_EQ (shown, 0);
    EXPECT_FALSE (home.settingsFile().exists());
}

#include "updates/support/UpdateTestSupport.h"

#include "tests/support/Pixels.h"
#include "toolkit/glass/Palette.h"
#include "toolkit/support/Pointer.h"
#include "toolkit/ui/Settings.h"
#include "updates/UpdateNotice.h"

#include <gtest/gtest.h>

using namespace tessal::updates;
using namespace tessal::updates::test;
using sobrel::test::anyPixelNear;
using sobrel::test::nearColour;

namespace
{
// Each notice is built with this colour; the pixel checks look for it in the card heading and the
// chip's dot.
const juce::Colour noticeColour { 0xffd9a25f };

// The editor below the notice: paints white and counts the presses that
// reach it.
struct Underlay : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    // The card test expects this to stay 0: with the card open, no press may reach the editor.
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

// Stores an answer in the settings file as an earlier check would have.
void storeAnswer (const juce::String& latest, const juce::String& page = {},
                  juce::int64 checkedAt = juce::Time::currentTimeMillis())
{
    // Writes the three keys a check leaves for the "Sbrl" product, so the notice built next finds
    // them as a stored answer; checkedAt defaults to now.
    orlen5::ui::Settings settings;
    settings.writeText ("updates.Sbrl.latest", latest);
    settings.writeText ("updates.Sbrl.page", page);
    settings.writeText ("updates.Sbrl.checkedAt", juce::String (checkedAt));
}

juce::String storedDismissed()
{
    orlen5::ui::Settings settings;
    // "<missing>" comes back when Later has stored nothing.
    return settings.readText ("updates.Sbrl.dismissed", "<missing>");
}

void press (juce::Component& target, juce::Point<float> at)
{
    // The press carries the left button and the release carries no modifiers, as the button is
    // already up by then.
    const auto mods = orlen5::test::leftButton();
    target.mouseDown (orlen5::test::pointerEvent (target, at, mods, at));
    target.mouseUp (orlen5::test::pointerEvent (target, at, juce::ModifierKeys(), at));
}

class UpdateNoticeTest : public ::testing::Test
{
protected:
    // An editor-sized overlay laid out as the editor lays it out at 1160 x 640.
    std::unique_ptr<UpdateNotice> makeNotice()
    {
        auto notice = std::make_unique<UpdateNotice> (noticeColour);
        editor.setBounds (0, 0, 1160, 640);
        editor.addAndMakeVisible (*notice);
        notice->setBounds (editor.getLocalBounds());
        // chipArea is set after setBounds, so resized() must run again to place the chip inside
        // it.
        notice->chipArea = { 18, 610, 130, 22 };
        notice->resized();
        return notice;
    }

    // A fixture member, so each test has settings of its own.
    TempHome home;
    // Set to 1, this keeps notices from starting checks; tests that need one clear it with a
    // ScopedEnv of their own.
    ScopedEnv noChecks { "TESSAL_NO_UPDATE_CHECK", std::string ("1") };
    Underlay editor;
};
} // namespace

TEST_F (UpdateNoticeTest, ShowsOnlyAVersionNewerThanTheRunningOne)
{
    struct Row { const char* latest; bool shown; };

    // The running version is 0.2.13: that version and 0.2.9 are not newer, while a fourth part, a
    // suffix or a letter makes a version newer, 0.2.4294967309 must not wrap to 13 in 32 bits, and
    // an empty answer shows nothing.
    const Row rows[] = {
        { "0.3.0", true },
        { "0.2.13", false },
        { "0.2.9", false },
        { "0.2.13.1", true },
        { "0.3.0-beta", true },
        { "0.2.13b", true },
        { "0.2.4294967309", true },
        { "", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.latest);
        storeAnswer (row.latest);
        // Each row builds a fresh notice, which reads the answer stored just before it.
        auto notice = makeNotice();
        auto& card = notice->getCard();

        EXPECT_EQ (notice->getChip().isVisible(), row.shown);
        EXPECT_EQ (card.showUpdate, row.shown);
        EXPECT_EQ (card.downloadButton.isVisible(), row.shown);
        EXPECT_EQ (card.laterButton.isVisible(), row.shown);
        // Close stays visible even with no update to offer.
        EXPECT_TRUE (card.closeButton.isVisible());
        // The card starts closed whether or not the chip shows.
        EXPECT_FALSE (card.isVisible());

        if (row.shown)
        {
            EXPECT_EQ (notice->getChip().text, "UPDATE " + juce::String (row.latest));
            EXPECT_EQ (card.downloadButton.getButtonText(), "Download " + juce::String (row.latest));
        }
    }
}

TEST_F (UpdateNoticeTest, TheChipOpensACardWithTheDetails)
{
    storeAnswer ("0.3.0");
    auto notice = makeNotice();
    auto& chip = notice->getChip();
    auto& card = notice->getCard();

    EXPECT_EQ (chip.getBounds(), juce::Rectangle<int> (18, 610, 130, 22));
    EXPECT_EQ (chip.text, "UPDATE 0.3.0");
    EXPECT_EQ (chip.shownText(), "UPDATE 0.3.0");
    EXPECT_EQ (card.downloadButton.getButtonText(), "Download 0.3.0");
    EXPECT_EQ (card.versionLine(), "Version 0.3.0 is available. You have 0.2.13.");

    // getComponentAt finds nothing in a hidden component, so the editor is shown before the hit
    // tests.
    editor.setVisible (true);

    // Closed, the overlay lets presses through everywhere but on the chip.
    EXPECT_EQ (editor.getComponentAt (500, 300), &editor);
    EXPECT_EQ (editor.getComponentAt (60, 620), &chip);

    press (chip, { 10.0f, 10.0f });
    ASSERT_TRUE (notice->isCardOpen());
    EXPECT_TRUE (card.isVisible());
    // The card is centred: (1160 - 460) / 2 = 350 and (640 - 138) / 2 = 251.
    EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (350, 251, 460, 138));

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    // A dark backdrop (black at 0x8C over the white editor) outside the card,
    const auto backdrop = snapshot.getPixelAt (100, 100);
    // Black at alpha 0x8C (140) over white leaves 255 - 140 = 115 = 0x73 in each channel; the
    // tolerance of 3 allows for rounding.
    EXPECT_TRUE (nearColour (backdrop, juce::Colour (0xff737373), 3)) << backdrop.toDisplayString (true);
    // the card's glass body, its heading in the notice colour and its text.
    EXPECT_TRUE (nearColour (snapshot.getPixelAt (350 + 230, 251 + 125), orlen5::glass::glassBg, 2));
    EXPECT_TRUE (anyPixelNear (snapshot, { 350 + 26, 251 + 26, 200, 14 }, noticeColour, 30)) << "heading";
    EXPECT_TRUE (anyPixelNear (snapshot, { 350 + 26, 251 + 48, 300, 18 }, orlen5::glass::textHi, 30)) << "version line";

    // Open, the overlay takes every press: inside the card nothing happens,
    // outside it the card closes, and the editor below hears of neither.
    EXPECT_EQ (editor.getComponentAt (100, 100), notice.get());
    // (400, 300) lies inside the card, which spans x 350 to 810 and y 251 to 389, so the card
    // stays open.
    notice->mouseDown (orlen5::test::pointerEvent (*notice, { 400.0f, 300.0f }, orlen5::test::leftButton(), { 400.0f, 300.0f }));
    EXPECT_TRUE (notice->isCardOpen());

    // Keys do not close it.
    EXPECT_FALSE (notice->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (notice->isCardOpen());

    // (100, 100) lies outside the card, so this press closes it.
    notice->mouseDown (orlen5::test::pointerEvent (*notice, { 100.0f, 100.0f }, orlen5::test::leftButton(), { 100.0f, 100.0f }));
    EXPECT_FALSE (notice->isCardOpen());
    EXPECT_FALSE (card.isVisible());
    EXPECT_EQ (editor.presses, 0);
    EXPECT_EQ (editor.getComponentAt (500, 300), &editor);
    // With the card closed the backdrop is gone and the editor's white shows again at (100, 100).
    EXPECT_TRUE (nearColour (editor.createComponentSnapshot (editor.getLocalBounds()).getPixelAt (100, 100), juce::Colours::white, 0));

    // "Close" closes it too.
    notice->openCard();
    // triggerClick reaches the button through the message loop, so the test pumps messages until
    // the card has closed.
    card.closeButton.triggerClick();
    EXPECT_TRUE (waitUntil ([&] { return ! notice->isCardOpen(); }));
}

TEST_F (UpdateNoticeTest, LaterPutsOffThatVersionUntilANewerOneArrives)
{
    // Clears the fixture's switch so the shared Checker may reach the server in this test.
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    TestServer server;
    ASSERT_TRUE (server.isRunning());
    // The server answers file/newer with this body, a version newer than the 0.3.0 put off below.
    server.writeFile ("newer", R"({"latest": "0.3.1"})");

    storeAnswer ("0.3.0");
    auto notice = makeNotice();
    auto& card = notice->getCard();
    notice->openCard();

    card.laterButton.triggerClick();
    // Later also runs through the message loop; the chip hiding shows it has run.
    ASSERT_TRUE (waitUntil ([&] { return ! notice->getChip().isVisible(); }));

    // Later stores the version it put off, which is how every notice reading the settings learns
    // of it.
    EXPECT_EQ (storedDismissed(), "0.3.0");
    EXPECT_TRUE (notice->isCardOpen()) << "the card stays open, with only its frame and Close";
    EXPECT_FALSE (card.showUpdate);
    EXPECT_FALSE (card.downloadButton.isVisible());
    EXPECT_FALSE (card.laterButton.isVisible());
    EXPECT_TRUE (card.closeButton.isVisible());

    // The service later reports 0.3.1: the change message brings the chip back.
    juce::SharedResourcePointer<Checker> checker;
    ManualClock time;
    // Sets the manual wall clock two days (2 × 86,400,000 ms) past the checkedAt stored above.
    time.wall = juce::Time::currentTimeMillis() + 2 * 86'400'000LL;
    checker->setClock (time.asClock());
    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/newer"));
    checker->requestCheck();
    // waitForIdle also flushes messages, so the change message has reached the notice before the
    // checks below.
    ASSERT_TRUE (waitForIdle (*checker));

    EXPECT_TRUE (notice->getChip().isVisible());
    EXPECT_EQ (notice->getChip().text, "UPDATE 0.3.1");
    EXPECT_TRUE (card.downloadButton.isVisible());
    EXPECT_EQ (card.downloadButton.getButtonText(), "Download 0.3.1");
}

TEST_F (UpdateNoticeTest, ALaterInOneEditorReachesTheOthersAtTheirNextTick)
{
    storeAnswer ("0.3.0");
    auto first = makeNotice();
    Underlay otherEditor;
    UpdateNotice second (noticeColour);
    otherEditor.addAndMakeVisible (second);

    ASSERT_TRUE (second.getChip().isVisible());
    first->dismiss();
    EXPECT_FALSE (first->getChip().isVisible());

    // Called by hand in place of the timer: the tick rereads the settings and finds the version
    // the first notice put off.
    second.timerCallback();
    EXPECT_FALSE (second.getChip().isVisible());
}

TEST_F (UpdateNoticeTest, LaysOutTheChipAndCardForTheEditorsSize)
{
    storeAnswer ("0.3.0");
    UpdateNotice notice (noticeColour);

    struct Row { int w, h; juce::Rectangle<int> chipArea, chip, card; };

    // The chip takes chipArea as given; with none, or one of no width, it goes top right, as 1160
    // - 12 - 118 = 1030 at y 12. The card is centred and 460 wide, 420 at 500 wide (x 40), and 320
    // at 300 wide, where it starts at (300 - 320) / 2 = -10.
    const Row rows[] = {
        { 1160, 640, { 18, 610, 130, 22 }, { 18, 610, 130, 22 }, { 350, 251, 460, 138 } },
        { 1740, 960, { 27, 915, 195, 33 }, { 27, 915, 195, 33 }, { 640, 411, 460, 138 } },
        { 1160, 640, {},                   { 1030, 12, 118, 24 }, { 350, 251, 460, 138 } },
        { 500, 300,  { 0, 0, 0, 22 },      { 370, 12, 118, 24 },  { 40, 81, 420, 138 } },
        { 300, 200,  {},                   { 170, 12, 118, 24 },  { -10, 31, 320, 138 } },
    };

    for (const auto& r : rows)
    {
        notice.setBounds (0, 0, r.w, r.h);
        notice.chipArea = r.chipArea;
        notice.resized();
        EXPECT_EQ (notice.getChip().getBounds(), r.chip) << r.w;
        EXPECT_EQ (notice.getCard().getBounds(), r.card) << r.w;
    }

    // Inside the card at every editor size (460 wide).
    auto& card = notice.getCard();
    notice.setBounds (0, 0, 1160, 640);
    notice.resized();
    // In the 460-wide card Download starts at the 26 margin, Later starts 10 after it at 26 + 199
    // + 10 = 235, and Close ends at 350 + 84 = 434, 26 from the right edge.
    EXPECT_EQ (card.downloadButton.getBounds(), juce::Rectangle<int> (26, 72, 199, 30));
    EXPECT_EQ (card.laterButton.getBounds(), juce::Rectangle<int> (235, 72, 110, 30));
    EXPECT_EQ (card.closeButton.getBounds(), juce::Rectangle<int> (350, 22, 84, 26));
}

TEST_F (UpdateNoticeTest, TheChipLightsWhileHoveredAndFallsBackToUpdateWhenTheVersionDoesNotFit)
{
    storeAnswer ("0.3.0");
    auto notice = makeNotice();
    auto& chip = notice->getChip();
    const auto at = juce::Point<float> (5.0f, 5.0f);

    auto snapshot = [&] { return chip.createComponentSnapshot (chip.getLocalBounds()); };
    // The middle of the 130 x 22 chip.
    const auto centre = juce::Point<int> (65, 11);

    const auto resting = snapshot();
    EXPECT_LT (resting.getPixelAt (centre.x, centre.y).getBrightness(), 0.35f) << "dark glass at rest";

    chip.mouseEnter (orlen5::test::pointerEvent (chip, at, {}, at));
    EXPECT_TRUE (chip.hovered);
    const auto lit = snapshot().getPixelAt (centre.x, 4);
    EXPECT_GT (lit.getRed(), 180) << lit.toDisplayString (true);
    EXPECT_GT (lit.getRed(), lit.getBlue() + 60) << "the notice's amber";

    chip.mouseExit (orlen5::test::pointerEvent (chip, at, {}, at));
    EXPECT_FALSE (chip.hovered);
    // Leaving the chip restores its resting pixels exactly.
    EXPECT_EQ (snapshot().getPixelAt (centre.x, 4), resting.getPixelAt (centre.x, 4));

    // The dot sits just left of the text, in the notice colour.
    EXPECT_TRUE (anyPixelNear (resting, { 0, 8, 40, 7 }, noticeColour, 40));

    // A version too long for the chip leaves "UPDATE" alone, at rest and lit.
    storeAnswer ("0.3.0-preview.20260101.1234567890");
    juce::SharedResourcePointer<Checker>()->configure ("Sbrl", "0.2.13", {});
    // configure followed by a direct change callback makes the notice reread the answer stored
    // just above without waiting for a tick.
    notice->changeListenerCallback (nullptr);
    EXPECT_EQ (chip.text, "UPDATE 0.3.0-preview.20260101.1234567890");
    // text keeps the whole string, while shownText drops the version when the full text would not
    // fit the chip.
    EXPECT_EQ (chip.shownText(), "UPDATE");
    chip.mouseEnter (orlen5::test::pointerEvent (chip, at, {}, at));
    EXPECT_EQ (chip.shownText(), "UPDATE");
}

TEST_F (UpdateNoticeTest, EveryReleaseOfTheChipOpensTheCard)
{
    storeAnswer ("0.3.0");
    auto notice = makeNotice();
    auto& chip = notice->getChip();
    const juce::Point<float> inside { 5.0f, 5.0f }, outside { 400.0f, -200.0f };

    chip.mouseDown (orlen5::test::pointerEvent (chip, inside, orlen5::test::leftButton(), inside));
    EXPECT_TRUE (chip.pressed);
    // A press only marks the chip pressed; the card waits for the release.
    EXPECT_FALSE (notice->isCardOpen());

    // The release is reported far outside the chip and still opens the card.
    chip.mouseUp (orlen5::test::pointerEvent (chip, outside, {}, inside));
    EXPECT_FALSE (chip.pressed);
    EXPECT_TRUE (notice->isCardOpen());
}

TEST_F (UpdateNoticeTest, AHiddenEditorSyncsButStartsNoCheck)
{
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    TestServer server;
    server.writeFile ("ok", R"({"latest": "0.3.1"})");

    // A check is due (no success stored), but the editor is not on screen.
    auto notice = makeNotice();
    juce::SharedResourcePointer<Checker> checker;
    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    ASSERT_FALSE (notice->isShowing());
    EXPECT_FALSE (notice->getChip().isVisible());

    // What another editor stored still reaches the chip at the tick.
    storeAnswer ("0.3.0", {}, 0);
    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    // Called by hand: each tick syncs from the settings even while the editor is hidden.
    notice->timerCallback();

    EXPECT_TRUE (notice->getChip().isVisible());
    // No check starts, since the editor is not on screen, even with one due.
    EXPECT_EQ (checker->checksStarted(), 0);
    EXPECT_TRUE (server.requests().empty());
}

namespace
{
// A stand-in for the desktop's launcher, first on PATH: it writes the
// arguments it was given, one per line after their count.
struct StandInLauncher
{
    StandInLauncher()
    {
        // The script writes received.tmp and then renames it, so received never appears half
        // written; wasCalled waits only for received to exist.
        const auto script = folder.file().getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/received\"\n"
                                "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                                "mv \"$out.tmp\" \"$out\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
    }

    juce::StringArray received() const
    {
        juce::StringArray lines;
        lines.addLines (folder.file().getChildFile ("received").loadFileAsString());
        // Drops empty lines but keeps lines of only whitespace.
        lines.removeEmptyStrings (false);
        return lines;
    }

    bool wasCalled() const { return waitUntil ([this] { return folder.file().getChildFile ("received").existsAsFile(); }); }

    TempFolder folder;
    // The folder goes first on PATH, so a search for xdg-open finds the script before the
    // system's.
    ScopedEnv path { "PATH", (folder.file().getFullPathName() + ":" + juce::String (std::getenv ("PATH"))).toStdString() };
};
} // namespace

TEST_F (UpdateNoticeTest, TheDownloadButtonOpensOnlyAPlainHttpsPage)
{
    const juce::String fallback = "https://tessal.invalid/downloads";

    struct Row { juce::String page; juce::String opened; };

    // Only a plain https address reaches the launcher unchanged; an empty page, http, file, a
    // space or shell characters all give the fallback downloads page.
    const Row rows[] = {
        { "https://tessal.invalid/sobrel?from=plugin&v=0.3.0", "https://tessal.invalid/sobrel?from=plugin&v=0.3.0" },
        { "", fallback },
        { "http://tessal.invalid/sobrel", fallback },
        { "https://tessal.invalid/$(touch pwned)", fallback },
        { "https://tessal.invalid/`touch pwned`", fallback },
        { "https://tessal.invalid/a;touch pwned", fallback },
        { "https://tessal.invalid/a b", fallback },
        { "file:///etc/passwd", fallback },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.page);
        const StandInLauncher launcher;
        const auto workingFolder = juce::File::getCurrentWorkingDirectory();

        storeAnswer ("0.3.0", row.page);
        auto notice = makeNotice();
        notice->openCard();
        notice->getCard().downloadButton.triggerClick();

        ASSERT_TRUE (launcher.wasCalled());
        // The count 1 followed by the address shows the launcher got exactly one argument.
        EXPECT_EQ (launcher.received(), juce::StringArray ("1", row.opened)) << "one argument, exactly the address";
        EXPECT_TRUE (notice->isCardOpen()) << "the card stays open";
        // The rows with $(...), backquotes and ; would create pwned if a shell ran them; its
        // absence from both folders shows none did.
        EXPECT_FALSE (launcher.folder.file().getChildFile ("pwned").exists());
        EXPECT_FALSE (workingFolder.getChildFile ("pwned").exists());
    }
}

// On screen the notice's own timer drives the checker, and closing the
// editor in the middle of the request stops it at once.
TEST (UpdateNoticeOnDisplay, TheTimerChecksWhileOnScreenAndClosingStopsTheRequest)
{
    // addToDesktop needs a display; without one the test is skipped.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    const TempHome home;
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    TestServer server;
    ASSERT_TRUE (server.isRunning());

    auto window = std::make_unique<Underlay>();
    window->setBounds (50, 50, 1160, 640);
    auto notice = std::make_unique<UpdateNotice> (noticeColour);
    window->addAndMakeVisible (*notice);
    notice->setBounds (window->getLocalBounds());
    notice->resized();

    juce::SharedResourcePointer<Checker>()->configure ("Sbrl", "0.2.13", server.endpoint ("hang"));
    // Once the window is on the desktop and visible, the notice is showing and its own timer may
    // start a check.
    window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window->setVisible (true);

    // Nothing but the notice's own timer asks for a check; the wait only
    // guards against a hang.
    ASSERT_TRUE (waitUntil ([&] { return ! server.requests().empty(); }, 10'000)) << "the timer never asked";
    // The path carries product, platform and running version as query parameters under the "hang"
    // mode, whose request is still open when the window closes.
    EXPECT_EQ (server.requests()[0].path, "/hang/api/updates?product=Sbrl&platform=linux&version=0.2.13");
    // The check runs on a worker thread named "Tessal update".
    EXPECT_TRUE (threadNames().contains ("Tessal update"));

    const auto closing = juce::Time::getMillisecondCounterHiRes();
    window->removeFromDesktop();
    notice.reset();
    // Destroying the notice must return within 1500 ms although the request is still open.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, 1500.0);

    // The joined worker can stay listed for a moment while the system ends
    // it; one left running would wait out the request's deadline.
    EXPECT_TRUE (waitUntil ([] { return ! threadNames().contains ("Tessal update"); }, 5000));
}

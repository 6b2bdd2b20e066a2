/*
 * Tests UserPresetMenu, which adds a user preset section to a juce::PopupMenu, maps a chosen item
 * id back to an action and runs the dialogs each action needs, plus the launcher that reveals a
 * folder. Ids seen here are 10000 to 10002 for the fixed items, and 10100, 10500 and 10900 plus
 * the entry's position for load, rename and delete. Dialog tests drive real AlertWindows by key
 * presses and pump the message loop until each closes, so they need a display.
 */
#include "PresetTestSupport.h"

#include "presets/FolderBrowser.h"
#include "presets/UserPresetMenu.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

using namespace tessal::presets;
using namespace presets_test;
using orlen5::test::pumpUntil;

namespace
{
// A plain copy of one popup menu item with its submenu, so whole menus can be compared with == and
// printed by gtest on failure.
struct Item
{
    int id;
    std::string text;
    bool enabled, ticked, header, separator;
    std::vector<Item> sub;

    bool operator== (const Item& o) const
    {
        return id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked && header == o.header
            && separator == o.separator && sub == o.sub;
    }
};

std::ostream& operator<< (std::ostream& os, const Item& i)
{
    return os << "{" << i.id << " '" << i.text << "' en=" << i.enabled << " tick=" << i.ticked << " hdr=" << i.header
              << " sep=" << i.separator << " sub=" << i.sub.size() << "}";
}

// Walks the menu with MenuItemIterator, recursing into each submenu and keeping item order.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.itemID, i.text.toStdString(), i.isEnabled, i.isTicked, i.isSectionHeader, i.isSeparator,
                           i.subMenu != nullptr ? itemsOf (*i.subMenu) : std::vector<Item>() });
    }
    return items;
}

Item separator() { return { 0, "", true, false, false, true, {} }; }
Item sectionHeader() { return { 0, "User", true, false, true, false, {} }; }
Item item (int id, const std::string& text, bool enabled = true, bool ticked = false) { return { id, text, enabled, ticked, false, false, {} }; }
Item subMenu (const std::string& text, bool enabled, std::vector<Item> sub) { return { 0, text, enabled, false, false, false, std::move (sub) }; }

bool hasDisplay()
{
    return std::getenv ("DISPLAY") != nullptr;
}

void pump (int ms = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

struct MenuFixture : ::testing::Test
{
    // The processor gets one float parameter, blend, from 0 to 1 defaulting to 0.5, so a load
    // shows up in its value. revealFolder is swapped for a recorder so no browser opens.
    MenuFixture()
    {
        processor.addFloat ("blend", { 0.0f, 1.0f }, 0.5f);
        menu = std::make_unique<UserPresetMenu> (makeAdapter (processor, folder.string()), &parent);
        menu->revealFolder = [this] (const std::string& f) { revealed.push_back (f); return true; };
    }

    ~MenuFixture() override
    {
        // The menu goes first and the loop is pumped, so messages posted while it closes are
        // handled while the processor and parent still exist.
        menu.reset();
        pump (20);
    }

    juce::AlertWindow* lastDialog() const
    {
        return menu->openDialogs.empty() ? nullptr : menu->openDialogs.back().getComponent();
    }

    std::string describe (juce::AlertWindow* w) const
    {
        return w == nullptr ? "" : w->getDescription().toStdString();
    }

    std::vector<std::string> buttons (juce::AlertWindow* w) const
    {
        std::vector<std::string> texts;
        for (auto* child : w->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                texts.push_back (b->getButtonText().toStdString());
        return texts;
    }

    // The key clicks a button of the dialog; the click, the dialog's answer
    // and its deletion arrive as messages, the answer handled before the
    // dialog goes.
    void press (juce::AlertWindow* w, int key)
    {
        ASSERT_NE (w, nullptr);
        // The safe pointer turns null once the dialog deletes itself, which is how the wait below
        // knows the answer was handled.
        const juce::Component::SafePointer<juce::AlertWindow> pressed (w);
        static_cast<juce::Component*> (w)->keyPressed (juce::KeyPress (key));
        ASSERT_TRUE (pumpUntil ([&pressed] { return pressed == nullptr; })) << "the dialog never answered";
    }

    TempFolder temp;
    std::filesystem::path folder = temp.path() / "Presets";
    TestProcessor processor;
    juce::Component parent;
    std::unique_ptr<UserPresetMenu> menu;
    std::vector<std::string> revealed;
};
} // namespace

TEST_F (MenuFixture, SectionWithNoPresets)
{
    // The editor puts its factory presets above the user section.
    juce::PopupMenu popup;
    // The popup already holds an item, so the section starts with a separator.
    popup.addItem (1, "Factory");
    menu->addToMenu (popup);

    const std::vector<Item> expected {
        item (1, "Factory"), separator(), sectionHeader(), item (10000, "No saved presets yet", false), separator(),
        item (10001, "Save preset..."), subMenu ("Rename preset", false, {}), subMenu ("Delete preset", false, {}),
        item (10002, "Show preset folder"),
    };
    EXPECT_EQ (itemsOf (popup), expected);
}

TEST_F (MenuFixture, SectionListsEntriesAndTicksTheCurrentNameExactly)
{
    writeBytes (folder / "bass.tspreset", presetFile ("bass"));
    writeBytes (folder / "Lead.tspreset", presetFile ("Lead"));
    // The current name differs from the stored bass only in case, and nothing is ticked, so
    // ticking needs an exact match.
    menu->currentPresetName = "Bass";

    juce::PopupMenu popup;
    popup.addItem (1, "Factory");
    menu->addToMenu (popup);
    const std::vector<Item> expected {
        item (1, "Factory"), separator(), sectionHeader(), item (10100, "bass"), item (10101, "Lead"), separator(),
        item (10001, "Save preset..."),
        subMenu ("Rename preset", true, { item (10500, "bass"), item (10501, "Lead") }),
        subMenu ("Delete preset", true, { item (10900, "bass"), item (10901, "Lead") }),
        item (10002, "Show preset folder"),
    };
    EXPECT_EQ (itemsOf (popup), expected);

    menu->currentPresetName = "Lead";
    juce::PopupMenu again;
    menu->addToMenu (again);
    const auto items = itemsOf (again);
    // Built into an empty popup there is no leading separator, so the header is item 0 and Lead is
    // item 2.
    ASSERT_EQ (items.size(), 8u);
    EXPECT_TRUE (items[2].ticked);
    EXPECT_EQ (items[2].text, "Lead");
    EXPECT_FALSE (items[1].ticked);
}

TEST_F (MenuFixture, ResultsOutsideTheShownListDoNothing)
{
    writeBytes (folder / "Lead.tspreset", presetFile ("Lead", "Sbrl", "params 1\np blend 3f800000\n"));
    juce::PopupMenu popup;
    menu->addToMenu (popup);

    // With one entry shown, only 10100, 10500 and 10900 are live in their ranges. Every id here,
    // including the 10000 placeholder and ids past the single entry, must do nothing.
    for (int id : { 9999, 10000, 10003, 10101, 10499, 10501, 10899, 10901, 11299, 11300 })
        menu->handleMenuResult (id);

    EXPECT_TRUE (menu->openDialogs.empty());
    EXPECT_EQ (processor.getParameters()[0]->getValue(), 0.5f);

    menu->handleMenuResult (10100);
    // The file sets blend to the bit pattern for 1.0, and loading also makes Lead the current
    // name.
    EXPECT_EQ (processor.getParameters()[0]->getValue(), 1.0f);
    EXPECT_EQ (menu->currentPresetName, "Lead");

    menu->handleMenuResult (10002);
    EXPECT_EQ (revealed, std::vector<std::string> { folder.string() });
}

// Dialogs open real windows on the display; such tests never run in parallel.
struct MenuOnDisplayFixture : MenuFixture
{
};

TEST_F (MenuOnDisplayFixture, SaveDialogAsksBeforeReplacing)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    menu->currentPresetName = "Start";
    menu->handleMenuResult (10001);

    auto* save = lastDialog();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (describe (save), "Save preset. Name this preset:");
    EXPECT_EQ (buttons (save), (std::vector<std::string> { "Save", "Cancel" }));
    EXPECT_EQ (&save->getLookAndFeel(), &parent.getLookAndFeel());

    auto* field = save->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Start");
    // "bass" matches the stored "Bass" once case is ignored, which is enough to ask about
    // replacing; the question quotes the stored name.
    field->setText ("bass");
    press (save, juce::KeyPress::returnKey);

    auto* replace = lastDialog();
    ASSERT_NE (replace, nullptr);
    EXPECT_EQ (describe (replace),
               "Replace preset?. A preset called \"Bass\" already exists. Replace it with the current settings?");
    EXPECT_EQ (buttons (replace), (std::vector<std::string> { "Replace", "Cancel" }));
    press (replace, juce::KeyPress::escapeKey);
    // Cancelling the replace leaves the old file byte for byte and writes no other file.
    EXPECT_EQ (readBytes (folder / "Bass.tspreset"), presetFile ("Bass"));
    EXPECT_EQ (countFiles (folder), 1u);

    menu->promptSave();
    lastDialog()->getTextEditor ("name")->setText ("bass");
    press (lastDialog(), juce::KeyPress::returnKey);
    // The second Return confirms the replace, so the file keeps its old path but now stores the
    // newly typed name.
    press (lastDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ (countFiles (folder), 1u);
    EXPECT_NE (readBytes (folder / "Bass.tspreset").find ("name bass\n"), std::string::npos);
    EXPECT_EQ (menu->currentPresetName, "bass");
}

TEST_F (MenuOnDisplayFixture, FailuresShowTheirNotice)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    menu->promptSave();
    lastDialog()->getTextEditor ("name")->setText ("   ");
    // A blank name fails validation, so the notice repeats the validation message, and its OK
    // closes it, leaving no dialog.
    press (lastDialog(), juce::KeyPress::returnKey);
    auto* notice = lastDialog();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (describe (notice), "Could not save preset. A preset needs a name.");
    EXPECT_EQ (buttons (notice), std::vector<std::string> { "OK" });
    press (notice, juce::KeyPress::returnKey);
    EXPECT_EQ (lastDialog(), nullptr);

    // The file goes away after the menu was shown.
    writeBytes (folder / "Gone.tspreset", presetFile ("Gone"));
    juce::PopupMenu popup;
    menu->addToMenu (popup);
    std::filesystem::remove (folder / "Gone.tspreset");

    // The shown menu still lists Gone, so each action runs against a removed file and reports the
    // store's not-owned message.
    menu->handleMenuResult (10100);
    EXPECT_EQ (describe (lastDialog()), "Could not load preset. That is not one of this plugin's presets.");

    menu->handleMenuResult (10500);
    lastDialog()->getTextEditor ("name")->setText ("Other");
    press (lastDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ (describe (lastDialog()), "Could not rename preset. That is not one of this plugin's presets.");

    menu->handleMenuResult (10900);
    // Delete asks first; only confirming reaches the store and its failure.
    EXPECT_EQ (describe (lastDialog()), "Delete preset?. Delete \"Gone\"? This cannot be undone.");
    press (lastDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ (describe (lastDialog()), "Could not delete preset. That is not one of this plugin's presets.");
}

TEST_F (MenuOnDisplayFixture, RenameAndDeleteThroughTheirDialogs)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    writeBytes (folder / "Bass.tspreset", presetFile ("Bass"));
    juce::PopupMenu popup;
    menu->addToMenu (popup);

    menu->handleMenuResult (10500);
    auto* rename = lastDialog();
    EXPECT_EQ (describe (rename), "Rename preset. New name:");
    EXPECT_EQ (buttons (rename), (std::vector<std::string> { "Rename", "Cancel" }));
    auto* field = rename->getTextEditor ("name");
    EXPECT_EQ (field->getText(), "Bass");

    // The field takes at most 64 characters.
    field->setText ({});
    // Typing 65 characters keeps 64, the same limit validateName applies.
    field->insertTextAtCaret (juce::String::repeatedString ("x", 65));
    EXPECT_EQ (field->getText().length(), 64);
    field->setText ("Sub Bass");
    press (rename, juce::KeyPress::returnKey);
    // Renaming moves the file to the new name's stem and removes the old one.
    EXPECT_TRUE (std::filesystem::exists (folder / "Sub Bass.tspreset"));
    EXPECT_FALSE (std::filesystem::exists (folder / "Bass.tspreset"));

    juce::PopupMenu refreshed;
    // Refreshed so that delete id 10900 refers to the renamed file.
    menu->addToMenu (refreshed);
    menu->handleMenuResult (10900);
    press (lastDialog(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (std::filesystem::exists (folder / "Sub Bass.tspreset"));

    menu->handleMenuResult (10900);
    press (lastDialog(), juce::KeyPress::returnKey);
    EXPECT_EQ (countFiles (folder), 0u);
}

TEST_F (MenuOnDisplayFixture, ClosingTheEditorClosesDialogsAndTheirActionsNeverRun)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    menu->promptSave();
    juce::Component::SafePointer<juce::AlertWindow> open (lastDialog());
    open->getTextEditor ("name")->setText ("Never");
    // Destroying the menu closes its open dialogs, which the pump then sees deleted.
    menu.reset();
    EXPECT_TRUE (pumpUntil ([&open] { return open == nullptr; }));

    // An answer already given but not yet delivered when the menu goes.
    menu = std::make_unique<UserPresetMenu> (makeAdapter (processor, folder.string()), &parent);
    menu->promptSave();
    lastDialog()->getTextEditor ("name")->setText ("Late");
    const juce::Component::SafePointer<juce::AlertWindow> answered (lastDialog());
    // The answer is posted but not yet delivered when the menu is destroyed, and it must be
    // dropped; the folder never existing shows no save ran.
    answered->exitModalState (1);
    menu.reset();
    ASSERT_TRUE (pumpUntil ([&answered] { return answered == nullptr; })) << "the answer was never delivered";

    EXPECT_FALSE (std::filesystem::exists (folder));
}

TEST (PresetFolderBrowser, LaunchesWithAnArgumentVectorNeverAShell)
{
    TempFolder temp;
    const auto bin = temp.path() / "bin";
    const auto log = temp.path() / "args.log";
    const auto pwned = temp.path() / "pwned";
    std::filesystem::create_directories (bin);

    // A stand-in file browser that writes each argument on its own line.
    writeBytes (bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.string() + ".tmp'\nmv '"
                                  + log.string() + ".tmp' '" + log.string() + "'\n");
    ::chmod ((bin / "xdg-open").c_str(), 0755);

    // PATH is kept so the xdg-open script in bin is found first, and the old value can be
    // restored.
    const std::string oldPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    ::setenv ("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // The folder name carries quotes, a command substitution, backticks and an ampersand; if any
    // shell parsed it, the touch would create the file checked at the end.
    const auto folder = temp.path().string() + "/it's $(touch " + pwned.string() + "); `x` & \"q\"";
    EXPECT_EQ (tessal::files::revealFolderCommand (folder), (std::vector<std::string> { "xdg-open", folder }));
    // PATH is restored before the assertion, so a failure cannot leave it changed for later tests.
    const bool launched = tessal::files::revealFolder (folder);
    ::setenv ("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE (launched);

    // The launch is detached, so the test polls for up to ten seconds; the script moves its log
    // into place, so the file appears only once complete.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! std::filesystem::exists (log) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    EXPECT_EQ (readBytes (log), folder + "\n");
    EXPECT_FALSE (std::filesystem::exists (pwned));
    // An empty argument vector launches nothing and returns false.
    EXPECT_FALSE (tessal::files::launchDetached ({}));
}

/*
 * Tests the shared user settings inside a temporary home folder. Each test makes a TempHome,
 * builds one or more Settings holders, reads and writes keys, and checks the file through
 * settingsOnDisk or the raw XML. Holders alive at the same time share one loaded settings object,
 * so the order in which holders are created and destroyed decides when the disk is read again.
 * Several tests race threads or a second process against the file, to show that a save merges with
 * keys others saved and that no key, and no pair of keys written together, is lost or torn. For
 * the cross-process test this executable runs again, and an environment variable turns a normally
 * skipped test into the second writer.
 */
#include "tests/toolkit/support/TempHome.h"
#include "toolkit/ui/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using orlen5::test::TempHome;
using orlen5::test::settingsOnDisk;
using orlen5::test::settingsXml;
using orlen5::ui::Settings;


TEST (SharedSettings, ReadingAloneCreatesNoFileAndBothSettingsReadTrue)
{
    // Reading alone must leave the disk untouched; the checks below look for the file and for two
    // folders that could lie on its path.
    TempHome home;
    Settings settings;

    ASSERT_NE (settings.userSettings(), nullptr);
    EXPECT_EQ (settings.userSettings()->getFile(), home.settingsFile());
    EXPECT_TRUE (settings.readBool (Settings::showTooltipsKey, true));
    EXPECT_TRUE (settings.readBool (Settings::checkForUpdatesKey, true));
    // An absent key returns the caller's default text unchanged.
    EXPECT_EQ (settings.readText ("updates.Sbrl.checkedAt", "0"), "0");

    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_FALSE (home.home().getChildFile (".config").exists());
    EXPECT_FALSE (home.home().getChildFile ("Tessal Audio").exists());
}

TEST (SharedSettings, AWriteIsSavedAtOnceInTheFrameworksXmlForm)
{
    TempHome home;
    Settings settings;

    // A single write is enough for the file to exist right away.
    settings.writeBool (Settings::showTooltipsKey, false);
    ASSERT_TRUE (home.settingsFile().existsAsFile());

    // Parsing the file directly pins down its layout: a PROPERTIES root with one VALUE child per
    // key, holding name and val attributes, with a false boolean stored as "0".
    auto xml = juce::parseXML (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "VALUE");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("name"), "showTooltips");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("val"), "0");

    // A second write to the same key replaces its entry on disk.
    settings.writeBool (Settings::showTooltipsKey, true);
    settings.writeText ("updates.Sbrl.latest", "1.4.0");
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["showTooltips"], "1");
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["updates.Sbrl.latest"], "1.4.0");
}

TEST (SharedSettings, StoredTextsReadAsBooleans)
{
    struct Case { const char* stored; bool expected; };
    const Case cases[] = {
        { "0", false }, { "1", true }, { "2", true }, { "-1", true }, { " 1 ", true },
        { "true", true }, { "TRUE", true }, { "True", true }, { " true ", true },
        { "false", false }, { "FALSE", false }, { "", false }, { "off", false },
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh home and holder, because holders alive at the same time share
        // their loaded values and would carry one case into the next.
        TempHome home;
        home.writeSettings (settingsXml ({ { "showTooltips", c.stored } }));
        Settings settings;
        // The default is the opposite of the expected result, so a read that fell back to the
        // default would fail. For example, "off" is read with the default true and must still give
        // false.
        EXPECT_EQ (settings.readBool (Settings::showTooltipsKey, ! c.expected), c.expected) << '"' << c.stored << '"';
    }

    // A missing key gives the caller's default, whichever it is.
    TempHome home;
    home.writeSettings (settingsXml ({ { "other", "0" } }));
    Settings settings;
    EXPECT_TRUE (settings.readBool (Settings::checkForUpdatesKey, true));
    EXPECT_FALSE (settings.readBool (Settings::checkForUpdatesKey, false));
    EXPECT_EQ (settings.readText ("updates.Sbrl.page", {}), "");
}

TEST (SharedSettings, KeysAreCaseSensitive)
{
    TempHome home;
    // Only keys differing from the real ones by case are stored.
    home.writeSettings (settingsXml ({ { "ShowTooltips", "0" }, { "CHECKFORUPDATES", "0" } }));

    Settings settings;
    // Neither differently cased key matches, so both reads give their default of true.
    EXPECT_TRUE (settings.readBool (Settings::showTooltipsKey, true));
    EXPECT_TRUE (settings.readBool (Settings::checkForUpdatesKey, true));

    settings.writeBool (Settings::showTooltipsKey, false);
    const auto values = settingsOnDisk (home.settingsFile());
    // There are three entries: the two foreign-cased keys kept as they were, plus the new
    // showTooltips.
    EXPECT_EQ (values.size(), 3);
    EXPECT_EQ (values["ShowTooltips"], "0");
}

TEST (SharedSettings, UnreadableFilesGiveTheDefaults)
{
    // Every one of these contents must read as if there were no settings, so both reads give the
    // default.
    const char* damaged[] = {
        "",
        "not xml at all",
        "<PROPERTIES><VALUE name=\"showTooltips\" val=\"0\"",          // cut short
        "<SETTINGS><VALUE name=\"showTooltips\" val=\"0\"/></SETTINGS>", // another root
        "PROP\xff\xff\xff\xff garbage",                                 // a broken binary header
    };

    for (const auto* content : damaged)
    {
        TempHome home;
        home.writeSettings (juce::String::fromUTF8 (content));

        Settings settings;
        EXPECT_TRUE (settings.readBool (Settings::showTooltipsKey, true)) << content;
        EXPECT_TRUE (settings.readBool (Settings::checkForUpdatesKey, true)) << content;
    }

    // A folder where the file should be: nothing to read, nothing can be saved.
    TempHome home;
    // With a folder in the file's place there is nothing to load.
    home.settingsFile().createDirectory();
    Settings settings;
    EXPECT_TRUE (settings.readBool (Settings::showTooltipsKey, true));
    settings.writeBool (Settings::showTooltipsKey, false);
    // The write could not save, and it must leave the folder in place.
    EXPECT_TRUE (home.settingsFile().isDirectory());
}

TEST (SharedSettings, HoldersShareOneFileWhileAnyIsAlive)
{
    TempHome home;

    {
        // Two holders alive at the same time get the same settings object.
        Settings first, second;
        ASSERT_EQ (first.userSettings(), second.userSettings());

        first.writeBool (Settings::checkForUpdatesKey, false);

        // The second holder sees the write in memory, not from the disk.
        home.settingsFile().deleteFile();
        EXPECT_FALSE (second.readBool (Settings::checkForUpdatesKey, true));
    }

    // With every holder gone, the next one loads what the disk says now.
    home.writeSettings (settingsXml ({ { "checkForUpdates", "1" }, { "showTooltips", "0" } }));
    // Every earlier holder has been destroyed, so this one loads the file just written instead of
    // the old memory.
    Settings later;
    EXPECT_TRUE (later.readBool (Settings::checkForUpdatesKey, false));
    EXPECT_FALSE (later.readBool (Settings::showTooltipsKey, true));
}

TEST (SharedSettings, AWriteKeepsWhatOthersSavedToOtherKeys)
{
    TempHome home;
    Settings settings;
    settings.writeBool (Settings::checkForUpdatesKey, true);

    // Another program (another plug-in format, another product of ours) saves
    // its own key and changes one this process loaded earlier.
    home.writeSettings (settingsXml ({ { "checkForUpdates", "0" }, { "updates.Othr.latest", "2.0.0" } }));

    // This save rereads the disk and overrides only the key it writes, so the other program's
    // checkForUpdates "0" wins over this process's earlier true. The in-memory value follows the
    // disk too, as the last check shows.
    settings.writeBool (Settings::showTooltipsKey, false);

    const auto values = settingsOnDisk (home.settingsFile());
    EXPECT_EQ (values["showTooltips"], "0");
    EXPECT_EQ (values["checkForUpdates"], "0");
    EXPECT_EQ (values["updates.Othr.latest"], "2.0.0");
    EXPECT_FALSE (settings.readBool (Settings::checkForUpdatesKey, true));
}

TEST (SharedSettings, ChangesWhoseSaveFailedGoOutWithTheNextSave)
{
    // The next save is either another write or the last holder closing.
    for (const bool closing : { false, true })
    {
        SCOPED_TRACE (closing ? "the last holder closes" : "another key is written");

        TempHome home;
        home.writeSettings (settingsXml ({ { "showTooltips", "1" }, { "checkForUpdates", "1" } }));
        auto settings = std::make_unique<Settings>();
        ASSERT_TRUE (settings->readBool (Settings::showTooltipsKey, false));

        // While a folder stands where the file goes, no save can succeed.
        const auto file = home.settingsFile();
        // Replacing the file with a folder makes every save fail until the folder is removed.
        ASSERT_TRUE (file.deleteFile() && file.createDirectory());
        settings->writeBool (Settings::showTooltipsKey, false);
        settings->writeBool (Settings::checkForUpdatesKey, false);
        ASSERT_TRUE (file.isDirectory()) << "the saves should have failed";
        // A failed save still leaves the new value in memory.
        EXPECT_FALSE (settings->readBool (Settings::showTooltipsKey, true));

        // Writable again: the disk still holds the old values, and another
        // program has saved a key of its own meanwhile.
        ASSERT_TRUE (file.deleteRecursively());
        home.writeSettings (settingsXml ({ { "showTooltips", "1" }, { "checkForUpdates", "1" },
                                           { "updates.Othr.latest", "2.0.0" } }));

        if (closing)
        {
            // Destroying the only holder is the next save here, and it must write the two pending
            // changes.
            settings.reset();
        }
        else
        {
            // Writing an unrelated key is the next save here, and it carries the two failed
            // changes along with it.
            settings->writeText ("updates.Sbrl.latest", "1.4.0");
            EXPECT_FALSE (settings->readBool (Settings::showTooltipsKey, true));
            EXPECT_FALSE (settings->readBool (Settings::checkForUpdatesKey, true));
            EXPECT_EQ (settingsOnDisk (file)["updates.Sbrl.latest"], "1.4.0");
        }

        const auto values = settingsOnDisk (file);
        // The pending "0" values override the disk's "1", while the key the other program saved in
        // between survives.
        EXPECT_EQ (values["showTooltips"], "0");
        EXPECT_EQ (values["checkForUpdates"], "0");
        EXPECT_EQ (values["updates.Othr.latest"], "2.0.0");
    }
}

TEST (SharedSettings, WorkerWritesStayConsistentForMessageThreadReads)
{
    TempHome home;
    Settings reader;
    // The reader opens first on this thread, so the worker's holder shares the same object.
    ASSERT_NE (reader.userSettings(), nullptr); // opened on the message thread first

    constexpr int writes = 150;
    std::atomic<bool> done { false };

    std::thread worker ([&]
    {
        Settings writer;

        for (int i = 1; i <= writes; ++i)
        {
            writer.writeText ("updates.Sbrl.latest", "1." + juce::String (i));
            writer.writeText ("updates.Sbrl.checkedAt", juce::String (i));
        }

        done = true;
    });

    // Every read sees a whole value, never going backwards.
    int last = 0;

    while (! done)
    {
        // The default "1.0" parses as 0, matching the starting value of last before the worker's
        // first write.
        const auto latest = reader.readText ("updates.Sbrl.latest", "1.0");
        ASSERT_TRUE (latest.startsWith ("1.")) << latest;
        // For example, "1.37" gives 37. A partly written or older value would fail the prefix
        // check or the check that the number never falls.
        const auto n = latest.fromFirstOccurrenceOf (".", false, false).getIntValue();
        ASSERT_GE (n, last);
        last = n;
    }

    worker.join();

    // After the join, the last of the 150 writes is what memory and disk both hold.
    EXPECT_EQ (reader.readText ("updates.Sbrl.latest", {}), "1." + juce::String (writes));
    const auto values = settingsOnDisk (home.settingsFile());
    EXPECT_EQ (values["updates.Sbrl.latest"], "1." + juce::String (writes));
    EXPECT_EQ (values["updates.Sbrl.checkedAt"], juce::String (writes));
}

// Keys written together reach other programs together: a reader of the file
// never finds a new version beside the time of an older answer.
TEST (SharedSettings, KeysWrittenTogetherArriveOnDiskTogether)
{
    TempHome home;
    Settings settings;
    constexpr int writes = 100;
    std::atomic<bool> done { false };
    int reads = 0, torn = 0;

    std::thread reader ([&]
    {
        while (! done)
        {
            const auto values = settingsOnDisk (home.settingsFile());

            // Each writeTexts call gives both keys the same number, so any mismatch means one file
            // showed keys from two different saves.
            if (values["updates.Sbrl.latest"] != values["updates.Sbrl.checkedAt"])
                ++torn;

            ++reads;
        }
    });

    for (int i = 1; i <= writes; ++i)
    {
        juce::StringPairArray answer (false);
        answer.set ("updates.Sbrl.latest", juce::String (i));
        answer.set ("updates.Sbrl.checkedAt", juce::String (i));
        settings.writeTexts (answer);
    }

    done = true;
    reader.join();

    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    // At least writes / 10 = 10 reads must happen, so the test cannot pass without the reader
    // overlapping the writes.
    EXPECT_GT (reads, writes / 10) << "the reader hardly ran";
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["updates.Sbrl.checkedAt"], juce::String (writes));
}

// Two processes writing their own keys at the same time: every key of both
// must end up in the file. The test runs its own executable a second time as
// the other process.
namespace
{
// The child reads the path of the parent's go file from this variable.
constexpr const char* childVariable = "SOBREL_SETTINGS_WRITER";
constexpr int keysPerProcess = 150;

void writeKeys (Settings& settings, const char* prefix)
{
    for (int i = 0; i < keysPerProcess; ++i)
        settings.writeText (juce::String (prefix) + juce::String (i), juce::String (i));
}
} // namespace

TEST (SharedSettingsWriterProcess, WritesItsKeysWhenStartedByTheCrossProcessTest)
{
    // In a normal run the variable is unset and this test skips itself.
    const char* go = std::getenv (childVariable);

    if (go == nullptr)
        GTEST_SKIP() << "runs only as the other process of the cross-process test";

    Settings settings;
    ASSERT_NE (settings.userSettings(), nullptr);
    // Creating child-ready beside the go file tells the parent that the child has opened its
    // settings.
    juce::File (go).getSiblingFile ("child-ready").create();

    // Start together with the parent.
    for (int i = 0; i < 1000 && ! juce::File (go).exists(); ++i)
        juce::Thread::sleep (5);

    // The child writes child.0 to child.149, one save per key.
    writeKeys (settings, "child.");
}

TEST (SharedSettings, TwoProcessesWritingAtOnceLoseNoKey)
{
    TempHome home;
    const auto go = home.home().getChildFile ("go");
    const auto ready = home.home().getChildFile ("child-ready");

    juce::ChildProcess child;
    bool started = false;

    {
        // Only the child is started with the variable set.
        const sobrel::test::ScopedEnv childGo (childVariable, go.getFullPathName().toStdString());
        // The child runs this same executable, filtered to the writer test above.
        started = child.start (juce::StringArray {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--gtest_filter=SharedSettingsWriterProcess.*" }, 0);
    }

    ASSERT_TRUE (started);

    Settings settings;
    ASSERT_NE (settings.userSettings(), nullptr);

    // The parent waits up to 2000 × 5 ms = 10 s for the child to report that it is ready.
    for (int i = 0; i < 2000 && ! ready.exists(); ++i)
        juce::Thread::sleep (5);

    ASSERT_TRUE (ready.exists()) << "the other process never started";
    // Creating the go file releases the child, which waits for it for up to 1000 × 5 ms = 5 s.
    go.create();
    writeKeys (settings, "parent.");

    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    // An exit code of 0 means the child's test run did not fail.
    EXPECT_EQ (child.getExitCode(), 0u);

    const auto values = settingsOnDisk (home.settingsFile());

    // All 150 keys from each process must be on disk with their values.
    for (int i = 0; i < keysPerProcess; ++i)
    {
        EXPECT_EQ (values["parent." + juce::String (i)], juce::String (i)) << i;
        EXPECT_EQ (values["child." + juce::String (i)], juce::String (i)) << i;
    }
}

#include "tests/toolkit/support/TempHome.h"
#include "toolkit/ui/Settings.h"
#include "toolkit/ui/SettingsLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using orlen5::test::TempHome;
using orlen5::test::settingsOnDisk;
using orlen5::ui::Settings;
using orlen5::ui::detail::SettingsFileLock;
using orlen5::ui::detail::SharedSettingsFile;

namespace
{
class ScopedUmask
{
public:
    explicit ScopedUmask (mode_t mask) : old (::umask (mask)) {}
    ~ScopedUmask() { ::umask (old); }

private:
    mode_t old;
};
} // namespace

TEST (SettingsLock, TheLockFileSitsWithTheSettingsAndOnlyItsUserMayOpenIt)
{
    // Even a process that lets everyone write its new files.
    const ScopedUmask permissive (0);

    TempHome home;
    Settings settings;
    settings.writeBool (Settings::showTooltipsKey, false);

    const auto lock = home.settingsLockFile();
    struct stat info {};
    ASSERT_EQ (::lstat (lock.getFullPathName().toRawUTF8(), &info), 0) << "no lock file beside the settings";
    EXPECT_TRUE (S_ISREG (info.st_mode));
    EXPECT_EQ (info.st_mode & 07777, (mode_t) 0600);
    EXPECT_EQ (info.st_uid, ::getuid());

    // Nothing else is left behind in the folder.
    const auto files = home.settingsFile().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ (files.size(), 2);
}

// Two copies of the toolkit in one process (two plug-in formats, or two of
// our products, loaded by one host) each have their own shared file. Their
// saves must exclude each other as two processes' saves do.
TEST (SettingsLock, TwoCopiesInOneProcessWritingAtOnceLoseNoKey)
{
    TempHome home;
    constexpr int keysPerCopy = 150;

    SharedSettingsFile first, second;
    ASSERT_NE (first.userFile(), nullptr);
    ASSERT_NE (second.userFile(), nullptr);
    ASSERT_NE (first.userFile(), second.userFile());

    std::atomic<int> waiting { 2 };

    const auto writeKeys = [&] (SharedSettingsFile& copy, const juce::String& prefix)
    {
        --waiting;

        while (waiting > 0)
            std::this_thread::yield();

        for (int i = 0; i < keysPerCopy; ++i)
            copy.store (prefix + juce::String (i), juce::String (i));
    };

    std::thread a (writeKeys, std::ref (first), "first.");
    std::thread b (writeKeys, std::ref (second), "second.");
    a.join();
    b.join();

    const auto values = settingsOnDisk (home.settingsFile());
    int lost = 0;

    for (int i = 0; i < keysPerCopy; ++i)
        for (const char* prefix : { "first.", "second." })
            if (values[prefix + juce::String (i)] != juce::String (i))
                ++lost;

    EXPECT_EQ (lost, 0) << "of " << 2 * keysPerCopy << " keys";
}

// Another copy of the toolkit took the lock and stopped (a host frozen in a
// debugger, a process stopped by a signal). Opening and reading wait for
// nothing; a write waits for the lock only so long, then saves without it,
// and other readers see its value at once meanwhile.
TEST (SettingsLock, AHolderThatNeverLetsGoDelaysAWriteOnlyForTheBoundedWait)
{
    TempHome home;
    home.writeSettings (orlen5::test::settingsXml ({ { "showTooltips", "0" } }));

    auto stuck = std::make_unique<SettingsFileLock> (home.settingsLockFile(), 0);
    ASSERT_TRUE (stuck->isHeld());

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    struct Times { double read, write; bool value; };

    Settings reader;
    ASSERT_NE (reader.userSettings(), nullptr);

    auto writer = std::async (std::launch::async, [&]
    {
        Times t {};
        const auto start = now();
        Settings settings;
        t.value = settings.readBool (Settings::showTooltipsKey, true);
        t.read = now() - start;
        settings.writeBool (Settings::checkForUpdatesKey, false);
        t.write = now() - start - t.read;
        return t;
    });

    const auto bound = SharedSettingsFile::lockWaitMilliseconds;
    bool seenWhileWaiting = false;

    for (const auto giveUp = now() + bound + 30000.0; now() < giveUp;)
    {
        const bool value = reader.readBool (Settings::checkForUpdatesKey, true);

        if (writer.wait_for (std::chrono::seconds (0)) == std::future_status::ready)
            break;

        if (! value)
        {
            seenWhileWaiting = true;
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    EXPECT_TRUE (seenWhileWaiting) << "a reader waited for the writer's lock";
    ASSERT_EQ (writer.wait_for (std::chrono::milliseconds (bound + 30000)), std::future_status::ready)
        << "the writer hangs";
    const auto t = writer.get();

    EXPECT_FALSE (t.value);
    EXPECT_LT (t.read, bound) << "opening waited for the lock";
    EXPECT_GE (t.write, bound - 1) << "the write did not wait for the lock";
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["checkForUpdates"], "0");

    // Once the holder lets go, the toolkit holds nothing after its writes.
    stuck.reset();
    reader.writeBool (Settings::showTooltipsKey, true);
    EXPECT_TRUE (SettingsFileLock (home.settingsLockFile(), 0).isHeld());
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["showTooltips"], "1");
}

// A writer that is told to stop (an update check whose editor is closing)
// gives up its wait for another copy's lock at once and saves nothing around
// that lock. Its values stay set here and go out with the next save, or when
// the last holder closes, which waits for the lock only briefly.
TEST (SettingsLock, AWriteToldToStopWaitingKeepsItsValuesForTheNextSave)
{
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    for (const bool closing : { false, true })
    {
        SCOPED_TRACE (closing ? "the last holder closes while the lock is still held" : "the lock is let go and another key written");

        TempHome home;
        home.writeSettings (orlen5::test::settingsXml ({ { "showTooltips", "1" } }));
        auto otherCopy = std::make_unique<SettingsFileLock> (home.settingsLockFile(), 0);
        ASSERT_TRUE (otherCopy->isHeld());

        auto settings = std::make_unique<Settings>();
        ASSERT_NE (settings->userSettings(), nullptr);

        juce::StringPairArray answer (false);
        answer.set ("updates.Sbrl.latest", "1.4.0");
        answer.set ("updates.Sbrl.checkedAt", "1700000000000");

        std::atomic<bool> asked { false }, stop { false };
        auto writer = std::async (std::launch::async, [&]
        {
            settings->writeTexts (answer, [&] { asked = true; return ! stop.load(); });
            return now();
        });

        for (const auto giveUp = now() + 5000.0; ! asked && now() < giveUp;)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        ASSERT_TRUE (asked) << "the write never waited for the lock";
        EXPECT_EQ (writer.wait_for (std::chrono::milliseconds (100)), std::future_status::timeout) << "the write did not wait";

        const auto stopped = now();
        stop = true;
        // Going on waiting would take most of the bounded wait; stopping takes
        // a moment, however loaded the machine.
        ASSERT_EQ (writer.wait_for (std::chrono::seconds (10)), std::future_status::ready);
        EXPECT_LT (writer.get() - stopped, SharedSettingsFile::lockWaitMilliseconds / 2.0) << "the write went on waiting after the stop";

        EXPECT_EQ (settings->readText ("updates.Sbrl.latest", {}), "1.4.0") << "readers see the values at once";
        EXPECT_FALSE (settingsOnDisk (home.settingsFile()).containsKey ("updates.Sbrl.latest"))
            << "saved around the other copy's lock";

        if (closing)
        {
            const auto closingAt = now();
            settings.reset();
            EXPECT_LT (now() - closingAt, SharedSettingsFile::lockWaitMilliseconds / 2.0) << "closing waited for the other copy's lock";
        }
        else
        {
            otherCopy.reset();
            settings->writeBool (Settings::showTooltipsKey, false);
        }

        const auto values = settingsOnDisk (home.settingsFile());
        EXPECT_EQ (values["updates.Sbrl.latest"], "1.4.0");
        EXPECT_EQ (values["updates.Sbrl.checkedAt"], "1700000000000");
        EXPECT_EQ (values["showTooltips"], closing ? "1" : "0");
    }
}

TEST (SettingsLock, AWriteGoesOnWhenNoLockCanBeTaken)
{
    // A folder where the lock file goes: it cannot be opened, so there is
    // nothing to wait for.
    TempHome home;
    ASSERT_TRUE (home.settingsLockFile().createDirectory());
    EXPECT_FALSE (SettingsFileLock (home.settingsLockFile(), 0).isHeld());

    Settings settings;
    settings.writeText ("updates.Sbrl.latest", "1.4.0");
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["updates.Sbrl.latest"], "1.4.0");
}

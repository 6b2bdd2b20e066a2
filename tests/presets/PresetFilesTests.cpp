/*
 * Tests the file side of presets: per-user preset folders, finding the account's home directory
 * through a password-database lookup, and atomic file writes. Home lookup is driven by
 * FakeDatabase, which refuses buffers smaller than `needed` and logs each size it is offered. The
 * write tests work inside a TempFolder and use SyscallSpy to watch or fail the flush and the final
 * rename. namesIn reads each folder back to prove no temporary file survives.
 * AtomicTempFile::sequence is read before a write to predict the temporary name that write will
 * use.
 */
#include "PresetTestSupport.h"
#include "SyscallSpy.h"

#include "presets/AtomicFile.h"
#include "presets/PresetFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessal::files;
using namespace presets_test;

namespace
{
// Suffix appended to each home directory to form this product's preset folder.
const std::string tail = "/.config/Tessal Audio/Presets/Sobrel Subharmonic Synthesizer";

// Returns the file names sorted, so listings compare the same whatever order directory iteration
// yields.
std::vector<std::string> namesIn (const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator (folder))
        names.push_back (e.path().filename().string());
    std::sort (names.begin(), names.end());
    return names;
}

// A user database that wants at least `needed` bytes of buffer.
struct FakeDatabase
{
    size_t needed = 0;
    const char* home = "/home/account";
    bool hasRecord = true;
    std::vector<size_t> sizesAsked;

    detail::PasswordLookup lookup()
    {
        // Takes the reentrant getpwuid_r shape. Returning ERANGE asks the caller for a bigger
        // buffer, and returning 0 with *found left null means the user has no record.
        return [this] (uid_t, passwd* record, char* buffer, size_t size, passwd** found)
        {
            sizesAsked.push_back (size);
            *found = nullptr;
            if (size < needed)
                return ERANGE;
            if (! hasRecord)
                return 0;
            // Points at the fixed home string instead of copying into the buffer, so the buffer's
            // contents never matter.
            record->pw_dir = const_cast<char*> (home);
            (void) buffer;
            *found = record;
            return 0;
        };
    }
};
} // namespace

TEST (PresetFiles, PresetFoldersOnThisPlatform)
{
    const std::string name = "Sobrel Subharmonic Synthesizer";
    // An empty sandbox home adds nothing. A sandbox home that is given adds a second folder after
    // the account one.
    EXPECT_EQ (userPresetDirectoriesFor ("/home/a", "", name), std::vector<std::string> { "/home/a" + tail });
    EXPECT_EQ (userPresetDirectoriesFor ("/home/a", "/sandbox/home", name),
               (std::vector<std::string> { "/home/a" + tail, "/sandbox/home" + tail }));
    EXPECT_EQ (userPresetDirectoriesFor ("", "/sandbox/home", name), std::vector<std::string> { "/sandbox/home" + tail });
    // With neither home known there is nowhere to look, so the list is empty rather than relative.
    EXPECT_TRUE (userPresetDirectoriesFor ("", "", name).empty());

    // 120 bytes is the longest product name accepted; the 121-byte name in the list below is
    // refused.
    EXPECT_EQ (userPresetDirectoriesFor ("/h", "", std::string (120, 'n')).size(), 1u);

    // Each name is refused even with both homes given. The list covers empty and dot names,
    // separators, a trailing dot or space, control bytes, and the characters quote, colon,
    // asterisk, angle brackets, question mark, backslash and bar.
    for (const std::string& bad : std::vector<std::string> { "", ".", "..", "A/B", "Synth.", "Synth ", "a\tb", "a\x7f", "a\"b", "a:b", "a*b",
                                   "a<b", "a>b", "a?b", "a\\b", "a|b", std::string (121, 'n') })
    {
        SCOPED_TRACE (bad);
        EXPECT_TRUE (userPresetDirectoriesFor ("/home/a", "/s", bad).empty());
    }

    const auto defaults = defaultUserPresetDirectories (name);
    ASSERT_FALSE (defaults.empty());
    // The real entry point puts the account home's folder first.
    EXPECT_EQ (defaults.front(), accountHomeDirectory() + tail);
}

TEST (PresetFiles, AccountHomeGrowsTheBufferUntilTheDatabaseAnswers)
{
    FakeDatabase db;
    db.needed = 70000;
    // Starting at 1024, the buffer doubles until it is at least 70000. Sizes 1024 through 65536
    // are refused and 131072 succeeds, eight lookups in all.
    EXPECT_EQ (detail::accountHomeDirectory (db.lookup(), 1024, "/env/home"), "/home/account");
    EXPECT_EQ (db.sizesAsked, (std::vector<size_t> { 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072 }));

    FakeDatabase unknownSize;
    // A negative size hint makes the first try 16384 bytes, and here that fits at once.
    EXPECT_EQ (detail::accountHomeDirectory (unknownSize.lookup(), -1, nullptr), "/home/account");
    EXPECT_EQ (unknownSize.sizesAsked, std::vector<size_t> { 16384 });

    FakeDatabase endless;
    endless.needed = std::numeric_limits<size_t>::max();
    // A database that never accepts makes the growth stop at no more than 1 MiB, then the HOME
    // value passed in is used.
    EXPECT_EQ (detail::accountHomeDirectory (endless.lookup(), 1024, "/env/home"), "/env/home");
    EXPECT_LE (endless.sizesAsked.back(), size_t (1) << 20);
}

TEST (PresetFiles, AccountHomeFallsBackToHome)
{
    FakeDatabase noRecord;
    noRecord.hasRecord = false;
    // With no record the HOME value is used. An empty or null HOME gives an empty result instead
    // of a guess.
    EXPECT_EQ (detail::accountHomeDirectory (noRecord.lookup(), 1024, "/env/home"), "/env/home");
    EXPECT_EQ (detail::accountHomeDirectory (noRecord.lookup(), 1024, ""), "");
    EXPECT_EQ (detail::accountHomeDirectory (noRecord.lookup(), 1024, nullptr), "");

    FakeDatabase emptyHome;
    emptyHome.home = "";
    // An empty home in the record counts as no answer.
    EXPECT_EQ (detail::accountHomeDirectory (emptyHome.lookup(), 1024, "/env/home"), "/env/home");

    // The second value counts as a sandbox home only when it is non-empty and differs from the
    // account home.
    EXPECT_EQ (detail::sandboxHomeDirectory ("/home/a", "/home/a"), "");
    EXPECT_EQ (detail::sandboxHomeDirectory ("/home/a", "/containers/x"), "/containers/x");
    EXPECT_EQ (detail::sandboxHomeDirectory ("/home/a", ""), "");
    EXPECT_EQ (detail::sandboxHomeDirectory ("/home/a", nullptr), "");
}

TEST (PresetFiles, AtomicWriteCreatesFoldersReplacesAndLeavesNoTemporary)
{
    TempFolder temp;
    // Two missing folder levels sit above the target, and the write must create them.
    const auto target = temp.path() / "a" / "b" / "Deep Floor.tspreset";

    ASSERT_TRUE (writeTextFileAtomic (target.string(), "first\n"));
    EXPECT_EQ (readBytes (target), "first\n");
    ASSERT_TRUE (writeTextFileAtomic (target.string(), "second\n"));
    EXPECT_EQ (readBytes (target), "second\n");
    // Only the target remains after two writes, so each temporary was renamed away.
    EXPECT_EQ (namesIn (target.parent_path()), std::vector<std::string> { "Deep Floor.tspreset" });

    // A directory at the target path makes the write fail, and that directory is left in place.
    EXPECT_FALSE (writeTextFileAtomic ((temp.path() / "a").string(), "folder in the way\n"));
    EXPECT_TRUE (std::filesystem::is_directory (temp.path() / "a"));
}

TEST (PresetFiles, FlushesToDiskBeforePublishingUnderTheTemporaryName)
{
    TempFolder temp;
    const auto target = temp.path() / "Deep Floor.tspreset";
    writeBytes (target, "old\n");

    SyscallSpy spy;
    std::vector<std::string> seenAtPublish;
    // Taken just before the rename, while the new bytes exist only in the temporary.
    spy.beforePublish = [&] (const char*) { seenAtPublish = namesIn (temp.path()); };

    // This sequence value names the temporary the next write will create.
    const auto first = AtomicTempFile::sequence.load();
    ASSERT_TRUE (writeTextFileAtomic (target.string(), "new\n"));

    // The flush comes before the rename, so the file only becomes visible under the target name
    // once its bytes are on disk.
    EXPECT_EQ (spy.events, (std::vector<std::string> { "fsync", "rename" }));
    // The temporary name is the target name, ".tmp-", the process id, "-" and the sequence. For
    // pid 4321 and sequence 7 it is "Deep Floor.tspreset.tmp-4321-7".
    const auto expectedTemp = "Deep Floor.tspreset.tmp-" + std::to_string (::getpid()) + "-" + std::to_string (first);
    EXPECT_EQ (seenAtPublish, (std::vector<std::string> { "Deep Floor.tspreset", expectedTemp }));
    EXPECT_EQ (readBytes (target), "new\n");
}

TEST (PresetFiles, AFailedFlushKeepsTheOldFile)
{
    TempFolder temp;
    const auto target = temp.path() / "Deep Floor.tspreset";
    writeBytes (target, "old\n");

    SyscallSpy spy;
    spy.failFsyncWith = EIO;
    // A failed flush makes the write report failure without renaming, and the temporary is
    // removed.
    EXPECT_FALSE (writeTextFileAtomic (target.string(), "new\n"));
    EXPECT_EQ (readBytes (target), "old\n");
    EXPECT_EQ (namesIn (temp.path()), std::vector<std::string> { "Deep Floor.tspreset" });
}

TEST (PresetFiles, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    TempFolder temp;
    const auto target = temp.path() / "Deep Floor.tspreset";
    writeBytes (target, "old\n");

    // A file size limit makes write() fail part-way, as a full disk does.
    std::signal (SIGXFSZ, SIG_IGN);
    // The saved limit is restored right after the write, so later steps and tests can write files
    // of any size.
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // 4096 bytes lets part of the 100000-byte content land before write() is refused. SIGXFSZ is
    // ignored above so that refusal comes back as an error instead of ending the test process.
    small.rlim_cur = 4096;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);

    const bool written = writeTextFileAtomic (target.string(), std::string (100000, 'x'));
    ::setrlimit (RLIMIT_FSIZE, &saved);

    EXPECT_FALSE (written);
    // The old content survives, and the partly written temporary is deleted.
    EXPECT_EQ (readBytes (target), "old\n");
    EXPECT_EQ (namesIn (temp.path()), std::vector<std::string> { "Deep Floor.tspreset" });
}

TEST (PresetFiles, ATakenTemporaryNameMovesOnToTheNextNumber)
{
    TempFolder temp;
    const auto target = temp.path() / "X.tspreset";
    const auto pid = std::to_string (::getpid());
    // Predicts the next two temporary names and fills them with leftovers before writing.
    const auto next = AtomicTempFile::sequence.load();
    const auto leftover1 = "X.tspreset.tmp-" + pid + "-" + std::to_string (next);
    const auto leftover2 = "X.tspreset.tmp-" + pid + "-" + std::to_string (next + 1);
    writeBytes (temp.path() / leftover1, "left over 1");
    writeBytes (temp.path() / leftover2, "left over 2");

    ASSERT_TRUE (writeTextFileAtomic (target.string(), "new\n"));
    // The sequence moves on by three: two taken names were skipped and the third was used.
    EXPECT_EQ (AtomicTempFile::sequence.load(), next + 3);
    EXPECT_EQ (readBytes (target), "new\n");
    // The write neither overwrites nor removes leftovers it did not create.
    EXPECT_EQ (readBytes (temp.path() / leftover1), "left over 1");
    EXPECT_EQ (namesIn (temp.path()), (std::vector<std::string> { "X.tspreset", leftover1, leftover2 }));
}

TEST (PresetFiles, PublishingWithoutReplacingNeverOverwritesAnotherWriter)
{
    TempFolder temp;
    const auto target = temp.path() / "New.tspreset";

    // keepExisting publishes only when the target name is still free.
    EXPECT_EQ (writeTextFile (target.string(), "mine\n", Publish::keepExisting), WriteOutcome::written);
    EXPECT_EQ (readBytes (target), "mine\n");

    // A second write to an existing name reports targetExists and keeps the first content.
    EXPECT_EQ (writeTextFile (target.string(), "again\n", Publish::keepExisting), WriteOutcome::targetExists);
    EXPECT_EQ (readBytes (target), "mine\n");

    // Another instance publishes the same name between our check and our rename.
    const auto raced = temp.path() / "Raced.tspreset";
    SyscallSpy spy;
    // The hook creates the target between the existence check and the rename, so only the
    // no-replace move itself can notice it.
    spy.beforePublish = [&] (const char*) { writeBytes (raced, "theirs\n"); };
    EXPECT_EQ (writeTextFile (raced.string(), "mine\n", Publish::keepExisting), WriteOutcome::targetExists);
    EXPECT_EQ (readBytes (raced), "theirs\n");
    // After losing the race, no temporary file is left behind.
    EXPECT_EQ (namesIn (temp.path()), (std::vector<std::string> { "New.tspreset", "Raced.tspreset" }));

    // The no-replace move on its own.
    const auto from = temp.path() / "from";
    writeBytes (from, "x");
    // renameNoReplace returns an errno value: EEXIST when the destination exists, and 0 after a
    // move, which also removes the source name.
    EXPECT_EQ (detail::renameNoReplace (from, target), EEXIST);
    EXPECT_EQ (detail::renameNoReplace (from, temp.path() / "fresh"), 0);
    EXPECT_FALSE (std::filesystem::exists (from));
}

/*
 * Tests Store, which lists, loads and looks up preset files for one product code across an ordered
 * list of folders, together with the low-level file helpers it reads through. Listing judges each
 * file by its header, keeps one entry per case-insensitive name with the earlier folder winning,
 * then sorts and caps the result. Loading accepts only ids naming a regular file directly inside
 * one of the folders, then checks size, format and product. The fixture's folders do not exist
 * until a test writes into them.
 */
#include "PresetTestSupport.h"

#include "presets/PresetFormat.h"
#include "presets/PresetStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessal::presets;
using namespace presets_test;

namespace
{
// Every test gets a fresh temporary folder, and the store searches first before second, which
// decides which copy wins when names collide.
struct StoreFixture : ::testing::Test
{
    TempFolder temp;
    std::filesystem::path first = temp.path() / "first";
    std::filesystem::path second = temp.path() / "second";
    Store store { "Sbrl", { first.string(), second.string() } };

    void put (const std::filesystem::path& folder, const std::string& file, const std::string& name)
    {
        writeBytes (folder / file, presetFile (name));
    }

    std::vector<std::string> listedNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : store.list())
            names.push_back (e.name);
        return names;
    }
};
} // namespace

// A file is listed only if it has a non-empty stem and the extension in any letter case, sits
// directly in a folder, is a regular file and starts with a valid header for this product. The
// foreign, empty, malformed and CRLF headers are all skipped.
TEST_F (StoreFixture, ListsOnlyThisProductsPresetFilesDirectlyInTheFolders)
{
    put (first, "Warm.TSPRESET", "Warm");
    put (first, "Deep.tspreset", "Deep");
    put (first, ".tspreset", "Nine Bytes");
    put (first, "x.tspreset.bak", "Backup");
    put (first / "sub", "Nested.tspreset", "Nested");
    writeBytes (first / "Other.tspreset", presetFile ("Other", "Othr"));
    writeBytes (first / "Empty.tspreset", "");
    writeBytes (first / "Broken.tspreset", "TESSAL-PRESET 1\nproduct Sbrl\nname  Broken\n");
    writeBytes (first / "Crlf.tspreset", "TESSAL-PRESET 1\r\nproduct Sbrl\r\nname Crlf\r\n");
    std::filesystem::create_directories (first / "Folder.tspreset");
    // A body that is damaged past the header still lists; loading refuses it.
    writeBytes (first / "Body.tspreset", header ("Sbrl", "Body") + "params nonsense\n");

    EXPECT_EQ (listedNames(), (std::vector<std::string> { "Body", "Deep", "Warm" }));

    const auto entries = store.list();
    // Sorted by name, Warm is third, and its id is the full path with the file name's case kept.
    EXPECT_EQ (entries[2].id, (first / "Warm.TSPRESET").string());
}

TEST_F (StoreFixture, NamesThatDifferOnlyInCaseListOnceFirstFolderFirst)
{
    put (second, "bass.tspreset", "bass");
    put (first, "Bass.tspreset", "Bass");
    put (second, "Alpha.tspreset", "alpha");
    put (first, "zeta.tspreset", "Zeta");
    put (first, "Alp.tspreset", "Alp");
    put (first, "Under.tspreset", "_under");

    const auto entries = store.list();
    ASSERT_EQ (entries.size(), 5u);
    // ASCII-lowered byte order: '_' (0x5f) sorts before lowered letters, and a
    // prefix sorts first.
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "_under", "Alp", "alpha", "Bass", "Zeta" }));
    // The second folder's bass.tspreset is dropped because the first folder holds the same name in
    // other case, so five of the six files remain.
    EXPECT_EQ (entries[3].id, (first / "Bass.tspreset").string());
}

TEST_F (StoreFixture, KeepsTheFirstFourHundredInNameOrder)
{
    // Files are written from P404 down to P000, so the kept set does not follow creation order;
    // the listing still keeps the 400 smallest names.
    for (int i = 0; i < 405; ++i)
    {
        char name[16];
        std::snprintf (name, sizeof name, "P%03d", 404 - i);
        put (first, std::string (name) + ".tspreset", name);
    }

    const auto names = listedNames();
    ASSERT_EQ (names.size(), 400u);
    EXPECT_EQ (names.front(), "P000");
    EXPECT_EQ (names.back(), "P399");
    // Capping the list leaves all 405 files on disk.
    EXPECT_EQ (countFiles (first), 405u);
}

TEST_F (StoreFixture, MissingFoldersListNothing)
{
    EXPECT_TRUE (store.list().empty());
    Store none { "Sbrl", {} };
    EXPECT_TRUE (none.list().empty());
}

TEST_F (StoreFixture, LoadReadsBackExactlyAndChecksOwnership)
{
    // Each p line holds a parameter id and the hex bit pattern of its float, read back here as
    // 0.8f and 2.0f.
    const std::string params = "params 2\np blend 3f4ccccd\np detect 40000000\n";
    writeBytes (first / "Deep.tspreset", presetFile ("Deep Floor", "Sbrl", params));
    writeBytes (first / "sub" / "Deep.tspreset", presetFile ("Deep Floor", "Sbrl", params));
    writeBytes (temp.path() / "Deep.tspreset", presetFile ("Deep Floor", "Sbrl", params));

    Preset out;
    const auto good = store.load ((first / "Deep.tspreset").string(), out);
    ASSERT_TRUE (good.succeeded()) << good.message;
    EXPECT_EQ (out.name, "Deep Floor");
    EXPECT_EQ (out.params, (std::vector<std::pair<std::string, float>> { { "blend", 0.8f }, { "detect", 2.0f } }));

    const std::string notOwned = "That is not one of this plugin's presets.";
    // Each of these must be refused with code 6 and an emptied name. They are an empty id, files
    // in the parent folder or a subfolder, paths climbing out with .., a backslash spelling, a
    // missing file, a directory and the bare extension.
    const std::vector<std::string> refused {
        "",
        (temp.path() / "Deep.tspreset").string(),
        (first / "sub" / "Deep.tspreset").string(),
        (first / "sub" / ".." / "Deep.tspreset").string(),
        first.string() + "/..\\Deep.tspreset",
        (first / "Missing.tspreset").string(),
        (first / "sub").string(),
        (first / ".tspreset").string(),
    };

    for (const auto& id : refused)
    {
        SCOPED_TRACE (id);
        out.name = "stale";
        const auto result = store.load (id, out);
        EXPECT_EQ (result.code, 6);
        EXPECT_EQ (result.message, notOwned);
        EXPECT_TRUE (out.name.empty());
    }

    // A differently spelled but equal folder text still matches after lexical normalising.
    EXPECT_TRUE (store.load (first.string() + "/./Deep.tspreset", out).succeeded());
}

TEST_F (StoreFixture, LoadRefusesOversizedAndForeignFiles)
{
    // One byte over 1048576 fails for size with code 7, while exactly 1048576 bytes passes that
    // check and fails as not a preset with code 8. So the limit is inclusive and size is judged
    // before content.
    writeBytes (first / "Huge.tspreset", std::string (1048577, 'x'));
    writeBytes (first / "Other.tspreset", presetFile ("Other", "Othr"));
    writeBytes (first / "Exact.tspreset", std::string (1048576, 'x'));

    Preset out;
    auto result = store.load ((first / "Huge.tspreset").string(), out);
    EXPECT_EQ (result.code, 7);
    EXPECT_EQ (result.message, "That file is too large to be a preset.");

    result = store.load ((first / "Other.tspreset").string(), out);
    EXPECT_EQ (result.code, 9);
    EXPECT_EQ (result.message, "This preset belongs to a different plugin.");

    result = store.load ((first / "Exact.tspreset").string(), out);
    EXPECT_EQ (result.code, 8);
    EXPECT_EQ (result.message, "This is not a Tessal preset.");
}

TEST_F (StoreFixture, ExistingForFindsTheFileANameWouldUse)
{
    // The header here is broken, yet existingFor still finds the file, because it is where the
    // trimmed name "Bad" would be saved.
    writeBytes (first / "Bad.tspreset", "TESSAL-PRESET 1\nnot a product line\n");
    put (second, "Deep Floor.tspreset", "Deep Floor");

    Entry found;
    ASSERT_TRUE (store.existingFor ("  Bad ", found));
    EXPECT_EQ (found.name, "Bad");
    EXPECT_EQ (found.id, (first / "Bad.tspreset").string());

    ASSERT_TRUE (store.existingFor ("Deep Floor", found));
    EXPECT_EQ (found.id, (second / "Deep Floor.tspreset").string());

    EXPECT_FALSE (store.existingFor ("Nothing", found));
    EXPECT_FALSE (store.existingFor ("   ", found));
}

TEST_F (StoreFixture, NamesDifferingOnlyInCaseCountAsExistingOnCaseSensitiveDisks)
{
    put (first, "Bass.tspreset", "Bass");
    // A long name whose file stem carries a hash: only the stored name tells.
    std::string longName = "L", lowered = "l";
    for (int i = 0; i < 49; ++i)
    {
        longName += "\xc3\xa9";
        lowered += "\xc3\xa9";
    }
    put (second, "whatever.tspreset", longName);

    Entry found;
    ASSERT_TRUE (store.existingFor ("bass", found));
    EXPECT_EQ (found.name, "Bass");
    EXPECT_EQ (found.id, (first / "Bass.tspreset").string());

    ASSERT_TRUE (store.existingFor (lowered, found));
    EXPECT_EQ (found.name, longName);
}

TEST (PresetStoreFiles, APipeOrDeviceIsNeverOpenedAsAPreset)
{
    TempFolder temp;
    const auto fifo = temp.path() / "Pipe.tspreset";
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    // A blocking open of a pipe with no writer would hang here.
    const auto start = std::chrono::steady_clock::now();
    // openRegularFileForReading must return -1 for the pipe and for a device without blocking,
    // which the two-second bound checks.
    EXPECT_EQ (detail::openRegularFileForReading (fifo), -1);
    EXPECT_EQ (detail::openRegularFileForReading ("/dev/null"), -1);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (2));

    std::string prefix;
    EXPECT_FALSE (Store::readPrefix (fifo, 4096, prefix));

    writeBytes (temp.path() / "Real.tspreset", "abc");
    const int fd = detail::openRegularFileForReading (temp.path() / "Real.tspreset");
    EXPECT_GE (fd, 0);
    ::close (fd);

    Store store { "Sbrl", { temp.path().string() } };
    EXPECT_TRUE (store.list().empty());
    Preset out;
    // The pipe is neither listed nor loadable, and load reports it with the same not-owned code as
    // a missing file.
    EXPECT_EQ (store.load (fifo.string(), out).code, 6);
}

TEST (PresetStoreFiles, ReadPrefixReadsAtMostTheBytesAsked)
{
    TempFolder temp;
    writeBytes (temp.path() / "a", std::string (5000, 'a'));
    writeBytes (temp.path() / "empty", "");

    std::string out;
    // With 5000 bytes on disk and 4096 asked, exactly 4096 come back; an empty file, a missing
    // path and a directory all return false.
    ASSERT_TRUE (Store::readPrefix (temp.path() / "a", 4096, out));
    EXPECT_EQ (out.size(), 4096u);
    EXPECT_FALSE (Store::readPrefix (temp.path() / "empty", 4096, out));
    EXPECT_FALSE (Store::readPrefix (temp.path() / "missing", 4096, out));
    EXPECT_FALSE (Store::readPrefix (temp.path(), 4096, out));
}

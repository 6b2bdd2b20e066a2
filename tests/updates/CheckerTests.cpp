/*
 * Integration tests for the update Checker, run against a local test server process, a ManualClock
 * and a private settings home. Each test builds a Checker, points it at a server path that answers
 * in a chosen way, runs one check and inspects the shown info, the cached values on disk, the
 * failure count and the back-off. Helpers craft raw bodies and replies, a refusing port and tables
 * of waiting stages. These let the deadline and closing tests hold a request at each step of the
 * network path and time how fast it ends. Tear-down releases held lookups so no resolver thread
 * outlives a test.
 */
#include "updates/support/HangingLookup.h"
#include "updates/support/UpdateTestSupport.h"
#include "updates/support/WaitingStages.h"

#include "toolkit/ui/SettingsLock.h"
#include "updates/UpdateAddresses.h"
#include "updates/UpdateChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tessal::updates;
using namespace tessal::updates::test;
using orlen5::test::settingsOnDisk;

namespace
{
// One day in milliseconds, the step by which the cache tests move the wall clock.
constexpr juce::int64 day = 86'400'000;

// Closing the last user of the checker waits for nothing and takes
// milliseconds, also on a loaded machine under the sanitizers. Each fault it
// guards against is a wait of seconds (for a lookup, a connect, a silent
// server, another copy's lock), so a second tells the two apart. How fast it
// is, the benchmarks measure.
constexpr double closingHangMs = 1000.0;

// A request stopped without being woken notices the stop only when its wait
// for the network ends. Its usual longest wait is a second, as long as the
// patience above, so a lost wake-up would fail by chance. With this one, a
// request waiting for a connect sleeps on until the connect time-out, seconds
// away, and a lost wake-up fails every time.
constexpr int unwokenWaitMs = 60'000;

// The deadline ends a request within moments of running out; a stage it
// cannot end runs on for the rest of the test's wait.
constexpr double pastTheDeadlineMs = Checker::requestDeadlineMs + 1000.0;

// Copies the UTF-8 bytes without a terminating zero, so the body is exactly the text's byte
// length.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Encodes the text as UTF-16 behind the matching byte order mark, high byte first when bigEndian.
// Each character becomes one 16-bit unit, so the text must stay within 16-bit characters, as the
// ASCII JSON used here does.
juce::MemoryBlock utf16WithMark (const juce::String& text, bool bigEndian)
{
    juce::MemoryBlock block;
    const juce::uint8 mark[] = { bigEndian ? juce::uint8 (0xfe) : juce::uint8 (0xff), bigEndian ? juce::uint8 (0xff) : juce::uint8 (0xfe) };
    block.append (mark, 2);

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = static_cast<juce::uint16> (*p);
        const juce::uint8 unit[] = { juce::uint8 (bigEndian ? c >> 8 : c & 0xff), juce::uint8 (bigEndian ? c & 0xff : c >> 8) };
        block.append (unit, 2);
    }

    return block;
}

// A port on 127.0.0.1 that refuses connections: bound, never listening.
struct RefusingPort
{
    RefusingPort()
    {
        // Binding to port 0 lets the kernel choose a free loopback port, which getsockname reads
        // back. Without listen, a connect to it is refused, and port stays 0 if either call fails.
        fd = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof address;

        if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof address) == 0
            && ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);
    }

    ~RefusingPort() { ::close (fd); }

    int fd = -1;
    int port = 0;
};

class UpdateChecker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << "the stand-in update service did not start (python3 missing?)";
    }

    // Releases every lookup a test left hanging and waits up to five seconds for them to end, so
    // resolver threads from one test are not counted as leftovers in the next.
    void TearDown() override
    {
        lookups::releaseAll();
        lookups::waitUntilNoneHangs (5000);
    }

    std::vector<Stage> everyStage (const StalledPort& stalled) { return everyWaitingStage (server, stalled, refusing.port); }

    std::unique_ptr<Checker> makeChecker (const juce::String& endpoint)
    {
        // Each checker reads time from the fixture's ManualClock, so tests move wall and monotonic
        // time by assignment instead of sleeping.
        auto checker = std::make_unique<Checker>();
        checker->setClock (time.asClock());
        checker->configure ("Sbrl", "0.2.13", endpoint);
        return checker;
    }

    // One complete check; true when a worker was started.
    bool checkOnce (Checker& checker)
    {
        // Compares the started count before and after. A request turned away by the schedule, the
        // switches or missing configuration therefore returns false, even though waitForIdle
        // succeeds.
        const int before = checker.checksStarted();
        checker.requestCheck();
        EXPECT_TRUE (waitForIdle (checker));
        return checker.checksStarted() > before;
    }

    // Writes an older cached answer under the product's keys. Callers run configure again
    // afterwards so that the checker picks up the seeded values.
    void seedCache (Checker& checker, const juce::String& latest, juce::int64 checkedAt)
    {
        checker.settingsFile().writeText ("updates.Sbrl.latest", latest);
        checker.settingsFile().writeText ("updates.Sbrl.page", "https://tessal.invalid/old");
        checker.settingsFile().writeText ("updates.Sbrl.download", "https://tessal.invalid/old.tar");
        checker.settingsFile().writeText ("updates.Sbrl.checkedAt", juce::String (checkedAt));
    }

    TempHome home;
    // Removes the switch-off variable for the test, since any value of it, even empty or "0",
    // stops checks.
    ScopedEnv switchedOn { "TESSAL_NO_UPDATE_CHECK", std::nullopt };
    TestServer server;
    ManualClock time;
    RefusingPort refusing;
};

bool contains (const std::vector<int>& ids, int id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

TEST (UpdateIdentity, AsksForThisProductAtReservedAddresses)
{
    EXPECT_EQ (productCode(), "Sbrl");
    EXPECT_EQ (runningVersion(), "0.2.13");
    EXPECT_STREQ (platformName(), "linux");
    // The test build keeps the default addresses, which reach nobody.
    EXPECT_EQ (updateEndpoint(), "https://updates.tessal.invalid/api/updates");
    EXPECT_EQ (downloadFallbackAddress(), "https://tessal.invalid/downloads");
}

TEST_F (UpdateChecker, StoresATrimmedAnswerAndAsksAgainOnlyADayLater)
{
    server.writeFile ("ok", R"({"latest": "  1.4.0 ", "page": " https://tessal.invalid/sobrel ",
                                "download": {"linux": "https://tessal.invalid/sobrel.tar.xz", "mac": "https://tessal.invalid/sobrel.dmg"}})");
    // The answer's time is the wall clock at the moment of the check; the ManualClock does not
    // move on its own.
    const auto answeredAt = time.wall.load();

    {
        auto checker = makeChecker (server.endpoint ("file/ok"));
        ChangeCounter changes (*checker);

        ASSERT_TRUE (checkOnce (*checker));

        const auto requests = server.requests();
        ASSERT_EQ (requests.size(), 1u);
        // The request path is the endpoint's own path followed by the query with product, platform
        // and version.
        EXPECT_EQ (requests[0].path, "/file/ok/api/updates?product=Sbrl&platform=linux&version=0.2.13");
        EXPECT_EQ (requests[0].headers["Accept"], "application/json");

        const auto info = checker->info();
        EXPECT_EQ (info.product, "Sbrl");
        EXPECT_EQ (info.current, "0.2.13");
        EXPECT_EQ (info.latest, "1.4.0");
        EXPECT_EQ (info.page, "https://tessal.invalid/sobrel");
        // Of the download map only the entry for this platform is kept; the mac entry is ignored.
        EXPECT_EQ (info.download, "https://tessal.invalid/sobrel.tar.xz");
        EXPECT_EQ (info.checkedAt, answeredAt);
        EXPECT_EQ (changes.count, 1);

        // Written and saved at once, not after the file's deferred save.
        auto stored = settingsOnDisk (home.settingsFile());
        EXPECT_EQ (stored["updates.Sbrl.latest"], "1.4.0");
        EXPECT_EQ (stored["updates.Sbrl.page"], "https://tessal.invalid/sobrel");
        EXPECT_EQ (stored["updates.Sbrl.download"], "https://tessal.invalid/sobrel.tar.xz");
        EXPECT_EQ (stored["updates.Sbrl.checkedAt"], juce::String (answeredAt));

        EXPECT_FALSE (checkOnce (*checker)) << "no second request right after a success";
        EXPECT_EQ (changes.count, 1);
        EXPECT_EQ (checker->consecutiveFailures(), 0);
    }

    // A new checker (a later editor, or another session) knows the answer
    // from the cache and does not ask again within the day.
    auto later = makeChecker (server.endpoint ("file/ok"));
    EXPECT_EQ (later->info().latest, "1.4.0");
    EXPECT_EQ (later->info().checkedAt, answeredAt);
    EXPECT_FALSE (checkOnce (*later));

    // One second short of a day after the answer is not due; exactly a day is.
    time.wall = answeredAt + day - 1000;
    EXPECT_FALSE (checkOnce (*later)) << "a second short of a day";

    time.wall = answeredAt + day;
    EXPECT_TRUE (checkOnce (*later));
    EXPECT_EQ (server.requests().size(), 2u);
    EXPECT_EQ (later->info().checkedAt, answeredAt + day);
}

TEST_F (UpdateChecker, AnEditorOpenedWhileAnAnswerIsStoredKeepsThatAnswer)
{
    server.writeFile ("ok", R"({"latest": "1.4.0", "page": "https://tessal.invalid/new"})");
    auto checker = makeChecker (server.endpoint ("file/ok"));
    // A cache two days old, so the first check is due.
    seedCache (*checker, "0.2.14", time.wall.load() - 2 * day);
    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    const auto answeredAt = time.wall.load();

    auto* file = checker->settingsFile().userSettings();
    ASSERT_NE (file, nullptr);

    {
        // Holding the file's lock keeps the worker from storing the answer;
        // this thread may still read the file.
        const juce::ScopedLock storing (file->getLock());
        checker->requestCheck();
        ASSERT_TRUE (checker->isRunning());

        ASSERT_TRUE (waitUntil ([&] { return checker->info().latest == "1.4.0"; }))
            << "the answer is shown before it is stored";

        // A new editor configures the shared checker while the store waits.
        checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));

        // configure reloads the cache, yet while the store is pending the info must keep the fresh
        // answer rather than the seeded "0.2.14".
        const auto info = checker->info();
        EXPECT_EQ (info.latest, "1.4.0") << "the fresh answer, not the old cache";
        EXPECT_EQ (info.page, "https://tessal.invalid/new");
        EXPECT_EQ (info.checkedAt, answeredAt);
    }

    ASSERT_TRUE (waitForIdle (*checker));
    EXPECT_EQ (checker->info().latest, "1.4.0");
    EXPECT_EQ (settingsOnDisk (home.settingsFile())["updates.Sbrl.latest"], "1.4.0");

    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    EXPECT_EQ (checker->info().latest, "1.4.0");
    EXPECT_EQ (checker->info().checkedAt, answeredAt);
    // After the store the cache holds the fresh answer and its time, so a new configure finds
    // nothing due.
    EXPECT_FALSE (checkOnce (*checker)) << "the next tick does not ask again";
    EXPECT_EQ (server.requests().size(), 1u);
}

TEST_F (UpdateChecker, SwitchedOffByTheEnvironmentOrTheSetting)
{
    server.writeFile ("ok", R"({"latest": "1.4.0"})");
    auto checker = makeChecker (server.endpoint ("file/ok"));

    // An empty value, "1" and "0" each switch checks off; only the variable's absence allows them.
    for (const char* value : { "", "1", "0" })
    {
        const ScopedEnv off ("TESSAL_NO_UPDATE_CHECK", std::string (value));
        EXPECT_FALSE (checkOnce (*checker)) << "TESSAL_NO_UPDATE_CHECK=\"" << value << '"';
    }

    // A stored "0" for checkForUpdates also stops checks. It is read on each request, since the
    // "1" written later takes effect without a new configure.
    checker->settingsFile().writeText ("checkForUpdates", "0");
    EXPECT_FALSE (checkOnce (*checker));
    EXPECT_TRUE (server.requests().empty());

    // Turned back on, the next tick checks.
    checker->settingsFile().writeText ("checkForUpdates", "1");
    EXPECT_TRUE (checkOnce (*checker));
    EXPECT_EQ (server.requests().size(), 1u);
}

TEST_F (UpdateChecker, NothingToAskWithoutAnAddressProductOrVersion)
{
    // Each tuple leaves one of endpoint, product code and version empty; none may start a worker
    // or send a request.
    for (const auto& [productCode, version, endpoint] : { std::tuple<juce::String, juce::String, juce::String> { "Sbrl", "0.2.13", "" },
                                                           { "", "0.2.13", server.endpoint ("file/ok") },
                                                           { "Sbrl", "", server.endpoint ("file/ok") } })
    {
        Checker checker;
        checker.setClock (time.asClock());
        checker.configure (productCode, version, endpoint);
        EXPECT_FALSE (checkOnce (checker)) << productCode << " " << version << " " << endpoint;
    }

    EXPECT_TRUE (server.requests().empty());
}

TEST_F (UpdateChecker, BacksOffFromOneMinuteToSixHoursAndASuccessClearsIt)
{
    auto checker = makeChecker (server.endpoint ("status/404"));
    const juce::int64 minute = 60'000;
    const juce::int64 waits[] = { 1, 2, 4, 8, 16, 32, 64, 128, 256 };

    for (int failure = 1; failure <= 20; ++failure)
    {
        ASSERT_TRUE (checkOnce (*checker)) << "failure " << failure;

        // The expected wait after the n-th failure is 2^(n-1) minutes up to 256, then the six-hour
        // cap. The checker may add up to a quarter more, so after the third failure the wait lies
        // between 4 and 5 minutes.
        const auto base = (failure <= 9 ? waits[failure - 1] : 360) * minute;
        const auto wait = checker->nextAllowedTime() - time.monotonic.load();
        EXPECT_GE (wait, base) << "failure " << failure;
        EXPECT_LE (wait, base + base / 4) << "failure " << failure;
        // The failure count stops rising at 16 while the wait stays at the cap.
        EXPECT_EQ (checker->consecutiveFailures(), std::min (failure, 16));

        // One millisecond before nextAllowedTime nothing starts; setting the clock to exactly that
        // time lets the next loop's check run.
        time.monotonic = checker->nextAllowedTime() - 1;
        EXPECT_FALSE (checkOnce (*checker)) << "1 ms early, failure " << failure;
        time.monotonic = checker->nextAllowedTime();
    }

    EXPECT_EQ (server.requests().size(), 20u);

    server.writeFile ("ok", R"({"latest": "1.4.0"})");
    // Pointing the checker at a good address lets one success clear the failure count and reset
    // nextAllowedTime to 0.
    checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    ASSERT_TRUE (checkOnce (*checker));
    EXPECT_EQ (checker->consecutiveFailures(), 0);
    EXPECT_EQ (checker->nextAllowedTime(), 0);
    EXPECT_EQ (checker->info().latest, "1.4.0");
}

TEST_F (UpdateChecker, EveryKindOfAnswerAsOneTable)
{
    // Adds spaces before the closing brace until the text is totalBytes long, so a body's size can
    // be set exactly while it stays valid JSON.
    const auto pad = [] (const juce::String& json, int totalBytes)
    {
        // Spaces inside the object, so the text stays valid JSON.
        return json.substring (0, json.length() - 1)
               + juce::String::repeatedString (" ", totalBytes - (int) json.getNumBytesAsUTF8()) + "}";
    };

    server.writeFile ("latest", R"({"latest": " 1.4.0 ", "macVersion": "9", "version": "9"})");
    server.writeFile ("linuxVersion", R"({"latest": "", "linuxVersion": "1.5.0", "version": "9"})");
    server.writeFile ("version", R"({"version": " 1.6.0"})");
    server.writeFile ("array", R"(["1.4.0"])");
    server.writeFile ("noVersion", R"({"latest": "", "linuxVersion": " ", "version": "", "page": "https://tessal.invalid/p"})");
    server.writeFile ("objectVersion", R"({"latest": {}})");
    server.writeFile ("empty", juce::MemoryBlock());
    // largestRead is exactly maxBodyBytes and must be read whole; tooLong goes past the limit, so
    // the cut leaves the JSON unfinished; deep is that many opening brackets.
    server.writeFile ("largestRead", bytesOf (pad (R"({"latest": "1.7.0"})", Checker::maxBodyBytes)));
    server.writeFile ("tooLong", bytesOf (pad (R"({"latest": "1.7.0"})", Checker::maxBodyBytes + 2000)));
    server.writeFile ("deep", bytesOf (juce::String::repeatedString ("[", Checker::maxBodyBytes)));
    server.writeFile ("utf16le", utf16WithMark (R"({"latest": "1.8.0"})", false));
    server.writeFile ("utf16be", utf16WithMark (R"({"latest": "1.8.1"})", true));
    // For the redirect paths the file holds the Location sent back. Following toRedirectTwice
    // takes three hops before an answer, toRedirect takes two, and toFile leads away from http(s).
    server.writeFile ("toOk", "/file/latest/api/updates");
    server.writeFile ("toRedirect", "/redirect/toOk/api/updates");
    server.writeFile ("toRedirectTwice", "/redirect/toRedirect/api/updates");
    server.writeFile ("toFile", "file:///etc/hostname");

    const RefusingPort refusing;
    // A connect to this port is refused at once, so the row fails without waiting on a time-out.
    const auto nobody = "http://127.0.0.1:" + juce::String (refusing.port) + "/api/updates";

    struct Row { const char* what; juce::String endpoint; const char* latest; };

    // A null latest marks a row that must fail. The version is taken from "latest", then from the
    // platform's key, then from "version"; other platforms' keys are ignored.
    const Row rows[] = {
        { "\"latest\", trimmed",                     server.endpoint ("file/latest"),        "1.4.0" },
        { "platform key when \"latest\" is empty",   server.endpoint ("file/linuxVersion"),  "1.5.0" },
        { "\"version\" as the last resort",          server.endpoint ("file/version"),       "1.6.0" },
        { "UTF-16 little-endian with its mark",      server.endpoint ("file/utf16le"),       "1.8.0" },
        { "UTF-16 big-endian with its mark",         server.endpoint ("file/utf16be"),       "1.8.1" },
        { "a body of the largest size read whole",   server.endpoint ("file/largestRead"),   "1.7.0" },
        { "one redirect",                            server.endpoint ("redirect/toOk"),      "1.4.0" },
        { "two redirects",                           server.endpoint ("redirect/toRedirect"), "1.4.0" },
        { "status 404",                              server.endpoint ("status/404"),         nullptr },
        { "status 500",                              server.endpoint ("status/500"),         nullptr },
        { "a JSON array",                            server.endpoint ("file/array"),         nullptr },
        { "every version empty",                     server.endpoint ("file/noVersion"),     nullptr },
        { "a version that is not text",              server.endpoint ("file/objectVersion"), nullptr },
        { "an empty body",                           server.endpoint ("file/empty"),         nullptr },
        { "a body over 16,383 bytes, cut",           server.endpoint ("file/tooLong"),       nullptr },
        { "16,383 nested brackets",                  server.endpoint ("file/deep"),          nullptr },
        { "a transfer that breaks off",              server.endpoint ("truncated/latest"),   nullptr },
        { "three redirects",                         server.endpoint ("redirect/toRedirectTwice"), nullptr },
        { "a redirect away from the web",            server.endpoint ("redirect/toFile"),    nullptr },
        { "nothing listening",                       nobody,                                 nullptr },
    };

    const juce::int64 seededAt = time.wall.load() - 2 * day;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto checker = makeChecker (row.endpoint);
        seedCache (*checker, "0.2.14", seededAt);
        // configure after seeding makes each row start from the same two-day-old cache, so a due
        // check always runs.
        checker->configure ("Sbrl", "0.2.13", row.endpoint);
        const auto before = settingsOnDisk (home.settingsFile());

        ChangeCounter changes (*checker);
        ASSERT_TRUE (checkOnce (*checker));
        // Whatever the outcome, no stream is left open after the check.
        EXPECT_FALSE (checker->hasActiveStream());

        if (row.latest != nullptr)
        {
            EXPECT_EQ (checker->info().latest, row.latest);
            EXPECT_EQ (settingsOnDisk (home.settingsFile())["updates.Sbrl.latest"], row.latest);
            EXPECT_EQ (changes.count, 1);
            EXPECT_EQ (checker->consecutiveFailures(), 0);
        }
        else
        {
            EXPECT_EQ (checker->info().latest, "0.2.14");
            EXPECT_EQ (checker->info().page, "https://tessal.invalid/old");
            EXPECT_EQ (checker->info().checkedAt, seededAt);
            EXPECT_EQ (settingsOnDisk (home.settingsFile()), before) << "a failure leaves the cache alone";
            EXPECT_EQ (changes.count, 0);
            EXPECT_EQ (checker->consecutiveFailures(), 1);
        }
    }
}

// Header bytes come from the network as they are: text that is not UTF-8
// must neither trip the framework's check nor be read as another address.
TEST_F (UpdateChecker, AHeaderThatIsNotUtf8IsAFailedAnswer)
{
    const auto bytes = [] (const char* text, size_t size) { return juce::MemoryBlock (text, size); };
    const juce::String answer = R"({"latest": "1.4.0"})";
    // Builds a whole HTTP/1.0 200 reply with the given header line between Content-Type and
    // Content-Length, ending in the JSON answer, for the rows served in "raw" mode.
    const auto replyWith = [&] (const juce::MemoryBlock& header)
    {
        juce::MemoryBlock reply;
        const char* head = "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n";
        reply.append (head, std::strlen (head));
        reply.append (header.getData(), header.getSize());
        const auto rest = "\r\nContent-Length: " + juce::String (answer.getNumBytesAsUTF8()) + "\r\n\r\n" + answer;
        reply.append (rest.toRawUTF8(), rest.getNumBytesAsUTF8());
        return reply;
    };

    server.writeFile ("latest", answer);

    struct Row { const char* what; const char* file; juce::MemoryBlock bytes; const char* mode; bool answered; };

    // Each address that a misread Location would lead to answers, so that a
    // misread shows as a second request and a stored answer.
    const Row rows[] = {
        { "a Location in Latin-1",             "latin1",    bytes ("/file/latest/caf\xe9", 17),         "redirect", false },
        { "an overlong '/' in the Location",   "overlong",  bytes ("/file/latest\xc0\xaf" "api", 17),     "redirect", false },
        { "a NUL byte in the Location",        "nul",       bytes ("/file/latest\0/api", 17),          "redirect", false },
        { "a Latin-1 byte in another header",  "noteLatin", replyWith (bytes ("X-Note: caf\xe9", 12)), "raw",      false },
        { "a UTF-16 surrogate in a header",    "surrogate", replyWith (bytes ("X-Note: \xed\xa0\x80", 11)), "raw", false },
        { "a header cut inside a character",   "cut",       replyWith (bytes ("X-Note: caf\xc3", 12)), "raw",      false },
        { "a character beyond U+10FFFF",       "beyond",    replyWith (bytes ("X-Note: \xf4\x90\x80\x80", 12)), "raw", false },
        { "UTF-8 text in a header",            "noteUtf8",  replyWith (bytes ("X-Note: caf\xc3\xa9 \xf0\x9f\x8e\xb8", 18)), "raw", true },
        { "a UTF-8 Location",                  "utf8",      bytes ("/file/latest/caf\xc3\xa9", 18),    "redirect", true },
    };

    const juce::int64 seededAt = time.wall.load() - 2 * day;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        server.writeFile (row.file, row.bytes);
        // The mode names how the server uses the file: as the Location of a redirect or as the
        // whole raw reply.
        const auto endpoint = server.endpoint (juce::String (row.mode) + "/" + row.file);
        const auto requestsBefore = server.requests().size();

        auto checker = makeChecker (endpoint);
        seedCache (*checker, "0.2.14", seededAt);
        checker->configure ("Sbrl", "0.2.13", endpoint);
        ChangeCounter changes (*checker);
        ASSERT_TRUE (checkOnce (*checker));

        if (row.answered)
        {
            EXPECT_EQ (checker->info().latest, "1.4.0");
            EXPECT_EQ (checker->consecutiveFailures(), 0);
            continue;
        }

        EXPECT_EQ (checker->info().latest, "0.2.14");
        EXPECT_EQ (checker->info().checkedAt, seededAt);
        EXPECT_EQ (changes.count, 0);
        EXPECT_EQ (checker->consecutiveFailures(), 1) << "counted as a failure";
        // A rejected header is treated like any other failure and gets at least the one-minute
        // back-off.
        EXPECT_GE (checker->nextAllowedTime(), time.monotonic.load() + 60'000) << "the back-off applies";
        // Exactly one request was sent, so no misread Location was followed.
        EXPECT_EQ (server.requests().size(), requestsBefore + 1) << "no request to a changed address";
    }
}

TEST_F (UpdateChecker, TheCachedTimeDecidesWhetherTheFirstCheckIsDue)
{
    server.writeFile ("ok", R"({"latest": "1.4.0"})");
    const auto now = time.wall.load();

    struct Row { juce::String stored; bool due; const char* why; };

    // The stored text is read as parseStoredMillis reads it: leading spaces and trailing letters
    // are ignored, and text without digits reads as 0.
    const Row rows[] = {
        { "", true, "never answered" },
        { "garbage", true, "text without digits reads as 0" },
        { "  " + juce::String (now - 1000) + "ms", false, "read as atoll does: an hour-old answer" },
        { juce::String (now - day), true, "a day old" },
        { juce::String (now + 3'600'000), false, "clock set back an hour: wait for the stored day" },
        { juce::String (now + day + 1), true, "more than a day ahead: a wrong clock, ignored" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.why);
        auto checker = makeChecker (server.endpoint ("file/ok"));
        checker->settingsFile().writeText ("updates.Sbrl.checkedAt", row.stored);
        checker->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
        EXPECT_EQ (checkOnce (*checker), row.due);
    }
}

TEST_F (UpdateChecker, AnAnswerThatCannotBeSavedIsStillShown)
{
    // A file where the settings folder belongs: the file cannot be written.
    const ScopedEnv blockedHome ("HOME", home.home().getChildFile ("blocked").getFullPathName().toStdString());
    // HOME now points at a folder whose .config is a plain file, so the settings folder below it
    // cannot be created.
    home.home().getChildFile ("blocked").createDirectory();
    home.home().getChildFile ("blocked/.config").replaceWithText ("not a folder");

    server.writeFile ("ok", R"({"latest": "1.4.0"})");
    auto checker = makeChecker (server.endpoint ("file/ok"));
    ChangeCounter changes (*checker);

    ASSERT_TRUE (checkOnce (*checker));
    EXPECT_EQ (checker->info().latest, "1.4.0");
    EXPECT_EQ (changes.count, 1);
    // A save that fails does not count as a failed check.
    EXPECT_EQ (checker->consecutiveFailures(), 0);
}

TEST_F (UpdateChecker, ADeadlineEndsATransferThatNeverFinishes)
{
    // 200 bytes a second keeps the transport's own low-speed limit quiet.
    auto checker = makeChecker (server.endpoint ("trickle"));
    const auto started = juce::Time::getMillisecondCounterHiRes();

    checker->requestCheck();
    ASSERT_TRUE (checker->isRunning());
    ASSERT_TRUE (waitForIdle (*checker, 30'000));

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
    // Well over ten seconds shows that the trickle ran on until the deadline rather than failing
    // early. Staying under requestDeadlineMs plus a second shows that the deadline, not the
    // 30-second wait, ended it.
    EXPECT_GE (elapsed, 12'000.0);
    EXPECT_LT (elapsed, pastTheDeadlineMs);

    EXPECT_EQ (checker->consecutiveFailures(), 1);
    EXPECT_TRUE (checker->info().latest.isEmpty());
    EXPECT_FALSE (checker->hasActiveStream());
}

TEST_F (UpdateChecker, TheDeadlineEndsTheRequestInEveryStage)
{
    const StalledPort stalled;
    // StalledPort holds a connect attempt unanswered. On a kernel that completes such a
    // connection, the connect stage cannot be built.
    ASSERT_TRUE (stalled.isStalled()) << "this kernel completed a connection to a full listening queue";

    const auto stages = everyStage (stalled);
    std::vector<std::unique_ptr<Checker>> checkers;
    std::vector<double> endedAfter (stages.size(), 0.0);
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Side by side, so that the whole table takes one deadline.
    for (const auto& stage : stages)
    {
        checkers.push_back (makeChecker (stage.endpoint));
        checkers.back()->requestCheck();
        ASSERT_TRUE (checkers.back()->isRunning()) << stage.what;
    }

    // Polls every checker and records when each is first seen stopped, until all have stopped or
    // 30 seconds pass.
    waitUntil ([&]
    {
        bool all = true;

        for (size_t i = 0; i < checkers.size(); ++i)
        {
            if (endedAfter[i] == 0.0 && ! checkers[i]->isRunning())
                endedAfter[i] = juce::Time::getMillisecondCounterHiRes() - started;

            all = all && endedAfter[i] > 0.0;
        }

        return all;
    }, 30'000);
    flushMessages();

    for (size_t i = 0; i < stages.size(); ++i)
    {
        SCOPED_TRACE (stages[i].what);
        const auto& checker = *checkers[i];

        EXPECT_GT (endedAfter[i], 0.0) << "still running after 30 s";
        EXPECT_LT (endedAfter[i], pastTheDeadlineMs);
        EXPECT_EQ (checker.consecutiveFailures(), 1) << "counted as a failure";
        // Each stage ended by the deadline counts as a failure with the one-minute back-off.
        EXPECT_GE (checker.nextAllowedTime(), time.monotonic.load() + 60'000) << "the back-off applies";
        EXPECT_TRUE (checker.info().latest.isEmpty());
        EXPECT_FALSE (checker.hasActiveStream());
    }
}

TEST_F (UpdateChecker, ClosingTheLastUserReturnsAtOnceInEveryStage)
{
    const StalledPort stalled;
    ASSERT_TRUE (stalled.isStalled()) << "this kernel completed a connection to a full listening queue";

    for (const auto& stage : everyStage (stalled))
    {
        SCOPED_TRACE (stage.what);

        // A SharedResourcePointer, so resetting it drops the last user and destroys the shared
        // Checker, which is the step being timed.
        auto checker = std::make_unique<juce::SharedResourcePointer<Checker>>();
        (*checker)->setClock (time.asClock());
        (*checker)->setLongestNetworkWait (unwokenWaitMs);
        (*checker)->configure ("Sbrl", "0.2.13", stage.endpoint);
        (*checker)->requestCheck();
        ASSERT_TRUE ((*checker)->isRunning());

        // stage.reached confirms that the request got to this stage; still running after 200 ms
        // shows that it waits there.
        ASSERT_TRUE (waitUntil (stage.reached, 10'000));
        EXPECT_FALSE (waitUntil ([&] { return ! (*checker)->isRunning(); }, 200)) << "the request waits in this stage";
        EXPECT_TRUE (threadNames().contains ("Tessal update"));

        const auto closing = juce::Time::getMillisecondCounterHiRes();
        checker.reset();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - closing;

        EXPECT_LT (elapsed, closingHangMs) << "returns without waiting for the network";

        // Nothing of the checker's own runs on. A thread that the transport
        // started for the lookup carries the worker's name too, and may stay
        // inside the system's resolver until the lookup returns.
        const auto inLookup = lookups::hangingThreads();

        // Any thread still carrying the worker's name must be one held inside a lookup.
        for (const int id : threadsNamed ("Tessal update"))
            EXPECT_TRUE (contains (inLookup, id)) << "thread " << id << " is not inside a lookup";
    }

    // The lookup left behind ends by itself once the resolver answers.
    lookups::releaseAll();
    // Once released, the held lookups return and their threads end within five seconds.
    EXPECT_TRUE (waitUntil ([] { return threadsNamed ("Tessal update").empty(); }, 5000));
}

// Another copy of the toolkit (another process, or another of our products in
// this host) holds the settings lock while a fresh answer is stored.
TEST_F (UpdateChecker, ClosingTheLastUserReturnsAtOnceWhileTheAnswerWaitsForTheSettingsLock)
{
    server.writeFile ("ok", R"({"latest": "1.4.0", "page": "https://tessal.invalid/new"})");
    ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());
    // Taking the settings lock file here, with a zero wait, makes the checker's store find the
    // lock held by another owner.
    const orlen5::ui::detail::SettingsFileLock otherCopy (home.settingsLockFile(), 0);
    ASSERT_TRUE (otherCopy.isHeld());

    // The editor's other holder of the settings file (its tooltips) goes
    // after the checker, so the file on disk shows what the worker did
    // before the last holder's closing save.
    auto tooltipSettings = std::make_unique<orlen5::ui::Settings>();
    // Created after tooltipSettings, so the checker is not the last holder of the settings file.
    auto checker = std::make_unique<juce::SharedResourcePointer<Checker>>();
    (*checker)->setClock (time.asClock());
    (*checker)->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
    (*checker)->requestCheck();
    ASSERT_TRUE ((*checker)->isRunning());

    // The answer shows in info before it is stored, while the worker stays running behind the held
    // lock.
    ASSERT_TRUE (waitUntil ([&] { return (*checker)->info().latest == "1.4.0"; }, 10'000)) << "no answer arrived";
    EXPECT_FALSE (waitUntil ([&] { return ! (*checker)->isRunning(); }, 200)) << "storing the answer waits for the lock";

    const auto closing = juce::Time::getMillisecondCounterHiRes();
    checker.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - closing;

    // A worker that waited out the lock would have saved the answer around it
    // by now (after the rest of its bounded wait, over 1.7 seconds here); one
    // told to stop has left it unsaved.
    EXPECT_FALSE (settingsOnDisk (home.settingsFile()).containsKey ("updates.Sbrl.latest"))
        << "the worker went on waiting for the other copy's lock";
    EXPECT_LT (elapsed, closingHangMs) << "returns without waiting for the other copy's lock";

    // Nothing of the answer is lost: the last holder of the settings saves it
    // on its way out.
    tooltipSettings.reset();
    // The answer is saved with its own time, the unchanged wall clock.
    const auto stored = settingsOnDisk (home.settingsFile());
    EXPECT_EQ (stored["updates.Sbrl.latest"], "1.4.0");
    EXPECT_EQ (stored["updates.Sbrl.page"], "https://tessal.invalid/new");
    EXPECT_EQ (stored["updates.Sbrl.checkedAt"], juce::String (time.wall.load()));
}

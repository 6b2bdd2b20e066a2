// What closing the last editor, and releasing the plug-in, cost the host while
// an update check waits, in every place a check can wait. The goal is under
// 100 ms for each; every run is one closing, reported as the median of many
// and as a fraction of that goal. Nothing reaches the network: the update
// tests' stand-ins play the service on 127.0.0.1 (a silent server, a trickle,
// an answer), a lookup that hangs, a connect that never completes and another
// copy of the toolkit holding the settings lock.

#include "updates/support/HangingLookup.h"
#include "updates/support/UpdateTestSupport.h"

#include "toolkit/ui/SettingsLock.h"
#include "updates/UpdateChecker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

namespace
{
using namespace tessal::updates;
using namespace tessal::updates::test;

constexpr double goalMs = 100.0;
constexpr int runs = 25;

enum Stage { lookupHangs, connectNeverCompletes, serverSilent, answerTrickles, answerWaitsForTheLock };

void report (benchmark::State& state, double milliseconds)
{
    state.SetIterationTime (milliseconds / 1000.0);
    state.counters["ofGoal"] = milliseconds / goalMs;
}

// Started once for the whole run: each repetition of a benchmark sets itself
// up again.
struct StandIns
{
    TestServer server;
    StalledPort stalled;

    StandIns() { server.writeFile ("ok", R"({"latest": "1.4.0"})"); }

    bool ready() const { return server.isRunning() && stalled.isStalled(); }
};

StandIns& standIns()
{
    static StandIns instance;
    return instance;
}

bool askedFor (const TestServer& server, const juce::String& mode, size_t before)
{
    const auto requests = server.requests();
    return requests.size() > before && requests.back().path.startsWith ("/" + mode + "/");
}

// Closing the last editor: the update notice releases the checker, which
// cancels the request and joins its worker. With the settings lock stage the
// checker is also the last holder of the settings file, whose closing save
// then belongs to the closing too.
void updateCheckClosing (benchmark::State& state, Stage stage)
{
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    const auto& server = standIns().server;
    const auto& stalled = standIns().stalled;

    if (! standIns().ready())
    {
        state.SkipWithError ("the stand-in service did not start, or this kernel completes every connect");
        return;
    }

    for (auto _ : state)
    {
        // A fresh home each run: no answer cached, nothing that says a check
        // is not due yet.
        const TempHome home;
        std::optional<orlen5::ui::detail::SettingsFileLock> otherCopy;
        const auto requestsBefore = server.requests().size();
        const auto lookupsBefore = lookups::started();
        juce::String endpoint;

        switch (stage)
        {
            case lookupHangs:           endpoint = "http://" + juce::String (lookups::hangingHost) + "/api/updates"; break;
            case connectNeverCompletes: endpoint = "http://127.0.0.1:" + juce::String (stalled.portNumber()) + "/api/updates"; break;
            case serverSilent:          endpoint = server.endpoint ("hang"); break;
            case answerTrickles:        endpoint = server.endpoint ("trickle"); break;
            case answerWaitsForTheLock:
                endpoint = server.endpoint ("file/ok");
                home.settingsFile().getParentDirectory().createDirectory();
                otherCopy.emplace (home.settingsLockFile(), 0);
                break;
        }

        auto checker = std::make_unique<juce::SharedResourcePointer<Checker>>();
        (*checker)->configure ("Sbrl", "0.2.13", endpoint);
        (*checker)->requestCheck();

        const bool reached = waitUntil ([&]
        {
            switch (stage)
            {
                case lookupHangs:           return lookups::started() > lookupsBefore;
                case connectNeverCompletes: return stalled.hasPendingConnect();
                case serverSilent:          return askedFor (server, "hang", requestsBefore);
                case answerTrickles:        return askedFor (server, "trickle", requestsBefore);
                case answerWaitsForTheLock: return (*checker)->info().latest.isNotEmpty();
            }

            return false;
        }, 10'000);

        // The worker goes from storing the answer to waiting for the lock
        // within moments; the others wait where they are.
        juce::Thread::sleep (20);

        if (! reached || ! (*checker)->isRunning())
        {
            state.SkipWithError ("the request never got to the stage it was meant to wait in");
            return;
        }

        const auto closing = std::chrono::steady_clock::now();
        checker.reset();
        report (state, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - closing).count());

        lookups::releaseAll();
    }

    lookups::waitUntilNoneHangs (5000);
}
#define SOBREL_CLOSING_IN(stage) \
    BENCHMARK_CAPTURE (updateCheckClosing, stage, stage) \
        ->UseManualTime()->Iterations (1)->Repetitions (runs)->ReportAggregatesOnly (true) \
        ->Unit (benchmark::kMillisecond)

SOBREL_CLOSING_IN (lookupHangs);
SOBREL_CLOSING_IN (connectNeverCompletes);
SOBREL_CLOSING_IN (serverSilent);
SOBREL_CLOSING_IN (answerTrickles);
SOBREL_CLOSING_IN (answerWaitsForTheLock);

#if defined(SOBREL_UPDATE_PROBE_HOST) && defined(SOBREL_UPDATE_PROBE_MODULE)
// Releasing the plug-in while the lookup of a check hangs: the last editor
// closes and the host lets the plug-in go, the framework's shutdown included.
// Runs the unload test's own probe, a bare host in a process of its own, and
// reads how long the release took in there.
void updateCheckRelease (benchmark::State& state)
{
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    const auto endpoint = "http://" + juce::String (lookups::hangingHost) + "/api/updates";

    for (auto _ : state)
    {
        const TempHome home;
        const auto outcome = runProcess ({ SOBREL_UPDATE_PROBE_HOST, SOBREL_UPDATE_PROBE_MODULE, endpoint });
        juce::StringArray lines;
        lines.addLines (outcome.output);
        std::optional<double> released;

        for (const auto& line : lines)
            if (line.startsWith ("released-ms "))
                released = line.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();

        if (outcome.exitCode != 0 || ! released)
        {
            state.SkipWithError ("the probe host failed");
            return;
        }

        report (state, *released);
    }
}
BENCHMARK (updateCheckRelease)
    ->UseManualTime()->Iterations (1)->Repetitions (runs)->ReportAggregatesOnly (true)
    ->Unit (benchmark::kMillisecond);
#endif
} // namespace

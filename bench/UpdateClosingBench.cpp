// What closing the last editor, and releasing the plug-in, cost the host while
// an update check waits, in every place a check can wait. The goal is under
// 100 ms for each; every run is one closing, reported as the median of many
// and as a fraction of that goal. Nothing reaches the network: the update
// tests' stand-ins play the service on 127.0.0.1 (a silent server, a trickle,
// an answer), a lookup that hangs, a connect that never completes and another
// copy of the toolkit holding the settings lock.

#include "updates/support/HangingLookup.h"
#include "updates/support/UpdateTestSupport.h"
#include "updates/support/WaitingStages.h"

#include "toolkit/ui/SettingsLock.h"
#include "updates/UpdateChecker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace
{
using namespace tessal::updates;
using namespace tessal::updates::test;

constexpr double goalMs = 100.0;
constexpr int runs = 25;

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

// The last of the waiting stages: a fresh answer that waits to be stored
// while another copy of the toolkit holds the settings lock.
constexpr int answerWaitsForTheLock = 4;

// Closing the last editor: the update notice releases the checker, which
// cancels the request and joins its worker. With the settings lock stage the
// checker is also the last holder of the settings file, whose closing save
// then belongs to the closing too.
void updateCheckClosing (benchmark::State& state, int stageIndex)
{
    const ScopedEnv checksOn ("TESSAL_NO_UPDATE_CHECK", std::nullopt);
    const auto& server = standIns().server;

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
        auto checker = std::make_unique<juce::SharedResourcePointer<Checker>>();
        std::function<bool()> reached;

        if (stageIndex == answerWaitsForTheLock)
        {
            home.settingsFile().getParentDirectory().createDirectory();
            otherCopy.emplace (home.settingsLockFile(), 0);
            (*checker)->configure ("Sbrl", "0.2.13", server.endpoint ("file/ok"));
            reached = [&checker] { return (*checker)->info().latest.isNotEmpty(); };
        }
        else
        {
            const auto stage = everyWaitingStage (server, standIns().stalled)[(size_t) stageIndex];
            (*checker)->configure ("Sbrl", "0.2.13", stage.endpoint);
            reached = stage.reached;
        }

        (*checker)->requestCheck();
        const bool got = waitUntil (reached, 10'000);

        // The worker goes from storing the answer to waiting for the lock
        // within moments; the others wait where they are.
        juce::Thread::sleep (20);

        if (! got || ! (*checker)->isRunning())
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
#define SOBREL_CLOSING_IN(name, stageIndex) \
    BENCHMARK_CAPTURE (updateCheckClosing, name, stageIndex) \
        ->UseManualTime()->Iterations (1)->Repetitions (runs)->ReportAggregatesOnly (true) \
        ->Unit (benchmark::kMillisecond)

SOBREL_CLOSING_IN (lookupHangs, 0);
SOBREL_CLOSING_IN (connectNeverCompletes, 1);
SOBREL_CLOSING_IN (serverSilent, 2);
SOBREL_CLOSING_IN (answerTrickles, 3);
SOBREL_CLOSING_IN (answerWaitsForTheLock, answerWaitsForTheLock);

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

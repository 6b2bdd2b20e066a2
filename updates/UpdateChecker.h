#pragma once

#include "toolkit/ui/Settings.h"
#include "updates/RequestWorker.h"
#include "updates/UpdateInfo.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tessal::updates
{
class HttpGet;

// Asks the update service for the newest version in the background, at most
// once a day after a success and with a growing back-off after failures, and
// caches the answer in the shared settings file. One per process, shared by
// every open editor through juce::SharedResourcePointer; it sends a change
// message (on the message thread) after every answer it stores.
class Checker : public juce::ChangeBroadcaster
{
public:
    // Where the checker reads the time: monotonic milliseconds for the
    // back-off, wall-clock milliseconds since 1970 for the daily rule.
    struct Clock
    {
        std::function<juce::int64()> monotonicMs;
        std::function<juce::int64()> wallMs;

        static Clock real();
    };

    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int requestDeadlineMs = 12'000;
    static constexpr int maxBodyBytes = 16'383;

    Checker();

    // Stops a request in flight and joins its thread; returns at once in any
    // stage of the request, without waiting for the network or for another
    // copy of the toolkit that holds the settings file's lock.
    ~Checker() override;

    // Stores what is asked for and where, and reloads the cached answer from
    // the settings file, except an answer that is still being stored, which
    // it keeps. Sends no change message.
    void configure (const juce::String& productCode, const juce::String& runningVersion,
                    const juce::String& endpointAddress);

    // The settings key of one cached value: "updates." + product + "." + name.
    juce::String key (const char* name) const;

    // A copy of the cached answer.
    Info info() const;

    // Starts a check on a new worker when one is allowed now (switched on, no
    // check running, a day since the last success, the back-off over).
    // Message thread only.
    void requestCheck();

    // One request and its handling, on the worker thread. True when a new
    // answer was stored.
    bool run();

    // Updates the back-off after a check.
    void noteResult (bool ok);

    // The shared settings file the cache lives in.
    orlen5::ui::Settings& settingsFile() noexcept { return settings; }

    // For tests: the clock, the longest single wait of a request for the
    // network (a test of stopping sets it far above its own patience, so that
    // only a request woken by the stop can end in time), and the state behind
    // the scheduling rules.
    void setClock (Clock newClock);
    void setLongestNetworkWait (int ms) noexcept { longestNetworkWaitMs = ms; }
    bool isRunning() const noexcept { return running.load(); }
    int checksStarted() const noexcept { return startedChecks; }
    juce::int64 nextAllowedTime() const;
    int consecutiveFailures() const;
    bool hasActiveStream() const;

private:
    bool checksSwitchedOn();
    bool dueNow() const;
    bool stopRequested() const;
    void requestStop();
    bool fetchBody (const juce::URL& firstAddress, juce::MemoryBlock& body);

    class ActiveStreamScope;

    juce::CriticalSection stateLock;
    juce::CriticalSection streamLock;
    HttpGet* activeStream = nullptr;
    juce::String product;
    juce::String currentVersion;
    juce::String endpoint;
    const juce::String keyPrefix { "updates." };
    juce::int64 nextAllowedMs = 0;
    int failureCount = 0;
    Info cached;
    std::optional<Info> unsaved; // published in `cached`, not yet set in the settings file
    Clock clock = Clock::real();
    orlen5::ui::Settings settings;
    std::atomic<int> longestNetworkWaitMs { 0 }; // 0: the request's own
    std::atomic<bool> running { false };
    std::unique_ptr<RequestWorker> worker;
    int startedChecks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Checker)
};
} // namespace tessal::updates

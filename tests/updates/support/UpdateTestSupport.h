#pragma once

// Helpers for the update tests: a stand-in update service on 127.0.0.1,
// waiting for conditions while the message loop runs, and a hand-driven
// clock.

#include "tests/support/ScopedTestEnvironment.h"
#include "tests/toolkit/support/TempHome.h"
#include "updates/UpdateChecker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessal::updates::test
{
// Private folders and environment variables (TempFolder, ScopedEnv) and a
// private HOME (TempHome) come from the shared test support.
using sobrel::test::ScopedEnv;
using sobrel::test::TempFolder;
using orlen5::test::TempHome;

struct RecordedRequest
{
    juce::String path;                 // with the query
    juce::StringPairArray headers;
};

// The stand-in update service (support/update_server.py), started on an
// ephemeral port of 127.0.0.1 and stopped by its process id.
class TestServer
{
public:
    // A plain HTTP server; with a certificate and key, HTTPS.
    TestServer();
    TestServer (const juce::File& certificate, const juce::File& key);
    ~TestServer();

    bool isRunning() const noexcept { return port > 0; }
    int portNumber() const noexcept { return port; }

    // "http://127.0.0.1:<port>/<mode>": a base address whose first path
    // segment picks the server's behaviour.
    juce::String base (const juce::String& mode) const;
    juce::String endpoint (const juce::String& mode) const { return base (mode) + "/api/updates"; }

    // A file in the server's state folder (answer bodies, redirect targets).
    void writeFile (const juce::String& name, const juce::MemoryBlock& bytes) const;
    void writeFile (const juce::String& name, const juce::String& text) const;

    std::vector<RecordedRequest> requests() const;

private:
    void start (const std::vector<std::string>& extraArguments);

    TempFolder state { "sobrel-updates" };
    int pid = -1;
    int port = 0;
    bool tls = false;
};

// Runs the message loop in short slices until `condition` holds or
// `timeoutMs` has passed; returns the condition's last value.
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Waits until the checker has no check running (and delivered its change
// messages).
bool waitForIdle (Checker& checker, int timeoutMs = 20000);

// Delivers every message posted so far.
void flushMessages();

// A clock the test moves by hand (read by the worker thread too).
struct ManualClock
{
    std::atomic<juce::int64> monotonic { 5'000'000 };
    std::atomic<juce::int64> wall { 1'700'000'000'000 };

    Checker::Clock asClock();
};

// Counts a change broadcaster's messages.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b);
    ~ChangeCounter() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

// What a child process printed (standard output and error) and its exit
// code; -1 when it could not start or did not end within `timeoutMs` (it is
// killed then).
struct Outcome
{
    int exitCode = -1;
    juce::String output;
};

Outcome runProcess (const juce::StringArray& arguments, int timeoutMs = 60'000);

// The names of the threads of this process.
juce::StringArray threadNames();

// The ids of this process's threads that carry `name`.
std::vector<int> threadsNamed (const juce::String& name);

// A port on 127.0.0.1 to which a connection never completes, as with a
// firewall that drops every packet: it listens with a full queue and never
// accepts, so the kernel drops each new connection's first packet and the
// client waits, retrying, until it gives up.
class StalledPort
{
public:
    StalledPort();
    ~StalledPort();

    // True once a connect was shown to stay pending.
    bool isStalled() const noexcept { return stalled; }
    int portNumber() const noexcept { return port; }

    // True while a connection to this port waits for its first answer.
    bool hasPendingConnect() const;

private:
    int listener = -1;
    int filler = -1;
    int port = 0;
    bool stalled = false;
};
} // namespace tessal::updates::test

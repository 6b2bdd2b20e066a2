/*
 * Helpers for the update tests: a TestServer run as a python3 child that reports its port and logs
 * requests through files in its state folder, waits that pump the message loop, a manual clock for
 * the Checker, readers of child processes and /proc, and StalledPort, a loopback port whose
 * connects never complete. A file-scope object clears proxy variables and gives HOME a folder of
 * its own before any test runs.
 */
#include "updates/support/UpdateTestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessal::updates::test
{
namespace
{
// Nothing in these tests may reach the user's own home or a proxy: the whole
// executable runs with HOME in a folder of its own and without proxy
// settings, before any test (or the framework) looks at either.
struct ProcessIsolation
{
    ProcessIsolation()
    {
        // Clearing these and setting NO_PROXY to * keeps loopback requests from going through a
        // proxy.
        for (const char* name : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy" })
            ::unsetenv (name);

        ::setenv ("NO_PROXY", "*", 1);
    }

    TempHome home;
};

// Built during static initialisation, so before main and before the test framework starts.
const ProcessIsolation isolation;
} // namespace

TestServer::TestServer()
{
    start ({});
}

TestServer::TestServer (const juce::File& certificate, const juce::File& key) : tls (true)
{
    start ({ certificate.getFullPathName().toStdString(), key.getFullPathName().toStdString() });
}

void TestServer::start (const std::vector<std::string>& extraArguments)
{
    // The server gets its state folder as an argument; a TLS server also gets the certificate and
    // key paths.
    std::vector<std::string> arguments { "python3", SOBREL_UPDATE_TEST_SERVER,
                                         state.file().getFullPathName().toStdString() };
    arguments.insert (arguments.end(), extraArguments.begin(), extraArguments.end());

    std::vector<char*> argv;
    // argv points into the strings of arguments, which outlive the spawn call; the list ends with
    // a null pointer.
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // Quiet, and never holding a pipe of whoever runs the tests open.
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init (&files);
    ::posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen (&files, 2, "/dev/null", O_WRONLY, 0);

    pid_t child = -1;
    // posix_spawnp searches PATH for python3 and hands on this process's environment, HOME and
    // proxy settings included.
    const int spawned = ::posix_spawnp (&child, "python3", &files, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy (&files);

    if (spawned != 0)
        return;

    pid = child;
    const auto portFile = state.file().getChildFile ("port");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (std::chrono::steady_clock::now() < deadline)
    {
        // The server writes its port into "port" once it listens; up to 20 s are allowed for that.
        if (portFile.existsAsFile())
        {
            port = portFile.loadFileAsString().getIntValue();
            return;
        }

        int status = 0;
        // A child that exits before writing the port is reaped and forgotten, so the destructor
        // signals nothing.
        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

TestServer::~TestServer()
{
    // SIGTERM ends the server, and waitpid reaps it so no zombie remains.
    if (pid > 0)
    {
        ::kill (pid, SIGTERM);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }
}

juce::String TestServer::base (const juce::String& mode) const
{
    return juce::String (tls ? "https" : "http") + "://127.0.0.1:" + juce::String (port) + "/" + mode;
}

void TestServer::writeFile (const juce::String& name, const juce::MemoryBlock& bytes) const
{
    state.file().getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

void TestServer::writeFile (const juce::String& name, const juce::String& text) const
{
    state.file().getChildFile (name).replaceWithText (text, false, false, nullptr);
}

std::vector<RecordedRequest> TestServer::requests() const
{
    std::vector<RecordedRequest> result;
    juce::StringArray lines;
    // requests.log holds one JSON object per line, one per request; lines that do not parse to an
    // object are skipped.
    lines.addLines (state.file().getChildFile ("requests.log").loadFileAsString());

    for (const auto& line : lines)
    {
        const auto entry = juce::JSON::parse (line);

        if (auto* object = entry.getDynamicObject())
        {
            RecordedRequest r;
            r.path = object->getProperty ("path").toString();

            if (auto* headers = object->getProperty ("headers").getDynamicObject())
                for (const auto& h : headers->getProperties())
                    r.headers.set (h.name.toString(), h.value.toString());

            result.push_back (r);
        }
    }

    return result;
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        // Pumping the message loop in 5 ms slices lets async calls and change messages arrive
        // while waiting.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

bool waitForIdle (Checker& checker, int timeoutMs)
{
    const bool idle = waitUntil ([&] { return ! checker.isRunning(); }, timeoutMs);
    // Flushing after the worker stops delivers the change messages it posted before stopping.
    flushMessages();
    return idle;
}

void flushMessages()
{
    // Messages arrive in the order they were posted: once this one has, every
    // change message posted before it has been delivered too.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    waitUntil ([&] { return delivered->load(); });
}

Checker::Clock ManualClock::asClock()
{
    // The lambdas capture this, so the ManualClock must outlive any Checker holding the clock.
    return { [this] { return monotonic.load(); }, [this] { return wall.load(); } };
}

ChangeCounter::ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b)
{
    broadcaster.addChangeListener (this);
}

ChangeCounter::~ChangeCounter()
{
    broadcaster.removeChangeListener (this);
}

Outcome runProcess (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess child;

    if (! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    Outcome outcome;
    // Output is read to the end before the wait, so the child cannot block on a full pipe.
    outcome.output = child.readAllProcessOutput();

    // A child still running at the timeout is killed, and exitCode keeps its default.
    if (child.waitForProcessToFinish (timeoutMs))
        outcome.exitCode = (int) child.getExitCode();
    else
        child.kill();

    return outcome;
}

juce::StringArray threadNames()
{
    juce::StringArray names;

    // Each thread of this process has a folder under /proc/self/task whose comm file holds its
    // name.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    return names;
}
std::vector<int> threadsNamed (const juce::String& name)
{
    std::vector<int> ids;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ids.push_back (task.getFileName().getIntValue());

    return ids;
}

namespace
{
sockaddr_in loopback (int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons (static_cast<uint16_t> (port));
    return address;
}

// Starts a connect without waiting; true when it completes within `waitMs`.
bool connectCompletes (int port, int waitMs)
{
    // Non-blocking, so connect returns EINPROGRESS at once instead of waiting.
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    auto address = loopback (port);
    bool completed = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof address) == 0;

    if (! completed && errno == EINPROGRESS)
    {
        pollfd p { fd, POLLOUT, 0 };
        // The socket turns writable when the connect finishes.
        completed = ::poll (&p, 1, waitMs) > 0;
    }

    ::close (fd);
    return completed;
}
} // namespace

StalledPort::StalledPort()
{
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = loopback (0);
    socklen_t length = sizeof address;

    // A backlog of 0 holds one connection that was never accepted; the
    // filler takes that place.
    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof address) != 0
        || ::listen (listener, 0) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    port = ntohs (address.sin_port);
    filler = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto target = loopback (port);

    if (::connect (filler, reinterpret_cast<sockaddr*> (&target), sizeof target) != 0)
        return;

    // A probe that does not connect within 300 ms shows the queue is full, so later connects stall
    // too.
    stalled = ! connectCompletes (port, 300);
}

StalledPort::~StalledPort()
{
    ::close (filler);
    ::close (listener);
}

bool StalledPort::hasPendingConnect() const
{
    // /proc/net/tcp lists "sl local rem st ...", addresses as hex ip:port;
    // state 02 is a connect still waiting for its answer.
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/net/tcp").loadFileAsString());
    // The port in four upper-case hex digits, as /proc/net/tcp writes it: port 8080 becomes
    // "1F90".
    const auto remote = juce::String::toHexString (port).paddedLeft ('0', 4).toUpperCase();

    for (const auto& line : lines)
    {
        auto parts = juce::StringArray::fromTokens (line, " ", "");
        parts.removeEmptyStrings();

        // parts[2] is the remote address and parts[3] the state, so a match is a connect to this
        // port still waiting.
        if (parts.size() > 3 && parts[2].endsWith (":" + remote) && parts[3] == "02")
            return true;
    }

    return false;
}
} // namespace tessal::updates::test

#include "updates/support/UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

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
        for (const char* name : { "http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy" })
            ::unsetenv (name);

        ::setenv ("NO_PROXY", "*", 1);
    }

    TempHome home;
};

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
    std::vector<std::string> arguments { "python3", SOBREL_UPDATE_TEST_SERVER,
                                         state.file().getFullPathName().toStdString() };
    arguments.insert (arguments.end(), extraArguments.begin(), extraArguments.end());

    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // Quiet, and never holding a pipe of whoever runs the tests open.
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init (&files);
    ::posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen (&files, 2, "/dev/null", O_WRONLY, 0);

    pid_t child = -1;
    const int spawned = ::posix_spawnp (&child, "python3", &files, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy (&files);

    if (spawned != 0)
        return;

    pid = child;
    const auto portFile = state.file().getChildFile ("port");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (portFile.existsAsFile())
        {
            port = portFile.loadFileAsString().getIntValue();
            return;
        }

        int status = 0;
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

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

bool waitForIdle (Checker& checker, int timeoutMs)
{
    const bool idle = waitUntil ([&] { return ! checker.isRunning(); }, timeoutMs);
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

juce::StringArray threadNames()
{
    juce::StringArray names;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());

    return names;
}
} // namespace tessal::updates::test

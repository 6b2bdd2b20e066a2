#pragma once

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace tessal::updates
{
// Owns the thread of one update request. Each check gets a new worker; a
// worker is never restarted. Whoever owns it joins the thread before
// destroying it.
struct RequestWorker
{
    // Linux cuts thread names at 15 bytes, so the name is shorter there.
   #if defined(__APPLE__)
    static constexpr const char* defaultThreadName = "Tessal update check";
   #else
    static constexpr const char* defaultThreadName = "Tessal update";
   #endif

    RequestWorker() = default;
    RequestWorker (const RequestWorker&) = delete;
    RequestWorker& operator= (const RequestWorker&) = delete;

    // Joins a thread that is still joinable, so a forgotten join can never
    // terminate the process.
    ~RequestWorker();

    // Starts the thread with `body`. False, and nothing done, when this
    // worker was started before or when the thread cannot be created.
    template <typename Body>
    bool start (Body&& body);

    const char* threadName = defaultThreadName;

    // Set by the deadline or by shutdown; ends the transfer. Never cleared.
    std::atomic<bool> stopRequested { false };

    bool started = false;
    std::thread thread;

    // Names the calling thread and lowers its priority to background work
    // (a nice value of 10 on Linux; a refusal is ignored).
    static void prepareCurrentThread (const char* name);
};

template <typename Body>
bool RequestWorker::start (Body&& body)
{
    if (started)
        return false;

    started = true;

    try
    {
        thread = std::thread ([name = threadName, work = std::forward<Body> (body)]() mutable
        {
            prepareCurrentThread (name);
            work();
        });
    }
    catch (const std::system_error&)
    {
        return false;
    }

    return true;
}
} // namespace tessal::updates

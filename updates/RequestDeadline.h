#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tessal::updates
{
// A watchdog for one request: unless destroyed first, it calls `onExpired`
// once, on its own thread, after `timeoutMs`. Its destruction returns only
// after the watchdog has ended, including an `onExpired` that is running.
class RequestDeadline
{
public:
    // Throws std::invalid_argument when `onExpired` is empty, and
    // std::system_error when the watchdog thread cannot be created.
    RequestDeadline (int timeoutMs, std::function<void()> onExpired);
    ~RequestDeadline();

    RequestDeadline (const RequestDeadline&) = delete;
    RequestDeadline& operator= (const RequestDeadline&) = delete;

private:
    void watch (int timeoutMs, std::function<void()> onExpired);

    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread watcher;
};
} // namespace tessal::updates

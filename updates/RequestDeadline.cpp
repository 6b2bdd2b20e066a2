#include "updates/RequestDeadline.h"

#include <chrono>
#include <stdexcept>

namespace tessal::updates
{
RequestDeadline::RequestDeadline (int timeoutMs, std::function<void()> onExpired)
{
    if (! onExpired)
        throw std::invalid_argument ("a request deadline needs something to do when it expires");

    watcher = std::thread ([this, timeoutMs, action = std::move (onExpired)]() mutable
    {
        watch (timeoutMs, std::move (action));
    });
}

RequestDeadline::~RequestDeadline()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    wake.notify_one();
    watcher.join();
}

void RequestDeadline::watch (int timeoutMs, std::function<void()> onExpired)
{
    std::unique_lock<std::mutex> lock (mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    if (wake.wait_until (lock, deadline, [this] { return done; }))
        return;

    // Without the mutex, so that the owner's destruction never waits on the
    // lock while the action runs; it waits in the join instead.
    lock.unlock();

    try
    {
        onExpired();
    }
    catch (...)
    {
        // Nothing may escape a thread; the request then simply runs on.
    }
}
} // namespace tessal::updates

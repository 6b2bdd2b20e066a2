/*
 * Tests RequestWorker and RequestDeadline with Linux thread calls. The worker's body reports its
 * thread name and nice value through a promise. The test then joins the thread and checks that a
 * second start is refused. The deadline tests show that the action fires once after its timeout,
 * and that destroying an unexpired deadline ends its watchdog quickly without calling it. They
 * also show that destruction blocks while an action runs, and that a null action throws
 * std::invalid_argument.
 */
#include "updates/RequestDeadline.h"
#include "updates/RequestWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

using namespace tessal::updates;
using Clock = std::chrono::steady_clock;

namespace
{
// Uses the steady clock, which changes to the wall clock cannot move, so the timing bounds hold.
long long msSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}
} // namespace

TEST (RequestWorker, RunsItsBodyOnceOnANamedBackgroundThread)
{
    RequestWorker worker;
    std::promise<std::pair<std::string, int>> seen;
    // On Linux, getpriority with PRIO_PROCESS and a thread id reads that single thread's nice
    // value, so the caller and the worker are measured apart.
    const int callerNice = ::getpriority (PRIO_PROCESS, static_cast<id_t> (::gettid()));

    ASSERT_TRUE (worker.start ([&]
    {
        // Linux thread names fit in 16 bytes with the terminator, so 32 zeroed bytes are enough.
        char name[32] = {};
        ::pthread_getname_np (::pthread_self(), name, sizeof name);
        seen.set_value ({ name, ::getpriority (PRIO_PROCESS, static_cast<id_t> (::gettid())) });
    }));

    // get blocks until the body has reported, so join only waits for the body to return.
    const auto [name, nice] = seen.get_future().get();
    worker.thread.join();

    EXPECT_EQ (name, "Tessal update");
    EXPECT_GE (nice, 10) << "background priority (nice 10, or lower if the process already runs lower)";
    EXPECT_EQ (::getpriority (PRIO_PROCESS, static_cast<id_t> (::gettid())), callerNice) << "the caller's own priority is untouched";

    // A worker is never restarted.
    int runs = 0;
    // A second start returns false without running the body or making a new thread.
    EXPECT_FALSE (worker.start ([&] { ++runs; }));
    EXPECT_FALSE (worker.thread.joinable());
    EXPECT_EQ (runs, 0);
    EXPECT_FALSE (worker.stopRequested.load());
}

TEST (RequestDeadline, ExpiresOnceAfterItsTimeout)
{
    std::atomic<int> calls { 0 };
    std::promise<void> expired;
    const auto start = Clock::now();

    {
        // The count guards set_value, which would throw if called twice. The final count then
        // proves there was no second call.
        const RequestDeadline deadline (150, [&] { if (++calls == 1) expired.set_value(); });
        expired.get_future().wait();
        EXPECT_GE (msSince (start), 150);
    }

    EXPECT_EQ (calls.load(), 1);
}

TEST (RequestDeadline, DisarmedByItsDestructionWithoutWaitingOutTheTimeout)
{
    std::atomic<int> calls { 0 };
    const auto start = Clock::now();

    {
        // The timeout is 60 seconds, but the deadline is destroyed at once; the 5-second bound
        // shows destruction did not wait for the timeout.
        const RequestDeadline deadline (60'000, [&] { ++calls; });
    }

    EXPECT_LT (msSince (start), 5000) << "the watchdog wakes and ends at once";
    EXPECT_EQ (calls.load(), 0);
}

TEST (RequestDeadline, DestructionWaitsForARunningExpiry)
{
    std::promise<void> entered;
    std::atomic<bool> release { false };
    std::atomic<bool> finished { false };

    // A 1 ms timeout starts the action almost at once, and it then spins until it is released.
    auto deadline = std::make_unique<RequestDeadline> (1, [&]
    {
        entered.set_value();
        while (! release.load())
            std::this_thread::yield();
        finished = true;
    });

    entered.get_future().wait();

    // The destructor must block until the action returns.
    auto destroyed = std::async (std::launch::async, [&] { deadline.reset(); });
    // reset has not returned after 200 ms, which shows destruction is held up while the action
    // spins.
    EXPECT_EQ (destroyed.wait_for (std::chrono::milliseconds (200)), std::future_status::timeout);
    EXPECT_FALSE (finished.load());

    // Releasing the action lets it finish; get then waits for reset to return.
    release = true;
    destroyed.get();
    EXPECT_TRUE (finished.load());
}

TEST (RequestDeadline, RefusesAnEmptyAction)
{
    EXPECT_THROW (RequestDeadline (10, nullptr), std::invalid_argument);
}

#include "updates/support/HangingLookup.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

namespace tessal::updates::test::lookups
{
namespace
{
// Lock-free and trivially destructible: a thread may still hang here while
// the program exits.
constexpr int slotCount = 64;
// 0 marks a free slot; a taken slot holds the hanging thread's id.
std::atomic<int> hanging[slotCount] {};
std::atomic<int> startedCount { 0 };
std::atomic<int> generation { 0 };

bool isHangingName (const char* node)
{
    if (node == nullptr)
        return false;

    const char* suffix = ".lookup-hangs.invalid";
    const auto length = std::strlen (node);
    const auto suffixLength = std::strlen (suffix);
    // Compares the tail, so "updates.lookup-hangs.invalid" matches and a name shorter than the
    // suffix never does.
    return length >= suffixLength && std::strcmp (node + length - suffixLength, suffix) == 0;
}

int hangMs()
{
    const char* text = std::getenv ("SOBREL_TEST_LOOKUP_HANG_MS");
    // atoi gives 0 for text that is not a number, which ends the hang at once.
    return text != nullptr ? std::atoi (text) : 20'000;
}

using Lookup = int (*) (const char*, const char*, const addrinfo*, addrinfo**);

Lookup systemLookup()
{
    // RTLD_NEXT finds the getaddrinfo after this one in lookup order, the C library's; it is
    // looked up once and kept.
    static const auto real = reinterpret_cast<Lookup> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return real;
}

int hang (const char* service, const addrinfo* hints, addrinfo** result)
{
    const int self = static_cast<int> (::gettid());
    int slot = -1;

    for (int i = 0; i < slotCount && slot < 0; ++i)
    {
        int expected = 0;
        // With all 64 slots taken the call still hangs but hangingThreads does not list it.
        if (hanging[i].compare_exchange_strong (expected, self))
            slot = i;
    }

    ++startedCount;
    // releaseAll raises generation, which ends this wait; a call entering afterwards records the
    // new value and hangs again.
    const int entered = generation.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (hangMs());

    while (generation.load() == entered && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    if (slot >= 0)
        hanging[slot] = 0;

    addrinfo numeric {};
    if (hints != nullptr)
        numeric = *hints;
    // AI_NUMERICHOST makes the final lookup parse the address without asking any resolver.
    numeric.ai_flags |= AI_NUMERICHOST;
    return systemLookup() ("127.0.0.1", service, &numeric, result);
}
} // namespace

int started()
{
    return startedCount.load();
}

std::vector<int> hangingThreads()
{
    std::vector<int> threads;

    for (const auto& slot : hanging)
        if (const int tid = slot.load(); tid != 0)
            threads.push_back (tid);

    return threads;
}

void releaseAll()
{
    ++generation;
}

bool waitUntilNoneHangs (int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! hangingThreads().empty())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}
} // namespace tessal::updates::test::lookups

// Takes the place of the C library's lookup for everything this program and
// its libraries resolve.
extern "C" __attribute__ ((visibility ("default")))
int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    using namespace tessal::updates::test::lookups;

    if (isHangingName (node))
        return hang (service, hints, result);

    return systemLookup() (node, service, hints, result);
}

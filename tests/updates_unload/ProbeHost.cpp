// A bare host for the update checker's unload test.
// Usage: sobrel_updates_probe_host <module> <endpoint whose lookup hangs>
//
// Loads the module, starts a check, waits until its name lookup hangs,
// releases the checker (timed), unloads the module and then lets the lookup
// return. Prints one "name value" line per step; a fault ends it with a
// signal instead.

#include "updates/support/HangingLookup.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <thread>

namespace lookups = tessal::updates::test::lookups;

namespace
{
int threadCount()
{
    int count = 0;

    if (DIR* tasks = ::opendir ("/proc/self/task"))
    {
        while (const dirent* entry = ::readdir (tasks))
            if (entry->d_name[0] != '.')
                ++count;

        ::closedir (tasks);
    }

    return count;
}

template <typename Condition>
bool waitFor (Condition condition, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

int fail (const char* what)
{
    std::printf ("failed %s\n", what);
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: sobrel_updates_probe_host <module> <endpoint>");

    const int threadsBefore = threadCount();
    void* module = ::dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        return fail (::dlerror());

    using Start = int (*) (const char*);
    using Release = void (*)();
    const auto start = reinterpret_cast<Start> (::dlsym (module, "sobrelProbeStart"));
    const auto release = reinterpret_cast<Release> (::dlsym (module, "sobrelProbeRelease"));

    if (start == nullptr || release == nullptr)
        return fail ("the module lacks its entry points");

    if (start (argv[2]) != 1)
        return fail ("no check started");

    if (! waitFor ([] { return ! lookups::hangingThreads().empty(); }, 10'000))
        return fail ("the lookup never started");

    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    const auto releasing = std::chrono::steady_clock::now();
    release();
    const auto releasedAfter = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - releasing);
    std::printf ("released-ms %.1f\n", releasedAfter.count());

    ::dlclose (module);
    void* again = ::dlopen (argv[1], RTLD_NOW | RTLD_NOLOAD);
    std::printf ("module-unloaded %s\n", again == nullptr ? "yes" : "no");
    std::printf ("lookups-hanging %d\n", static_cast<int> (lookups::hangingThreads().size()));
    std::fflush (stdout);

    // The lookup returns into whatever the checker left behind.
    lookups::releaseAll();
    waitFor ([&] { return threadCount() <= threadsBefore; }, 10'000);
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    std::printf ("threads-left %d\n", threadCount() - threadsBefore);
    std::printf ("done\n");
    return 0;
}

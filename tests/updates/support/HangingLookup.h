#pragma once

// A name lookup that hangs, for the update tests, without any network: a
// lookup of a name that ends in ".lookup-hangs.invalid" blocks the thread that
// asked for it, as glibc does on a machine whose resolver never answers, and
// every other name goes to the system's own getaddrinfo. Any program that
// links HangingLookup.cpp gets it; the program must export its symbols to
// shared libraries (an executable that links libcurl does so by itself).
//
// A hanging lookup ends when released, or after SOBREL_TEST_LOOKUP_HANG_MS
// (20,000 ms when unset), and then resolves to 127.0.0.1. Plain C++ with no
// framework, so that a bare host program can use it too.

#include <vector>

namespace tessal::updates::test::lookups
{
// A name whose lookup hangs.
constexpr const char* hangingHost = "updates.lookup-hangs.invalid";

// Lookups of hanging names begun since the program started.
int started();

// The thread ids of the lookups hanging right now.
std::vector<int> hangingThreads();

// Ends every lookup hanging now, and lets later ones hang again.
void releaseAll();

// Waits until no lookup hangs; false when one still does after `timeoutMs`.
bool waitUntilNoneHangs (int timeoutMs);
} // namespace tessal::updates::test::lookups

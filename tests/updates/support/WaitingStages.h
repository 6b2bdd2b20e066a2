#pragma once

// The stages in which an update request waits on the network, shared by the
// closing tests and the closing benchmark.

#include "updates/support/UpdateTestSupport.h"

#include <functional>
#include <vector>

namespace tessal::updates::test
{
// A stage of a request, the address that holds a request there, and the
// sign that a request has got there.
struct Stage
{
    const char* what;
    juce::String endpoint;
    std::function<bool()> reached;
};

// Every stage in which a request can wait on the network, each for as long as
// the request lets it: a name lookup that hangs (asked at lookupPort, when
// given), a connect that never completes, a server that says nothing, an
// answer that trickles in. The signs count what began after the table was
// made, so a table serves the requests made after it.
std::vector<Stage> everyWaitingStage (const TestServer& server, const StalledPort& stalled, int lookupPort = 0);
} // namespace tessal::updates::test

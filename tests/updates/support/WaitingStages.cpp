/*
 * Builds one Stage per way an update request can wait on the network. Each Stage holds an endpoint
 * that stalls the request there and a predicate that turns true once a later request arrives. Each
 * predicate checks against a baseline taken here, and holds server or stalled by reference, so
 * both must outlive the table.
 */
#include "updates/support/WaitingStages.h"

#include "updates/support/HangingLookup.h"

#include <algorithm>

namespace tessal::updates::test
{
std::vector<Stage> everyWaitingStage (const TestServer& server, const StalledPort& stalled, int lookupPort)
{
    const auto requestsBefore = server.requests().size();
    const auto askedFor = [&server, requestsBefore] (const juce::String& mode)
    {
        return [&server, requestsBefore, mode]
        {
            const auto requests = server.requests();
            // The min keeps the start at or before end even if the server now reports fewer
            // requests than at the snapshot.
            return std::any_of (requests.begin() + (std::ptrdiff_t) std::min (requestsBefore, requests.size()), requests.end(),
                                [&] (const RecordedRequest& r) { return r.path.startsWith ("/" + mode + "/"); });
        };
    };

    // Empty when lookupPort is 0, so the URL keeps its default port.
    const auto lookupAt = lookupPort != 0 ? ":" + juce::String (lookupPort) : juce::String();

    return {
        { "the name lookup hangs", "http://" + juce::String (lookups::hangingHost) + lookupAt + "/api/updates",
          [before = lookups::started()] { return lookups::started() > before; } },
        { "the connection never completes", "http://127.0.0.1:" + juce::String (stalled.portNumber()) + "/api/updates",
          [&stalled] { return stalled.hasPendingConnect(); } },
        { "connected, the server says nothing", server.endpoint ("hang"), askedFor ("hang") },
        { "the answer trickles in", server.endpoint ("trickle"), askedFor ("trickle") },
    };
}
} // namespace tessal::updates::test

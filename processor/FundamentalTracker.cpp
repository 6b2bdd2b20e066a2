#include "processor/FundamentalTracker.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
void FundamentalTracker::prepare (double trackerRate) noexcept
{
    rate = trackerRate;
    minLag = (int) (rate / 400.0);
    maxLag = std::min ((int) (rate / 25.0), 254);
    ring.fill (0.0f);
    window.fill (0.0f);
    candidates = {};
    ringWrite = ringCount = hopCounter = 0;
    envelope = trackedHz = pendingOctaveHz = 0.0f;
    pendingOctaveCount = 0;
}

void FundamentalTracker::tick (float x) noexcept
{
    const float magnitude = std::abs (x);
    envelope += (magnitude - envelope) * (magnitude > envelope ? 0.2f : 0.0015f);

    ring[(size_t) ringWrite] = x;
    ringWrite = (ringWrite + 1) % ringSize;

    const int before = std::min (ringCount, ringSize - 1);
    ringCount = before + 1;

    const int hopBefore = hopCounter++;
    if (hopBefore >= hopTicks - 1 && before >= maxLag + 511)
    {
        hopCounter = 0;
        analyse();
    }

    if (envelope < 0.001f)
    {
        for (auto& c : candidates)
            c.confidence = 0.0f;
        trackedHz = 0.0f;
        pendingOctaveCount = 0;
    }
}

void FundamentalTracker::analyse() noexcept
{
    // The pitch analysis arrives with the tracker work; until then nothing is located.
}
} // namespace sobrel

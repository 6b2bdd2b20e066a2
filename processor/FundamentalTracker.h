#pragma once

#include <array>

namespace sobrel
{
struct LocatedCandidate
{
    float frequencyHz = 0.0f;
    float confidence = 0.0f; // 0 means there is no candidate
};

// Finds up to three fundamentals in the decimated low band.
class FundamentalTracker
{
public:
    static constexpr int ringSize = 1024;
    static constexpr int hopTicks = 64;

    void prepare (double trackerRate) noexcept;

    // One decimated sample of the crossover output.
    void tick (float x) noexcept;

    const std::array<LocatedCandidate, 3>& getCandidates() const noexcept { return candidates; }
    double getRate() const noexcept { return rate; }
    int getMinLag() const noexcept { return minLag; }
    int getMaxLag() const noexcept { return maxLag; }
    float getTrackedHz() const noexcept { return trackedHz; }
    float getEnvelope() const noexcept { return envelope; }

private:
    void analyse() noexcept;

    std::array<float, ringSize> ring {};
    std::array<float, ringSize> window {};
    std::array<LocatedCandidate, 3> candidates {};
    double rate = 6000.0;
    int ringWrite = 0;
    int ringCount = 0;
    int hopCounter = 0;
    int minLag = 15;
    int maxLag = 240;
    float envelope = 0.0f;
    float trackedHz = 0.0f;
    float pendingOctaveHz = 0.0f;
    int pendingOctaveCount = 0;
};
} // namespace sobrel

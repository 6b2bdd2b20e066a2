#pragma once

#include "processor/CurveDips.h"

#include <array>

namespace sobrel
{
struct LocatedCandidate
{
    float frequencyHz = 0.0f;
    float confidence = 0.0f; // 0 means there is no candidate
};

// Finds up to three fundamentals in the decimated low band: every 64 ticks a
// normalised difference function over the newest 512 ticks gives a primary,
// smoothed and guarded against octave jumps, and up to two alternates.
class FundamentalTracker
{
public:
    static constexpr int ringSize = 1024;
    static constexpr int hopTicks = 64;
    static constexpr int maxLagLimit = 254;
    static constexpr int differenceTerms = 256;
    static constexpr int maxMinima = 8;

    using DifferenceCurve = sobrel::DifferenceCurve;

    void prepare (double trackerRate) noexcept;

    // One decimated sample of the crossover output.
    void tick (float x) noexcept;

    // Locates the candidates from a normalised difference curve (the second
    // half of an analysis). Public so the decisions can be exercised on
    // designed curves.
    void locate (const DifferenceCurve& dn) noexcept;

    // Feeds one primary reading through the octave guard and the slew limit.
    void acceptPrimaryReading (float hz) noexcept;

    const std::array<LocatedCandidate, 3>& getCandidates() const noexcept { return candidates; }
    const DifferenceCurve& getDifferenceCurve() const noexcept { return dn; }
    double getRate() const noexcept { return rate; }
    int getMinLag() const noexcept { return minLag; }
    int getMaxLag() const noexcept { return maxLag; }
    float getTrackedHz() const noexcept { return trackedHz; }
    float getEnvelope() const noexcept { return envelope; }
    float getPendingOctaveHz() const noexcept { return pendingOctaveHz; }
    int getPendingOctaveCount() const noexcept { return pendingOctaveCount; }
    int getAnalysisCount() const noexcept { return analysisCount; }

    // Straightforward form of the difference function, kept as the
    // reference the fast form is checked against.
    static void differenceReference (const float* window, int maxLag, float* d) noexcept;
    // The form the analysis runs.
    static void differenceFast (const float* window, int maxLag, float* d) noexcept;

    // Another way for the analyses to compute the difference function from
    // the window (null: the engine's own), so a slower form can be run in its
    // place as a reference.
    using DifferenceForm = void (*) (const float* window, int maxLag, float* d);
    void useDifferenceForm (DifferenceForm form) noexcept { differenceForm = form; }

private:
    void analyse() noexcept;
    bool isHeldStill() const noexcept;
    // Locates the candidates from dn, with cumulative holding its normalisation.
    void locateMinima() noexcept;
    bool periodBelowSearchedRange (CurveDip& period) const noexcept;
    void clearConfidences() noexcept;

    std::array<float, ringSize> ring {};
    std::array<float, ringSize> window {};
    DifferenceCurve dn {};
    DifferenceCurve cumulative {}; // the difference summed over lags 1 to t
    std::array<float, 256> difference {};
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
    int analysisCount = 0;
    // The level the ticks have stayed near, and for how many ticks.
    float stillLevel = 0.0f;
    int stillTicks = 0;
    DifferenceForm differenceForm = nullptr;
};
} // namespace sobrel

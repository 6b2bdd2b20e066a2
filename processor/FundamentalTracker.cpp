#include "processor/FundamentalTracker.h"

#include "processor/DifferenceKernel.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
namespace
{
struct Minimum
{
    int lag = 0;
    float value = 0.0f;
};

constexpr float minimumThreshold = 0.35f;
constexpr float confidentThreshold = 0.15f;

// How much deeper than a dip below the searched lags a minimum at its multiple
// must be to count as a period of its own. A lone tone's multiples lie within
// about 0.03 of its short dip; the fundamental of a note whose fourth harmonic
// is two or three times as loud lies 0.1 and more below the harmonic's dip.
constexpr float ownPeriodMargin = 0.07f;
} // namespace

void FundamentalTracker::prepare (double trackerRate) noexcept
{
    rate = trackerRate;
    minLag = (int) (rate / 400.0);
    maxLag = std::min ((int) (rate / 25.0), maxLagLimit);
    ring.fill (0.0f);
    window.fill (0.0f);
    dn.fill (0.0f);
    difference.fill (0.0f);
    candidates = {};
    ringWrite = ringCount = hopCounter = 0;
    envelope = trackedHz = pendingOctaveHz = 0.0f;
    pendingOctaveCount = 0;
    analysisCount = 0;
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
        clearConfidences();
        trackedHz = 0.0f;
        pendingOctaveCount = 0;
    }
}

void FundamentalTracker::clearConfidences() noexcept
{
    for (auto& c : candidates)
        c.confidence = 0.0f;
}

void FundamentalTracker::differenceReference (const float* w, int lagCount, float* d) noexcept
{
    for (int t = 1; t <= lagCount; ++t)
    {
        float sum = 0.0f;
        for (int j = 0; j < differenceTerms; ++j)
        {
            const float diff = w[lagCount + 2 * j] - w[lagCount + 2 * j - t];
            sum += diff * diff;
        }
        d[t] = sum;
    }
}

void FundamentalTracker::differenceFast (const float* w, int lagCount, float* d) noexcept
{
    detail::computeDifference (w, lagCount, d);
}

void FundamentalTracker::analyse() noexcept
{
    ++analysisCount;

    // The newest n samples, oldest first: the ring's tail then its head.
    const int n = maxLag + 512;
    const int start = (ringWrite - n + ringSize) % ringSize;
    const int firstPart = std::min (n, ringSize - start);
    std::copy_n (ring.begin() + start, firstPart, window.begin());
    std::copy_n (ring.begin(), n - firstPart, window.begin() + firstPart);

    (differenceForm != nullptr ? differenceForm : differenceFast) (window.data(), maxLag, difference.data());

    // Cumulative-mean normalisation: dips well below 1 mark periodicity.
    dn.fill (0.0f);
    float running = 0.0f;
    for (int t = 1; t <= maxLag; ++t)
    {
        const float d = difference[(size_t) t];
        running += d;
        dn[(size_t) t] = running > 0.0f ? d * (float) t / running : 1.0f;
    }

    locate (dn);
}

double FundamentalTracker::refinedLag (const DifferenceCurve& curve, int t) const noexcept
{
    const float a = curve[(size_t) (t - 1)];
    const float b = curve[(size_t) t];
    const float c = curve[(size_t) (t + 1)];
    const float den = a - 2.0f * b + c;
    if (std::abs (den) > 1e-12f)
        return (double) t + 0.5 * ((double) a - (double) c) / (double) den;
    return (double) t;
}

// A period shorter than the searched lags still leaves its dip in the curve
// below minLag + 1. Returns the first such dip (its refined lag and its value).
bool FundamentalTracker::dipBelowSearchedRange (const DifferenceCurve& curve, double& shortLag, float& depth) const noexcept
{
    for (int t = 2; t <= minLag; ++t)
    {
        const float v = curve[(size_t) t];
        if (v < minimumThreshold && v <= curve[(size_t) (t - 1)] && v <= curve[(size_t) (t + 1)])
        {
            shortLag = refinedLag (curve, t);
            depth = v;
            return true;
        }
    }
    return false;
}

void FundamentalTracker::locate (const DifferenceCurve& curve) noexcept
{
    std::array<Minimum, maxMinima> minima {};
    int count = 0;

    for (int t = minLag + 1; t <= maxLag - 1 && count < maxMinima; ++t)
    {
        const float v = curve[(size_t) t];
        if (v < minimumThreshold && v <= curve[(size_t) (t - 1)] && v <= curve[(size_t) (t + 1)])
            minima[(size_t) count++] = { t, v };
    }

    // A minimum at a whole multiple of a dip below the searched lags is that
    // short period repeating, and would read as a fundamental an octave or
    // more below anything in the input, when the short dip is about as deep
    // as its own: the signal is then as periodic at the short lag. A clearly
    // deeper minimum is a period of its own, as for a bass note whose fourth
    // harmonic is louder than its fundamental.
    double shortLag = 0.0;
    float shortDepth = 0.0f;
    if (count > 0 && dipBelowSearchedRange (curve, shortLag, shortDepth))
    {
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            const double ratio = refinedLag (curve, minima[(size_t) i].lag) / shortLag;
            const double whole = std::round (ratio);
            const bool multiple = std::abs (ratio - whole) < 0.06 * whole;
            if (! multiple || shortDepth > minima[(size_t) i].value + ownPeriodMargin)
                minima[(size_t) kept++] = minima[(size_t) i];
        }
        count = kept;
    }

    if (count == 0)
    {
        clearConfidences();
        return;
    }

    int selected = -1;
    for (int i = 0; i < count; ++i)
        if (minima[(size_t) i].value < confidentThreshold)
        {
            selected = i;
            break;
        }

    if (selected < 0)
    {
        selected = 0;
        for (int i = 1; i < count; ++i)
            if (minima[(size_t) i].value < minima[(size_t) selected].value)
                selected = i;
    }

    const Minimum sel = minima[(size_t) selected];
    const double selectedLag = refinedLag (curve, sel.lag);
    acceptPrimaryReading ((float) (rate / selectedLag));

    candidates[0] = { trackedHz, std::max (0.0f, 1.0f - sel.value) };
    candidates[1] = candidates[2] = {};

    int alternates = 0;
    for (int i = 0; i < count && alternates < 2; ++i)
    {
        if (i == selected)
            continue;

        const double lag = refinedLag (curve, minima[(size_t) i].lag);
        const double r = lag > selectedLag ? lag / selectedLag : selectedLag / lag;
        const double whole = std::round (r);
        if (std::abs (r - whole) < 0.06 * whole)
            continue; // a harmonic relation of the selection

        const float hz = (float) (rate / lag);
        if (alternates == 1)
        {
            const float first = candidates[1].frequencyHz;
            if (std::abs (hz - first) < 0.05f * first)
                continue;
        }

        candidates[(size_t) (1 + alternates++)] = { hz, std::max (0.0f, 1.0f - minima[(size_t) i].value) };
    }

    if (alternates == 2 && candidates[2].confidence > candidates[1].confidence)
        std::swap (candidates[1], candidates[2]);
}

void FundamentalTracker::acceptPrimaryReading (float hz) noexcept
{
    const float prev = trackedHz;
    if (prev <= 0.0f)
    {
        trackedHz = hz;
        return;
    }

    const float ratio = hz > prev ? hz / prev : prev / hz;
    if (std::abs (ratio - 2.0f) < 0.12f)
    {
        if (pendingOctaveHz > 0.0f && std::abs (hz - pendingOctaveHz) < 0.04f * pendingOctaveHz)
        {
            if (pendingOctaveCount++ >= 5)
            {
                trackedHz = hz;
                pendingOctaveHz = 0.0f;
                pendingOctaveCount = 0;
            }
        }
        else
        {
            pendingOctaveHz = hz;
            pendingOctaveCount = 1;
        }
        return;
    }

    pendingOctaveHz = 0.0f;
    pendingOctaveCount = 0;
    const float limit = 0.06f * prev;
    trackedHz = prev + std::clamp (hz - prev, -limit, limit);
}
} // namespace sobrel

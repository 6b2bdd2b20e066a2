#include "processor/FundamentalTracker.h"

#include "processor/CurveDips.h"
#include "processor/DifferenceKernel.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
namespace
{
constexpr float minimumThreshold = 0.35f;
constexpr float confidentThreshold = 0.15f;

// How much deeper than a shorter period's dip a minimum at its multiple must be
// to count as a period of its own, as a share of the normalisation at the
// minimum. A lone tone's multiples lie about as deep as its own dip; the
// fundamental of a note whose fourth harmonic is two or three times as loud
// lies 0.1 and more below the harmonic's dip.
constexpr float ownPeriodMargin = 0.07f;

constexpr float silenceThreshold = 0.001f;
constexpr float stillTolerance = 0.5f * silenceThreshold;

// The newest ticks an analysis compares with their delayed copies.
constexpr int comparedTicks = 2 * FundamentalTracker::differenceTerms;
} // namespace

void FundamentalTracker::prepare (double trackerRate) noexcept
{
    rate = trackerRate;
    minLag = (int) (rate / 400.0);
    maxLag = std::min ((int) (rate / 25.0), maxLagLimit);
    ring.fill (0.0f);
    window.fill (0.0f);
    dn.fill (0.0f);
    cumulative.fill (0.0f);
    difference.fill (0.0f);
    candidates = {};
    ringWrite = ringCount = hopCounter = 0;
    envelope = trackedHz = pendingOctaveHz = 0.0f;
    pendingOctaveCount = 0;
    analysisCount = 0;
    stillLevel = 0.0f;
    stillTicks = 0;
}

// A low band that has stayed within half the silence threshold of one level
// for as long as the stretch an analysis compares holds no note there: the
// vanishing tail of the last note, which the normalised difference function
// reads as periodic however small it is, or a level the crossover was left
// at. While it is held so, the analyses find nothing and the envelope falls as
// it does when a note stops. The band is smooth at the tick rate, so a short
// pulse between two ticks still moves it.
bool FundamentalTracker::isHeldStill() const noexcept
{
    return stillTicks >= comparedTicks;
}

void FundamentalTracker::tick (float x) noexcept
{
    if (std::abs (x - stillLevel) > stillTolerance)
    {
        stillLevel = x;
        stillTicks = 0;
    }
    else if (stillTicks < ringSize)
    {
        ++stillTicks;
    }

    // Held still, the envelope loses the level's share and falls from what is
    // left; the window keeps the level it had, so the next note is analysed
    // against a flat past, as after digital silence, not against the tail.
    const bool held = isHeldStill();
    if (held && stillTicks == comparedTicks)
        envelope = std::max (0.0f, envelope - std::abs (x));
    const float magnitude = held ? 0.0f : std::abs (x);
    envelope += (magnitude - envelope) * (magnitude > envelope ? 0.2f : 0.0015f);

    ring[(size_t) ringWrite] = held ? ring[(size_t) ((ringWrite + ringSize - 1) % ringSize)] : x;
    ringWrite = (ringWrite + 1) % ringSize;

    const int before = std::min (ringCount, ringSize - 1);
    ringCount = before + 1;

    const int hopBefore = hopCounter++;
    if (hopBefore >= hopTicks - 1 && before >= maxLag + 511)
    {
        hopCounter = 0;
        analyse();
    }

    if (envelope < silenceThreshold)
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
    if (isHeldStill())
    {
        clearConfidences();
        return;
    }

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
        cumulative[(size_t) t] = running;
        dn[(size_t) t] = running > 0.0f ? d * (float) t / running : 1.0f;
    }

    locateMinima();
}

// A period shorter than the searched lags still leaves its dips in the curve
// below minLag + 1: at the period and, where they fit, at its multiples, about
// as deep. The period is the shortest dip about as deep as the deepest there.
bool FundamentalTracker::periodBelowSearchedRange (CurveDip& period) const noexcept
{
    std::array<CurveDip, maxMinima> dips {};
    int count = 0, deepest = -1;
    for (int t = 2; t <= minLag && count < maxMinima; ++t)
    {
        const float v = dn[(size_t) t];
        if (v < minimumThreshold && v <= dn[(size_t) (t - 1)] && v <= dn[(size_t) (t + 1)])
        {
            dips[(size_t) count] = CurveDip::at (dn, cumulative, t);
            if (deepest < 0 || dips[(size_t) count].residual() < dips[(size_t) deepest].residual())
                deepest = count;
            ++count;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const auto& dip = dips[(size_t) i];
        const auto& bottom = dips[(size_t) deepest];
        if (dip.residual() <= bottom.residual() + ownPeriodMargin * bottom.scale)
        {
            period = dip;
            return true;
        }
    }
    return false;
}

// Designed curves weigh every lag alike: their normalisation is flat.
void FundamentalTracker::locate (const DifferenceCurve& curve) noexcept
{
    dn = curve;
    for (int t = 0; t < (int) cumulative.size(); ++t)
        cumulative[(size_t) t] = (float) t;
    locateMinima();
}

void FundamentalTracker::locateMinima() noexcept
{
    std::array<CurveDip, maxMinima> minima {};
    int count = 0;

    for (int t = minLag + 1; t <= maxLag - 1 && count < maxMinima; ++t)
    {
        const float v = dn[(size_t) t];
        if (v < minimumThreshold && v <= dn[(size_t) (t - 1)] && v <= dn[(size_t) (t + 1)])
            minima[(size_t) count++] = CurveDip::at (dn, cumulative, t);
    }

    // A minimum at a whole multiple of a period below the searched lags is that
    // short period repeating, and would read as a fundamental an octave or
    // more below anything in the input, when the short period's dip is about
    // as deep as its own: the signal is then as periodic at the short lag. A
    // clearly deeper minimum is a period of its own, as for a bass note whose
    // fourth harmonic is louder than its fundamental.
    CurveDip shortPeriod;
    const bool hasShortPeriod = count > 0 && periodBelowSearchedRange (shortPeriod);
    if (hasShortPeriod)
    {
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (! repeats (shortPeriod, minima[(size_t) i], ownPeriodMargin))
                minima[(size_t) kept++] = minima[(size_t) i];
        count = kept;
    }

    if (count == 0)
    {
        clearConfidences();
        return;
    }

    // The sampled values decide the selection and the confidences, as they
    // always have.
    const auto value = [this, &minima] (int i) { return dn[(size_t) minima[(size_t) i].lag]; };

    int selected = -1;
    for (int i = 0; i < count; ++i)
        if (value (i) < confidentThreshold)
        {
            selected = i;
            break;
        }

    if (selected < 0)
    {
        selected = 0;
        for (int i = 1; i < count; ++i)
            if (value (i) < value (selected))
                selected = i;
    }

    // The first clear period can be an upper harmonic that outweighs its note's
    // fundamental, where the sample rate's range reaches up to it: the note's
    // own period is then a clearly deeper minimum at a whole multiple of it.
    for (int i = selected + 1; i < count; ++i)
        if (isWholeMultiple (minima[(size_t) i].refinedLag, minima[(size_t) selected].refinedLag)
            && ! repeats (minima[(size_t) selected], minima[(size_t) i], ownPeriodMargin))
            selected = i;

    const double selectedLag = minima[(size_t) selected].refinedLag;
    acceptPrimaryReading ((float) (rate / selectedLag));

    candidates[0] = { trackedHz, std::max (0.0f, 1.0f - value (selected)) };
    candidates[1] = candidates[2] = {};

    int alternates = 0;
    for (int i = 0; i < count && alternates < 2; ++i)
    {
        if (i == selected)
            continue;

        const auto& minimum = minima[(size_t) i];
        const double lag = minimum.refinedLag;
        if (isWholeMultiple (std::max (lag, selectedLag), std::min (lag, selectedLag)))
            continue; // a harmonic relation of the selection

        // A shorter period repeating is no fundamental: in a note whose upper
        // harmonic outweighs the fundamental, the harmonic's period repeats at
        // each of its multiples, and the odd ones are no harmonic relation of
        // the fundamental (392 Hz over 98 Hz repeats at 130.7 Hz and 78.4 Hz).
        bool repeat = hasShortPeriod && repeats (shortPeriod, minimum, ownPeriodMargin);
        for (int j = 0; j < i && ! repeat; ++j)
            repeat = repeats (minima[(size_t) j], minimum, ownPeriodMargin);
        if (repeat)
            continue;

        const float hz = (float) (rate / lag);
        if (alternates == 1)
        {
            const float first = candidates[1].frequencyHz;
            if (std::abs (hz - first) < 0.05f * first)
                continue;
        }

        candidates[(size_t) (1 + alternates++)] = { hz, std::max (0.0f, 1.0f - value (i)) };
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

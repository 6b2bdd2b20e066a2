/*
 * Turns the Resonance control into a harmonic amount and a peak amount, and designs the peaking
 * biquad that boosts the sub frequency by up to 6 dB. decide compares its inputs with the last
 * design and redesigns only on a real change.
 */
#include "processor/PeakFilter.h"

#include "processor/Biquad.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
ResonanceAmounts ResonanceAmounts::fromResonance (float r) noexcept
{
    ResonanceAmounts a;
    if (r > 0.0f)
    {
        // Both ramps are continuous: harmonics climb from 0 at 0.45 to 0.8 at 1, and peak climbs
        // to 0.75 at 0.55 and holds; r = 0.5 gives peak 0.68 and harmonics 0.07.
        a.harmonics = r > 0.45f ? 0.8f * (r - 0.45f) / 0.55f : 0.0f;
        a.peak = r < 0.55f ? 0.75f * r / 0.55f : 0.75f;
        a.active = 1;
    }
    return a;
}

double ResonanceAmounts::peakGain() const noexcept
{
    // Peak 0.75 is 6 dB, so A = 10^(6/40), about 1.41.
    return std::pow (10.0, (double) peak * 8.0 / 40.0);
}

void PeakFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    z1 = z2 = 0.0f;
    lastSubHz = 0.0f;
    // -1 matches no real amount or flag, so the next decide always redesigns.
    lastPeakAmount = -1.0f;
    lastResonanceActive = -1;
}

bool PeakFilter::decide (float subHz, const ResonanceAmounts& amounts) noexcept
{
    // The tolerance is 1% of the last frequency but never under 0.01 Hz: after 50 Hz, 50.4 keeps
    // the design and 50.6 redesigns.
    if (amounts.active == lastResonanceActive
        && std::abs (subHz - lastSubHz) < 0.01f * std::max (lastSubHz, 1.0f)
        && std::abs (amounts.peak - lastPeakAmount) < 0.001f)
        return false;

    lastResonanceActive = amounts.active;
    lastSubHz = subHz;
    lastPeakAmount = amounts.peak;

    if (subHz > 0.0f && amounts.wantsBoost())
    {
        const double A = amounts.peakGain();
        const double w0 = twoPi() * (double) subHz / sampleRate;
        // alpha is sin(w0)/4, a Q of 2 in the usual peaking form.
        const double alpha = std::sin (w0) * 0.25;
        const double a0 = 1.0 + alpha / A;
        enabled = true;
        b0 = (float) ((1.0 + alpha * A) / a0);
        b1 = (float) (-2.0 * std::cos (w0) / a0);
        b2 = (float) ((1.0 - alpha * A) / a0);
        // In a peaking section the feedback a1 equals the feedforward b1.
        a1 = b1;
        a2 = (float) ((1.0 - alpha / A) / a0);
    }
    else
    {
        enabled = false;
    }
    return true;
}
} // namespace sobrel

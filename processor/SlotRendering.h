#pragma once

#include "processor/SubGenerator.h"

namespace sobrel
{
// Runs one slot (band-pass, generator, harmonics) over n samples of the low
// band, adding its output weighted by its envelope to sum and its envelope to
// weight: the same arithmetic, to the last bit, as running the samples one at
// a time. The slot's frequency must be above 0 and stay put for the run.
//
// The generator is sequential and runs a sample at a time with its state held
// locally; the sines of its phases and the harmonics are then made several
// samples at a time, since nothing in the generator depends on them.
//
// Cheaper sines that differ in the last place now and then (a phasor rotated
// between triggers, say) are not used: the resonance peak filter after the
// slots, a single-precision biquad near 30 Hz, carries rounding noise about
// 73 dB below the sub, and one changed bit at its input decorrelates that
// noise for good, so the output would drift from the per-sample form by that
// much.
// allowWide false keeps the sines to the baseline instruction set (for
// comparison; the results are the same).
void renderSlot (GeneratorSlot& slot, const float* low, float harmonicsAmount, float* sum, float* weight, int n,
                 bool allowWide = true) noexcept;
} // namespace sobrel

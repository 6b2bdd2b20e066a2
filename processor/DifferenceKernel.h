#pragma once

namespace sobrel::detail
{
// The tracker's stride-2 difference function: for each lag t = 1..maxLag,
// d[t] = sum over j < 256 of (w[maxLag + 2j] - w[maxLag + 2j - t])^2.
// The samples are first split by parity so every lag reads two contiguous
// runs, and the 256 terms are summed in 32 interleaved partial sums, so the
// loop maps onto vector registers. The partial-sum layout is the same on
// every instruction set, so the result does not depend on the machine.
// allowWide false keeps to the baseline instruction set (for comparison).
//
// Reusing the sums of the terms an earlier analysis already added (the window
// moves by 32 terms per analysis) would cost about a quarter as much, but
// changes the rounding of d, and with it now and then the last bit of a
// located frequency; through the generators and the resonance peak filter
// that grows into output differences near -70 dB. The order stays as it is.
void computeDifference (const float* window, int maxLag, float* d, bool allowWide = true) noexcept;
} // namespace sobrel::detail

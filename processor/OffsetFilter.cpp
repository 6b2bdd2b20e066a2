#include "processor/OffsetFilter.h"

#include "processor/Biquad.h"

#include <algorithm>
#include <cmath>

namespace sobrel
{
namespace
{
// One section in transposed direct form II.
double run (const OffsetFilter::Stage& c, OffsetFilter::SectionState& s, double x) noexcept
{
    const double bx = c.b0 * x;
    const double y = bx + s.z1;
    s.z1 = s.z2 - c.a1 * y - 2.0 * bx;
    s.z2 = bx - c.a2 * y;
    return y;
}

OffsetFilter::Stage designHighPass (double frequency, double sampleRate, double twoQ) noexcept
{
    const auto [cosW0, alpha, a0] = RbjSection::at (frequency, sampleRate, twoQ);

    OffsetFilter::Stage c;
    c.b0 = (1.0 + cosW0) / 2.0 / a0;
    c.a1 = -2.0 * cosW0 / a0;
    c.a2 = (1.0 - alpha) / a0;
    return c;
}
} // namespace

void OffsetFilter::prepare (double sampleRate) noexcept
{
    blockLength = std::max (1, (int) std::lround (sampleRate / blockRateHz));
    meanScale = 1.0 / blockLength;
    lead = (blockLength + 1) / (2.0 * blockLength);
    const double blockRate = sampleRate / blockLength;
    for (auto& s : stage)
        s = designHighPass (cutoffHz, blockRate, sectionTwoQ);
    reset();
}

// The block's mean stands for the input at the block's centre; what the
// high-pass leaves out of it is the offset there. The line through this
// block's offset and the last one's gives the offset under each sample of the
// next block.
OffsetFilter::Running OffsetFilter::endBlock (float sum) noexcept
{
    const double mean = (double) sum * meanScale;
    const double low = mean - run (stage[1], section[1], run (stage[0], section[0], mean));
    const double slope = low - last;
    last = low;

    Running next;
    next.estimate = (float) (low + slope * lead);
    next.step = (float) (slope * meanScale);
    return next;
}
} // namespace sobrel

#include "processor/OffsetFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

using sobrel::OffsetFilter;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Two Butterworth high-pass sections at 3 Hz in a row, through the bilinear
// transform at the filter's block rate, prewarped at the cutoff.
std::complex<double> designedResponse (double frequency, double blockRate)
{
    const double r = std::tan (pi * frequency / blockRate) / std::tan (pi * OffsetFilter::cutoffHz / blockRate);
    const std::complex<double> section = -r * r / std::complex<double> (1.0 - r * r, std::sqrt (2.0) * r);
    return section * section;
}

// The complex amplitude at frequency of what a signal becomes, over whole
// periods after the filter has settled, against the signal's own.
std::complex<double> measuredResponse (double frequency, double sampleRate, const std::function<double (double)>& under = {})
{
    OffsetFilter filter;
    filter.prepare (sampleRate);
    const double settle = 2.0, periods = std::max (4.0, std::ceil (frequency));
    const auto start = (long) (settle * sampleRate), n = (long) std::llround (periods / frequency * sampleRate);

    std::complex<double> in, out;
    for (long i = 0; i < start + n; ++i)
    {
        const double t = (double) i / sampleRate, s = std::sin (2.0 * pi * frequency * t);
        const float y = filter.process ((float) (s + (under ? under (t) : 0.0)));
        if (i >= start)
        {
            const auto turn = std::polar (1.0, -2.0 * pi * frequency * t);
            in += s * turn;
            out += (double) y * turn;
        }
    }
    return out / in;
}
} // namespace

TEST (OffsetFilter, IsTheDesignedHighPassAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        OffsetFilter filter;
        filter.prepare (rate);
        const double blockRate = rate / filter.getBlockLength();
        EXPECT_NEAR (blockRate, OffsetFilter::blockRateHz, 500.0);

        for (double hz : { 0.5, 1.0, 3.0, 10.0, 30.0, 41.0, 100.0 })
        {
            SCOPED_TRACE (::testing::Message() << rate << " Hz rate, at " << hz << " Hz");
            const auto got = measuredResponse (hz, rate), want = designedResponse (hz, blockRate);
            EXPECT_NEAR (20.0 * std::log10 (std::abs (got) / std::abs (want)), 0.0, 0.05);
            EXPECT_NEAR (std::arg (got / want) * 180.0 / pi, 0.0, 0.2);
        }

        // What a drift keeps, and how little a note is turned.
        EXPECT_LT (std::abs (measuredResponse (0.5, rate)), 1e-3);
        EXPECT_LT (std::abs (std::arg (measuredResponse (41.0, rate))) * 180.0 / pi, 13.0);
    }
}

// A steady offset, and one that moves along a line, leave nothing once the
// filter has settled, and change nothing of a note above them.
TEST (OffsetFilter, AnOffsetOrALineUnderANoteLeavesTheNoteAlone)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const auto line = [] (double t) { return 0.3 - 0.05 * t; };

        OffsetFilter filter;
        filter.prepare (rate);
        float largest = 0.0f;
        for (long i = 0; i < (long) (6.0 * rate); ++i)
        {
            const float y = filter.process ((float) line ((double) i / rate));
            if (i >= (long) (2.0 * rate))
                largest = std::max (largest, std::abs (y));
        }
        EXPECT_LT (largest, 1e-6f);

        const auto alone = measuredResponse (41.0, rate), over = measuredResponse (41.0, rate, line);
        EXPECT_LT (std::abs (over - alone), 1e-5);
    }
}

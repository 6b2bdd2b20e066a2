#pragma once

namespace sobrel
{
// Takes the offset out of the mono sum in front of the crossover (the dry path
// never sees it). An offset under the input, steady or drifting by a fraction
// of a hertz, is no note: left in, it holds every level follower behind the
// crossover up by its own size, so the tracker never hears silence and locks
// onto whatever noise or hum rides on it, and a quiet note's sub comes out
// louder than the note.
//
// The filter is a fourth-order high-pass at 3 Hz, two Butterworth sections in
// a row: a drift at half a hertz keeps less than a thousandth of itself, an
// offset that appears has settled within a second, and a note keeps its
// shape as far as a filter can that does this (any such filter turns a bass
// note's fundamental by some degrees; a higher cutoff turns it further, and
// the envelope that sets the sub's level reads a note's peak, which moves with
// the turn).
//
// What it takes out is the input's part below the high-pass, estimated once
// per short block (about 6 kHz) from the block's mean and extrapolated along a
// line through the block: a few operations a sample, and the samples keep
// their own rounding. In double precision where it is estimated, since the
// poles sit within a few thousandths of the unit circle; and in front of the
// crossover, not behind it, since the crossover runs in single precision and
// its rounding of a large offset leaves a ring as loud as a quiet note.
class OffsetFilter
{
public:
    static constexpr double cutoffHz = 3.0;
    static constexpr double sectionTwoQ = 1.4142135623730951; // Butterworth
    static constexpr double blockRateHz = 6000.0;

    // One high-pass section at the block rate; a high-pass has b1 = -2 b0 and
    // b2 = b0.
    struct Stage
    {
        double b0 = 1.0, a1 = 0.0, a2 = 0.0;
    };

    struct SectionState
    {
        double z1 = 0.0, z2 = 0.0;
    };

    // What changes with every sample, apart so a caller's loop can hold it in
    // registers.
    struct Running
    {
        float estimate = 0.0f; // the offset under the next sample
        float step = 0.0f;     // the estimate's change from one sample to the next
        float sum = 0.0f;      // of the block's samples so far
        int count = 0;         // samples in the block so far
    };

    void prepare (double sampleRate) noexcept;
    void reset() noexcept
    {
        running = {};
        last = 0.0;
        section[0] = section[1] = {};
    }

    float process (float x) noexcept { return process (x, running); }

    // One sample with the running part held by the caller: the sample less the
    // offset under it.
    float process (float x, Running& r) noexcept
    {
        const float centred = x - r.estimate;
        r.sum += x;
        r.estimate += r.step;
        if (++r.count == blockLength)
            r = endBlock (r.sum);
        return centred;
    }

    Running& getRunning() noexcept { return running; }
    int getBlockLength() const noexcept { return blockLength; }

private:
    // The running part for the block after one whose samples summed to sum.
    Running endBlock (float sum) noexcept;

    Stage stage[2];
    int blockLength = 8;
    double meanScale = 0.125; // 1 / blockLength
    double lead = 0.5625;     // blocks from a block's centre to the next block's first sample
    Running running;
    double last = 0.0; // the previous block's low part
    SectionState section[2];
};
} // namespace sobrel

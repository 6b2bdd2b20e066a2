/*
 * End-to-end tests that run the whole plugin processor on synthetic sines and check the sub it
 * derives. SubRig prepares one SobrelAudioProcessor, feeds it fixed 512-sample blocks whose sine
 * phases carry over from call to call, and reads back what the processor publishes: the per-slot
 * sub frequency and state, the overall sub level, and the fundamental tracker's counters. Slot
 * state 0 holds before the first analysis and 1 just after it; the tests treat 2 as locked. The
 * cases cover locking, slewed and octave retuning, silence, resonance decay, manual override,
 * tones above the tracked range, bright notes at several rates, block-size independence and
 * allocation-free processing.
 */
#include "processor/PluginProcessor.h"
#include "support/RealtimeGuard.h"
#include "support/SubListening.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sampleRate = 48000.0;
// Every call to SubRig::block renders exactly this many samples, whatever block size the processor
// was prepared with.
constexpr int blockSize = 512;

// A partial with hz of 0 adds nothing to the block.
struct Partial
{
    double hz;
    float amplitude;
};

// Holds one prepared processor plus the running phase of each of the two partials, so successive
// blocks form one continuous signal.
struct SubRig
{
    SobrelAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    double rate;
    std::array<double, 2> phases {};
    // Keeps the mono input of the latest block, because processBlock overwrites the buffer in
    // place with the output.
    std::vector<float> input = std::vector<float> ((size_t) blockSize);

    explicit SubRig (int preparedBlock = blockSize, double sampleRateToUse = sampleRate) : rate (sampleRateToUse)
    {
        // The two-in, two-out layout is set before prepareToPlay so the processor is prepared with
        // stereo channels.
        processor.setPlayConfigDetails (2, 2, rate, preparedBlock);
        processor.prepareToPlay (rate, preparedBlock);
    }

    void set (const juce::String& id, float value)
    {
        auto* param = processor.parameters.getParameter (id);
        // The value is given in the parameter's own units and mapped to the 0 to 1 range the host
        // API expects.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // One block of a sine (0 Hz gives silence); returns the input block.
    const std::vector<float>& block (double hz, float amplitude = 0.5f) { return block ({ { { hz, amplitude }, { 0.0, 0.0f } } }); }

    // One block of two sines, each with its phase running on.
    const std::vector<float>& block (const std::array<Partial, 2>& partials)
    {
        // The phase increment is 2π·hz/rate per sample, for example about 0.0072 rad at 55 Hz and
        // 48 kHz, and it accumulates across calls so blocks join without a jump.
        for (int i = 0; i < blockSize; ++i)
        {
            float v = 0.0f;
            for (size_t k = 0; k < partials.size(); ++k)
            {
                v += partials[k].hz > 0.0 ? partials[k].amplitude * (float) std::sin (phases[k]) : 0.0f;
                phases[k] += 2.0 * pi * partials[k].hz / rate;
            }
            input[(size_t) i] = v;
        }
        // Both channels get the same input; after processBlock the buffer holds the output.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), blockSize);
        processor.processBlock (buffer, midi);
        return input;
    }

    // Atomic loads of the values the processor publishes while processing.
    float subHz (int slot) const { return processor.slotSubHz[(size_t) slot].load(); }
    int state (int slot) const { return processor.slotState[(size_t) slot].load(); }
    const sobrel::FundamentalTracker& tracker() const { return processor.getEngine().getTracker(); }
};

// Each rising crossing is placed by linear interpolation between samples i-1 and i; with -0.2 then
// 0.6 it lands 0.25 past i-1. Starting at 1 or later keeps x[i-1] in range.
std::vector<double> risingCrossings (const std::vector<float>& x, size_t from)
{
    std::vector<double> at;
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            at.push_back ((double) i - 1.0 + (double) -x[i - 1] / (double) (x[i] - x[i - 1]));
    return at;
}

// Counts crossings in both directions, so a sub at half the input frequency gives two per sub
// period, which is one per input cycle.
std::vector<double> allCrossings (const std::vector<float>& x, size_t from)
{
    std::vector<double> at;
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f))
            at.push_back ((double) i - 1.0 + (double) -x[i - 1] / (double) (x[i] - x[i - 1]));
    return at;
}
} // namespace

TEST (SubEndToEnd, SteadyFiftyFiveHertzLocksAnOctaveBelow)
{
    SubRig rig;
    rig.set ("subSolo", 1.0f);
    rig.set ("blend", 1.0f);

    // Before the first analysis nothing is assigned.
    int blocks = 0;
    // Counts the blocks that run before the tracker finishes its first analysis, checking that
    // slot 0 stays idle until then.
    while (rig.tracker().getAnalysisCount() == 0)
    {
        EXPECT_EQ (rig.state (0), 0);
        rig.block (55.0);
        ++blocks;
    }
    // 752·8 = 6016 samples; 6016 / 512 leaves 11 whole blocks, so the first analysis arrives
    // during the 12th.
    EXPECT_EQ (blocks, (752 * 8) / blockSize + 1); // first analysis at tick 752
    EXPECT_EQ (rig.state (0), 1);
    EXPECT_EQ (rig.state (1), 0);
    EXPECT_EQ (rig.state (2), 0);

    std::vector<float> in, out;
    // 200 blocks, about 2.1 s at 48 kHz, with the input and the left output recorded side by side.
    for (int b = 0; b < 200; ++b)
    {
        const auto x = rig.block (55.0);
        in.insert (in.end(), x.begin(), x.end());
        out.insert (out.end(), rig.buffer.getReadPointer (0), rig.buffer.getReadPointer (0) + blockSize);
        if (b == 20)
        {
            EXPECT_EQ (rig.state (0), 2);
        }
    }
    EXPECT_EQ (rig.state (0), 2);
    EXPECT_NEAR (rig.subHz (0), 27.5f, 0.05f);
    EXPECT_EQ (rig.state (1), 0);
    EXPECT_EQ (rig.state (2), 0);
    EXPECT_GT (rig.processor.subLevel.load(), 0.1f);

    // Locked: exactly one sub zero crossing per cycle of the input, each at a
    // constant delay after an input rising crossing.
    const size_t settled = in.size() / 2;
    // Only the second half of the recording is measured, once the lock has settled.
    const auto inputRises = risingCrossings (in, settled);
    const auto subCrossings = allCrossings (out, settled);
    ASSERT_GT (inputRises.size(), 50u);
    // A 27.5 Hz sub crosses zero twice per period, so it should match the count of 55 Hz input
    // rises to within one.
    EXPECT_NEAR ((double) subCrossings.size(), (double) inputRises.size(), 1.0);

    std::vector<double> delays;
    // Each sub crossing is paired with the nearest input rise at or before it; a crossing before
    // the first rise has no partner and is skipped.
    for (double s : subCrossings)
    {
        double best = 1e9;
        for (double r : inputRises)
        {
            if (r <= s && s - r < best)
                best = s - r;
        }
        if (best < 1e9)
            delays.push_back (best);
    }
    const double first = delays.front();
    for (double d : delays)
        EXPECT_NEAR (d, first, 2.0);
    // A quarter of the input period, about 218 samples at 48 kHz.
    EXPECT_LT (first, 0.25 * sampleRate / 55.0); // a filter delay, not a drift

    // The sub runs at half the input: crossings one input period apart.
    for (size_t k = 1; k < subCrossings.size(); ++k)
        EXPECT_NEAR (subCrossings[k] - subCrossings[k - 1], sampleRate / 55.0, 3.0);
}

TEST (SubEndToEnd, AFewSemitonesStepIsFollowedByTheSlew)
{
    SubRig rig;
    for (int b = 0; b < 40; ++b)
        rig.block (55.0);
    ASSERT_NEAR (rig.subHz (0), 27.5f, 0.05f);

    // Three semitones up: 55·2^(3/12) ≈ 65.4 Hz.
    const double target = 55.0 * std::pow (2.0, 3.0 / 12.0); // 65.4 Hz, 19 % up
    float previous = rig.subHz (0);
    int movingReadings = 0;
    for (int b = 0; b < 40; ++b)
    {
        rig.block (target);
        // The tracked frequency is read directly and halved, so every analysis step is seen
        // whether or not a slot has been reassigned yet.
        const float now = rig.processor.getEngine().getTracker().getTrackedHz() * 0.5f;
        // Each reading may move at most 6 % from the one before; 1.06³ ≈ 1.19, so covering the 19
        // % takes at least three moving readings.
        EXPECT_LE (now, previous * 1.06f + 1e-3f);
        EXPECT_GE (now, previous * 0.94f - 1e-3f);
        if (std::abs (now - previous) > 1e-3f)
            ++movingReadings;
        previous = now;
    }
    EXPECT_GE (movingReadings, 3); // 19 % needs at least three slewed readings
    EXPECT_NEAR (rig.tracker().getTrackedHz(), target, 0.2);

    // A slot follows it (keep pass or a new slot) and locks.
    bool followed = false;
    for (int s = 0; s < 3; ++s)
        followed = followed || (rig.state (s) == 2 && std::abs (rig.subHz (s) - target / 2) < 0.2);
    EXPECT_TRUE (followed);
}

TEST (SubEndToEnd, AnOctaveStepIsTakenOnlyOnTheSixthConsistentReading)
{
    SubRig rig;
    for (int b = 0; b < 40; ++b)
        rig.block (55.0);
    ASSERT_NEAR (rig.tracker().getTrackedHz(), 55.0f, 0.1f);

    // One analysis per block at 48 kHz: watch the pending jump count.
    std::vector<int> pending;
    bool jumped = false;
    for (int b = 0; b < 40 && ! jumped; ++b)
    {
        // At 48 kHz with 512-sample blocks, each block must produce exactly one new analysis.
        const int before = rig.tracker().getAnalysisCount();
        rig.block (110.0);
        ASSERT_EQ (rig.tracker().getAnalysisCount(), before + 1);
        const float tracked = rig.tracker().getTrackedHz();
        jumped = std::abs (tracked - 110.0f) < 1.0f;
        if (! jumped)
        {
            EXPECT_NEAR (tracked, 55.0f, 0.5f) << "never part of the way";
            EXPECT_NEAR (rig.subHz (0), 27.5f, 0.3f);
        }
        // Recorded after every block, including the one where the jump happens, where the count is
        // back to 0.
        pending.push_back (rig.tracker().getPendingOctaveCount());
    }
    ASSERT_TRUE (jumped);
    // The jump came with the sixth of six consecutive consistent readings.
    ASSERT_GE (pending.size(), 6u);
    const size_t k = pending.size() - 1;
    // The last entry is 0 and the five before it read 1 to 5 in order.
    EXPECT_EQ (pending[k], 0);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ (pending[k - (size_t) (6 - r)], r);
    // The window takes under twelve analyses to hold the new tone only.
    EXPECT_LE (pending.size(), 12u + 6u);

    // Twenty more blocks give a slot time to lock onto 55 Hz, half of the new tone.
    for (int b = 0; b < 20; ++b)
        rig.block (110.0);
    bool following = false;
    for (int s = 0; s < 3; ++s)
        following = following || (rig.state (s) == 2 && std::abs (rig.subHz (s) - 55.0f) < 0.2f);
    EXPECT_TRUE (following);
}

TEST (SubEndToEnd, SilenceReturnsEverySlotToIdleAndTheSubToExactZero)
{
    SubRig rig;
    rig.set ("blend", 1.0f);
    for (int b = 0; b < 60; ++b)
        rig.block (55.0);
    ASSERT_EQ (rig.state (0), 2);

    // Index of the first silent block after which all three slots are idle.
    int idleAfter = -1;
    for (int b = 0; b < 200; ++b)
    {
        rig.block (0.0);
        if (idleAfter < 0 && rig.state (0) == 0 && rig.state (1) == 0 && rig.state (2) == 0)
            idleAfter = b;
    }
    ASSERT_GE (idleAfter, 0);
    // The index times 512 must stay under 48000, which means fewer than 94 blocks.
    EXPECT_LT (idleAfter * blockSize, (int) sampleRate); // the tracker lets go within a second

    // Nothing left: no sub, no DC.
    for (int b = 0; b < 10; ++b)
    {
        rig.block (0.0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (rig.buffer.getSample (c, i), 0.0f);
    }
    EXPECT_EQ (rig.processor.subLevel.load(), 0.0f);
}

TEST (SubEndToEnd, WithResonanceThePeakTailDiesWithinASecond)
{
    SubRig rig;
    rig.set ("blend", 1.0f);
    rig.set ("resonance", 0.8f);
    float tonePeak = 0.0f;
    for (int b = 0; b < 60; ++b)
    {
        rig.block (55.0);
        // The peak absolute value of the left output while the tone plays, used as the reference
        // for the tail.
        tonePeak = std::max (tonePeak, rig.buffer.getMagnitude (0, 0, blockSize));
    }

    // Count from the moment every generator is silent.
    int b = 0;
    // Waits for slot 0's generator to reach zero lock level, giving up after 400 blocks; the
    // post-increment leaves b at 401 on timeout, which the assertion below catches.
    while (rig.processor.getEngine().getSlots()[0].generator.lockLevel > 0.0f && b++ < 400)
        rig.block (0.0);
    ASSERT_LT (b, 400);

    // 48000 / 512 = 93 blocks, just under one second.
    for (int k = 0; k < (int) sampleRate / blockSize; ++k)
        rig.block (0.0);
    const float tail = rig.buffer.getMagnitude (0, 0, blockSize);
    // 1e-6 is 120 dB below the peak.
    EXPECT_LT (tail, tonePeak * 1e-6f);
}

TEST (SubEndToEnd, ManualOverrideFollowsTheOverrideFrequency)
{
    SubRig rig;
    for (int b = 0; b < 40; ++b)
        rig.block (82.4);
    ASSERT_NEAR (rig.subHz (0), 41.2f, 0.1f);

    rig.set ("overrideOn", 1.0f);
    rig.set ("overrideFreq", 55.0f);
    rig.block (82.4);
    // Exact equality: the override takes effect within a single block, with no slew.
    EXPECT_EQ (rig.subHz (0), 27.5f);
    for (int b = 0; b < 20; ++b)
        rig.block (82.4);
    EXPECT_EQ (rig.state (0), 2);
    EXPECT_EQ (rig.state (1), 0);
    EXPECT_EQ (rig.state (2), 0);

    rig.set ("overrideFreq", 100.0f);
    rig.block (82.4);
    EXPECT_NEAR (rig.subHz (0), 50.0f, 0.01f);

    // chip1On governs slot 0, so switching it off must return that slot to idle.
    rig.set ("chip1On", 0.0f);
    for (int b = 0; b < 20; ++b)
        rig.block (82.4);
    EXPECT_EQ (rig.state (0), 0);
}

TEST (SubEndToEnd, TonesAboveTheTrackableRangeGiveNoSubAtAFraction)
{
    // Sweeps 380 to 500 Hz in 10 Hz steps; any slot that is not idle must sit within 1 % of half
    // the tone, so a sub at a third or another fraction fails.
    for (double hz = 380.0; hz <= 500.0; hz += 10.0)
    {
        SCOPED_TRACE (hz);
        SubRig rig;
        rig.set ("detect", 500.0f);
        for (int b = 0; b < 100; ++b)
        {
            rig.block (hz);
            for (int s = 0; s < 3; ++s)
            {
                if (rig.state (s) != 0)
                {
                    ASSERT_NEAR (rig.subHz (s), hz / 2, hz * 0.01) << "slot " << s;
                }
            }
        }
    }
}

// A bass note whose fourth harmonic is louder than its fundamental (a bright
// pick, a synth bass with its low end filtered) keeps its sub an octave below
// the fundamental, and only that: the harmonic's period repeats at each of its
// multiples, and a slot at one of those (392 Hz / 3 over 98 Hz) would add a sub
// at a fraction of the harmonic. Whether the harmonic's period lies below the
// searched lags or, at 44.1 and 88.2 kHz, just inside them, makes no
// difference. A lone tone up there still gets no sub, or exactly half of
// itself where the rate's range reaches it.
class BrightNotes : public ::testing::TestWithParam<double>
{
};

TEST_P (BrightNotes, KeepTheirSubAndOnlyItAndTonesAboveTheRangeGetNoFraction)
{
    const double rate = GetParam();
    struct Case
    {
        std::array<Partial, 2> partials;
        bool bright;
    };
    // In the four bright cases the fourth harmonic is louder than the fundamental; the lone tones
    // added below are tested only at Detect 500.
    std::vector<Case> table = { { { { { 200.0, 0.15f }, { 400.0, 0.45f } } }, true },
                                { { { { 110.0, 0.2f }, { 440.0, 0.4f } } }, true },
                                { { { { 98.0, 0.2f }, { 392.0, 0.4f } } }, true },
                                { { { { 98.0, 0.15f }, { 392.0, 0.45f } } }, true } };
    for (double hz = 400.0; hz <= 470.0; hz += 10.0)
        table.push_back ({ { { { hz, 0.5f }, { 0.0, 0.0f } } }, false });

    for (float detect : { 350.0f, 500.0f })
        for (const auto& c : table)
        {
            if (! c.bright && detect != 500.0f)
                continue;

            const double f0 = c.partials[0].hz;
            SCOPED_TRACE (::testing::Message() << "Detect " << detect << ", " << f0 << " Hz at "
                                               << juce::String (c.partials[0].amplitude, 2)
                                               << (c.bright ? " under its fourth harmonic" : " alone"));
            SubRig rig (blockSize, rate);
            rig.set ("detect", detect);
            rig.set ("blend", 1.0f);
            rig.set ("subSolo", 1.0f);
            // 1.5 s of blocks and a settling time of a quarter second; at 48 kHz that is 140 and
            // 23 blocks.
            const int blocks = (int) (1.5 * rate) / blockSize;
            const int settled = (int) (0.25 * rate) / blockSize;
            int lockedBlocks = 0, othersLocked = 0, fractions = 0;
            std::vector<float> heard;
            for (int b = 0; b < blocks; ++b)
            {
                rig.block (c.partials);
                bool locked = false;
                for (int s = 0; s < 3; ++s)
                {
                    // A slot counts as sitting at the octave if it is within 0.5 % of f0/2.
                    const bool atHalf = std::abs (rig.subHz (s) - f0 / 2) < f0 * 0.005;
                    locked = locked || (rig.state (s) == 2 && atHalf);
                    // A locked slot away from the octave counts against the note only after the
                    // settling time.
                    othersLocked += b >= settled && rig.state (s) == 2 && ! atHalf ? 1 : 0;
                    // For a lone tone, any non-idle slot away from half the tone counts as a
                    // fraction, from the very first block.
                    fractions += ! c.bright && rig.state (s) != 0 && ! atHalf ? 1 : 0;
                }
                lockedBlocks += locked ? 1 : 0;
                // The output is collected only from the second third on, for the spectral share
                // check.
                if (b >= blocks / 3)
                    heard.insert (heard.end(), rig.buffer.getReadPointer (0), rig.buffer.getReadPointer (0) + blockSize);
            }

            if (c.bright)
            {
                // Allows misses only during the settling time.
                EXPECT_GE (lockedBlocks, blocks - settled); // from a quarter of a second on
                EXPECT_EQ (othersLocked, 0);
                EXPECT_GT (sobrel::test::shareOfPowerAt (heard, f0 / 2, rate), 0.95);
            }
            else
            {
                EXPECT_EQ (fractions, 0);
            }
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, BrightNotes, ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                          [] (const auto& info) { return "At" + std::to_string ((int) info.param); });

TEST (SubEndToEnd, BlockSizeDoesNotChangeTheOutputWhileTracking)
{
    struct Rendered
    {
        std::vector<float> left, right;
        int lockedSlots = 0;
        float subLevel = 0.0f;
    };

    // A note of 55 Hz with a fifth above it, right at 0.9: the sub locks,
    // with the resonance peak and the clipper in play.
    const auto render = [] (int chunk)
    {
        SubRig rig;
        rig.set ("resonance", 0.8f);
        rig.set ("clip", 0.5f);
        Rendered r;
        double phase = 0.0;
        juce::AudioBuffer<float> buf (2, chunk);
        // 60 blocks of 512 is 30720 samples; chunks of 37 leave a final chunk of 10, so the
        // processor also sees a short last block.
        const int total = blockSize * 60;
        for (int start = 0; start < total; start += chunk)
        {
            const int n = std::min (chunk, total - start);
            // Resizes the buffer to the current chunk with avoidReallocating set, so the last
            // short chunk can reuse the existing storage.
            buf.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                // The second partial runs at 1.5 times the phase, 82.5 Hz, a fifth above 55 Hz.
                const float v = 0.4f * (float) std::sin (phase) + 0.2f * (float) std::sin (1.5 * phase);
                phase += 2.0 * pi * 55.0 / sampleRate;
                buf.setSample (0, i, v);
                buf.setSample (1, i, 0.9f * v);
            }
            rig.processor.processBlock (buf, rig.midi);
            r.left.insert (r.left.end(), buf.getReadPointer (0), buf.getReadPointer (0) + n);
            r.right.insert (r.right.end(), buf.getReadPointer (1), buf.getReadPointer (1) + n);
            // Keeps the highest sub level published after any chunk.
            r.subLevel = std::max (r.subLevel, rig.processor.subLevel.load());
        }
        for (int s = 0; s < 3; ++s)
            r.lockedSlots += rig.state (s) == 2 ? 1 : 0;
        return r;
    };

    const auto whole = render (blockSize);
    const auto small = render (37);
    EXPECT_GE (whole.lockedSlots, 1);
    EXPECT_GT (whole.subLevel, 0.1f);
    EXPECT_EQ (small.lockedSlots, whole.lockedSlots);
    ASSERT_EQ (whole.left.size(), small.left.size());
    for (size_t i = 0; i < whole.left.size(); ++i)
    {
        // The samples must be bit-identical, not just close.
        ASSERT_EQ (whole.left[i], small.left[i]) << i;
        ASSERT_EQ (whole.right[i], small.right[i]) << i;
    }
}

TEST (SubEndToEnd, TrackingAndAnalysisAllocateNothing)
{
    SubRig rig;
    rig.set ("resonance", 0.8f);
    // This first block runs before the guard exists, so nothing done on that first call is
    // counted.
    rig.block (55.0);
    sobrel::test::RealtimeGuard guard;
    for (int b = 0; b < 60; ++b)
        rig.block (b < 30 ? 55.0 : 73.4);
    EXPECT_EQ (guard.allocations(), 0u);
    EXPECT_EQ (guard.locks(), 0u);
    // Confirms analyses really ran during the guarded blocks; at 48 kHz there is one per block.
    EXPECT_GT (rig.tracker().getAnalysisCount(), 20);
}

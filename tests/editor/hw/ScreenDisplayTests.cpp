/*
 * Tests for the hardware-style spectrum screen and its helpers. They cover the mode, preset and
 * frequency texts, the throttled refresh that drains the processor's input FIFO into the analysis
 * ring, and the level trace's rise, fall and decay. They also cover readout timing across a
 * counter wrap, the plot geometry, and the painted pixels of the Detect line, the humps, the clip
 * bar and the cached grid. Fixture tests drive the screen by calling onVBlank or throttledRefresh
 * directly against the fixture's clock and refreshSeconds, so each refresh is exactly one call and
 * no timer runs.
 */
#include "tests/editor/hw/ScreenTestSupport.h"

#include "editor/assets/HwPalette.h"
#include "editor/hw/FifoDrain.h"
#include "editor/hw/ScreenTexts.h"
#include "tests/support/Pixels.h"
#include "tests/support/RealtimeGuard.h"
#include "tests/support/ScopedCommaLocale.h"

#include <cmath>
#include <future>
#include <map>
#include <mutex>

using namespace sobrel::test;
using sobrel::hw::HwScreenComponent;
namespace ids = sobrel::ids;

namespace
{
// The ring holds exactly one analysis frame, so ring indices and the transform length in these
// tests share this one size.
constexpr int ringSize = HwScreenComponent::fftSize;

// The display point nearest a frequency on the 220-point log axis.
int pointNear (double hz)
{
    // Inverts pointHz: the axis runs from 16 Hz at point 0 to 16 × 62.5 = 1000 Hz at point 219.
    // For 251.953125 Hz, log(15.747) / log(62.5) ≈ 0.6666, and 219 × 0.6666 rounds to 146.
    return (int) std::lround (219.0 * std::log (hz / 16.0) / std::log (62.5));
}

// The frequency of display point i on the same log axis. For example, pointHz (146) = 16 ×
// 62.5^(2/3) ≈ 251.98 Hz.
double pointHz (int i)
{
    return 16.0 * std::pow (62.5, i / 219.0);
}

// The level the screen should reach from silence after one analysis of a
// frame holding a unit sine at bin k: the bin's magnitude straight from the
// definition of the transform of the Hann-windowed frame, on the screen's
// 0 dB .. -66 dB scale, times the rise rate.
float firstAnalysisLevel (double hz, double sampleRate, int bin)
{
    // Computes the single bin by direct summation rather than with an FFT, so the screen's own
    // transform is checked against an independent result.
    const int n = ringSize;
    double re = 0.0, im = 0.0;

    for (int i = 0; i < n; ++i)
    {
        // A symmetric Hann window (denominator n - 1), which the expected levels rely on matching
        // the screen's window.
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        const double x = std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate) * w;
        re += x * std::cos (2.0 * juce::MathConstants<double>::pi * bin * i / n);
        im -= x * std::sin (2.0 * juce::MathConstants<double>::pi * bin * i / n);
    }

    // A Hann window has a coherent gain of 0.5, so a unit sine at a bin centre gives |X| ≈ n/4.
    // Then 2 × (n/4) / (n/2) = 1, which is 0 dB.
    const double m = 2.0 * std::sqrt (re * re + im * im) / (n / 2);
    // Maps -66 dB .. 0 dB onto 0 .. 1 and clamps outside it. For example, m = 0.1 (-20 dB) gives
    // 46/66 ≈ 0.697, and anything below -66 dB gives exactly 0.
    const double target = juce::jlimit (0.0, 1.0, (20.0 * std::log10 (m) + 66.0) / 66.0);
    // From silence, one analysis moves the level half-way to the target, so a 0 dB tone lands at
    // 0.5.
    return (float) (0.5 * target);
}

float maxLevel (const HwScreenComponent& s)
{
    float m = 0.0f;
    for (auto v : s.displayLevels)
        m = std::max (m, v);
    return m;
}
} // namespace

//==============================================================================
TEST (ScreenTexts, ModeText)
{
    // Parameters are raw floats, so the cases probe the 0.5 thresholds. Power at exactly 0.5
    // counts as on, but override and solo at 0.5 count as off, and power off hides everything
    // else.
    struct Case
    {
        float power, overrideOn, solo;
        const char* text;
    };

    for (const auto& c : { Case { 1, 0, 0, "AUTO TRACKING  /  OVERRIDE STANDBY" },
                           Case { 1, 0, 1, "AUTO TRACKING  /  OVERRIDE STANDBY  /  SUB SOLO" },
                           Case { 1, 1, 0, "MANUAL" },
                           Case { 1, 1, 1, "MANUAL  /  SUB SOLO" },
                           Case { 0, 1, 1, "POWER OFF" },
                           Case { 0.49f, 0, 0, "POWER OFF" },
                           Case { 0.5f, 0.5f, 0.5f, "AUTO TRACKING  /  OVERRIDE STANDBY" } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (sobrel::hw::screenModeText (c.power, c.overrideOn, c.solo), juce::String (c.text));
    }
}

TEST (ScreenTexts, PresetTextNamesTheFactoryRowOrTheDefaultsOtherwiseCustom)
{
    // The cases probe each preset field's tolerance. Detect matches within about 0.05 Hz (220.04
    // matches, 220.06 does not), and output within about 0.005 (-0.995 and 0.004 match, -0.994 and
    // 0.006 do not). Blend 0.5001, detect 350.1 and resonance 0.0001 already fall outside, and any
    // chip below 0.5 makes the row Custom.
    struct Case
    {
        float blend, detect, resonance, clip, output, chip1, chip2, chip3;
        const char* text;
    };

    for (const auto& c : {
             Case { 0.85f, 150.0f, 0.3f, 0.55f, -1.0f, 1, 1, 1, "Kick / Four Floor Boost" },
             Case { 0.8f, 220.04f, 0.15f, 0.45f, 0.0f, 1, 1, 1, "808 / First Brick" },
             Case { 0.8f, 220.06f, 0.15f, 0.45f, 0.0f, 1, 1, 1, "Custom" },
             Case { 1.0f, 200.0f, 0.3f, 0.65f, -0.995f, 1, 1, 1, "808 / Concrete Floor" },
             Case { 1.0f, 200.0f, 0.3f, 0.65f, -0.994f, 1, 1, 1, "Custom" },
             Case { 0.85f, 150.0f, 0.3f, 0.55f, -1.0f, 1, 0, 1, "Custom" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, 1, 1, 1, "Default" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.004f, 1, 1, 1, "Default" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, -0.005f, 1, 1, 1, "Default" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.006f, 1, 1, 1, "Custom" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, 0, 1, 1, "Custom" },
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, 1, 1, 0.49f, "Custom" },
             Case { 0.5001f, 350.0f, 0.0f, 0.0f, 0.0f, 1, 1, 1, "Custom" },
             Case { 0.5f, 350.1f, 0.0f, 0.0f, 0.0f, 1, 1, 1, "Custom" },
             Case { 0.5f, 350.0f, 0.0001f, 0.0f, 0.0f, 1, 1, 1, "Custom" },
             // Chips 1 to 3 at exactly 0.5 count as on.
             Case { 0.5f, 350.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, "Default" } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (sobrel::hw::screenPresetText (c.blend, c.detect, c.resonance, c.clip, c.output, c.chip1, c.chip2, c.chip3),
                   juce::String (c.text));
    }
}

TEST (ScreenTexts, FrequencyReadouts)
{
    struct Case
    {
        float hz;
        const char* text;
    };

    // Below 100 Hz the readout keeps one decimal; once rounding reaches 100, as with 99.95, it
    // switches to whole hertz, so 120.4 reads "120".
    for (const auto& c : { Case { 87.5f, "87.5" }, Case { 27.5f, "27.5" }, Case { 55.0f, "55.0" },
                           Case { 99.94f, "99.9" }, Case { 99.95f, "100" }, Case { 99.97f, "100" },
                           Case { 120.4f, "120" }, Case { 1000.0f, "1000" } })
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (sobrel::hw::screenFrequencyText (c.hz), juce::String (c.text));
    }
}

// A host may switch the C library to a decimal comma; the panel keeps its
// point whatever the host's language.
TEST (ScreenTexts, FrequencyReadoutsKeepTheDecimalPointInACommaLocale)
{
    orlen5::test::ScopedCommaLocale comma;

    // The comma locale is built at run time; where that is impossible the test is skipped rather
    // than failed.
    if (! comma.active)
        GTEST_SKIP() << "could not build a decimal-comma locale (localedef missing?)";

    for (const auto& [hz, text] : { std::pair { 87.5f, "87.5" }, std::pair { 41.2f, "41.2" }, std::pair { 1234.6f, "1235" } })
    {
        EXPECT_EQ (sobrel::hw::screenFrequencyText (hz), juce::String (text)) << hz;
        // The panel's hertz text is the same number with " Hz" appended, so both formatters are
        // checked under the same locale.
        EXPECT_EQ (sobrel::hw::panelHertzText (hz), juce::String (text) + " Hz") << hz;
    }
}

TEST_F (ScreenFixture, TextsFollowTheParametersAtTheNextRefresh)
{
    // Before the first refresh the screen still shows its initial texts, which are shorter than
    // what screenModeText returns.
    EXPECT_EQ (screen->modeText, "AUTO TRACKING");
    EXPECT_EQ (screen->presetText, "Default");

    screen->onVBlank();
    EXPECT_EQ (screen->modeText, "AUTO TRACKING  /  OVERRIDE STANDBY");
    EXPECT_EQ (screen->presetText, "Default");

    setRaw (processor, ids::overrideOn, 1.0f);
    setRaw (processor, ids::subSolo, 1.0f);
    setRaw (processor, ids::blend, 0.85f);
    setRaw (processor, ids::detect, 150.0f);
    setRaw (processor, ids::resonance, 0.3f);
    setRaw (processor, ids::clip, 0.55f);
    setRaw (processor, ids::output, -1.0f);
    screen->onVBlank();
    EXPECT_EQ (screen->modeText, "MANUAL  /  SUB SOLO");
    EXPECT_EQ (screen->presetText, "Kick / Four Floor Boost");

    setRaw (processor, ids::chip (2), 0.0f);
    setRaw (processor, ids::power, 0.0f);
    // Two texts change in this refresh, yet only one repaint is requested.
    const auto before = screen->repaintRequestCount();
    screen->onVBlank();
    EXPECT_EQ (screen->modeText, "POWER OFF");
    EXPECT_EQ (screen->presetText, "Custom");
    EXPECT_EQ (screen->repaintRequestCount(), before + 1);

    // Nothing changed: no repaint.
    screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), before + 1);
}

//==============================================================================
TEST_F (ScreenFixture, RefreshesAtMostEvery12Point5Milliseconds)
{
    // Each feed leaves samples in the FIFO, so "drained" afterwards shows whether a refresh, which
    // drains the FIFO, actually ran.
    const auto feed = [this] { pushInput (processor, std::vector<float> (100, 0.1f)); };
    const auto drained = [this] { return processor.inputFifo.getNumReady() == 0; };

    // Times chosen so that the differences are exact in binary.
    refreshSeconds = 0.0;
    feed();
    screen->throttledRefresh();
    EXPECT_TRUE (drained()) << "the first v-blank refreshes";

    // All three times are under 12.5 ms after the refresh at 0, so none of them refresh, and the
    // samples fed in each round pile up.
    for (const auto later : { 0.001, 0.012, 0.0124 })
    {
        feed();
        refreshSeconds = later;
        screen->throttledRefresh();
        EXPECT_FALSE (drained()) << later;
    }

    refreshSeconds = 0.0125;
    screen->throttledRefresh();
    EXPECT_TRUE (drained());

    // Measured from the last refresh, not from the last v-blank.
    feed();
    // 0.0249 - 0.0125 = 0.0124 is under the interval, even though a v-blank happened in between.
    refreshSeconds = 0.0249;
    screen->throttledRefresh();
    EXPECT_FALSE (drained());
    refreshSeconds = 0.025;
    screen->throttledRefresh();
    EXPECT_TRUE (drained());
}

TEST_F (ScreenFixture, OneAnalysisPerRefreshThatResetsTheCounter)
{
    // The hop between analyses is 2048 samples. 3000 samples trigger one analysis, and the counter
    // restarts at 0 rather than keeping the 952 left over.
    pushInput (processor, sine (251.953125, 48000.0, 3000));
    screen->onVBlank();
    EXPECT_EQ (screen->samplesSinceFft, 0) << "3000 samples give one analysis, and no carry of 952";
    EXPECT_GT (maxLevel (*screen), 0.0f);

    // 1100 more: had 952 been carried this would be a second analysis.
    const auto levels = screen->displayLevels;
    pushInput (processor, sine (251.953125, 48000.0, 1100, 3000));
    screen->onVBlank();
    EXPECT_EQ (screen->samplesSinceFft, 1100);

    // 1100 + 947 = 2047, one short of the hop, so the trace still holds the levels of the first
    // analysis.
    pushInput (processor, sine (251.953125, 48000.0, 947, 4100));
    screen->onVBlank();
    EXPECT_EQ (screen->samplesSinceFft, 2047);

    // The 2048th sample triggers the second analysis, which changes the trace and resets the
    // counter again.
    pushInput (processor, sine (251.953125, 48000.0, 1, 5047));
    screen->onVBlank();
    EXPECT_EQ (screen->samplesSinceFft, 0);
    EXPECT_NE (screen->displayLevels, levels);
}

TEST_F (ScreenFixture, DrainsAFullFifoInOneRefreshKeepingTheNewestSamplesInOrder)
{
    // Fill, drain, then fill again so the FIFO's storage wraps round its end.
    std::vector<float> first (16000, 0.0f);
    // 16000 zeros drained first leave the FIFO's read and write positions near the end of its
    // storage, so the next 16383 wrap round.
    ASSERT_EQ (pushInput (processor, first), 16000);
    screen->onVBlank();

    // A ramp makes each sample's position its own value, so the order and which samples survive
    // can be checked exactly.
    std::vector<float> ramp (16383);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i;

    ASSERT_EQ (pushInput (processor, ramp), 16383);
    screen->onVBlank();
    // 16383 samples is more than the ring holds, and they all leave the FIFO in this one refresh.
    EXPECT_EQ (processor.inputFifo.getNumReady(), 0);

    // The ring holds the last 8192 samples, the oldest at the write index.
    for (int i = 0; i < ringSize; ++i)
        ASSERT_EQ (screen->inputRing[(size_t) ((screen->ringWriteIndex + i) % ringSize)], (float) (16383 - ringSize + i)) << i;
}

TEST (ScreenFifoDrain, HoldsTheLockThroughTheWholeDrainAndHandsOverBlocksOf1024InOrder)
{
    // A full FIFO whose storage wraps: 16383 samples from position 5000.
    constexpr int capacity = 16384;
    // An AbstractFifo of 16384 holds at most 16383 items, which is what "full" means here.
    juce::AbstractFifo fifo (capacity);
    std::vector<float> storage ((size_t) capacity);
    std::mutex lock;

    // Marking 5000 written and read with nothing stored moves both positions to 5000, so the fill
    // below wraps after 11384 samples.
    fifo.finishedWrite (5000); // moves both ends on; nothing to read yet
    fifo.finishedRead (5000);
    {
        // 16383 items from position 5000 split into 11384 up to the end of the storage and 4999
        // from its start.
        const auto write = fifo.write (capacity - 1);
        float next = 0.0f;
        for (int i = 0; i < write.blockSize1; ++i) storage[(size_t) (write.startIndex1 + i)] = next++;
        for (int i = 0; i < write.blockSize2; ++i) storage[(size_t) (write.startIndex2 + i)] = next++;
        ASSERT_GT (write.blockSize2, 0) << "the storage wraps";
    }

    // Another thread tries the lock during every hand-over: it must be held.
    const auto heldElsewhere = [&lock]
    {
        // try_lock is called from another thread because calling it on a std::mutex the current
        // thread already holds is undefined. A failed try_lock there means the drain holds the
        // lock.
        return std::async (std::launch::async, [&lock]
        {
            if (! lock.try_lock())
                return true;
            lock.unlock();
            return false;
        }).get();
    };

    std::vector<float> received;
    std::vector<int> readyBefore, counts;
    bool alwaysHeld = true;

    // The callback records how many items were ready before each hand-over, so the reads'
    // boundaries and sizes can be rebuilt afterwards.
    sobrel::hw::drainInBlocks (fifo, lock, storage, 1024, [&] (const float* samples, int count)
    {
        alwaysHeld = alwaysHeld && heldElsewhere();
        readyBefore.push_back (fifo.getNumReady());
        counts.push_back (count);
        received.insert (received.end(), samples, samples + count);
    });

    EXPECT_TRUE (alwaysHeld);
    EXPECT_EQ (fifo.getNumReady(), 0);
    ASSERT_EQ (received.size(), (size_t) (capacity - 1));
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ (received[i], (float) i) << i;

    // Every read starts after whole blocks of 1024 and takes at most 1024;
    // one of them is handed over in two parts where the storage wraps.
    std::map<int, int> perRead;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        // A read that starts after whole blocks has a multiple of 1024 already consumed, counted
        // from the 16383 that were ready.
        EXPECT_EQ ((capacity - 1 - readyBefore[i]) % 1024, 0) << "read " << i << " started mid-block";
        // Hand-overs with the same ready count come from one read split at the wrap, so their
        // counts are summed per read.
        perRead[readyBefore[i]] += counts[i];
    }
    // 16383 = 15 × 1024 + 1023 gives 16 reads. The 12th read crosses the wrap at 11384 and comes
    // in two parts, giving 17 callbacks.
    EXPECT_EQ (perRead.size(), (size_t) 16);
    EXPECT_EQ (counts.size(), (size_t) 17);
    for (const auto& [ready, count] : perRead)
        EXPECT_EQ (count, juce::jmin (ready, 1024)) << ready;

    // Storage not yet prepared is not read, whatever the FIFO says.
    std::vector<float> unprepared;
    // The FIFO reports 10 ready while the storage vector is empty. The drain must check the
    // storage size, call nothing and leave the 10 in the FIFO.
    fifo.write (10);
    int calls = 0;
    sobrel::hw::drainInBlocks (fifo, lock, unprepared, 1024, [&] (const float*, int) { ++calls; });
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (fifo.getNumReady(), 10);
}

TEST_F (ScreenFixture, DrainsUnderTheFifoLockInBlocksOf1024)
{
    // An earlier refresh settles the texts so that the guarded refresh below only does the drain.
    screen->onVBlank(); // texts settle

    // The screen drains through the helper above; the whole of a full FIFO,
    // 16 blocks, under one taking of the lock.
    ASSERT_EQ (pushInput (processor, std::vector<float> (16383, 0.25f)), 16383);
    // The guard counts how many times the lock is taken during the refresh.
    RealtimeGuard guard;
    screen->onVBlank();
    const auto locks = guard.locks();

    EXPECT_EQ (locks, 1u);
    EXPECT_EQ (processor.inputFifo.getNumReady(), 0);
    // The newest sample, just behind the write index, shows the drained data reached the ring.
    EXPECT_EQ (screen->inputRing[(size_t) ((screen->ringWriteIndex + ringSize - 1) % ringSize)], 0.25f);
}

TEST_F (ScreenFixture, UnitSineAtABinCentreReachesTheLevelOfItsMagnitude)
{
    // 251.953125 Hz is bin 43 at 48 kHz (bin width 5.859375 Hz); display
    // point 146 (251.98 Hz) reads that bin.
    const double hz = 251.953125;
    const int point = pointNear (hz);
    ASSERT_EQ (point, 146);

    // One full frame from silence gives exactly one analysis, so the level is the first-analysis
    // value.
    pushInput (processor, sine (hz, 48000.0, ringSize));
    screen->onVBlank();

    const auto expected = firstAnalysisLevel (hz, 48000.0, 43);
    EXPECT_NEAR (expected, 0.5f, 0.001f) << "a unit sine sits at 0 dB";
    EXPECT_NEAR (screen->displayLevels[(size_t) point], expected, 1.0e-4f);

    // Far from the tone the Hann window's leakage is below the -66 dB floor.
    for (int i = 0; i < HwScreenComponent::numDisplayPoints; ++i)
    {
        // Outside 160–360 Hz the clamp to the -66 dB floor makes the level exactly zero, so an
        // exact comparison is used.
        if (pointHz (i) < 160.0 || pointHz (i) > 360.0)
        {
            EXPECT_EQ (screen->displayLevels[(size_t) i], 0.0f) << i;
        }
    }
}

TEST_F (ScreenFixture, FastRiseSlowFallAndDecayWithoutNewAnalyses)
{
    const double hz = 251.953125;
    const auto p = (size_t) pointNear (hz);
    int written = 0;
    // Each feed continues the sine from the last sample written, so the frames stay
    // phase-continuous.
    const auto feedSine = [&] (int n) { pushInput (processor, sine (hz, 48000.0, n, written)); written += n; };

    feedSine (ringSize);
    screen->onVBlank();
    // Dividing by the first-analysis factor 0.5 recovers this point's target, so the later steps
    // can be written as fractions of it.
    const auto t = screen->displayLevels[p] / 0.5f; // this point's target
    EXPECT_NEAR (screen->displayLevels[p], 0.5f * t, 1e-6f);

    feedSine (2048);
    screen->onVBlank();
    // The level moves half the remaining gap: 0.5t + 0.5 × (t - 0.5t) = 0.75t.
    EXPECT_NEAR (screen->displayLevels[p], 0.75f * t, 1e-3f) << "rise: halfway to the target";

    // Silence everywhere: the target is 0 and the level falls by 12 %.
    const auto beforeFall = screen->displayLevels[p];
    pushInput (processor, std::vector<float> (ringSize, 0.0f));
    screen->onVBlank();
    // With a zero target the fall is a factor of 0.88 per analysis, not half the gap as in the
    // rise.
    EXPECT_NEAR (screen->displayLevels[p], 0.88f * beforeFall, 1e-6f);

    // No new samples: the repaint flag of the analysis is spent first, then
    // every refresh sinks the trace by 0.94 and repaints.
    const auto afterFall = screen->displayLevels[p];
    screen->onVBlank();
    EXPECT_NEAR (screen->displayLevels[p], 0.94f * afterFall, 1e-6f);

    int repaintsWhileSinking = 0;
    for (int i = 0; i < 200 && maxLevel (*screen) > 0.004f; ++i)
    {
        const auto before = screen->repaintRequestCount();
        screen->onVBlank();
        repaintsWhileSinking += screen->repaintRequestCount() - before;
    }

    // Counts 0.94 steps from 0.94 × afterFall down to 0.004. With t ≈ 1 the level goes 0.75, then
    // 0.66, then 0.62, and log(0.004 / 0.62) / log(0.94) ≈ 81.5, so 82 refreshes. This assumes the
    // tone's point is the screen's maximum.
    const auto expectedRefreshes = (int) std::ceil (std::log (0.004 / (0.94 * afterFall)) / std::log (0.94));
    EXPECT_EQ (repaintsWhileSinking, expectedRefreshes);

    // Flat: the screen stops repainting.
    const auto flat = screen->repaintRequestCount();
    for (int i = 0; i < 5; ++i)
        screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), flat);
    EXPECT_LE (maxLevel (*screen), 0.004f);
}

TEST_F (ScreenFixture, ASampleRateChangeClearsTheTraceAndRebuildsTheAxis)
{
    pushInput (processor, sine (251.953125, 48000.0, ringSize));
    screen->onVBlank();
    ASSERT_GT (maxLevel (*screen), 0.4f);

    // These samples arrive before the rate change and must not count toward the next analysis or
    // the ring.
    pushInput (processor, std::vector<float> (1000, 0.5f)); // left behind by the prepare below
    processor.prepareToPlay (44100.0, 512);
    pushInput (processor, std::vector<float> (1500, 0.5f));
    screen->onVBlank();

    EXPECT_EQ (screen->lastSampleRate, 44100.0);
    EXPECT_EQ (maxLevel (*screen), 0.0f);
    // Both counters restart at the change, so only the 1500 samples pushed after prepareToPlay are
    // seen.
    EXPECT_EQ (screen->samplesSinceFft, 1500) << "counted from the change, not before it";
    EXPECT_EQ (screen->ringWriteIndex, 1500);

    // At 44.1 kHz the same point reads bin trunc(251.98 / 5.383) = 46.
    const double hz = 46.0 * 44100.0 / ringSize;
    pushInput (processor, sine (hz, 44100.0, ringSize));
    screen->onVBlank();
    EXPECT_NEAR (screen->displayLevels[146], firstAnalysisLevel (hz, 44100.0, 46), 1.0e-4f);
}

TEST_F (ScreenFixture, NonFiniteInputLeavesEveryLevelFiniteAndTheScreenPaints)
{
    auto samples = sine (251.953125, 48000.0, ringSize);
    samples[100] = std::numeric_limits<float>::quiet_NaN();
    samples[2000] = std::numeric_limits<float>::infinity();
    samples[5000] = -std::numeric_limits<float>::infinity();

    pushInput (processor, samples);
    screen->onVBlank();

    // The bad samples count as silence: the sine still shows at its level.
    EXPECT_NEAR (screen->displayLevels[146], 0.5f, 0.01f);

    for (int round = 0; round < 20; ++round)
    {
        for (auto v : screen->displayLevels)
            ASSERT_TRUE (std::isfinite (v));

        // Whole frames of NaN are fed for 20 rounds, checking after each round that no non-finite
        // value builds up in the levels.
        pushInput (processor, std::vector<float> (2048, std::numeric_limits<float>::quiet_NaN()));
        screen->onVBlank();
    }

    // Finite samples so large that the transform overflows.
    std::vector<float> huge ((size_t) ringSize);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max();

    pushInput (processor, huge);
    screen->onVBlank();
    for (auto v : screen->displayLevels)
        ASSERT_TRUE (std::isfinite (v));

    // A NaN sub level with a locked slot and full clip feeds non-finite values into the hump and
    // clip bar drawing. The corner pixel must still be painted black.
    processor.subLevel = std::numeric_limits<float>::quiet_NaN();
    processor.slotState[0] = 2;
    processor.slotSubHz[0] = 40.0f;
    setRaw (processor, ids::clip, 1.0f);
    screen->onVBlank();

    const auto image = screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getWidth(), width);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (sobrel::hw::paletteA.deepBlack));
}

//==============================================================================
TEST_F (ScreenFixture, ReadoutShowsForItsTimeAndRepaintsUntil40MillisecondsAfter)
{
    screen->onVBlank(); // texts settle
    const auto plain = screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);

    // Sets the readout fields directly, as a parameter readout would, ending 1400 ms from the
    // fixture's clock.
    screen->transientText = "BLEND  50 %";
    screen->transientUntilMs = clock.now + 1400;
    screen->needsRepaint = true;

    // The screen paints what its last refresh asked for.
    const auto snapshotDiffersFromPlain = [&]
    {
        screen->onVBlank();
        return sobrel::test::countDifferences (screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f), plain) > 0;
    };

    EXPECT_TRUE (snapshotDiffersFromPlain());
    clock.now += 1399;
    EXPECT_TRUE (snapshotDiffersFromPlain());
    clock.now += 1;
    // At exactly transientUntilMs the readout is over, so the end time is exclusive.
    EXPECT_FALSE (snapshotDiffersFromPlain()) << "the preset text is back at the readout's end";

    // Repaints at every refresh up to 40 ms past the end, then stops.
    screen->onVBlank();
    auto count = screen->repaintRequestCount();
    // 39 ms past the end still requests a repaint, while 40 ms does not, so the grace window is
    // under 40 ms.
    clock.now += 39;
    screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), count + 1);
    clock.now += 1;
    screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), count + 1);
}

TEST_F (ScreenFixture, ReadoutSetJustBeforeTheCounterWrapsEndsOnTime)
{
    // Starting 100 and 1390 ms before the wrap, the end time wraps. Starting 1420 ms before, only
    // the end of the grace window wraps. Checking the three cases shows the comparisons hold
    // across the 32-bit wrap.
    for (const juce::uint32 start : { 0xFFFFFFFFu - 100u, 0xFFFFFFFFu - 1420u, 0xFFFFFFFFu - 1390u })
    {
        SCOPED_TRACE (start);
        clock.now = start;
        screen->onVBlank();
        screen->transientText = "DETECT  350 Hz";
        screen->transientUntilMs = clock.now + 1400; // wraps in two of the cases

        auto count = screen->repaintRequestCount();
        screen->onVBlank();
        EXPECT_EQ (screen->repaintRequestCount(), ++count) << "showing at once";

        clock.now = start + 1439;
        screen->onVBlank();
        EXPECT_EQ (screen->repaintRequestCount(), ++count) << "still within the grace";

        // At 1440 ms, exactly 40 ms past the end, and later, no repaint is requested.
        clock.now = start + 1440;
        screen->onVBlank();
        clock.now = start + 5000;
        screen->onVBlank();
        EXPECT_EQ (screen->repaintRequestCount(), count) << "over";
    }
}

TEST_F (ScreenFixture, RepaintsEveryRefreshWhileTheSubSounds)
{
    screen->onVBlank();
    const auto count = screen->repaintRequestCount();

    // A sub level of 0.001 (-60 dB) keeps the screen repainting on every refresh, while 0.0001
    // (-80 dB) is too quiet to.
    processor.subLevel = 0.001f;
    for (int i = 0; i < 3; ++i)
        screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), count + 3);

    processor.subLevel = 0.0001f;
    screen->onVBlank();
    EXPECT_EQ (screen->repaintRequestCount(), count + 3);
}

//==============================================================================
TEST (ScreenGeometry, PlotAndBaseline)
{
    struct Case
    {
        float w, h, s;
        juce::Rectangle<float> plot;
        float baseline;
    };

    // The plot is inset 2 units at the sides and starts 52 units down, with a 2-unit margin below.
    // The baseline is 16 units above the plot's bottom: for 600 × 300, 52 + 246 - 16 = 282. Sizes
    // too small for the insets clamp to zero width and height.
    for (const auto& c : { Case { 600, 300, 1.0f, { 2, 52, 596, 246 }, 282 },
                           Case { 980, 200, 1.0f, { 2, 52, 976, 146 }, 182 },
                           Case { 1470, 300, 1.5f, { 3, 78, 1464, 219 }, 281 },
                           Case { 3, 40, 1.0f, { 2, 52, 0, 0 }, 36 } })
    {
        SCOPED_TRACE (c.w);
        const auto p = sobrel::hw::screenPlot (c.w, c.h, c.s);
        EXPECT_EQ (juce::Rectangle<float> (p.left, p.top, p.width, p.height), c.plot);
        EXPECT_FLOAT_EQ (p.baseline(), c.baseline);
    }

    const auto p = sobrel::hw::screenPlot (600, 300, 1.0f);
    // xForHz clamps to the plot: 16 Hz and below map to the left edge, and 1000 Hz and above to
    // the right edge.
    EXPECT_FLOAT_EQ (p.xForHz (16.0f), 2.0f);
    EXPECT_FLOAT_EQ (p.xForHz (1.0f), 2.0f);
    EXPECT_FLOAT_EQ (p.xForHz (1000.0f), 598.0f);
    EXPECT_FLOAT_EQ (p.xForHz (5000.0f), 598.0f);
    EXPECT_NEAR (p.xForHz (125.0f), 2.0f + 596.0f * std::log (125.0 / 16.0) / std::log (62.5), 1e-3);
}

//==============================================================================
namespace
{
juce::Colour over (juce::Colour background, juce::uint32 argb)
{
    // Composites an ARGB colour over an opaque background, giving the pixel expected where a
    // translucent layer is drawn once.
    return background.overlaidWith (juce::Colour (argb));
}

void expectNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
}
} // namespace

TEST_F (ScreenFixture, PaintsTheDetectLineItsShadeAndTheGrid)
{
    screen->onVBlank();
    const auto image = screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);
    const juce::Colour black (sobrel::hw::paletteA.deepBlack);
    const auto p = plot();
    const int xd = (int) lineX();
    const int y = (int) p.top + 60;

    expectNear (image.getPixelAt (1, 1), black, 0);
    // The Detect line is drawn over its own shade, so the expected pixel is the line colour
    // composited over shade over black.
    expectNear (image.getPixelAt (xd, y), over (over (black, 0x0BFFB36B), 0xD9FFC98F));
    expectNear (image.getPixelAt (xd - 20, y), over (black, 0x0BFFB36B));
    // The shade lies only to the left of the line: 20 units to the right stays pure black.
    expectNear (image.getPixelAt (xd + 20, y), black, 0);

    // The 125 Hz grid line, inside the shade (Detect is at 350 Hz).
    const int x125 = (int) p.xForHz (125.0f);
    // The grid line lies beneath the shade, so the grid colour is composited first.
    expectNear (image.getPixelAt (x125, y), over (over (black, 0x0DFFFFFF), 0x0BFFB36B));

    // While dragging the line is drawn at full strength.
    press (lineX());
    screen->onVBlank();
    const auto dragged = screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);
    release();
    // While the line is held, it is drawn opaque instead of in its translucent idle colour.
    expectNear (dragged.getPixelAt (xd, y), juce::Colour (0xFFFFC98F));
}

TEST_F (ScreenFixture, HumpsOnlyForLockedSlotsWithALabelOnlyOnTheFirstTallEnough)
{
    const juce::Colour black (sobrel::hw::paletteA.deepBlack);
    const auto p = plot();
    const auto yb = p.baseline();

    processor.slotSubHz[0] = 80.0f;
    processor.slotState[0] = 2;
    processor.slotSubHz[1] = 250.0f; // locked too: a lower hump, never a label
    processor.slotState[1] = 2;
    processor.slotSubHz[2] = 25.0f;  // assigned but not locked: nothing
    processor.slotState[2] = 1;

    const auto snapshotAtSubLevel = [&] (float dB)
    {
        // Converts dB to a linear level, so 0 dB is 1.0 and -46 dB is about 0.005.
        processor.subLevel = std::pow (10.0f, dB / 20.0f);
        screen->onVBlank();
        return screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);
    };

    // Bright text pixels (the label colour 0xFFFFD9AE) in a box.
    const auto hasText = [] (const juce::Image& img, juce::Rectangle<float> box)
    {
        const auto area = box.toNearestIntEdges();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (img.getPixelAt (x, y).getRed() > 150)
                    return true;
        return false;
    };

    // The brightest pixel round a point, so a stroke's anti-aliased edge
    // does not decide the test.
    const auto brightestNear = [] (const juce::Image& img, float x, float y)
    {
        juce::Colour best;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const auto c = img.getPixelAt ((int) x + dx, (int) y + dy);
                if (c.getBrightness() > best.getBrightness())
                    best = c;
            }
        return best;
    };

    // Hump height rises linearly from -54 dB to +3 dB over the plot height less 34 units. Each
    // slot scales it, so slot 1's hump is 0.7 of slot 0's.
    const auto humpHeight = [&] (float dB, float slotScale) { return (p.height - 34.0f) * (dB + 54.0f) / 57.0f * slotScale; };
    const auto labelBox = [&] (float hz, float hk) { return juce::Rectangle<float> (p.xForHz (hz) - 46.0f, yb - hk - 16.0f, 96.0f, 13.0f); };

    auto image = snapshotAtSubLevel (0.0f);
    const auto hk0 = humpHeight (0.0f, 1.0f), hk1 = humpHeight (0.0f, 0.7f);

    // Just below the peaks: the 2-unit stroke in 0xFFFFD9AE; lower down the
    // amber fill.
    expectNear (brightestNear (image, p.xForHz (80.0f), yb - hk0 + 3.0f), juce::Colour (0xFFFFD9AE), 25);
    expectNear (brightestNear (image, p.xForHz (250.0f), yb - hk1 + 3.0f), juce::Colour (0xFFFFD9AE), 25);
    // Well below the peak, inside the hump, the fill is visibly brighter than black.
    EXPECT_GT (image.getPixelAt ((int) p.xForHz (80.0f), (int) (yb - hk0 * 0.3f)).getRed(), black.getRed() + 20);

    // The fundamental's tick 24 to 4 units above the baseline, at 2f.
    expectNear (image.getPixelAt ((int) p.xForHz (160.0f), (int) yb - 10), over (black, 0xB2D8DEE6));

    // Slot 2 is only assigned: only the Detect shade there.
    expectNear (image.getPixelAt ((int) p.xForHz (25.0f), (int) (yb - 10.0f)), over (black, 0x0BFFB36B));

    EXPECT_TRUE (hasText (image, labelBox (80.0f, hk0)));
    // Even a locked slot other than slot 0 gets no label, whatever its height.
    EXPECT_FALSE (hasText (image, labelBox (250.0f, hk1))) << "slots 1 and 2 carry no label";

    // -46 dB: a hump of 15.7 units is labelled; -48 dB: 11.8 units is not.
    image = snapshotAtSubLevel (-46.0f);
    EXPECT_TRUE (hasText (image, labelBox (80.0f, humpHeight (-46.0f, 1.0f))));
    image = snapshotAtSubLevel (-48.0f);
    EXPECT_FALSE (hasText (image, labelBox (80.0f, humpHeight (-48.0f, 1.0f))));
}

TEST_F (ScreenFixture, ClipBarGrowsUpwardWithClipTimesSubLevel)
{
    const juce::Colour black (sobrel::hw::paletteA.deepBlack);
    const auto p = plot();
    // The bar is probed 4 units in from the plot's right edge.
    const int x = (int) (p.right() - 4.0f);

    struct Case
    {
        float clip, subLevel;
        bool drawn;
    };

    // The bar is not drawn at all when the clip amount or the sub level is close to zero.
    for (const auto& c : { Case { 1.0f, 1.0f, true }, Case { 0.5f, 1.0f, true },
                           Case { 0.001f, 1.0f, false }, Case { 1.0f, 0.0f, false } })
    {
        SCOPED_TRACE (c.clip);
        setRaw (processor, ids::clip, c.clip);
        processor.subLevel = c.subLevel;
        screen->onVBlank();
        const auto image = screen->createComponentSnapshot (screen->getLocalBounds(), true, 1.0f);

        // The bar's foot is always at P.top + 48; its top at P.top + 6 + 40 (1 - c).
        const auto footColour = image.getPixelAt (x, (int) p.top + 47);

        if (! c.drawn)
        {
            expectNear (footColour, black, 0);
            continue;
        }

        // Opacity rises with clip: at clip 1, min(1, 0.9) × 255 rounds to 230, and at 0.5 it is
        // 0.7 × 255 ≈ 179.
        const auto alpha = (juce::uint8) juce::roundToInt (std::min (1.0f, 0.5f + 0.4f * c.clip) * 255.0f);
        expectNear (footColour, black.overlaidWith (juce::Colour ((juce::uint8) 0xCF, (juce::uint8) 0x3A, (juce::uint8) 0x20, alpha)));

        const float cc = c.clip * 54.0f / 57.0f;
        // The bar's height uses clip scaled by 54/57. At clip 0.5, 40 × (1 - 0.4737) ≈ 21.05, so
        // the top is at P.top + 28 after ceil. The test probes just inside the top and two pixels
        // above it.
        const int top = (int) std::ceil (p.top + 6.0f + 40.0f * (1.0f - cc));
        expectNear (image.getPixelAt (x, top + 1), black.overlaidWith (juce::Colour ((juce::uint8) 0xCF, (juce::uint8) 0x3A, (juce::uint8) 0x20, alpha)));
        expectNear (image.getPixelAt (x, top - 2), black, 0);
    }
}

TEST_F (ScreenFixture, ZeroSizeAndHighPixelScalePaint)
{
    // A zero-size screen still paints into a one-pixel grid image.
    screen->setBounds (0, 0, 0, 0);
    juce::Image tiny (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (tiny);
        screen->paint (g);
    }
    // Even for an empty area the grid cache is at least one pixel, so painting has an image to
    // draw.
    EXPECT_EQ (screen->gridCache.getWidth(), 1);
    EXPECT_EQ (screen->gridCache.getHeight(), 1);

    // At twice the pixel density the grid is drawn at twice the resolution,
    // once; a resize drops it.
    screen->setBounds (0, 0, width, height);
    juce::Image big (juce::Image::ARGB, 2 * width, 2 * height, true);
    {
        juce::Graphics g (big);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        screen->paint (g);
    }
    // The grid's resolution follows the scale of the Graphics context it is painted into.
    EXPECT_EQ (screen->gridScale, 2.0f);
    EXPECT_EQ (screen->gridCache.getWidth(), 2 * width);
    const auto cached = screen->gridCache;
    {
        juce::Graphics g (big);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        screen->paint (g);
    }
    // juce::Image equality compares the shared pixel data, so this shows the cache image was
    // reused, not redrawn.
    EXPECT_TRUE (screen->gridCache == cached) << "drawn once, then reused";

    screen->setBounds (0, 0, width + 10, height);
    // Any resize discards the cached grid, so the next paint rebuilds it at the new size.
    EXPECT_TRUE (screen->gridCache.isNull());
}

TEST_F (ScreenFixture, APixelThatTheScreenOnlyPartlyCoversIsOnlyPartlyPainted)
{
    // 845 x 173 units at a pixel scale of 1.5 end half-way through the last
    // pixel column and row; 844 x 172 end on whole pixels.
    struct Case
    {
        int w, h;
        bool split;
    };

    for (const auto& c : { Case { 845, 173, true }, Case { 844, 172, false } })
    {
        SCOPED_TRACE (c.w);
        screen->setBounds (0, 0, c.w, c.h);
        screen->onVBlank();

        // 845 × 1.5 = 1267.5 rounds up to a 1268-pixel image whose last column is half covered.
        // 844 × 1.5 = 1266 fills whole pixels.
        juce::Image image (juce::Image::ARGB, (int) std::ceil (c.w * 1.5f), (int) std::ceil (c.h * 1.5f), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (1.5f));
            screen->paint (g);
        }

        const auto right = image.getWidth() - 1, bottom = image.getHeight() - 1;
        EXPECT_EQ (image.getPixelAt (right - 1, 10).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (10, bottom - 1).getAlpha(), 255);
        // A half-covered edge pixel gets about half opacity, not a full fill, so the screen's
        // background is clipped to its exact bounds.
        EXPECT_NEAR (image.getPixelAt (right, 10).getAlpha(), c.split ? 128 : 255, 1);
        EXPECT_NEAR (image.getPixelAt (10, bottom).getAlpha(), c.split ? 128 : 255, 1);
    }
}

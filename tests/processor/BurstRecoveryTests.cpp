#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

using namespace sobrel::test;

// A broken plug-in upstream or a bad sample-format conversion can send a
// stretch of huge but finite samples. Once the input is sane again, the sub
// must come back to its level within a second, at any burst level and length.
namespace
{
constexpr double pi = 3.14159265358979323846;

struct Burst
{
    float level;
    int samples;
    float resonance;
};

struct Setting
{
    const char* id;
    double sampleRate;
    float clip;
};

void PrintTo (const Setting& s, std::ostream* os)
{
    *os << s.sampleRate << " Hz, Clip " << s.clip;
}

struct Recovery
{
    double before = 0.0;         // the sub's RMS just before the burst
    std::vector<double> windows; // RMS of 0.2 s windows from 1 s after it, over the level before
    bool finite = true;
};

// Blend 1 and Sub Solo, so the output is the sub: a 55 Hz sine at 0.5 on both
// channels, locked for a second, then the burst (the same value on both
// channels), then the sine again.
Recovery runBurst (const Setting& setting, const Burst& burst)
{
    const double rate = setting.sampleRate;
    const int start = (int) rate;
    const int end = start + burst.samples;
    const int window = (int) (0.2 * rate);
    const int total = end + (int) (1.8 * rate);

    juce::AudioBuffer<float> input (2, total);
    for (int i = 0; i < total; ++i)
    {
        const float v = i >= start && i < end ? burst.level : 0.5f * (float) std::sin (2.0 * pi * 55.0 * i / rate);
        input.setSample (0, i, v);
        input.setSample (1, i, v);
    }

    SobrelAudioProcessor p;
    setParameter (p, "blend", 1.0f);
    setParameter (p, "subSolo", 1.0f);
    setParameter (p, "resonance", burst.resonance);
    setParameter (p, "clip", setting.clip);
    p.prepareToPlay (rate, 512);
    const auto out = processInBlocks (p, input, { 512 });

    Recovery r;
    const float* sub = out.getReadPointer (0);
    for (int i = 0; i < total; ++i)
        r.finite = r.finite && std::isfinite (sub[i]);
    r.before = rms (sub + start - 2 * window, 2 * window);
    for (int from = end + (int) rate; from + window <= total; from += window)
        r.windows.push_back (rms (sub + from, window) / r.before);
    return r;
}

class BurstRecovery : public ::testing::TestWithParam<Setting>
{
};
} // namespace

TEST_P (BurstRecovery, TheSubIsBackToItsLevelWithinASecondOfSaneInput)
{
    const float huge = std::numeric_limits<float>::max();
    const int oneSecond = (int) GetParam().sampleRate;
    // From just past +24 dBFS, beyond anything music reaches, to the largest
    // float. Below +60 dBFS the tracker can read the burst as a fundamental
    // of its own, and the slot it hands it, idle afterwards, would hold the
    // sub near half its level for good unless the burst restarts the sub path.
    std::vector<Burst> table;
    for (float level : { 16.5f, 24.0f, 50.0f, 80.0f, 100.0f, 999.0f, 1e4f, 1e20f, 1.4e38f, huge })
        for (int samples : { 1, 4096, oneSecond })
            for (float resonance : { 0.0f, 0.8f, 1.0f })
                table.push_back ({ level, samples, resonance });

    for (const auto& burst : table)
    {
        const auto r = runBurst (GetParam(), burst);
        std::ostringstream what;
        what << "burst of " << burst.level << " for " << burst.samples << " samples, Resonance " << burst.resonance
             << ": level before " << r.before << ", after";
        for (double w : r.windows)
            what << " " << w;
        SCOPED_TRACE (what.str());

        ASSERT_GT (r.before, 0.1); // the sub was playing
        EXPECT_TRUE (r.finite);
        ASSERT_EQ (r.windows.size(), 4u);
        for (double w : r.windows)
        {
            EXPECT_GE (w, 0.7);
            EXPECT_LE (w, 1.4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, BurstRecovery,
                          ::testing::Values (Setting { "At44k1", 44100.0, 0.0f }, Setting { "At44k1Clipped", 44100.0, 0.5f },
                                             Setting { "At48k", 48000.0, 0.0f }, Setting { "At48kClipped", 48000.0, 0.5f },
                                             Setting { "At96k", 96000.0, 0.0f }, Setting { "At96kClipped", 96000.0, 0.5f }),
                          [] (const auto& info) { return std::string (info.param.id); });

// Whatever the sub path makes of a burst, the dry signal is the input as it
// came: at Blend 0 the output is the input, non-finite samples as 0.
TEST (BurstRecovery, TheDryPathCarriesTheBurstAsItCame)
{
    const float huge = std::numeric_limits<float>::max();
    const float values[] = { huge, -huge, 1e20f, -1e20f, 1000.0f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };
    const int n = 48000;
    juce::AudioBuffer<float> input (2, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = 0.5f * (float) std::sin (2.0 * pi * 55.0 * i / 48000.0);
        const bool inBurst = i >= 20000 && i < 24096;
        input.setSample (0, i, inBurst ? values[(size_t) i % 7] : v);
        input.setSample (1, i, inBurst ? values[(size_t) (i / 3) % 7] : -v);
    }

    SobrelAudioProcessor p;
    setParameter (p, "blend", 0.0f);
    setParameter (p, "resonance", 0.8f);
    p.prepareToPlay (48000.0, 512);
    const auto out = processInBlocks (p, input, { 512 });

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
        {
            const float x = input.getSample (c, i);
            ASSERT_EQ (out.getSample (c, i), std::isfinite (x) ? x : 0.0f) << c << ":" << i;
        }
}

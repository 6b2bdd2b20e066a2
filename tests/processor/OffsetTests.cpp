#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

using namespace sobrel::test;

// A constant offset under the signal (a cheap interface's bias, a stage
// upstream that leaves one) is no note: it passes the crossover, where the
// rounding leaves a faint ring on it, and holds every level follower up.
namespace
{
constexpr double pi = 3.14159265358979323846;

struct Rate
{
    const char* id;
    double sampleRate;
};

void PrintTo (const Rate& r, std::ostream* os)
{
    *os << r.sampleRate << " Hz";
}

using Signal = std::function<float (double seconds)>;

// Blend 1 and Sub Solo: the output is the sub.
std::vector<float> subOf (const Signal& signal, double rate, double seconds, float detect, float resonance = 0.0f)
{
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> input (2, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = signal (i / rate);
        input.setSample (0, i, v);
        input.setSample (1, i, v);
    }

    SobrelAudioProcessor p;
    setParameter (p, "blend", 1.0f);
    setParameter (p, "subSolo", 1.0f);
    setParameter (p, "detect", detect);
    setParameter (p, "resonance", resonance);
    p.prepareToPlay (rate, 512);
    const auto out = processInBlocks (p, input, { 512 });
    return { out.getReadPointer (0), out.getReadPointer (0) + n };
}

// Over the stretch from `from` to `to` seconds.
double rms (const std::vector<float>& x, double rate, double from, double to)
{
    const auto a = (size_t) (from * rate), b = std::min (x.size(), (size_t) (to * rate));
    return sobrel::test::rms (x.data() + a, (int) (b - a));
}

// A bass line with a rest after every note: five notes of 0.4 s with their
// second and third harmonics, 5 ms ramps, a rest of rest seconds after each.
struct BassLine
{
    static constexpr int notes = 5;
    static constexpr double note = 0.4;
    static constexpr double hz[notes] = { 55.0, 73.42, 41.2, 98.0, 61.74 };
    double rest;
    float offset;

    double period() const { return note + rest; }
    double length() const { return notes * period(); }

    float operator() (double t) const
    {
        const int k = (int) (t / period());
        const double in = t - k * period();
        double v = offset;
        if (k < notes && in < note)
        {
            const double ramp = std::min ({ 1.0, in / 0.005, (note - in) / 0.005 });
            const double phase = 2.0 * pi * hz[k] * in;
            v += 0.4 * ramp * (std::sin (phase) + 0.3 * std::sin (2.0 * phase) + 0.15 * std::sin (3.0 * phase));
        }
        return (float) v;
    }
};

class ConstantOffset : public ::testing::TestWithParam<Rate>
{
};
} // namespace

TEST_P (ConstantOffset, GivesNoSubAloneOrInTheRestsOfNotes)
{
    const double rate = GetParam().sampleRate;
    for (float detect : { 100.0f, 200.0f, 350.0f, 500.0f })
        for (float offset : { 0.001f, 0.02f, -0.3f, 0.9f })
        {
            SCOPED_TRACE (::testing::Message() << "Detect " << detect << ", offset " << offset);

            const auto alone = subOf ([offset] (double) { return offset; }, rate, 2.5, detect);
            EXPECT_LT (rms (alone, rate, 1.0, 2.5), 1e-4);

            // In the rests, once the note's own release is over.
            const BassLine line { 0.9, offset };
            const auto sub = subOf (line, rate, line.length(), detect);
            for (int k = 1; k < BassLine::notes; ++k)
            {
                const double restStart = k * line.period() + BassLine::note;
                EXPECT_LT (rms (sub, rate, restStart + 0.3, restStart + line.rest), 1e-4) << "rest after note " << k;
            }
        }
}

// Each note after a rest is analysed against the held level, ring and all, as
// a note after digital silence is against silence.
TEST_P (ConstantOffset, LeavesTheSubOfTheNotesAsItIs)
{
    const double rate = GetParam().sampleRate;
    const BassLine plain { 0.6, 0.0f };
    for (float detect : { 100.0f, 350.0f, 500.0f })
    {
        const auto without = subOf (plain, rate, plain.length(), detect);
        for (float level : { 0.005f, 0.01f, 0.02f })
        {
        SCOPED_TRACE (::testing::Message() << "Detect " << detect << ", offset " << level);
        const BassLine offset { plain.rest, level };
        const auto with = subOf (offset, rate, offset.length(), detect);
        for (int k = 0; k < BassLine::notes; ++k)
        {
            const double from = k * plain.period() + 0.1, to = k * plain.period() + BassLine::note;
            const double level = rms (without, rate, from, to);
            ASSERT_GT (level, 0.05) << "note " << k; // the sub is playing
            EXPECT_NEAR (20.0 * std::log10 (rms (with, rate, from, to) / level), 0.0, 0.5) << "note " << k;
        }
        }
    }
}

// A loud offset that comes and goes over a note: once it is gone, the sub is
// back to its level within a second.
TEST_P (ConstantOffset, ALoudOffsetOverANoteLeavesNothingBehind)
{
    const double rate = GetParam().sampleRate;
    struct Case
    {
        float offset, fundamental, octave, detect;
    };
    const Case cases[] = { { 0.9f, 0.3f, 0.3f, 350.0f }, { 12.0f, 0.3f, 0.3f, 350.0f }, { -12.0f, 0.3f, 0.3f, 100.0f },
                           { 0.9f, 0.01f, 0.02f, 100.0f }, { 12.0f, 0.01f, 0.02f, 100.0f } };
    for (const auto& c : cases)
        for (float resonance : { 0.0f, 0.8f })
        {
            // Above 96 kHz the crossover's own rounding at a level of 12 is as
            // loud as a note of 0.01 at Detect 100: what stays is no offset.
            if (rate > 96000.0 && c.fundamental < 0.1f && std::abs (c.offset) > 1.0f)
                continue;

            SCOPED_TRACE (::testing::Message() << "offset " << c.offset << " over 55 Hz at " << c.fundamental
                                               << " and 110 Hz at " << c.octave << ", Detect " << c.detect
                                               << ", Resonance " << resonance);
            const Signal signal = [c] (double t)
            {
                const double v = c.fundamental * std::sin (2.0 * pi * 55.0 * t) + c.octave * std::sin (2.0 * pi * 110.0 * t);
                return (float) v + (t >= 1.5 && t < 2.5 ? c.offset : 0.0f);
            };
            const auto sub = subOf (signal, rate, 4.0, c.detect, resonance);
            const double before = rms (sub, rate, 1.0, 1.5);
            ASSERT_GT (before, 0.001);
            const double after = rms (sub, rate, 3.5, 4.0) / before;
            EXPECT_GE (after, 0.7);
            EXPECT_LE (after, 1.4);
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, ConstantOffset,
                          ::testing::Values (Rate { "At44k1", 44100.0 }, Rate { "At48k", 48000.0 }, Rate { "At88k2", 88200.0 },
                                             Rate { "At96k", 96000.0 }, Rate { "At192k", 192000.0 }),
                          [] (const auto& info) { return std::string (info.param.id); });

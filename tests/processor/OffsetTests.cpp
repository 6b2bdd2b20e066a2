#include "support/SubListening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace sobrel::test;

// An offset under the signal (a cheap interface's bias, a stage upstream that
// leaves one, a slow drift) is no note, and changes nothing of the sub: left
// in, it would hold every level follower behind the crossover up, and the
// crossover's rounding leaves a faint ring on a large one.
namespace
{
struct Rate
{
    const char* id;
    double sampleRate;
};

void PrintTo (const Rate& r, std::ostream* os)
{
    *os << r.sampleRate << " Hz";
}

// A bass note of a level with its second and third harmonics, with 5 ms
// ramps, at in seconds into a note of length seconds.
double bassNote (double in, double length, double hz, double level)
{
    const double ramp = std::min ({ 1.0, in / 0.005, (length - in) / 0.005 });
    const double phase = 2.0 * pi * hz * in;
    return level * ramp * (std::sin (phase) + 0.3 * std::sin (2.0 * phase) + 0.15 * std::sin (3.0 * phase));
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
            v += bassNote (in, note, hz[k], 0.4);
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

// Each note after a rest starts from the same quiet as without the offset.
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

namespace
{
// What a real input carries besides its notes, and notes of any level with
// rests between them, after a second of the floor alone.
struct Phrase
{
    struct Note
    {
        double hz;
        float peak;
    };

    static constexpr double leadIn = 1.0, note = 0.4, rest = 0.5;

    const char* name;
    std::vector<Note> notes;
    bool harmonics = false; // the bass line's second and third
    float noiseRms = 0.0f;
    float humRms = 0.0f;
    double humHz = 0.0;

    double start (size_t k) const { return leadIn + (double) k * (note + rest); }
    double length() const { return notes.empty() ? 3.0 : start (notes.size()); }

    float operator() (double t) const
    {
        double v = noiseRms * std::sqrt (3.0) * noiseAt (t) + humRms * std::sqrt (2.0) * std::sin (2.0 * pi * humHz * t);
        for (size_t k = 0; k < notes.size(); ++k)
        {
            const double in = t - start (k);
            if (in < 0.0 || in >= note)
                continue;
            if (harmonics)
                v += bassNote (in, note, notes[k].hz, notes[k].peak / 1.3);
            else
                v += notes[k].peak * std::min ({ 1.0, in / 0.005, (note - in) / 0.005 }) * std::sin (2.0 * pi * notes[k].hz * in);
        }
        return (float) v;
    }
};

struct Offset
{
    const char* name;
    Signal at;
};

class AnyOffset : public ::testing::TestWithParam<Rate>
{
};
} // namespace

// An offset, steady or drifting below a hertz, under the noise floor or hum of
// a real input, or under quiet notes, changes nothing of the sub: silence
// stays silence, and each note keeps its sub within a decibel.
TEST_P (AnyOffset, ChangesNothingOfTheSubOverNoiseHumOrQuietNotes)
{
    const double rate = GetParam().sampleRate;
    const std::vector<Phrase::Note> bassLine = { { 55.0, 0.4f }, { 73.42, 0.4f }, { 41.2, 0.4f }, { 98.0, 0.4f }, { 61.74, 0.4f } };
    const std::vector<Phrase::Note> quietNotes = { { 41.2, 0.01f }, { 55.0, 0.02f }, { 73.42, 0.05f }, { 110.0, 0.1f }, { 61.74, 0.01f } };
    const Phrase phrases[] = {
        { "a noise floor at -65 dBFS", {}, false, dbfs (-65.0) },
        { "50 Hz hum at -70 dBFS", {}, false, 0.0f, dbfs (-70.0), 50.0 },
        { "60 Hz hum at -70 dBFS over a noise floor at -75 dBFS", {}, false, dbfs (-75.0), dbfs (-70.0), 60.0 },
        { "a bass line with rests over a noise floor at -70 dBFS", bassLine, true, dbfs (-70.0) },
        { "quiet notes with rests", quietNotes },
    };
    const Offset offsets[] = {
        { "-0.3", [] (double) { return -0.3f; } },
        { "0.001", [] (double) { return 0.001f; } },
        { "0.3 drifting at 0.5 Hz", [] (double t) { return (float) (0.3 * std::cos (2.0 * pi * 0.5 * t)); } },
        { "0.3 drifting at 0.05 Hz", [] (double t) { return (float) (0.3 * std::cos (2.0 * pi * 0.05 * t)); } },
    };

    for (float detect : { 100.0f, 200.0f, 500.0f })
        for (const auto& phrase : phrases)
        {
            const double length = phrase.length();
            const auto alone = subOf (phrase, rate, length, detect);

            // Where the phrase alone is silent after its first second: all of
            // it without notes, else the rests once a note's release is over.
            std::vector<std::pair<double, double>> quiet;
            if (phrase.notes.empty())
                quiet.push_back ({ 1.0, length });
            for (size_t k = 0; k < phrase.notes.size(); ++k)
                quiet.push_back ({ phrase.start (k) + Phrase::note + 0.3, phrase.start (k + 1) });

            for (const auto& offset : offsets)
            {
                SCOPED_TRACE (::testing::Message() << "Detect " << detect << ", " << phrase.name << ", offset " << offset.name);
                const auto with = subOf ([&] (double t) { return phrase (t) + offset.at (t); }, rate, length, detect);

                for (const auto& [from, to] : quiet)
                {
                    ASSERT_LT (rms (alone, rate, from, to), 1e-4) << "alone, from " << from << " s";
                    EXPECT_LT (rms (with, rate, from, to), 1e-4) << "from " << from << " s";
                }

                for (size_t k = 0; k < phrase.notes.size(); ++k)
                {
                    const double from = phrase.start (k) + 0.1, to = phrase.start (k) + Phrase::note;
                    const double level = rms (alone, rate, from, to);
                    ASSERT_GT (level, 0.002) << "note " << k; // the sub is playing
                    EXPECT_NEAR (20.0 * std::log10 (rms (with, rate, from, to) / level), 0.0, 1.0) << "note " << k;
                }
            }
        }
}

const auto rates = ::testing::Values (Rate { "At44k1", 44100.0 }, Rate { "At48k", 48000.0 }, Rate { "At88k2", 88200.0 },
                                      Rate { "At96k", 96000.0 }, Rate { "At192k", 192000.0 });
const auto rateName = [] (const auto& info) { return std::string (info.param.id); };

INSTANTIATE_TEST_SUITE_P (Rates, ConstantOffset, rates, rateName);
INSTANTIATE_TEST_SUITE_P (Rates, AnyOffset, rates, rateName);

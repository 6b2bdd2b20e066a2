/*
 * Tests the text shown for control values. The knob read-outs formatPercent, formatHertz and
 * formatDecibels are checked at their rounding edges, along with the box formatter and parser made
 * by makeBoxFormatter and makeBoxParser. Every formatter must show an em dash for NaN and
 * infinities. Through withinRange, each continuous control shows an out-of-range value as the
 * nearest end of its own parameter range.
 */
#include "editor/ControlTexts.h"
#include "editor/ValueTexts.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace sobrel::editor;

namespace
{
// U+2014, the em dash shown in place of a value that is not a finite number.
const auto dash = juce::String::charToString ((juce::juce_wchar) 0x2014);
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();
} // namespace

// Percent shows whole percents; hertz shows one decimal below 100 and whole hertz from there on;
// decibels show one decimal with an explicit plus sign above zero.
TEST (KnobReadoutTexts, FormatEachUnitAtItsRoundingEdges)
{
    struct Case
    {
        std::function<juce::String (double)> format;
        double value;
        const char* text;
    };

    const Case cases[] = {
        { formatPercent, 0.5, "50 %" },
        { formatPercent, 0.0, "0 %" },
        { formatPercent, 1.0, "100 %" },
        { formatPercent, 0.125, "13 %" },   // half a percent rounds away from zero
        { formatPercent, 0.3749, "37 %" },
        { formatPercent, -0.125, "-13 %" },
        { formatHertz, 55.0, "55.0 Hz" },
        { formatHertz, 20.0, "20.0 Hz" },
        { formatHertz, 99.94, "99.9 Hz" },
        { formatHertz, 99.95, "100 Hz" },   // a fourth digit would be needed: whole hertz
        { formatHertz, 100.0, "100 Hz" },
        { formatHertz, 350.0, "350 Hz" },
        { formatHertz, 120.4, "120 Hz" },
        { formatHertz, 500.0, "500 Hz" },
        { formatDecibels, 1.5, "+1.5 dB" },
        { formatDecibels, 0.05, "+0.1 dB" },
        { formatDecibels, 0.04, "0.0 dB" },
        { formatDecibels, 0.0, "0.0 dB" },
        { formatDecibels, -3.0, "-3.0 dB" },
        { formatDecibels, 12.0, "+12.0 dB" },
        { formatDecibels, -12.0, "-12.0 dB" },
        // A trim a hair below zero reads as zero, not "-0.0".
        { formatDecibels, -0.04, "0.0 dB" },
        { formatDecibels, -0.05, "-0.1 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), juce::String (c.text)) << c.value;
}

// The box keeps two decimals for percent and decibels and one for hertz; with the percent flag
// set, the value is a fraction multiplied by 100.
TEST (ValueBoxTexts, ShowTwoDecimalsForPercentAndDecibelsAndOneForHertz)
{
    struct Case
    {
        bool percent;
        const char* suffix;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { true, "%", 0.5f, "50.00 %" },
        { true, "%", 0.0001f, "0.01 %" },
        { true, "%", 1.0f, "100.00 %" },
        { false, "Hz", 350.0f, "350.0 Hz" },
        { false, "Hz", 55.0f, "55.0 Hz" },
        { false, "Hz", 99.94f, "99.9 Hz" },
        { false, "dB", 0.0f, "0.00 dB" },
        { false, "dB", -6.0f, "-6.00 dB" },
        { false, "dB", 0.01f, "0.01 dB" },
        { false, "dB", -0.01f, "-0.01 dB" },
        // Below the threshold nothing shows a minus sign.
        { false, "dB", -0.0048f, "0.00 dB" },
        { false, "dB", -1.0e-6f, "0.00 dB" },
        { true, "%", -0.00004f, "0.00 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeBoxFormatter (c.percent, c.suffix) (c.value), juce::String (c.text)) << c.value;
}

// The parser accepts the unit in any case, with or without a space, surrounding blanks, a leading
// plus and exponent notation; with the percent flag it divides by 100.
TEST (ValueBoxTexts, ReadTypedValuesWithOrWithoutTheirUnit)
{
    struct Case
    {
        bool percent;
        const char* suffix;
        const char* text;
        std::optional<float> value;
    };

    const Case cases[] = {
        { true, "%", "75", 0.75f },
        { true, "%", "75 %", 0.75f },
        { true, "%", "12.5%", 0.125f },
        { true, "%", "0", 0.0f },
        { false, "dB", "-6 DB", -6.0f },
        { false, "dB", "  -6 dB  ", -6.0f },
        { false, "dB", "+1.5dB", 1.5f },
        { false, "Hz", "440 hz", 440.0f },
        { false, "Hz", "2.2e2", 220.0f },
        { false, "Hz", "abc", std::nullopt },
        { false, "Hz", "", std::nullopt },
        { false, "Hz", "Hz", std::nullopt },
        { false, "dB", "inf", std::nullopt },
        { false, "dB", "1e39", std::nullopt },
        { true, "%", "50 dB", std::nullopt },  // another unit is trailing text
        { false, "Hz", "1,000", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto parsed = makeBoxParser (c.percent, c.suffix) (juce::String (c.text));
        ASSERT_EQ (parsed.has_value(), c.value.has_value()) << c.text;

        if (c.value.has_value())
        {
            EXPECT_FLOAT_EQ (*parsed, *c.value) << c.text;
        }
    }
}

TEST (ValueTexts, AValueThatIsNotANumberShowsTheDash)
{
    // NaN and both infinities give the dash from every knob formatter, and from every box
    // formatter after the cast to float.
    for (const auto v : { notANumber, infinity, -infinity })
    {
        EXPECT_EQ (formatPercent (v), dash) << v;
        EXPECT_EQ (formatHertz (v), dash) << v;
        EXPECT_EQ (formatDecibels (v), dash) << v;

        for (const auto& [percent, suffix] : { std::pair { true, "%" }, std::pair { false, "Hz" }, std::pair { false, "dB" } })
            EXPECT_EQ (makeBoxFormatter (percent, suffix) ((float) v), dash) << v << " " << suffix;
    }

    // Far beyond any range, still a number of the right sign.
    EXPECT_FALSE (formatPercent (1.0e30).startsWith ("-"));
    EXPECT_TRUE (formatPercent (-1.0e30).startsWith ("-"));
}

// For each control, a value below or above its parameter's range is shown as the nearest end, and
// NaN still shows the dash.
TEST (ValueTexts, EachControlShowsAValueBeyondItsRangeAsTheNearestEnd)
{
    // The knob read-out and the box text of every control, bounded by its
    // own parameter's range as the editor wires them.
    SobrelAudioProcessor processor;

    struct Case
    {
        const char* id;
        const char* knobLow;
        const char* knobHigh;
        const char* boxLow;
        const char* boxHigh;
    };
    const Case cases[] = {
        { "blend", "0 %", "100 %", "0.00 %", "100.00 %" },
        { "resonance", "0 %", "100 %", "0.00 %", "100.00 %" },
        { "detect", "100 Hz", "500 Hz", "100.0 Hz", "500.0 Hz" },
        { "overrideFreq", "20.0 Hz", "120 Hz", "20.0 Hz", "120.0 Hz" },
        { "clip", "0 %", "100 %", "0.00 %", "100.00 %" },
        { "output", "-12.0 dB", "+12.0 dB", "-12.00 dB", "12.00 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // The control is looked up by parameter id; every id in the table must exist in
        // continuousControls, since the result is dereferenced unchecked.
        const auto& control = *std::find_if (continuousControls().begin(), continuousControls().end(),
                                             [&c] (const auto& k) { return k.paramId == c.id; });
        const auto& range = processor.parameters.getParameter (c.id)->getNormalisableRange();
        const auto knob = withinRange (juce::Range<double> (range.start, range.end), knobFormatter (control.format));
        const auto box = withinRange (juce::Range<float> (range.start, range.end), makeBoxFormatter (control.percent, control.suffix));
        // One full span past either end, for example -12 - 24 = -36 dB for output.
        const auto beyond = (double) (range.end - range.start);

        for (const auto v : { -infinity, -1.0e30, (double) range.start - beyond })
        {
            EXPECT_EQ (knob (v), c.knobLow) << v;
            EXPECT_EQ (box ((float) v), c.boxLow) << v;
        }

        for (const auto v : { infinity, 1.0e30, (double) range.end + beyond })
        {
            EXPECT_EQ (knob (v), c.knobHigh) << v;
            EXPECT_EQ (box ((float) v), c.boxHigh) << v;
        }

        // NaN is not clamped to either end; it shows the dash.
        EXPECT_EQ (knob (notANumber), dash);
        EXPECT_EQ (box ((float) notANumber), dash);
        // Values exactly at the ends format the same as clamped ones.
        EXPECT_EQ (knob (range.start), c.knobLow) << "the ends themselves";
        EXPECT_EQ (box (range.end), c.boxHigh);
    }
}

/*
 * Tests for parseNumberWithSuffix check which texts give a value and which give an empty optional.
 * Accepted: plain decimals with an optional sign, exponent, surrounding spaces and a suffix
 * matched without regard to case. Refused: empty, non-decimal, grouped, malformed or out-of-range
 * text. A third test shows that a decimal-comma locale does not change the result.
 */
#include "tests/support/ScopedCommaLocale.h"
#include "toolkit/ui/NumberParsing.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>

using orlen5::ui::parseNumberWithSuffix;

// The suffix may be joined to the number, spaced from it, absent, or in another case ("DB", "hz").
// The largest float value itself is still accepted.
TEST (ParseNumberWithSuffix, ReadsPlainDecimalsWithOrWithoutTheSuffix)
{
    struct Case { const char* text; const char* suffix; float value; };
    const Case cases[] = {
        { "  -6 DB  ", "dB", -6.0f }, { "12.5 dB", "dB", 12.5f }, { "12.5dB", "dB", 12.5f },
        { "12.5", "dB", 12.5f },      { "50%", "%", 50.0f },      { "440 hz", "Hz", 440.0f },
        { "+3", "", 3.0f },           { "1e3", "", 1000.0f },     { "2.5E-1", "", 0.25f },
        { ".5", "", 0.5f },           { "5.", "", 5.0f },         { "-0", "", 0.0f },
        { "3.4028234663852886e38", "", 3.4028234663852886e38f },
    };

    for (const auto& c : cases)
    {
        const auto v = parseNumberWithSuffix (c.text, c.suffix);
        ASSERT_TRUE (v.has_value()) << c.text;
        EXPECT_FLOAT_EQ (*v, c.value) << c.text;
    }
}

// Values beyond float range are refused, both overflowing (1e39, 3.5e38) and underflowing
// (1e-400), as are hex, infinity, nan, comma or space grouping and stray signs.
TEST (ParseNumberWithSuffix, RejectsWhatAMusicianWouldNotType)
{
    struct Case { const char* text; const char* suffix; };
    const Case cases[] = {
        { "", "" },        { "   ", "" },      { "dB", "dB" },   { "abc", "" },     { "1e39", "" },
        { "-1e39", "" },   { "3.5e38", "" },   { "inf", "" },    { "-infinity", "" }, { "nan", "" },
        { "0x10", "" },    { "0x1p3", "" },    { "1,5", "" },    { "1 000", "" },   { "1.000,5", "" },
        { "12.5.3", "" },  { "- 6", "" },      { "6-", "" },     { "1e", "" },      { "e5", "" },
        { ".", "" },       { "+-1", "" },      { "5 Hz", "dB" }, { "12 dB dB", "dB" }, { "1e-400", "" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (parseNumberWithSuffix (c.text, c.suffix).has_value()) << c.text;
}

TEST (ParseNumberWithSuffix, IgnoresADecimalCommaLocale)
{
    orlen5::test::ScopedCommaLocale comma;

    if (! comma.active)
        GTEST_SKIP() << "could not build a decimal-comma locale (localedef missing?)";

    // The C library itself now reads "12.5" as 12 with text left over.
    char* end = nullptr;
    // This confirms the locale is really in effect before showing that the parser ignores it.
    EXPECT_EQ (std::strtod ("12.5", &end), 12.0);

    const auto v = parseNumberWithSuffix ("12.5", "dB");
    ASSERT_TRUE (v.has_value());
    EXPECT_FLOAT_EQ (*v, 12.5f);
    // A comma is refused even though the locale would read it as the decimal mark.
    EXPECT_FALSE (parseNumberWithSuffix ("12,5", "dB").has_value());
}

/*
 * Pins down the glass palette constants, the alpha and shading arithmetic used on them, the brand
 * font, and the compat approximatelyEqual. Every test compares against literal expected values, so
 * any change to a palette entry or a rounding rule shows up here.
 */
#include "toolkit/JuceCompat.h"
#include "toolkit/glass/BrandFont.h"
#include "toolkit/glass/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace glass = orlen5::glass;

TEST (Palette, ConstantsHoldTheirArgbValuesAndAreOpaque)
{
    // Each entry is checked for its exact value and for full opacity, so withAlpha on any of them
    // yields a predictable colour.
    const std::pair<juce::Colour, juce::uint32> table[] = {
        { glass::field, 0xff050608 },     { glass::glassBg, 0xff0b0d11 },
        { glass::bar, 0xff14161c },       { glass::chip, 0xff1b1f26 },
        { glass::chipHi, 0xff242933 },    { glass::line, 0xff272c35 },
        { glass::lineSoft, 0xff1a1e25 },  { glass::textHi, 0xfff2f5f8 },
        { glass::textMid, 0xffc4cad3 },   { glass::textDim, 0xff79818c },
        { glass::textFaint, 0xff4e555f }, { glass::textOnLight, 0xff0b0d11 },
        { glass::meterTrack, 0xff10141a },
    };

    for (const auto& [colour, argb] : table)
    {
        EXPECT_EQ (colour.getARGB(), argb);
        EXPECT_TRUE (colour.isOpaque());
    }
}

TEST (Palette, AlphaReplacementKeepsTheChannelsExactly)
{
    // Only the top byte changes; even alpha 0 keeps the colour channels.
    EXPECT_EQ (glass::textHi.withAlpha ((juce::uint8) 0x66).getARGB(), 0x66f2f5f8u);
    EXPECT_EQ (glass::line.withAlpha ((juce::uint8) 0x00).getARGB(), 0x00272c35u);
}

TEST (Palette, DarkerAndBrighterTruncateEachChannel)
{
    // darker(k): v / (1 + k) truncated; brighter(k): 255 - (255 - v) / (1 + k), truncated as a whole.
    const auto darker = [] (int v, float k) { return (int) ((float) v / (1.0f + k)); };
    const auto brighter = [] (int v, float k) { return (int) (255.0f - (float) (255 - v) / (1.0f + k)); };

    // Red 0x1b = 27 / 1.1 = 24.5, which truncates to 24 = 0x18; blue 38 / 1.1 = 34.5, which
    // truncates to 34 = 0x22.
    const auto d = glass::chip.darker (0.1f);
    EXPECT_EQ (d.getARGB(), 0xff181c22u);
    EXPECT_EQ (d.getRed(), darker (0x1b, 0.1f));
    EXPECT_EQ (d.getBlue(), darker (0x26, 0.1f));

    // Blue 0x33 = 51 gives 255 - 204 / 1.07 = 64.35, which truncates to 64 = 0x40. Truncating the
    // quotient 190.65 first would give 65 instead.
    const auto b = glass::chipHi.brighter (0.07f);
    EXPECT_EQ (b.getARGB(), 0xff323740u);
    EXPECT_EQ (b.getBlue(), brighter (0x33, 0.07f));
}

TEST (BrandFont, StyleFollowsTheBoldFlagAndNothingElseDiffers)
{
    const auto regular = orlen5::brandFont (13.0f, false);
    const auto bold = orlen5::brandFont (13.0f, true);

    EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_FALSE (regular.isBold());
    EXPECT_TRUE (bold.isBold());

    // This framework names the platform default sans-serif by a placeholder
    // rather than by an empty name.
    for (const auto& f : { regular, bold })
    {
        EXPECT_EQ (f.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FLOAT_EQ (f.getHeight(), 13.0f);
        EXPECT_FLOAT_EQ (f.getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (f.getHorizontalScale(), 1.0f);
        EXPECT_FALSE (f.isItalic());
        EXPECT_FALSE (f.isUnderlined());
    }
}

TEST (BrandFont, HeightIsTheRequestedSize)
{
    // The height equals the size passed, fractional sizes included.
    for (const auto size : { 9.5f, 14.0f, 22.0f })
        EXPECT_FLOAT_EQ (orlen5::brandFont (size, false).getHeight(), size);
}

TEST (CompatApproximatelyEqual, RelativeToleranceAbsoluteFloorAndExactNonFinites)
{
    using orlen5::compat::approximatelyEqual;
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto eps = std::numeric_limits<float>::epsilon();

    // Zero matches the smallest normal float, so near zero an absolute floor applies where a
    // purely relative tolerance would fail.
    EXPECT_TRUE (approximatelyEqual (0.0f, std::numeric_limits<float>::min()));
    // At 1, a gap of one epsilon is within tolerance and a gap of four is not.
    EXPECT_TRUE (approximatelyEqual (1.0f, 1.0f + eps));
    EXPECT_FALSE (approximatelyEqual (1.0f, 1.0f + 4.0f * eps));
    // An infinity equals only the same infinity, and NaN never equals itself.
    EXPECT_TRUE (approximatelyEqual (inf, inf));
    EXPECT_FALSE (approximatelyEqual (inf, 1.0f));
    EXPECT_FALSE (approximatelyEqual (inf, -inf));
    EXPECT_FALSE (approximatelyEqual (std::nanf (""), std::nanf ("")));
}

/*
 * Tests the preset name rules: validateName reports a code and message and fills a normalised
 * name, and fileStemFor turns a name into a file stem. The table cases cover trimming, control
 * characters, malformed UTF-8, the 64-character limit and the dots-only rule. The stem cases cover
 * character replacement, reserved device names and the 96-byte cut, whose hash suffix is computed
 * here by the test's own checksum.
 */
#include "PresetTestSupport.h"

#include "presets/PresetNames.h"

#include <gtest/gtest.h>

using namespace tessal::presets;

namespace
{
const std::string notText = "That name is not valid text.";
const std::string noName = "A preset needs a name.";
const std::string controls = "Preset names cannot contain control characters.";
const std::string tooLong = "Preset names can be up to 64 characters.";
const std::string onlyDots = "Please use letters or numbers in the name.";

// Builds long inputs by concatenation, so repeat ("ab", 3) gives "ababab" and a zero count gives
// an empty string.
std::string repeat (const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The suffix that fileStemFor appends to cut names is a dash and the low 32 bits of the whole
// name's checksum as eight hex digits. That is nine characters, which fits the ten-byte buffer
// with its terminator.
std::string lowHashSuffix (const std::string& name)
{
    char buffer[10];
    std::snprintf (buffer, sizeof buffer, "-%08x", static_cast<unsigned> (presets_test::referenceChecksum (name) & 0xffffffffu));
    return buffer;
}
} // namespace

// The repeated two-byte case passes at 128 bytes, so the limit counts characters, not bytes. The
// 70 letters plus a control byte report the control message, not the length one, so control
// characters are checked first.
TEST (PresetNames, ValidationAndNormalForm)
{
    const struct
    {
        std::string in, normalised, message;
    } cases[] = {
        { "  Deep Floor  ", "Deep Floor", "" },
        { "Deep\tFloor", "", controls },
        { "\tDeep", "", controls },
        { "", "", noName },
        { "     ", "", noName },
        { repeat ("a", 64), repeat ("a", 64), "" },
        { repeat ("a", 65), "", tooLong },
        { repeat ("\xc3\xa9", 64), repeat ("\xc3\xa9", 64), "" },
        { repeat ("a", 70) + "\x7f", "", controls },
        { "\xff", "", notText },
        { "a\xc0\xaf", "", notText },
        { "\xed\xa0\x80", "", notText },
        { "\xf4\x90\x80\x80", "", notText },
        { "\xe2\x82", "", notText },
        { "ok\xf8\x88\x80\x80\x80", "", notText },
        { "abc\xe2\x80\xae" "def", "", controls },
        { "\xef\xbb\xbf" "Bass", "", controls },
        { "a\xc2\x85", "", controls },
        { "a\xd8\x9c", "", controls },
        { "a\xe2\x81\xa6", "", controls },
        { "...", "", onlyDots },
        { " . ", "", onlyDots },
        { ". .", ". .", "" },
        { "._.", "._.", "" },
        { "\xf0\x9f\x8e\xb8 Riff", "\xf0\x9f\x8e\xb8 Riff", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        // Seeded with junk so that a failing case proves validateName clears the output to empty.
        std::string normalised = "stale";
        const auto result = validateName (c.in, normalised);
        // Success is code 0, and every validation failure here is code 1.
        EXPECT_EQ (result.code, c.message.empty() ? 0 : 1);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (normalised, c.normalised);
    }
}

TEST (PresetNames, FileStems)
{
    // A trailing run of dots and spaces is dropped, a leading dot becomes an underscore, and a
    // reserved device name gets an underscore in front whatever its case or extension. Longer
    // words that only start with one, such as com10 or console, stay as they are.
    const struct
    {
        std::string name, stem;
    } cases[] = {
        { "Deep Floor", "Deep Floor" },
        { "A/B: Mix?", "A_B_ Mix_" },
        { "a\"b*c<d>e\\f|g", "a_b_c_d_e_f_g" },
        { ".hidden", "_hidden" },
        { "Bass...", "Bass" },
        { "Bass. . ", "Bass" },
        { "...x", "_..x" },
        { "CON", "_CON" },
        { "con", "_con" },
        { "Con.Bass", "_Con.Bass" },
        { "nul.txt", "_nul.txt" },
        { "com1.x", "_com1.x" },
        { "LPT9", "_LPT9" },
        { "com\xc2\xb9", "_com\xc2\xb9" },
        { "com10", "com10" },
        { "console", "console" },
        { "lpt", "lpt" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "a\xff" "b", "a_b" },
        { std::string (96, 'x'), std::string (96, 'x') },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (fileStemFor (c.name), c.stem);
    }
}

TEST (PresetNames, LongNamesAreCutWithAHashOfTheWholeName)
{
    const std::string letters (100, 'a');
    const auto stem = fileStemFor (letters);
    // 87 bytes of the name plus the nine-character suffix make the 96-byte maximum stem.
    EXPECT_EQ (stem, std::string (87, 'a') + lowHashSuffix (letters));
    EXPECT_EQ (stem.size(), 96u);

    // Same first 87 bytes, different suffixes.
    const auto other = std::string (99, 'a') + "b";
    EXPECT_NE (fileStemFor (other), stem);
    EXPECT_EQ (fileStemFor (other).substr (0, 87), stem.substr (0, 87));

    // 86 ASCII bytes then two-byte characters: byte 88 sits inside one, so
    // the cut falls before it (at 86 bytes).
    const auto mixed = std::string (86, 'a') + repeat ("\xc3\xa9", 7);
    ASSERT_EQ (mixed.size(), 100u);
    EXPECT_EQ (fileStemFor (mixed), std::string (86, 'a') + lowHashSuffix (mixed));

    // Trailing spaces and dots at the cut go before the suffix is added.
    const auto spaced = std::string (85, 'a') + "  " + std::string (20, 'b');
    EXPECT_EQ (fileStemFor (spaced), std::string (85, 'a') + lowHashSuffix (spaced));
}

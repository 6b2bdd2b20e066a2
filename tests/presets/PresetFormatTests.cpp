/*
 * Tests the text preset format: the writer's exact bytes and checksum, escaping of extra values,
 * the reader's refusal of damaged or foreign files, and the count and size limits both sides
 * share. A file has a magic-and-version line, a product line, a name line, a counted block of `p`
 * parameter lines, a counted block of `x` extras, and an `end` line carrying a checksum. Helpers
 * from PresetTestSupport build such files. The reader runs through detail::parsePresetText with
 * the product code this plugin expects, and each refusal is checked by numeric code and by exact
 * message text.
 */
#include "PresetTestSupport.h"

#include "presets/PresetFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessal::presets;
using namespace presets_test;

namespace
{
// Messages the reader gives for a damaged file and for one that is not a preset at all. The reader
// cases below compare them byte for byte.
const std::string damagedText = "The preset file is damaged.";
const std::string notPresetText = "This is not a Tessal preset.";

// Reads the bytes as this plugin would, expecting product code Sbrl.
PresetResult read (const std::string& bytes, Preset& out)
{
    return detail::parsePresetText (bytes, "Sbrl", out);
}

// A parameter block with its count line, used as the body of a well-formed file.
std::string elevenParams()
{
    return "params 3\np blend 3f4ccccd\np detect 3f000000\np resonance 00000000\n";
}

// One reader case: a label, the input bytes, the expected result code (0 for success) and the
// expected message.
struct Case
{
    const char* what;
    std::string bytes;
    int code;
    std::string message;
};
} // namespace

TEST (PresetFormat, WriterProducesTheExactLinesAndChecksum)
{
    // Each float is written as eight lowercase hex digits of its bit pattern. Here 0.8f becomes
    // 3f4ccccd and 1.0f becomes 3f800000.
    Preset preset { "Sbrl", "Deep Floor", { { "blend", 0.8f }, { "detect", 0.5f }, { "resonance", 0.0f }, { "clip", 1.0f } }, {} };
    std::string text;
    ASSERT_TRUE (serialize (preset, text).succeeded());

    const std::string body = "TESSAL-PRESET 1\nproduct Sbrl\nname Deep Floor\nparams 4\n"
                             "p blend 3f4ccccd\np detect 3f000000\np resonance 00000000\np clip 3f800000\n"
                             "extras 0\n";
    EXPECT_EQ (text, withEndLine (body));
    // The end line adds 21 bytes: "end ", a 16-character checksum and the final LF.
    EXPECT_EQ (text.size() - body.size(), 21u);
}

TEST (PresetFormat, RoundTripsByteForByteIncludingEmptyAndEscapedExtras)
{
    // Holds every byte class the escaper treats specially, plus an embedded NUL. The NUL is
    // appended separately because a string literal would stop there.
    const std::string awkward = std::string ("line\nfeed\rcr\\back\ttab \x01\x7f caf\xc3\xa9 ") + '\0' + "nul";
    const std::vector<Preset> presets {
        { "Sbrl", "Empty", {}, {} },
        { "My_Product-2", "Full", { { "a", 0.25f }, { "b!~", 1.0e-30f }, { "c", -3.0f } }, { { "k.1", awkward }, { "k_2", "" } } },
    };

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name);
        std::string text, again;
        ASSERT_TRUE (serialize (preset, text).succeeded());

        Preset back;
        const auto result = detail::parsePresetText (text, preset.product, back);
        ASSERT_TRUE (result.succeeded()) << result.message;
        EXPECT_EQ (back.name, preset.name);
        // Values compare exactly, so the hex form keeps every bit, even for 1.0e-30f.
        EXPECT_EQ (back.params, preset.params);
        EXPECT_EQ (back.extras, preset.extras);

        ASSERT_TRUE (serialize (back, again).succeeded());
        // Writing the parsed preset again yields the same bytes, so each preset has a single
        // written form.
        EXPECT_EQ (again, text);
    }

    std::string empty;
    ASSERT_TRUE (serialize ({ "Sbrl", "Empty", {}, {} }, empty).succeeded());
    // An empty preset still writes both count lines with 0, followed directly by the end line.
    EXPECT_NE (empty.find ("\nparams 0\nextras 0\nend "), std::string::npos);
}

TEST (PresetFormat, EscapingIsByteExactAndStrict)
{
    // LF, CR and backslash get letter escapes. Tab, other control bytes and 0x7f become lowercase
    // backslash-x pairs. Space and bytes from 0x80 up pass through unchanged, so UTF-8 text stays
    // as it is.
    EXPECT_EQ (detail::escapeText ("a\nb\rc\\d\te\x7f\x1f\xc3\xa9 "), "a\\nb\\rc\\\\d\\x09e\\x7f\\x1f\xc3\xa9 ");

    std::string out;
    EXPECT_TRUE (detail::unescapeText ("\\x41\\n\\\\", out));
    EXPECT_EQ (out, "A\n\\");

    // Refused inputs: a lone or trailing backslash, an unknown letter, a short or non-hex pair,
    // and uppercase hex, which the writer never emits.
    for (const char* bad : { "\\", "\\q", "\\x4", "\\x4G", "\\x4A", "abc\\" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (detail::unescapeText (bad, out));
    }
}

TEST (PresetFormat, ReaderRefusesEveryDamagedFile)
{
    const std::string good = presetFile ("Deep Floor", "Sbrl", elevenParams());
    auto flipped = good;
    flipped[flipped.find ("3f4ccccd") + 7] = 'c'; // one value digit changed, checksum left alone

    std::string crlf;
    // The same file with every LF turned into CR LF.
    for (char c : good)
        crlf += c == '\n' ? std::string ("\r\n") : std::string (1, c);

    // The same file with its checksum digits uppercased. The loop starts after "end " and stops
    // before the final LF.
    const auto upperChecksum = [&]
    {
        auto t = good;
        for (auto i = t.rfind ("end ") + 4; i < t.size() - 1; ++i)
            t[i] = static_cast<char> (std::toupper (static_cast<unsigned char> (t[i])));
        return t;
    }();

    // Code 8 covers both damage and not-a-preset, told apart by the message. Code 9 marks another
    // product's file and code 10 a newer format version. A version written 01 still reads, while
    // seven digits, a sign or 0 do not.
    const std::vector<Case> cases {
        { "good", good, 0, "" },
        { "version written 01", withEndLine ("TESSAL-PRESET 01\nproduct Sbrl\nname A\nparams 0\nextras 0\n"), 0, "" },
        { "empty file", "", 8, notPresetText },
        { "first line without LF", "TESSAL-PRESET 1", 8, notPresetText },
        { "version of seven digits", withEndLine ("TESSAL-PRESET 0000001\nproduct Sbrl\nname A\nparams 0\nextras 0\n"), 8, notPresetText },
        { "version 0", withEndLine ("TESSAL-PRESET 0\nproduct Sbrl\nname A\nparams 0\nextras 0\n"), 8, notPresetText },
        { "version 2", withEndLine ("TESSAL-PRESET 2\nproduct Sbrl\nname A\nparams 0\nextras 0\n"), 10, "This preset was saved by a newer version of the plugin." },
        { "another magic", "TESSAL-PRESETS 1\n", 8, notPresetText },
        { "sign in version", "TESSAL-PRESET +1\n", 8, notPresetText },
        { "other product", presetFile ("A", "Othr"), 9, "This preset belongs to a different plugin." },
        { "bad product code", presetFile ("A", "S b"), 8, damagedText },
        { "product too long", presetFile ("A", "ABCDEFGHIJKLMNOPQ"), 8, damagedText },
        { "name with trailing space", presetFile ("A "), 8, damagedText },
        { "empty name", presetFile (""), 8, damagedText },
        { "CR LF line ends", crlf, 8, damagedText },
        { "NUL byte", withEndLine (header() + "params 0\nextras 1\nx k a" + std::string (1, '\0') + "b\n"), 8, damagedText },
        { "NUL byte in the name", withEndLine ("TESSAL-PRESET 1\nproduct Sbrl\nname A" + std::string (1, '\0') + "\nparams 0\nextras 0\n"), 8, damagedText },
        { "CR inside an extra", presetFile ("A", "Sbrl", "params 0\n", "extras 1\nx k a\rb\n"), 8, damagedText },
        { "changed byte", flipped, 8, damagedText },
        { "uppercase hex in a value", presetFile ("A", "Sbrl", "params 1\np a 3F800000\n"), 8, damagedText },
        { "uppercase hex in checksum", upperChecksum, 8, damagedText },
        { "uppercase hex in escape", presetFile ("A", "Sbrl", "params 0\n", "extras 1\nx k \\x4A\n"), 8, damagedText },
        { "empty line after end", good + "\n", 8, damagedText },
        { "no LF after end", good.substr (0, good.size() - 1), 8, damagedText },
        { "duplicate parameter", presetFile ("A", "Sbrl", "params 2\np a 3f800000\np a 3f000000\n"), 8, damagedText },
        { "duplicate extra key", presetFile ("A", "Sbrl", "params 0\n", "extras 2\nx k 1\nx k 2\n"), 8, damagedText },
        { "fewer parameter lines than counted", presetFile ("A", "Sbrl", "params 2\np a 3f800000\n"), 8, damagedText },
        { "seven hex digits", presetFile ("A", "Sbrl", "params 1\np a 3f80000\n"), 8, damagedText },
        { "nine hex digits", presetFile ("A", "Sbrl", "params 1\np a 3f8000000\n"), 8, damagedText },
        { "NaN value", presetFile ("A", "Sbrl", "params 1\np a 7fc00000\n"), 8, damagedText },
        { "infinite value", presetFile ("A", "Sbrl", "params 1\np a 7f800000\n"), 8, damagedText },
        { "parameter without value", presetFile ("A", "Sbrl", "params 1\np a\n"), 8, damagedText },
        { "parameter id of 129 bytes", presetFile ("A", "Sbrl", "params 1\np " + std::string (129, 'i') + " 3f800000\n"), 8, damagedText },
        { "count over 4096", presetFile ("A", "Sbrl", "params 4097\n"), 8, damagedText },
        { "count of seven digits", presetFile ("A", "Sbrl", "params 0000000\n"), 8, damagedText },
        { "count with sign", presetFile ("A", "Sbrl", "params +0\n"), 8, damagedText },
        { "extras over 16", presetFile ("A", "Sbrl", "params 0\n", "extras 17\n"), 8, damagedText },
        { "bad extra key", presetFile ("A", "Sbrl", "params 0\n", "extras 1\nx k/ 1\n"), 8, damagedText },
        { "bad escape", presetFile ("A", "Sbrl", "params 0\n", "extras 1\nx k \\q\n"), 8, damagedText },
        { "no end line", header() + "params 0\nextras 0\n", 8, damagedText },
        { "short end line", header() + "params 0\nextras 0\nend 00\n", 8, damagedText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Preset out;
        // The name is seeded so the check below proves the reader clears its output on failure
        // instead of leaving partial results.
        out.name = "left over";
        const auto result = read (c.bytes, out);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.message, c.message);

        if (c.code != 0)
        {
            EXPECT_TRUE (out.name.empty() && out.params.empty() && out.product.empty());
        }
    }
}

TEST (PresetFormat, CountsAtTheirLimitsAreAccepted)
{
    // Exactly 4096 parameters and 16 extras are the largest counts the reader accepts; one more of
    // either is refused in the cases above.
    std::string params = "params 4096\n";
    for (int i = 0; i < 4096; ++i)
        params += "p id" + std::to_string (i) + " 3f000000\n";

    std::string extras = "extras 16\n";
    for (int i = 0; i < 16; ++i)
        extras += "x key" + std::to_string (i) + " v\n";

    Preset out;
    const auto result = read (presetFile ("Full", "Sbrl", params, extras), out);
    ASSERT_TRUE (result.succeeded()) << result.message;
    EXPECT_EQ (out.params.size(), 4096u);
    EXPECT_EQ (out.extras.size(), 16u);
    // Parameters come back in file order.
    EXPECT_EQ (out.params.back().first, "id4095");
}

TEST (PresetFormat, ExtraValueLimitHoldsOnBothSides)
{
    // 524288 bytes is the longest extra value allowed once it has been unescaped.
    const std::string atLimit (524288, 'v');
    std::string text;
    ASSERT_TRUE (serialize ({ "Sbrl", "Big", {}, { { "blob", atLimit } } }, text).succeeded());

    Preset out;
    ASSERT_TRUE (read (text, out).succeeded());
    EXPECT_EQ (out.extras.at (0).second, atLimit);

    // One byte more is refused by the writer with code 7, and the output text is cleared.
    const auto tooBig = serialize ({ "Sbrl", "Big", {}, { { "blob", atLimit + "v" } } }, text);
    EXPECT_EQ (tooBig.code, 7);
    EXPECT_EQ (tooBig.message, "An extra could not be saved: blob");
    EXPECT_TRUE (text.empty());

    // A hand-made file one byte over, and one that only reaches it through an escape.
    EXPECT_EQ (read (presetFile ("Big", "Sbrl", "params 0\n", "extras 1\nx blob " + atLimit + "v\n"), out).code, 8);
    // The two characters backslash and n decode to one byte, so this value reaches 524289 bytes
    // only after unescaping and is still refused.
    EXPECT_EQ (read (presetFile ("Big", "Sbrl", "params 0\n", "extras 1\nx blob " + atLimit + "\\n\n"), out).code, 8);
}

TEST (PresetFormat, WriterRefusals)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 4097 distinct ids, one past the parameter limit.
    std::vector<std::pair<std::string, float>> tooMany (4097, { "p", 0.0f });
    for (size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].first = "p" + std::to_string (i);

    // Three 400000-byte extras are each under the 524288-byte value limit. Together they pass the
    // limit on the whole text.
    const std::vector<std::pair<std::string, std::string>> huge (3, { "", std::string (400000, 'x') });
    auto hugeExtras = huge;
    hugeExtras[0].first = "a";
    hugeExtras[1].first = "b";
    // Distinct keys, so only the total size can cause the refusal.
    hugeExtras[2].first = "c";

    const struct
    {
        const char* what;
        Preset preset;
        int code;
        std::string message;
    } cases[] = {
        { "bad product", { "S/b", "A", {}, {} }, 8, "Bad product code." },
        { "empty product", { "", "A", {}, {} }, 8, "Bad product code." },
        { "untrimmed name", { "Sbrl", " A", {}, {} }, 1, "The name must be trimmed before saving." },
        { "empty name", { "Sbrl", "", {}, {} }, 1, "A preset needs a name." },
        { "too many parameters", { "Sbrl", "A", tooMany, {} }, 7, "Too many settings to save." },
        { "NaN value", { "Sbrl", "A", { { "ok", 0.0f }, { "blend", nan } }, {} }, 8, "A parameter could not be saved: blend" },
        { "infinite value", { "Sbrl", "A", { { "clip", -inf } }, {} }, 8, "A parameter could not be saved: clip" },
        { "id with a space", { "Sbrl", "A", { { "a b", 0.0f } }, {} }, 8, "A parameter could not be saved: a b" },
        { "bad extra key", { "Sbrl", "A", {}, { { "a b", "" } } }, 7, "An extra could not be saved: a b" },
        { "text over the limit", { "Sbrl", "A", {}, hugeExtras }, 7, "The preset is too large to save." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::string text = "stale";
        const auto result = serialize (c.preset, text);
        EXPECT_EQ (result.code, c.code);
        EXPECT_EQ (result.message, c.message);
        // Every refusal leaves the output empty even though it started as "stale". In the NaN case
        // the message names the first bad parameter, not the valid one before it.
        EXPECT_TRUE (text.empty());
    }
}

TEST (PresetFormat, HeaderReaderStopsAfterTheNameLine)
{
    const std::string text = header ("Sbrl", "Deep Floor") + "garbage that the listing never reads";
    size_t pos = 0;
    std::string product, name;
    // Reads only the magic, product and name lines, enough for a preset listing, and leaves pos
    // just past the name line.
    ASSERT_TRUE (detail::parseHeaderLines (text, pos, product, name).succeeded());
    EXPECT_EQ (product, "Sbrl");
    EXPECT_EQ (name, "Deep Floor");
    EXPECT_EQ (pos, header().size());
}

TEST (PresetFormat, NextLineNeedsAnLF)
{
    std::string_view line;
    size_t pos = 0;
    EXPECT_TRUE (detail::nextLine ("a\nb", pos, line));
    EXPECT_EQ (line, "a");
    // The unterminated "b" is not returned as a line, and pos stays at 2, where that text starts.
    EXPECT_FALSE (detail::nextLine ("a\nb", pos, line));
    EXPECT_EQ (pos, 2u);
}

/*
 * Reads and writes the line-based preset text. It holds a version header, product and name lines,
 * counted "p" parameter lines and counted "x" extra lines. An "end" line closes the file with the
 * checksum of everything before it. serialize refuses anything it cannot write in the one accepted
 * spelling. parsePresetText accepts only that spelling, checks product and checksum, and leaves
 * out default on any failure.
 */
#include "presets/PresetFormat.h"

#include "presets/PresetChecksum.h"
#include "presets/PresetNames.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace tessal::presets
{
namespace detail
{
namespace
{
const char* const notAPreset = "This is not a Tessal preset.";
const char* const damagedFile = "The preset file is damaged.";

bool startsWith (std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's length, so a prefix longer than the text just compares unequal.
    return text.substr (0, prefix.size()) == prefix;
}

bool allDigits (std::string_view text)
{
    // An empty view counts as all digits; callers bound lengths before calling.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int lowerHexDigit (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Lowercase only: an uppercase digit is a sign the file was edited by hand
// or by something else, and the format has one spelling for every value.
bool parseLowerHex (std::string_view text, std::uint64_t& value)
{
    // Callers pass at most 16 digits, so the shifts never lose bits. Empty text gives 0 and true.
    value = 0;
    for (char c : text)
    {
        const int digit = lowerHexDigit (c);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<std::uint64_t> (digit);
    }
    return true;
}

// Only fed runs of at most 6 digits, so the value stays at or below 999999.
unsigned long decimalValue (std::string_view digits)
{
    unsigned long value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<unsigned long> (c - '0');
    return value;
}

// "params N" / "extras N": the keyword, a space and 1 to 6 digits.
bool parseCountLine (std::string_view text, size_t& pos, std::string_view keyword, size_t limit, size_t& count)
{
    std::string_view line;
    if (! nextLine (text, pos, line))
        return false;

    const auto prefixLength = keyword.size() + 1;
    // The prefix is the keyword plus a space, and 1 to 6 digits must follow. For "params" the line
    // is 8 to 13 bytes long.
    if (line.size() < prefixLength + 1 || line.size() > prefixLength + 6)
        return false;

    if (! startsWith (line, keyword) || line[keyword.size()] != ' ')
        return false;

    const auto digits = line.substr (prefixLength);
    if (! allDigits (digits))
        return false;

    count = decimalValue (digits);
    return count <= limit;
}

std::string hexText (std::uint64_t value, int digits)
{
    std::string text (static_cast<size_t> (digits), '0');
    // Fills from the last digit backwards, zero-padded: hexText(10, 2) gives "0a".
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<size_t> (i)] = "0123456789abcdef"[value & 0xf];
    return text;
}

std::uint32_t floatBits (float value)
{
    std::uint32_t bits;
    // Copying the bit pattern makes a saved value read back bit for bit, keeping -0.0 apart from
    // 0.0.
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
} // namespace

bool nextLine (std::string_view text, size_t& pos, std::string_view& line)
{
    if (pos >= text.size())
        return false;

    const auto end = text.find ('\n', pos);
    // A final line without a newline is not returned, so every line, the end line included, must
    // end in '\n'.
    if (end == std::string_view::npos)
        return false;

    line = text.substr (pos, end - pos);
    pos = end + 1;
    return true;
}

bool isValidProduct (std::string_view code)
{
    if (code.empty() || code.size() > 16)
        return false;

    for (char c : code)
        if (! ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
            return false;

    return true;
}

bool isValidExtraKey (std::string_view key)
{
    if (key.empty() || key.size() > 64)
        return false;

    for (char c : key)
        if (! ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_'
               || c == '-'))
            return false;

    return true;
}

std::string escapeText (std::string_view raw)
{
    std::string out;
    out.reserve (raw.size());

    for (char c : raw)
    {
        const auto b = static_cast<unsigned char> (c);

        // Escaping newline, carriage return, backslash and other control bytes keeps a value on
        // one line. Bytes from 0x80 up pass unchanged, and a tab becomes "\x09".
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else if (b < 0x20 || b == 0x7f)
            out += "\\x" + hexText (b, 2);
        else
            out += c;
    }

    return out;
}

bool unescapeText (std::string_view text, std::string& out)
{
    out.clear();

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
        }
        else
        {
            if (i + 1 >= text.size())
                return false;

            const char kind = text[++i];

            if (kind == '\\')
                out += '\\';
            else if (kind == 'n')
                out += '\n';
            else if (kind == 'r')
                out += '\r';
            else if (kind == 'x')
            {
                std::uint64_t value = 0;
                // Exactly two lowercase hex digits must follow the x, so "\x0A" fails.
                if (text.size() - i < 3 || ! parseLowerHex (text.substr (i + 1, 2), value))
                    return false;
                out += static_cast<char> (value);
                i += 2;
            }
            else
                return false;
        }

        // The limit is checked as the value grows, so an overlong value fails before it is fully
        // built.
        if (out.size() > maxExtraValueBytes)
            return false;
    }

    return true;
}

PresetResult parseHeaderLines (std::string_view text, size_t& pos, std::string& product, std::string& name)
{
    std::string_view line;
    static constexpr std::string_view magic = "TESSAL-PRESET ";

    // The line must be the 14-byte magic plus 1 to 6 digits. Version 0 is not a preset, and 2 and
    // above are refused as newer.
    if (! nextLine (text, pos, line) || line.size() < 15 || line.size() > 20 || ! startsWith (line, magic)
        || ! allDigits (line.substr (magic.size())))
        return PresetResult::failure (PresetResult::damaged, notAPreset);

    const auto version = decimalValue (line.substr (magic.size()));

    if (version == 0)
        return PresetResult::failure (PresetResult::damaged, notAPreset);

    if (version >= 2)
        return PresetResult::failure (PresetResult::newerVersion,
                                      "This preset was saved by a newer version of the plugin.");

    // "product " is 8 bytes; isValidProduct rejects an empty remainder.
    if (! nextLine (text, pos, line) || line.size() < 8 || ! startsWith (line, "product ")
        || ! isValidProduct (line.substr (8)))
        return PresetResult::failure (PresetResult::damaged, damagedFile);

    const auto productText = line.substr (8);

    if (! nextLine (text, pos, line) || line.size() < 5 || ! startsWith (line, "name "))
        return PresetResult::failure (PresetResult::damaged, damagedFile);

    const std::string nameText (line.substr (5));
    std::string normalised;

    // A name that validateName would change counts as damage, since serialize never writes one.
    if (! validateName (nameText, normalised).succeeded() || normalised != nameText)
        return PresetResult::failure (PresetResult::damaged, damagedFile);

    product.assign (productText);
    name = nameText;
    return PresetResult::success();
}

PresetResult parsePresetText (std::string_view text, const std::string& expectedProduct, Preset& out)
{
    // out is reset at once and filled only at the end, so any failure leaves it default.
    out = Preset();
    const auto damaged = [] { return PresetResult::failure (PresetResult::damaged, damagedFile); };

    // Raw CR never appears in a valid file because escapeText always escapes it. A file converted
    // to CRLF endings fails here.
    if (text.find ('\0') != std::string_view::npos || text.find ('\r') != std::string_view::npos)
        return damaged();

    Preset preset;
    size_t pos = 0;

    if (auto header = parseHeaderLines (text, pos, preset.product, preset.name); ! header.succeeded())
        return header;

    if (preset.product != expectedProduct)
        return PresetResult::failure (PresetResult::otherProduct, "This preset belongs to a different plugin.");

    size_t count = 0;
    std::string_view line;

    if (! parseCountLine (text, pos, "params", maxParams, count))
        return damaged();

    // seen holds views into text, which outlives both loops. It is cleared between sections, so a
    // parameter ID and an extra key may share a spelling, but duplicates within a section fail.
    std::unordered_set<std::string_view> seen;

    for (size_t i = 0; i < count; ++i)
    {
        if (! nextLine (text, pos, line) || ! startsWith (line, "p "))
            return damaged();

        // The ID runs up to the first space after "p ". An empty ID fails isStorableParameterId,
        // and the value must be exactly 8 hex digits.
        const auto space = line.find (' ', 2);
        if (space == std::string_view::npos)
            return damaged();

        const auto id = line.substr (2, space - 2);
        const auto digits = line.substr (space + 1);
        std::uint64_t bits = 0;

        if (! isStorableParameterId (id) || digits.size() != 8 || ! parseLowerHex (digits, bits))
            return damaged();

        const float value = floatFromBits (static_cast<std::uint32_t> (bits));

        // NaN and infinities are refused, matching serialize, which never writes them.
        if (! std::isfinite (value) || ! seen.insert (id).second)
            return damaged();

        preset.params.emplace_back (std::string (id), value);
    }

    if (! parseCountLine (text, pos, "extras", maxExtras, count))
        return damaged();

    seen.clear();

    for (size_t i = 0; i < count; ++i)
    {
        if (! nextLine (text, pos, line) || ! startsWith (line, "x "))
            return damaged();

        const auto space = line.find (' ', 2);
        if (space == std::string_view::npos)
            return damaged();

        const auto key = line.substr (2, space - 2);
        std::string value;

        // Everything after the first space is the value, so escaped values may contain spaces.
        if (! isValidExtraKey (key) || ! unescapeText (line.substr (space + 1), value) || ! seen.insert (key).second)
            return damaged();

        preset.extras.emplace_back (std::string (key), std::move (value));
    }

    const auto endLineStart = pos;
    std::uint64_t written = 0;

    // The end line is "end " plus 16 hex digits, 20 bytes, and nothing may follow it.
    if (! nextLine (text, pos, line) || line.size() != 20 || ! startsWith (line, "end ")
        || ! parseLowerHex (line.substr (4), written) || pos != text.size())
        return damaged();

    // The checksum covers every byte before the end line, the same range serialize hashes.
    if (checksum (text.substr (0, endLineStart)) != written)
        return damaged();

    out = std::move (preset);
    return PresetResult::success();
}
} // namespace detail

PresetResult serialize (const Preset& preset, std::string& out)
{
    out.clear();

    if (! detail::isValidProduct (preset.product))
        return PresetResult::failure (PresetResult::damaged, "Bad product code.");

    std::string normalised;

    if (auto named = validateName (preset.name, normalised); ! named.succeeded())
        return named;

    // A name that validateName would change is refused rather than normalised, so the saved name
    // is exactly the caller's.
    if (normalised != preset.name)
        return PresetResult::failure (PresetResult::invalidName, "The name must be trimmed before saving.");

    if (preset.params.size() > detail::maxParams || preset.extras.size() > detail::maxExtras)
        return PresetResult::failure (PresetResult::tooLarge, "Too many settings to save.");

    std::string text;
    text += "TESSAL-PRESET 1\n";
    text += "product " + preset.product + "\n";
    text += "name " + preset.name + "\n";
    text += "params " + std::to_string (preset.params.size()) + "\n";

    for (const auto& [id, value] : preset.params)
    {
        // Entries are checked while writing; a bad one fails the whole save and leaves out empty.
        if (! detail::isStorableParameterId (id) || ! std::isfinite (value))
            return PresetResult::failure (PresetResult::damaged, "A parameter could not be saved: " + id);

        text += "p " + id + " " + detail::hexText (detail::floatBits (value), 8) + "\n";
    }

    text += "extras " + std::to_string (preset.extras.size()) + "\n";

    for (const auto& [key, value] : preset.extras)
    {
        if (! detail::isValidExtraKey (key) || value.size() > detail::maxExtraValueBytes)
            return PresetResult::failure (PresetResult::tooLarge, "An extra could not be saved: " + key);

        text += "x " + key + " " + detail::escapeText (value) + "\n";
    }

    // The limit applies before the end line, which adds 21 more bytes.
    if (text.size() > detail::maxTextBeforeEnd)
        return PresetResult::failure (PresetResult::tooLarge, "The preset is too large to save.");

    // The checksum of all text so far, which parsePresetText recomputes over the same bytes.
    text += "end " + detail::hexText (detail::checksum (text), 16) + "\n";
    out = std::move (text);
    return PresetResult::success();
}
} // namespace tessal::presets

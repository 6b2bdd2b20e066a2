/*
 * Checks user-typed preset names and turns them into file stems. validateName runs first: it
 * refuses text that is not strict UTF-8, control and direction marks, blank or dots-only names and
 * names over 64 code points, and returns the trimmed form. fileStemFor then maps that form to a
 * portable stem by replacing characters that file systems refuse, avoiding Windows device names
 * and shortening long stems with a checksum suffix.
 */
#include "presets/PresetNames.h"

#include "presets/PresetChecksum.h"

namespace tessal::presets
{
namespace detail
{
// Precondition: pos < text.size(). Continuation bits are shifted in six at a time; for E2 82 AC
// the value goes 0x2, 0x82, then 0x20ac, which passes the 0x800 minimum. C0 80 decodes to 0, below
// its 0x80 minimum, so overlong forms fail. For a bad lead byte, length is left as it was.
bool decodeUtf8 (std::string_view text, size_t pos, char32_t& codePoint, size_t& length)
{
    const auto byteAt = [&] (size_t i) { return static_cast<unsigned char> (text[i]); };
    const auto lead = byteAt (pos);
    char32_t minimum = 0;

    if (lead < 0x80)
    {
        codePoint = lead;
        length = 1;
        return true;
    }

    if (lead >= 0xc0 && lead <= 0xdf)
    {
        length = 2;
        codePoint = lead & 0x1fu;
        minimum = 0x80;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        codePoint = lead & 0x0fu;
        minimum = 0x800;
    }
    else if (lead >= 0xf0 && lead <= 0xf7)
    {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return false;
    }

    if (text.size() - pos < length)
        return false;

    for (size_t i = 1; i < length; ++i)
    {
        const auto b = byteAt (pos + i);
        if (b < 0x80 || b > 0xbf)
            return false;
        codePoint = (codePoint << 6) | (b & 0x3fu);
    }

    return codePoint >= minimum && codePoint <= 0x10ffff && ! (codePoint >= 0xd800 && codePoint <= 0xdfff);
}

// Only A to Z change, and bytes of multi-byte sequences pass through, so case-insensitive matches
// elsewhere fold ASCII letters only.
std::string lowerAscii (std::string_view text)
{
    std::string lowered (text);
    for (auto& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return lowered;
}
} // namespace detail

namespace
{
// Controls, and the invisible marks that can make a name read differently
// from what it is.
bool isRefusedInName (char32_t c)
{
    return c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f
        || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

bool isReplacedInFileName (char32_t c)
{
    return c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == '"' || c == '*' || c == '/' || c == ':' || c == '<'
        || c == '>' || c == '?' || c == '\\' || c == '|';
}

void trimTrailingSpacesAndDots (std::string& text)
{
    while (! text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
}

// Names that Windows reserves for devices, whatever follows the first dot.
bool isReservedDeviceName (const std::string& stem)
{
    // The part before the first dot decides, so "CON.backup" and "com1.txt" are reserved; "com"
    // alone is too short and "com10" has two trailing digits, so neither is.
    const auto base = detail::lowerAscii (std::string_view (stem).substr (0, stem.find ('.')));

    if (base == "con" || base == "prn" || base == "aux" || base == "nul")
        return true;

    if (base.size() < 4 || (base.compare (0, 3, "com") != 0 && base.compare (0, 3, "lpt") != 0))
        return false;

    const auto rest = std::string_view (base).substr (3);
    return (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') || rest == "\xc2\xb9" || rest == "\xc2\xb2"
        || rest == "\xc2\xb3";
}
} // namespace

PresetResult validateName (const std::string& in, std::string& normalised)
{
    normalised.clear();
    const auto fail = [] (const char* message) { return PresetResult::failure (PresetResult::invalidName, message); };

    char32_t codePoint = 0;
    size_t length = 0;

    // The whole input is checked here, so the second loop can ignore decodeUtf8's result: trimming
    // only cuts ASCII spaces and keeps code point boundaries intact.
    for (size_t pos = 0; pos < in.size(); pos += length)
        if (! detail::decodeUtf8 (in, pos, codePoint, length))
            return fail ("That name is not valid text.");

    const auto first = in.find_first_not_of (' ');

    if (first == std::string::npos)
        return fail ("A preset needs a name.");

    // Only spaces are trimmed; tabs and other controls are left for the refusal check below.
    const auto trimmed = std::string_view (in).substr (first, in.find_last_not_of (' ') - first + 1);
    size_t count = 0;
    bool onlyFullStops = true;

    for (size_t pos = 0; pos < trimmed.size(); pos += length)
    {
        detail::decodeUtf8 (trimmed, pos, codePoint, length);

        if (isRefusedInName (codePoint))
            return fail ("Preset names cannot contain control characters.");

        // count is in code points, not bytes, so 64 characters can take up to 256 bytes.
        ++count;
        onlyFullStops = onlyFullStops && codePoint == '.';
    }

    if (count > 64)
        return fail ("Preset names can be up to 64 characters.");

    if (onlyFullStops)
        return fail ("Please use letters or numbers in the name.");

    normalised.assign (trimmed);
    return PresetResult::success();
}

std::string fileStemFor (const std::string& name)
{
    std::string stem;
    char32_t codePoint = 0;
    size_t length = 0;

    for (size_t pos = 0; pos < name.size(); pos += length)
    {
        // An invalid byte becomes one underscore and length is forced to 1, since decodeUtf8 may
        // leave it unset or at a longer sequence length.
        if (! detail::decodeUtf8 (name, pos, codePoint, length))
        {
            stem += '_';
            length = 1;
        }
        else if (isReplacedInFileName (codePoint))
        {
            stem += '_';
        }
        else
        {
            stem.append (name, pos, length);
        }
    }

    // A leading dot would hide the file on Unix-like systems.
    if (! stem.empty() && stem.front() == '.')
        stem.front() = '_';

    trimTrailingSpacesAndDots (stem);

    if (stem.empty())
        stem = "preset";

    if (isReservedDeviceName (stem))
        stem.insert (stem.begin(), '_');

    if (stem.size() > detail::maxStemBytes)
    {
        constexpr size_t keptBytes = 87;
        size_t cut = keptBytes;

        // 87 kept bytes plus the dash and eight hex digits gives 87 + 1 + 8 = 96, the stem limit.
        // Backing off continuation bytes puts the cut on a lead byte, so no UTF-8 sequence is
        // split.
        while (cut > 0 && (static_cast<unsigned char> (stem[cut]) & 0xc0) == 0x80)
            --cut;

        stem.resize (cut);
        trimTrailingSpacesAndDots (stem);

        // The suffix is the checksum of the full name cast to 32 bits, written as eight lowercase
        // hex digits, most significant first.
        const auto low = static_cast<std::uint32_t> (detail::checksum (name));
        static const char digits[] = "0123456789abcdef";
        std::string suffix = "-";

        for (int shift = 28; shift >= 0; shift -= 4)
            suffix += digits[(low >> shift) & 0xf];

        stem += suffix;
    }

    return stem;
}
} // namespace tessal::presets

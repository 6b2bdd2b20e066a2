/*
 * Checks typed text against a hand-written grammar before converting it with std::from_chars, so
 * only plain decimals reach the conversion and the locale plays no part. The unit suffix is
 * stripped first, ignoring case. The double result is range-checked before it is narrowed to
 * float.
 */
#include "toolkit/ui/NumberParsing.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace orlen5::ui
{
namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// [+-] (digits [. digits] | . digits) [(e|E) [+-] digits], and nothing else.
bool isPlainDecimal (const std::string& s) noexcept
{
    size_t i = 0;
    const auto n = s.size();

    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;

    size_t digits = 0;

    // digits counts integer and fraction digits together, so "5", "5." and ".5" all pass, while a
    // lone "." or sign fails.
    while (i < n && isDigit (s[i]))
        ++i, ++digits;

    if (i < n && s[i] == '.')
    {
        ++i;

        while (i < n && isDigit (s[i]))
            ++i, ++digits;
    }

    if (digits == 0)
        return false;

    // An exponent marker needs at least one digit after its optional sign, so "1e" and "1e+" are
    // rejected.
    if (i < n && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;

        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;

        size_t exponentDigits = 0;

        while (i < n && isDigit (s[i]))
            ++i, ++exponentDigits;

        if (exponentDigits == 0)
            return false;
    }

    // Any character left over, such as a comma or unit text, rejects the whole string.
    return i == n;
}
} // namespace

std::optional<float> parseNumberWithSuffix (const juce::String& text, const juce::String& suffix)
{
    auto t = text.trim();

    // Example: " -6dB " with suffix "dB" is trimmed to "-6dB", then stripped to "-6". "12.5 dB"
    // leaves "12.5 ", which trimEnd cleans.
    if (suffix.isNotEmpty() && t.endsWithIgnoreCase (suffix))
        t = t.dropLastCharacters (suffix.length()).trimEnd();

    if (t.isEmpty())
        return std::nullopt;

    auto s = t.toStdString();

    if (! isPlainDecimal (s))
        return std::nullopt;

    // from_chars takes no leading plus and never consults the locale.
    const auto* first = s.data() + (s[0] == '+' ? 1 : 0);
    const auto* last = s.data() + s.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::general);

    // A value that fits a double but not a float, such as 1e39, fails the magnitude test instead
    // of becoming infinity on the cast.
    if (error != std::errc() || end != last || ! std::isfinite (value)
        || std::abs (value) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return (float) value;
}
} // namespace orlen5::ui

/*
 * Compares two version strings split at their dots, part by part. Parts made only of digits
 * compare by their numeric value, worked on the digit strings themselves. Any other part compares
 * by character code.
 */
#include "updates/VersionCompare.h"

#include <vector>

namespace tessal::updates
{
namespace
{
std::vector<juce::String> partsOf (const juce::String& version)
{
    const auto text = version.trim();
    std::vector<juce::String> parts;

    // A blank version has no parts, so every part counts as "0": "" equals "0.0".
    if (text.isEmpty())
        return parts;

    int start = 0;

    for (;;)
    {
        // Two dots in a row give an empty part, which is not all digits and so compares by
        // character code.
        const int dot = text.indexOfChar (start, '.');

        if (dot < 0)
        {
            parts.push_back (text.substring (start));
            return parts;
        }

        parts.push_back (text.substring (start, dot));
        start = dot + 1;
    }
}

bool allDigits (const juce::String& part)
{
    if (part.isEmpty())
        return false;

    for (auto p = part.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < '0' || *p > '9')
            return false;

    return true;
}

int sign (int value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// Numbers of any length: converting to an integer would wrap, and a huge
// part could then equal a small one.
int compareDigitStrings (const juce::String& x, const juce::String& y)
{
    auto significant = [] (const juce::String& s)
    {
        int i = 0;
        // The last character is always kept, so "000" becomes "0" and "007" becomes "7".
        while (i < s.length() - 1 && s[i] == '0')
            ++i;
        return s.substring (i);
    };

    const auto a = significant (x);
    const auto b = significant (y);

    // Without leading zeros, a longer number is the larger one: "10" beats "9".
    if (a.length() != b.length())
        return a.length() > b.length() ? 1 : -1;

    return sign (a.compare (b));
}
} // namespace

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = partsOf (a);
    const auto partsB = partsOf (b);
    const auto count = std::max (partsA.size(), partsB.size());

    for (size_t i = 0; i < count; ++i)
    {
        // For example, "1.2" equals "1.2.0", but "1.2.a" is newer than "1.2" because "a" sorts
        // after "0".
        const auto x = i < partsA.size() ? partsA[i].trim() : juce::String ("0");
        const auto y = i < partsB.size() ? partsB[i].trim() : juce::String ("0");

        // In a mixed pair, "10" against "9b" compares by characters, so "10" is older.
        const int order = (allDigits (x) && allDigits (y)) ? compareDigitStrings (x, y)
                                                           : sign (x.compare (y));
        if (order != 0)
            return order;
    }

    return 0;
}
} // namespace tessal::updates

/*
 * Checks a header line byte by byte as strict UTF-8. ASCII bytes pass one at a time. For each
 * multi-byte sequence, the lead byte sets its length and the allowed range of the second byte, and
 * any further bytes must be continuations.
 */
#include "updates/HeaderText.h"

namespace tessal::updates
{
namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

bool isReadableHeaderText (const char* bytes, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + size;

    while (p < end)
    {
        const unsigned char lead = *p;

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The range of the byte after the lead excludes the overlong forms
        // (e0 and f0), the surrogates (ed) and what lies beyond U+10FFFF (f4).
        size_t length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xbf;

        // The leads c0, c1 and f5 to ff, and stray continuation bytes 80 to bf, fall to the final
        // else and reject the text.
        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; secondLow = 0xa0; }
        else if (lead == 0xed)                  { length = 3; secondHigh = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; secondLow = 0x90; }
        else if (lead == 0xf4)                  { length = 4; secondHigh = 0x8f; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else                                    return false;

        // A sequence cut off by the end of the buffer fails here, before p[1] is read.
        if (static_cast<size_t> (end - p) < length || p[1] < secondLow || p[1] > secondHigh)
            return false;

        for (size_t i = 2; i < length; ++i)
            if (! isContinuation (p[i]))
                return false;

        p += length;
    }

    return true;
}
} // namespace tessal::updates

#include "updates/VersionCompare.h"

#include <gtest/gtest.h>

using tessal::updates::compareVersions;

TEST (VersionCompare, DecidesByTheFirstDifferingPart)
{
    struct Row { const char* a; const char* b; int expected; };

    const Row rows[] = {
        { "0.3.0",        "0.2.13", 1 },
        { "0.2.13",       "0.2.13", 0 },
        { "0.2.9",        "0.2.13", -1 },  // 9 < 13 as numbers, not as text
        { "0.2.13.1",     "0.2.13", 1 },   // the missing part counts as "0"
        { "0.2.13.0",     "0.2.13", 0 },
        { "0.3.0-beta",   "0.2.13", 1 },   // 3 against 2 decides first
        { "0.2.13b",      "0.2.13", 1 },   // compared as text: "13b" > "13"
        { "0.2.13",       "0.2.13b", -1 },
        { "  0.3.0  ",    "0.2.13", 1 },   // trimmed
        { "0. 3 .0",      "0.2.13", 1 },   // parts trimmed too
        { "1.02",         "1.2",    0 },   // leading zeros do not count
        { "0.2.00013",    "0.2.13", 0 },
        { "",             "0.2.13", -1 },  // no parts: every part "0"
        { "",             "",       0 },
        { "0..1",         "0.0.1",  -1 },  // an empty part is a part, and "" < "0" as text
        { "1.a",          "1.B",    1 },   // character codes: 'a' > 'B'
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (compareVersions (r.a, r.b), r.expected) << '"' << r.a << "\" vs \"" << r.b << '"';
        EXPECT_EQ (compareVersions (r.b, r.a), -r.expected) << '"' << r.b << "\" vs \"" << r.a << '"';
    }
}

TEST (VersionCompare, NumbersOfAnyLengthNeverWrap)
{
    // 4294967309 wraps to 13 in 32 bits; 18446744073709551629 wraps to 13 in 64.
    EXPECT_EQ (compareVersions ("0.2.4294967309", "0.2.13"), 1);
    EXPECT_EQ (compareVersions ("0.2.18446744073709551629", "0.2.13"), 1);
    EXPECT_EQ (compareVersions ("0.2.99999999999999999999", "0.2.100000000000000000000"), -1);
    EXPECT_EQ (compareVersions ("0.2.123456789012345678901234567890", "0.2.123456789012345678901234567890"), 0);
}

/*
 * Checks isReadableHeaderText against a table of byte strings: each counts as text only if it is
 * well-formed UTF-8 with no NUL byte. The table covers the boundaries of each encoded length,
 * overlong forms, surrogates, values past the Unicode range, cut-off sequences and an embedded
 * NUL. A last pair of calls shows that only the given length is read.
 */
#include "updates/HeaderText.h"

#include <gtest/gtest.h>

#include <string>

using tessal::updates::isReadableHeaderText;

TEST (HeaderText, OnlyWellFormedUtf8WithoutANulIsText)
{
    // The label is printed when a row fails. The bytes are a std::string so that a NUL inside them
    // can be held with an explicit length.
    struct Row { const char* what; std::string bytes; bool text; };

    // The NUL row uses the pointer-and-length constructor, because the literal alone would end at
    // the NUL and test only "/a".
    const Row rows[] = {
        { "empty",                              "", true },
        { "ASCII with its line end",            "Location: /a?b=c\r\n", true },
        { "two, three and four bytes",          "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8", true },
        { "the last before the surrogates",     "\xed\x9f\xbf", true },
        { "the first after them",               "\xee\x80\x80", true },
        { "U+10FFFF",                           "\xf4\x8f\xbf\xbf", true },
        { "the smallest two-byte form",         "\xc2\x80", true },
        { "the smallest three-byte form",       "\xe0\xa0\x80", true },
        { "the smallest four-byte form",        "\xf0\x90\x80\x80", true },
        { "Latin-1",                            "caf\xe9", false },
        { "a lone continuation byte",           "a\x80z", false },
        { "overlong '/' in two bytes",          "\xc0\xaf", false },
        { "overlong in two bytes, c1",          "\xc1\xbf", false },
        { "overlong in three bytes",            "\xe0\x80\xaf", false },
        { "overlong in four bytes",             "\xf0\x80\x80\xaf", false },
        { "a surrogate",                        "\xed\xa0\x80", false },
        { "beyond U+10FFFF",                    "\xf4\x90\x80\x80", false },
        { "a lead byte that never starts one",  "\xf5\x80\x80\x80", false },
        { "0xff",                               "\xff", false },
        { "cut after the lead",                 "ab\xe2", false },
        { "cut inside three bytes",             "\xe2\x82", false },
        { "cut inside four bytes",              "\xf0\x9f\x8e", false },
        { "a lead where a continuation belongs", "\xe2\x82\xe2\x82\xac", false },
        { "a NUL byte",                         std::string ("/a\0/b", 5), false },
    };

    // EXPECT_EQ does not stop the loop, so every row is checked even after one fails, and the
    // label names each row that failed.
    for (const auto& row : rows)
        EXPECT_EQ (isReadableHeaderText (row.bytes.data(), row.bytes.size()), row.text) << row.what;

    // Only the given bytes are read: what follows them does not count.
    const char cut[] = "ab\xc3\xa9";
    // Length 2 covers only "ab", which is plain ASCII.
    EXPECT_TRUE (isReadableHeaderText (cut, 2));
    // The same buffer with length 3 ends on a lead byte whose continuation lies past the given
    // length, so it is rejected.
    EXPECT_FALSE (isReadableHeaderText (cut, 3));
}

/*
 * Checks parseAnswer, which turns an update service's JSON body into an Answer of version, page
 * and download address for one platform, and nestingWithin, which counts bracket depth outside
 * strings. Each table row pairs a body with the Answer it must give or with no answer, and the
 * depth tests build bodies around maxAnswerDepth to pin the limit from both sides.
 */
#include "updates/UpdateAnswer.h"

#include <gtest/gtest.h>

using namespace tessal::updates;

namespace
{
// Puts depth copies of open, then inner, then depth copies of close: nested (3, "[", "]") gives
// "[[[]]]".
juce::String nested (int depth, const char* open, const char* close, const char* inner = "")
{
    return juce::String::repeatedString (open, depth) + inner + juce::String::repeatedString (close, depth);
}
} // namespace

TEST (UpdateAnswer, ReadsTheVersionPageAndDownloadOfThisPlatform)
{
    struct Row { const char* body; std::optional<Answer> expected; };

    // Rows cover trimming of each field, "linuxVersion" winning over "version", blank values
    // falling through to the next key, other platforms' keys being ignored, and values that are
    // not text counting as absent; a body with no usable version gives no answer.
    const Row rows[] = {
        { R"({"latest": " 1.4.0 ", "page": " https://tessal.invalid/p ", "download": {"linux": " https://tessal.invalid/d.tar ", "mac": "x"}})",
          Answer { "1.4.0", "https://tessal.invalid/p", "https://tessal.invalid/d.tar" } },
        { R"({"linuxVersion": "1.5.0", "version": "1.0.0"})",           Answer { "1.5.0", "", "" } },
        { R"({"latest": "  ", "linuxVersion": "", "version": "1.6.0"})", Answer { "1.6.0", "", "" } },
        { R"({"macVersion": "2.0.0", "version": "1.7.0"})",             Answer { "1.7.0", "", "" } }, // another platform's key
        { R"({"latest": "1.0", "download": "https://tessal.invalid/d"})", Answer { "1.0", "", "" } }, // not an object
        { R"({"latest": "1.0", "download": {"mac": "x"}})",             Answer { "1.0", "", "" } },
        { R"({"latest": "", "linuxVersion": "", "version": ""})",       std::nullopt },
        { R"({"page": "https://tessal.invalid/p"})",                     std::nullopt },
        { R"(["1.0"])",                                                  std::nullopt },
        { "not json",                                                    std::nullopt },
        { "",                                                            std::nullopt },
        // Only text counts: anything else would show as its framework rendering.
        { R"({"latest": {}})",                                           std::nullopt },
        { R"({"latest": true, "version": "1.2"})",                       Answer { "1.2", "", "" } },
        { R"({"latest": 3})",                                            std::nullopt },
        { R"({"latest": ["1.0"]})",                                      std::nullopt },
        { R"({"latest": "1.0", "page": 7, "download": {"linux": {}}})",  Answer { "1.0", "", "" } },
    };

    for (const auto& r : rows)
    {
        const auto got = parseAnswer (juce::String::fromUTF8 (r.body), "linux");
        // An ASSERT ends the test here when only one side holds a value, so r.expected is never
        // dereferenced empty below.
        ASSERT_EQ (got.has_value(), r.expected.has_value()) << r.body;

        if (got)
        {
            EXPECT_EQ (got->latest, r.expected->latest) << r.body;
            EXPECT_EQ (got->page, r.expected->page) << r.body;
            EXPECT_EQ (got->download, r.expected->download) << r.body;
        }
    }
}

TEST (UpdateAnswer, RefusesNestingDeeperThanSixtyFourLevels)
{
    // The enclosing object is one level, so maxAnswerDepth - 1 arrays reach exactly maxAnswerDepth
    // levels and one more array goes past it.
    const auto atLimit = "{\"latest\": \"1.0\", \"x\": " + nested (maxAnswerDepth - 1, "[", "]") + "}";
    const auto beyond  = "{\"latest\": \"1.0\", \"x\": " + nested (maxAnswerDepth, "[", "]") + "}";

    EXPECT_TRUE (parseAnswer (atLimit, "linux").has_value());
    EXPECT_FALSE (parseAnswer (beyond, "linux").has_value());

    // Deep enough to overflow a thread's stack in a recursive parser; a body
    // of the largest size read is refused before parsing.
    EXPECT_FALSE (parseAnswer (juce::String::repeatedString ("[", 16383), "linux").has_value());
    // Each of the 3000 pieces opens an object and none is closed, so the body nests 3000 levels
    // deep.
    EXPECT_FALSE (parseAnswer (juce::String::repeatedString ("{\"a\":", 3000), "linux").has_value());
}

TEST (UpdateAnswer, CountsNestingOnlyOutsideStrings)
{
    const auto bracketsInText = juce::String::repeatedString ("[", 200);

    // Two hundred open brackets sit inside a string, in double quotes in the first body and single
    // quotes in the second, so the real depth stays within 2.
    EXPECT_TRUE (nestingWithin ("{\"a\": \"" + bracketsInText + "\"}", 2));
    EXPECT_TRUE (nestingWithin ("['" + bracketsInText + "']", 2));
    EXPECT_TRUE (nestingWithin (R"({"a": "\"[[[[", "b": []})", 2));

    // A quote of the other kind inside a string does not end it, and an
    // escaped quote does not either: the brackets after them are real.
    EXPECT_FALSE (nestingWithin ("['\"', " + nested (3, "[", "]") + "]", 3));
    // The string holds an escaped double quote; the outer array plus the three nested after the
    // string make depth 4, over the limit of 3.
    EXPECT_FALSE (nestingWithin ("[\"\\\"\", " + nested (3, "[", "]") + "]", 3));

    // Closing brackets inside strings cannot hide real depth.
    EXPECT_FALSE (nestingWithin ("[\"" + juce::String::repeatedString ("]", 50) + "\", " + nested (5, "[", "]") + "]", 5));
}

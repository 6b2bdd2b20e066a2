/*
 * Table tests for two address rules of the update client. redirectTarget resolves a redirect's
 * Location against the request address and yields nothing when the result leaves http(s), steps
 * down from https to http, lacks a host or contains a space. isSafeBrowserAddress admits only
 * https addresses of at most maxBrowserAddressBytes, built from a limited set of printable ASCII
 * characters.
 */
#include "updates/AddressRules.h"

#include <gtest/gtest.h>

using namespace tessal::updates;

TEST (AddressRules, RedirectsResolveAgainstTheRequestAndNeverStepDownToHttp)
{
    // The relative rows resolve against this https address; its query is dropped whenever a
    // relative path or query replaces it.
    const juce::String from = "https://a.invalid/x/api/updates?product=Sbrl";

    struct Row { const char* from; const char* location; std::optional<juce::String> expected; };

    // "//" takes the request's scheme, a leading "/" keeps the host, a bare name replaces the last
    // path segment, and "?y=2" replaces only the query. http to http and http to https are
    // allowed; https to http is refused in any letter case, as are other schemes, missing hosts,
    // the empty string and spaces.
    const Row rows[] = {
        { from.toRawUTF8(), "https://b.invalid/api",  juce::String ("https://b.invalid/api") },
        { from.toRawUTF8(), "HTTPS://b.invalid/api",  juce::String ("HTTPS://b.invalid/api") },
        { from.toRawUTF8(), "//b.invalid/api",         juce::String ("https://b.invalid/api") },
        { from.toRawUTF8(), "/v2/updates?x=1",         juce::String ("https://a.invalid/v2/updates?x=1") },
        { from.toRawUTF8(), "other",                   juce::String ("https://a.invalid/x/api/other") },
        { from.toRawUTF8(), "?y=2",                    juce::String ("https://a.invalid/x/api/updates?y=2") },
        { "http://127.0.0.1:8/a", "https://127.0.0.1:9/b", juce::String ("https://127.0.0.1:9/b") },
        { "http://127.0.0.1:8/a", "http://127.0.0.1:9/b",  juce::String ("http://127.0.0.1:9/b") },
        { "http://h.invalid", "c",                     juce::String ("http://h.invalid/c") },
        { from.toRawUTF8(), "http://b.invalid/api",    std::nullopt },  // https down to http
        { from.toRawUTF8(), "HTTP://b.invalid/api",    std::nullopt },
        { from.toRawUTF8(), "file:///etc/passwd",      std::nullopt },
        { from.toRawUTF8(), "ftp://b.invalid/x",       std::nullopt },
        { from.toRawUTF8(), "https:///nohost",         std::nullopt },
        { from.toRawUTF8(), "https://user@/x",         std::nullopt },
        { from.toRawUTF8(), "",                        std::nullopt },
        { from.toRawUTF8(), "https://b.invalid/a b",   std::nullopt },
    };

    for (const auto& r : rows)
    {
        // std::optional equals std::nullopt for a refused target, so refused and resolved rows
        // share one comparison.
        const auto got = redirectTarget (r.from, r.location);
        EXPECT_EQ (got, r.expected) << r.from << " -> " << r.location;
    }
}

TEST (AddressRules, OnlyPlainHttpsAddressesGoToTheBrowser)
{
    // The prefix before the padding is 23 bytes, so maxBrowserAddressBytes - 23 letters make the
    // address exactly the limit; the row with one letter more is refused.
    const juce::String longest = "https://tessal.invalid/" + juce::String::repeatedString ("a", maxBrowserAddressBytes - 23);
    ASSERT_EQ ((int) longest.getNumBytesAsUTF8(), maxBrowserAddressBytes);

    struct Row { juce::String address; bool safe; };

    // Accepted: an upper-case scheme, a port, a query, a fragment and % ~ _ - . + , = @. Refused:
    // other schemes, a missing host, whitespace, DEL, non-ASCII, and characters such as $ ` ; |
    // quotes, backslash, brackets, * and !.
    const Row rows[] = {
        { "https://tessal.invalid/sobrel", true },
        { "HTTPS://tessal.invalid/sobrel", true },
        { "https://tessal.invalid:8443/p/sobrel?ref=plugin&v=0.2.13#notes", true },
        { "https://tessal.invalid/a%20b~c_d-e.f+g,h=i@j", true },
        { longest, true },
        { longest + "a", false },
        { "http://tessal.invalid/sobrel", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https:///path", false },
        { "https://", false },
        { "tessal.invalid/sobrel", false },
        { "", false },
        { "https://tessal.invalid/$(touch x)", false },
        { "https://tessal.invalid/`touch x`", false },
        { "https://tessal.invalid/a;b", false },
        { "https://tessal.invalid/a|b", false },
        { "https://tessal.invalid/a b", false },
        { "https://tessal.invalid/a\tb", false },
        { "https://tessal.invalid/a\nb", false },
        { "https://tessal.invalid/a'b", false },
        { "https://tessal.invalid/a\"b", false },
        { "https://tessal.invalid/a\\b", false },
        { "https://tessal.invalid/a<b>", false },
        { "https://tessal.invalid/a(b)", false },
        { "https://tessal.invalid/a{b}", false },
        { "https://tessal.invalid/a*b", false },
        { "https://tessal.invalid/a!b", false },
        { "https://tessal.invalid/a[b]", false },
        { juce::String ("https://tessal.invalid/a") + juce::String::charToString (0x7f), false },
        { juce::String::fromUTF8 ("https://tessal.invalid/caf\xc3\xa9"), false },
    };

    for (const auto& r : rows)
        EXPECT_EQ (isSafeBrowserAddress (r.address), r.safe) << r.address;
}

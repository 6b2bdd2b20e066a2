/*
 * Checks and resolves web addresses for the update code. split breaks an absolute address with
 * "//" into scheme, authority and the rest, and the public functions build on it. redirectTarget
 * resolves a redirect's Location against the address it came from and keeps only http or https
 * targets with a host, refusing to go from https to http. isSafeBrowserAddress accepts only https
 * addresses with a host, of limited length and from a fixed set of characters; browserCommand
 * builds the desktop command that opens an address.
 */
#include "updates/AddressRules.h"

#include "presets/FolderBrowser.h"

namespace tessal::updates
{
namespace
{
struct Parts
{
    juce::String scheme;    // lower case, without ':'
    juce::String authority; // between "//" and the path
    juce::String rest;      // path, query and fragment
};

// A scheme must start with a letter and may then also contain digits, '+', '-' and '.'.
bool isSchemeChar (juce::juce_wchar c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;

    return ! first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

// The scheme of an absolute address ("https" for "HTTPS://x"), empty when
// the text does not start with one.
juce::String schemeOf (const juce::String& address)
{
    // colon < 1 rejects both text with no colon (-1) and text that starts with one (":x").
    const int colon = address.indexOfChar (':');

    if (colon < 1)
        return {};

    for (int i = 0; i < colon; ++i)
        if (! isSchemeChar (address[i], i == 0))
            return {};

    return address.substring (0, colon).toLowerCase();
}

std::optional<Parts> split (const juce::String& address)
{
    Parts parts;
    parts.scheme = schemeOf (address);

    if (parts.scheme.isEmpty())
        return std::nullopt;

    const auto afterScheme = address.substring (parts.scheme.length() + 1);

    // Addresses without an authority, such as "mailto:x", are rejected.
    if (! afterScheme.startsWith ("//"))
        return std::nullopt;

    const auto hierarchy = afterScheme.substring (2);
    const int end = hierarchy.indexOfAnyOf ("/?#");

    parts.authority = end < 0 ? hierarchy : hierarchy.substring (0, end);
    parts.rest = end < 0 ? juce::String() : hierarchy.substring (end);
    return parts;
}

bool hasHost (const Parts& parts)
{
    const auto hostAndPort = parts.authority.fromLastOccurrenceOf ("@", false, false);
    return hostAndPort.upToFirstOccurrenceOf (":", false, false).isNotEmpty();
}

bool isWebScheme (const juce::String& scheme)
{
    return scheme == "http" || scheme == "https";
}

bool hasSpaceOrControl (const juce::String& text)
{
    // Space counts as a control character here: anything up to 0x20, plus DEL.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return true;

    return false;
}
} // namespace

bool isRedirectStatus (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<juce::String> redirectTarget (const juce::String& from, const juce::String& location)
{
    const auto origin = split (from);
    const auto loc = location.trim();

    // The origin must itself be an absolute address with "//".
    if (! origin || loc.isEmpty() || hasSpaceOrControl (loc))
        return std::nullopt;

    const auto originPrefix = origin->scheme + "://" + origin->authority;
    juce::String target;

    // Four forms are resolved: absolute, scheme-relative ("//h/x" keeps the origin's scheme),
    // root-relative, and relative to the origin's path.
    if (schemeOf (loc).isNotEmpty())
        target = loc;
    else if (loc.startsWith ("//"))
        target = origin->scheme + ":" + loc;
    else if (loc.startsWithChar ('/'))
        target = originPrefix + loc;
    else
    {
        // The origin's path without its query or fragment.
        const auto path = origin->rest.upToFirstOccurrenceOf ("?", false, false)
                                      .upToFirstOccurrenceOf ("#", false, false);

        if (loc.startsWithChar ('?') || loc.startsWithChar ('#'))
            target = originPrefix + path + loc;
        else
            target = originPrefix + path.upToLastOccurrenceOf ("/", true, false)
                         + (path.isEmpty() ? "/" : "") + loc;
    }

    // The resolved address is split again so that every form passes the same checks.
    const auto parts = split (target);

    if (! parts || ! isWebScheme (parts->scheme) || ! hasHost (*parts))
        return std::nullopt;

    // Going from https to http is refused; going from http to https is allowed.
    if (origin->scheme == "https" && parts->scheme != "https")
        return std::nullopt;

    return target;
}

bool isSafeBrowserAddress (const juce::String& address)
{
    // The length limit is counted in UTF-8 bytes.
    if (address.isEmpty() || address.getNumBytesAsUTF8() > (size_t) maxBrowserAddressBytes)
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Anything else, such as a space, a quote or '!', rejects the address; '%' is allowed, so
        // percent escapes pass.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                             || juce::CharPointer_ASCII ("-._~:/?#@&=+,%").indexOf (c) >= 0;
        if (! allowed)
            return false;
    }

    const auto parts = split (address);
    return parts && parts->scheme == "https" && hasHost (*parts);
}

std::vector<std::string> browserCommand (const juce::String& address)
{
    // The address is handed on as a std::string.
    return tessal::files::desktopOpenCommand (address.toStdString());
}
} // namespace tessal::updates

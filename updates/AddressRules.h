#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace tessal::updates
{
// Redirects the update request follows.
constexpr int maxRedirects = 2;

// True for the statuses that carry a redirect (301, 302, 303, 307, 308).
bool isRedirectStatus (int status);

// Where a redirect from `from` with the given Location leads: absolute,
// scheme-relative, host-relative and path-relative locations are resolved
// against `from`. Empty for anything but an http or https address with a
// host, and for a step down from https to http.
std::optional<juce::String> redirectTarget (const juce::String& from, const juce::String& location);

// Longest page address the notice opens, in bytes.
constexpr int maxBrowserAddressBytes = 2048;

// True for an address that may be handed to the desktop's browser launcher:
// https with a host, at most 2048 bytes, and only letters, digits and
// - . _ ~ : / ? # @ & = + , % (no white space, quotes, backslashes,
// backticks, control characters or shell syntax). The page comes from the
// network or a hand-edited settings file, and launchers are often scripts.
bool isSafeBrowserAddress (const juce::String& address);

// The command that opens an address in the default browser, as an argument
// vector: the address is one argument and no shell reads it.
std::vector<std::string> browserCommand (const juce::String& address);
} // namespace tessal::updates

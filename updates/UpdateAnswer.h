#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tessal::updates
{
// What the update service's answer says, each value trimmed.
struct Answer
{
    juce::String latest;
    juce::String page;
    juce::String download;
};

// Deepest nesting of arrays and objects that an answer may have; the
// framework's parser recurses once per bracket.
constexpr int maxAnswerDepth = 64;

// True when no array or object in `text` is nested deeper than `maxDepth`,
// counting brackets the way the framework's JSON parser reads them (outside
// strings of either quote kind).
bool nestingWithin (const juce::String& text, int maxDepth);

// Reads an answer: a JSON object whose newest version is "latest", else
// "<platform>Version", else "version"; "page"; and the "<platform>" entry of
// the "download" object. Only string values count. Empty when the text is
// too deeply nested, not an object, or names no version.
std::optional<Answer> parseAnswer (const juce::String& body, const char* platform);
} // namespace tessal::updates

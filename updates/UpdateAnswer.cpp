/*
 * Reads the service's JSON answer. A quick scan first rejects text nested too deep for the
 * recursive parser. The parsed object then gives the newest version through a chain of three keys,
 * plus the page and this platform's download.
 */
#include "updates/UpdateAnswer.h"

namespace tessal::updates
{
bool nestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            // A backslash skips the next character, so an escaped quote does not end the string; a
            // backslash at the very end stops the scan.
            if (c == '\\')
            {
                ++p;
                if (p.isEmpty())
                    break;
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            // Unmatched closers never push the depth below zero, so "]]]" before deep nesting
            // still counts that nesting from zero.
            depth = std::max (0, depth - 1);
        }
    }

    return true;
}

namespace
{
// A number, a boolean or an object where text belongs reads as missing: the
// notice would otherwise show the framework's rendering of it.
juce::String textOf (const juce::var& value)
{
    return value.isString() ? value.toString().trim() : juce::String();
}
} // namespace

std::optional<Answer> parseAnswer (const juce::String& body, const char* platform)
{
    if (! nestingWithin (body, maxAnswerDepth))
        return std::nullopt;

    const auto parsed = juce::JSON::parse (body);
    // Anything but a JSON object, including an array or text that does not parse, gives no dynamic
    // object and so no answer.
    auto* object = parsed.getDynamicObject();

    if (object == nullptr)
        return std::nullopt;

    const auto platformName = juce::String (platform);

    Answer answer;
    answer.latest = textOf (object->getProperty ("latest"));

    if (answer.latest.isEmpty())
        answer.latest = textOf (object->getProperty (juce::Identifier (platformName + "Version")));

    if (answer.latest.isEmpty())
        answer.latest = textOf (object->getProperty ("version"));

    if (answer.latest.isEmpty())
        return std::nullopt;

    answer.page = textOf (object->getProperty ("page"));

    if (auto* downloads = object->getProperty ("download").getDynamicObject())
        answer.download = textOf (downloads->getProperty (juce::Identifier (platformName)));

    return answer;
}
} // namespace tessal::updates

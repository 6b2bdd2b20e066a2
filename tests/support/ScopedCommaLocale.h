/*
 * Switches the C numeric locale to a tiny decimal-comma locale built on the fly, for the life of
 * the object. The constructor writes a locale source into a fresh temp folder, compiles it with
 * localedef, points LOCPATH at the folder and selects the locale. The destructor puts back the
 * earlier LC_NUMERIC and LOCPATH and deletes the folder. `active` is true only when the locale was
 * selected and reports a comma, so a caller can skip when it is false.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace orlen5::test
{
// Builds a tiny locale whose only change from POSIX is the decimal comma, so
// the test does not depend on which locales the machine has installed.
struct ScopedCommaLocale
{
    juce::File folder = juce::File::createTempFile ("locales");
    // The name is copied at construction, before anything changes, because later setlocale calls
    // may overwrite the string it returns.
    std::string previousLocale = std::setlocale (LC_NUMERIC, nullptr);
    std::optional<std::string> previousLocPath;
    bool active = false;

    ScopedCommaLocale()
    {
        if (const char* p = std::getenv ("LOCPATH"))
            previousLocPath = p;

        if (! folder.createDirectory())
            return;

        const auto source = folder.getChildFile ("comma.src");
        source.replaceWithText ("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                "grouping 3;3\nEND LC_NUMERIC\n");

        juce::ChildProcess localedef;
        const juce::StringArray args { "localedef", "-c", "-i", source.getFullPathName(),
                                       "-f", "ANSI_X3.4-1968", folder.getChildFile ("xx_XX").getFullPathName() };

        if (! localedef.start (args, 0))
            return;

        localedef.waitForProcessToFinish (20000);
        setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
        // Both checks are needed: setlocale can succeed while the compiled locale still lacks the
        // comma.
        active = std::setlocale (LC_NUMERIC, "xx_XX") != nullptr
              && std::string (std::localeconv()->decimal_point) == ",";
    }

    ~ScopedCommaLocale()
    {
        std::setlocale (LC_NUMERIC, previousLocale.c_str());

        if (previousLocPath)
            setenv ("LOCPATH", previousLocPath->c_str(), 1);
        else
            unsetenv ("LOCPATH");

        folder.deleteRecursively();
    }
};
} // namespace orlen5::test

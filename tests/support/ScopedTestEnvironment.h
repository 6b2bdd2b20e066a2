#pragma once

// Private folders and environment variables for the life of a test (or of a
// whole test process), so that nothing a test writes lands in the user's own
// folders and every variable it changes is put back.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace sobrel::test
{
// A fresh, empty folder under the system temp folder, removed with
// everything in it when the holder goes. Test processes run side by side:
// the name is claimed atomically (mkdtemp), or two processes could pick the
// same "next free" name and read or delete each other's files. Needs no
// framework initialisation, so a static one may serve a whole process.
class TempFolder
{
public:
    explicit TempFolder (const char* prefix = "sobrel-test")
    {
        auto pattern = (std::filesystem::temp_directory_path() / (std::string (prefix) + "-XXXXXX")).string();

        if (::mkdtemp (pattern.data()) != nullptr)
            root = pattern;
    }

    ~TempFolder()
    {
        if (root.empty())
            return;

        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    const std::filesystem::path& path() const noexcept { return root; }
    juce::File file() const { return juce::File (juce::String (root.string())); }

private:
    std::filesystem::path root;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

// Sets an environment variable (or unsets it, for an empty optional) and
// puts the old value back when destroyed.
class ScopedEnv
{
public:
    ScopedEnv (const char* variable, std::optional<std::string> value) : name (variable)
    {
        if (const char* old = std::getenv (variable))
            previous = old;

        if (value)
            ::setenv (variable, value->c_str(), 1);
        else
            ::unsetenv (variable);
    }

    ~ScopedEnv()
    {
        if (previous)
            ::setenv (name.c_str(), previous->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

private:
    std::string name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnv)
};
} // namespace sobrel::test

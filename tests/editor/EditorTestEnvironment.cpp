// Every editor test runs with a private, empty HOME and the update check
// switched off, set before main so that nothing (the shared settings file, the
// update checker) ever sees the user's own folders or reaches the network.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace
{
struct IsolatedHome
{
    std::filesystem::path folder;

    IsolatedHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sobrel-editor-home-XXXXXX").string();

        if (::mkdtemp (pattern.data()) != nullptr)
            folder = pattern;

        ::setenv ("HOME", folder.c_str(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::setenv ("TESSAL_NO_UPDATE_CHECK", "1", 1);
    }

    ~IsolatedHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }
};

const IsolatedHome isolatedHome;
} // namespace

/*
 * Finds the folders where a product's user presets live. The first comes from the account's home
 * in the user database, or HOME when the database has none. A second comes from HOME when it
 * differs, as in a sandbox. Each gets the platform's application-data path and a per-product
 * folder appended. The detail functions take the lookup and the environment as arguments; the
 * public ones pass getpwuid_r, sysconf's suggested size and getenv.
 */
#include "presets/PresetFolders.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace tessal::files
{
namespace detail
{
const char* applicationDataFolder()
{
   #if defined(__APPLE__)
    // The leading slash lets the result be appended straight to a home path.
    return "/Library/Application Support";
   #else
    return "/.config";
   #endif
}

std::string accountHomeDirectory (const PasswordLookup& lookup, long suggestedBufferSize,
                                  const char* homeVariable)
{
    // Some user databases (LDAP, large groups) need more than the size the
    // system suggests; grow on ERANGE rather than give up on the account.
    constexpr size_t largestBuffer = 1u << 20;
    // Starts at the suggested size, or 16384 when sysconf gives none. It doubles on ERANGE up to 1
    // MiB, so from 16384 it tries seven sizes, the last 1048576.
    size_t size = suggestedBufferSize > 0 ? static_cast<size_t> (suggestedBufferSize) : 16384;

    for (;;)
    {
        std::string buffer (size, '\0');
        passwd record {};
        passwd* found = nullptr;
        const int error = lookup (getuid(), &record, buffer.data(), buffer.size(), &found);

        // A missing entry or an empty home ends the loop, since the error is not ERANGE. The
        // result then falls back to HOME, or to empty when HOME is unset.
        if (error == 0 && found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
            return found->pw_dir;

        if (error == EINTR)
            continue;

        if (error != ERANGE || size >= largestBuffer)
            break;

        size *= 2;
    }

    return homeVariable != nullptr ? std::string (homeVariable) : std::string();
}

std::string sandboxHomeDirectory (const std::string& accountHome, const char* homeVariable)
{
    if (homeVariable == nullptr || homeVariable[0] == '\0' || accountHome == homeVariable)
        return {};

    return homeVariable;
}
} // namespace detail

std::string accountHomeDirectory()
{
    return detail::accountHomeDirectory (
        [] (uid_t uid, passwd* record, char* buffer, size_t size, passwd** found)
        {
            return ::getpwuid_r (uid, record, buffer, size, found);
        },
        ::sysconf (_SC_GETPW_R_SIZE_MAX),
        std::getenv ("HOME"));
}

std::string sandboxHomeDirectory()
{
    return detail::sandboxHomeDirectory (accountHomeDirectory(), std::getenv ("HOME"));
}

std::vector<std::string> userPresetDirectoriesFor (const std::string& accountHome,
                                                   const std::string& sandboxHome,
                                                   const std::string& folderName)
{
    const auto unsafe = [] (char c)
    {
        const auto b = static_cast<unsigned char> (c);
        return b < 0x20 || b == 0x7f || std::string_view ("\"*/:<>?\\|").find (c) != std::string_view::npos;
    };

    // Names that are not one usable path component yield no folders at all. That covers names that
    // are empty, over 120 bytes, "." or "..", that end in a space or dot, or that hold a control
    // byte or a listed character.
    if (folderName.empty() || folderName.size() > 120 || folderName == "." || folderName == ".."
        || folderName.back() == ' ' || folderName.back() == '.')
        return {};

    for (char c : folderName)
        if (unsafe (c))
            return {};

    const std::string tail = std::string (detail::applicationDataFolder()) + "/Tessal Audio/Presets/" + folderName;
    std::vector<std::string> folders;

    if (! accountHome.empty())
        folders.push_back (accountHome + tail);

    if (! sandboxHome.empty())
        folders.push_back (sandboxHome + tail);

    return folders;
}

std::vector<std::string> defaultUserPresetDirectories (const std::string& folderName)
{
    return userPresetDirectoriesFor (accountHomeDirectory(), sandboxHomeDirectory(), folderName);
}
} // namespace tessal::files

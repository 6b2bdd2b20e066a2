#pragma once

#include <functional>
#include <pwd.h>
#include <string>
#include <vector>

namespace tessal::files
{
// The home folder of the account running the process: the user database
// first, HOME when the database has none, else empty.
std::string accountHomeDirectory();

// HOME when it is set, not empty and not the account's home (a sandbox).
std::string sandboxHomeDirectory();

// The preset folders of a product, account home first. Empty for a folder
// name that is not a safe single path component.
std::vector<std::string> userPresetDirectoriesFor (const std::string& accountHome,
                                                   const std::string& sandboxHome,
                                                   const std::string& folderName);

std::vector<std::string> defaultUserPresetDirectories (const std::string& folderName);

namespace detail
{
// getpwuid_r's shape, so the lookup can be driven without a real database.
using PasswordLookup = std::function<int (uid_t, passwd*, char*, size_t, passwd**)>;

std::string accountHomeDirectory (const PasswordLookup& lookup, long suggestedBufferSize,
                                  const char* homeVariable);

std::string sandboxHomeDirectory (const std::string& accountHome, const char* homeVariable);

// Where per-user application data lives below a home folder on this platform.
const char* applicationDataFolder();
} // namespace detail
} // namespace tessal::files

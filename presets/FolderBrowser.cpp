#include "presets/FolderBrowser.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace tessal::files
{
std::vector<std::string> desktopOpenCommand (const std::string& target)
{
   #if defined(__APPLE__)
    return { "open", target };
   #else
    return { "xdg-open", target };
   #endif
}

std::vector<std::string> revealFolderCommand (const std::string& folder)
{
    return desktopOpenCommand (folder);
}

bool launchDetached (const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return false;

    // Everything the children need is built before forking: after fork() in a
    // threaded host only async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    const pid_t child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The intermediate child exits at once, so the launched program is
        // adopted by init and the host never has to reap it.
        const pid_t grandchild = ::fork();

        if (grandchild == 0)
        {
            ::execvp (argv[0], argv.data());
            ::_exit (127);
        }

        ::_exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (::waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool revealFolder (const std::string& folder)
{
    return launchDetached (revealFolderCommand (folder));
}
} // namespace tessal::files

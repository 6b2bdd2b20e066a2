#include "presets/FolderBrowser.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

    // posix_spawn starts the child without copying the host (no fork of a
    // large, many-threaded process, no fork handlers run), and gives it an
    // empty signal mask and default signal actions.
   #if defined(__APPLE__)
    // The opener returns as soon as it has asked the system to open the
    // target, so waiting for it is brief.
    std::vector<std::string> command = arguments;
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_CLOEXEC_DEFAULT | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
   #else
    // The launched program must not be the host's child: the host would have
    // to reap it, and an opener may run for as long as the program it opens.
    // util-linux's setsid forks, starts a new session in the fork and runs the
    // opener there with exactly its arguments, then exits at once.
    std::vector<std::string> command { "setsid", "--fork", "--" };
    command.insert (command.end(), arguments.begin(), arguments.end());
    const short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
   #endif

    std::vector<char*> argv;
    for (auto& a : command)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t files;
    ::posix_spawnattr_init (&attributes);
    ::posix_spawn_file_actions_init (&files);

    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);
    ::posix_spawnattr_setflags (&attributes, flags);
    ::posix_spawnattr_setsigmask (&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault (&attributes, &allSignals);

    // Only the standard descriptors go to the child: whatever else the host
    // holds open without close-on-exec (sockets, files, pipes) stays there.
   #if defined(__APPLE__)
    for (int fd = 0; fd <= 2; ++fd)
        ::posix_spawn_file_actions_addinherit_np (&files, fd);
   #else
    ::posix_spawn_file_actions_addclosefrom_np (&files, 3);
   #endif

    pid_t child = -1;
    const int failed = ::posix_spawnp (&child, argv[0], &files, &attributes, argv.data(), environ);

    ::posix_spawn_file_actions_destroy (&files);
    ::posix_spawnattr_destroy (&attributes);

    if (failed != 0)
        return false;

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

#include "presets/FolderBrowser.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessal::files
{
#if ! defined(__APPLE__)
namespace
{
bool isRunnableFile (const std::string& file)
{
    struct stat info {};
    return ::stat (file.c_str(), &info) == 0 && S_ISREG (info.st_mode) && ::access (file.c_str(), X_OK) == 0;
}

// The file the C library's execvp would run for `name`: the first runnable
// regular file along PATH (the system's default search path without one; an
// empty entry is the working folder). Empty when there is none.
std::string findProgram (const std::string& name)
{
    if (name.find ('/') != std::string::npos)
        return isRunnableFile (name) ? name : std::string();

    const char* variable = std::getenv ("PATH");
    const std::string searchPath = variable != nullptr ? variable : "/bin:/usr/bin";

    for (size_t start = 0;;)
    {
        const auto end = searchPath.find (':', start);
        const auto folder = searchPath.substr (start, end == std::string::npos ? std::string::npos : end - start);
        const auto candidate = (folder.empty() ? std::string (".") : folder) + "/" + name;

        if (isRunnableFile (candidate))
            return candidate;

        if (end == std::string::npos)
            return {};

        start = end + 1;
    }
}
} // namespace
#endif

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
    // opener there with exactly its arguments, then exits at once. Its exit
    // status says only that it forked: whether the opener can be run is
    // known here, before anything starts, by finding it as setsid would and
    // handing setsid that very file.
    const auto program = findProgram (arguments.front());

    if (program.empty())
        return false;

    std::vector<std::string> command { "setsid", "--fork", "--", program };
    command.insert (command.end(), arguments.begin() + 1, arguments.end());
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

    // Reaped here so that it never lingers as a zombie. A host that ignores
    // SIGCHLD, or reaps every child itself, leaves no status to read: the
    // child was started, and that is all there is to know.
    int status = 0;
    pid_t reaped = -1;

    do
        reaped = ::waitpid (child, &status, 0);
    while (reaped < 0 && errno == EINTR);

    if (reaped < 0)
        return errno == ECHILD;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool revealFolder (const std::string& folder)
{
    return launchDetached (revealFolderCommand (folder));
}
} // namespace tessal::files

/*
 * Checks how tessal::files::launchDetached starts the command that desktopOpenCommand builds. A
 * Python script first on PATH, named xdg-open, records how it was started, and the first test
 * compares that record with this process: no fork here, not a child of this process, a session of
 * its own, nothing blocked and no descriptor above 2. The second test repeats the launch under
 * each way a host may treat SIGCHLD, and checks that the returned flag follows whether the opener
 * really started.
 */
#include "PresetTestSupport.h"

#include "presets/FolderBrowser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace presets_test;

namespace
{
std::atomic<int> forks { 0 };

// A stand-in for the desktop's opener, first on PATH. It writes, as JSON,
// what it was started with: its arguments, its parent, process group and
// session, its blocked signals and its open descriptors.
struct RecordingOpener
{
    RecordingOpener()
    {
        std::filesystem::create_directories (bin);
        // The script lists /proc/self/fd and keeps only entries whose link still reads, which
        // drops the descriptor the listing itself used; it writes record.tmp and renames it, so
        // waitForRecord never reads a half-written record.
        writeBytes (opener, "#!/usr/bin/env python3\n"
                            "import json, os, sys\n"
                            "def target(fd):\n"
                            "    try:\n"
                            "        return os.readlink('/proc/self/fd/' + fd)\n"
                            "    except OSError:\n"
                            "        return None\n"
                            "fds = {fd: target(fd) for fd in os.listdir('/proc/self/fd')}\n"
                            "blocked = [l.split()[1] for l in open('/proc/self/status') if l.startswith('SigBlk:')][0]\n"
                            "record = {'argv': sys.argv[1:], 'pid': os.getpid(), 'parent': os.getppid(),\n"
                            "          'group': os.getpgrp(), 'session': os.getsid(0), 'blocked': blocked,\n"
                            "          'fds': sorted(int(fd) for fd, t in fds.items() if t is not None)}\n"
                            "out = os.path.join(os.path.dirname(sys.argv[0]), '..', 'record')\n"
                            "with open(out + '.tmp', 'w') as f:\n"
                            "    json.dump(record, f)\n"
                            "os.rename(out + '.tmp', out)\n");
        ::chmod (opener.c_str(), 0755);
    }

    // Polls every 5 ms for up to ten seconds; on timeout it returns a void var, which the callers'
    // isObject checks turn into a failure.
    juce::var waitForRecord() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! std::filesystem::exists (record))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return {};

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return juce::JSON::parse (juce::String (readBytes (record)));
    }

    // Members are built in declaration order: bin, opener and record come from folder, and the
    // PATH change needs bin, so folder must come first.
    TempFolder folder;
    std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::path opener = bin / "xdg-open";
    std::filesystem::path record = folder.path() / "record";
    // Puts bin ahead of the inherited PATH, or alone when PATH is unset, so the lookup for
    // xdg-open finds the script first.
    sobrel::test::ScopedEnv path { "PATH", bin.string() + ":" + (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "") };
};
} // namespace

TEST (DesktopOpener, StartsTheOpenerDetachedWithOnlyTheStandardDescriptors)
{
    // The static registers the handler once for the whole run; pthread_atfork handlers cannot be
    // removed, and registering again would count each fork twice.
    static const bool registered = ::pthread_atfork ([] { ++forks; }, nullptr, nullptr) == 0;
    ASSERT_TRUE (registered);

    const RecordingOpener opener;

    // A descriptor the host left inheritable, and a signal it blocks on the
    // message thread: neither may reach the program that is started.
    const int opened = ::open ((opener.folder.path() / "held-open").c_str(), O_RDWR | O_CREAT, 0600);
    // F_DUPFD gives a copy at 10 or above with close-on-exec cleared, so it stays open across exec
    // unless the launch closes it.
    const int leaked = ::fcntl (opened, F_DUPFD, 10);
    ::close (opened);
    ASSERT_GE (leaked, 10);
    sigset_t blocked, previous;
    sigemptyset (&blocked);
    sigaddset (&blocked, SIGUSR2);
    ::pthread_sigmask (SIG_BLOCK, &blocked, &previous);

    // Spaces, quotes, $(), backticks and & would change or split the argument if a shell read it;
    // the opener must still get it as one argument, byte for byte.
    const std::string target = opener.folder.path().string() + "/a folder/it's $(x) `y` & \"z\"";
    const int forksBefore = forks.load();
    const bool launched = tessal::files::launchDetached (tessal::files::desktopOpenCommand (target));
    const int forksDuring = forks.load() - forksBefore;

    ::pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    ::close (leaked);

    ASSERT_TRUE (launched);
    EXPECT_EQ (forksDuring, 0) << "the host is never copied";

    const auto record = opener.waitForRecord();
    ASSERT_TRUE (record.isObject()) << "the opener never ran";

    const auto* argv = record["argv"].getArray();
    ASSERT_NE (argv, nullptr);
    EXPECT_EQ (argv->size(), 1) << "one argument";
    EXPECT_EQ (record["argv"][0].toString().toStdString(), target) << "exactly the target";

    const auto pid = (int) record["pid"];
    // The opener's parent is not this process, and waitpid on its pid fails with ECHILD, so
    // nothing is left here to reap; its session and group equal its own pid, so it leads a new
    // session apart from this one.
    EXPECT_NE ((int) record["parent"], (int) ::getpid()) << "not a child the host would have to reap";
    EXPECT_EQ ((int) record["session"], pid) << "leads a session of its own";
    EXPECT_EQ ((int) record["group"], pid);
    EXPECT_NE ((int) record["session"], (int) ::getsid (0));
    errno = 0;
    EXPECT_EQ (::waitpid (pid, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);

    // SigBlk is the hex mask from /proc/self/status; it must be all zero, even though this thread
    // blocked SIGUSR2 during the launch.
    EXPECT_EQ (record["blocked"].toString(), "0000000000000000") << "starts with no signal blocked";
    const auto* fds = record["fds"].getArray();
    ASSERT_NE (fds, nullptr);

    for (const auto& fd : *fds)
        EXPECT_LE ((int) fd, 2) << "only the standard descriptors are inherited";
}

// The answer says whether the opener was started. It never rests on the exit
// status of the session helper in between, which says nothing of the opener,
// nor on whether the host leaves that status to be read: hosts ignore
// SIGCHLD, or reap every child themselves.
TEST (DesktopOpener, SaysWhetherTheOpenerStartedWhateverTheHostDoesWithItsChildren)
{
    struct Disposition
    {
        const char* what;
        void (*handler) (int);
        int flags;
    };

    // Under SIG_IGN, under SA_NOCLDWAIT and under a handler that reaps every child, the launcher
    // may be unable to read a child's exit status, so the answer must not depend on it.
    const Disposition dispositions[] = {
        { "SIGCHLD left alone", SIG_DFL, 0 },
        { "SIGCHLD ignored", SIG_IGN, 0 },
        { "no zombies asked for", SIG_DFL, SA_NOCLDWAIT },
        { "a handler that reaps every child", [] (int) { while (::waitpid (-1, nullptr, WNOHANG) > 0) {} }, SA_RESTART },
    };

    for (const auto& d : dispositions)
    {
        SCOPED_TRACE (d.what);
        const RecordingOpener opener;
        struct sigaction chosen {}, previous {};
        chosen.sa_handler = d.handler;
        chosen.sa_flags = d.flags;
        sigemptyset (&chosen.sa_mask);
        ::sigaction (SIGCHLD, &chosen, &previous);

        const bool launched = tessal::files::launchDetached (tessal::files::desktopOpenCommand ("/a/folder"));

        ::sigaction (SIGCHLD, &previous, nullptr);
        EXPECT_TRUE (launched);
        const auto record = opener.waitForRecord();
        ASSERT_TRUE (record.isObject()) << "the opener never ran";
        EXPECT_EQ (record["argv"][0].toString(), "/a/folder");
    }

    // Without an opener to run nothing starts, and the answer says so. The
    // session helper stays on PATH, alone.
    std::filesystem::path helper;
    for (const char* folder : { "/usr/bin", "/bin" })
        if (helper.empty() && ::access ((std::string (folder) + "/setsid").c_str(), X_OK) == 0)
            helper = std::string (folder) + "/setsid";
    ASSERT_FALSE (helper.empty()) << "no setsid on this system";

    for (const bool present : { false, true })
    {
        SCOPED_TRACE (present ? "an opener that may not be run" : "no opener at all");
        TempFolder folder;
        const auto bin = folder.path() / "bin";
        std::filesystem::create_directories (bin);
        // PATH will hold only this folder: setsid is reachable through the link, while xdg-open is
        // either missing or present with mode 0644 and so not executable.
        std::filesystem::create_symlink (helper, bin / "setsid");

        if (present)
        {
            writeBytes (bin / "xdg-open", "#!/bin/sh\ntouch '" + (folder.path() / "ran").string() + "'\n");
            ::chmod ((bin / "xdg-open").c_str(), 0644);
        }

        const sobrel::test::ScopedEnv path ("PATH", bin.string());
        EXPECT_FALSE (tessal::files::launchDetached (tessal::files::desktopOpenCommand ("/a/folder")));
        EXPECT_FALSE (std::filesystem::exists (folder.path() / "ran"));
    }
}

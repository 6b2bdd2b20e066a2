/*
 * Defines fsync, rename and renameat2 in the test executable in place of the C library's, each
 * forwarding to the next definition found through dlsym. While a SyscallSpy is alive, each call is
 * first recorded, rename targets are handed to beforePublish, and fsync can be made to fail.
 */
#include "SyscallSpy.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace presets_test
{
namespace
{
// The spy receiving events; a newer spy replaces it, and destroying any spy clears it.
SyscallSpy* active = nullptr;

template <typename Fn>
Fn next (const char* name)
{
    return reinterpret_cast<Fn> (::dlsym (RTLD_NEXT, name));
}

} // namespace

bool isRegularFileDescriptor (int fd)
{
    struct stat info {};
    return ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
}

SyscallSpy::SyscallSpy() { active = this; }
SyscallSpy::~SyscallSpy() { active = nullptr; }
} // namespace presets_test

using presets_test::active;

extern "C" int fsync (int fd)
{
    // Only fsyncs of regular files are recorded or failed; the rest pass straight through.
    if (active != nullptr && presets_test::isRegularFileDescriptor (fd))
    {
        active->events.push_back ("fsync");

        if (active->failFsyncWith != 0)
        {
            errno = active->failFsyncWith;
            return -1;
        }
    }

    // Resolved once on the first call and reused.
    static auto real = presets_test::next<int (*) (int)> ("fsync");
    return real (fd);
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    if (active != nullptr)
    {
        active->events.push_back ("rename");
        if (active->beforePublish)
            active->beforePublish (to);
    }

    static auto real = presets_test::next<int (*) (const char*, const char*)> ("rename");
    return real (from, to);
}

extern "C" int renameat2 (int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    if (active != nullptr)
    {
        active->events.push_back ("renameat2");
        if (active->beforePublish)
            active->beforePublish (to);
    }

    static auto real = presets_test::next<int (*) (int, const char*, int, const char*, unsigned int)> ("renameat2");
    return real (fromDir, from, toDir, to, flags);
}

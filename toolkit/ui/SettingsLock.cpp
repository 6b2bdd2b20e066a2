#include "toolkit/ui/SettingsLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orlen5::ui::detail
{
namespace
{
constexpr mode_t userOnly = S_IRUSR | S_IWUSR;

// Locks of an open file description: two openings exclude each other even
// within one process, which a process-wide record lock would not.
#if defined(F_OFD_SETLK)
bool setLock (int fd, short type)
{
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET; // start 0, length 0: the whole file
    return ::fcntl (fd, F_OFD_SETLK, &region) == 0;
}

bool tryLock (int fd) { return setLock (fd, F_WRLCK); }
void unlock (int fd)  { setLock (fd, F_UNLCK); }
#else
bool tryLock (int fd) { return ::flock (fd, LOCK_EX | LOCK_NB) == 0; }
void unlock (int fd)  { ::flock (fd, LOCK_UN); }
#endif

bool heldByAnother (int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EACCES || error == EINTR;
}
} // namespace

SettingsFileLock::SettingsFileLock (const juce::File& lockFile, int waitMilliseconds,
                                    const std::function<bool()>& keepWaiting)
{
    const int fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, userOnly);

    if (fd < 0)
        return;

    // A file restored from a backup or made by hand may carry another mode,
    // and a strict umask may have taken the user's own write bit.
    struct stat info {};

    if (::fstat (fd, &info) == 0 && (info.st_mode & 07777) != userOnly)
        ::fchmod (fd, userOnly);

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, waitMilliseconds);

    for (;;)
    {
        if (tryLock (fd))
        {
            descriptor = fd;
            return;
        }

        if (! heldByAnother (errno) || juce::Time::getMillisecondCounterHiRes() >= deadline)
            break;

        if (keepWaiting && ! keepWaiting())
        {
            abandoned = true;
            break;
        }

        // These locks keep no queue: a copy that saves again and again takes
        // the lock back within microseconds of letting go, so a waiter must
        // look often to find it free.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    ::close (fd);
}

SettingsFileLock::~SettingsFileLock()
{
    if (descriptor < 0)
        return;

    // Closing alone would leave the lock held by a child that inherited the
    // description through a fork.
    unlock (descriptor);
    ::close (descriptor);
}
} // namespace orlen5::ui::detail

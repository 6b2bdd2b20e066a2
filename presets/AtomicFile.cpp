/*
 * Writes text files so the target only ever changes to a complete, flushed copy. writeTextFile
 * builds the path and creates an exclusively opened temporary beside the target through
 * AtomicTempFile. It writes and fsyncs that file, then renames it over the target or links it in
 * without replacing. AtomicTempFile's destructor removes the temporary unless its path was cleared
 * after a successful publish, so every failing return leaves no temporary behind.
 */
#include "presets/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessal::files
{
std::atomic<std::uint64_t> AtomicTempFile::sequence { 0 };

bool toPath (const std::string& utf8, std::filesystem::path& out)
{
    try
    {
        // u8path may throw on text it cannot convert; the catch turns that into false with an
        // empty path.
        out = std::filesystem::u8path (utf8);
        return true;
    }
    catch (...)
    {
        out.clear();
        return false;
    }
}

AtomicTempFile::AtomicTempFile (const std::filesystem::path& target, const char* suffix)
{
    // A name is retried only on EEXIST, up to 64 times. Any other open error, or an exception
    // while building the name, leaves the object empty, so isEmpty reports the failure.
    constexpr int attempts = 64;

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        std::filesystem::path candidate;

        try
        {
            const auto number = sequence.fetch_add (1);
            // The process id and the shared counter keep names apart across processes and threads,
            // e.g. "a.preset.tmp-1234-7".
            const auto name = target.filename().u8string() + suffix + "-" + std::to_string (::getpid())
                            + "-" + std::to_string (number);
            candidate = target.parent_path() / std::filesystem::u8path (name);
        }
        catch (...)
        {
            return;
        }

        // O_EXCL fails when the name already exists, so the file opened is always one this call
        // created.
        const int opened = ::open (candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (opened >= 0)
        {
            path = std::move (candidate);
            fd = opened;
            return;
        }

        if (errno != EEXIST)
            return;
    }
}

AtomicTempFile::~AtomicTempFile()
{
    if (fd >= 0)
        ::close (fd);

    if (! path.empty())
    {
        std::error_code ignored;
        std::filesystem::remove (path, ignored);
    }
}

namespace detail
{
int renameNoReplace (const std::filesystem::path& from, const std::filesystem::path& to)
{
   #if defined(__linux__)
    if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;

    // These errors mean renameat2 or its flag is unsupported here, so the code falls back to link.
    // Any other error, EEXIST included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
   #endif

    // Where the file system cannot rename without replacing, a hard link gives
    // the same guarantee: it fails when the name is taken.
    if (::link (from.c_str(), to.c_str()) != 0)
        return errno;

    ::unlink (from.c_str());
    return 0;
}
} // namespace detail

namespace
{
bool writeAll (int fd, const std::string& text)
{
    // Writes in pieces of at most 1 MiB. A short write just advances done, EINTR retries, and an
    // error or a zero-byte write fails.
    constexpr size_t largestPiece = 1u << 20;
    size_t done = 0;

    while (done < text.size())
    {
        const auto piece = std::min (largestPiece, text.size() - done);
        const auto written = ::write (fd, text.data() + done, piece);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        done += static_cast<size_t> (written);
    }

    return true;
}

bool flushToDisk (int fd)
{
    for (;;)
    {
        if (::fsync (fd) == 0)
            return true;

        if (errno != EINTR)
            return false;
    }
}

// Makes the new directory entry itself survive a crash; a failure here does
// not undo a completed rename, so it is not reported.
void flushFolder (const std::filesystem::path& folder)
{
    const int dirFd = ::open (folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (dirFd >= 0)
    {
        ::fsync (dirFd);
        ::close (dirFd);
    }
}
} // namespace

WriteOutcome writeTextFile (const std::string& path, const std::string& text, Publish mode)
{
    try
    {
        std::filesystem::path target;

        if (! toPath (path, target))
            return WriteOutcome::failed;

        std::error_code ignored;
        std::filesystem::create_directories (target.parent_path(), ignored);

        AtomicTempFile temp (target, ".tmp");

        if (temp.isEmpty())
            return WriteOutcome::failed;

        if (! writeAll (temp.fd, text) || ! flushToDisk (temp.fd))
            return WriteOutcome::failed;

        // The descriptor is taken out of temp before closing so the destructor does not close it
        // again. A close error counts as a failed write.
        const int fd = std::exchange (temp.fd, -1);

        if (::close (fd) != 0)
            return WriteOutcome::failed;

        if (mode == Publish::replaceExisting)
        {
            if (::rename (temp.path.c_str(), target.c_str()) != 0)
                return WriteOutcome::failed;
        }
        else if (const int error = detail::renameNoReplace (temp.path, target); error != 0)
        {
            return error == EEXIST ? WriteOutcome::targetExists : WriteOutcome::failed;
        }

        // Clearing the path releases the temporary: it is now the target, and the destructor must
        // not remove it.
        temp.path.clear();
        flushFolder (target.parent_path());
        return WriteOutcome::written;
    }
    catch (...)
    {
        return WriteOutcome::failed;
    }
}

bool writeTextFileAtomic (const std::string& path, const std::string& text)
{
    return writeTextFile (path, text, Publish::replaceExisting) == WriteOutcome::written;
}
} // namespace tessal::files

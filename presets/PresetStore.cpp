/*
 * Finds, lists and reads the user preset files kept directly in a Store's folders, using POSIX
 * descriptors for the reads. Listing and clash checks walk each folder through forEachPresetFile
 * and read only the first headerPrefixBytes of each candidate to learn its product and name. A
 * full load first passes the id through ownedFile, then reads the whole file under the size limit
 * and hands it to parsePresetText. Case-insensitive comparisons use lowerAscii throughout.
 */
#include "presets/PresetStore.h"

#include "presets/AtomicFile.h"

#include "presets/PresetFormat.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

namespace tessal::presets
{
namespace detail
{
namespace
{
constexpr std::string_view extension = ".tspreset";

// Follows symlinks, so a link to a regular file counts; any error counts as not regular.
bool isRegularFile (const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status (path, error);
    return ! error && std::filesystem::is_regular_file (status);
}

// Reads up to limit bytes; false on a read error.
bool readUpTo (int fd, size_t limit, std::string& out)
{
    // Grows the buffer by at most 64 KiB per read and shrinks it back to what arrived. An
    // interrupted read is retried, any other error clears out, and end of file stops early with
    // what was read.
    out.clear();
    constexpr size_t chunk = 65536;

    while (out.size() < limit)
    {
        const auto old = out.size();
        out.resize (std::min (limit, old + chunk));
        const auto got = ::read (fd, out.data() + old, out.size() - old);

        if (got < 0 && errno == EINTR)
        {
            out.resize (old);
            continue;
        }

        if (got < 0)
        {
            out.clear();
            return false;
        }

        out.resize (old + static_cast<size_t> (got));

        if (got == 0)
            break;
    }

    return true;
}

// Owns one descriptor and closes it on destruction unless it is -1; copying is deleted so it is
// never closed twice.
struct FileDescriptor
{
    explicit FileDescriptor (int d) : fd (d) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;
    int fd;
};

std::string withTrailingSeparator (const std::filesystem::path& path)
{
    // Normalises and appends one '/' so a folder written with or without a trailing separator
    // compares equal to a parent path.
    auto text = path.lexically_normal().string();
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

// Visits the candidate preset files of one folder in the order the file
// system gives them, within the listing's limits. visit returns false to stop.
template <typename Visit>
void forEachPresetFile (const std::string& folder, Visit&& visit)
{
    std::filesystem::path folderPath;

    if (! tessal::files::toPath (folder, folderPath))
        return;

    std::error_code error;
    std::filesystem::directory_iterator it (folderPath, std::filesystem::directory_options::skip_permission_denied,
                                            error);
    // visited counts every entry, not only preset files, so a folder crowded with other files
    // stops after maxEntriesVisitedPerFolder entries. An iteration error ends the walk without a
    // report.
    size_t visited = 0;

    for (; ! error && it != std::filesystem::directory_iterator(); it.increment (error))
    {
        if (++visited > maxEntriesVisitedPerFolder)
            return;

        const auto& path = it->path();
        // A name that fails conversion comes back empty and fails the extension check.
        const auto fileName = fromFsPath (path.filename());

        if (! hasPresetExtension (fileName) || ! isRegularFile (path))
            continue;

        if (! visit (path, fileName))
            return;
    }
}

bool readHeader (const std::filesystem::path& path, std::string& product, std::string& name)
{
    std::string prefix;
    size_t pos = 0;
    // The prefix must be non-empty; nothing past headerPrefixBytes is read here.
    return Store::readPrefix (path, headerPrefixBytes, prefix)
        && parseHeaderLines (prefix, pos, product, name).succeeded();
}
} // namespace


std::string fromFsPath (const std::filesystem::path& path)
{
    try
    {
        // Any exception from the conversion yields an empty string rather than propagating.
        return path.u8string();
    }
    catch (...)
    {
        return {};
    }
}

bool childPath (const std::filesystem::path& folder, const std::string& fileName, std::filesystem::path& out)
{
    std::filesystem::path name;

    if (! tessal::files::toPath (fileName, name))
        return false;

    try
    {
        // Appending can throw; out is cleared then so a failure never leaves a half-built path.
        out = folder / name;
        return true;
    }
    catch (...)
    {
        out.clear();
        return false;
    }
}

bool hasPresetExtension (const std::string& fileName)
{
    // ".tspreset" alone is 9 bytes, so the length test demands at least one byte before the
    // extension.
    return fileName.size() >= 10
        && lowerAscii (std::string_view (fileName).substr (fileName.size() - extension.size())) == extension;
}

int openRegularFileForReading (const std::filesystem::path& path)
{
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return -1;

    struct stat info {};

    // The descriptor is closed here for a non-regular or unreadable file, so a -1 return never
    // leaks one.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

bool findClash (const Store& store, const std::string& normalisedName, const std::filesystem::path* ignore,
                Entry& out)
{
    const auto fileName = fileStemFor (normalisedName) + std::string (extension);
    const auto isIgnored = [ignore] (const std::filesystem::path& p)
    {
        // Compared after lexical normalisation, so "a/./b.tspreset" and "a/b.tspreset" match.
        return ignore != nullptr && p.lexically_normal() == ignore->lexically_normal();
    };
    const auto fill = [&] (const std::filesystem::path& path)
    {
        // The id is the file's path; the name is the header's when readable, else the requested
        // name.
        out.id = fromFsPath (path);
        out.name = normalisedName;
        std::string product, headerName;
        if (readHeader (path, product, headerName))
            out.name = headerName;
    };

    // First pass: the exact file name in each folder, in folder order. The product is not read, so
    // any file at that path clashes, since a new file there would replace it.
    for (const auto& folder : store.directories)
    {
        std::filesystem::path folderPath, candidate;

        if (tessal::files::toPath (folder, folderPath) && childPath (folderPath, fileName, candidate) && isRegularFile (candidate)
            && ! isIgnored (candidate))
        {
            fill (candidate);
            return true;
        }
    }

    const auto loweredFileName = lowerAscii (fileName);
    const auto loweredName = lowerAscii (normalisedName);
    bool found = false;

    // Second pass: a file whose name matches ignoring ASCII case, or a same-product preset whose
    // header name does. The first hit ends the whole search.
    for (const auto& folder : store.directories)
    {
        forEachPresetFile (folder, [&] (const std::filesystem::path& path, const std::string& name)
        {
            if (isIgnored (path))
                return true;

            std::string product, headerName;
            const bool sameFile = lowerAscii (name) == loweredFileName;
            const bool sameListedName = readHeader (path, product, headerName) && product == store.product
                                     && lowerAscii (headerName) == loweredName;

            if (sameFile || sameListedName)
            {
                fill (path);
                found = true;
                return false;
            }

            return true;
        });

        if (found)
            return true;
    }

    return false;
}
} // namespace detail

// Folders are read in order, and among names equal ignoring ASCII case only the first file found
// is kept, so an earlier folder wins. Up to maxPresetsCollected are gathered and stably sorted
// case-insensitively, so ties keep discovery order. Only the first maxPresetsListed are returned,
// e.g. 400 out of 1000 collected.
std::vector<Entry> Store::list() const
{
    std::vector<Entry> entries;
    std::unordered_set<std::string> seen;

    for (const auto& folder : directories)
    {
        if (entries.size() >= detail::maxPresetsCollected)
            break;

        detail::forEachPresetFile (folder, [&] (const std::filesystem::path& path, const std::string&)
        {
            if (entries.size() >= detail::maxPresetsCollected)
                return false;

            std::string headerProduct, headerName;

            // Unreadable headers and other products' presets are skipped without counting toward
            // the limit.
            if (! detail::readHeader (path, headerProduct, headerName) || headerProduct != product)
                return true;

            if (seen.insert (detail::lowerAscii (headerName)).second)
                entries.push_back ({ headerName, detail::fromFsPath (path) });

            return true;
        });
    }

    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        return detail::lowerAscii (a.name) < detail::lowerAscii (b.name);
    });

    if (entries.size() > detail::maxPresetsListed)
        entries.resize (detail::maxPresetsListed);

    return entries;
}

PresetResult Store::load (const std::string& id, Preset& out) const
{
    // out is reset first, so on any failure the caller holds an empty preset.
    out = Preset();
    std::filesystem::path path;

    if (! ownedFile (id, path))
        return PresetResult::failure (PresetResult::notOwned, "That is not one of this plugin's presets.");

    std::error_code error;
    const auto status = std::filesystem::status (path, error);

    if (error || ! std::filesystem::is_regular_file (status))
        return PresetResult::failure (PresetResult::fileMissing, "The preset file is missing.");

    // This check refuses big files before opening; reading one byte past maxFileBytes below
    // catches a file that grew after it.
    const auto size = std::filesystem::file_size (path, error);

    if (error)
        return PresetResult::failure (PresetResult::readFailed, "Could not read the preset.");

    const auto tooLarge = [] { return PresetResult::failure (PresetResult::tooLarge, "That file is too large to be a preset."); };

    if (size > detail::maxFileBytes)
        return tooLarge();

    detail::FileDescriptor file (detail::openRegularFileForReading (path));

    if (file.fd < 0)
        return PresetResult::failure (PresetResult::readFailed, "Could not read the preset.");

    std::string text;

    if (! detail::readUpTo (file.fd, detail::maxFileBytes + 1, text))
        return PresetResult::failure (PresetResult::readFailed, "Could not read the preset.");

    if (text.size() > detail::maxFileBytes)
        return tooLarge();

    return detail::parsePresetText (text, product, out);
}

bool Store::existingFor (const std::string& name, Entry& out) const
{
    std::string normalised;

    // A name that fails validation reports no existing preset.
    if (! validateName (name, normalised).succeeded())
        return false;

    return detail::findClash (*this, normalised, nullptr, out);
}

bool Store::ownedFile (const std::string& id, std::filesystem::path& out) const
{
    if (id.empty())
        return false;

    // Every segment between '/' or '\' is checked, including the last, and a '..' segment refuses
    // the id before conversion: "a/../b.tspreset" stops at the second segment.
    for (size_t start = 0; start <= id.size();)
    {
        const auto end = std::min (id.find_first_of ("/\\", start), id.size());
        if (std::string_view (id).substr (start, end - start) == "..")
            return false;
        start = end + 1;
    }

    std::filesystem::path path;

    if (! tessal::files::toPath (id, path))
        return false;

    const auto fileName = detail::fromFsPath (path.filename());

    if (fileName.empty() || fileName == "." || fileName == ".." || ! detail::hasPresetExtension (fileName))
        return false;

    // The parent is compared whole, so a file in a subfolder of a store folder does not match.
    const auto parent = detail::withTrailingSeparator (path.parent_path());
    bool inFolder = false;

    for (const auto& folder : directories)
    {
        std::filesystem::path folderPath;

        if (tessal::files::toPath (folder, folderPath) && detail::withTrailingSeparator (folderPath) == parent)
        {
            inFolder = true;
            break;
        }
    }

    if (! inFolder || ! detail::isRegularFile (path))
        return false;

    out = path;
    return true;
}

bool Store::readPrefix (const std::filesystem::path& file, size_t maxBytes, std::string& out)
{
    out.clear();

    if (! detail::isRegularFile (file))
        return false;

    detail::FileDescriptor fd (detail::openRegularFileForReading (file));

    if (fd.fd < 0 || ! detail::readUpTo (fd.fd, maxBytes, out))
        return false;

    // An empty file reads as failure.
    return ! out.empty();
}
} // namespace tessal::presets

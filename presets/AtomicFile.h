#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessal::files
{
// The path for UTF-8 text; false only when building it fails.
bool toPath (const std::string& utf8, std::filesystem::path& out);

// A freshly created, exclusively owned temporary file beside a target. The
// destructor closes and removes it unless it was released.
struct AtomicTempFile
{
    AtomicTempFile (const std::filesystem::path& target, const char* suffix);
    ~AtomicTempFile();

    AtomicTempFile (const AtomicTempFile&) = delete;
    AtomicTempFile& operator= (const AtomicTempFile&) = delete;

    bool isEmpty() const noexcept { return path.empty() || fd < 0; }

    std::filesystem::path path;
    int fd = -1;

    // Numbers temporary names process-wide, so threads never pick the same one.
    static std::atomic<std::uint64_t> sequence;
};

enum class WriteOutcome
{
    written,
    targetExists, // only when publishing without replacing
    failed
};

enum class Publish
{
    replaceExisting,
    keepExisting // fails with targetExists rather than replace another writer's file
};

// Writes the whole text to a temporary file, flushes it to disk and only then
// moves it to the target, so the target is always the old or the complete new
// file. Never leaves a temporary behind.
WriteOutcome writeTextFile (const std::string& path, const std::string& text, Publish mode);

// Replaces (or creates) the file at path; true on success.
bool writeTextFileAtomic (const std::string& path, const std::string& text);

namespace detail
{
// Moves from onto to only when to does not exist yet, atomically. Returns 0 or
// an errno value (EEXIST when the target is taken).
int renameNoReplace (const std::filesystem::path& from, const std::filesystem::path& to);
} // namespace detail
} // namespace tessal::files

#pragma once

#include "presets/PresetRecords.h"

#include <filesystem>
#include <string>

namespace tessal::presets::detail
{
inline constexpr size_t maxEntriesVisitedPerFolder = 2000;
inline constexpr size_t maxPresetsCollected = 1000;
inline constexpr size_t maxPresetsListed = 400;

std::string fromFsPath (const std::filesystem::path& path);
bool childPath (const std::filesystem::path& folder, const std::string& fileName, std::filesystem::path& out);

// True for a file name of at least 10 bytes ending in ".tspreset", any case.
bool hasPresetExtension (const std::string& fileName);

// Opens for reading without ever blocking (a path that became a pipe or a
// device between a status check and the open must not hang the caller) and
// accepts only a regular file, checked on the open descriptor. Returns the
// descriptor or -1.
int openRegularFileForReading (const std::filesystem::path& path);

// Finds a stored preset that a new file for this normalised name would clash
// with: the exact file, or on file systems that tell case apart, a file whose
// name or preset name differs only in case (which the listing would hide).
// ignore, when given, is a file that does not count as a clash.
bool findClash (const Store& store, const std::string& normalisedName, const std::filesystem::path* ignore,
                Entry& out);
} // namespace tessal::presets::detail

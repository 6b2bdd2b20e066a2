#pragma once

#include "presets/PresetRecords.h"

#include <string>
#include <string_view>

namespace tessal::presets
{
// Writes the whole file text for a preset; on failure out stays empty.
PresetResult serialize (const Preset& preset, std::string& out);

namespace detail
{
inline constexpr size_t maxFileBytes = 1048576;
inline constexpr size_t maxTextBeforeEnd = 1048544;
inline constexpr size_t maxParams = 4096;
inline constexpr size_t maxExtras = 16;
inline constexpr size_t maxExtraValueBytes = 524288;
inline constexpr size_t headerPrefixBytes = 4096;

bool nextLine (std::string_view text, size_t& pos, std::string_view& line);
bool isValidProduct (std::string_view code);
bool isValidExtraKey (std::string_view key);
std::string escapeText (std::string_view raw);
bool unescapeText (std::string_view text, std::string& out);

// Lines 1 to 3: format version, product and name.
PresetResult parseHeaderLines (std::string_view text, size_t& pos, std::string& product, std::string& name);

// The whole reader after the file was read: out receives the preset only when
// every check passed.
PresetResult parsePresetText (std::string_view text, const std::string& expectedProduct, Preset& out);
} // namespace detail
} // namespace tessal::presets

#pragma once

#include "presets/PresetRecords.h"

#include <string>
#include <string_view>

namespace tessal::presets
{
// Accepts a display name and gives its one normal form (trimmed of spaces).
PresetResult validateName (const std::string& in, std::string& normalised);

// A file stem for a normalised name that is safe on every common file
// system: never empty, at most 96 bytes.
std::string fileStemFor (const std::string& name);

namespace detail
{
inline constexpr size_t maxStemBytes = 96;

// Strict UTF-8: reads one code point at pos; false for overlong forms,
// surrogates, values above U+10FFFF and cut-short sequences.
bool decodeUtf8 (std::string_view text, size_t pos, char32_t& codePoint, size_t& length);

std::string lowerAscii (std::string_view text);
} // namespace detail
} // namespace tessal::presets

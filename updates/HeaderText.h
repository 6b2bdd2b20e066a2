#pragma once

#include <cstddef>

namespace tessal::updates
{
// True when a reply's header line may be read as text: well-formed UTF-8
// (no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing beyond U+10FFFF) without a NUL byte.
//
// The framework's own check lets overlong forms and surrogates through and
// stops looking at a NUL; its strings then decode an overlong "/" as a real
// one and end at the NUL, so a header it accepted could read as an address
// other than the one the server sent.
bool isReadableHeaderText (const char* bytes, size_t size) noexcept;
} // namespace tessal::updates

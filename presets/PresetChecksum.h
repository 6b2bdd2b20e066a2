#pragma once

#include <cstdint>
#include <string_view>

namespace tessal::presets::detail
{
// FNV-1a with this format's own start value, the ASCII bytes "TESSAL01":
// files from other FNV users never pass by accident.
inline constexpr std::uint64_t checksumStart = 0x54455353414C3031ull;
inline constexpr std::uint64_t fnvPrime = 1099511628211ull;

constexpr std::uint64_t checksum (std::string_view bytes) noexcept
{
    std::uint64_t h = checksumStart;

    for (char c : bytes)
    {
        h ^= static_cast<unsigned char> (c);
        h *= fnvPrime;
    }

    return h;
}
} // namespace tessal::presets::detail

#pragma once

// The one place that bridges framework versions. Code that needs a name from
// a newer framework release uses it from here, never through its own version
// checks.

#include <juce_core/juce_core.h>

namespace orlen5::compat
{
// A newer framework's approximatelyEqual compares against an absolute floor as
// well as a relative tolerance; ours is relative only. The toolkit relies on
// the absolute floor when values sit at zero.
template <typename T>
constexpr bool approximatelyEqual (T a, T b) noexcept
{
    const auto diff = a > b ? a - b : b - a;
    const auto absA = a < T() ? -a : a;
    const auto absB = b < T() ? -b : b;
    const auto largest = absA > absB ? absA : absB;
    return diff <= std::numeric_limits<T>::min()
        || diff <= std::numeric_limits<T>::epsilon() * largest;
}
} // namespace orlen5::compat

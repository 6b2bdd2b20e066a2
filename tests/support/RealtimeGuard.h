#pragma once

#include <cstddef>

namespace sobrel::test
{
// Counts heap allocations and mutex lock attempts made by the calling thread
// while an instance is alive. The counting hooks are process-wide
// interpositions of the C allocator and of pthread_mutex_lock/trylock, so
// both C++ and framework allocations are seen.
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard() noexcept;

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

private:
    std::size_t allocationsAtStart, locksAtStart;
};
} // namespace sobrel::test

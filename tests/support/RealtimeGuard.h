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

    // While one is alive, what the calling thread allocates or locks still
    // counts for guards made inside it, but is taken back from every guard
    // when it goes: for work a test means to look at apart from the rest.
    class SetAside
    {
    public:
        SetAside() noexcept;
        ~SetAside() noexcept;

        SetAside (const SetAside&) = delete;
        SetAside& operator= (const SetAside&) = delete;

    private:
        std::size_t allocationsBefore, locksBefore;
    };

private:
    std::size_t allocationsAtStart, locksAtStart;
};
} // namespace sobrel::test

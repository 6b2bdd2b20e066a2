/*
 * Counts heap allocations and mutex lock attempts per thread while at least one guard is alive.
 * Under AddressSanitizer, allocations are seen through its malloc hook. Otherwise the malloc
 * family is replaced by wrappers that forward to glibc's internal entry points. The lock and
 * trylock functions are replaced as well and forward to the next definitions found with dlsym. A
 * guard reads how far the thread-local counters moved since it was made, and SetAside puts the
 * counters back when it ends.
 */
#include "support/RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
 // GCC defines __SANITIZE_ADDRESS__ when building with -fsanitize=address.
 #define SOBREL_COUNT_THROUGH_SANITIZER_HOOKS 1
// Part of the runtime's interface; GCC installs no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#else
 #define SOBREL_COUNT_THROUGH_SANITIZER_HOOKS 0
#endif

#if ! SOBREL_COUNT_THROUGH_SANITIZER_HOOKS
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}
#endif

namespace
{
// The counters are never reset, so only their differences mean anything. A depth allows guards to
// nest, and counting stops when the last one goes.
thread_local int armedDepth = 0;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;

inline void countAllocation() noexcept
{
    if (armedDepth > 0)
        ++allocationCount;
}

inline void countLock() noexcept
{
    if (armedDepth > 0)
        ++lockCount;
}

using LockFn = int (*) (pthread_mutex_t*);

LockFn realLock()
{
    // RTLD_NEXT finds the definition after this file's own one, so the wrapper below does not call
    // itself. The static variable resolves it only once.
    static LockFn fn = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return fn;
}

LockFn realTryLock()
{
    static LockFn fn = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
    return fn;
}
} // namespace

#if SOBREL_COUNT_THROUGH_SANITIZER_HOOKS
// AddressSanitizer owns the allocator: replacing malloc would hand its
// pointers to glibc's free. It reports every allocation to a hook instead.
namespace
{
void onAllocation (const volatile void*, std::size_t) { countAllocation(); }
void onRelease (const volatile void*) {}

// Installing the hook during static initialisation makes counting possible from before any test
// runs.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace
#else
extern "C"
{
void* malloc (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    countAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    countAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    countAllocation();
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

// Frees are not counted. Only acquisitions are.
void free (void* p)
{
    __libc_free (p);
}
}
#endif

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    // The count is taken before forwarding, so a trylock that fails still counts as an attempt.
    countLock();
    return realLock() (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    countLock();
    return realTryLock() (m);
}
}

namespace sobrel::test
{
RealtimeGuard::RealtimeGuard() noexcept
    : allocationsAtStart (allocationCount), locksAtStart (lockCount)
{
    // Resolve the real lock functions before counting starts.
    (void) realLock();
    (void) realTryLock();
    // Depth rises last, so nothing the constructor does is counted.
    ++armedDepth;
}

RealtimeGuard::~RealtimeGuard() noexcept { --armedDepth; }

RealtimeGuard::SetAside::SetAside() noexcept
    : allocationsBefore (allocationCount), locksBefore (lockCount)
{
}

// For example, if the counter is 10 when a SetAside starts and work inside it raises the counter
// to 13, the counter returns to 10 here. An outer guard then shows none of those 3.
RealtimeGuard::SetAside::~SetAside() noexcept
{
    allocationCount = allocationsBefore;
    lockCount = locksBefore;
}

std::size_t RealtimeGuard::allocations() const noexcept { return allocationCount - allocationsAtStart; }
std::size_t RealtimeGuard::locks() const noexcept { return lockCount - locksAtStart; }
} // namespace sobrel::test

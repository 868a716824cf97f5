/*
 * Counts the heap calls one thread makes while at least one Scope is alive on it. Each Scope
 * records the thread's running total when it opens, and count() returns the difference. Scopes
 * nest through a depth counter, so an inner scope's calls also show in the outer one. In normal
 * builds, malloc, free and their relatives are replaced by versions that count and then forward to
 * the C library's internal entry points, and operator new and delete go through std::malloc and
 * std::free so they are counted there. Under a sanitizer the C functions are left alone, and the
 * operator new and delete path does the counting instead.
 */
#include "tests/common/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC reports ASan and TSan through these macros; Clang is asked through __has_feature below,
 // which also covers MSan.
 #define VELA_UNDER_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define VELA_UNDER_SANITIZER 1
 #endif
#endif
#ifndef VELA_UNDER_SANITIZER
 #define VELA_UNDER_SANITIZER 0
#endif

namespace
{
// Plain ints with constant initialisers: reading them needs no TLS set-up call, so they are safe
// inside malloc itself.
thread_local int armedDepth = 0;
// Never reset, so Scope works by difference: a scope opened at 10 that sees three mallocs and one
// free reports 14 - 10 = 4.
thread_local std::size_t heapCalls = 0;

inline void note() noexcept
{
    // Outside every scope nothing is counted, so allocations made by the test framework between
    // scopes leave the total alone.
    if (armedDepth > 0)
        ++heapCalls;
}
} // namespace

namespace AllocationCounter
{
// Depth rather than a flag, so closing an inner scope (depth 2 to 1) keeps the outer one counting.
Scope::Scope() : start (heapCalls) { ++armedDepth; }
Scope::~Scope() { --armedDepth; }
std::size_t Scope::count() const noexcept { return heapCalls - start; }
// True only when the interposed C functions below are compiled in.
bool countsCAllocations() noexcept { return ! VELA_UNDER_SANITIZER; }
} // namespace AllocationCounter

#if ! VELA_UNDER_SANITIZER
// The C library's own allocator under its internal names, so the interposed functions can count
// and hand on without looking anything up.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size) noexcept
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    note();
    return __libc_realloc (p, size);
}

void free (void* p) noexcept
{
    // free(nullptr) does nothing, so it is not counted as a heap call.
    if (p != nullptr)
        note();
    __libc_free (p);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    note();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    note();
    // The size is handed on unchanged; countedAlignedAlloc rounds it to a multiple of the
    // alignment before calling here.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
{
    // Counted before validation, so a rejected request still adds one.
    note();
    // The alignment must be a power of two no smaller than a pointer: 16 passes, while 12 fails
    // because 12 & 11 is 8.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace
{
// With the C functions interposed they count; otherwise operator new and delete count here.
inline void noteIfUncounted() noexcept
{
    // A compile-time constant: in normal builds the std::malloc or std::free underneath is the
    // counted call, so a new is not counted twice.
    if (VELA_UNDER_SANITIZER)
        note();
}

void* countedAlloc (std::size_t size)
{
    noteIfUncounted();
    // A zero-byte new still gets a distinct non-null pointer; a null result becomes
    // std::bad_alloc, as operator new requires.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t align)
{
    noteIfUncounted();
    const auto a = static_cast<std::size_t> (align);
    // aligned_alloc takes a size that is a multiple of the alignment: 100 bytes at 64 rounds to
    // 128, and 0 bytes becomes 1 and then 64.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc (a, rounded))
        return p;
    throw std::bad_alloc();
}

void countedFree (void* p) noexcept
{
    if (p != nullptr)
        noteIfUncounted();
    std::free (p);
}
} // namespace

// Every global form funnels into the three counted helpers, so each new and each delete of a
// non-null pointer adds exactly one.
void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn std::bad_alloc into a null result.
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }
// Aligned blocks come from aligned_alloc, so std::free releases them too.
void operator delete (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }

#include "runtime/os/Memory.h"
#include "runtime/os/DiagnosticStream.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace quovarn {

void* allocate(std::size_t bytes)
{
    // malloc(0) may answer null without being out of memory.
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) {
        diagnosticLine("Not enough memory to continue.\n\n");
        std::exit(1);
    }
    return p;
}

void release(void* pointer)
{
    if (pointer != nullptr)
        std::free(pointer);
}

} // namespace quovarn

// ThreadSanitizer's runtime brings global new and delete operators of its
// own, which it needs to follow every allocation across threads; in such a
// build they stand in for the replacement below (an exhausted heap is then
// reported by the sanitizer instead). Every other build has the wrapper's.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUOVARN_SANITIZER_NEW 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QUOVARN_SANITIZER_NEW 1
#endif

#if !defined(QUOVARN_SANITIZER_NEW)
void* operator new(std::size_t bytes) { return quovarn::allocate(bytes); }
void* operator new[](std::size_t bytes) { return quovarn::allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return quovarn::allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return quovarn::allocate(bytes); }
void operator delete(void* p) noexcept { quovarn::release(p); }
void operator delete[](void* p) noexcept { quovarn::release(p); }
void operator delete(void* p, std::size_t) noexcept { quovarn::release(p); }
void operator delete[](void* p, std::size_t) noexcept { quovarn::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { quovarn::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { quovarn::release(p); }
#endif

#include "runtime/os/Memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace quovarn {

void* allocate(std::size_t bytes)
{
    // malloc(0) may answer null without being out of memory.
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) {
        std::fputs("Not enough memory to continue.\n\n", stdout);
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

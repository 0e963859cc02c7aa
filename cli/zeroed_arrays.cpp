// Arrays made with new[] come zero-filled in the converter. The toolkit's
// GIF decoder reads entries of its code tables that a damaged file never
// set: in a program that has decoded nothing before, fresh memory holds
// zeros there and the decoder stops on its own; in one that converts many
// pictures (a batch) the same memory holds what an earlier picture left,
// and the decoder follows it out of its tables. Zeroing these arrays makes
// every picture decode as it does alone. The toolkit's image buffers are
// not made this way, so the cost is a few small arrays a picture.
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MURGLE_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MURGLE_SANITIZED_ALLOCATOR 1
#endif

// The sanitizers bring their own new[], which checks what this one would hide.
#ifndef MURGLE_SANITIZED_ALLOCATOR

void* operator new[](std::size_t size)
{
    if (void* p = std::calloc(1, size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

#endif

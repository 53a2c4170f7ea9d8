// Counts heap allocations made through operator new while alloc_counting is
// set. Replaces the global operator new, so include it in exactly one file
// of a test or benchmark program.
#pragma once

#include <cstdlib>
#include <new>

inline bool alloc_counting = false;
inline long alloc_count = 0;

// The replaced pair allocates with malloc and frees with free; GCC cannot
// see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size)
{
    if (alloc_counting)
        alloc_count++;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

// One block of address space for the figure record's lists, taken at once
// before any run: each list's reservation is carved from it in turn, so the
// record costs the process one mapping instead of one per list. A list that
// finds no block, or the block used up, takes its memory from the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

struct FigureArena {
    unsigned char *start = nullptr, *next = nullptr, *end = nullptr;
};
extern FigureArena figure_arena;

// Takes a block of bytes once; later calls change nothing.
void open_figure_arena(size_t bytes);

inline bool in_figure_arena(const void *p)
{
    const auto *b = static_cast<const unsigned char *>(p);
    return figure_arena.start && b >= figure_arena.start && b < figure_arena.end;
}

// A vector's allocator over the block. What it hands out of the block is
// never given back: the record's lists keep their reservation for life.
template <class T>
struct FigureAllocator {
    using value_type = T;
    FigureAllocator() = default;
    template <class U>
    FigureAllocator(const FigureAllocator<U> &)
    {
    }
    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        const uintptr_t at =
            (uintptr_t(figure_arena.next) + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1);
        if (figure_arena.next && bytes <= uintptr_t(figure_arena.end) - at) {
            figure_arena.next = reinterpret_cast<unsigned char *>(at + bytes);
            return reinterpret_cast<T *>(at);
        }
        return static_cast<T *>(::operator new(bytes));
    }
    void deallocate(T *p, size_t)
    {
        if (!in_figure_arena(p))
            ::operator delete(p);
    }
};

template <class T, class U>
bool operator==(const FigureAllocator<T> &, const FigureAllocator<U> &)
{
    return true;
}
template <class T, class U>
bool operator!=(const FigureAllocator<T> &, const FigureAllocator<U> &)
{
    return false;
}

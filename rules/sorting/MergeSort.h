// The general stable sort of the program: a top-down merge sort over an array
// of fixed-size elements with a comparator. It allocates one work buffer per
// call (from the engine's game allocator) and moves whole elements.
#pragma once

#include <cstddef>

// comparator(array base, a, b) > 0 when a must come after b; ties keep their
// order. The first argument is always the array's own address (comparators
// ignore it; the context is kept for callers that pass one).
using MergeSortComparator = int (*)(void* base, const void* a, const void* b);

// Sorts count elements of elementSize bytes at base in place. Nothing happens
// for an empty array, a null array or a null comparator. When the work buffer
// cannot be allocated the array stays unsorted and a log line says so.
void MergeSortWithComparator(void* base, std::size_t count, std::size_t elementSize, MergeSortComparator comparator,
                             void* context);

// The same with the caller's work buffer, which must hold at least
// ((count + 1) / 2) x elementSize bytes; a smaller buffer falls back to an
// allocated one. Sorts repeated in a loop use it to allocate nothing.
void MergeSortWithBuffer(void* base, std::size_t count, std::size_t elementSize, MergeSortComparator comparator,
                         void* work, std::size_t workBytes);

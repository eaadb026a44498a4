// The general stable sort of the program: a top-down merge sort over an array
// of fixed-size elements with a comparator. It allocates one work buffer per
// call (from the engine's game allocator) and moves whole elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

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

// The same order as MergeSortWithComparator for typed elements: compare(a, b)
// > 0 when a must come after b, ties keep their order. Short lists are sorted
// by insertion without any allocation; longer ones by the standard stable sort.
// Any stable sort gives one order for a consistent comparator, so the result
// is the merge sort's.
template <class T, class Compare>
void StableSortBy(std::span<T> items, Compare compare) {
    constexpr std::size_t kInsertionMax = 32;
    if (items.size() < 2) return;
    if (items.size() <= kInsertionMax) {
        for (std::size_t i = 1; i < items.size(); ++i) {
            T v = items[i];
            std::size_t j = i;
            for (; j > 0 && compare(items[j - 1], v) > 0; --j) items[j] = items[j - 1];
            items[j] = v;
        }
        return;
    }
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
}

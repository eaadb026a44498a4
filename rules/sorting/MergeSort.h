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

// The same order with the caller's work space (at least items.size()
// elements): runs of up to 32 are sorted by insertion, then merged pairwise
// through the work space, taking the left element on ties. Nothing is
// allocated; a smaller work space falls back to StableSortBy.
template <class T, class Compare>
void StableSortWithBuffer(std::span<T> items, Compare compare, std::span<T> work) {
    constexpr std::size_t kRun = 32;
    const std::size_t n = items.size();
    if (n < 2) return;
    if (work.size() < n) {
        StableSortBy(items, compare);
        return;
    }
    for (std::size_t lo = 0; lo < n; lo += kRun)
        StableSortBy(items.subspan(lo, std::min(kRun, n - lo)), compare);
    T* from = items.data();
    T* to = work.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t a = lo, b = mid, o = lo;
            while (a < mid && b < hi) to[o++] = compare(from[a], from[b]) > 0 ? from[b++] : from[a++];
            while (a < mid) to[o++] = from[a++];
            while (b < hi) to[o++] = from[b++];
        }
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}

// A stable sort that takes no memory of its own: runs of a few items sorted by
// insertion, then merged pairwise between the items and a scratch buffer the
// caller keeps (it grows to the largest count once and is reused after). Any
// stable sort under the same order gives the same sequence, so this one may
// stand in for std::stable_sort, which takes a buffer from the heap every call.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace battle {

template <class T, class Less>
void StableSortKept(std::span<T> items, std::vector<T>& scratch, Less less) {
    const std::size_t n = items.size();
    constexpr std::size_t kRun = 16;
    // Insertion: an item moves left only past items strictly greater.
    for (std::size_t first = 0; first < n; first += kRun) {
        const std::size_t last = std::min(n, first + kRun);
        for (std::size_t i = first + 1; i < last; ++i) {
            T v = std::move(items[i]);
            std::size_t j = i;
            for (; j > first && less(v, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
            items[j] = std::move(v);
        }
    }
    if (n <= kRun) return;
    if (scratch.size() < n) scratch.resize(n);
    // std::merge takes from the first range on ties: the earlier run's items stay first.
    T* from = items.data();
    T* to = scratch.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t first = 0; first < n; first += 2 * width) {
            const std::size_t mid = std::min(n, first + width), last = std::min(n, first + 2 * width);
            std::merge(std::make_move_iterator(from + first), std::make_move_iterator(from + mid),
                       std::make_move_iterator(from + mid), std::make_move_iterator(from + last), to + first, less);
        }
        std::swap(from, to);
    }
    if (from != items.data()) std::move(from, from + n, items.data());
}

}  // namespace battle

// Values grouped by a small integer key with a counting sort: the values of
// key k are list[start[k] .. start[k + 1]), in the order they were given. Two
// passes over the pairs and one over the keys, instead of a comparison sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Buckets (key, value) pairs whose keys are in 0..keys-1; next is the fill's
// cursor room (kept by the caller so repeated use allocates nothing).
inline void BucketPairs(std::span<const std::pair<int32_t, int32_t>> pairs, int32_t keys, std::vector<int32_t>& start,
                        std::vector<int32_t>& list, std::vector<int32_t>& next) {
    start.assign(static_cast<std::size_t>(keys) + 1, 0);
    for (const auto& [k, v] : pairs) ++start[static_cast<std::size_t>(k) + 1];
    for (int32_t k = 0; k < keys; ++k) start[static_cast<std::size_t>(k) + 1] += start[static_cast<std::size_t>(k)];
    list.assign(pairs.size(), 0);
    next.assign(start.begin(), start.end() - 1);
    for (const auto& [k, v] : pairs) list[static_cast<std::size_t>(next[static_cast<std::size_t>(k)]++)] = v;
}

// The values of one key; a key outside the buckets has none.
inline std::span<const int32_t> BucketOf(const std::vector<int32_t>& start, const std::vector<int32_t>& list, int32_t key) {
    if (key < 0 || static_cast<std::size_t>(key) + 1 >= start.size()) return {};
    const auto a = static_cast<std::size_t>(start[static_cast<std::size_t>(key)]);
    const auto b = static_cast<std::size_t>(start[static_cast<std::size_t>(key) + 1]);
    return std::span<const int32_t>(list).subspan(a, b - a);
}

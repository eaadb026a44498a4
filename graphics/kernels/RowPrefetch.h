// Asking for the rows of a rectangle ahead of the loop that reads them.
//
// The rows of a rectangle narrower than its surface lie apart in memory. The processor's own
// prefetch picks each row up only once its loads have begun, and a row of a few hundred pixels is
// done before it has caught up, so a loop over such rows waits on memory at the start of every
// row. A loop that asks for the lines of the row kRowsAhead rows on, before it works on the
// current one, finds them on the way. Full-width rows follow one another in memory, where the
// processor's prefetch keeps up by itself: they are left to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

inline constexpr int64_t kRowsAhead = 8;
inline constexpr std::size_t kCacheLineBytes = 64;

// Both helpers below are always inlined: the compiler takes a function whose only effect is a
// prefetch for one with none, and drops the calls to it.

// Asks for the lines that hold `count` words from `row` on (count > 0), to be read.
[[gnu::always_inline]] inline void PrefetchRowWords(const uint32_t* row, std::size_t count) {
    const auto first = reinterpret_cast<std::uintptr_t>(row) & ~std::uintptr_t{kCacheLineBytes - 1};
    const auto end = reinterpret_cast<std::uintptr_t>(row + count);
    for (std::uintptr_t line = first; line < end; line += kCacheLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
}

// Inside a loop over `rows` rows of `count` words `pitch` words apart, at row `j` starting at
// `row`: asks for the row kRowsAhead rows on, when there is one and the rows lie apart.
[[gnu::always_inline]] inline void PrefetchRowAhead(const uint32_t* row, std::ptrdiff_t pitch, int64_t j, int64_t rows,
                                                   std::size_t count) {
    if (j + kRowsAhead < rows && static_cast<std::ptrdiff_t>(count) < pitch)
        PrefetchRowWords(row + kRowsAhead * pitch, count);
}

}  // namespace kernels

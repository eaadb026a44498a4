// The route search's queue of open keys: a min-heap of distinct 64-bit keys.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "battle/field/GroundGrid.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VEXOR_KEYHEAP_WIDE 1
#else
#define VEXOR_KEYHEAP_WIDE 0
#endif

namespace battle {

#if VEXOR_KEYHEAP_WIDE
namespace keyheap_detail {
// KeyHeap's descent with the four children of a node compared at once, where
// the processor can: the least of the four in every lane after two rounds of
// swapping neighbours and keeping the smaller (signed compares, which order
// the keys as unsigned ones do since every key and pad lies below 2^63), and
// its place from the one lane that equals it (keys are distinct and a group
// the descent reads holds at least one key, smaller than the pads). The same
// places as the plain descent.
[[gnu::target("avx2,bmi")]] inline std::size_t HoleToLeafWide(uint64_t* k, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t first = 1; first < n; first = 4 * i + 1) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(k + first));
        const __m256i pairs = _mm256_shuffle_epi32(v, 0x4E);  // a1 a0 a3 a2
        const __m256i m = _mm256_blendv_epi8(v, pairs, _mm256_cmpgt_epi64(v, pairs));
        const __m256i halves = _mm256_permute4x64_epi64(m, 0x4E);  // the other half's least
        const __m256i least = _mm256_blendv_epi8(m, halves, _mm256_cmpgt_epi64(m, halves));
        const uint64_t lane = static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(v, least))));
        k[i] = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(least)));
        i = first + _tzcnt_u64(lane);
    }
    return i;
}
// The descent, then the key climbs from the leaf while its parent is larger (KeyHeap::ClimbFrom).
[[gnu::target("avx2,bmi")]] inline void SettleWide(uint64_t* k, std::size_t n, uint64_t key) {
    std::size_t i = HoleToLeafWide(k, n);
    while (i > 0) {
        const std::size_t up = (i - 1) / 4;
        if (k[up] < key) break;
        k[i] = k[up];
        i = up;
    }
    k[i] = key;
}
inline const bool kHasWideDescent = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0;
}();
}  // namespace keyheap_detail
#endif

// A min-heap of distinct keys, four children a node (fewer levels than a
// binary heap). A pop only marks the top taken; the first push after it fills
// the top's place: the hole goes down to a leaf along the smaller children
// and the pushed key climbs back from there (a key a step opens mostly
// belongs near the leaves, so it seldom climbs, and the descent asks no
// question whose answer the processor must guess), so a closed cell that
// opens one costs one descent and no second one. A pop that finds the top
// taken removes it first. The heap has room for every
// cell at once (a search opens each at most once), and the three slots past
// the last key hold kPad (above every key), so the last group of children
// always reads as four. The keys start three places into a block aligned to
// 32 bytes, so every group of four children (4i + 1 to 4i + 4) lies in one
// aligned quarter of a cache line, where the wide descent reads it in one
// load. Keys lie below kPad (the route search's below 2^56).
//
// Why a heap that takes keys in any order. Every key the search pushes is a
// neighbour's of the cell just popped, and every key held then is larger
// than the popped one. A neighbour's key is below it exactly when the
// neighbour's g + h is no larger (of equal g + h the newer is the smaller
// key). Onto costly ground (256 times the step) or a soft-blocked cell (8
// times) g + h rises by far more than h can fall in a step, but a plain step
// may lower it: the estimate halves the offsets before the root, losing up
// to 2^halvings - 1 of each, and a diagonal step costs 72,406 where the
// length is 72,407.7, so g + h may fall by a few dozen (up to 42 in the
// battles and castle routes measured). Pushes at or below the last pop are
// rare: about 1 in 65 on the castle routes (half of them a fall) and 1 in
// 280 in AI battles, and the key a pop pushes least is popped next about 1
// time in 20 and 1 in 100. A radix heap (buckets by the highest bit in which
// a key differs from the last one taken, the keys below it on a sorted
// stack taken first) gives the same order, but it cost a fifth more
// instructions than this heap on the castle routes: the keys are spread too
// finely for its buckets to save compares.
class KeyHeap {
public:
    static constexpr uint64_t kNone = UINT64_MAX;
    static constexpr uint64_t kPad = INT64_MAX;
    // Whether the descents compare four children at once (where the processor
    // can; on by default there). For the tests, which run both; the answer
    // is whether it is on.
    static bool UseWideDescent(bool on) {
#if VEXOR_KEYHEAP_WIDE
        wide_ = on && keyheap_detail::kHasWideDescent;
        return wide_;
#else
        (void)on;
        return false;
#endif
    }
    KeyHeap() : block_(new uint64_t[kGridCells + 4 + kAlign]) {
        const auto at = reinterpret_cast<std::uintptr_t>(block_.get());
        const std::size_t skip = ((kAlign - (at / sizeof(uint64_t)) % kAlign) % kAlign + 3) % kAlign;
        keys_ = block_.get() + skip;
    }
    void Clear() {
        n_ = 0;
        topTaken_ = false;
        keys_[0] = keys_[1] = keys_[2] = kPad;
    }
    void Push(uint64_t key) {
        assert(key < kPad);
        if (topTaken_) {
            topTaken_ = false;
            ReplaceTop(key);
        } else {
            PushHeap(key);
        }
    }
    // The smallest key, taken out into key; false when there is none.
    bool Pop(uint64_t& key) {
        if (topTaken_) {
            topTaken_ = false;
            PopHeap();
        }
        if (n_ == 0) return false;
        topTaken_ = true;
        key = keys_[0];
        return true;
    }
    // The smallest key, taken out; kNone when there is none.
    uint64_t Pop() {
        uint64_t key;
        return Pop(key) ? key : kNone;
    }
    // The keys held (a taken top counted).
    std::size_t Size() const { return n_; }

    // Takes out every key drop(key) answers true for (and the taken top) and
    // makes a heap of the rest. Keys are distinct, so the keys the pops give
    // do not depend on where the keys lie.
    template <class Drop>
    void DropIf(Drop drop) {
        if (topTaken_) {
            topTaken_ = false;
            PopHeap();
        }
        const std::size_t was = n_;
        std::size_t n = 0;
        for (std::size_t j = 0; j < was; ++j)
            if (!drop(keys_[j])) keys_[n++] = keys_[j];
        for (std::size_t j = n; j < was + 3; ++j) keys_[j] = kPad;
        n_ = n;
        for (std::size_t i = n_ > 1 ? (n_ - 2) / 4 + 1 : 0; i-- > 0;) SiftDown(i);
    }

private:
    static constexpr std::size_t kAlign = 4;  // keys in 32 bytes
    void PushHeap(uint64_t key) {
        const std::size_t i = n_++;
        keys_[n_ + 2] = kPad;
        ClimbFrom(i, key);
    }
    // The smallest of the four children from first and where it lies, chosen
    // without branches (the first of equal keys).
    struct Smallest {
        uint64_t key;
        std::size_t at;
    };
    static Smallest SmallestOfFour(const uint64_t* k, std::size_t first) {
        const uint64_t a0 = k[first], a1 = k[first + 1], a2 = k[first + 2], a3 = k[first + 3];
        const uint64_t m01 = a1 < a0 ? a1 : a0, m23 = a3 < a2 ? a3 : a2;
        const std::size_t i01 = a1 < a0 ? first + 1 : first, i23 = a3 < a2 ? first + 3 : first + 2;
        const bool right = m23 < m01;
        return {right ? m23 : m01, right ? i23 : i01};
    }
    // The hole at the top goes down to a leaf along the smaller children; the leaf's place.
    std::size_t HoleToLeaf() {
        uint64_t* const k = keys_;
        std::size_t i = 0;
        for (std::size_t first = 1; first < n_; first = 4 * i + 1) {
            const Smallest c = SmallestOfFour(k, first);
            k[i] = c.key;
            i = c.at;
        }
        return i;
    }
    // The key climbs from place i while its parent is larger, and is written where it stops.
    void ClimbFrom(std::size_t i, uint64_t key) {
        uint64_t* const k = keys_;
        while (i > 0) {
            const std::size_t up = (i - 1) / 4;
            if (k[up] < key) break;
            k[i] = k[up];
            i = up;
        }
        k[i] = key;
    }
    // The key at place i goes down while a child is smaller.
    void SiftDown(std::size_t i) {
        uint64_t* const k = keys_;
        const uint64_t key = k[i];
        for (std::size_t first = 4 * i + 1; first < n_; first = 4 * i + 1) {
            const Smallest c = SmallestOfFour(k, first);
            if (key < c.key) break;
            k[i] = c.key;
            i = c.at;
        }
        k[i] = key;
    }
    // The key takes the top's place.
    void ReplaceTop(uint64_t key) {
#if VEXOR_KEYHEAP_WIDE
        if (wide_) return keyheap_detail::SettleWide(keys_, n_, key);
#endif
        ClimbFrom(HoleToLeaf(), key);
    }
    // The last key takes the top's place: it seldom climbs, being one of the largest.
    void PopHeap() {
        const uint64_t last = keys_[--n_];
        keys_[n_] = kPad;
        if (n_ > 0) ReplaceTop(last);
    }
#if VEXOR_KEYHEAP_WIDE
    static inline bool wide_ = keyheap_detail::kHasWideDescent;
#endif
    std::unique_ptr<uint64_t[]> block_;
    uint64_t* keys_ = nullptr;
    std::size_t n_ = 0;
    bool topTaken_ = false;  // keys_[0] is taken: the next push replaces it, the next pop removes it
};

}  // namespace battle

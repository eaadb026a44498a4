// The route search's queue of open keys: a min-heap of distinct 64-bit keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "battle/field/GroundGrid.h"

namespace battle {

// A min-heap of distinct keys, four children a node (fewer levels than a
// binary heap). A pop only marks the top taken; the first push after it fills
// the top's place: the hole goes down to a leaf along the smaller children
// and the pushed key climbs back from there (a key a step opens mostly
// belongs near the leaves, so it seldom climbs, and the descent asks no
// question whose answer the processor must guess), so a closed cell that
// opens one costs one descent and no second one. A pop that finds the top
// taken removes it first. The heap has room for every
// cell at once (a search opens each at most once), and the three slots past
// the last key hold kNone, so the last group of children always reads as four
// and an empty heap's top is kNone. The keys start three places into a
// block aligned to 32 bytes, so every group of four children (4i + 1 to
// 4i + 4) lies in one aligned quarter of a cache line.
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
// finely for its buckets to save compares. A descent that compares the four
// children at once in vector registers (two rounds of swap and keep the
// smaller, the place from the lane equal to the least) took a tenth fewer
// instructions on the castle routes but a quarter more time: each level
// waits on the one before, and the vector compares, blends and the lane
// crossing make a longer chain a level than the scalar compares and moves.
class KeyHeap {
public:
    static constexpr uint64_t kNone = UINT64_MAX;
    KeyHeap() : block_(new uint64_t[kGridCells + 4 + kAlign]) {
        const auto at = reinterpret_cast<std::uintptr_t>(block_.get());
        const std::size_t skip = ((kAlign - (at / sizeof(uint64_t)) % kAlign) % kAlign + 3) % kAlign;
        keys_ = block_.get() + skip;
    }
    void Clear() {
        n_ = 0;
        topTaken_ = false;
        keys_[0] = keys_[1] = keys_[2] = kNone;
    }
    // Always inlined: the search's loop pushes from more than one place.
    __attribute__((always_inline)) void Push(uint64_t key) {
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
        for (std::size_t j = n; j < was + 3; ++j) keys_[j] = kNone;
        n_ = n;
        for (std::size_t i = n_ > 1 ? (n_ - 2) / 4 + 1 : 0; i-- > 0;) SiftDown(i);
    }

private:
    static constexpr std::size_t kAlign = 4;  // keys in 32 bytes
    void PushHeap(uint64_t key) {
        const std::size_t i = n_++;
        keys_[n_ + 2] = kNone;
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
    void ReplaceTop(uint64_t key) { ClimbFrom(HoleToLeaf(), key); }
    // The last key takes the top's place: it seldom climbs, being one of the largest.
    void PopHeap() {
        const uint64_t last = keys_[--n_];
        keys_[n_] = kNone;
        if (n_ > 0) ClimbFrom(HoleToLeaf(), last);
    }
    std::unique_ptr<uint64_t[]> block_;
    uint64_t* keys_ = nullptr;
    std::size_t n_ = 0;
    bool topTaken_ = false;  // keys_[0] is taken: the next push replaces it, the next pop removes it
};

}  // namespace battle

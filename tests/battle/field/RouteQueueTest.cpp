// The route search's queue against an ordered set: every key comes out least
// first, whatever the pushes, pops and drops between.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "battle/field/RouteQueue.h"

namespace {

using battle::KeyHeap;

struct QueueDraws {
    uint32_t s;
    uint32_t Next(uint32_t n) {
        s = s * 1103515245u + 12345u;
        return (s >> 8) % n;
    }
};

// How a case picks the estimates of the keys a pop pushes.
struct QueueCase {
    const char* name;
    uint64_t firstF;        // the first key's g + h
    uint32_t spread;        // a pushed key's g + h lies up to this above the popped one's
    uint32_t fall;          // ... or up to this below it (a rounded estimate)
    uint32_t sameShare;     // of 8 pushes, this many keep the popped g + h
    uint32_t children;      // pushes a pop makes, at most
    uint32_t dropEvery;     // a drop of every key whose order is odd after this many pops (0: none)
    uint64_t costlyStep;    // added to some pushes' g + h (256 times a step), 0: none
};

// Runs the case as a search runs the queue: a pop, then up to `children`
// pushes of newer orders, drops now and then, to the end or 16,000 keys;
// each pop is checked against the least key of the set.
void RunQueueCase(const QueueCase& c, uint32_t seed) {
    SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
    QueueDraws rng{seed};
    KeyHeap heap;
    heap.Clear();
    std::set<uint64_t> held;
    uint32_t order = 0;
    auto push = [&](uint64_t f) {
        const uint64_t key = f << 16 | (0xFFFFu - order++);
        heap.Push(key);
        held.insert(key);
    };
    push(c.firstF);
    uint32_t pops = 0;
    for (;;) {
        const uint64_t key = heap.Pop();
        if (held.empty()) {
            ASSERT_EQ(key, KeyHeap::kNone);
            break;
        }
        ASSERT_EQ(key, *held.begin()) << "pop " << pops;
        held.erase(held.begin());
        ++pops;
        const uint64_t f = key >> 16;
        const uint32_t n = rng.Next(c.children + 1);
        for (uint32_t j = 0; j < n && order < 16000; ++j) {
            const uint32_t pick = rng.Next(8);
            uint64_t pf = f;
            if (pick < c.sameShare) pf = f;
            else if (pick == 7 && c.fall > 0 && f > c.fall) pf = f - 1 - rng.Next(c.fall);
            else pf = f + 1 + rng.Next(c.spread);
            if (c.costlyStep && rng.Next(5) == 0) pf += c.costlyStep;
            push(pf);
        }
        if (c.dropEvery && pops % c.dropEvery == 0) {
            auto odd = [](uint64_t k) { return ((0xFFFFu - (k & 0xFFFFu)) & 1u) != 0; };
            heap.DropIf(odd);
            for (auto it = held.begin(); it != held.end();) it = odd(*it) ? held.erase(it) : std::next(it);
            ASSERT_EQ(heap.Size(), held.size());
            // A push at the popped g + h right after the cut: the newest, so the least.
            push(f);
        }
    }
    EXPECT_GT(pops, 200u);
}

TEST(RouteQueue, KeysComeOutLeastFirstAsAnOrderedSetGivesThem) {
    const QueueCase cases[] = {
        // Open ground: estimates rise by parts of a step, a few equal, a few fall.
        {"open ground", 3'000'000, 40'000, 42, 1, 5, 0, 0},
        // Many equal estimates: ties go to the newest key.
        {"equal ties", 1'000'000, 3, 0, 6, 4, 0, 0},
        // Keys that differ only in their order bits: every push keeps g + h.
        {"order bits only", 500'000, 1, 0, 8, 3, 0, 0},
        // Estimates that fall as often as they rise.
        {"falling estimates", 5'000'000, 60, 60, 2, 4, 0, 0},
        // Cuts: every 37th pop drops the keys of odd orders and pushes at the popped g + h.
        {"cuts", 2'000'000, 50'000, 42, 2, 6, 37, 0},
        // Cuts among ties.
        {"cuts among ties", 2'000'000, 2, 2, 5, 4, 11, 0},
        // Very large g behind stacked costly cells: keys near 2^56.
        {"stacked costly cells", (uint64_t{1} << 39) + 12345, 70'000, 42, 1, 5, 53, 256 * 72'406},
    };
    for (const QueueCase& c : cases)
        for (uint32_t seed : {1u, 77u, 2024u}) RunQueueCase(c, seed);
}

// Keys pushed after every key was taken, and a drop of everything.
TEST(RouteQueue, EmptiesAndRefillsAfterADropOfEveryKey) {
    KeyHeap heap;
    heap.Clear();
    EXPECT_EQ(heap.Pop(), KeyHeap::kNone);
    for (uint64_t k = 10; k > 0; --k) heap.Push(k << 16 | k);
    EXPECT_EQ(heap.Pop(), uint64_t{1} << 16 | 1);
    heap.DropIf([](uint64_t) { return true; });
    EXPECT_EQ(heap.Size(), 0u);
    EXPECT_EQ(heap.Pop(), KeyHeap::kNone);
    heap.Push(7);
    heap.Push(3);
    heap.Push(5);
    EXPECT_EQ(heap.Pop(), 3u);
    EXPECT_EQ(heap.Pop(), 5u);
    EXPECT_EQ(heap.Pop(), 7u);
    EXPECT_EQ(heap.Pop(), KeyHeap::kNone);
}

}  // namespace

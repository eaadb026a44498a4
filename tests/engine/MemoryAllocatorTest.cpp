#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "engine/CMemoryAllocator.h"
#include "engine/HeapAllocator.h"

namespace zngl {
namespace {

// A heap over a 1 MiB block of plain memory, with a counting fallback.
struct EngineHeapFixture : ::testing::Test {
    std::vector<unsigned char> memory = std::vector<unsigned char>(1 << 20);
    CHeapAllocator fallback;
    CMemoryAllocator heap;
    void SetUp() override {
        heap.SetFallback(&fallback);
        ASSERT_TRUE(heap.Initialize(memory.data(), memory.size(), 4, 4, 16));
        initialLargest = heap.GetLargestFreeSize();
    }
    std::size_t initialLargest = 0;
    bool Inside(const void* p) const {
        auto* b = static_cast<const unsigned char*>(p);
        return b >= memory.data() && b < memory.data() + memory.size();
    }
};

struct AllocCase {
    std::size_t size;
    std::size_t alignment;  // 0 = plain Allocate
    AllocTag tag;
};

TEST_F(EngineHeapFixture, TableOfSizesAlignmentsAndTags) {
    const AllocCase cases[] = {
        {0, 0, {37, 0}},     {1, 0, {37, 0}},     {15, 0, {15, 0}},     {16, 0, {1, 2}},
        {17, 0, {37, 0}},    {100, 0, {37, 0}},   {464, 0, {37, 0}},    {465, 0, {37, 0}},
        {4096, 0, {15, 0}},  {65536, 0, {37, 0}}, {8, 4, {37, 0}},      {8, 16, {37, 0}},
        {8, 32, {15, 0}},    {100, 64, {37, 0}},  {1000, 256, {37, 0}}, {24, 4096, {37, 0}},
    };
    std::vector<void*> blocks;
    std::size_t expectUsed = 0;
    for (const AllocCase& c : cases) {
        void* p = c.alignment ? heap.AllocateAligned(c.size, c.alignment, c.tag) : heap.Allocate(c.size, c.tag);
        ASSERT_NE(p, nullptr) << c.size << "/" << c.alignment;
        EXPECT_TRUE(Inside(p));
        const std::size_t align = c.alignment > 16 ? c.alignment : 16;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << c.size << "/" << c.alignment;
        EXPECT_EQ(BlockSize(p), c.size);
        EXPECT_EQ(BlockTag(p).tag, c.tag.tag);
        EXPECT_EQ(BlockTag(p).sub, c.tag.sub);
        EXPECT_EQ(BlockOwner(p), &heap);
        std::memset(p, 0xA5, c.size);  // the whole block is writable (ASan would complain otherwise)
        blocks.push_back(p);
        expectUsed += c.size;
        EXPECT_EQ(heap.GetUsedSize(), expectUsed);
        ASSERT_EQ(heap.Check(), 1);
    }
    EXPECT_EQ(heap.GetLiveCount(), blocks.size());
    const std::size_t peak = heap.GetPeakSize();
    EXPECT_EQ(peak, expectUsed);
    for (void* p : blocks) heap.Free(p);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetPeakSize(), peak);
    EXPECT_EQ(heap.Check(), 1);
    EXPECT_EQ(fallback.GetLiveCount(), 0u);  // nothing leaked to the fallback
    // Everything merges back into one free chunk.
    EXPECT_EQ(heap.GetLargestFreeSize(), initialLargest);
}

TEST_F(EngineHeapFixture, BadAlignmentAndHugeSizesReturnNull) {
    EXPECT_EQ(heap.AllocateAligned(16, 24), nullptr);
    EXPECT_EQ(heap.AllocateAligned(16, 0), nullptr);
    EXPECT_EQ(heap.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 64), nullptr);
    EXPECT_EQ(heap.Allocate(memory.size()), nullptr);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, ExhaustionReturnsNullAndRecovers) {
    std::vector<void*> blocks;
    while (void* p = heap.Allocate(1000)) blocks.push_back(p);
    EXPECT_GT(blocks.size(), 900u);
    EXPECT_EQ(heap.Allocate(1000), nullptr);
    EXPECT_EQ(fallback.GetLiveCount(), 0u);  // exhaustion never falls back
    EXPECT_EQ(heap.Check(), 1);
    heap.Free(blocks.back());
    blocks.pop_back();
    void* again = heap.Allocate(1000);
    EXPECT_NE(again, nullptr);
    blocks.push_back(again);
    for (void* p : blocks) heap.Free(p);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, SmallFreedBlocksAreMergedWhenSpaceRunsOut) {
    // Fill the heap with small blocks, free them all, then ask for one large block:
    // the freed small chunks must be merged to serve it.
    std::vector<void*> blocks;
    while (void* p = heap.Allocate(32)) blocks.push_back(p);
    for (void* p : blocks) heap.Free(p);
    EXPECT_EQ(heap.Check(), 1);
    void* big = heap.Allocate(memory.size() / 2);
    ASSERT_NE(big, nullptr);
    heap.Free(big);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, LargestFreeSizeCanBeTakenWhole) {
    void* a = heap.Allocate(5000);
    const std::size_t largest = heap.GetLargestFreeSize();
    void* all = heap.Allocate(largest);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(heap.Allocate(1), nullptr);
    EXPECT_EQ(heap.GetLargestFreeSize(), 0u);
    heap.Free(all);
    heap.Free(a);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, FillerPlacesABlockAtTheTopWithoutAHole) {
    // The strategy code's placement: filler of (largest - N - 96), the N-byte
    // block, then the filler is freed; the block lands at the top of the space.
    const std::size_t n = 64 * 1024;
    void* low = heap.Allocate(100);
    const std::size_t largest = heap.GetLargestFreeSize();
    void* filler = heap.Allocate(largest - n - 96);
    ASSERT_NE(filler, nullptr);
    void* arena = heap.Allocate(n);
    ASSERT_NE(arena, nullptr);
    EXPECT_GT(arena, filler);
    heap.Free(filler);
    // The space below the arena is one free area again.
    EXPECT_GE(heap.GetLargestFreeSize(), largest - n - 96);
    EXPECT_EQ(heap.Check(), 1);
    heap.Free(arena);
    heap.Free(low);
    EXPECT_EQ(heap.GetLargestFreeSize(), initialLargest);
}

TEST_F(EngineHeapFixture, ReallocateGrowsShrinksAndFailsSoftly) {
    auto* p = static_cast<unsigned char*>(heap.Allocate(600, AllocTag{15, 0}));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 600; ++i) p[i] = static_cast<unsigned char>(i);
    // Grows in place while the neighbour is free.
    auto* q = static_cast<unsigned char*>(heap.Reallocate(p, 5000, AllocTag{37, 0}));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q, p);
    EXPECT_EQ(BlockSize(q), 5000u);
    EXPECT_EQ(BlockTag(q).tag, 37);
    // Blocked by a neighbour: moves, keeping the bytes.
    void* wall = heap.Allocate(10);
    auto* r = static_cast<unsigned char*>(heap.Reallocate(q, 9000));
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(r[i], static_cast<unsigned char>(i));
    // Shrinks in place.
    EXPECT_EQ(heap.Reallocate(r, 700), r);
    EXPECT_EQ(heap.GetUsedSize(), 710u);
    // Too large: null, old block intact.
    EXPECT_EQ(heap.Reallocate(r, memory.size()), nullptr);
    EXPECT_EQ(BlockSize(r), 700u);
    EXPECT_EQ(r[599], static_cast<unsigned char>(599));
    // Size 0 frees; null allocates.
    EXPECT_EQ(heap.Reallocate(r, 0), nullptr);
    void* fresh = heap.Reallocate(nullptr, 64);
    EXPECT_NE(fresh, nullptr);
    heap.Free(fresh);
    heap.Free(wall);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, ZeroedBlocksAreZeroEvenWhenReused) {
    auto* p = static_cast<unsigned char*>(heap.Allocate(200));
    std::memset(p, 0xFF, 200);
    heap.Free(p);
    auto* z = static_cast<unsigned char*>(heap.AllocateZeroed(200));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(z[i], 0) << i;
    heap.Free(z);
}

// A heap told that its block was zero clears only what was written before:
// random allocations, growths, frees and clears, every byte handed out is
// scribbled on, and every zeroed allocation still reads all zero.
TEST(EngineHeapZeroedBlock, ZeroedAllocationsStayZeroAfterAnyReuse) {
    std::vector<unsigned char> memory(1 << 20, 0);
    CHeapAllocator fallback;
    CMemoryAllocator heap;
    heap.SetFallback(&fallback);
    ASSERT_TRUE(heap.Initialize(memory.data(), memory.size(), 4, 4, 16));
    heap.DeclareBlockZeroed();
    std::mt19937 rng(77);
    std::vector<std::pair<unsigned char*, std::size_t>> live;
    for (int step = 0; step < 4000; ++step) {
        const unsigned pick = rng() % 10;
        if (pick < 4 || live.empty()) {
            const std::size_t size = (rng() % 4 == 0) ? rng() % 40000 : rng() % 700;
            const bool zero = rng() % 2 == 0;
            auto* p = static_cast<unsigned char*>(zero ? heap.AllocateZeroed(size) : heap.Allocate(size));
            if (!p) continue;
            if (zero) {
                for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << "step " << step << " byte " << i;
            }
            std::memset(p, 0xA5, size);
            live.emplace_back(p, size);
        } else if (pick < 6) {
            auto& [p, size] = live[rng() % live.size()];
            const std::size_t grown = size + rng() % 3000;
            if (auto* q = static_cast<unsigned char*>(heap.Reallocate(p, grown))) {
                std::memset(q, 0x5A, grown);
                p = q;
                size = grown;
            }
        } else if (pick < 9) {
            const std::size_t i = rng() % live.size();
            heap.Free(live[i].first);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (rng() % 50 == 0) {
            heap.Clear();
            live.clear();
        }
    }
    EXPECT_EQ(heap.Check(), 1);
}

// The cases the random walk meets only rarely: the top block freed at once
// and merged back (the heap's own words lie inside the next block), and a
// block grown in place before it is freed.
TEST(EngineHeapZeroedBlock, MergedAndGrownBlocksAreClearedWhenReused) {
    std::vector<unsigned char> memory(1 << 20, 0);
    CMemoryAllocator heap;
    ASSERT_TRUE(heap.Initialize(memory.data(), memory.size(), 4, 4, 16));
    heap.DeclareBlockZeroed();
    auto allZero = [](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != 0) return false;
        return true;
    };
    auto* a = static_cast<unsigned char*>(heap.Allocate(600));
    std::memset(a, 0xA5, 600);
    heap.Free(a);
    auto* z = static_cast<unsigned char*>(heap.AllocateZeroed(4000));
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(allZero(z, 4000));
    auto* g = static_cast<unsigned char*>(heap.Reallocate(z, 20000));
    ASSERT_EQ(g, z);  // grown in place into the free rest
    std::memset(g, 0x5A, 20000);
    heap.Free(g);
    auto* y = static_cast<unsigned char*>(heap.AllocateZeroed(30000));
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(allZero(y, 30000));
}

// The point of the declaration: bytes nobody has used are not written again.
// (The test breaks the promise on purpose to see that no clearing happens.)
TEST(EngineHeapZeroedBlock, UntouchedBytesAreNotClearedAgain) {
    std::vector<unsigned char> memory(1 << 20, 0);
    CMemoryAllocator heap;
    ASSERT_TRUE(heap.Initialize(memory.data(), memory.size(), 4, 4, 16));
    heap.DeclareBlockZeroed();
    auto* first = static_cast<unsigned char*>(heap.AllocateZeroed(1000));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0xEE, 1000);
    // Beyond everything handed out so far.
    unsigned char* far = first + 200000;
    *far = 0x77;
    auto* big = static_cast<unsigned char*>(heap.AllocateZeroed(400000));
    ASSERT_NE(big, nullptr);
    ASSERT_LE(big, far);
    EXPECT_EQ(*far, 0x77);
    // Declared late (a block is live): ignored, zeroed allocations clear.
    std::vector<unsigned char> dirty(1 << 16, 0xFF);
    CMemoryAllocator other;
    ASSERT_TRUE(other.Initialize(dirty.data(), dirty.size(), 4, 4, 16));
    void* keep = other.Allocate(16);
    other.DeclareBlockZeroed();
    auto* z = static_cast<unsigned char*>(other.AllocateZeroed(5000));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(z[i], 0) << i;
    other.Free(z);
    other.Free(keep);
}

TEST_F(EngineHeapFixture, DetachSendsLaterCallsToTheFallback) {
    void* before = heap.Allocate(100);
    ASSERT_TRUE(Inside(before));
    heap.Detach();
    EXPECT_FALSE(heap.IsInitialized());
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    void* after = heap.Allocate(100, AllocTag{15, 0});
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(Inside(after));
    EXPECT_EQ(BlockOwner(after), &fallback);
    EXPECT_EQ(fallback.GetUsedSize(), 100u);
    heap.Free(before);  // a block of the forgotten heap: ignored, memory untouched
    heap.Free(after);   // handed to the fallback that made it
    EXPECT_EQ(fallback.GetUsedSize(), 0u);
    EXPECT_NE(heap.Check(), 0);  // the fallback's check
}

TEST(EngineMemoryAllocator, EmptyHeapUsesFallbackAndInitializeRejectsBadLayouts) {
    CHeapAllocator fallback;
    CMemoryAllocator heap;
    heap.SetFallback(&fallback);
    void* p = heap.Allocate(50);
    EXPECT_EQ(BlockOwner(p), &fallback);
    heap.Free(p);
    alignas(16) static unsigned char small[48];
    EXPECT_FALSE(heap.Initialize(small, sizeof small, 4, 4, 16));  // too small for one chunk
    std::vector<unsigned char> block(4096);
    EXPECT_FALSE(heap.Initialize(nullptr, 4096, 4, 4, 16));
    EXPECT_FALSE(heap.Initialize(block.data(), block.size(), 3, 4, 16));
    EXPECT_FALSE(heap.Initialize(block.data(), block.size(), 4, 4, 0));
    EXPECT_FALSE(heap.Initialize(block.data(), block.size(), 4, 4, 33));
    EXPECT_FALSE(heap.IsInitialized());
    // An odd start and size are trimmed to the alignment.
    ASSERT_TRUE(heap.Initialize(block.data() + 3, block.size() - 5, 4, 4, 16));
    void* q = heap.Allocate(100);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 16, 0u);
    EXPECT_EQ(heap.Check(), 1);
    heap.Free(q);
}

TEST(EngineMemoryAllocator, LargerAlignmentShiftAlignsEveryBlock) {
    std::vector<unsigned char> block(1 << 16);
    CMemoryAllocator heap;
    ASSERT_TRUE(heap.Initialize(block.data(), block.size(), 6, 6, 8));
    std::vector<void*> v;
    for (std::size_t s : {1u, 63u, 64u, 65u, 1000u}) {
        void* p = heap.Allocate(s);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        v.push_back(p);
    }
    EXPECT_EQ(heap.Check(), 1);
    for (void* p : v) heap.Free(p);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, FreeThroughTheOwner) {
    // A block of another allocator given to this heap goes back to its owner;
    // FreeBlock finds the owner from the block itself.
    void* foreign = fallback.Allocate(40);
    heap.Free(foreign);
    EXPECT_EQ(fallback.GetLiveCount(), 0u);
    void* mine = heap.Allocate(40);
    fallback.Free(mine);  // the default heap hands it back to this heap
    EXPECT_EQ(heap.GetLiveCount(), 0u);
    void* again = heap.Allocate(40);
    FreeBlock(again);
    EXPECT_EQ(heap.GetLiveCount(), 0u);
    // A second free of the same block is ignored.
    void* twice = heap.Allocate(700);
    heap.Free(twice);
    const std::size_t largest = heap.GetLargestFreeSize();
    heap.Free(twice);
    EXPECT_EQ(heap.GetLargestFreeSize(), largest);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, ClearDropsEverythingAndKeepsPeak) {
    for (int i = 0; i < 100; ++i) ASSERT_NE(heap.Allocate(static_cast<std::size_t>(i * 13)), nullptr);
    const std::size_t peak = heap.GetPeakSize();
    heap.Clear();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetLiveCount(), 0u);
    EXPECT_EQ(heap.GetPeakSize(), peak);
    EXPECT_EQ(heap.GetLargestFreeSize(), initialLargest);
    EXPECT_EQ(heap.Check(), 1);
}

TEST_F(EngineHeapFixture, LiveBlockReportListsEveryBlock) {
    void* a = heap.Allocate(10, AllocTag{37, 0});
    void* b = heap.AllocateAligned(20, 64, AllocTag{15, 1});
    void* c = heap.Allocate(30, AllocTag{37, 0});
    heap.Free(c);
    std::map<const void*, LiveBlock> seen;
    const std::size_t n = heap.ReportLiveBlocks(
        [](void* user, const LiveBlock& blk) { (*static_cast<std::map<const void*, LiveBlock>*>(user))[blk.block] = blk; },
        &seen);
    EXPECT_EQ(n, 2u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[a].size, 10u);
    EXPECT_EQ(seen[b].size, 20u);
    EXPECT_EQ(seen[b].tag.tag, 15);
    EXPECT_EQ(seen[b].tag.sub, 1);
    EXPECT_EQ(heap.ReportLiveBlocks(nullptr, nullptr), 2u);  // counting frees nothing
    EXPECT_EQ(heap.GetLiveCount(), 2u);
    heap.Free(a);
    heap.Free(b);
}

TEST_F(EngineHeapFixture, RandomWorkloadKeepsTheHeapSound) {
    // Random allocations, reallocations and frees against a model of what each
    // block must hold; the heap is checked as it goes.
    std::mt19937 rng(12345);
    struct Live {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    std::size_t used = 0;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 10;
        if (op < 5 || live.empty()) {
            const std::size_t size = (rng() % 4 == 0) ? rng() % 20000 : rng() % 300;
            const std::size_t align = std::size_t{1} << (rng() % 8);
            auto* p = static_cast<unsigned char*>(align > 16 ? heap.AllocateAligned(size, align) : heap.Allocate(size));
            if (!p) continue;
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % (align > 16 ? align : 16), 0u);
            const auto fill = static_cast<unsigned char>(rng());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
            used += size;
        } else if (op < 7) {
            Live& l = live[rng() % live.size()];
            const std::size_t size = rng() % 3000;
            auto* q = static_cast<unsigned char*>(heap.Reallocate(l.p, size));
            if (size == 0) {
                used -= l.size;
                l = live.back();
                live.pop_back();
                continue;
            }
            if (!q) continue;
            const std::size_t keep = size < l.size ? size : l.size;
            for (std::size_t i = 0; i < keep; ++i) ASSERT_EQ(q[i], l.fill);
            std::memset(q, l.fill, size);
            used = used - l.size + size;
            l.p = q;
            l.size = size;
        } else {
            const std::size_t i = rng() % live.size();
            for (std::size_t k = 0; k < live[i].size; ++k) ASSERT_EQ(live[i].p[k], live[i].fill);
            heap.Free(live[i].p);
            used -= live[i].size;
            live[i] = live.back();
            live.pop_back();
        }
        ASSERT_EQ(heap.GetUsedSize(), used);
        if (step % 1000 == 0) {
            ASSERT_EQ(heap.Check(), 1) << step;
        }
    }
    for (const Live& l : live) heap.Free(l.p);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.Check(), 1);
    EXPECT_EQ(heap.GetLargestFreeSize(), initialLargest);
    EXPECT_EQ(fallback.GetLiveCount(), 0u);
}

TEST_F(EngineHeapFixture, CheckFindsDamage) {
    auto* p = static_cast<unsigned char*>(heap.Allocate(100));
    ASSERT_EQ(heap.Check(), 1);
    unsigned char saved[48];
    std::memcpy(saved, p - 48, 48);
    std::memset(p - 48, 0x11, 48);  // overwrite the chunk link and block record
    EXPECT_EQ(heap.Check(), 0);
    std::memcpy(p - 48, saved, 48);
    EXPECT_EQ(heap.Check(), 1);
    heap.Free(p);
}

}  // namespace
}  // namespace zngl

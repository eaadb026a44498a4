/*
 * Tests the general heap allocator through its public calls: what a block records about itself,
 * alignment, reallocation, an optional size limit, and use of the shared default instance from
 * several threads. Used size counts the bytes requested, so each test can predict it exactly and
 * finds a leak when it doesn't return to its starting value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/HeapAllocator.h"

namespace zngl {
namespace {

TEST(EngineHeapAllocator, BlocksCarrySizeTagAndOwner) {
    CHeapAllocator a;
    void* p = a.Allocate(100, AllocTag{15, 3});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(BlockSize(p), 100u);
    EXPECT_EQ(BlockTag(p).tag, 15);
    EXPECT_EQ(BlockTag(p).sub, 3);
    EXPECT_EQ(BlockOwner(p), &a);
    EXPECT_EQ(a.GetUsedSize(), 100u);
    EXPECT_NE(a.Check(), 0);
    // FreeBlock gets only the pointer and finds the allocator through the block's own record; the
    // used size falling to 0 shows that it reached this one.
    FreeBlock(p);
    EXPECT_EQ(a.GetUsedSize(), 0u);
    EXPECT_EQ(a.GetPeakSize(), 100u);
}

TEST(EngineHeapAllocator, AlignedZeroedAndReallocate) {
    CHeapAllocator a;
    for (std::size_t align : {16u, 32u, 64u, 256u, 4096u}) {
        void* p = a.AllocateAligned(40, align);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << align;
        std::memset(p, 0x5A, 40);
        // Reallocate isn't told the alignment, so the allocator has to keep it with the block.
        // Byte 39 is the last of the old 40 and shows that the whole content was carried over.
        void* q = a.Reallocate(p, 400);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % align, 0u) << align;
        EXPECT_EQ(static_cast<unsigned char*>(q)[39], 0x5A);
        EXPECT_EQ(BlockSize(q), 400u);
        a.Free(q);
    }
    EXPECT_EQ(a.AllocateAligned(16, 24), nullptr);  // not a power of two
    auto* z = static_cast<unsigned char*>(a.AllocateZeroed(1000));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(z[i], 0);
    // Reallocating to size 0 frees the block, so null is no failure here; the used size below
    // confirms it.
    EXPECT_EQ(a.Reallocate(z, 0), nullptr);
    EXPECT_EQ(a.GetUsedSize(), 0u);
    EXPECT_NE(a.Check(), 0);
}

TEST(EngineHeapAllocator, LimitMakesItFinite) {
    CHeapAllocator a(1000);
    void* p = a.Allocate(600);
    ASSERT_NE(p, nullptr);
    // 1000 - 600 = 400: bookkeeping isn't charged to the limit, so 400 still fits and 401 doesn't.
    EXPECT_EQ(a.GetLargestFreeSize(), 400u);
    EXPECT_EQ(a.Allocate(401), nullptr);
    void* q = a.Allocate(400);
    EXPECT_NE(q, nullptr);
    EXPECT_EQ(a.Reallocate(p, 700), nullptr);  // old block stays valid
    EXPECT_EQ(BlockSize(p), 600u);
    a.Free(p);
    a.Free(q);
}

TEST(EngineHeapAllocator, DefaultAllocatorIsSharedAndThreadSafe) {
    IMemoryAllocator& d = GetDefaultAllocator();
    EXPECT_EQ(&d, &GetDefaultAllocator());
    // The instance is shared by the whole process and may already hold blocks, so the end is
    // compared with this value, not with 0.
    const std::size_t before = d.GetUsedSize();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&d, t] {
            std::vector<void*> v;
            for (int i = 0; i < 2000; ++i) {
                // Sizes run from 16 to 315 and are shifted by the thread number; every third block
                // is freed at once, which mixes frees with allocations across the threads.
                v.push_back(d.Allocate(static_cast<std::size_t>(16 + (i * 7 + t) % 300)));
                if (i % 3 == 0) {
                    d.Free(v.back());
                    v.pop_back();
                }
            }
            for (void* p : v) d.Free(p);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(d.GetUsedSize(), before);
    EXPECT_NE(d.Check(), 0);
}

}  // namespace
}  // namespace zngl

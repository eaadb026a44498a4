/*
 * Checks the text that FormatLiveBlocks builds from an allocator's live blocks, once over a fixed
 * buffer and once over the process heap. Blocks are allocated with tags, the report is searched
 * for its total, tag and block lines, and the blocks are then freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AllocatorReport.h"
#include "engine/CMemoryAllocator.h"
#include "engine/HeapAllocator.h"

namespace zngl {
namespace {

TEST(EngineAllocatorReport, SummarisesByTagAndListsBlocks) {
    std::vector<unsigned char> block(1 << 16);
    CMemoryAllocator heap;
    ASSERT_TRUE(heap.Initialize(block.data(), block.size()));
    void* a = heap.Allocate(100, AllocTag{37, 0});
    void* b = heap.Allocate(200, AllocTag{37, 0});
    void* c = heap.Allocate(50, AllocTag{15, 0});
    // The 2 limits the listed blocks, not the sums: the total still covers 100 + 200 + 50 = 350
    // bytes in three blocks.
    const std::string text = FormatLiveBlocks(heap, 2);
    EXPECT_NE(text.find("3 live blocks, 350 bytes in use"), std::string::npos) << text;
    EXPECT_NE(text.find("tag 37/0: 2 blocks, 300 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("tag 15/0: 1 blocks, 50 bytes"), std::string::npos) << text;
    std::size_t listed = 0;
    // The spaces around the word keep summary text such as "2 blocks," out of the count.
    for (std::size_t at = text.find("  block "); at != std::string::npos; at = text.find("  block ", at + 1)) ++listed;
    EXPECT_EQ(listed, 2u);
    EXPECT_EQ(heap.GetLiveCount(), 3u);  // the report frees nothing
    heap.Free(a);
    heap.Free(b);
    heap.Free(c);
    EXPECT_NE(FormatLiveBlocks(heap).find("0 live blocks, 0 bytes in use"), std::string::npos);
}

TEST(EngineAllocatorReport, ProcessHeapReportsItsBlocks) {
    CHeapAllocator heap;
    // The alignment of 256 must not show in the reported size, which stays at the 64 bytes asked
    // for.
    void* p = heap.AllocateAligned(64, 256, AllocTag{5, 6});
    const std::string text = FormatLiveBlocks(heap);
    EXPECT_NE(text.find("1 live blocks, 64 bytes in use"), std::string::npos) << text;
    EXPECT_NE(text.find("size 64 tag 5/6"), std::string::npos) << text;
    heap.Free(p);
}

}  // namespace
}  // namespace zngl

// The slots of the additive and subtractive operators in BlitKernelTable: which are filled,
// which share a kernel, and that the plain half of every operator 0 to 11 is complete.
#include <gtest/gtest.h>

#include <set>

#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/KernelTable.h"

namespace {

constexpr uint32_t kScales[] = {0, kBlitBilinearBit, kBlitNearestBit};

bool OneToOneOnly(uint32_t op) { return op == 5 || op == 9 || op == 11; }
bool IgnoresGlobalAlpha(uint32_t op) { return op == 4 || op == 5 || op == 8 || op == 9; }

TEST(AddSubTable, EveryPlainSlotOfOperators0To11IsFilled) {
    for (uint32_t op = 0; op < 12; ++op) {
        for (uint32_t scale : kScales) {
            if (scale != 0 && OneToOneOnly(op)) continue;
            for (uint32_t f = 0; f <= kBlitFlagMask; f += 0x10) {
                const uint32_t i = op | f | scale;
                EXPECT_NE(BlitKernelTable[i], nullptr) << "plain slot 0x" << std::hex << i;
                EXPECT_NE(BlitKernelTable[i | kBlitSse2Bit], nullptr) << "SSE2 slot 0x" << std::hex << (i | kBlitSse2Bit);
            }
        }
    }
}

TEST(AddSubTable, FilledSlotsNumber1920) {
    int filled = 0;
    for (uint32_t i = 0; i < kBlitKernelCount; ++i) filled += BlitKernelTable[i] != nullptr ? 1 : 0;
    EXPECT_EQ(filled, 1920);
}

TEST(AddSubTable, OperatorsWithoutScaledKernelsLeaveThoseSlotsEmpty) {
    for (uint32_t op : {5u, 9u, 11u}) {
        for (uint32_t scale : {kBlitBilinearBit, kBlitNearestBit}) {
            for (uint32_t f = 0; f < 0x400; f += 0x10) {
                EXPECT_EQ(BlitKernelTable[op | f | scale], nullptr) << "slot 0x" << std::hex << (op | f | scale);
            }
        }
    }
    for (uint32_t op = 12; op < 16; ++op)
        for (uint32_t rest = 0; rest < kBlitKernelCount; rest += 0x10) EXPECT_EQ(BlitKernelTable[op | rest], nullptr);
}

TEST(AddSubTable, SharingRules) {
    for (uint32_t op = 4; op < 12; ++op) {
        for (uint32_t scale : kScales) {
            if (scale != 0 && OneToOneOnly(op)) continue;
            for (uint32_t f = 0; f <= kBlitFlagMask; f += 0x10) {
                const uint32_t i = op | f | scale;
                SCOPED_TRACE(testing::Message() << "slot 0x" << std::hex << i);
                // Operators 4, 6, 7, 8 and 10 have SSE2 kernels of their own at every scale; the
                // other odd operators never get any.
                if (kernels::HasSse2Variant(op, scale, f)) {
                    EXPECT_NE(BlitKernelTable[i | kBlitSse2Bit], BlitKernelTable[i]);
                } else {
                    EXPECT_EQ(BlitKernelTable[i | kBlitSse2Bit], BlitKernelTable[i]);
                }
                // The global alpha bit.
                if ((f & kBlitAlphaBit) == 0) {
                    if (IgnoresGlobalAlpha(op)) {
                        EXPECT_EQ(BlitKernelTable[i | kBlitAlphaBit], BlitKernelTable[i]);
                    } else {
                        EXPECT_NE(BlitKernelTable[i | kBlitAlphaBit], BlitKernelTable[i]);
                    }
                }
                // The constant-depth bit counts only with a depth test or write.
                if ((f & kBlitConstDepthBit) == 0) {
                    if ((f & (kBlitDepthTestBit | kBlitDepthWriteBit)) == 0) {
                        EXPECT_EQ(BlitKernelTable[i | kBlitConstDepthBit], BlitKernelTable[i]);
                    } else {
                        EXPECT_NE(BlitKernelTable[i | kBlitConstDepthBit], BlitKernelTable[i]);
                    }
                }
            }
        }
    }
}

// 224 plain additive kernels and 42 + 84 + 84 SSE2 ones (operators 4, 6 and 7 at every scale),
// 168 plain subtractive kernels and 42 + 84 SSE2 ones (operators 8 and 10 at every scale); no
// kernel serves two operators or two scales.
TEST(AddSubTable, DistinctKernelsPerFamily) {
    auto count = [](uint32_t firstOp) {
        std::set<BlitKernel> kernels;
        for (uint32_t op = firstOp; op < firstOp + 4; ++op)
            for (uint32_t scale : kScales)
                for (uint32_t f = 0; f < 0x400; f += 0x10)
                    if (BlitKernelTable[op | f | scale] != nullptr) kernels.insert(BlitKernelTable[op | f | scale]);
        return kernels.size();
    };
    EXPECT_EQ(count(4), 224u + 42u + 84u + 84u);
    EXPECT_EQ(count(8), 168u + 42u + 84u);
    std::set<BlitKernel> all;
    size_t groups = 0;
    for (uint32_t op = 4; op < 12; ++op) {
        for (uint32_t scale : kScales) {
            std::set<BlitKernel> group;
            for (uint32_t f = 0; f < 0x400; f += 0x10)
                if (BlitKernelTable[op | f | scale] != nullptr) group.insert(BlitKernelTable[op | f | scale]);
            groups += group.size();
            all.insert(group.begin(), group.end());
        }
    }
    EXPECT_EQ(all.size(), groups);
}

}  // namespace

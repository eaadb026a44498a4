// Widening RGB565 words: every word against the exact channel scaling, and the eight-word form
// against the plain one at every run length and starting offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/kernels/Widen565.h"

namespace {

// The loop counter is 32 bits wide, since a 16-bit one would wrap before reaching 65536. The
// division is exact: 0x8410 has r 16, g 32, b 16 and gives 131, 129, 131, so 0xFF838183, where
// repeating the high bits would give 132 for r.
TEST(Widen565Test, EveryWordScalesEachChannelTo255RoundedDown) {
    for (uint32_t v = 0; v < 65536; ++v) {
        const uint32_t r = v >> 11, g = v >> 5 & 63, b = v & 31;
        const uint32_t expected = 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
        ASSERT_EQ(kernels::Widen565(static_cast<uint16_t>(v)), expected) << v;
    }
}

TEST(Widen565Test, TheEightWordFormGivesThePlainWords) {
    std::vector<uint16_t> in(65536 + 16);
    // The odd multiplier makes any 65536 consecutive entries hold every word value once, so the
    // longest run covers them all from each start.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint16_t>(i * 40503u);
    for (const std::size_t start : {0u, 1u, 3u, 7u}) {
        for (const std::size_t count : {0u, 1u, 7u, 8u, 9u, 15u, 65536u}) {
            // One guard word stands on each side of the run.
            std::vector<uint32_t> fast(count + 2, 0xDEADBEEFu), plain(count + 2, 0xDEADBEEFu);
            kernels::Widen565Run(in.data() + start, fast.data() + 1, count);
            kernels::Widen565Plain(in.data() + start, plain.data() + 1, count);
            ASSERT_EQ(fast, plain) << start << " " << count;  // the words beside the run untouched too
        }
    }
}

TEST(Widen565Test, ARowWidensInPlaceFromItsSecondHalf) {
    for (const std::size_t width : {1u, 8u, 13u, 1920u}) {
        std::vector<uint16_t> words(width);
        for (std::size_t i = 0; i < width; ++i) words[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        std::vector<uint32_t> row(width), expected(width);
        kernels::Widen565Plain(words.data(), expected.data(), width);
        // The words fill the last width * 2 bytes. Pixel i ends at byte 4i + 4, no further than
        // unread word i + 1 at 2 * width + 2i + 2, so a forward pass reads each word before
        // overwriting it.
        uint8_t* half = reinterpret_cast<uint8_t*>(row.data()) + width * 2;
        std::memcpy(half, words.data(), width * 2);
        kernels::Widen565Run(half, row.data(), width);
        EXPECT_EQ(row, expected) << width;
    }
}

}  // namespace

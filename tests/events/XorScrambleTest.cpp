#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "events/XorScramble.h"

namespace {

std::vector<uint8_t> Pattern(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + 11);
    return v;
}

// The generator's outputs after a seed, computed independently of the scrambler.
uint32_t Output(uint32_t seed, int k) {
    uint32_t s = seed;
    uint32_t out = 0;
    for (int i = 0; i <= k; ++i) {
        s = s * kScrambleMultiplier + kScrambleAddend;
        out = s >> 16;
    }
    return out;
}

TEST(XorScramble, OneByteTakesExactlyOneStepAndXorsBothHalves) {
    const uint32_t seed = 0x1234u;
    uint8_t b = 0x5A;
    XorScrambleBuffer(1, &b, seed);
    const uint32_t v = Output(seed, 0);
    EXPECT_EQ(b, static_cast<uint8_t>(0x5A ^ ((v >> 8) & 0xFF) ^ (v & 0xFF)));
    // The next output of the shared generator is the second one of the stream.
    EXPECT_EQ(NextScrambleValue(), Output(seed, 1));
}

TEST(XorScramble, ZeroSizeOnlySetsTheSeed) {
    XorScrambleBuffer(0, nullptr, 77u);
    EXPECT_EQ(NextScrambleValue(), Output(77u, 0));
}

TEST(XorScramble, TwoByteStepFollowsAnOddFirstOutput) {
    // Find a seed whose first output is odd: the two bytes take the second output as a word.
    uint32_t seed = 1;
    while ((Output(seed, 0) & 1u) == 0) ++seed;
    uint8_t b[2] = {0x10, 0x20};
    XorScrambleBuffer(2, b, seed);
    const uint32_t v = Output(seed, 1);
    EXPECT_EQ(b[0], static_cast<uint8_t>(0x10 ^ (v & 0xFF)));
    EXPECT_EQ(b[1], static_cast<uint8_t>(0x20 ^ ((v >> 8) & 0xFF)));
}

TEST(XorScramble, RoundTripRestoresEverySize) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 8u, 255u, 668u, 4097u, 9528u}) {
        const std::vector<uint8_t> original = Pattern(n);
        std::vector<uint8_t> v = original;
        XorScrambleBuffer(v, kDataScrambleSeed);
        if (n >= 8) {
            EXPECT_NE(v, original) << n;
        }
        XorScrambleBuffer(v, kDataScrambleSeed);
        EXPECT_EQ(v, original) << n;
    }
}

TEST(XorScramble, AnotherSeedDoesNotRestore) {
    const std::vector<uint8_t> original = Pattern(64);
    std::vector<uint8_t> v = original;
    XorScrambleBuffer(v, 1u);
    XorScrambleBuffer(v, 2u);
    EXPECT_NE(v, original);
}

TEST(XorScramble, SameSeedAndSizeGiveTheSameStream) {
    std::vector<uint8_t> a(100, 0), b(100, 0);
    XorScrambleBuffer(a, 99u);
    NextScrambleValue();  // whatever happens in between
    XorScrambleBuffer(b, 99u);
    EXPECT_EQ(a, b);
}

TEST(XorScramble, StreamInPiecesMatchesTheWholeBuffer) {
    for (std::size_t total : {1u, 2u, 5u, 100u, 16385u}) {
        for (std::size_t piece : {1u, 2u, 3u, 7u, 4096u}) {
            std::vector<uint8_t> whole = Pattern(total);
            std::vector<uint8_t> pieces = whole;
            XorScrambleBuffer(whole, kDataScrambleSeed);
            CXorScrambleStream stream(total, kDataScrambleSeed);
            for (std::size_t at = 0; at < total; at += piece)
                stream.Apply(pieces.data() + at, std::min(piece, total - at));
            EXPECT_EQ(pieces, whole) << "total " << total << " piece " << piece;
            EXPECT_EQ(stream.Remaining(), 0u);
        }
    }
}

// The scrambler as the header defines it, one generator step at a time: while two or
// more bytes remain, the first output decides the width and the second is XORed in; a
// last lone byte takes one output. Returns the generator's next output after it.
uint32_t ReferenceScramble(std::vector<uint8_t>& bytes, uint32_t seed) {
    SetScrambleSeed(seed);
    uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        int width = 1;
        if (n >= 2) width = (NextScrambleValue() & 1u) ? 2 : 1;
        p = XorScrambleStep(p, NextScrambleValue(), width);
        n -= static_cast<std::size_t>(width);
    }
    return NextScrambleValue();
}

// Buffers of one seed share the start of their stream, so the scrambler may keep it;
// every size, in any order, with other seeds in between, must still give exactly the
// stepwise result and leave the generator where the steps leave it.
TEST(XorScramble, EverySizeAndOrderMatchesTheStepwiseDefinition) {
    struct Call {
        std::size_t size;
        uint32_t seed;
    };
    std::vector<Call> calls;
    for (std::size_t n : {4095u, 4096u, 4097u, 4098u, 4354u, 4355u, 4356u, 8193u, 70000u, 5000u, 300001u, 4096u,
                          299999u, 1u, 2u, 3u, 9000u})
        calls.push_back({n, kDataScrambleSeed});
    calls.push_back({6000u, 12345u});  // another seed between two of the data seed
    calls.push_back({6001u, kDataScrambleSeed});
    calls.push_back({(4u << 20) + 3u, kDataScrambleSeed});  // above what is kept
    calls.push_back({1u << 20, kDataScrambleSeed});
    // Every size over a stretch of the stream, so that the end falls at every distance
    // from a step start and from the positions a kept stream may resume at.
    for (std::size_t n = 10000; n < 11100; ++n) calls.push_back({n, kDataScrambleSeed});
    for (const Call& c : calls) {
        std::vector<uint8_t> expected = Pattern(c.size);
        const uint32_t next = ReferenceScramble(expected, c.seed);
        std::vector<uint8_t> got = Pattern(c.size);
        XorScrambleBuffer(got, c.seed);
        ASSERT_EQ(got, expected) << "size " << c.size << " seed " << c.seed;
        EXPECT_EQ(NextScrambleValue(), next) << "size " << c.size << " seed " << c.seed;
    }
}

}  // namespace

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

}  // namespace

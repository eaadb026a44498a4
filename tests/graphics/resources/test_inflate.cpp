// The stream unpacker checks the zlib header and checksum itself (the body is unpacked
// raw): it must take exactly the streams zlib takes and the same checksum values.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "graphics/resources/Inflate.h"

namespace {

std::vector<uint8_t> Bytes(std::size_t n, uint32_t seed, int kind) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        switch (kind) {
            case 0: v[i] = static_cast<uint8_t>(x >> 24); break;          // noise
            case 1: v[i] = 0xFF; break;                                   // largest sums
            default: v[i] = static_cast<uint8_t>((i / 7) ^ (x >> 30)); break;  // picture-like runs
        }
    }
    return v;
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& raw, int level) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level), Z_OK);
    packed.resize(size);
    return packed;
}

// zlib's own value (which answers its initial value for no buffer at all, so an empty
// piece is passed through here).
uint32_t ZlibAdler(uint32_t start, const std::vector<uint8_t>& v, std::size_t from, std::size_t n) {
    if (n == 0) return start;
    return static_cast<uint32_t>(adler32(start, v.data() + from, static_cast<uInt>(n)));
}

TEST(InflateTest, TheChecksumEqualsZlibsForEveryLengthAndStart) {
    struct Case {
        std::size_t size;
        int kind;
    };
    // Lengths around the 16-byte steps and the reduction block, all-0xFF for the largest sums.
    const Case cases[] = {{0, 0},    {1, 0},    {15, 0},    {16, 0},    {17, 0},     {5551, 0},
                          {5552, 1}, {5553, 1}, {11104, 1}, {65536, 2}, {1000003, 1}, {1000003, 0}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> v = Bytes(c.size, static_cast<uint32_t>(c.size), c.kind);
        EXPECT_EQ(Adler32(1, v), ZlibAdler(1, v, 0, v.size())) << c.size << " kind " << c.kind;
        // Continued from a value with both halves near the modulus, split at an odd place.
        const std::size_t cut = c.size / 3;
        const uint32_t first = Adler32(0xFFF0FFF0u, std::span<const uint8_t>(v.data(), cut));
        EXPECT_EQ(first, ZlibAdler(0xFFF0FFF0u, v, 0, cut)) << c.size;
        EXPECT_EQ(Adler32(first, std::span<const uint8_t>(v.data() + cut, c.size - cut)),
                  ZlibAdler(first, v, cut, c.size - cut))
            << c.size;
    }
}

TEST(InflateTest, WholeStreamsUnpackAtEveryLevel) {
    for (int kind : {0, 2}) {
        const std::vector<uint8_t> raw = Bytes(300001, 7u + static_cast<uint32_t>(kind), kind);
        for (int level : {0, 1, 6, 9}) {
            const std::vector<uint8_t> packed = Pack(raw, level);
            std::vector<uint8_t> out(raw.size(), 0xAA);
            ASSERT_TRUE(InflateExact(packed, out.data(), out.size())) << "level " << level;
            EXPECT_EQ(out, raw) << "level " << level;
        }
    }
    const std::vector<uint8_t> empty;
    const std::vector<uint8_t> packed = Pack(empty, 6);
    uint8_t sink = 0;
    EXPECT_TRUE(InflateExact(packed, &sink, 0)) << "an empty stream unpacks to nothing";
}

TEST(InflateTest, DamagedOrMismatchedStreamsAreRefused) {
    const std::vector<uint8_t> raw = Bytes(70000, 3u, 2);
    const std::vector<uint8_t> good = Pack(raw, 6);
    std::vector<uint8_t> out(raw.size());
    ASSERT_TRUE(InflateExact(good, out.data(), out.size()));

    struct Damage {
        const char* what;
        std::size_t at;  // byte index (from the start, or from the end when fromEnd)
        bool fromEnd;
        uint8_t xorWith;
    };
    const Damage damages[] = {
        {"checksum, last byte", 1, true, 0x01},     {"checksum, first byte", 4, true, 0x80},
        {"method not deflate", 0, false, 0x01},     {"preset dictionary flag", 1, false, 0x20},
        {"header check", 1, false, 0x01},           {"window over 32 KB", 0, false, 0x80},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = good;
        bad[d.fromEnd ? bad.size() - d.at : d.at] ^= d.xorWith;
        if (!d.fromEnd && d.at == 0 && d.xorWith == 0x80) {
            // Keep the header check valid so only the window size is wrong.
            bad[1] = static_cast<uint8_t>(bad[1] & 0xE0);
            bad[1] = static_cast<uint8_t>(bad[1] + (31 - ((bad[0] << 8) | bad[1]) % 31) % 31);
        }
        EXPECT_FALSE(InflateExact(bad, out.data(), out.size())) << d.what;
    }
    // A damaged body: a changed byte in the middle either breaks the stream or the checksum.
    for (std::size_t at : {good.size() / 3, good.size() / 2, good.size() - 8}) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x10;
        EXPECT_FALSE(InflateExact(bad, out.data(), out.size())) << "body byte " << at;
    }

    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(InflateExact(longer, out.data(), out.size())) << "a byte after the stream";
    for (std::size_t cut : {std::size_t{1}, std::size_t{4}, std::size_t{5}, good.size() - 3}) {
        const std::span<const uint8_t> shorter(good.data(), good.size() - cut);
        EXPECT_FALSE(InflateExact(shorter, out.data(), out.size())) << "cut by " << cut;
    }
    EXPECT_FALSE(InflateExact(good, out.data(), out.size() - 1)) << "unpacks to more than asked";
    std::vector<uint8_t> roomy(raw.size() + 1);
    EXPECT_FALSE(InflateExact(good, roomy.data(), roomy.size())) << "unpacks to less than asked";
}

}  // namespace

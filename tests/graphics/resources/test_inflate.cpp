// The stream unpacker must take exactly the whole streams zlib writes, unpacking to the
// size asked, and refuse damaged headers, checksums and bodies, and any size mismatch.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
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

TEST(InflateTest, WholeStreamsUnpackAtEveryLevel) {
    // Noise, picture-like runs, and all-0xFF bytes (the checksum's largest sums).
    for (int kind : {0, 1, 2}) {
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

    // The thread's decompressor is reused: a refused stream leaves nothing behind.
    std::fill(out.begin(), out.end(), uint8_t{0});
    ASSERT_TRUE(InflateExact(good, out.data(), out.size()));
    EXPECT_EQ(out, raw);
}

TEST(InflateTest, ThreadsUnpackSideBySide) {
    // Each thread unpacks its own streams over and over with its own decompressor.
    constexpr int kThreads = 4;
    std::vector<std::vector<uint8_t>> raws, packs;
    for (int t = 0; t < kThreads; ++t) {
        raws.push_back(Bytes(40000 + 977 * static_cast<std::size_t>(t), 11u + static_cast<uint32_t>(t), t % 2 == 0 ? 2 : 0));
        packs.push_back(Pack(raws.back(), 1 + 2 * t));  // levels 1, 3, 5, 7
    }
    std::vector<int> failures(kThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint8_t> out(raws[t].size());
            // All start together, so their unpacking overlaps.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int round = 0; round < 60; ++round) {
                if (!InflateExact(packs[t], out.data(), out.size()) || out != raws[t]) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace

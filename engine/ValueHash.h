// 64-bit FNV-1a, over bytes or over values taken as their eight bytes from
// the lowest: the states that runs compare (save bodies, battles, banners).
#pragma once

#include <cstdint>

inline constexpr uint64_t kFnv64Offset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv64Prime = 0x100000001b3ull;

struct ValueHash {
    uint64_t h = kFnv64Offset;
    void AddByte(uint8_t b) {
        h ^= b;
        h *= kFnv64Prime;
    }
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) AddByte(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    }
};

// The record that sits directly in front of every block handed out by the
// engine's allocators: the owning allocator, the size asked for, the tag and
// how far the record lies from the start of the underlying chunk (so aligned
// blocks can find their chunk again). Internal to the engine library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/MemoryAllocator.h"

namespace zngl::detail {

inline constexpr uint16_t kBlockLive = 0xB10C;
inline constexpr uint16_t kBlockFreed = 0xDEAD;

struct BlockHeader {
    IMemoryAllocator* owner;  // allocator that made the block
    uint64_t size;            // size the caller asked for
    int32_t tag;
    int32_t sub;
    uint32_t offset;          // bytes from the chunk's payload start to this record
    uint16_t alignShift;      // log2 of the alignment the block was made with
    uint16_t magic;           // kBlockLive while the block is in use
};
static_assert(sizeof(BlockHeader) == 32, "block header must keep 16-byte alignment");

inline BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) -
                                          sizeof(BlockHeader));
}
inline void* BlockOf(BlockHeader* h) { return reinterpret_cast<unsigned char*>(h) + sizeof(BlockHeader); }

// Every allocator refuses larger requests and alignments: far beyond any real request.
constexpr std::size_t kMaxRequest = std::size_t{1} << 46;
constexpr std::size_t kMaxAlignment = std::size_t{1} << 16;

inline bool IsPowerOfTwo(std::size_t v) { return v != 0 && (v & (v - 1)) == 0; }
inline unsigned Log2(std::size_t v) {
    unsigned s = 0;
    while ((std::size_t{1} << s) < v) ++s;
    return s;
}
inline std::size_t AlignUp(std::size_t v, std::size_t a) { return (v + a - 1) & ~(a - 1); }

}  // namespace zngl::detail

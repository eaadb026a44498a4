/*
 * Loads the section table once and then answers lookups from memory without touching the file.
 * ReadDirectory has to succeed on an open file first; before that, and after a failed attempt, the
 * section count is zero. The table belongs to the object and goes back to the engine's system
 * allocator.
 */
#include "frame/system/LnkFile.h"

#include "engine/MemoryAllocator.h"
#include "engine/System.h"

namespace {
constexpr uint32_t kHeadBytes = 8;

uint32_t LoadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

CLnkFile::~CLnkFile() { FreeTable(); }

void CLnkFile::FreeTable() {
    if (offsets_) zngl::SystemAllocator().Free(offsets_);
    offsets_ = nullptr;
    count_ = 0;
}

bool CLnkFile::ReadDirectory() {
    FreeTable();
    if (!IsOpen()) return false;
    const uint64_t fileSize = GetSize();
    uint8_t head[kHeadBytes];
    Seek(0, 0);
    if (!Read(head, kHeadBytes)) return false;
    const uint32_t n = LoadLe32(head + 4);
    // The table of n + 1 words must fit in the file after the head.
    const uint64_t tableBytes = (uint64_t{n} + 1) * 4;
    // The sum is 64-bit because n = 0xFFFFFFFF would make a 32-bit byte count wrap to 0. For n = 2
    // the table takes 12 bytes, so the file needs at least 20.
    if (tableBytes > fileSize || kHeadBytes + tableBytes > fileSize) return false;
    auto* table = static_cast<uint32_t*>(
        zngl::SystemAllocator().Allocate(static_cast<std::size_t>(tableBytes), zngl::kGameTag));
    if (!table) return false;
    auto* raw = reinterpret_cast<uint8_t*>(table);
    if (!Read(raw, static_cast<uint32_t>(tableBytes))) {
        zngl::SystemAllocator().Free(table);
        return false;
    }
    for (uint32_t i = 0; i <= n; ++i) {
        // Converts in place: word i is built from its own four bytes before they are overwritten.
        table[i] = LoadLe32(raw + 4 * static_cast<std::size_t>(i));
        if (table[i] > fileSize) {
            zngl::SystemAllocator().Free(table);
            return false;
        }
    }
    offsets_ = table;
    count_ = n;
    return true;
}

bool CLnkFile::GetSection(uint32_t i, uint32_t& offset, uint32_t& size) const {
    // i < count_ keeps i + 1 inside the table. Offsets 20, 50, 80 put section 1 at 50 with size
    // 30; equal neighbours give size 0 and true.
    if (!offsets_ || i >= count_) return false;
    if (offsets_[i + 1] < offsets_[i]) return false;  // sections out of order have no size
    offset = offsets_[i];
    size = offsets_[i + 1] - offsets_[i];
    return true;
}

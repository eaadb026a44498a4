/*
 * Serialises animation frames into two binary layouts, each a header, a directory of offsets and
 * sizes, then the data. Offsets are computed before the data is appended, so the directory sizes
 * and the bytes written must agree. The total size is known only at the end and is patched into
 * the header at byte 12.
 */
#include "tools/resources/AnimeRecordWriter.h"

#include <cstddef>

#include "tools/resources/ResourceWriters.h"

namespace restools {

std::vector<uint8_t> BuildAnimeRecord(const std::vector<std::vector<std::vector<AnimeRecordFrame>>>& clips) {
    const uint32_t rows = static_cast<uint32_t>(clips.size());
    // The first row sets the column count for the whole record; the offsets below rely on every
    // row matching it.
    const uint32_t columns = rows ? static_cast<uint32_t>(clips[0].size()) : 0;
    std::vector<uint8_t> b;
    Put32(b, 0x52494E41u);  // "ANIR"
    Put32(b, 1);
    Put16(b, rows);
    Put16(b, columns);
    Put32(b, 0);  // total size, patched below
    // Frames begin after 16 header bytes and 8 per clip. One row with clips of 3 and 2 frames
    // starts them at 32 and 80, and the total is 112.
    uint32_t offset = 16 + rows * columns * 8;
    for (const auto& row : clips)
        for (const auto& clip : row) {
            Put32(b, offset);
            Put32(b, static_cast<uint32_t>(clip.size()));
            // A frame takes 16 bytes: endMs in four, then six fields of two.
            offset += static_cast<uint32_t>(clip.size()) * 16;
        }
    for (const auto& row : clips)
        for (const auto& clip : row)
            for (const AnimeRecordFrame& f : clip) {
                Put32(b, f.endMs);
                // The cast keeps the 16-bit pattern of a negative value, so -1 goes on as 65535.
                Put16(b, static_cast<uint16_t>(f.x));
                Put16(b, static_cast<uint16_t>(f.y));
                Put16(b, f.w);
                Put16(b, f.h);
                Put16(b, static_cast<uint16_t>(f.anchorX));
                Put16(b, static_cast<uint16_t>(f.anchorY));
            }
    const uint32_t total = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) b[12 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(total >> (8 * i));
    return b;
}

std::vector<uint8_t> BuildEffectAnimeTable(const std::array<int32_t, 3>& sheetResources,
                                           const std::vector<EffectTableEntry>& entries) {
    std::vector<uint8_t> b;
    Put32(b, 0x41584645u);  // "EFXA"
    Put32(b, 1);
    Put32(b, static_cast<uint32_t>(entries.size()));
    Put32(b, 0);  // total size, patched below
    for (int32_t r : sheetResources) Put32(b, static_cast<uint32_t>(r));
    // 28 is the 16-byte header plus three sheet ids of 4 bytes. Two entries put the first track at
    // 60; if it has 100 bytes, the second starts at 160.
    uint32_t offset = 28 + static_cast<uint32_t>(entries.size()) * 16;
    for (const EffectTableEntry& e : entries) {
        b.push_back(static_cast<uint8_t>(e.mode));
        b.push_back(static_cast<uint8_t>(e.kind));
        b.push_back(static_cast<uint8_t>(e.sheet));
        b.push_back(e.loop ? 1 : 0);
        b.push_back(static_cast<uint8_t>(e.op));
        b.push_back(static_cast<uint8_t>(e.type));
        // Two filler bytes bring the entry's first part to 8, which keeps the entry at 16.
        b.push_back(0);
        b.push_back(0);
        Put32(b, offset);
        // The size here is in bytes, whereas an "ANIR" directory counts frames.
        Put32(b, static_cast<uint32_t>(e.track.size()));
        offset += static_cast<uint32_t>(e.track.size());
    }
    for (const EffectTableEntry& e : entries) b.insert(b.end(), e.track.begin(), e.track.end());
    const uint32_t total = static_cast<uint32_t>(b.size());
    for (int i = 0; i < 4; ++i) b[12 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(total >> (8 * i));
    return b;
}

}  // namespace restools

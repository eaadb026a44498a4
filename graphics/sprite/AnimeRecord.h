// Animation image records ("ANIR", docs/formats/anime-records.md): the frame
// tables of an animated picture sheet, rows x columns of clips, loaded into a
// CAnimeTable (a record column is a table direction). The reader checks every
// count, offset and size against the record's length; a refused record leaves the
// table as it was.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/resources/FormatError.h"
#include "graphics/surface/Geometry.h"

namespace zngl {
class IInputStream;
}
class CAnimeTable;

namespace anir {
inline constexpr uint32_t kMagic = 0x52494E41u;  // "ANIR", little-endian
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kHeaderBytes = 16;
inline constexpr uint32_t kClipEntryBytes = 8;
inline constexpr uint32_t kFrameBytes = 16;
inline constexpr int kMaxRows = 64;
inline constexpr int kMaxColumns = 12;
inline constexpr uint32_t kMaxFrames = 256;
// The largest record the limits allow.
inline constexpr uint64_t kMaxBytes =
    kHeaderBytes + uint64_t{kMaxRows} * kMaxColumns * (kClipEntryBytes + kMaxFrames * kFrameBytes);
}  // namespace anir

// Reads a record held in memory into the table (replacing its clips). On an error the
// table is unchanged.
FormatError ParseAnimeImageRecord(std::span<const uint8_t> bytes, CAnimeTable& table);
// Reads the rest of the stream (from its position) as one record. Refusals are logged.
bool LoadAnimeImageRecord(zngl::IInputStream& stream, CAnimeTable& table);
// Empties the table.
void FreeAnimeImageRecord(CAnimeTable& table);

// The frame of a clip at a time: the time is taken modulo the clip's last end time and
// the first frame whose end time is at least that time is chosen. False (outputs
// unchanged) for a missing clip.
bool GetAnimFrameRect(const CAnimeTable& table, int column, int row, uint32_t time, VxRect& source, VxPoint& anchor);

// The shared lookup rule over any frame list: count frames whose end times endAt(i)
// rise. A last end time of 0 reads time 0; with loop the time is taken modulo the last
// end time (a truncating remainder, so a negative time shows the first frame). Returns
// the index, or -1 when no frame ends at or after the time. Times and end times are
// 32-bit values widened, so the remainder never overflows.
template <class EndAt>
int32_t FindFrameAtTime(int32_t count, int64_t time, bool loop, EndAt endAt) {
    if (count <= 0) return -1;
    const int64_t last = endAt(count - 1);
    if (last == 0) {
        time = 0;
    } else if (loop) {
        time %= last;
    }
    for (int32_t i = 0; i < count; ++i)
        if (endAt(i) >= time) return i;
    return -1;
}

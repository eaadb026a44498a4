/*
 * Parses animation records into a clip table and looks up frames by time. LoadAnimeImageRecord
 * reads the rest of a stream into memory and hands it to ParseAnimeImageRecord, which fills a
 * fresh table and moves it into the caller's once every clip has passed. The byte helpers check no
 * bounds, so each range must be verified before they are used on it.
 */
#include "graphics/sprite/AnimeRecord.h"

#include <vector>

#include "engine/InputStream.h"
#include "frame/system/Log.h"
#include "graphics/sprite/AnimeTable.h"

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 00 00
// reads as 513.
uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }

}  // namespace

FormatError ParseAnimeImageRecord(std::span<const uint8_t> bytes, CAnimeTable& table) {
    using namespace anir;
    if (bytes.size() < kHeaderBytes) return FormatError::Truncated;
    const uint8_t* b = bytes.data();
    if (U32(b) != kMagic) return FormatError::BadMagic;
    if (U32(b + 4) != kVersion) return FormatError::BadVersion;
    const int rows = U16(b + 8);
    const int columns = U16(b + 10);
    const uint32_t total = U32(b + 12);
    if (rows < 1 || rows > kMaxRows || columns < 1 || columns > kMaxColumns) return FormatError::BadCount;
    // The stated length must match exactly: missing bytes are Truncated, surplus bytes BadSize.
    if (total != bytes.size()) return total > bytes.size() ? FormatError::Truncated : FormatError::BadSize;
    // The first offset at which frames may start: 2 rows of 3 columns give 16 + 6 * 8 = 64.
    const uint64_t tableEnd = kHeaderBytes + uint64_t{kClipEntryBytes} * static_cast<uint64_t>(rows * columns);
    if (tableEnd > total) return FormatError::Truncated;

    // Each row gets twelve directions whatever the record holds; with 8 columns, directions 8 to
    // 11 stay empty.
    CAnimeTable built;
    built.SetRowCount(rows);
    std::vector<AnimeFrame> frames;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const uint8_t* e = b + kHeaderBytes + static_cast<size_t>(r * columns + c) * kClipEntryBytes;
            const uint32_t offset = U32(e);
            const uint32_t count = U32(e + 4);
            if (count < 1 || count > kMaxFrames) return FormatError::BadCount;
            if (offset < tableEnd || offset > total) return FormatError::BadOffset;
            // Summed in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass.
            // Only bounds are checked: clips may share frames.
            if (uint64_t{offset} + uint64_t{count} * kFrameBytes > total) return FormatError::BadOffset;
            frames.clear();
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* f = b + offset + size_t{i} * kFrameBytes;
                AnimeFrame a;
                a.endMs = U32(f);
                a.source = {I16(f + 4), I16(f + 6), U16(f + 8), U16(f + 10)};
                a.hotSpot = {I16(f + 12), I16(f + 14)};
                frames.push_back(a);
            }
            // End times rising from above 0, no empty rectangle.
            if (!CAnimeTable::IsValidClip(frames)) return FormatError::BadData;
            // SetClip takes its list by value, so frames is copied here and can be refilled for
            // the next clip.
            if (!built.SetClip(r, c, frames)) return FormatError::BadData;
        }
    }
    table = std::move(built);
    return FormatError::None;
}

bool LoadAnimeImageRecord(zngl::IInputStream& stream, CAnimeTable& table) {
    const uint64_t size = stream.GetSize();
    const uint64_t pos = stream.GetPosition();
    const uint64_t left = size > pos ? size - pos : 0;
    // Bounds the allocation below; kMaxBytes works out at 3,151,888 bytes.
    if (left < anir::kHeaderBytes || left > anir::kMaxBytes) {
        GetErrLog().Writef("animation record refused: %s\n",
                           FormatErrorText(left < anir::kHeaderBytes ? FormatError::Truncated : FormatError::BadSize));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    if (stream.Read(bytes.data(), 0, bytes.size()) != bytes.size()) {
        GetErrLog().Writef("animation record refused: %s\n", FormatErrorText(FormatError::ReadFailed));
        return false;
    }
    const FormatError e = ParseAnimeImageRecord(bytes, table);
    if (e != FormatError::None) {
        GetErrLog().Writef("animation record refused: %s\n", FormatErrorText(e));
        return false;
    }
    return true;
}

// Spans obtained earlier from Clip are invalid after this.
void FreeAnimeImageRecord(CAnimeTable& table) { table.SetRowCount(0); }

// End times are inclusive here, unlike in CAnimeTable::FrameIndexAt. With end times 100 and 250,
// time 100 still shows frame 0, time 101 shows frame 1, and time 250 wraps to 0 and shows frame 0.
// A missing clip has a count of 0, which yields -1 before any frame is touched.
bool GetAnimFrameRect(const CAnimeTable& table, int column, int row, uint32_t time, VxRect& source, VxPoint& anchor) {
    const std::span<const AnimeFrame> clip = table.Clip(row, column);
    const int32_t i = FindFrameAtTime(static_cast<int32_t>(clip.size()), time, true,
                                      [&](int32_t k) { return int64_t{clip[static_cast<size_t>(k)].endMs}; });
    if (i < 0) return false;
    source = clip[static_cast<size_t>(i)].source;
    anchor = clip[static_cast<size_t>(i)].hotSpot;
    return true;
}

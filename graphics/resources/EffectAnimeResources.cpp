/*
 * Reads the effect animation table and turns one display mode of it into sheets and playable
 * tracks. The parser validates the entries of every mode before any texture is read; the loader
 * then picks the requested mode, reads its texture container, copies the surfaces and attaches
 * tracks and frame tables. Sheet numbers are checked against the real sheet count only in that
 * second step, because the table does not say how many surfaces a container holds.
 */
#include "graphics/resources/EffectAnimeResources.h"

#include <cstring>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/AnimeRecord.h"
#include "graphics/sprite/AnimeTable.h"

namespace {

// Little-endian, with no bounds check: callers make sure that four bytes exist at this position.
// Each byte is widened before its shift, as a high byte moved up 24 bits may not fit a signed int.
uint32_t Read32(std::span<const uint8_t> b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

FormatError ParseEffectAnimeTable(std::span<const uint8_t> bytes, EffectTable& out) {
    if (bytes.size() < efxa::kHeaderBytes) return FormatError::Truncated;
    if (Read32(bytes, 0) != efxa::kMagic) return FormatError::BadMagic;
    if (Read32(bytes, 4) != efxa::kVersion) return FormatError::BadVersion;
    const uint32_t count = Read32(bytes, 8);
    if (count > efxa::kMaxEntries) return FormatError::BadCount;
    const uint32_t total = Read32(bytes, 12);
    if (total != bytes.size()) return total > bytes.size() ? FormatError::Truncated : FormatError::BadSize;
    // With two entries the table ends at 28 + 2 * 16 = 60, so a record that starts at offset 59 is
    // refused in the loop below.
    const uint64_t tableEnd = efxa::kHeaderBytes + uint64_t{count} * efxa::kEntryBytes;
    if (tableEnd > bytes.size()) return FormatError::Truncated;
    EffectTable table;
    for (int m = 0; m < efxa::kModes; ++m) {
        const uint32_t r = Read32(bytes, 16 + static_cast<std::size_t>(m) * 4);
        table.sheetResources[static_cast<std::size_t>(m)] = r == efxa::kNoSheets ? -1 : static_cast<int32_t>(r);
        // Refusing larger values keeps a negative number in sheetResources to one meaning, a mode
        // without sheets.
        if (r != efxa::kNoSheets && r > 0x7FFFFFFFu) return FormatError::BadData;
    }
    std::array<bool, efxa::kModes * kEffectKindCount> seenKind{};
    std::array<bool, efxa::kModes * efxa::kSheetsPerMode> seenSheet{};
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t at = efxa::kHeaderBytes + static_cast<std::size_t>(i) * efxa::kEntryBytes;
        const uint8_t type = bytes[at + 5];
        if (type > efxa::kSheetFramesEntry || bytes[at + 6] != 0 || bytes[at + 7] != 0) return FormatError::BadData;
        const int32_t mode = bytes[at], kind = bytes[at + 1], sheet = bytes[at + 2];
        if (mode >= efxa::kModes || (bytes[at + 3] & ~1u) != 0) return FormatError::BadData;
        const uint32_t offset = Read32(bytes, at + 8), size = Read32(bytes, at + 12);
        // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass. The subspan below relies on this check.
        if (offset < tableEnd || uint64_t{offset} + size > bytes.size()) return FormatError::BadOffset;
        CAnimeTable clips;
        if (const FormatError e = ParseAnimeImageRecord(bytes.subspan(offset, size), clips); e != FormatError::None)
            return e;
        if (type == efxa::kSheetFramesEntry) {
            // A sheet's frame table: no kind, loop or operator of its own; one per sheet and mode.
            if (kind != 0 || bytes[at + 3] != 0 || bytes[at + 4] != 0) return FormatError::BadData;
            // Mode 1, sheet 5 gives 1 * 256 + 5 = 261. The sheet comes from one byte, so keys of
            // two modes never meet.
            const std::size_t key = static_cast<std::size_t>(mode) * efxa::kSheetsPerMode + static_cast<std::size_t>(sheet);
            if (seenSheet[key]) return FormatError::BadData;
            seenSheet[key] = true;
            table.sheetFrames.push_back({mode, sheet, std::move(clips)});
            continue;
        }
        EffectTableTrack t;
        t.mode = mode;
        t.kind = kind;
        t.sheet = sheet;
        t.loop = bytes[at + 3] != 0;
        t.op = bytes[at + 4];
        // The kind must be in range before it forms the key, or a large one would land in another
        // mode's slots or past the array.
        if (t.kind >= kEffectKindCount || t.op > 11) return FormatError::BadData;
        const std::size_t key = static_cast<std::size_t>(t.mode) * kEffectKindCount + static_cast<std::size_t>(t.kind);
        if (seenKind[key]) return FormatError::BadData;  // one track per kind and mode
        seenKind[key] = true;
        // Only the record's clip (0, 0) becomes the track; a record without frames there is
        // refused.
        const std::span<const AnimeFrame> frames = clips.Clip(0, 0);
        if (frames.empty()) return FormatError::BadData;
        t.frames.assign(frames.begin(), frames.end());
        table.tracks.push_back(std::move(t));
    }
    out = std::move(table);
    return FormatError::None;
}

bool CResourceEffectAnimeSource::LoadEffectAnimes(int32_t displayMode, EffectAnimeData& out) {
    CResourceArchiveManager* archives = GetResourceArchiveManager();
    std::vector<uint8_t> bytes;
    if (!archives || !archives->ReadResource(tableResource_, bytes)) {
        GetErrLog().Writef("effect animations: no table in resource %d\n", tableResource_);
        return false;
    }
    EffectTable table;
    if (const FormatError e = ParseEffectAnimeTable(bytes, table); e != FormatError::None) {
        GetErrLog().Writef("effect animations: resource %d refused (%s)\n", tableResource_, FormatErrorText(e));
        return false;
    }
    // The range test comes first because displayMode indexes the array.
    if (displayMode < 0 || displayMode >= efxa::kModes || table.sheetResources[static_cast<std::size_t>(displayMode)] < 0) {
        GetErrLog().Writef("effect animations: display mode %d has no sheets\n", displayMode);
        return false;
    }
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CVexorSurface* loaded = nullptr;
    int32_t count = 0;
    const int32_t sheets = table.sheetResources[static_cast<std::size_t>(displayMode)];
    if (LoadTextureResource(sheets, &loaded, &count, a) <= 0) {
        GetErrLog().Writef("effect animations: sheets of resource %d could not be read\n", sheets);
        return false;
    }
    // Each sheet in a surface of its own, as the data frees them one by one.
    for (int32_t i = 0; i < count; ++i) {
        // Each loaded surface adds one entry, in order, so the table's sheet numbers serve as
        // indexes into out.sheets. This counts on out arriving without sheets.
        EffectAnimeSheet sheet;
        sheet.surface = NewSurface(a);
        if (sheet.surface && sheet.surface->Create(loaded[i].width, loaded[i].height, a, CVexorSurface::Init::Uncleared))
            for (int32_t y = 0; y < loaded[i].height; ++y)
                std::memcpy(sheet.surface->PixelAt(0, y), loaded[i].PixelAt(0, y),
                            static_cast<std::size_t>(loaded[i].width) * sizeof(uint32_t));
        out.sheets.push_back(std::move(sheet));
    }
    DestroySurfaceArray(loaded, count);
    // Tracks of other modes are skipped before the sheet test, since count describes this mode's
    // container alone. With 4 sheets, sheet 3 passes and sheet 4 fails.
    for (const EffectTableTrack& t : table.tracks) {
        if (t.mode != displayMode) continue;
        if (t.sheet >= count) {
            GetErrLog().Writef("effect animations: kind %d names sheet %d of %d\n", t.kind, t.sheet, count);
            return false;
        }
        // The parser has bounded the kind and refused duplicates within a mode, so no track here
        // replaces another of the same table.
        EffectAnimeTrack& track = out.tracks[static_cast<std::size_t>(t.kind)];
        track.sheet = t.sheet;
        track.frames = t.frames;
        track.loop = t.loop;
        track.op = t.op;
    }
    for (EffectTableSheetFrames& f : table.sheetFrames) {
        if (f.mode != displayMode) continue;
        if (f.sheet >= count) {
            GetErrLog().Writef("effect animations: the frame table of sheet %d names a sheet of %d\n", f.sheet, count);
            return false;
        }
        // Moved rather than copied, as the parsed table is local and this entry is not read again.
        out.sheets[static_cast<std::size_t>(f.sheet)].table = std::move(f.table);
    }
    return true;
}

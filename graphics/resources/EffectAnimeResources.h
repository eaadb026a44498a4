// The effect animations of the data folder (docs/formats/anime-records.md, "EFXA"): one
// table resource names, for each display mode, the texture container that holds the
// mode's sheets, and holds one "ANIR" track per effect kind and mode with its sheet,
// loop flag and blit operator, and the frame tables of the sheets that figures play by
// action row and facing column (the city view's townspeople). The program's one source of
// effect data: every screen adds its kinds to the table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/FormatError.h"
#include "graphics/sprite/EffectAnime.h"

// The data folder's table of effect animations.
inline constexpr int32_t kEffectAnimeTableResource = 1598;

namespace efxa {
inline constexpr uint32_t kMagic = 0x41584645u;  // "EFXA", little-endian
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kHeaderBytes = 28;
inline constexpr uint32_t kEntryBytes = 16;
inline constexpr int32_t kModes = 3;
inline constexpr int32_t kSheetsPerMode = 256;  // a sheet is named by one byte
inline constexpr uint32_t kMaxEntries = kModes * (kEffectKindCount + kSheetsPerMode);
inline constexpr uint32_t kNoSheets = 0xFFFFFFFFu;
// The entry types (byte 5 of an entry).
inline constexpr uint8_t kTrackEntry = 0;
inline constexpr uint8_t kSheetFramesEntry = 1;
// The city view's town figures play sheets 1-9 of display mode 0.
inline constexpr int32_t kTownFirstSheet = 1, kTownSheetCount = 9;
}  // namespace efxa

// One table entry as read.
struct EffectTableTrack {
    int32_t mode = 0;
    int32_t kind = 0;
    int32_t sheet = 0;
    bool loop = false;
    int32_t op = 0;
    std::vector<AnimeFrame> frames;
};
// A sheet's frame table as read: rows of actions, twelve facing columns.
struct EffectTableSheetFrames {
    int32_t mode = 0;
    int32_t sheet = 0;
    CAnimeTable table;
};
struct EffectTable {
    std::array<int32_t, efxa::kModes> sheetResources{-1, -1, -1};
    std::vector<EffectTableTrack> tracks;
    std::vector<EffectTableSheetFrames> sheetFrames;
};

// Reads a table held in memory, checking every count, offset, size, mode, kind, entry
// type, track and frame table; an error leaves `out` unchanged.
FormatError ParseEffectAnimeTable(std::span<const uint8_t> bytes, EffectTable& out);

class CResourceEffectAnimeSource final : public IEffectAnimeSource {
public:
    explicit CResourceEffectAnimeSource(int32_t tableResource) : tableResource_(tableResource) {}
    // The mode's sheets (copied into surfaces of their own), their frame tables and the
    // tracks. False, logged, when the table or the sheets are missing or damaged, or a
    // track or a frame table names a sheet the container does not hold.
    bool LoadEffectAnimes(int32_t displayMode, EffectAnimeData& out) override;

private:
    int32_t tableResource_;
};

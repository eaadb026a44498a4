// The figure sheet of the sprite animation manager, read from the data folder: one texture
// container whose first surface is the sheet, and one "ANIR" record of its frames
// (docs/formats/anime-records.md). The force map's march plays its row 2.
#pragma once

#include <cstdint>

#include "graphics/sprite/AnimeManager.h"

inline constexpr int32_t kFigureSheetResource = 1546;
inline constexpr int32_t kFigureRecordResource = 1547;

class CResourceFigureSource final : public IAnimeSource {
public:
    CResourceFigureSource(int32_t sheetResource = kFigureSheetResource, int32_t recordResource = kFigureRecordResource)
        : sheetResource_(sheetResource), recordResource_(recordResource) {}
    // False, logged, when either resource is missing or damaged (nothing is then kept).
    bool LoadFigures(CVexorSurface*& sheet, CAnimeTable& table) override;

private:
    int32_t sheetResource_, recordResource_;
};

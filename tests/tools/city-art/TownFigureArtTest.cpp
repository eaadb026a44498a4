// The townspeople's sheets in the sample data: sheets 1-9 of the effect animations' first
// display mode carry frame tables of the walk and the work in twelve facings, every frame
// shows a figure standing on its hot spot, and the nine looks, the facings and the frames
// of a stride differ.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/AnimeRecord.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/ambience/TownFigureArt.h"

namespace {

using restools::Image;

std::vector<uint32_t> FramePixels(const Image& sheet, const AnimeFrame& f) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < f.source.h; ++y)
        for (int32_t x = 0; x < f.source.w; ++x)
            out.push_back(sheet.At(static_cast<uint32_t>(f.source.x + x), static_cast<uint32_t>(f.source.y + y)));
    return out;
}

TEST(TownFigureArt, TheSampleTableGivesSheetsOneToNineTheirFrameTables) {
    const auto animes = restools::MakeSampleEffectAnimes();
    EffectTable table;
    ASSERT_EQ(ParseEffectAnimeTable(animes.at(restools::kSampleEffectTableResource), table), FormatError::None);
    std::set<int32_t> sheets;
    for (const EffectTableSheetFrames& f : table.sheetFrames) {
        ASSERT_EQ(f.mode, 0);
        sheets.insert(f.sheet);
        ASSERT_EQ(f.table.RowCount(), 4) << "rows 0-3: the walk in 1, the work in 3";
        for (int32_t row : {1, 3})
            for (int32_t d = 0; d < 12; ++d) {
                const std::span<const AnimeFrame> clip = f.table.Clip(row, d);
                ASSERT_EQ(clip.size(), restools::kTownFigureFrames) << row << " " << d;
                const uint32_t ms = row == 1 ? restools::kTownWalkFrameMs : restools::kTownWorkFrameMs;
                for (std::size_t i = 0; i < clip.size(); ++i) {
                    EXPECT_EQ(clip[i].endMs, (i + 1) * ms);
                    EXPECT_EQ(clip[i].source.w, static_cast<int32_t>(restools::kTownFigureWidth));
                    EXPECT_EQ(clip[i].source.y, d * static_cast<int32_t>(restools::kTownFigureHeight)) << "facing d's band";
                    EXPECT_EQ(clip[i].hotSpot.x, restools::kTownFigureFootX);
                    EXPECT_EQ(clip[i].hotSpot.y, restools::kTownFigureFootY);
                }
            }
    }
    EXPECT_EQ(sheets, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // No effect kind plays on a town sheet.
    for (const EffectTableTrack& t : table.tracks)
        if (t.mode == 0) { EXPECT_TRUE(t.sheet == 0 || t.sheet > 9) << "kind " << t.kind << " on sheet " << t.sheet; }
}

TEST(TownFigureArt, EveryFrameStandsOnItsHotSpotAndTheLooksFacingsAndStridesDiffer) {
    CAnimeTable table;
    ASSERT_EQ(ParseAnimeImageRecord(restools::BuildTownFigureRecord(), table), FormatError::None);
    std::set<std::vector<uint32_t>> looks;
    for (int32_t k = 0; k < restools::kTownLookCount; ++k) {
        const Image sheet = restools::DrawTownFigureSheet(static_cast<restools::TownLook>(k));
        ASSERT_EQ(sheet.width, restools::kTownFigureWidth * restools::kTownFigureFrames * 2);
        ASSERT_EQ(sheet.height, restools::kTownFigureHeight * 12);
        for (int32_t row : {1, 3})
            for (int32_t d = 0; d < 12; ++d) {
                const std::span<const AnimeFrame> clip = table.Clip(row, d);
                std::set<std::vector<uint32_t>> frames;
                for (const AnimeFrame& f : clip) {
                    ASSERT_LE(f.source.x + f.source.w, static_cast<int32_t>(sheet.width));
                    ASSERT_LE(f.source.y + f.source.h, static_cast<int32_t>(sheet.height));
                    const std::vector<uint32_t> px = FramePixels(sheet, f);
                    frames.insert(px);
                    // Opaque figure pixels: a body of some size and a foot within two
                    // pixels of the hot spot.
                    int32_t opaque = 0;
                    bool foot = false;
                    for (int32_t y = 0; y < f.source.h; ++y)
                        for (int32_t x = 0; x < f.source.w; ++x)
                            if (px[static_cast<std::size_t>(y * f.source.w + x)] >> 24 == 255) {
                                ++opaque;
                                if (std::abs(y - f.hotSpot.y) <= 2 && std::abs(x - f.hotSpot.x) <= 4) foot = true;
                            }
                    EXPECT_GE(opaque, 90) << "look " << k << " row " << row << " facing " << d;
                    EXPECT_TRUE(foot) << "look " << k << " row " << row << " facing " << d;
                }
                // The walk strides; the tools of the work move (the merchant bows).
                EXPECT_GE(frames.size(), 2u) << "look " << k << " row " << row << " facing " << d;
            }
        // The figure turns: facing down, right, up and left look apart.
        std::set<std::vector<uint32_t>> facings;
        for (int32_t d : {0, 4, 6, 10}) facings.insert(FramePixels(sheet, table.Clip(1, d)[0]));
        EXPECT_EQ(facings.size(), 4u) << "look " << k;
        looks.insert(FramePixels(sheet, table.Clip(1, 0)[0]));
    }
    EXPECT_EQ(looks.size(), static_cast<std::size_t>(restools::kTownLookCount)) << "nine looks";
}

}  // namespace

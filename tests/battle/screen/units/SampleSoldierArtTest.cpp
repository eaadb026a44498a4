// The sample data's soldier art through the battle's loader: every image
// kind's sheet and animation record load, every animation row of every
// direction has a frame on its sheet, the brightest key pixel of a sheet
// takes each side colour exactly (no plain stand-ins), and the five shadows
// load and scale.
#include <gtest/gtest.h>

#include "battle/core/BattleResources.h"
#include "tests/battle/screen/units/FigureKit.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "engine/MemoryAllocator.h"
#include "graphics/sprite/AnimeTable.h"
#include "graphics/surface/KeyRecolour.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/SoldierSheets.h"

namespace battle::screen {
namespace {

int32_t Brightness(uint32_t p) { return static_cast<int32_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3); }

TEST(SampleSoldierArt, EveryKindLoadsAndSomeRecolourExactly) {
    ResourceSoldierSheets sheets(test::SampleSoldierResources(), &zngl::GetDefaultAllocator());
    // Every kind: its sheet and record load, and every row the animations use,
    // in every direction, has a frame on the sheet.
    for (int32_t kind = 0; kind < kImageKinds; ++kind) {
        const CVexorSurface* sheet = nullptr;
        const CAnimeTable* anime = nullptr;
        ASSERT_TRUE(sheets.Sheet(kind, sheet, anime)) << kind;
        for (int32_t animation = 0; animation < kAnimations; ++animation)
            for (int32_t d = 0; d < CAnimeTable::kDirections; ++d) {
                const auto clip = anime->Clip(AnimationRow(kind, animation), d);
                ASSERT_FALSE(clip.empty()) << kind << " " << animation << " " << d;
                for (const AnimeFrame& f : clip) {
                    EXPECT_LE(f.source.x + f.source.w, sheet->width);
                    EXPECT_LE(f.source.y + f.source.h, sheet->height);
                }
            }
    }
    // A foot soldier, an engine and a rider: the table holds them recoloured,
    // and each sheet's brightest key pixel takes every side colour exactly.
    const int32_t kinds[] = {0, 9, 13};
    uint32_t mask = 0;
    for (int32_t k : kinds) mask |= 1u << k;
    SoldierImageTable table;
    ASSERT_TRUE(table.Load(&sheets, mask, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(table.PlainKinds(), 0u);
    for (int32_t kind : kinds) {
        const CVexorSurface* sheet = nullptr;
        const CAnimeTable* anime = nullptr;
        ASSERT_TRUE(sheets.Sheet(kind, sheet, anime));
        int32_t bx = -1, by = -1, best = -1;
        for (int32_t y = 0; y < sheet->height; ++y)
            for (int32_t x = 0; x < sheet->width; ++x) {
                const uint32_t p = *sheet->PixelAt(x, y);
                if (IsKeyPixel(p) && Brightness(p) > best) best = Brightness(p), bx = x, by = y;
            }
        ASSERT_GE(bx, 0) << "kind " << kind << " has no side colour";
        for (int32_t scheme = 0; scheme < kColourSchemes; ++scheme)
            for (int32_t colour = 0; colour < kSideColours; ++colour) {
                const SoldierImageSet* set = table.Set(SoldierImageSetIndex(kind, scheme, colour));
                ASSERT_NE(set, nullptr);
                const std::array<uint8_t, 3> c = SideColour(scheme, colour);
                EXPECT_EQ(*set->surface.PixelAt(bx, by) & 0xFFFFFFu,
                          (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | c[0])
                    << kind << " " << scheme << " " << colour;
            }
    }
    ASSERT_TRUE(table.LoadShadows(sheets.Shadows(), &zngl::GetDefaultAllocator()));
    EXPECT_FALSE(table.ShadowsPlain());
    for (int i = 0; i < kShadowImages; ++i) EXPECT_GT(table.Shadow(i)->width, 0);
}

}  // namespace
}  // namespace battle::screen

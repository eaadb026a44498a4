// The soldiers' sheets, animation records and shadows read from a battle's
// resources: a kind with both is recoloured into the table, a kind missing
// either or with a damaged record is drawn plain, and resource 4's five
// shadows are scaled (round ones without it).
#include <gtest/gtest.h>

#include "battle/core/BattleResources.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "engine/MemoryAllocator.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/ResourceWriters.h"

namespace battle::screen {
namespace {

zngl::IMemoryAllocator* SheetHeap() { return &zngl::GetDefaultAllocator(); }

std::vector<uint8_t> Sheet() {
    restools::Image img(8, 16, 0xFF203040u);
    img.At(5, 9) = 0xFFF000F0u;  // key purple
    const restools::Image one[1] = {img};
    return restools::BuildTextureContainer(one);
}

std::vector<uint8_t> Record() {
    std::vector<std::vector<std::vector<restools::AnimeRecordFrame>>> rows(8);
    for (auto& row : rows)
        for (int d = 0; d < 12; ++d) row.push_back({{150, 4, 8, 4, 8, 2, 7}});
    return restools::BuildAnimeRecord(rows);
}

TEST(SoldierSheetResources, KindsWithSheetAndRecordAreRecolouredOthersPlain) {
    MemoryBattleResources res;
    res.data[kSoldierSheetResource + 2] = Sheet();
    res.data[kSoldierAnimResource + 2] = Record();
    res.data[kSoldierSheetResource + 4] = Sheet();  // no record
    res.data[kSoldierSheetResource + 6] = Sheet();
    res.data[kSoldierAnimResource + 6] = {'A', 'N', 'I', 'R', 1};  // damaged
    ResourceSoldierSheets sheets(res, SheetHeap());
    SoldierImageTable table;
    ASSERT_TRUE(table.Load(&sheets, (1u << 2) | (1u << 4) | (1u << 6), SheetHeap()));
    EXPECT_EQ(table.PlainKinds(), (1u << 4) | (1u << 6));
    const SoldierImageSet* set = table.Set(SoldierImageSetIndex(2, 1, 2));
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->plain);
    EXPECT_EQ(set->surface.width, 8);
    const std::array<uint8_t, 3> c = SideColour(1, 2);
    EXPECT_EQ(*set->surface.PixelAt(5, 9), 0xFF000000u | (uint32_t{c[2]} << 16) | (uint32_t{c[1]} << 8) | c[0]);
    EXPECT_EQ(*set->surface.PixelAt(0, 0), 0xFF203040u);
    AnimationFrame f;
    ASSERT_TRUE(FindAnimationFrame(11, set->Table(), 7, 100, false, f));
    EXPECT_EQ(f.sx, 4);
    EXPECT_EQ(f.sy, 8);
    EXPECT_EQ(f.ox, 2);
    EXPECT_EQ(f.oy, 7);
    // Outside the kinds: nothing.
    const CVexorSurface* s = nullptr;
    const CAnimeTable* a = nullptr;
    EXPECT_FALSE(sheets.Sheet(15, s, a));
    EXPECT_FALSE(sheets.Sheet(-1, s, a));
}

TEST(SoldierSheetResources, ShadowsFromResourceFour) {
    MemoryBattleResources res;
    std::vector<restools::Image> five;
    for (int i = 0; i < 5; ++i) five.emplace_back(40 + 8 * i, 20, 0x80000000u);
    res.data[kShadowResource] = restools::BuildTextureContainer(five);
    ResourceSoldierSheets sheets(res, SheetHeap());
    const std::vector<const CVexorSurface*> shadows = sheets.Shadows();
    ASSERT_EQ(shadows.size(), 5u);
    SoldierImageTable table;
    ASSERT_TRUE(table.LoadShadows(shadows, SheetHeap()));
    EXPECT_FALSE(table.ShadowsPlain());
    EXPECT_EQ(table.Shadow(0)->width, ScaledShadowSide(40));
    EXPECT_EQ(table.Shadow(0)->height, ScaledShadowSide(20));
    // Without the resource: none, and the table draws round ones.
    MemoryBattleResources empty;
    ResourceSoldierSheets none(empty, SheetHeap());
    EXPECT_TRUE(none.Shadows().empty());
    ASSERT_TRUE(table.LoadShadows(none.Shadows(), SheetHeap()));
    EXPECT_TRUE(table.ShadowsPlain());
}

}  // namespace
}  // namespace battle::screen

// The soldiers' sheets, animation records and shadows read from a battle's
// resources: a kind with both is recoloured into the table, a kind missing
// either or with a damaged record is drawn plain, and resource 4's five
// shadows are scaled (round ones without it).
#include <gtest/gtest.h>

#include <memory>

#include "battle/core/BattleResources.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "battle/setup/BattleSetup.h"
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

// Without a troop kind table every class draws kind 0; a siege class 3 adds kind 0 beside it,
// class 4 kind 2, and every used entry its leader's kind 5. Unused entries add nothing.
TEST(SoldierSheetResources, KindsOfABattleFollowItsUsedEntries) {
    struct Case {
        int32_t used, troopClass, secondClass;
        uint32_t kinds;
    };
    const Case cases[] = {
        {0, 4, 4, 0u},
        {1, 0, 0, 1u | 1u << 5},
        {1, 4, 0, 1u | 1u << 2 | 1u << 5},
        {1, 1, 3, 1u | 1u << 5},
        {2, 4, 4, 0u},
    };
    for (const Case& c : cases) {
        auto setup = std::make_unique<BattleSetup>();
        InitBattleSetup(*setup);
        setup->entries[7].used = c.used;
        setup->entries[7].troopClass = c.troopClass;
        setup->entries[7].secondTroopClass = c.secondClass;
        EXPECT_EQ(SoldierKindsOfBattle(*setup, nullptr), c.kinds) << c.used << " " << c.troopClass;
    }
}

}  // namespace
}  // namespace battle::screen

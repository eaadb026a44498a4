// How figures sort against the ground on the sample battlefields: a figure's
// depth is the ground height where it stands less its bias (2048 under the
// pointer, 128 while hidden, 1024 otherwise), and passes the depth test where
// it is at most the depth picture's entry (1 + the height of the cell where a
// wall, rock or tree stands).
#include <gtest/gtest.h>

#include <array>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/screen/units/GroundFigureProjection.h"
#include "battle/screen/units/SoldierFigures.h"
#include "battle/units/UnitFormation.h"
#include "tools/world/BattleMaps.h"

namespace battle::screen::test {
namespace {

int32_t MapOfDesign(world::BattleDesign design) {
    for (int32_t code = 0; code < 45; ++code)
        if (code != 14 && world::DesignOfTerrain(GetTerrainNumber(code)) == design) return code;
    return -1;
}

class FigureDepthTest : public ::testing::Test {
protected:
    bool Open(world::BattleDesign design) {
        const int32_t code = MapOfDesign(design);
        if (code < 0) return false;
        resources.data = world::MakeBattlefieldResources(code, false);
        return view.OpenMapView(0, nullptr, code, resources) == 1;
    }
    // The depth a figure standing in the middle of cell (cx, cy) is drawn at.
    int32_t FigureDepth(int32_t cx, int32_t cy, uint32_t displayFlags, uint32_t unitFlags) const {
        const GroundFigureProjection projection(view);
        const Vec2 at{(cx * 50 + 25) << 10, (cy * 50 + 25) << 10};
        int32_t depth = -1;
        projection.Place(3, at, depth);
        return std::max(0, depth - FigureDepthBias(0, displayFlags, unitFlags, 0));
    }
    // The depth picture's entry where something tall stands on cell (cx, cy).
    int32_t TallEntry(int32_t cx, int32_t cy) const { return 1 + view.Terrain().Height(cx, cy); }
    // A cell whose own and next cells' terrain codes are all one of the given (so its
    // middle lies on that ground), the first in x-major order.
    bool FindCell(std::initializer_list<uint8_t> codes, int32_t& cx, int32_t& cy) const {
        const auto wanted = [&](int32_t x, int32_t y) {
            const uint8_t c = view.Terrain().TerrainCode(x, y);
            for (const uint8_t w : codes)
                if (c == w) return true;
            return false;
        };
        for (int32_t x = 64; x < 191; ++x)
            for (int32_t y = 64; y < 191; ++y)
                if (wanted(x, y) && wanted(x + 1, y) && wanted(x, y + 1) && wanted(x + 1, y + 1)) {
                    cx = x, cy = y;
                    return true;
                }
        return false;
    }
    MemoryBattleResources resources;
    MapView view;
};

TEST_F(FigureDepthTest, EveryBiasKeepsItsOwnDepthOnEverySampleField) {
    for (const world::BattleDesign design :
         {world::BattleDesign::Field, world::BattleDesign::River, world::BattleDesign::Castle, world::BattleDesign::Pass}) {
        ASSERT_TRUE(Open(design)) << static_cast<int>(design);
        const int32_t normal = FigureDepth(128, 128, 0, 0);
        const int32_t hidden = FigureDepth(128, 128, 0, kUnitHidden);
        const int32_t pointed = FigureDepth(128, 128, kDisplayUnderPointer, 0);
        // None is cut at 0: the pointed figure sorts nearest, the hidden one farthest.
        EXPECT_GT(pointed, 0) << static_cast<int>(design);
        EXPECT_EQ(normal - pointed, 1024) << static_cast<int>(design);
        EXPECT_EQ(hidden - normal, 896) << static_cast<int>(design);
    }
}

TEST_F(FigureDepthTest, AFigureOnAHillSortsBehindWhatStandsTallBelowIt) {
    ASSERT_TRUE(Open(world::BattleDesign::Field));
    int32_t hx = 0, hy = 0, wx = 0, wy = 0;
    ASSERT_TRUE(FindCell({30}, hx, hy)) << "the hill's first level";
    ASSERT_TRUE(FindCell({7, 24}, wx, wy)) << "a wood";
    ASSERT_GT(view.Terrain().Height(hx, hy), view.Terrain().Height(wx, wy));
    // On the hill a figure is hidden by a tree of the lower ground (its depth is past the
    // tree's entry); even under the pointer it is not drawn behind it.
    EXPECT_GT(FigureDepth(hx, hy, 0, 0), TallEntry(wx, wy));
    EXPECT_GT(FigureDepth(hx, hy, 0, kUnitHidden), TallEntry(wx, wy));
    EXPECT_LE(FigureDepth(hx, hy, kDisplayUnderPointer, 0), TallEntry(wx, wy));
    // Below the hill a figure is drawn over what stands on its own ground and on the hill.
    EXPECT_LE(FigureDepth(wx, wy, 0, kUnitHidden), TallEntry(wx, wy));
    EXPECT_LE(FigureDepth(wx, wy, 0, kUnitHidden), TallEntry(hx, hy));
    EXPECT_LE(FigureDepth(hx, hy, 0, kUnitHidden), TallEntry(hx, hy));
}

}  // namespace
}  // namespace battle::screen::test

// The figure tests' world: a battle of the war fixture set up without a
// screen, a plain projection (a screen pixel every four battlefield units,
// one depth everywhere), sheets whose animation rows lie at distinct source
// rows, and a sprite screen with no display behind it.
#pragma once

#include <map>
#include <memory>

#include "battle/core/BattleState.h"
#include "battle/screen/units/SoldierFigures.h"
#include "battle/screen/units/SoldierImages.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "graphics/sprite/AnimeTable.h"
#include "graphics/sprite/SpriteScreen.h"
#include "battle/core/BattleResources.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "tests/battle/SceneKit.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/SoldierSheets.h"

namespace battle::screen::test {

// The sample data's soldier sheets, animation records and shadows, drawn once
// for the whole test program (drawing them takes a while).
inline MemoryBattleResources& SampleSoldierResources() {
    static MemoryBattleResources res = [] {
        MemoryBattleResources r;
        restools::AddSoldierImageTable(r.data);
        r.data[kShadowResource] = restools::BuildBattleShadows();
        return r;
    }();
    return res;
}

class PlainProjection final : public IFigureProjection {
public:
    VxPoint Place(int32_t, Vec2 p, int32_t& depth) const override {
        depth = kDepth;
        return {p.x >> 12, p.y >> 12};
    }
    int32_t LayerAt(Vec2) const override { return 0; }
    static constexpr int32_t kDepth = 5000;
};

// Every kind's sheet, opaque grey: row r's frames stand at source y = 8 x r, 4 x 8 pixels,
// each clip two frames ending at 100 and 200 ms, hot spot (2, 7).
class RowSheets final : public ISoldierSheetSource {
public:
    RowSheets() {
        EXPECT_TRUE(sheet.Create(8, 64, &zngl::GetDefaultAllocator()));
        // Every pixel drawn: a figure covers its whole frame.
        sheet.FillRect({0, 0, 8, 64}, 0xFF808080u, 0);
        anime.SetRowCount(8);
        for (int r = 0; r < 8; ++r)
            for (int d = 0; d < CAnimeTable::kDirections; ++d)
                EXPECT_TRUE(anime.SetClip(r, d, {{100, {0, 8 * r, 4, 8}, {2, 7}}, {200, {4, 8 * r, 4, 8}, {2, 7}}}));
    }
    bool Sheet(int32_t, const CVexorSurface*& s, const CAnimeTable*& a) override {
        s = &sheet;
        a = &anime;
        return true;
    }
    CVexorSurface sheet;
    CAnimeTable anime;
};

class FigureWorld : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        m = &harness->Units();
        ASSERT_TRUE(images.Load(&sheets, 0x7FFF, &zngl::GetDefaultAllocator()));
        ASSERT_TRUE(images.LoadShadows({}, &zngl::GetDefaultAllocator()));
        scene = S();
        scene.quick = 0;
        scene.frameDelta = 16;
        scene.tickFraction = 256;
        frame.scene = &scene;
        frame.timeRuns = true;
        frame.projection = &projection;
        frame.images = &images;
    }
    void TearDown() override {
        harness->Release();
        SceneWorld::TearDown();
    }
    // The first unit in use whose leader stands alone (a one-figure kind).
    CUnitFormation* Unit(int32_t slot = 0) { return m->GetActiveUnit(slot); }

    UnitManager* m = nullptr;
    RowSheets sheets;
    SoldierImageTable images;
    PlainProjection projection;
    BattleState scene;
    FigureFrame frame;
    CVexorSpriteScreen screen{nullptr, 1024, 576};
};

}  // namespace battle::screen::test

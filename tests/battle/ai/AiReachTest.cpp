// The computer's battles on the sample battlefields reach what they fight
// over: every point of the computer's lines and both camps have a route from
// each camp, and the computer's attack over the mountain pass gets to the
// defenders' camp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/ai/AiData.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleMath.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace {

using namespace battle;

class AiReachTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        resources.data = SampleBattleResources();
    }

    // The first active unit of a side.
    CUnitFormation* FirstUnit(int32_t side) {
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (CUnitFormation* u = harness->Units().GetActiveUnit(slot); u && u->side == side) return u;
        return nullptr;
    }
};

// One map code for each drawing of the sample battlefields: each design, each
// front gate of the castle, the castle drawn upside down and the special
// battlefields' designs.
std::vector<int32_t> OneMapCodePerDrawing() {
    std::vector<int32_t> codes;
    std::vector<std::pair<int, int32_t>> seen;
    for (int32_t code = 0; code < 50; ++code) {
        if (code == 14) continue;
        const int32_t terrain = code >= 45 ? 27 + (code - 44) : GetTerrainNumber(code);
        const std::pair<int, int32_t> kind{static_cast<int>(world::DesignOfTerrain(terrain)),
                                           GetMainGateIndex(terrain) + (terrain == 22 ? 10 : 0)};
        if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
        seen.push_back(kind);
        codes.push_back(code);
    }
    return codes;
}

// A unit standing on its own camp's centre finds a route to every point of the
// computer's lines of the battlefield and to both camps, and the route ends at
// the place or beside it (a camp or fort it may not enter is reached at its
// edge). A line point or camp that no route reaches holds the computer's
// attack where it stands: its orders there fail, and the battle runs to the
// clock. (The mountain pass had its camps' and fort's ground-level cells in
// ground three levels up, and its points on ramps between higher levels: pits
// no route enters.)
TEST_F(AiReachTest, EveryLinePointAndCampIsReachedFromBothCamps) {
    const std::vector<int32_t> codes = OneMapCodePerDrawing();
    ASSERT_GE(codes.size(), 8u);
    bool passSeen = false;
    for (const int32_t code : codes) {
        const int32_t terrain = code >= 45 ? 27 + (code - 44) : GetTerrainNumber(code);
        passSeen = passSeen || world::DesignOfTerrain(terrain) == world::BattleDesign::Pass;
        const CBtlAlgoMapInfo* map = StartWithTheFieldsPicture(code);
        ASSERT_NE(map, nullptr) << "map " << code;
        struct Target {
            std::string what;
            Vec2 at;
        };
        std::vector<Target> targets;
        for (int32_t k = 0; k < kAiPoints; ++k)
            if (const IBtlFocusableObj* p = map->points[static_cast<std::size_t>(k)].object)
                targets.push_back({"point " + std::to_string(k), PosOf(p)});
        for (int32_t side = 0; side < 2; ++side)
            if (const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[static_cast<std::size_t>(side)])
                targets.push_back({"camp of side " + std::to_string(side), hq->position});
        EXPECT_GE(targets.size(), 4u) << "map " << code;
        for (int32_t side = 0; side < 2; ++side) {
            CUnitFormation* u = FirstUnit(side);
            ASSERT_NE(u, nullptr) << "map " << code << " side " << side;
            u->PlaceAt(u->HomePoint(), u->facing, true);
            for (const Target& t : targets) {
                Vec2 leader;
                u->GetPosition(leader);
                EXPECT_TRUE(u->PlanRoute(leader, t.at, 0, false, nullptr))
                    << "map " << code << ": no route from the camp of side " << side << " to " << t.what << " at cell "
                    << (t.at.x >> 10) / 50 << "," << (t.at.y >> 10) / 50;
                const Vec2 end = u->route.finalPoint;
                EXPECT_LE(IntVectorLength((end.x - t.at.x) >> 10, (end.y - t.at.y) >> 10), 300)
                    << "map " << code << ": the route from the camp of side " << side << " to " << t.what
                    << " ends at cell " << (end.x >> 10) / 50 << "," << (end.y >> 10) / 50;
            }
        }
        harness->Release();
    }
    EXPECT_TRUE(passSeen);
}

// The city whose battlefield is the mountain pass in the sample world (新野's).
int32_t PassCityMapCode(CGameData& db) {
    const CCity* c = db.GetCityElement().GetCity(33);
    return c && !c->IsNone(CityField::battlefieldA) ? c->Get(CityField::battlefieldA) : -1;
}

// The computer attacks on 新野's battlefield, the mountain pass, with the
// armies seen there in play (60,323 troops and 10,900 in reserve against
// 14,714 and 4,000); the defenders are the player's, who gives them no
// orders, so they stand where they were placed. The attackers climb the pass
// and strike the defenders' camp within five minutes of the fifteen. (They
// stood below a line point their orders could not reach, and the battle ran
// to the clock.) How fast the camp then falls is the balance's business.
TEST_F(AiReachTest, TheComputersAttackOverThePassReachesTheDefendersCamp) {
    // The sample world's balance, as the program runs it.
    for (int i = 0; i < kAdjustParamCount; ++i) Param(i, builder->BalanceParams()[static_cast<std::size_t>(i)]);
    const int32_t code = PassCityMapCode(*db);
    ASSERT_GE(code, 0);
    ASSERT_EQ(world::DesignOfTerrain(GetTerrainNumber(code)), world::BattleDesign::Pass) << "map " << code;
    BattleSetup s = *setup;
    s.mapCode = code;
    // The armies' troops shared out over the fixture's units as they hold them.
    auto scale = [&](int32_t side, int64_t total) {
        int64_t have = 0;
        for (int32_t e = 60 * side; e < 60 * side + 60; ++e)
            if (s.entries[e].used == 1) have += s.entries[e].troops;
        ASSERT_GT(have, 0);
        for (int32_t e = 60 * side; e < 60 * side + 60; ++e)
            if (s.entries[e].used == 1) s.entries[e].troops = static_cast<int32_t>(std::min<int64_t>(32767, s.entries[e].troops * total / have));
    };
    scale(0, 60323);
    scale(1, 14714);
    s.reserveTroops[0] = 10900;
    s.reserveTroops[1] = 4000;
    harness->Ai().SetLevelOverride(2);
    HarnessOptions o;
    o.ai = 1;
    o.quick = 0;
    o.firstRulerSlot = 10;  // the player leads the defenders
    o.playerSide = 1;
    ASSERT_EQ(harness->Start(s, o), 1);
    // The player steers his units himself, and orders nothing.
    for (auto& d : S().delegation) d[0] = 1;
    const CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[1];
    ASSERT_NE(camp, nullptr);
    constexpr int32_t kFiveMinutes = 3000;  // ticks of 100 ms
    int32_t struck = -1;
    for (int32_t t = 0; t < kFiveMinutes && struck < 0; ++t) {
        ASSERT_EQ(harness->Tick(), 1) << "the battle ended before the camp was struck, tick " << t;
        for (int32_t slot = 0; slot < 16 && struck < 0; ++slot) {
            const CUnitFormation* u = harness->Units().GetActiveUnit(slot);
            if (u && u->orders && u->OrderState() == kOrderStrikeObject && u->orders->Top()->objectB == camp) struck = t;
        }
    }
    EXPECT_GE(struck, 0) << "no attacker struck the defenders' camp within five minutes" << code << " " << S().tickCount << " " << S().reservePool[1];
    harness->Release();
}

}  // namespace

// Battle units on a battlefield of the sample data: the last stretch of a
// walk, and a leader's way home among enemies.
#include <cstdint>
#include <string>
#include <vector>

#include "SceneKit.h"
#include "UnitKit.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace order_states_test {

using namespace battle;

Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }

Vec2 LeaderOf(const IBtlFocusableObj& o) {
    Vec2 p;
    o.GetPosition(p);
    return p;
}

class OrderStatesTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
        shown.quiet = true;
    }
    void TearDown() override {
        GetOrderQueueFaults() = {};
        SceneWorld::TearDown();
    }
    // Outlives the harness, which the world's tear-down releases.
    RecordingScenePresentation shown;
};

// --- the last stretch of a route -------------------------------------------------------------

// A unit ordered a few cells ahead over open ground walks the way straight:
// its figures go with it, the leader ending a row behind the point.
TEST_F(OrderStatesTest, AStraightWalkTakesTheFiguresAlong) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    ASSERT_TRUE(u && own && enemy);
    const Vec2 dir = ScaleVectorToLength(Sub(enemy->position, own->position), 409600);
    Vec2 goal;
    ASSERT_TRUE(FindFreeCellNear(*u, Add(u->position, dir), goal));
    const Vec2 startLeader = LeaderOf(*u);
    const int32_t args[3] = {1, goal.x, goal.y};
    ASSERT_NE(m.PostBattleCommand(kCmdMove, args, 0, false), nullptr);
    for (int i = 0; i < 120; ++i) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->position, goal);
    const Vec2 leader = LeaderOf(*u);
    EXPECT_LT(BattleDistance(leader, goal), 2 * kCellFixed) << "the leader came along";
    EXPECT_GT(BattleDistance(leader, startLeader), 6 * kCellFixed);
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        EXPECT_LT(BattleDistance(s->position, goal), BattleDistance(s->position, startLeader)) << "every figure";
    }
    harness->Release();
}

// A leader on its way home that stands among enemy units finds no way round
// them: its re-plan takes the way through them.
TEST_F(OrderStatesTest, ALeaderAmongEnemiesStillFindsItsWayHome) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    ASSERT_TRUE(u && own && enemy);
    Vec2 at;
    ASSERT_TRUE(FindFreeCellNear(*u, Add(own->position, ScaleVectorToLength(Sub(enemy->position, own->position), 16 * kCellFixed)), at));
    u->PlaceAt(at, {32768, 0}, true);
    u->LayOutRows();
    for (int32_t slot = 16; slot < 32; ++slot)
        if (CUnitFormation* e = m.GetActiveUnit(slot)) {
            e->PlaceAt(LeaderOf(*u), {-32768, 0}, true);
            e->LayOutRows();
        }
    // Its troops gone, the leader alone goes home.
    u->troops = 0;
    u->flags |= kUnitLeaderOnly;
    u->ClearRoute();
    u->orders->Reset();
    ASSERT_NE(u->orders->Push(kOrderLeaderReturning, nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderState(), kOrderLeaderReturning);
    EXPECT_EQ(u->orders->Top()->counter, 30) << "the re-plan ran";
    ASSERT_GT(u->route.nodes.Count(), 0) << "a way home";
    EXPECT_EQ(u->route.queryFlags, 386) << "the way through the enemies";
    EXPECT_LE(BattleDistance(u->route.finalPoint, own->position), 5 * kCellFixed);
    harness->Release();
}

}  // namespace order_states_test

// The mini map's dots and the overlay's lights as a running battle gives them.
#include <gtest/gtest.h>

#include <set>

#include "battle/screen/world/MiniMap.h"
#include "battle/screen/world/SightOverlay.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "tests/battle/SceneKit.h"

namespace {

using battle::CUnitFormation;

// Starts the sample battle and keeps pointers to the harness's own scene, units, objects and view.
// Collecting therefore reads the running battle, and a test changes a live field and collects
// again to see the effect.
class WorldBattleTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        ASSERT_EQ(harness->Start(*setup), 1);
        sources = {&harness->Scene(), &harness->Units(), &harness->Objects(), &harness->View()};
    }
    // Active units in ascending slot order; empty slots are skipped, so an index into the result
    // is not a slot number.
    std::vector<CUnitFormation*> Units() {
        std::vector<CUnitFormation*> out;
        for (int32_t slot = 0; slot < battle::kUnitSlots; ++slot)
            if (CUnitFormation* u = harness->Units().GetActiveUnit(slot)) out.push_back(u);
        return out;
    }
    // Builds a fresh mini map world on each call, so the result reflects the battle as it stands
    // at that moment.
    std::set<int32_t> DotSlots() {
        battle::BattleMiniMapWorld world(sources);
        std::vector<battle::MiniMapObject> objects;
        std::vector<battle::MiniMapUnit> units;
        world.Collect(objects, units);
        std::set<int32_t> slots;
        for (const battle::MiniMapUnit& u : units) slots.insert(u.slot);
        return slots;
    }
    battle::BattleViewSources sources;
};

TEST_F(WorldBattleTest, RetreatingCampedGarrisonedAndUnsightedUnitsHaveNoDot) {
    // Bits 0 and 1 make both sides visible, and the full known masks sight every slot. This
    // baseline gives each active unit a dot, so a later loss comes from the changes below.
    S().visibleSideMask = 3;
    harness->Units().SetKnownMask(0, 0xFFFFFFFFu);
    harness->Units().SetKnownMask(1, 0xFFFFFFFFu);
    std::vector<CUnitFormation*> units = Units();
    // Three units get an order state, one is hidden, and the fifth stays untouched as the control.
    ASSERT_GE(units.size(), 5u);
    EXPECT_EQ(DotSlots().size(), units.size());

    const int32_t states[] = {14, 6, 20};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(units[static_cast<std::size_t>(i)]->CurrentOrder(), nullptr);
        units[static_cast<std::size_t>(i)]->CurrentOrder()->state = states[i];
    }
    const int32_t unseen = units[3]->GetUnitIndex();
    // Clears one slot's bit and keeps the rest: slot 3 gives 0xFFFFFFF7. Both masks need it,
    // because with both sides visible either one could still sight the unit.
    harness->Units().SetKnownMask(0, ~(1u << unseen));
    harness->Units().SetKnownMask(1, ~(1u << unseen));
    const std::set<int32_t> dots = DotSlots();
    EXPECT_EQ(dots.size(), units.size() - 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dots.count(units[static_cast<std::size_t>(i)]->GetUnitIndex()), 0u) << i;
    EXPECT_EQ(dots.count(units[4]->GetUnitIndex()), 1u);

    // The objects: both headquarters first, then the forts that exist.
    battle::BattleMiniMapWorld world(sources);
    std::vector<battle::MiniMapObject> objects;
    // Collect fills both lists; the units are dropped here because this part checks the objects.
    std::vector<battle::MiniMapUnit> none;
    world.Collect(objects, none);
    int32_t forts = 0;
    // A null entry is a fort this battlefield lacks; each comparison adds 0 or 1.
    for (const battle::CBtlObjFort* f : harness->Objects().forts) forts += f != nullptr;
    ASSERT_EQ(objects.size(), 2u + static_cast<std::size_t>(forts));
    EXPECT_FALSE(objects[0].isFort);
    EXPECT_FALSE(objects[1].isFort);
    EXPECT_NE(objects[0].colour, objects[1].colour);
}

TEST_F(WorldBattleTest, TheOverlayLightsTheVisibleSidesUnitsAndObjects) {
    S().visibleSideMask = 1;
    S().firstRulerSlot = 0;  // a battle the player's ruler leads: no reveal
    S().secretPlan = S().activePlan = {-1, -1};
    battle::SightScene scene = battle::CollectSightScene(sources);
    EXPECT_FALSE(scene.reveal);
    int32_t side0 = 0;
    for (CUnitFormation* u : Units()) side0 += u->GetSide() == 0;
    EXPECT_EQ(scene.units.size(), static_cast<std::size_t>(side0));
    EXPECT_EQ(scene.headquarters.size(), 1u);
    for (const battle::SightLight& l : scene.units) EXPECT_GE(l.radius, 1);

    // A unit on its way out gives no light; the plan that reveals lights everything while
    // it is in force, not while it is only brought to the battle.
    for (CUnitFormation* u : Units())
        if (u->GetSide() == 0) {
            u->CurrentOrder()->state = 14;
            // Stops after one unit, so the count must fall by exactly one.
            break;
        }
    EXPECT_EQ(battle::CollectSightScene(sources).units.size(), static_cast<std::size_t>(side0 - 1));
    S().secretPlan = {11, -1};
    EXPECT_FALSE(battle::CollectSightScene(sources).reveal);
    S().activePlan = {11, -1};
    EXPECT_TRUE(battle::CollectSightScene(sources).reveal);
    S().activePlan = {-1, 11};  // the enemy's reveal lights nothing of his for the player
    EXPECT_FALSE(battle::CollectSightScene(sources).reveal);
    S().activePlan = {-1, -1};
    // The active plans were cleared first, so this reveal comes from the missing ruler slots
    // alone.
    S().firstRulerSlot = S().lastRulerSlot = -1;
    EXPECT_TRUE(battle::CollectSightScene(sources).reveal);
}

}  // namespace

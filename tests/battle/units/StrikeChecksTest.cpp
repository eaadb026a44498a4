// The marked-cell check with its clamping, and the volley tick of a unit.
#include <gtest/gtest.h>

#include "tests/battle/SceneKit.h"
#include "battle/field/GroundGrid.h"
#include "battle/units/StrikeChecks.h"
#include "battle/units/UnitManager.h"
#include "data/records/Military.h"

namespace {

using namespace battle;

// Checks two small predicates against a started battle: whether the ground cell under a point
// carries flag 0x20, and whether a unit's attack timer stands on a volley tick. The case tables
// are written straight into the live grid, unit and troop-kind data, so the cell flags and the
// troop-kind field are put back afterwards.
class StrikeChecksTest : public SceneWorld {};

TEST_F(StrikeChecksTest, AMarkedCellIsReadAtTheClampedPoint) {
    ASSERT_EQ(harness->Start(*setup), 1);
    CBtlGroundGrid& g = harness->Grid();
    struct Row { int32_t x, y, gx, gy; };
    // Each coordinate loses 64 and is then held to 0-127: (100, 50) becomes (36, -14) and reads
    // cell (36, 0), while x = 300 becomes 236 and reads column 127.
    const Row rows[] = {
        {10, 300, 0, 127},  // cell number 127
        {64, 64, 0, 0},     {191, 191, 127, 127}, {100, 50, 36, 0}, {300, 10, 127, 0}, {-5, 130, 0, 66},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        GroundCell& c = g.CellAtGrid(r.gx, r.gy);
        const uint32_t saved = c.flags;
        c.flags &= ~0x20u;
        EXPECT_EQ(IsBattleCellMarked(g, {r.x, r.y}), 0);
        c.flags |= 0x20u;
        EXPECT_EQ(IsBattleCellMarked(g, {r.x, r.y}), 1);
        EXPECT_EQ(&c - &g.CellAtGrid(0, 0), r.gx * 128 + r.gy);
        c.flags = saved;
    }
}

TEST_F(StrikeChecksTest, TheVolleyTick) {
    ASSERT_EQ(harness->Start(*setup), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    CHeika* kind = db->GetHeikaElement().GetHeika(static_cast<uint32_t>(u->troopKind));
    ASSERT_NE(kind, nullptr);
    const int32_t savedKind = kind->Get(HeikaField::specialAttack);
    struct Row { const char* name; bool engaged; int32_t timer, delay, period, effect; int32_t expected; };
    const Row rows[] = {
        {"a multiple of the period", true, 1300, 100, 400, 6, 1},
        {"not a multiple", true, 1350, 100, 400, 6, 0},
        {"not engaged", false, 1300, 100, 400, 6, 0},
        {"at the delay", true, 100, 100, 400, 6, 0},
        {"before the delay", true, 0, 400, 400, 6, 0},
        {"another effect kind", true, 1300, 100, 400, 5, 0},
        {"period 0 counts as 1", true, 1301, 100, 0, 6, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        u->flags = r.engaged ? u->flags | kUnitEngaged : u->flags & ~kUnitEngaged;
        u->attackTimer = r.timer;
        u->attackDelay = r.delay;
        u->chargeStrikePeriod = r.period;
        kind->Set(HeikaField::specialAttack, r.effect);
        EXPECT_EQ(IsUnitVolleyTick(*u), r.expected);
    }
    // The record belongs to the database, not to the unit, so the effect kind written by the last
    // row would otherwise stay in it.
    kind->Set(HeikaField::specialAttack, savedKind);
}

}  // namespace

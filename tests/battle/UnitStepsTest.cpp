// The units' per-tick steps remember answers between ticks (figure targets,
// leader cells): every battle must come out as the literal steps give it,
// tick by tick, down to every figure, row, combat value and layer bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SceneKit.h"
#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitSoldier.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"

namespace {

using namespace battle;

// The test's own draws (fixed seed).
struct StepLcg {
    uint64_t state;
    uint32_t Next(uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((state >> 33) % n);
    }
};

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void Add(Vec2 p) {
        Add(p.x);
        Add(p.y);
    }
};

// Everything the steps write that a later step, the presentation or a save can
// read: the manager's state hash, each unit's rows, masks and combat values,
// each soldier's points and figures, and every cell's unit layers.
uint64_t DeepHash(BattleHarness& h) {
    Fnv f;
    UnitManager& m = h.Units();
    f.Add(static_cast<int64_t>(m.StateHash(false)));
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u) continue;
        for (int a = 0; a < 5 && u->rows[a]; ++a)
            for (int k = 0; k < kFormationRows; ++k) f.Add(u->rows[a][k]);
        for (int64_t v : {int64_t{u->flags}, int64_t{u->contactMask}, int64_t{u->proximityMask}, int64_t{u->groupMask},
                          int64_t{u->routeContactMask}, int64_t{u->figuresTouchingFriends},
                          int64_t{u->figuresTouchingEnemies}, int64_t{u->nearFort}, int64_t{u->closeAttack},
                          int64_t{u->missileAttack}, int64_t{u->siegeAttack}, int64_t{u->defence}, int64_t{u->reach},
                          int64_t{u->speed}, int64_t{u->ownSpeed}, int64_t{u->sightRange}, int64_t{u->supportFlags},
                          int64_t{u->formationState}, int64_t{u->facingAngle}, int64_t{u->rowsInUse}})
            f.Add(v);
        for (const BtlList* list : {&u->soldierList, &u->reserveList})
            for (BtlNode* n = list->Head(); n; n = n->next) {
                const auto* s = static_cast<const CUnitSoldier*>(n->item);
                for (Vec2 p : {s->display, s->next, s->previous, s->position, s->cell}) f.Add(p);
                f.Add(s->row);
                f.Add(s->column);
                f.Add(s->state);
                for (const SoldierFigure& g : s->figures) {
                    f.Add(g.previous);
                    f.Add(g.current);
                    f.Add(g.display);
                }
            }
    }
    for (const GroundCell& c : h.Grid().Cells())
        if (c.layers[0] | c.layers[1] | c.layers[2] | c.layers[3]) {
            f.Add(CBtlGroundGrid::Index(c.x, c.y));
            for (uint32_t l : c.layers) f.Add(l);
        }
    return f.h;
}

class UnitStepsTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }

    // Hand edits of the battle between ticks (the same in both runs).
    using Edit = void (*)(BattleHarness&, int32_t tick);

    std::vector<uint64_t> Play(bool literal, const std::vector<ScriptedCommand>& script, int32_t ticks, Edit edit) {
        std::vector<uint64_t> hashes;
        // The figures' own offsets are drawn from the clock: the same time for both runs.
        platform::VirtualClockScope clock(424242);
        harness->SetScript(script);
        if (!harness->Start(*setup, {0, -1, 0, 0, 0})) return hashes;
        harness->Units().UseLiteralUnitSteps(literal);
        S().reservePool = {2000, 2000};
        for (int32_t t = 0; t < ticks; ++t) {
            if (edit) edit(*harness, t);
            const bool going = harness->Tick() == 1;
            hashes.push_back(DeepHash(*harness));
            if (!going) break;
        }
        harness->Release();
        harness->SetScript({});
        return hashes;
    }

    void ExpectLiteral(const std::vector<ScriptedCommand>& script, int32_t ticks, Edit edit) {
        const std::vector<uint64_t> literal = Play(true, script, ticks, edit);
        const std::vector<uint64_t> kept = Play(false, script, ticks, edit);
        ASSERT_GT(literal.size(), 50u);
        ASSERT_EQ(literal.size(), kept.size());
        for (std::size_t t = 0; t < literal.size(); ++t) ASSERT_EQ(literal[t], kept[t]) << "first difference at tick " << t;
    }
};

// Both sides attack and then charge: moving units, fights, losses, re-forming.
std::vector<ScriptedCommand> ChargeScript() {
    std::vector<ScriptedCommand> s;
    s.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
    s.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}});
    s.push_back({40, 0, kCmdCharge, {0x0000FFFE, 16, 0}});
    s.push_back({40, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}});
    s.push_back({80, 0, kCmdAddWaypoint, {0x3, 4000 << 10, 4000 << 10}});
    s.push_back({81, 0, kCmdClearWaypoints, {0x3, 0, 0}});
    return s;
}

TEST_F(UnitStepsTest, AFightingBattleMatchesTheLiteralStepsEveryTick) {
    ExpectLiteral(ChargeScript(), 1200, nullptr);
}

// Units standing still while the ground, their facing and their formation change
// under them: every remembered answer must notice.
int32_t g_editSlot = -1;

void EditStandingUnits(BattleHarness& h, int32_t tick) {
    UnitManager& m = h.Units();
    CBtlGroundGrid& g = h.Grid();
    if (tick == 0) g_editSlot = -1;
    if (tick == 10) {
        // The unit standing on the clearest ground (most figure targets kept).
        int32_t best = 0;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            const CUnitFormation* v = m.GetActiveUnit(slot);
            int32_t n = 0;
            for (BtlNode* k = v ? v->soldierList.Head() : nullptr; k; k = k->next)
                n += static_cast<const CUnitSoldier*>(k->item)->targetMemo.serial != 0 ? 1 : 0;
            if (n > best) best = n, g_editSlot = slot;
        }
    }
    CUnitFormation* u = g_editSlot >= 0 ? m.GetActiveUnit(g_editSlot) : nullptr;
    if (!u || !u->rows[kRowPoints]) return;
    switch (tick) {
    case 20: {
        // A post in the front row's cell, with the obstacle marks around it.
        const Vec2 p = u->rows[kRowPoints][0];
        const int cx = CBtlGroundGrid::AbsoluteCellOf(p.x), cy = CBtlGroundGrid::AbsoluteCellOf(p.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                GroundCell& c = g.CellAt(cx + dx, cy + dy);
                c.flags |= (dx == 0 && dy == 0 ? kCellImpassable : 0u) | kCellNearObstacle;
            }
        g.ForgetDerivedCells();
        break;
    }
    case 40:
        // Slopes beside the rear rows: the mover's slope flag now decides their lines.
        for (int k = 10; k < kFormationRows; ++k) {
            const Vec2 p = u->rows[kRowPoints][k];
            GroundCell& c = g.CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x) + 1, CBtlGroundGrid::AbsoluteCellOf(p.y));
            c.flags |= kCellSlope | kCellNearObstacle;
        }
        g.ForgetDerivedCells();
        break;
    case 60: u->flags |= kUnitOnMarkedCell; break;
    case 61: u->flags &= ~kUnitOnMarkedCell; break;
    case 80: u->formationState = 1 - u->formationState; break;  // the spacing alone (figures keep their cells)
    case 90: u->Reform(1 - u->formationState, u->sizeLevel); break;
    case 100:
        for (int k = 0; k < kFormationRows; ++k) u->rows[kRowFacings][k] = {0, 32768};
        break;
    case 120:
        for (int k = 0; k < kFormationRows; ++k) u->rows[kRowPoints][k].x += 3 * 1024;
        break;
    case 140: {
        CUnitFormation* v = m.GetActiveUnit(g_editSlot < 16 ? 16 : 0);
        if (v) v->PlaceAt(u->position, {-u->facing.x, -u->facing.y}, true);
        break;
    }
    case 150:
        // Water and closed ground under every leader: sighting, shooting and
        // soldier contacts now read the leaders' cells.
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* v = m.GetActiveUnit(slot)) {
                Vec2 at;
                g.CellOfPoint(v->GetPosition(at)).flags |= slot % 3 == 0 ? kCellRestricted : kCellClosed;
            }
        g.ForgetDerivedCells();
        break;
    default: break;
    }
}

TEST_F(UnitStepsTest, StandingUnitsFollowEditedGroundFacingAndFormation) {
    ExpectLiteral({}, 260, EditStandingUnits);
    EXPECT_GE(g_editSlot, 0) << "a unit keeps figure targets";
}

// The remembered figure target against GetFigureTarget after each kind of change
// to what the target is made of.
TEST_F(UnitStepsTest, ARememberedFigureTargetEqualsAFreshOne) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(u->rows[kRowPoints], nullptr);
    CBtlGroundGrid& g = harness->Grid();
    StepLcg rng{12345};
    // The forts' cells count as near an obstacle (as on walled ground) and the
    // ground up to them is level, so the walk asks the forts' state.
    for (CBtlObjFort* f : harness->Objects().forts) {
        if (!f) continue;
        const int fx = CBtlGroundGrid::AbsoluteCellOf(f->position.x), fy = CBtlGroundGrid::AbsoluteCellOf(f->position.y);
        const int32_t level = g.CellAt(fx, fy).level;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -3; dy <= 1; ++dy) {
                GroundCell& c = g.CellAt(fx + dx, fy + dy);
                c.level = level;
                if (dy >= -1) c.flags |= kCellNearObstacle;
            }
    }
    g.ForgetDerivedCells();
    int32_t kept = 0, fresh = 0, checks = 0, walked = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t what = static_cast<int32_t>(rng.Next(10));
        const int32_t k = static_cast<int32_t>(rng.Next(kFormationRows));
        switch (what) {
        case 0: u->rows[kRowPoints][k].x += static_cast<int32_t>(rng.Next(3)) * 1024 - 1024; break;
        case 1: u->rows[kRowFacings][k] = ScaleVectorToLength({static_cast<int32_t>(rng.Next(65536)) - 32768,
                                                                static_cast<int32_t>(rng.Next(65536)) - 32768}, 32768);
            break;
        case 2: u->formationState ^= 1; break;
        case 3:
            for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
                auto* s = static_cast<CUnitSoldier*>(n->item);
                if (!rng.Next(4)) s->column = static_cast<int32_t>(rng.Next(17)) - 8;
            }
            break;
        case 4: {
            // An obstacle cell (or a slope) somewhere in the unit's lines.
            const Vec2 p = u->rows[kRowPoints][k];
            GroundCell& c = g.CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x) + static_cast<int32_t>(rng.Next(3)) - 1,
                                     CBtlGroundGrid::AbsoluteCellOf(p.y) + static_cast<int32_t>(rng.Next(3)) - 1);
            c.flags ^= rng.Next(2) ? kCellNearObstacle | kCellSlope : kCellNearObstacle | kCellImpassable;
            g.ForgetDerivedCells();
            break;
        }
        case 5: u->flags ^= kUnitOnMarkedCell; break;
        case 6: {
            // Every row two cells beside a gate or a fort, its columns across it.
            CBtlObjManager& o = harness->Objects();
            const uint32_t i = rng.Next(10);
            const Vec2 at = i < 4 ? (o.gates[i] ? o.gates[i]->position : u->position)
                                  : (o.forts[i - 4] ? o.forts[i - 4]->position : u->position);
            for (int32_t r = 0; r < kFormationRows; ++r) {
                u->rows[kRowPoints][r] = {at.x, at.y - 2 * kCellFixed};
                u->rows[kRowFacings][r] = {32768, 0};
            }
            break;
        }
        case 7: {
            // The gates broken or mended, the forts taken over or razed.
            CBtlObjManager& o = harness->Objects();
            for (CBtlObjDoor* d : o.gates)
                if (d) d->durability = d->durability == 0 ? 1000 : 0;
            const bool turn = rng.Next(2) != 0;
            for (CBtlObjFort* f : o.forts)
                if (f && turn)
                    f->SetSide(1 - f->side);
                else if (f)
                    f->durability = f->durability > 0 ? 0 : 1000;
            break;
        }
        default: break;  // nothing changed: the kept answers are asked again
        }
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            auto* s = static_cast<CUnitSoldier*>(n->item);
            const FigureTargetMemo before = s->targetMemo;
            const Vec2 want = u->GetFigureTarget(s->column, s->row);
            const Vec2 got = u->GetFigureTargetOf(*s);
            ASSERT_EQ(got, want) << "round " << round << " change " << what;
            ++checks;
            const FigureTargetMemo& after = s->targetMemo;
            const bool same = before.serial != 0 && after.serial == before.serial && after.at == before.at &&
                              after.facing == before.facing && after.column == before.column &&
                              after.spacing == before.spacing;
            (same ? kept : fresh) += 1;
            walked += same && !after.clear ? 1 : 0;
        }
    }
    // Both ways were taken often.
    EXPECT_GT(kept, checks / 10);
    EXPECT_GT(fresh, checks / 10);
    EXPECT_GT(walked, checks / 20) << "targets of lines with obstacle cells kept";
    harness->Release();
}

}  // namespace

// Re-forming a unit places its figures from the layout of its formation grid:
// every written field must come out as the literal form (every cell of the
// grid asked for every figure) gives it, whatever the figures' cells, points
// and states, the unit's place and facing, and the state and size asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/battle/BattleDeepHash.h"
#include "tests/battle/SceneKit.h"
#include "tests/battle/TestDraws.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/FormationTables.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"

namespace {

using namespace battle;

// The base SetUp runs first because the balance is applied on top of the world it prepares.
class ReformTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }
    std::vector<BattleUnitEntry> entries;
};

// What Put writes into a figure and Take reads back. Take fills it by position, so the member
// order here must match the order there, and a field added here is only tested once both functions
// carry it.
struct FigureFields {
    int32_t row = 0, column = 0;
    bool rear = false, frontLine = false;
    Vec2 position{};
    uint32_t state = 0;
    bool operator==(const FigureFields&) const = default;
};

// What one re-form leaves behind. The revision is kept as a step, not as its absolute value,
// because the two forms run one after the other on the same unit and its counter is not put back
// between them.
struct ReformResult {
    std::vector<FigureFields> figures;
    int32_t rowsInUse = 0, sizeLevel = 0, formationState = 0;
    uint32_t revisionStep = 0;
    bool operator==(const ReformResult&) const = default;
};

// The figures in list order. Put and Take both go through here, so index i means the same figure
// in each as long as the list is unchanged between them. The pointers still belong to the unit.
std::vector<CUnitSoldier*> Figures(CUnitFormation& u) {
    std::vector<CUnitSoldier*> out;
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next) out.push_back(static_cast<CUnitSoldier*>(n->item));
    return out;
}

// Needs an entry in f for every figure of the unit; the index is not checked.
void Put(CUnitFormation& u, const std::vector<FigureFields>& f) {
    const std::vector<CUnitSoldier*> s = Figures(u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i]->row = f[i].row, s[i]->column = f[i].column, s[i]->rear = f[i].rear, s[i]->frontLine = f[i].frontLine;
        s[i]->position = f[i].position;
        s[i]->state = f[i].state;
    }
}

std::vector<FigureFields> Take(CUnitFormation& u) {
    std::vector<FigureFields> f;
    for (CUnitSoldier* s : Figures(u)) f.push_back({s->row, s->column, s->rear, s->frontLine, s->position, s->state});
    return f;
}

// Puts the figures back to the given start before re-forming, so two calls with the same fields
// differ only by the form that ran. The unit's place and facing are the caller's to set.
ReformResult ReformOnce(CUnitFormation& u, const std::vector<FigureFields>& before, int32_t state, int32_t level, bool literal) {
    Put(u, before);
    const uint32_t revision = u.figureRevision;
    if (literal)
        u.ReformLiteral(state, level);
    else
        u.Reform(state, level);
    // Unsigned subtraction gives the right step even if the counter wraps: from 0xFFFFFFFF to 1 is
    // 2.
    return {Take(u), u.rowsInUse, u.sizeLevel, u.formationState, u.figureRevision - revision};
}

TEST_F(ReformTest, EveryLayoutPlacesTheFiguresAsTheLiteralForm) {
    platform::VirtualClockScope clock(424242);
    HarnessOptions o;
    o.firstRulerSlot = 0;
    ASSERT_TRUE(battle::test::StartBattle(*harness, *setup, {}, o, true, entries));
    UnitManager& m = harness->Units();
    ASSERT_FALSE(m.Context().literalSteps);
    for (int t = 0; t < 3; ++t) harness->Tick();
    // A fixed seed repeats the same draws each run, so a failing slot, state and level can be
    // reproduced. Adding or reordering a draw changes every later case.
    battle::test::TestLcg lcg{77};
    int units = 0, sieges = 0, moved = 0, rear = 0, clipped = 0;
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u || u->soldierList.Count() < 2) continue;
        ++units;
        // Counts units with at least one siege figure, not the figures themselves.
        bool siege = false;
        for (CUnitSoldier* s : Figures(*u)) siege = siege || s->isSiege;
        sieges += siege ? 1 : 0;
        const Vec2 home = u->position, facing = u->facing;
        // The levels run from -1 to kSizeLevels inclusive, so the values just outside 0 to
        // kSizeLevels - 1 are asked for too.
        for (int32_t state = 0; state < 2; ++state)
            for (int32_t level = -1; level <= kSizeLevels; ++level)
                for (int round = 0; round < 3; ++round) {
                    // The unit anywhere on the field, facing anywhere: some cells' points end at walls.
                    // (Each draw in a statement of its own: the order of an operator's operands is the compiler's.)
                    const int32_t cellX = lcg.Between(66, 189);
                    const int32_t insideX = lcg.Between(0, kCellFixed - 1);
                    const int32_t cellY = lcg.Between(66, 189);
                    const int32_t insideY = lcg.Between(0, kCellFixed - 1);
                    u->position = {cellX * kCellFixed + insideX, cellY * kCellFixed + insideY};
                    const int32_t fx = lcg.Between(-32768, 32768);
                    // The two parts' absolute values add up to 32768: fx = -20000 gives 12768 or
                    // -12768 for the other.
                    u->facing = {fx, (lcg.Next(2) ? 1 : -1) * (32768 - (fx < 0 ? -fx : fx))};
                    std::vector<FigureFields> before = Take(*u);
                    // Rows and columns are drawn without regard to one another, so figures may
                    // share a cell. In round 0 the offsets are whole cells, which makes ties in
                    // distance likely; later rounds use steps of 4096. Braced initialisers are
                    // evaluated left to right, so x is drawn before y.
                    for (FigureFields& f : before) {
                        f.row = lcg.Between(-1, kFormationRows);
                        f.column = lcg.Between(-9, 9);
                        f.rear = lcg.Next(2) != 0;
                        f.frontLine = lcg.Next(2) != 0;
                        // Figures crowd together (equal distances) or scatter around the unit.
                        f.position = {u->position.x + lcg.Between(-4, 4) * (round == 0 ? kCellFixed : 4096),
                                      u->position.y + lcg.Between(-4, 4) * (round == 0 ? kCellFixed : 4096)};
                        // Marks left from an earlier round are cleared first; otherwise they would
                        // pile up. About one figure in eight then gets exactly one of the two.
                        f.state &= ~(kSoldierDying | kSoldierFallen);
                        if (lcg.Next(8) == 0) f.state |= lcg.Next(2) ? kSoldierDying : kSoldierFallen;
                    }
                    const ReformResult literal = ReformOnce(*u, before, state, level, true);
                    const ReformResult kept = ReformOnce(*u, before, state, level, false);
                    ASSERT_EQ(literal, kept) << "slot " << slot << " state " << state << " level " << level;
                    // Counting from the literal result is enough, as the two were just found
                    // equal.
                    for (std::size_t i = 0; i < before.size(); ++i) {
                        moved += literal.figures[i].row != before[i].row ? 1 : 0;
                        rear += literal.figures[i].rear ? 1 : 0;
                    }
                    // Samples column 0 of every fourth row. The plain sum of place and offset is
                    // where the point would lie with nothing in the way, so a different answer
                    // counts as clipped.
                    for (int32_t r = 1; r < kFormationRows; r += 4) {
                        const Vec2 d = u->GetFormationCellOffset(u->facing, r, 0);
                        const Vec2 end{WrapAdd32(u->position.x, d.x), WrapAdd32(u->position.y, d.y)};
                        if (!(u->GetFormationCellPoint(r, 0) == end)) ++clipped;
                    }
                }
        // Put back before the next slot, so later units are tried with this one at its own place.
        u->position = home, u->facing = facing;
    }
    // These floors keep the test from passing without having compared the cases it is meant to
    // cover.
    EXPECT_GE(units, 8);
    EXPECT_GT(sieges, 0) << "some unit has a siege figure";
    EXPECT_GT(moved, 100) << "figures are placed in new cells";
    EXPECT_GT(rear, 0) << "some figure takes a rear cell";
    EXPECT_GT(clipped, 0) << "some cell's point stops short at an obstacle";
}

}  // namespace

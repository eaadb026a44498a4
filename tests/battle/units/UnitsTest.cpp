// Battle units, soldiers and the unit manager: size levels, directions,
// turning and animation frames, the formation table checks, unit creation
// (siege figures first, spares, refusals), the per-frame step order, the
// reserve replenishment, formation groups and the command log choice.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/battle/TestDraws.h"
#include "UnitKit.h"
#include "battle/core/BattleMath.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/FormationTables.h"
#include "data/records/Military.h"

namespace {

using namespace battle;

// The level counts downward: 0 is the biggest formation and 9 the smallest. A lower bound belongs
// to its level, so 22000 still gives 1 and 2500 still gives 7, while one man less at 2499 gives 8.
// Zero or negative troops give 9. In a quick battle the troop number no longer sets the level:
// 30000 men give 9 for kind 0 but 8 for kinds 3 and 4, unless those have no troops left.
TEST(UnitSizeLevel, ThresholdsAndQuickBattles) {
    struct Row { int32_t troops, kind; bool quick; int32_t level; };
    const Row rows[] = {
        {26000, 0, false, 0}, {25999, 0, false, 1}, {22000, 0, false, 1}, {7500, 0, false, 5}, {2500, 0, false, 7},
        {2499, 0, false, 8},  {1, 0, false, 8},      {0, 0, false, 9},     {-5, 0, false, 9},
        {30000, 0, true, 9},  {30000, 3, true, 8},   {30000, 4, true, 8},  {0, 3, true, 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.troops);
        EXPECT_EQ(GetFormationSizeLevel(r.troops, r.kind, r.quick), r.level);
    }
}

// A manager not yet created (or destroyed) has no lists to hand out.
TEST(UnitManagerLists, NoneBeforeCreation) {
    battle::UnitManager m;
    EXPECT_EQ(m.GetAllUnits(), nullptr);
    for (int32_t side : {0, 1}) EXPECT_EQ(m.GetUnitList(side), nullptr) << side;
    for (int32_t group : {0, 3}) EXPECT_EQ(m.GetGroupUnitList(group), nullptr) << group;
    for (int32_t army : {0, 10, 19}) EXPECT_EQ(m.GetArmyUnitList(army), nullptr) << army;
}

// Directions run from 0 to 11 with y growing downward: straight down is 0, right 4, up 7 and left
// 10. They aren't evenly spread over the axes, so these rows can't be derived from one another by
// symmetry. The null vector answers 7, the same as straight up, so callers get a valid direction
// even without any movement.
TEST(UnitDirections, VectorToDirection12) {
    struct Row { int32_t dx, dy, d; };
    const Row rows[] = {
        {0, -1, 7}, {1, -1, 5}, {1, 0, 4}, {1, 1, 3}, {0, 1, 0}, {-1, 0, 10}, {-1, -1, 9}, {-1, 1, 11},
        {0, 0, 7},
        // 80 degrees below the horizontal: to the right 0, to the left 1.
        {176, 1000, 0}, {-176, 1000, 1},
        // Far vectors: dy x 1000 passes 32 bits.
        {2000000000, 2000000000, 3}, {1, 2000000000, 0}, {-2000000000, 1000000000, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.dx) + "," + std::to_string(r.dy));
        EXPECT_EQ(VectorToDirection12(r.dx, r.dy), r.d);
    }
}

// The direction by products gives the direction by the quotient: at the
// listed vectors, on both sides of every bound of the tangent (dy x 1000 one
// short of, at and one past a bound's multiple of dx, either sign), at the
// extremes and at seeded vectors of every size.
TEST(UnitDirections, TheDirectionByProductsIsTheDirectionByTheQuotient) {
    std::vector<std::array<int32_t, 2>> vectors = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {176, 1000}, {-176, 1000},
                                                   {INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN},
                                                   {INT32_MAX, INT32_MAX}, {0, INT32_MIN}, {INT32_MIN, 0}, {-1, INT32_MIN},
                                                   {1, INT32_MAX}, {2000000000, 2000000000}, {-2000000000, 1000000000}};
    // The bounds are tangents times 1000. With dx 250 and bound 3732 the centre is dy = 3732 x 250
    // / 1000 = 933, where dy x 1000 meets the bound exactly, and the steps probe 931 to 935. With
    // dx 7 the division truncates 26.124 to 26, and the steps on both sides still cross the bound
    // between 26 and 27.
    for (int64_t dx : {1, 2, 3, 7, 250, 1000, 1001, 3731, 65536, 1 << 20, 2147483, 1000000000})
        for (int64_t bound : {-3732, -1000, 0, 1000, 3732})
            for (int64_t step = -2; step <= 2; ++step) {
                // dy x 1000 against bound x dx: dy near bound x dx / 1000, both signs of each.
                const int64_t dy = bound * dx / 1000 + step;
                // The sums stay in 64 bits because dx 1000000000 with bound 3732 gives a dy of
                // 3732000000, past the 32-bit range; such rows are dropped by the test on y. No
                // such test is needed for x, whose largest magnitude is 1000000000.
                for (int64_t x : {dx, -dx})
                    for (int64_t y : {dy, -dy})
                        if (y >= INT32_MIN && y <= INT32_MAX) vectors.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
            }
    // A fixed seed makes each run draw the same vectors, so a failure printed by the loop below
    // can be repeated.
    battle::test::TestLcg lcg{20261231};
    for (int i = 0; i < 200000; ++i) {
        // The bit length is drawn before the value. Values drawn evenly over 32 bits would nearly
        // always be huge and leave short vectors untested. Lengths run from 1 to 32, which keeps
        // the later shift by 32 - bits within 0 to 31.
        const int bits = 1 + static_cast<int>(lcg.Next(32));
        auto draw = [&] {
            const uint32_t high = lcg.Next(1u << 16);  // the halves drawn one after the other
            const uint32_t low = lcg.Next(1u << 16);
            const uint32_t v = (high << 16 | low) >> (32 - bits);
            // The negation is done on the unsigned value, where it wraps by definition; negating a
            // signed INT32_MIN would overflow.
            return static_cast<int32_t>(lcg.Next(2) ? v : 0u - v);
        };
        // Elements of a braced list are evaluated left to right, so the x is drawn before the y
        // with any compiler. Passing the two draws as ordinary function arguments would lose that
        // guarantee and with it the repeatable sequence.
        vectors.push_back({draw(), draw()});
    }
    for (const auto& [dx, dy] : vectors) {
        // ASSERT rather than EXPECT: the first differing vector ends the test instead of printing
        // up to hundreds of thousands of failures.
        ASSERT_EQ(VectorToDirection12ByProducts(dx, dy), VectorToDirection12(dx, dy)) << dx << "," << dy;
    }
}

// The length test without the root answers as the length itself: limits one
// below, at and one above the length, zero, negative and the largest, at
// vectors from zero to the extremes.
TEST(UnitDirections, TheLengthTestWithoutTheRootIsTheLengthsOwn) {
    // The list walks the ranges where a sum of squares grows out of its type. 32767 and 32767
    // still fit a signed 32-bit sum, 65535 and 1 fit only an unsigned one, and 1518500249 twice
    // has a length just under INT32_MAX. A pair of INT32_MIN has a true length beyond 32 bits;
    // there the quick test has to agree with whatever IntVectorLength returns.
    std::vector<std::array<int32_t, 2>> vectors = {{0, 0}, {1, 0}, {0, -1}, {3, 4}, {-3, -4}, {32766, 32766}, {32767, 0},
                                                   {-32767, 32767}, {65535, 1}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN},
                                                   {INT32_MIN, 0}, {INT32_MAX, 0}, {1518500249, 1518500249}};
    battle::test::TestLcg lcg{77};
    for (int i = 0; i < 50000; ++i) {
        const int bits = 1 + static_cast<int>(lcg.Next(32));
        auto draw = [&] {
            const uint32_t high = lcg.Next(1u << 16);  // the halves drawn one after the other
            const uint32_t low = lcg.Next(1u << 16);
            const uint32_t v = (high << 16 | low) >> (32 - bits);
            return static_cast<int32_t>(lcg.Next(2) ? v : 0u - v);
        };
        vectors.push_back({draw(), draw()});
    }
    for (const auto& [x, y] : vectors) {
        const int32_t len = IntVectorLength(x, y);
        // Limits are formed in 64 bits, since len + 1 and len x 2 can pass INT32_MAX for the
        // longest vectors. Those that don't fit the parameter are skipped below. A negative limit
        // has to be refused even for the null vector, which squaring the limit alone would get
        // wrong.
        for (int64_t limit : {int64_t{len} - 1, int64_t{len}, int64_t{len} + 1, int64_t{len} / 2, int64_t{len} * 2, int64_t{0},
                              int64_t{-1}, int64_t{INT32_MIN}, int64_t{INT32_MAX} - 1, int64_t{INT32_MAX}}) {
            if (limit < INT32_MIN || limit > INT32_MAX) continue;
            const int32_t l = static_cast<int32_t>(limit);
            ASSERT_EQ(VectorLengthAtMost(x, y, l), len <= l) << x << "," << y << " within " << l;
        }
    }
}

TEST(UnitSoldierTables, TheQuickTurnIsTheTurn) {
    // The ranges go well outside 0 to 11 on purpose: both functions have to fold negative and
    // oversized directions in the same way, not merely agree on valid ones.
    for (int32_t d = -30; d <= 30; ++d)
        for (int32_t t = -30; t <= 30; ++t) ASSERT_EQ(TurnTowardQuick(d, t), TurnToward(d, t)) << d << "->" << t;
    // The margin of 40 keeps t - d + 18 inside 32 bits. For d = INT32_MIN + 40 and t = 3 it is
    // 2147483629, just below the limit; a direction closer to the extreme would overflow in the
    // sum itself.
    for (int32_t d : {INT32_MIN + 40, INT32_MAX - 40, 1000}) EXPECT_EQ(TurnTowardQuick(d, 3), TurnToward(d, 3)) << d;
}

TEST(UnitSoldierTables, TurnTowardAndImageKinds) {
    struct Row { int32_t d, t, next; };
    // A turn moves one step per call along the shorter way. From 5 to 2: (2 - 5 + 18) mod 12 = 3,
    // so the next is 16 mod 12 = 4. From 5 to 8: 21 mod 12 = 9, so 6. Exact opposites, such as 3
    // and 9, give 0 and therefore always turn downward, to 2. The pairs 0 to 11 and 11 to 0 cover
    // the wrap.
    const Row rows[] = {{3, 3, 3}, {3, 9, 2}, {0, 1, 1}, {0, 11, 11}, {11, 0, 0}, {5, 2, 4}, {5, 8, 6}};
    // a = (t - d + 18) mod 12: 6 keeps, below 6 turns to d + 11, above to d + 1.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.d) + "->" + std::to_string(r.t));
        EXPECT_EQ(TurnToward(r.d, r.t), r.next);
    }
    for (int k = 0; k < kImageKinds; ++k) {
        const bool one = k == 1 || k == 3 || k == 4 || k == 5 || k == 8 || k == 9 || k == 10 || k == 11 || k == 13;
        EXPECT_EQ(FiguresOfImageKind(k), one ? 1 : 3) << k;
    }
    EXPECT_TRUE(IsRangedImageKind(7));
    EXPECT_FALSE(IsRangedImageKind(9));
    EXPECT_TRUE(IsSiegeImageKind(10));
    EXPECT_EQ(AnimationRow(2, kAnimAttack), 6);
    EXPECT_EQ(AnimationRow(8, kAnimSpecial), 0);
    EXPECT_EQ(AnimationRow(15, 0), -1);
}

TEST(UnitSoldierTables, FindAnimationFrame) {
    // Each list is a first frame index and a frame count, and the list is found at row x 2 +
    // direction because the table has two columns. Direction 1 of row 0 thus starts at frame 3,
    // and direction 0 of row 1 is the empty list. Each frame carries its end time and then its sx.
    const std::array<int32_t, 2> lists[] = {{0, 3}, {3, 1}, {4, 0}, {0, 0}};
    const AnimationFrame frames[] = {{100, 1}, {200, 2}, {300, 3}, {0, 9}};
    AnimationTable table{2, lists, frames};
    struct Row { int32_t direction, row, time; bool loop, ok; int32_t sx; };
    // End times are cumulative and inclusive: 150 falls in the frame ending at 200, and 300 still
    // shows the third. At 350 a looping animation goes on at 350 - 300 = 50, in the first frame,
    // while one without a loop reports failure.
    const Row rows[] = {
        {0, 0, 0, false, true, 1},   {0, 0, 150, false, true, 2}, {0, 0, 300, false, true, 3},
        {0, 0, 350, true, true, 1},  {0, 0, 350, false, false, 0},
        {1, 0, 5000, true, true, 9},  // a list ending at time 0 shows its first frame
        {0, 1, 0, false, false, 0},   // empty list
        {2, 0, 0, false, false, 0},   // direction not below the column count
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.direction) + "/" + std::to_string(r.row) + "@" + std::to_string(r.time));
        AnimationFrame f;
        EXPECT_EQ(FindAnimationFrame(r.direction, table, r.row, r.time, r.loop, f), r.ok);
        // The frame's content is checked only on success; after a refusal the test expects nothing
        // of it.
        if (r.ok) {
            EXPECT_EQ(f.sx, r.sx);
        }
    }
}

// --- formation tables -----------------------------------------------------------------------

void PutCell(std::vector<uint8_t>& grid, int s, int k, int l, int r, int c, int32_t v) {
    // The table is raw bytes of 32-bit cells, hence the factor 4 on the cell index.
    StoreI32(&grid[static_cast<std::size_t>(FormationTables::Index(s, k, l, r, c)) * 4], v);
}

TEST(FormationTableChecks, SampleTablesPassAndBadOnesAreRefused) {
    const std::vector<uint8_t> grid = world::MakeFormationGridTable(), counts = world::MakeFormationCountTable();
    FormationTables t;
    std::string why;
    // The unmodified tables have to pass first. Otherwise the refusals below could come from the
    // sample data instead of the single damage each case adds.
    ASSERT_TRUE(ParseFormationTables(grid, counts, world::kSiegeFormationKinds, t, &why)) << why;
    EXPECT_EQ(t.Count(0, 0), 49);
    EXPECT_EQ(t.Cell(0, 5, 0, 0, 8), kCellSiege);
    EXPECT_EQ(t.frontRow[static_cast<std::size_t>(FormationTables::Index(0, 0, 0, 0, 8))], 1);
    EXPECT_EQ(t.frontRow[static_cast<std::size_t>(FormationTables::Index(0, 0, 0, 1, 8))], 0);

    struct Case { const char* name; std::vector<uint8_t> grid, counts; uint32_t siege; const char* reason; };
    std::vector<Case> cases;
    // Four bytes less is exactly one cell, so the size stays a multiple of 4 and only a check of
    // the full size can notice it. The long count table below is one byte over instead.
    cases.push_back({"short grid", std::vector<uint8_t>(grid.begin(), grid.end() - 4), counts, world::kSiegeFormationKinds, "grid table"});
    cases.push_back({"long counts", grid, counts, world::kSiegeFormationKinds, "count table"});
    cases.back().counts.push_back(0);
    cases.push_back({"two leaders", grid, counts, world::kSiegeFormationKinds, "2 leader cells"});
    // Every damage is applied to cases.back() and has to follow its own push_back directly, or it
    // would land in a neighbouring case.
    PutCell(cases.back().grid, 1, 2, 3, 16, 0, -1);
    cases.push_back({"no leader", grid, counts, world::kSiegeFormationKinds, "0 leader cells"});
    // The leader is found by its cell value -1 and rewritten to 1 rather than 0. The cell stays
    // occupied, so the missing leader is the only thing that changed.
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 17; ++c)
            if (LoadI32(&grid[static_cast<std::size_t>(FormationTables::Index(0, 1, 4, r, c)) * 4]) == -1)
                PutCell(cases.back().grid, 0, 1, 4, r, c, 1);
    cases.push_back({"more cells than figures", grid, counts, world::kSiegeFormationKinds, "cells for"});
    PutCell(cases.back().grid, 0, 0, 9, 16, 16, 1);
    cases.push_back({"count 0", grid, counts, world::kSiegeFormationKinds, "below 1"});
    // Counts are indexed by kind x 10 + level, 4 bytes each, so entry 13 is kind 1 at level 3.
    StoreI32(&cases.back().counts[4 * 13], 0);
    // Here the tables are intact and only the mask of kinds that may hold siege cells shrinks to
    // kind 5. Siege cells of another kind then become the error.
    cases.push_back({"siege cell elsewhere", grid, counts, 1u << 5, "siege cell"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormationTables out;
        // A marker value shows that a refused parse doesn't write a partial result into the
        // caller's tables.
        out.counts[0] = 1234;
        std::string reason;
        EXPECT_FALSE(ParseFormationTables(c.grid, c.counts, c.siege, out, &reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(out.counts[0], 1234);  // untouched
    }
}

// --- units ----------------------------------------------------------------------------------

class UnitsTest : public UnitWorld {};

TEST_F(UnitsTest, RefusedTablesFailTheManagerAndLeaveNothingAllocated) {
    // Resource 664 is the formation count table; one byte less gives it the wrong size, which the
    // table checks refuse, and Create passes the refusal on as 0.
    resources.data[664].pop_back();
    UnitManager m;
    EXPECT_EQ(m.Create(Args()), 0);
    EXPECT_FALSE(m.IsCreated());
    UnitManagerArgs noAllocator = Args();
    noAllocator.allocator = nullptr;
    EXPECT_EQ(m.Create(noAllocator), 0);
}

TEST_F(UnitsTest, CreatedUnitTakesItsEntryAndReleasesEverything) {
    // Measured before Make, so that the closing comparison covers the manager's own memory as well
    // as the unit's.
    const std::size_t before = arena->Heap().GetUsedSize();
    UnitManager& m = Make();
    CUnitFormation* u = Add(1, 1, 0);
    ASSERT_NE(u, nullptr);
    const BattleUnitEntry& e = setup->entries[1];
    EXPECT_EQ(u->troops, e.troops);
    EXPECT_EQ(u->wounded, e.troopsAux);
    EXPECT_EQ(u->maximumTroops, e.troops);
    EXPECT_EQ(u->morale, 1000);
    EXPECT_EQ(u->troopKind, e.troopClass);
    EXPECT_EQ(u->sizeLevel, GetFormationSizeLevel(e.troops, e.troopClass, false));
    EXPECT_EQ(u->activeFigures, world::kFormationFigures[u->sizeLevel]);
    EXPECT_EQ(u->soldierList.Count(), u->activeFigures);
    ASSERT_NE(u->GetLeaderSoldier(), nullptr);
    EXPECT_TRUE(u->GetLeaderSoldier()->isLeader);
    EXPECT_EQ(u->GetDuelRecord()[2], 2147483647);
    const int32_t i = std::max<int32_t>(1, e.intelligence);
    // Integer arithmetic: an intelligence of 80 gives 6400 / 20 + 400 = 720, and the lowest values
    // end at the base of 400.
    EXPECT_EQ(u->sightRange, i * i / 20 + 400) << "recomputed from the intelligence at creation";
    EXPECT_EQ(u->assignedFort, 6);
    EXPECT_EQ(u->stuckTime, -1);
    EXPECT_EQ(presentation.Of("attach"), std::vector<std::string>{"attach 1 0"});
    // Slots are taken once, by their own side.
    EXPECT_EQ(m.AddUnit(1, &setup->entries[2], 0, 0, false), 0);
    // Slots from 16 on belong to side 1, so 17 is refused for side 0. Slot 32 is out of range even
    // for the right side, and a null entry is refused as well. The lookups after these calls show
    // that a refusal leaves the slot empty.
    EXPECT_EQ(m.AddUnit(17, &setup->entries[2], 0, 0, false), 0);
    EXPECT_EQ(m.AddUnit(32, &setup->entries[2], 1, 0, false), 0);
    EXPECT_EQ(m.AddUnit(2, nullptr, 0, 0, false), 0);
    EXPECT_EQ(m.GetActiveUnit(32), nullptr);
    EXPECT_EQ(m.GetActiveUnit(2), nullptr);
    m.Destroy();
    EXPECT_EQ(arena->Heap().GetUsedSize(), before);
    EXPECT_EQ(presentation.Of("detach"), std::vector<std::string>{"detach 1 0"});
}

TEST_F(UnitsTest, TheObjectsSeeTheListsInListOrder) {
    UnitManager& m = Make();
    ASSERT_NE(Add(3, 3, 0), nullptr);
    ASSERT_NE(Add(1, 1, 0), nullptr);
    ASSERT_NE(Add(17, 61, 10), nullptr);
    const IBattleUnitsView& view = m;
    EXPECT_EQ(view.ListCount(2), 3);
    // Lists 0 and 1 are the sides and list 2 holds both. New units enter at the front, and
    // SortLists then orders them by slot number. Code walking the lists therefore sees a different
    // order before and after the sort.
    EXPECT_EQ(view.ListUnit(2, 0), 17) << "newest first";
    EXPECT_EQ(view.ListUnit(2, 2), 3);
    m.SortLists();
    EXPECT_EQ(view.ListUnit(2, 0), 1);
    EXPECT_EQ(view.ListUnit(2, 1), 3);
    EXPECT_EQ(view.ListUnit(2, 2), 17);
    EXPECT_EQ(view.ListCount(1), 1);
    EXPECT_EQ(view.ListUnit(1, 0), 17);
    EXPECT_EQ(view.ListUnit(0, 2), -1);
    EXPECT_EQ(view.ListUnit(3, 0), -1);
    EXPECT_EQ(view.Troops(17), setup->entries[61].troops);
    EXPECT_FALSE(view.IsOutOfBattle(1));
    EXPECT_TRUE(view.IsOutOfBattle(2));
    // The lists' flags: a flag of one unit of side 0.
    constexpr uint32_t kProbe = kUnitThreatensHeadquarters;
    // Only unit 3 carries the probe flag, so it has to show up in the lists of side 0 and of both
    // sides but not in side 1. The results are masked because units may hold other flags of their
    // own.
    m.GetActiveUnit(3)->flags |= kProbe;
    std::array<uint32_t, 3> listed{};
    for (int32_t list = 0; list < 3; ++list) ASSERT_TRUE(view.AddListFlags(list, listed[static_cast<std::size_t>(list)]));
    EXPECT_EQ(listed[0] & kProbe, kProbe);
    EXPECT_EQ(listed[1] & kProbe, 0u) << "side 1 holds unit 17 alone";
    EXPECT_EQ(listed[2] & kProbe, kProbe);
    uint32_t none = 0;
    EXPECT_FALSE(view.AddListFlags(3, none));
    // The view stays usable after Destroy: its lists read as empty, and the flag query refuses
    // instead of touching released units.
    m.Destroy();
    EXPECT_EQ(view.ListCount(2), 0);
    EXPECT_FALSE(view.AddListFlags(2, none));
}

TEST_F(UnitsTest, SiegeFiguresComeFirstAndSparesWaitInReserve) {
    Make();
    // Entry 60 leads troop type 3 (a siege type).
    ASSERT_EQ(setup->entries[60].troopClass, 3);
    CUnitFormation* u = Add(16, 60, 10);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(u->siegeSoldier, nullptr);
    const BtlNode* first = nullptr;
    // The first figure is looked up by its key of 1, not taken from the head, so the check doesn't
    // depend on the end at which the list adds its items.
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
        if (n->key == 1) first = n;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->item, u->siegeSoldier);
    EXPECT_EQ(u->siegeSoldier->row, 0);
    EXPECT_EQ(u->siegeSoldier->column, 0);
    EXPECT_EQ(u->soldierList.Count(), u->activeFigures);

    // A second troop type of a bigger formation: the extra figures are spares.
    BattleUnitEntry e = setup->entries[1];
    e.troops = 20000;  // level 2
    e.troopClass = 1;
    e.secondTroopClass = 2;
    std::vector<uint8_t>& counts = resources.data[664];
    const int32_t secondKind = GetTroopKindFacts(&db->GetHeikaElement(), e.secondTroopClass).formationKind;
    const int32_t firstKind = GetTroopKindFacts(&db->GetHeikaElement(), e.troopClass).formationKind;
    ASSERT_NE(secondKind, firstKind) << "the fixture's officer needs a second type of another formation";
    // The count of the second type's formation at level 2 is raised to 45. This has to happen
    // before Create, which is where a manager reads the tables; the manager made above already
    // holds the old count, hence the second one.
    StoreI32(&counts[static_cast<std::size_t>(secondKind * 10 + 2) * 4], 45);
    UnitManager big;
    ASSERT_EQ(big.Create(Args()), 1);
    ASSERT_EQ(big.AddUnit(3, &e, 0, 0, false), 1);
    const CUnitFormation* b = big.GetActiveUnit(3);
    // The first troop type fills 37 places and the second needs 45. The unit keeps figures for the
    // larger number: 37 stand in the formation and 45 - 37 = 8 wait in the reserve list.
    EXPECT_EQ(b->activeFigures, 37);
    EXPECT_EQ(b->figureCapacity, 45);
    EXPECT_EQ(b->soldierList.Count(), 37);
    EXPECT_EQ(b->reserveList.Count(), 8);
    for (BtlNode* n = b->reserveList.Head(); n; n = n->next) {
        EXPECT_EQ(n->key, 37);
        EXPECT_TRUE(static_cast<CUnitSoldier*>(n->item)->isSpare);
    }
}

TEST_F(UnitsTest, OneFigureSoldierStandsOnItsPointAndRevivesAtTheLeader) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    CUnitSoldier s;
    s.Setup(1, u, u->troopKind, 0);
    EXPECT_EQ(s.figureCount, 1);
    // A direction vector pointing straight down the y axis gives direction 0, matching
    // VectorToDirection12. With a single figure there is no offset, so it stands exactly on the
    // soldier's point.
    s.PlaceAt({900000, 800000}, {0, 0x8000});
    EXPECT_EQ(s.figures[0].current, (Vec2{900000, 800000}));
    EXPECT_EQ(s.figures[0].direction, 0);
    EXPECT_EQ(s.cell, (Vec2{17, 15}));
    EXPECT_EQ(s.Revive(), 0);  // only dying or fallen soldiers
    s.MarkFallen();
    EXPECT_EQ(s.state & kSoldierFallen, kSoldierFallen);
    // The unit is moved away first; otherwise a soldier revived on its old spot could pass for one
    // revived at the leader. The expected point is the leader's previous position, and both the
    // fallen and the dying flags have to be gone.
    u->PlaceAt({500000, 600000}, {32768, 0}, false);
    EXPECT_EQ(s.Revive(), 1);
    EXPECT_EQ(s.position, u->GetLeaderSoldier()->previous);
    EXPECT_EQ(s.state & (kSoldierFallen | kSoldierDying), 0u);
    // Pressure counts on a standing soldier target only.
    CUnitSoldier t;
    s.target = &t;
    s.CountPressure();
    t.state = kSoldierDying;
    s.CountPressure();
    EXPECT_EQ(t.pressure, 1);
}

// A unit's update lets each dying soldier of its figures and of its reserves
// fall while the scene runs, and leaves every other soldier's state as it is.
TEST_F(UnitsTest, AUnitsUpdateLetsItsDyingSoldiersFallAndNoOthers) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    // Detaching fills the reserve list, so that the rows below cover soldiers of both lists. The
    // dying marks it leaves are overwritten before every update.
    u->DetachFigures(2);  // two of the soldiers to the reserves, marked dying
    ASSERT_EQ(u->reserveList.Count(), 2);
    ASSERT_GE(u->soldierList.Count(), 3);
    struct Row {
        const char* what;
        uint32_t before;
        bool paused;
        uint32_t after;
    };
    constexpr uint32_t kOther = kSoldierShooting | kSoldierRunning;
    // Falling adds the fallen flag and clears catching up, but leaves shooting and running alone.
    // A soldier that has already fallen keeps its catching up flag, because the step acts only on
    // the change from dying to fallen. Pausing the scene holds that change back.
    const Row rows[] = {
        {"dying", kSoldierDying, false, kSoldierDying | kSoldierFallen},
        {"dying, catching up", kSoldierDying | kSoldierCatchingUp | kOther, false, kSoldierDying | kSoldierFallen | kOther},
        {"dying while paused", kSoldierDying | kSoldierCatchingUp, true, kSoldierDying | kSoldierCatchingUp},
        {"fallen", kSoldierFallen | kSoldierCatchingUp, false, kSoldierFallen | kSoldierCatchingUp},
        {"dying and fallen", kSoldierDying | kSoldierFallen | kSoldierCatchingUp, false,
         kSoldierDying | kSoldierFallen | kSoldierCatchingUp},
        {"standing", kSoldierCatchingUp | kOther, false, kSoldierCatchingUp | kOther},
    };
    std::vector<CUnitSoldier*> all;
    for (const BtlList* l : {&u->soldierList, &u->reserveList})
        for (BtlNode* n = l->Head(); n; n = n->next) all.push_back(static_cast<CUnitSoldier*>(n->item));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        scene.paused = r.paused ? 1 : 0;
        // Each row on one soldier of each list at a time (the others standing).
        for (CUnitSoldier* one : all) {
            for (CUnitSoldier* s : all) s->state = s == one ? r.before : 0u;
            const Vec2 was = one->previous;
            // The previous position is moved 7 units off, so a fall that pulls it back to the
            // current position can be seen. It is restored after each soldier, to keep the rows
            // independent.
            one->previous = {one->position.x + 7, one->position.y};
            u->Update();
            EXPECT_EQ(one->state, r.after) << "soldier at " << one->row << "/" << one->column
                                           << (u->reserveList.FindItem(one) ? " in the reserves" : "");
            for (CUnitSoldier* s : all) {
                if (s != one) {
                    EXPECT_EQ(s->state, 0u);
                }
            }
            // A falling soldier stays where it stands.
            if (r.after != r.before) {
                EXPECT_EQ(one->previous, one->position);
            }
            one->previous = was;
        }
    }
    scene.paused = 0;
}

TEST_F(UnitsTest, StateSumFollowsPositionsNotFigureOffsets) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    u->PlaceAt({1000000, 2000000}, {0, 5}, false);
    const int64_t sum = u->GetStateSum();
    // Every figure's offset is changed, and the sum may not move, since it has to depend on the
    // state of the battle and not on where the figures are drawn.
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
        for (SoldierFigure& f : static_cast<CUnitSoldier*>(n->item)->figures) f.randomOffset = {77, 99};
    EXPECT_EQ(u->GetStateSum(), sum);
    u->troops -= 1;
    EXPECT_EQ(u->GetStateSum(), sum - 1);
    // Creation sets the maximum to the starting troops, so one man is missing here. Adding 500 has
    // to stop at the maximum instead of exceeding it by 499.
    AddUnitTroopsCapped(*u, 500);
    EXPECT_EQ(u->troops, u->maximumTroops);
}

// --- the frame order ------------------------------------------------------------------------

class FrameOrderTest : public UnitWorld {
protected:
    std::string Run(bool paused, int32_t tick, bool tickFlag, bool stepFlag, int32_t kind = 0) {
        trace.clear();
        scene.tickCount = tick;
        scene.tickFlag = tickFlag;
        scene.stepFlag = stepFlag;
        scene.kind = kind;
        // The trace callback is a plain function pointer, so the lambda can't capture and gets the
        // string through the user pointer. Each step adds its name and a space, which is why the
        // expected strings end with one.
        manager->SetFrameTrace([](void* user, const char* step) { *static_cast<std::string*>(user) += std::string(step) + " "; },
                               &trace);
        manager->UpdateFrame(paused, true);
        return trace;
    }
    std::string trace;
};

TEST_F(FrameOrderTest, StepsRunInTheirOrder) {
    Make();
    ASSERT_NE(Add(0, 0, 0), nullptr);
    struct Row { const char* name; bool paused; int32_t tick; bool tickFlag, stepFlag; int32_t kind; const char* trace; };
    // Rows, update and selection run in every case. Sighting, groups and the layer steps need the
    // tick flag; movement, combat and state also need a running battle. Commands come before rows,
    // so an order takes effect in the same frame. While paused, kind 0 runs commands even without
    // a step, but kind 1 doesn't.
    const Row rows[] = {
        {"running even tick", false, 4, true, true, 0,
         "contacts sighting groups ai commands movement clearLayers rows figures recoil spreadLayers combat update state selection "
         "markedCommands "},
        {"running odd tick", false, 5, true, false, 0,
         "sighting groups movement clearLayers rows figures spreadLayers combat update state selection "},
        {"paused", true, 4, true, true, 0,
         "sighting groups commands clearLayers rows figures spreadLayers update selection markedCommands "},
        {"paused without tick", true, 4, false, false, 0, "commands rows update selection markedCommands "},
        {"online paused, no step", true, 4, false, false, 1, "rows update selection "},
        {"no tick", false, 4, false, false, 0, "rows update selection "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Run(r.paused, r.tick, r.tickFlag, r.stepFlag, r.kind), r.trace);
    }
}

TEST_F(FrameOrderTest, PauseCommandsRunAtOnceAndNormalOnesLateOnline) {
    Make();
    ASSERT_NE(Add(0, 0, 0), nullptr);
    struct Row { int32_t kind, command; bool paused; bool toPause; };
    // While the battle runs, commands go to the normal log. While paused, kinds 0 and 4 use the
    // pause log for command 1, and kinds 1 and 2 keep commands 1 and 5 in the normal one. Command
    // 12 is the exception that reaches the pause log even in kind 1.
    const Row rows[] = {{0, 1, true, true}, {0, 1, false, false}, {1, 1, true, false}, {2, 5, true, false},
                        {1, 12, true, true}, {4, 1, true, true}, {5, 12, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.command));
        scene.kind = r.kind;
        scene.paused = r.paused;
        const int32_t args[3] = {1, 2, 3};
        // Cursors are compared before and after the post because both logs keep growing from row
        // to row.
        const int32_t before = manager->PauseLog().WriteCursor(0), normal = manager->NormalLog().WriteCursor(0);
        ASSERT_NE(manager->PostBattleCommand(r.command, args, 0, r.paused), nullptr);
        EXPECT_EQ(manager->PauseLog().WriteCursor(0) - before, r.toPause ? 1 : 0);
        EXPECT_EQ(manager->NormalLog().WriteCursor(0) - normal, r.toPause ? 0 : 1);
    }
}

TEST_F(FrameOrderTest, NormalCommandsRunTwoCommandFramesLateOutsideKindZero) {
    Make();
    ASSERT_NE(Add(0, 0, 0), nullptr);
    // Static because the handler is a captureless lambda that can reach only static data. The
    // handler table is shared by the whole program, so the previous one is put back at the end.
    static std::vector<int32_t> ran;
    BattleCommandHandlers table;
    table.handler[kCmdMove] = [](void*, const BattleCommand& c, int32_t, bool) { ran.push_back(c.args[0]); };
    const BattleCommandHandlers previous = SetBattleCommandHandlers(table);
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        ran.clear();
        scene.kind = kind;
        scene.paused = 0;
        scene.stepCount = 5;
        const int32_t args[3] = {kind + 10, 0, 0};
        ASSERT_NE(manager->PostBattleCommand(kCmdMove, args, 0, false), nullptr);
        std::vector<int32_t> ranAt;
        // The command is posted at step 5. Kind 0 runs it in that same frame and kind 1 at 5 + 2 =
        // 7. The loop goes on to frame 8, so a command run twice would leave a second entry in the
        // list. The argument, 10 or 11, tells the two kinds' commands apart.
        for (int32_t frame = 5; frame <= 8; ++frame) {
            scene.stepCount = frame;
            Run(false, frame * 2, true, true, kind);
            if (!ran.empty() && ranAt.empty()) ranAt.push_back(frame);
        }
        ASSERT_EQ(ranAt.size(), 1u);
        EXPECT_EQ(ranAt[0], kind == 0 ? 5 : 7);
        EXPECT_EQ(ran, std::vector<int32_t>{kind + 10});
    }
    SetBattleCommandHandlers(previous);
}

// --- reserves -------------------------------------------------------------------------------

class ReplenishTest : public UnitWorld {
protected:
    // Units 0-2 of side 0 at their headquarters with the given troops of a 1000 maximum.
    void Prepare(std::initializer_list<int32_t> troops, int32_t reserve) {
        Make();
        int slot = 0;
        for (int32_t t : troops) {
            CUnitFormation* u = Add(slot, slot, 0);
            ASSERT_NE(u, nullptr);
            // Creation took both numbers from the setup entry; they are replaced so that each
            // unit's need is simply 1000 minus its given troops.
            u->maximumTroops = 1000;
            u->troops = t;
            OrderEntry e;
            e.state = 6;
            u->orders->Push(e);
            ++slot;
        }
        scene.reservePool = {reserve, 0};
        scene.activePlan = {-1, -1};
    }
    int32_t T(int slot) { return manager->GetActiveUnit(slot)->troops; }
};

TEST_F(ReplenishTest, EnoughReserveFillsEveryUnit) {
    Prepare({400, 900, 1000}, 8000);
    // R = 8000 - 8000 / 8 = 7000 >= 700 missing.
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x7), 0x7u);
    EXPECT_EQ(T(0), 1000);
    EXPECT_EQ(T(1), 1000);
    // The pool pays only what was handed out: 600 + 100 = 700 from 8000. The eighth held back
    // limits what may be given and isn't itself taken from the pool.
    EXPECT_EQ(scene.reservePool[0], 7300);
    EXPECT_EQ(manager->GetActiveUnit(0)->lastReinforced, 1000);
}

TEST_F(ReplenishTest, RoundsServeTheSmallestNeedFirstThenShareTheRest) {
    Prepare({900, 700, 400}, 800);
    // Missing 100, 300, 600; R = 800 - 800 / 8 = 700. Round 1: 3 x 100 = 300 (R 400);
    // round 2: 2 x 200 = 400 (R 0). Unit 2 still misses 300.
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x7), 0x7u);
    EXPECT_EQ(T(0), 1000);
    EXPECT_EQ(T(1), 1000);
    EXPECT_EQ(T(2), 700);
    // All 700 available were used, so what remains is exactly the eighth held back, 800 / 8 = 100.
    EXPECT_EQ(scene.reservePool[0], 100);
}

TEST_F(ReplenishTest, RemaindersGoToTheNeediestFirst) {
    Prepare({990, 500, 600}, 1000);
    // Missing 10, 500, 400; R = 1000 - 125 = 875. Round 1: 30 (R 845). Round 2: two left
    // missing 490 and 390, e = 780 <= 845: both get 390 (R 65), the smaller leaves.
    // Round 3: one left missing 100 > 65: it gets 65.
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x7), 0x7u);
    EXPECT_EQ(T(0), 1000);
    EXPECT_EQ(T(1), 500 + 10 + 390 + 65);
    EXPECT_EQ(T(2), 1000);
    EXPECT_EQ(scene.reservePool[0], 1000 - 875);
}

TEST_F(ReplenishTest, ShareWithRemainderAcrossUnits) {
    Prepare({0, 0, 100}, 10);
    // Missing 1000, 1000, 900; R = 10 - 1 = 9 < 2700 and e = 3 x 900 > 9: 9 / 3 each.
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x7), 0x7u);
    // The starting 100 plus the 9 handed out. The division for the eighth truncates, so 10 / 8
    // withholds 1, and a pool below 8 withholds nothing, as in the second part.
    EXPECT_EQ(T(0) + T(1) + T(2), 109);
    EXPECT_EQ(T(2), 103);
    Prepare({0, 0, 0}, 4);
    // R = 4 - 0 = 4, three units: 4 / 3 = 1 each, the first one of the descending order one more.
    manager->ReplenishUnitsFromReserve(0x7);
    // Only the total is checked here: three units with equal needs get 1 each, and the one left
    // over goes to one of them.
    EXPECT_EQ(T(0) + T(1) + T(2), 4);
    EXPECT_EQ(scene.reservePool[0], 0);
}

TEST_F(ReplenishTest, TooLittleReserveOrTheEnemyPlanGiveNothing) {
    Prepare({0, 0, 0}, 2);  // R = 2 - 0 = 2 < 3 candidates
    // The result is the asked mask without the units that needed troops and got none: bits 0 to 2
    // go, while bit 3, an empty slot, stays. A bit that remains is therefore no proof of a
    // delivery; a unit already at full strength keeps its bit too.
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0xF), 0x8u);
    EXPECT_EQ(T(0), 0);
    Prepare({0, 0, 0}, 5000);
    // With the other side's plan entry set, units of side 0 get nothing however full the pool is,
    // and their bits are cleared.
    scene.activePlan[1] = 16;
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x3), 0x0u);
    EXPECT_EQ(scene.reservePool[0], 5000);
    EXPECT_EQ(manager->ReplenishUnitsFromReserve(0x10001), 0x10001u);  // two sides: nothing
}

// --- groups and sighting --------------------------------------------------------------------

TEST_F(UnitsTest, FormationGroupsFollowChainsOfNearbyUnits) {
    Make();
    for (int s = 0; s < 5; ++s) ASSERT_NE(Add(s, s, 0), nullptr);
    UnitManager& m = *manager;
    // 0 - 1 - 2 in a chain (each pair within 800), 3 near nobody in its proximity mask, 4 too far.
    const Vec2 at[5] = {{0, 0}, {700 << 10, 0}, {1400 << 10, 0}, {100 << 10, 0}, {0, 900 << 10}};
    // Bits are slot numbers: 0x1A makes units 1, 3 and 4 candidates for unit 0. Unit 4 is 900
    // away, past 800, and drops out. Unit 2 is 1400 from unit 0 but joins through unit 1, so units
    // 0 to 3 share the mask 0xF. A unit without partners gets 0, not its own bit.
    const uint32_t prox[5] = {0x1A, 0x5, 0x2, 0x1, 0x1};
    for (int s = 0; s < 5; ++s) {
        m.GetActiveUnit(s)->position = at[s];
        m.GetActiveUnit(s)->proximityMask = prox[s];
    }
    m.UpdateFormationGroups();
    EXPECT_EQ(m.GetActiveUnit(0)->groupMask, 0xFu);
    EXPECT_EQ(m.GetActiveUnit(2)->groupMask, 0xFu);
    EXPECT_EQ(m.GetActiveUnit(3)->groupMask, 0xFu);
    EXPECT_EQ(m.GetActiveUnit(4)->groupMask, 0x0u);
}

TEST_F(UnitsTest, NewlySightedEnemiesAlertThePlayerOnce) {
    Make();
    ASSERT_NE(Add(0, 0, 0), nullptr);
    CUnitFormation* enemy = Add(16, 60, 10);
    ASSERT_NE(enemy, nullptr);
    scene.playerSideMask = 1;
    manager->UpdateSighting();
    EXPECT_EQ(manager->KnownMask(0), 0x1u);
    enemy->flags |= kUnitSighted;
    // The second update with the same sighted enemy has to stay silent. Once bit 16 is in the
    // known mask, the unit is no longer new and raises no further alert.
    manager->UpdateSighting();
    manager->UpdateSighting();
    EXPECT_EQ(manager->KnownMask(0), 0x10001u);
    EXPECT_EQ(presentation.Of("alert"), std::vector<std::string>{"alert 0 16"});
    EXPECT_EQ(manager->IsUnitVisibleToPlayer(16), 1);
    // Only side 1 is visible now, so the player's own unit 0 is hidden: the mask alone decides,
    // without an exception for the player's side.
    scene.visibleSideMask = 2;
    EXPECT_EQ(manager->IsUnitVisibleToPlayer(0), 0);
    // The statistics outlive a single manager, so they are cleared before the officers are
    // registered. Officers are looked up by side and place within the side, so slot 16 is side 1,
    // place 0, and an unused place gives -1.
    ResetBattleStatistics();
    RegisterUnitOfficers(*manager);
    EXPECT_EQ(GetUnitStatOfficer(1, 0), setup->entries[60].officer);
    EXPECT_EQ(GetUnitStatOfficer(0, 0), setup->entries[0].officer);
    EXPECT_EQ(GetUnitStatOfficer(0, 1), -1);
}

}  // namespace

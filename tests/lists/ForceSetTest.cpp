// The force set and the force plan table over the command world: the ○ and △ of the
// plan columns against the force's points, a destroyed force, the reference and player
// forces, plan targets and slots, the orders that keep the rows where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "data/GameProgress.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/PlanTables.h"
#include "rules/forces/ForceQueries.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;

// The plan columns read a table that changes only when RebuildForceHisakuTable runs. A test that
// alters points, plans or a force's validity has to rebuild before it reads those cells.
class ForceSet : public ListsWorld {
protected:
    void SetUp() override {
        // The world comes first, because the table is worked out from its forces and officers. The
        // argument 0 makes the marks depend on each force's points.
        Build(CommandWorldOptions());
        RebuildForceHisakuTable(*db, 0);
    }
    Cell At(const CForce& f, int32_t column) { return CellOf(GetForceColumn(column), &f); }
    // A force and a plan some officer of it can carry out, with that officer's cost.
    struct Able {
        // The -1 values mean that no force was found; callers check force before they use the
        // rest.
        int32_t force = -1, plan = -1, cost = 0;
    };
    // The world's officers know no plans: each force's ruler learns plan 4 + force id % 20.
    void TeachRulers() {
        // Plans 4 to 23 are handed out, so forces 3 and 23 both learn plan 7. Unused force slots
        // are skipped, as they have no ruler to teach.
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f).IsValid()) Person(Force(f).Get(ForceField::ruler)).Set(PersonField::hisaku, 4 + f % 20, 0);
    }
    // This changes the world, since the rulers learn their plans first. It returns the lowest
    // force that has a candidate, with its lowest plan.
    Able FindAble() {
        TeachRulers();
        for (int32_t f = 0; f < 40; ++f) {
            if (!Force(f).IsValid()) continue;
            // Both arrays are indexed by plan id. A user of -1 marks a plan nobody in the force
            // can carry out, and its cost is not read.
            std::array<int32_t, 60> costs{}, users{};
            CollectHisakuCandidates(*db, f, costs, users, 1, {1, 1, 1, 1}, std::span<const int32_t>());
            for (int32_t p = 0; p < 60; ++p)
                if (users[static_cast<std::size_t>(p)] != -1)
                    return {f, p, costs[static_cast<std::size_t>(p)]};
        }
        return {};
    }
    // Another valid force than f.
    int32_t Other(int32_t f) {
        // Takes the lowest valid id other than f, so the result is the same on every run.
        for (int32_t g = 0; g < 40; ++g)
            if (g != f && Force(g).IsValid()) return g;
        return -1;
    }
    // The rows are fetched anew for each call, so one sort does not start from the result of
    // another.
    std::vector<const void*> Sorted(int32_t column, bool ascending) {
        return Records(SortedBy(ForceRows(), &GetForceColumn, column, ascending));
    }
};

TEST_F(ForceSet, APlanCostEqualToThePointsIsACircleAndOneMoreATriangle) {
    // The cost is the plan's base points with nothing taken off, at most 1000.
    const ParamScope p1(708, 0), p2(709, 0), p3(998, 0), p4(711, 0), p5(984, 0), p6(712, 1000);
    // The parameters above must be in place before this call, because the cost is read here. They
    // last until the end of the test, so the rebuilds below work with the same cost.
    const Able a = FindAble();
    ASSERT_GE(a.force, 0) << "some force has an officer able to carry out a plan";
    // With a cost of at least 2, one point less still leaves the force a positive number of
    // points.
    ASSERT_GT(a.cost, 1);
    CForce& f = Force(a.force);
    // Each plan has its own column, at the plan's id past kForcePlanColumn.
    const int32_t column = kForcePlanColumn + a.plan;
    f.SetState(ForceStateField::hisakuPoints, a.cost);
    RebuildForceHisakuTable(*db, 0);
    EXPECT_EQ(At(f, column), (Cell{SJ("○"), 2}));
    f.SetState(ForceStateField::hisakuPoints, a.cost - 1);
    RebuildForceHisakuTable(*db, 0);
    EXPECT_EQ(At(f, column), (Cell{SJ("△"), 1}));
    // The ruler choice ignores the points.
    f.SetState(ForceStateField::hisakuPoints, 0);
    // With 1 as the argument, a force without any points still gets the circle.
    RebuildForceHisakuTable(*db, 1);
    EXPECT_EQ(At(f, column), (Cell{SJ("○"), 2}));
    // The table keeps what it was given until the next rebuild.
    f.SetState(ForceStateField::hisakuPoints, 0);
    // Zero points are below the cost, so a mark worked out from the points now would be a
    // triangle. The circle shows that the cell reads the stored table.
    EXPECT_EQ(At(f, column), (Cell{SJ("○"), 2}));
    // A null record gives the key -1, while a real force without a mark has the key 0.
    EXPECT_EQ(CellOf(GetForceColumn(column), nullptr), (Cell{"", -1}));
}

TEST_F(ForceSet, ADestroyedForceHasNoMarksAndNoGain) {
    TeachRulers();
    // Built without regard to the points, so a circle depends only on an officer being able to
    // carry out the plan.
    RebuildForceHisakuTable(*db, 1);
    int32_t marked = -1;
    // The outer loop stops after the first force with a circle; further circles in the inner loop
    // set the same id again.
    for (int32_t f = 0; f < 40 && marked < 0; ++f)
        for (int32_t p = 0; p < 60; ++p)
            if (Force(f).IsValid() && At(Force(f), kForcePlanColumn + p).key == 2) marked = f;
    ASSERT_GE(marked, 0);
    // Worked out while the force is still valid, so the column is compared with the rule itself
    // and not with a fixed number.
    const int32_t gain = ComputeScaledBonus(SumFacilityLevelsKind4(*db, marked));
    EXPECT_EQ(At(Force(marked), 73), (Cell{std::to_string(gain), gain}));
    // This raw ruler value makes the force invalid, as the next assertion confirms.
    Force(marked).SetRaw(ForceField::ruler, 4095);
    ASSERT_FALSE(Force(marked).IsValid());
    // Without this rebuild the table would still hold the marks from before the force fell.
    RebuildForceHisakuTable(*db, 1);
    for (int32_t p = 0; p < 60; ++p) EXPECT_EQ(At(Force(marked), kForcePlanColumn + p), (Cell{"", 0})) << p;
    EXPECT_EQ(At(Force(marked), 73), (Cell{"0", 0}));
}

TEST_F(ForceSet, AForceWithoutCorpsShowsZeroInEveryCorpsSum) {
    // The rows hand out const pointers, but the record belongs to the fixture's own database,
    // which may be changed.
    CForce& f = *const_cast<CForce*>(static_cast<const CForce*>(ForceRows()[0].record));
    // Shows that the sum was above zero before, so the zeros below come from removing the corps.
    ASSERT_GT(At(f, 5).key, 0);
    f.ClearDistricts();
    EXPECT_EQ(At(f, 2), (Cell{"0", 0}));
    for (int32_t column : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 51, 52, 77, 78, 79, 80, 81})
        EXPECT_EQ(At(f, column), (Cell{"0", 0})) << column;
}

TEST_F(ForceSet, WithoutReferenceOrPlayerForceTheRelationColumnsHaveNoValue) {
    // With a player force left in the world, the relation columns could still have a force to
    // refer to.
    for (int32_t f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
    const CForce& f = *static_cast<const CForce*>(ForceRows()[1].record);
    EXPECT_EQ(At(f, 19), (Cell{"", -1}));
    // Columns 20 and 21 print a missing value as "-1", whereas column 19 leaves the cell blank
    // with the same key.
    EXPECT_EQ(At(f, 20), (Cell{"-1", -1}));
    EXPECT_EQ(At(f, 21), (Cell{"-1", -1}));
    EXPECT_EQ(At(f, 27), (Cell{"", -1}));
    EXPECT_EQ(At(f, 65), (Cell{"", -1}));
    EXPECT_EQ(At(f, 67), (Cell{"-1", -1}));
    // With a reference force: the relation towards it, none on its own row, and the
    // request state both ways.
    const int32_t other = Other(f.GetId());
    CForce& ref = Force(other);
    // f is a const view, so writes go through Force with its id. Both reach the same record, and f
    // shows the change at once.
    Force(f.GetId()).SetRelationValue(37, other);
    Force(f.GetId()).SetAllianceMonths(12, other);
    // The reference force holds from here to the end of the test, so the checks without one have
    // to come before it.
    const ListReferenceScope scope(ListReferenceScope::WithReferenceForce(other));
    EXPECT_EQ(At(f, 19), (Cell{"37", 37}));
    EXPECT_EQ(At(ref, 19), (Cell{"", -1}));
    EXPECT_EQ(At(f, 20), (Cell{"12", 12}));
    Force(f.GetId()).SetRequestForce(other);
    // The key adds up two directions: 2 when this force asks the reference force, 1 when it is
    // asked by it. Setting both gives 3, and taking back its own request leaves 1.
    EXPECT_EQ(At(f, 27), (Cell{SJ("依頼中"), 2}));
    ref.SetRequestForce(f.GetId());
    EXPECT_EQ(At(f, 27), (Cell{SJ("相互"), 3}));
    Force(f.GetId()).SetRequestForce(-1);
    EXPECT_EQ(At(f, 27), (Cell{SJ("請負中"), 1}));
    EXPECT_EQ(At(f, 22).key, -1);
    // Column 22 names the force a row has asked: the reference force still asks f, whose own
    // request was taken back.
    EXPECT_EQ(At(ref, 22), (Cell{GetForceNameText(&f), f.GetId()}));
}

TEST_F(ForceSet, AKindOnePlanWithoutItsTargetSortsLastAmongThemBothWays) {
    // A plan aimed at another force, run by two forces: one names its target, one not.
    int32_t plan = -1;
    // Takes the first valid plan of category 1 other than plan 8.
    for (int32_t p = 0; p < 60 && plan < 0; ++p)
        if (const CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
            h && h->IsValid() && h->Get(HisakuField::hisakuCategory) == 1 && p != 8)
            plan = p;
    ASSERT_GE(plan, 0);
    std::vector<ListItem> rows = ForceRows();
    // Rows 1, 2 and 3 are used below, which needs at least four.
    ASSERT_GE(rows.size(), 4u);
    // No other force may have a plan running, or it could take the first or last place that the
    // checks below expect for a and b.
    for (const ListItem& r : rows) Force(static_cast<const CForce*>(r.record)->GetId()).Set(ForceField::activeHisaku, -1);
    db->GetForceElement().RebuildHisakuEffects();
    const int32_t a = static_cast<const CForce*>(rows[1].record)->GetId();
    const int32_t b = static_cast<const CForce*>(rows[2].record)->GetId();
    const int32_t target = static_cast<const CForce*>(rows[3].record)->GetId();
    for (int32_t f : {a, b}) {
        Force(f).Set(ForceField::activeHisaku, plan);
        Force(f).SetPlanTurnsLeft(3);
    }
    Force(a).SetState(ForceStateField::hisakuTargetForce, target);
    Force(b).SetState(ForceStateField::hisakuTargetForce, -1);
    EXPECT_EQ(At(Force(a), 84), (Cell{GetForceNameText(&Force(target)), target}));
    EXPECT_EQ(At(Force(b), 84), (Cell{"", -1}));
    EXPECT_EQ(At(Force(b), 83), (Cell{std::string(FormatMonths(3)), 3}));
    for (bool ascending : {true, false}) {
        const std::vector<const void*> order = Sorted(84, ascending);
        // Positions are compared rather than whole orders, since the other forces tie and their
        // places do not matter here.
        const auto pa = std::find(order.begin(), order.end(), &Force(a));
        const auto pb = std::find(order.begin(), order.end(), &Force(b));
        // Turning the direction round moves the pair from the front to the back but does not swap
        // the two.
        EXPECT_LT(pa, pb) << ascending;
        // Ascending the plans aimed at a force come first; descending last, the one
        // without a target still after the other.
        EXPECT_EQ(ascending ? order.front() : order.back(), ascending ? &Force(a) : &Force(b)) << ascending;
    }
}

TEST_F(ForceSet, EmptyPlanSlotsShowTwoBlanksAndSortLastAscending) {
    std::vector<ListItem> rows = ForceRows();
    CForce& empty = Force(static_cast<const CForce*>(rows[0].record)->GetId());
    CForce& one = Force(static_cast<const CForce*>(rows[1].record)->GetId());
    // Every force gets a plan in slot 0 first, so only the two cleared below differ from the rest.
    for (const ListItem& r : rows) Force(static_cast<const CForce*>(r.record)->GetId()).Set(ForceField::secretPlans, 5, 0);
    for (int s = 0; s < 3; ++s) empty.Set(ForceField::secretPlans, -1, s);
    for (int s = 0; s < 3; ++s) one.Set(ForceField::secretPlans, -1, s);
    one.Set(ForceField::secretPlans, 3, 1);
    // The key is the sum of the three slots, each empty one counting -1: -3 here, and -1 + 3 - 1 =
    // 1 for the force with plan 3 alone.
    EXPECT_EQ(At(empty, 58), (Cell{"  ", -3}));
    EXPECT_EQ(At(empty, 59), (Cell{"0", 0}));
    const std::string name = GetRecordName(*db->GetHisakuElement().GetHisaku(3));
    EXPECT_EQ(At(one, 58), (Cell{name + "  ", 3 - 2}));
    // Columns 55 and 56 show slots 0 and 1, so the plan stands in the second of them only.
    EXPECT_EQ(At(one, 56), (Cell{name, 3}));
    EXPECT_EQ(At(one, 55), (Cell{"", -1}));
    const std::vector<const void*> ascending = Sorted(58, true);
    // The key -3 is the lowest of all, yet the row comes last ascending, so this column does not
    // sort by its key as a plain number.
    EXPECT_EQ(ascending.back(), &empty);
    // Descending puts fewer filled slots first.
    EXPECT_EQ(Sorted(58, false).front(), &empty);
}

TEST_F(ForceSet, TheGoldBalanceOrdersNegativeValuesAsNumbers) {
    // One force pays its officers far more than it earns: its balance is negative and
    // sorts first ascending, with no none meaning for -1 or any other negative value.
    const CForce& poor = *static_cast<const CForce*>(ForceRows()[0].record);
    // The list of corps ends with a null pointer, which stops the loop.
    for (CDistrict* const* d = poor.GetDistricts(); *d; ++d)
        for (int32_t i = 0; i < (*d)->GetCityCount(); ++i) {
            const CCity& c = *(*d)->GetCity(i);
            for (int32_t k = 0; k < c.GetOfficerCount(CityOfficerList::Serving); ++k)
                Person(c.GetOfficer(CityOfficerList::Serving, k)->GetId()).Set(PersonField::stipend, 2000);
        }
    // Below -1, so the balance cannot be confused with the -1 that other columns use for no value.
    ASSERT_LT(At(poor, 8).key, -1);
    EXPECT_EQ(At(poor, 8).text, std::to_string(At(poor, 8).key));
    std::vector<int32_t> keys, sorted;
    for (const ListItem& r : ForceRows()) keys.push_back(ColumnKey(GetForceColumn(8), r.record));
    for (const void* r : Sorted(8, true)) sorted.push_back(ColumnKey(GetForceColumn(8), r));
    // The expected order comes from the keys alone. Comparing keys and not records leaves the
    // order of forces with equal balances open.
    std::stable_sort(keys.begin(), keys.end());
    EXPECT_EQ(sorted, keys);
    EXPECT_EQ(Sorted(8, true).front(), &poor);
    EXPECT_EQ(Sorted(8, false).back(), &poor);
}

TEST_F(ForceSet, ColumnsWithoutAnOrderKeepTheRowsInPlace) {
    const std::vector<const void*> before = Records(ForceRows());
    for (int32_t column : {25, 28, 31, 34, 35})
        for (bool ascending : {true, false}) EXPECT_EQ(Sorted(column, ascending), before) << column << " " << ascending;
    // The empty cells differ in their keys, 0 in column 25 and -1 in column 31, though neither
    // column moves a row.
    EXPECT_EQ(At(*static_cast<const CForce*>(before[0]), 25), (Cell{"", 0}));
    EXPECT_EQ(At(*static_cast<const CForce*>(before[0]), 31), (Cell{"", -1}));
    EXPECT_EQ(At(*static_cast<const CForce*>(before[0]), 35), (Cell{std::string(FormatMonths(0)), 0}));
}

TEST_F(ForceSet, SealedForcesLastAscendingWhileCoalitionMarksGoFirst) {
    std::vector<ListItem> rows = ForceRows();
    const int32_t sealed = static_cast<const CForce*>(rows[2].record)->GetId();
    const int32_t sealer = static_cast<const CForce*>(rows[3].record)->GetId();
    for (const ListItem& r : rows) Force(static_cast<const CForce*>(r.record)->GetId()).Set(ForceField::activeHisaku, -1);
    Force(sealer).Set(ForceField::activeHisaku, 8);
    Force(sealer).SetPlanTurnsLeft(2);
    Force(sealer).SetState(ForceStateField::hisakuTargetForce, sealed);
    // Must follow the plan, its turns and its target, because the effects on other forces are
    // worked out from these. The seal asserted next depends on it.
    db->GetForceElement().RebuildHisakuEffects();
    ASSERT_TRUE(Force(sealed).IsUnderHisaku(8));
    EXPECT_EQ(At(Force(sealed), 85), (Cell{SJ("○"), 1}));
    // The mark has the key 1 and sorts as a number, so the only sealed force ends up last
    // ascending.
    EXPECT_EQ(Sorted(85, true).back(), &Force(sealed));
    EXPECT_EQ(Sorted(85, false).front(), &Force(sealed));
    // The plan in force blocks the sealed force's own plan as the rules report it.
    Force(sealed).Set(ForceField::activeHisaku, 3);
    EXPECT_EQ(At(Force(sealed), 42), (Cell{"", -1}));
    // The blocked plan remains the force's active one in column 82, while column 42 reports none.
    EXPECT_EQ(At(Force(sealed), 82).key, 3);
    // Coalition and its target: marked rows first ascending.
    for (const ListItem& r : rows) Force(static_cast<const CForce*>(r.record)->GetId()).SetState(ForceStateField::inCoalition, 0);
    Force(sealed).SetState(ForceStateField::inCoalition, 1);
    // The coalition's target is kept once for the whole game, not as a state of each force, so
    // column 45 marks the force whose id it holds.
    db->SetProgress(ProgressField::coalitionTarget, sealer);
    EXPECT_EQ(Sorted(44, true).front(), &Force(sealed));
    EXPECT_EQ(Sorted(45, true).front(), &Force(sealer));
    EXPECT_EQ(At(Force(sealer), 45), (Cell{SJ("○"), 1}));
}

TEST_F(ForceSet, TitleColumnsAndProviders) {
    const CForce& f = *static_cast<const CForce*>(ForceRows()[0].record);
    // w and f are the same record, one writable and one const, so each change through w shows in
    // the next cell read from f.
    CForce& w = Force(f.GetId());
    w.SetKingdom(-1);
    const std::string name = GetForceNameText(&f);
    // Without a title both columns fall back on the force's name, and the key -1 still tells that
    // there is none.
    EXPECT_EQ(At(f, 38), (Cell{name + SJ("軍"), -1}));
    EXPECT_EQ(At(f, 39), (Cell{name + SJ("軍"), -1}));
    EXPECT_EQ(At(f, 40), (Cell{"", -1}));
    EXPECT_EQ(At(f, 41), (Cell{name, -1}));
    w.SetKingdom(2);
    const std::string title = GetRecordName(*db->GetKingdomElement().GetKingdom(2));
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(At(f, 38), (Cell{title + SJ("軍"), 2}));
    // With a title, column 39 drops the suffix that it adds to a plain name, while column 38 keeps
    // it in both cases.
    EXPECT_EQ(At(f, 39), (Cell{title, 2}));
    EXPECT_EQ(At(f, 40), (Cell{title, 2}));
    EXPECT_STREQ(GetForceTitleText(&f), title.c_str());
    EXPECT_EQ(GetForceCorpsCount(&f), f.GetDistrictCount());
    EXPECT_STREQ(GetForceGoldText(nullptr), "");
    EXPECT_EQ(GetForceLevelKey(nullptr), -1);
    // The columns run from 0 to 145, so this is the first index past the end.
    EXPECT_EQ(GetForceColumn(146), nullptr);
    EXPECT_EQ(GetForceColumn(-1), nullptr);
}

}  // namespace

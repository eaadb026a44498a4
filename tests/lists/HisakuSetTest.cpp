// The secret-plan set over the command world: the plan officer table (reset, set,
// ignored ids), battle and defence plans, and the use counts inside a game and from
// the system record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameProgress.h"
#include "frame/Game.h"
#include "frame/text/SjisTexts.h"
#include "graphics/text/RingStringBuffer.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/HisakuColumns.h"
#include "lists/columns/PlanTables.h"
#include "tests/lists/ListsWorld.h"
#include "ui/ListContextHolder.h"

namespace {

using namespace liststest;

class HisakuSet : public ListsWorld {
protected:
    // The plan officer table is not part of the world, since its reset takes no database. Building
    // a new world therefore does not empty it, and it is reset both here and after each test.
    void SetUp() override {
        Build(CommandWorldOptions());
        ResetHisakuListOfficers();
    }
    void TearDown() override {
        ResetHisakuListOfficers();
        ListsWorld::TearDown();
    }
    CHisaku& Plan(int id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    Cell At(int plan, int32_t column) { return CellOf(GetHisakuColumn(column), &Plan(plan)); }
    // Returns bare record addresses in sorted order, so a test can compare a position with
    // &Plan(id).
    std::vector<const void*> Sorted(int32_t column, bool ascending) {
        return Records(SortedBy(HisakuRows(), &GetHisakuColumn, column, ascending));
    }
    // The world's plans are of kinds 0 and 1: plans 2 and 5 become a battle and a defence plan.
    int FirstOfKind(int kind) {
        // Both changes are repeated on every call with the same values, so several calls in one
        // test agree. The result is the id of the first listed plan of that kind, or -1 if the
        // list has none, which callers check before using it as an index.
        Plan(2).Set(HisakuField::hisakuCategory, 2);
        Plan(5).Set(HisakuField::hisakuCategory, 3);
        for (const ListItem& r : HisakuRows())
            if (static_cast<const CHisaku*>(r.record)->Get(HisakuField::hisakuCategory) == kind)
                return static_cast<const CHisaku*>(r.record)->Get(HisakuField::id);
        return -1;
    }
};

TEST_F(HisakuSet, AfterAResetNoPlanHasAnOfficer) {
    for (const ListItem& r : HisakuRows()) {
        const int id = static_cast<const CHisaku*>(r.record)->Get(HisakuField::id);
        EXPECT_EQ(At(id, 10), (Cell{"", -1})) << id;
        // The intelligence column prints its missing value as -1, while the officer and cost
        // columns on either side leave the text empty for the same key.
        EXPECT_EQ(At(id, 11), (Cell{"-1", -1})) << id;
        EXPECT_EQ(At(id, 12), (Cell{"", -1})) << id;
    }
}

TEST_F(HisakuSet, AChosenOfficerShowsWithHisIntelligenceAndCost) {
    const int plan = static_cast<const CHisaku*>(HisakuRows()[0].record)->Get(HisakuField::id);
    const int32_t officer = static_cast<const CForce*>(ForceRows()[0].record)->Get(ForceField::ruler);
    ASSERT_TRUE(Person(officer).IsValid());
    // One entry feeds three columns: the officer's name with his id, his intelligence read from
    // the person record, and the cost 35 stored with the choice.
    SetHisakuListOfficer(*db, plan, officer, 35);
    EXPECT_EQ(At(plan, 10), (Cell{columns::FullName(&Person(officer)), officer}));
    const int32_t intelligence = Person(officer).GetIntelligence();
    EXPECT_EQ(At(plan, 11), (Cell{std::to_string(intelligence), intelligence}));
    EXPECT_EQ(At(plan, 12), (Cell{"35", 35}));
    // An officer that does not exist leaves the entry; plan ids outside 0..59 change nothing.
    SetHisakuListOfficer(*db, plan, 1500, 1);
    SetHisakuListOfficer(*db, plan, -1, 1);
    // 1500 and -1 lie outside the officer range, whereas this search finds an id inside it whose
    // record holds no officer. Both kinds must be refused.
    int32_t missing = 0;
    while (missing < kPersonCount && Person(missing).IsValid()) ++missing;
    // Without an empty record the search would stop at kPersonCount and merely repeat the
    // out-of-range case.
    ASSERT_LT(missing, kPersonCount);
    SetHisakuListOfficer(*db, plan, missing, 1);
    // The refused calls carried the cost 1, so a 35 here proves that the entry kept its officer
    // and cost together.
    EXPECT_EQ(At(plan, 12), (Cell{"35", 35}));
    // The table has 60 entries. The loop below reads the other 59 to show that these two calls did
    // not land in a neighbouring one.
    SetHisakuListOfficer(*db, 60, officer, 7);
    SetHisakuListOfficer(*db, -1, officer, 7);
    EXPECT_EQ(GetHisakuListOfficer(60), nullptr);
    EXPECT_EQ(GetHisakuListOfficer(-1), nullptr);
    for (int p = 0; p < 60; ++p)
        if (p != plan) { EXPECT_EQ(GetHisakuListOfficer(p)->officer, -1) << p; }
    // Rows without an officer go first by the cost ascending.
    EXPECT_EQ(Sorted(12, true).back(), &Plan(plan));
    // One plan has a cost of 35 and the others have -1, so it must stand at the very end of either
    // order.
    EXPECT_EQ(Sorted(12, false).front(), &Plan(plan));
    ResetHisakuListOfficers();
    EXPECT_EQ(At(plan, 11), (Cell{"-1", -1}));
}

TEST_F(HisakuSet, BattlePlansHaveNoPeriodAndSortLastAscending) {
    const int battle = FirstOfKind(2);
    ASSERT_GE(battle, 0);
    // The period stays in the key although the text is empty. The order therefore cannot follow
    // the key alone, which the two sorts below show.
    Plan(battle).Set(HisakuField::duration, 6);
    EXPECT_EQ(At(battle, 4), (Cell{"", 6}));
    EXPECT_EQ(At(battle, 7), (Cell{SJ("戦闘"), 1}));
    // Every battle plan after every other plan.
    const std::vector<const void*> ascending = Sorted(4, true);
    // Once a battle plan has been seen, each later row must be one too. An own plan following a
    // battle plan would fail at its own row.
    bool seenBattle = false;
    for (const void* r : ascending) {
        const bool isBattle = static_cast<const CHisaku*>(r)->Get(HisakuField::hisakuCategory) == 2;
        EXPECT_TRUE(isBattle || !seenBattle);
        seenBattle = seenBattle || isBattle;
    }
    // Descending it counts as 0: after every plan of a positive period.
    const int own = FirstOfKind(0);
    ASSERT_GE(own, 0);
    // 3 is chosen below the battle plan's 6: by the raw keys the battle plan would come first in
    // descending order, but counted as 0 it comes after.
    Plan(own).Set(HisakuField::duration, 3);
    EXPECT_EQ(At(own, 4), (Cell{std::string(FormatMonths(3)), 3}));
    const std::vector<const void*> descending = Sorted(4, false);
    const auto pos = [&](const std::vector<const void*>& v, const void* r) { return std::find(v.begin(), v.end(), r); };
    EXPECT_LT(pos(descending, &Plan(own)), pos(descending, &Plan(battle)));
}

TEST_F(HisakuSet, DefencePlansShowADashAndSortAsZero) {
    const int defence = FirstOfKind(3);
    ASSERT_GE(defence, 0);
    // A defence plan has a dash for its cost and the key 0, so it sorts as a plan that costs
    // nothing and not as a missing value of -1.
    EXPECT_EQ(At(defence, 8), (Cell{SJ("－"), 0}));
    EXPECT_EQ(At(defence, 3).text, SJ("防策"));
    const int own = FirstOfKind(0);
    Plan(own).Set(HisakuField::baseCost, 40);
    EXPECT_EQ(At(own, 8), (Cell{"40", 40}));
    // The key of this column is not the category itself: category 0 gives 0 here, while category 2
    // gave 1 in the test above.
    EXPECT_EQ(At(own, 7), (Cell{SJ("戦略"), 0}));
}

TEST_F(HisakuSet, UseCountsComeFromTheGameOrFromTheSystemRecord) {
    const int plan = static_cast<const CHisaku*>(HisakuRows()[0].record)->Get(HisakuField::id);
    // The count in the system record lies outside the test world, so it is kept here and written
    // back at the end; otherwise the 9 would remain for later tests.
    const int32_t saved = GetSecretPlanUseCount(plan);
    // 4 for the game and 9 for the system record: two different numbers make it visible which
    // source a column has read.
    db->SetProgress(ProgressField::hisakuUseCounts, 4, plan);
    SetSecretPlanUseCount(plan, 9);
    EXPECT_EQ(At(plan, 16), (Cell{"4", 4}));
    EXPECT_EQ(At(plan, 17), (Cell{"4", 4}));
    EXPECT_EQ(At(plan, 18), (Cell{SJ("○"), 1}));
    ListContext context;
    // This flag alone switches the source: the same column of the same plan goes from 4 to 9 with
    // neither count changed.
    context.systemRecordCounts = true;
    GetListContextHolder().SetCurrentContext(&context);
    EXPECT_EQ(At(plan, 16), (Cell{"9", 9}));
    // The context is a local object, so the holder must let go of it before the test returns.
    GetListContextHolder().SetCurrentContext(nullptr);
    SetSecretPlanUseCount(plan, saved);
}

TEST_F(HisakuSet, NamesAndTheCounterPlan) {
    const int plan = static_cast<const CHisaku*>(HisakuRows()[0].record)->Get(HisakuField::id);
    const int other = static_cast<const CHisaku*>(HisakuRows()[1].record)->Get(HisakuField::id);
    Plan(plan).Set(HisakuField::counterPlanId, other);
    EXPECT_EQ(At(plan, 9), (Cell{GetRecordName(Plan(other)), other}));
    // With -1 the cell is empty. The plan keeps this value for the sort below, where it is sure to
    // be one of the rows without a counter plan.
    Plan(plan).Set(HisakuField::counterPlanId, -1);
    EXPECT_EQ(At(plan, 9), (Cell{"", -1}));
    EXPECT_EQ(At(plan, 0).text, GetRecordName(Plan(plan)));
    EXPECT_EQ(At(plan, 14), (Cell{std::to_string(plan), plan}));
    EXPECT_EQ(At(plan, 13), (Cell{SJ("○"), 1}));
    // A plan without a counter plan goes last by "防策" in both directions.
    Plan(other).Set(HisakuField::counterPlanId, plan);
    // Reversing the direction must not bring the empty rows to the front, so a plain reversal of
    // the ascending order would fail the second turn.
    for (bool ascending : {true, false}) {
        bool seenEmpty = false;
        for (const void* r : Sorted(9, ascending)) {
            // A negative key marks a row without a counter plan. After the first such row, no row
            // with a counter plan may follow.
            const bool empty = ColumnKey(GetHisakuColumn(9), r) < 0;
            EXPECT_TRUE(empty || !seenEmpty) << ascending;
            seenEmpty = seenEmpty || empty;
        }
    }
    EXPECT_EQ(GetHisakuColumn(19), nullptr);
}

}  // namespace

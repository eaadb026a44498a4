// Historical course checks and the small operations over forces, cities,
// facilities, action units and techniques.
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "rules/core/MessageBuilders.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceGoals.h"
#include "rules/forces/HistoricalCourse.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

class HistoricalCourse : public Rules4World {
protected:
    void SetUp() override {
        Rules4World::SetUp();
        Param(128, 0);    // forces needed for the strength test
        Param(131, 300);  // year of the first check
        Param(132, 300);  // year the restraints end
    }
    void SetEvent(int index, int32_t value) {
        StoreWordLE(db->GetEventSaveDataElement().GetEventSaveData()->Record() + index * 4, static_cast<uint32_t>(value));
    }
    // The calendar at a year and month index.
    void SetDate(int year, int month) {
        WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::startYear, year);
        WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::startMonthOffset, 0);
        db->SetProgress(ProgressField::monthCounter, month);
    }
    // Every milestone event set, so only the rule under test can lift the restraints.
    void HistoryOnCourse() {
        for (int e : {11, 13, 14, 23, 24, 30, 38, 47, 56, 57}) SetEvent(e, 1);
        SetDate(200, 0);
    }
};

TEST_F(HistoricalCourse, DateReachedCountsMonthsFromOne) {
    SetDate(208, 8);
    EXPECT_EQ(HasDateReached(*db, 208, 10), 0);
    SetDate(208, 9);
    EXPECT_EQ(HasDateReached(*db, 208, 10), 1);
    EXPECT_EQ(HasDateReached(*db, 207, 12), 1);
    EXPECT_EQ(HasDateReached(*db, 209, 1), 0);
}

TEST_F(HistoricalCourse, EventWordsOutsideTheRecordReadZero) {
    SetEvent(199, 7);
    EXPECT_EQ(GetEventWord(*db, 199), 7);
    EXPECT_EQ(GetEventWord(*db, 200), 0);
    EXPECT_EQ(GetEventWord(*db, -1), 0);
}

TEST_F(HistoricalCourse, OnCourseUntilAMilestonePassesWithoutItsEvent) {
    HistoryOnCourse();
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 0), 0);
    SetEvent(47, 0);
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 0), 0);  // 208-10 not reached
    SetDate(208, 9);
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 0), 1);
}

TEST_F(HistoricalCourse, ProgressModeOneAlwaysLifts) {
    HistoryOnCourse();
    db->SetProgress(ProgressField::progressMode, 1);
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 1), 1);
}

TEST_F(HistoricalCourse, WithoutEvent11TheYearOfParameter131Lifts) {
    HistoryOnCourse();
    SetEvent(11, 0);
    SetEvent(56, 1);
    // Officer 64 is not a ruler in the small world: that alone lifts them.
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 1), 1);
}

TEST_F(HistoricalCourse, StrengthTestsCanBeSkipped) {
    HistoryOnCourse();
    Param(128, 5);  // two forces are at most 5
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 0), 1);
    EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 1), 0);
}

TEST_F(HistoricalCourse, PlayerSizeAgainstTheLargestComputerForce) {
    HistoryOnCourse();
    Force(0).Set(ForceField::isPlayer, 1);
    const int32_t player = 0;
    int own = 0, other = 0;
    for (int c = 0; c < 5; ++c) (City(c).GetForceId() == player ? own : other) += City(c).GetForceId() >= 0;
    Param(129, 0);
    // The test reads the AI setting (word 0 bits 16-18), never the lifespan
    // mode beside it: each row sets one of the two and not the other.
    struct Row {
        int32_t difficulty, lifespan, e, lifted;
    };
    const Row rows[] = {
        {2, 0, own - other + 1, 0},  // own < other + e
        {2, 0, own - other, 1},
        {0, 0, own - other, 0},      // setting 0: no test
        {0, 2, own - other, 0},      // the lifespan mode is no setting of this test
        {0, 3, -1000, 0},
        {1, 0, 1000, own >= other ? 1 : 0},  // setting 1: e is 0
        {3, 0, own - other, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "setting " << r.difficulty << " lifespan " << r.lifespan << " e " << r.e);
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficulty, static_cast<uint32_t>(r.difficulty));
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::lifespanMode, static_cast<uint32_t>(r.lifespan));
        Param(130, r.e);
        EXPECT_EQ(AreHistoricalRestraintsLifted(*db, 0), r.lifted);
    }
}

// A force's target cities follow its target mode while the historical course
// holds (mode 0 every city, mode 1 the target force's, mode 2 the stored list
// without empty or repeated entries, other modes none) and are every city
// once the course is over; the marks agree with the list and answer the
// stored mode.
TEST_F(HistoricalCourse, TargetCitiesFollowTheModeUntilTheCourseEnds) {
    std::vector<int32_t> all, ofForce1;
    for (int32_t c = 0; c < 40; ++c) {
        if (!FindCity(*db, c)) continue;
        all.push_back(c);
        if (City(c).GetForceId() == 1) ofForce1.push_back(c);
    }
    ASSERT_FALSE(ofForce1.empty());
    ASSERT_LT(ofForce1.size(), all.size());
    const int32_t noForce = FieldNoneValue(ForceStateField::goalForce);
    struct Row {
        const char* name;
        int32_t mode, target;
        std::vector<int32_t> stored, expected;
        bool over;
    };
    const Row rows[] = {
        {"mode 0", 0, noForce, {}, all, false},
        {"mode 1", 1, 1, {}, ofForce1, false},
        {"mode 1 without a force", 1, noForce, {}, {}, false},
        {"mode 2", 2, noForce, {3, -1, 1, 3}, {3, 1}, false},
        {"mode 2 empty", 2, noForce, {}, {}, false},
        {"mode 3", 3, 1, {3}, {}, false},
        {"mode 2 after the course", 2, noForce, {3}, all, true},
        {"mode 1 after the course", 1, 1, {}, all, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HistoryOnCourse();
        if (r.over) SetDate(300, 0);
        ASSERT_EQ(AreHistoricalRestraintsLifted(*db, 0), r.over ? 1 : 0);
        CForce& f = Force(0);
        // Mode 3 only as a loaded record may hold it (the setter keeps 0-2).
        WriteFieldRaw(f.StateRecord(), ForceStateField::goal, static_cast<uint32_t>(r.mode));
        f.SetState(ForceStateField::goalForce, r.target);
        for (int i = 0; i < ForceStateField::cityPerForce.count; ++i) f.SetState(ForceStateField::cityPerForce, -1, i);
        for (std::size_t i = 0; i < r.stored.size(); ++i)
            f.SetState(ForceStateField::cityPerForce, r.stored[i], static_cast<int>(i));
        std::array<int32_t, 40> ids{};
        const int32_t n = ListTargetCities(*db, 0, ids);
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + n), r.expected);
        std::array<uint8_t, 40> marks{};
        marks.fill(7);
        EXPECT_EQ(MarkForceTargetCities(*db, 0, marks), r.mode);
        for (int32_t c = 0; c < 40; ++c)
            EXPECT_EQ(marks[static_cast<std::size_t>(c)] != 0,
                      std::find(r.expected.begin(), r.expected.end(), c) != r.expected.end())
                << "city " << c;
    }
    // A force that does not live has no targets.
    std::array<int32_t, 40> ids{};
    EXPECT_EQ(ListTargetCities(*db, 39, ids), 0);
    EXPECT_EQ(ListTargetCities(*db, -1, ids), 0);
}

TEST_F(HistoricalCourse, Event38Window) {
    SetEvent(38, 1);
    SetDate(201, 4);
    EXPECT_EQ(IsEvent38WindowOpen(*db), 1);
    SetDate(201, 5);
    EXPECT_EQ(IsEvent38WindowOpen(*db), 0);
    SetDate(201, 4);
    SetEvent(40, 1);
    EXPECT_EQ(IsEvent38WindowOpen(*db), 0);
}

TEST_F(HistoricalCourse, TreatyMonthsAreClampedAndOtherForcesLeftAlone) {
    Force(0).SetAllianceMonths(10, 1);
    EXPECT_EQ(AddAllianceMonths(*db, 1, 0, -30), 0);
    EXPECT_EQ(AddAllianceMonths(*db, 1, 0, 70), 60);
    EXPECT_EQ(GetAllianceMonths(*db, 1, 0), 60);
    EXPECT_EQ(AddCeasefireMonths(*db, 1, 0, 5), 5);
    EXPECT_EQ(AddCeasefireMonths(*db, 40, 0, 5), 40);  // i outside: i itself, nothing changed
    EXPECT_EQ(GetAllianceMonths(*db, 40, 0), 0);
    EXPECT_EQ(SetForceHisakuUnlock(*db, 40000, 0), 32767);
    EXPECT_EQ(SetForceHisakuUnlock(*db, -3, 0), 0);
}

TEST_F(HistoricalCourse, SortieTroopsWithASingleOfficer) {
    ClearCityLists();
    Officer(140, 3, 0, 0);
    City(0).AddOfficerToList(CityOfficerList::Serving, 140);
    Param(800, 500);
    Param(1163, 300);
    Param(794, 1000);
    // R = G = 0: without growth the need is 0, with it G < N.
    EXPECT_EQ(HasTroopsForSortie(*db, 0, 0, 0, 1), 1);
    EXPECT_EQ(HasTroopsForSortie(*db, 0, 999, 0, 0), 0);
    EXPECT_EQ(HasTroopsForSortie(*db, 0, 999, 1, 0), 0);
}

TEST_F(HistoricalCourse, SortieTroopsKeepTheOfficersShares) {
    ClearCityLists();
    for (int id : {141, 142, 143}) {
        Officer(id, 3, City(0).Get(CityField::district), 0);
        City(0).AddOfficerToList(CityOfficerList::Serving, id);
    }
    Param(800, 100);
    Param(794, 1000);
    // Two officers (count - 1) keep their troops: R = their two maxima.
    const int32_t n = GetCityListCount(*db, 0, 0);
    EXPECT_EQ(n, 3);
    int32_t m[3];
    for (int i = 0; i < 3; ++i) m[i] = PersonMaxTroops(*db, Person(141 + i));
    std::sort(m, m + 3, std::greater<int32_t>());
    const int32_t need = 100 + m[0] + m[1];
    EXPECT_EQ(HasTroopsForSortie(*db, 0, need, 0, 0), 1);
    EXPECT_EQ(HasTroopsForSortie(*db, 0, need - 1, 0, 0), 0);
}

TEST_F(HistoricalCourse, NeighbourForcesAndEngagement) {
    // Every city of force 0's neighbours that is not its own goes to force 1.
    for (int c = 0; c < 5; ++c)
        if (City(c).GetForceId() == 0)
            for (int k = 0; k < 6; ++k) {
                const int32_t nb = City(c).Get(CityField::neighbours, k);
                if (nb >= 0 && City(nb).GetForceId() != 0) City(nb).Set(CityField::district, 1);
            }
    std::array<int32_t, 40> out{};
    int32_t n = -1;
    EXPECT_EQ(ListNeighbourForces(*db, 0, out, &n, 0), 0);
    ASSERT_EQ(n, 1);  // force 1 once, however many cities it holds next to force 0
    EXPECT_EQ(out[0], 1);
    Force(0).SetCeasefireMonths(5, 1);
    ListNeighbourForces(*db, 0, out, &n, 1);
    EXPECT_EQ(n, 0);

    Force(0).SetRaw(ForceField::secretPlans, 12, 0);
    EXPECT_EQ(IsForceEngagedWith(*db, 12, 0), 1);
    EXPECT_EQ(IsForceEngagedWith(*db, 13, 0), 0);
    Force(0).Set(ForceField::secretPlans, -1, 1);
    Force(0).Set(ForceField::researchActionUnit, -1);
    EXPECT_EQ(IsForceEngagedWith(*db, -1, 0), 0);  // none is never engaged
    EXPECT_EQ(IsForceEngagedWith(*db, 12, 9), 0);
}

TEST_F(HistoricalCourse, UnitMembersAndFacilityOfficerUnits) {
    CActionUnit& u = Unit(7);
    for (int m = 0; m < 5; ++m) u.Set(ActionUnitField::members, 200 + m, m);
    EXPECT_EQ(GetActionUnitMember(4, u), 204);
    EXPECT_EQ(GetActionUnitMember(5, u), 0);
    CHouse& h = House(3);
    EXPECT_EQ(GetFacilityOfficerUnitId(h), -1);
    Officer(150, 3, 0, 0).SetLocationActionUnit(7);
    u.SetRaw(ActionUnitField::command, 2);
    h.SetWorkerId(150);
    EXPECT_EQ(GetFacilityOfficerUnitId(h), 7);
}

TEST_F(HistoricalCourse, TechnologyBattleDataNeedsExactly22Entries) {
    std::array<uint8_t, 22 * 6> source{};
    for (int t = 0; t < 22; ++t) {
        source[static_cast<std::size_t>(t * 6)] = static_cast<uint8_t>(21 - t);
        source[static_cast<std::size_t>(t * 6 + 4)] = 9;
        source[static_cast<std::size_t>(t * 6 + 5)] = 3;
    }
    CTechnology& first = *db->GetTechnologyElement().GetTechnology(0);
    const int32_t before = first.Get(TechnologyField::levelArgument);
    ApplyTechnologyBattleData(*db, source, 21);
    EXPECT_EQ(first.Get(TechnologyField::levelArgument), before);
    ApplyTechnologyBattleData(*db, std::span<const uint8_t>(source.data(), 100), 22);  // short: nothing
    EXPECT_EQ(first.Get(TechnologyField::levelArgument), before);
    ApplyTechnologyBattleData(*db, source, 22);
    EXPECT_EQ(first.Get(TechnologyField::id), 21);
    EXPECT_EQ(first.Get(TechnologyField::levelArgument), 3);
    EXPECT_EQ(first.Record()[212], 9);
}

std::vector<int32_t> g_orderSeen;
void ReverseOrder(CGameData&, int32_t, std::span<int32_t> ids) {
    g_orderSeen.assign(ids.begin(), ids.end());
    std::reverse(ids.begin(), ids.end());
}

TEST_F(HistoricalCourse, FreeTechnologyFollowsThePriorityOrder) {
    std::array<int32_t, 22> flags{};
    flags.fill(1);
    EXPECT_EQ(PickFreeTechnology(*db, flags, 0), nullptr);
    flags[3] = 0;
    flags[9] = 0;
    const TechniqueOrderFunction old = SetTechniqueOrderFunction(&ReverseOrder);
    EXPECT_EQ(PickFreeTechnology(*db, flags, 0), db->GetTechnologyElement().GetTechnology(9));
    EXPECT_EQ(g_orderSeen, (std::vector<int32_t>{3, 9}));
    SetTechniqueOrderFunction(old);
}

TEST_F(HistoricalCourse, MessageBuildersFillTheirTags) {
    RuleRequest r;
    BuildOfficerNumbersMessage(r, 5, 2, 7, "x");
    EXPECT_EQ(Rules4RequestText(r), "m5148 P5@0 n0=2 n1=7 t0=x");
    BuildTwoOfficersMessage(r, 5, 6, 3, "");
    EXPECT_EQ(Rules4RequestText(r), "m5141 P5@0 P6@1 n0=3");
}

int g_hidden = 0;
TEST_F(HistoricalCourse, BalloonHidesOnlyWithAPlayerForce) {
    const BalloonHideFunction old = SetBalloonHideFunction([] { ++g_hidden; });
    g_hidden = 0;
    HideBalloonInfo(*db);
    EXPECT_EQ(g_hidden, 0);
    Force(1).Set(ForceField::isPlayer, 1);
    HideBalloonInfo(*db);
    EXPECT_EQ(g_hidden, 1);
    SetBalloonHideFunction(old);
}

}  // namespace

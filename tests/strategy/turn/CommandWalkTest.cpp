// The command action table's walks on a small synthetic world: the order in
// which a force's due units and district units run (recorded through actions
// that note each unit), the arrival pass, the month-end collections, the
// stopped game, the events' "complete all moves now" and the secret-plan
// effect pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "frame/Game.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/CommandQueue.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

std::vector<int32_t> g_order;
int32_t NoteUnit(CommandActionTable&, CGameData&, CActionUnit& unit, IForceMap*) {
    g_order.push_back(unit.GetIndex());
    return kCommandDone;
}

class CommandWalk : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        g_order.clear();
        for (int k = 0; k < 14; ++k) table.actions[static_cast<std::size_t>(k)] = &NoteUnit;
    }
};

TEST_F(CommandWalk, MissionsThenMovesThenTransports) {
    const int32_t a = officers[0], b = officers[1], c = officers[2];
    const int32_t transport = MakeUnit(kCommandTransport, a, 1, 2);
    const int32_t move = MakeUnit(kCommandMove, b, 1, 2);
    const int32_t mission = MakeUnit(kCommandDiplomacy, c, 1, 2);
    ASSERT_LT(transport, move);
    ASSERT_LT(move, mission);
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    EXPECT_EQ(g_order, (std::vector<int32_t>{mission, move, transport}));
}

TEST_F(CommandWalk, TheRulersMoveRunsFirst) {
    const int32_t plain = MakeUnit(kCommandMove, officers[0], 1, 2);
    const int32_t ruled = MakeUnit(kCommandMove, ruler, 1, 2);
    ASSERT_LT(plain, ruled);
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    EXPECT_EQ(g_order, (std::vector<int32_t>{ruled, plain}));
}

TEST_F(CommandWalk, OnlyTheForcesUnitsOfKinds10To13) {
    const int32_t own = MakeUnit(kCommandMove, officers[0], 1, 2);
    MakeUnit(kCommandSearch, officers[1], -1, 0);
    MakeUnit(kCommandMove, OfficerOf(1), 1, 2);  // another force's
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    EXPECT_EQ(g_order, (std::vector<int32_t>{own}));
}

TEST_F(CommandWalk, TheArrivalPassTakesOnlyUnitsWithNoTurnsLeft) {
    const int32_t due = MakeUnit(kCommandMove, officers[0], 1, 0);
    MakeUnit(kCommandMove, officers[1], 1, 1);
    table.arrivalsOnly = 1;
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    EXPECT_EQ(g_order, (std::vector<int32_t>{due}));
}

TEST_F(CommandWalk, DistrictsRunTheRulersFirstThenByIdAndClassesInOrder) {
    // Districts 2, 3, 5 and 8 of force 0, the ruler leading 5.
    const int32_t own = OwnDistrict();
    std::vector<int32_t> expected;
    const int32_t ids[] = {2, 3, 5, 8};
    for (const int32_t d : ids) {
        if (d != own) District(d).CopyRecordFrom(District(own).Record());
        District(d).Set(DistrictField::viceroy, d == 5 ? ruler : officers[3]);
    }
    if (own != 2 && own != 3 && own != 5 && own != 8) District(own).Set(DistrictField::force, -1);
    // One unit per district, in reverse order of the expected walk, and a
    // development and a search in district 5 (the development runs first).
    const int32_t u8 = MakeUnit(kCommandConscript, officers[0], -1, 0);
    const int32_t u3 = MakeUnit(kCommandConscript, officers[1], -1, 0);
    const int32_t u2 = MakeUnit(kCommandConscript, officers[2], -1, 0);
    const int32_t search5 = MakeUnit(kCommandSearch, officers[4], -1, 0);
    const int32_t develop5 = MakeUnit(kCommandDevelopHisaku, officers[5], 3, 0);
    Person(officers[0]).Set(PersonField::district, 8);
    Person(officers[1]).Set(PersonField::district, 3);
    Person(officers[2]).Set(PersonField::district, 2);
    Person(officers[4]).Set(PersonField::district, 5);
    Person(officers[5]).Set(PersonField::district, 5);
    ExecuteDueDistrictCommands(table, *db, 0, nullptr);
    EXPECT_EQ(g_order, (std::vector<int32_t>{develop5, search5, u2, u3, u8}));
}

TEST_F(CommandWalk, SearchesRunByOriginCityAndBestStatFirst) {
    const int32_t d = OwnDistrict();
    const int32_t other = (city + 1) % 6;
    // Two searches from the second city, one from the first; a recruitment of
    // the second city comes after every search.
    const int32_t recruit = MakeUnit(kCommandRecruit, officers[0], -1, 0, other);
    const int32_t s2a = MakeUnit(kCommandSearch, officers[1], -1, 0, other);
    const int32_t s2b = MakeUnit(kCommandSearch, officers[2], -1, 0, other);
    const int32_t s1 = MakeUnit(kCommandSearch, officers[3], -1, 0, city);
    for (int i = 0; i < 4; ++i) Person(officers[static_cast<std::size_t>(i)]).Set(PersonField::district, d);
    // The second search of the second city works at a better facility.
    const int32_t low = Facility(6, 0, officers[1]);
    const int32_t high = Facility(6, 1, officers[2]);
    Person(officers[1]).Set(PersonField::intelligence, 20);
    Person(officers[2]).Set(PersonField::intelligence, 90);
    ASSERT_NE(low, high);
    ExecuteDueDistrictCommands(table, *db, 0, nullptr);
    const std::vector<int32_t> first{s1, s2b, s2a, recruit};
    const bool cityFirst = city < other;
    EXPECT_EQ(g_order, cityFirst ? first : (std::vector<int32_t>{s2b, s2a, s1, recruit}));
}

TEST_F(CommandWalk, CollectionsRunOnlyAtTheMonthEnd) {
    const int32_t gold = MakeUnit(kCommandRaiseGold, officers[0], -1, 0);
    const int32_t food = MakeUnit(kCommandRaiseFood, officers[1], -1, 0);
    const int32_t otherGold = MakeUnit(kCommandRaiseGold, OfficerOf(1), -1, 0);
    ExecuteDueDistrictCommands(table, *db, 0, nullptr);
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    EXPECT_TRUE(g_order.empty());
    ExecuteCollectGoldCommands(table, *db);
    EXPECT_EQ(g_order, (std::vector<int32_t>{std::min(gold, otherGold), std::max(gold, otherGold)}));
    g_order.clear();
    ExecuteCollectFoodCommands(table, *db);
    EXPECT_EQ(g_order, (std::vector<int32_t>{food}));
}

TEST_F(CommandWalk, EmptySlotsAndKindsWithoutActionGiveThree) {
    CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(0);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, nullptr, nullptr), kCommandNothing);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, unit, nullptr), kCommandNothing);
    const int32_t id = MakeUnit(kCommandSortie, officers[0], 1, 2);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(id), nullptr), kCommandNothing);
    for (int k = 14; k < kCommandActionSlots; ++k) EXPECT_EQ(CommandActionTable{}.actions[static_cast<std::size_t>(k)], nullptr);
    EXPECT_TRUE(g_order.empty());
}

TEST_F(CommandWalk, ALeavingGameBreaksEveryUnitOffButGovernorsStillChange) {
    const int32_t move = MakeUnit(kCommandMove, officers[0], 1, 0);
    City(city).Set(CityField::governor, -1);
    GetGame().SetGameState(1);
    EXPECT_TRUE(IsCommandExecutionStopped());
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(move), nullptr), kCommandBrokenOff);
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    GetGame().SetGameState(0);
    EXPECT_FALSE(IsCommandExecutionStopped());
    EXPECT_TRUE(g_order.empty());
    EXPECT_TRUE(Unit(move)->InUse());
    EXPECT_NE(City(city).Get(CityField::governor), FieldNoneValue(CityField::governor));
}

TEST_F(CommandWalk, CompletingMovesNowCancelsTheRulersAndRunsTheOthersFromOneTurn) {
    const int32_t plain = MakeUnit(kCommandMove, officers[0], 1, 5);
    const int32_t rulerCity = Person(ruler).GetCityId();
    const int32_t ruled = MakeUnit(kCommandMove, ruler, 1, 5);
    const int32_t other = MakeUnit(kCommandMove, OfficerOf(1), 1, 5);
    CompleteForceMovesNow(table, *db, 0);
    EXPECT_EQ(g_order, (std::vector<int32_t>{plain}));
    EXPECT_EQ(Unit(plain)->Get(ActionUnitField::turnsLeft), 1);
    EXPECT_FALSE(Unit(ruled)->InUse());
    EXPECT_EQ(Person(ruler).GetCityId(), rulerCity);
    EXPECT_FALSE(Person(ruler).HasActionUnit());
    EXPECT_EQ(Unit(other)->Get(ActionUnitField::turnsLeft), 5);
}

// --- the secret-plan effect pool ------------------------------------------------------------------

class PolicyPool : public TurnWorld {};

TEST_F(PolicyPool, PointsAreTakenBackAndCappedToTheOfficerTable) {
    PolicyEffectPool pool;
    pool.Reset(0);
    pool.AddPoints(5, 30);
    pool.AddPoints(6, 12);
    pool.AddPoints(1500, 99);
    pool.AddPoints(-1, 99);
    EXPECT_EQ(pool.Total(), 42);
    EXPECT_EQ(pool.TakePoints(5), 30);
    EXPECT_EQ(pool.TakePoints(5), 0);
    EXPECT_EQ(pool.TakePoints(1500), 0);
    EXPECT_EQ(pool.Total(), 12);
}

// Plan 1 of force 0 aimed at force 1: the officers of force 1 it gathers are
// ranked by their appointment score measured against force 0, and only the
// first half of that order keeps its points, whatever context force an
// earlier sort left behind.
class PolicyPoolFill : public PolicyPool {
protected:
    void SetUp() override {
        PolicyPool::SetUp();
        Force(0).Set(ForceField::activeHisaku, 1);
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        SetParam(798, 100);  // base points 120
        SetParam(451, 3);    // honour 3 and above is left out
        SetParam(1160, 3);   // a draw of 0..3 beside the gaps below
        SetParam(1159, 0);
        // Every officer of force 1 is left out but three.
        for (int id = 0; id < 1500; ++id)
            if (Person(id).GetForceId() == 1) Person(id).Set(PersonField::honour, 4);
        a = OfficerOf(1), b = OfficerOf(1, 1), c = OfficerOf(1, 2);
        ASSERT_GE(a, 0);
        ASSERT_LT(a, b);
        ASSERT_LT(b, c);
        const int32_t ruler1 = Force(1).Get(ForceField::ruler);
        Person(ruler1).Set(PersonField::compatibility, 70);
        // Scores: a 5 (gap 5), b 50 (gap 50), c 1010 (gap 10, honour 0); each plus a draw of 0..3.
        const struct {
            int32_t officer, honour, compatibility;
        } rows[] = {{a, 1, 75}, {b, 2, 20}, {c, 0, 80}};
        for (const auto& r : rows) {
            Person(r.officer).Set(PersonField::honour, r.honour);
            Person(r.officer).Set(PersonField::compatibility, r.compatibility);
        }
    }
    int32_t a = -1, b = -1, c = -1;
};

TEST_F(PolicyPoolFill, OnlyTheFirstOfThreeKeptOfficersKeepsHisPoints) {
    // What earlier sorts leave as the context force: none (a fresh program or
    // a load), and another force from an officer duty sort.
    const struct {
        const char* what;
        void (*leave)(CGameData&);
    } leftovers[] = {
        {"none", [](CGameData&) { ResetSortState(); }},
        {"force 2", [](CGameData& d) {
             std::vector<int32_t> ids{0, 1, 2};
             SortDutyCandidates(d, ids, 0, 2, 0);
         }},
    };
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        leftover.leave(*db);
        PolicyEffectPool pool;
        pool.Reset(0);
        pool.Fill(*db);
        EXPECT_EQ(pool.state[1], 1);
        // c ranks first (1010 and more); he keeps 120 - 20 x 0; a and b give theirs back.
        EXPECT_EQ(pool.Points(c), 120);
        EXPECT_EQ(pool.Points(a), 0);
        EXPECT_EQ(pool.Points(b), 0);
        EXPECT_EQ(pool.Total(), 120);
        EXPECT_EQ(GetSortState().refs.force, 0) << "the context force stays for the sorts after it";
    }
}

TEST_F(PolicyPoolFill, OneKeptOfficerKeepsHisPoints) {
    Person(b).Set(PersonField::honour, 4);
    Person(c).Set(PersonField::honour, 4);
    ResetSortState();
    PolicyEffectPool pool;
    pool.Reset(0);
    pool.Fill(*db);
    EXPECT_EQ(pool.Points(a), 100);
    EXPECT_EQ(pool.Total(), 100);
}

TEST_F(PolicyPool, LoyaltyFallsByPointsOverTheDivisorWithinItsValue) {
    // Plan 1 in force for force 0; officers of force 1 lose loyalty.
    Force(0).Set(ForceField::activeHisaku, 1);
    SetParam(65, 10);
    const int32_t a = OfficerOf(1), b = OfficerOf(1, 1), c = OfficerOf(1, 2);
    Person(a).Set(PersonField::loyalty, 3);
    Person(b).Set(PersonField::loyalty, 80);
    Person(c).Set(PersonField::loyalty, 80);
    PolicyEffectPool pool;
    pool.Reset(0);
    pool.AddPoints(a, 70);   // r = 7, held to the value 3
    pool.AddPoints(b, 5);    // r = 0, at least 1
    pool.AddPoints(c, 500);  // r = 50, at most 10
    pool.Apply(*db);
    EXPECT_EQ(Person(a).Get(PersonField::loyalty), 0);
    EXPECT_EQ(Person(b).Get(PersonField::loyalty), 79);
    EXPECT_EQ(Person(c).Get(PersonField::loyalty), 70);
    EXPECT_TRUE(messages.entries.empty());  // no player force
}

TEST_F(PolicyPool, TheEffectOnThePlayersOfficersIsAnnounced) {
    Force(0).Set(ForceField::activeHisaku, 1);
    Force(1).Set(ForceField::isPlayer, 1);
    PolicyEffectPool pool;
    pool.Reset(0);
    pool.AddPoints(OfficerOf(1), 40);
    pool.AddPoints(OfficerOf(1, 1), 40);
    pool.Apply(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(Head(messages.entries[0].text), "10177 n0=2");
}

}  // namespace

// The AI's officer moves on a ring world: the front share of the officers
// for each case of the quota, nothing in the opening months or in a
// one-city district, every move a single officer between two cities of the
// district that the target reaches, cities next to an attackable force keep
// one free officer, cities whose availability month has not come give nobody,
// and the move orders are the real ones (units with command 12).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CommandQueue.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/OfficerMoveAlgo.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

class AiOfficerMoves : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        NoTreaties();
        // District 0: the fronts 0 (next to force 2's city 7) and 2 (next to
        // force 1's city 3), and the rear city 1 between them.
        Layout({0, 0, 0, 1, 1, 1, 2, 2});
        db->SetProgress(ProgressField::monthCounter, 30);
        for (int c = 0; c < 8; ++c) City(c).Set(CityField::aiUnlockMonth, 0);
    }
    void Layout(const std::array<int32_t, 8>& districts) {
        for (int c = 0; c < 8; ++c) Hold(c, districts[static_cast<std::size_t>(c)]);
        Relink();
    }
    int32_t Run() {
        CStrategyIdouAlgo algo;
        BindStrategyAlgo(&manager, &algo);
        PrepareDistrictAi(&manager, &Force(0));
        return RunStrategyAlgo(algo, &District(0), nullptr);
    }
    int32_t FreeOfficers(int32_t c) { return ListCityOfficers(*db, c, {}, 0, 0, 0); }
    struct MoveUnit {
        int32_t home, target, member, members;
    };
    std::vector<MoveUnit> Moves() {
        std::vector<MoveUnit> out;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (!unit || unit->GetCommand() != kCommandMove) continue;
            MoveUnit m{unit->Get(ActionUnitField::homeCity), unit->Get(ActionUnitField::target), -1, 0};
            for (int i = 0; i < kActionUnitMembers; ++i)
                if (unit->GetMemberId(i) >= 0) {
                    m.member = unit->GetMemberId(i);
                    ++m.members;
                }
            out.push_back(m);
        }
        return out;
    }
};

TEST(AiOfficerQuota, FrontShareOfTheOfficers) {
    ParamScope p52(52, 6);
    ParamScope p53(53, 2);
    struct Case {
        int32_t fc, rc, n, fk, rk, st, expected;
    } cases[] = {
        {0, 3, 10, 0, 20, 0, 10},    // no front city: every officer
        {2, 0, 10, 20, 0, 0, 10},    // no rear city
        {2, 2, 3, 20, 20, 0, 2},     // as many cities as officers: one per front city
        {2, 2, 1, 20, 20, 0, 1},     // fewer officers than front cities
        {1, 3, 6, 12, 12, 0, 3},     // the rear keeps one each
        {1, 3, 10, 12, 12, 2, 4},    // the front takes P53 + 2 per city
        {1, 2, 20, 16, 12, 1, 15},   // the support cities keep their share
        {1, 2, 20, 12, 12, 1, 12},   // the front fills its slots
        {1, 2, 30, 12, 12, 1, 18},   // the rear fills its slots, the front takes the rest
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStrategyIdouAlgo::FrontQuota(c.fc, c.rc, c.n, c.fk, c.rk, c.st), c.expected)
            << c.fc << " " << c.rc << " " << c.n << " " << c.fk << " " << c.rk << " " << c.st;
}

TEST_F(AiOfficerMoves, MovesSingleOfficersBetweenCitiesOfTheDistrict) {
    ParamScope p122(122, 0);
    std::map<int32_t, int32_t> freeBefore;
    for (int c = 0; c < 3; ++c) freeBefore[c] = FreeOfficers(c);
    Run();
    const std::vector<MoveUnit> moves = Moves();
    ASSERT_FALSE(moves.empty());
    for (const MoveUnit& m : moves) {
        EXPECT_EQ(m.members, 1);
        EXPECT_NE(m.home, m.target);
        EXPECT_GE(m.home, 0);
        EXPECT_LE(m.home, 2);
        EXPECT_GE(m.target, 0);
        EXPECT_LE(m.target, 2);
        EXPECT_GT(City(m.target).GetRouteDistance(m.home), 0);
    }
    // The fronts (both next to a force they may attack) keep a free officer.
    for (const int c : {0, 2})
        if (freeBefore[c] > 0) {
            EXPECT_GE(FreeOfficers(c), 1) << "city " << c;
        }
}

TEST_F(AiOfficerMoves, ACityBeforeItsAvailabilityMonthGivesNobody) {
    ParamScope p122(122, 0);
    const std::vector<uint8_t> start = SaveBody();
    Run();
    std::map<int32_t, int> fromCity;
    for (const MoveUnit& m : Moves()) ++fromCity[m.home];
    ASSERT_FALSE(fromCity.empty());
    const int32_t giver = fromCity.begin()->first;

    RestoreBody(start);
    City(giver).Set(CityField::aiUnlockMonth, 31);
    Run();
    for (const MoveUnit& m : Moves()) EXPECT_NE(m.home, giver);
}

TEST_F(AiOfficerMoves, NothingInTheOpeningMonthsOrInAOneCityDistrict) {
    {
        // With option 2 the 93 opening months are 31.
        ParamScope p122(122, 93);
        db->SetProgress(ProgressField::aiOption, 2);
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(Moves().empty());
        db->SetProgress(ProgressField::monthCounter, 31);
        Run();
        EXPECT_FALSE(Moves().empty());
    }
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u)
        if (CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u); unit && unit->GetCommand() == kCommandMove)
            CancelUnitCommand(*db, unit);
    ASSERT_TRUE(Moves().empty());
    ParamScope p122(122, 0);
    Layout({0, 1, 1, 1, 1, 1, 2, 2});
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Moves().empty());
}

// Both cities of district 0 are fronts: every officer is a front officer, the
// share is half of them each, and the city holding all of them gives its
// surplus (and no more) to the empty one.
TEST_F(AiOfficerMoves, AnAllFrontDistrictEvensOutItsOfficers) {
    ParamScope p122(122, 0);
    Layout({0, 0, 1, 1, 1, 1, 2, 2});
    const int32_t n = FreeOfficers(0);
    ASSERT_EQ(City(1).GetOfficerCount(CityOfficerList::Serving), 0);
    ASSERT_EQ(City(0).GetOfficerCount(CityOfficerList::Serving), n);
    ASSERT_GE(n, 3);
    const int32_t share = (n + 1) / 2;
    ASSERT_LT(share, 8);
    EXPECT_EQ(Run(), 1);
    const std::vector<MoveUnit> moves = Moves();
    EXPECT_EQ(static_cast<int32_t>(moves.size()), n - share);
    for (const MoveUnit& m : moves) {
        EXPECT_EQ(m.home, 0);
        EXPECT_EQ(m.target, 1);
    }
    EXPECT_EQ(FreeOfficers(0), share);
}

// City 0 borders a force it may attack: of its two free officers (five more
// are busy on their way within the city) it gives only one, though the empty
// city 1 is short of four.
TEST_F(AiOfficerMoves, ACityNextToAnAttackableForceKeepsOneFreeOfficer) {
    ParamScope p122(122, 0);
    Layout({0, 0, 1, 1, 1, 1, 2, 2});
    std::vector<int32_t> ids(1300);
    ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, 0, ids, 0, 0, 0)));
    ASSERT_EQ(ids.size(), 7u);
    for (std::size_t i = 0; i < 5; ++i)
        ASSERT_NE(CreateMoveCommand(*db, {ids[i], Person(ids[i]).Get(PersonField::district), 0, 0, 1}), nullptr);
    ASSERT_EQ(FreeOfficers(0), 2);
    EXPECT_EQ(Run(), 1);
    int32_t toCity1 = 0;
    for (const MoveUnit& m : Moves()) toCity1 += m.target == 1 ? 1 : 0;
    EXPECT_EQ(toCity1, 1);
    EXPECT_EQ(FreeOfficers(0), 1);
}

// Towards a front city without a plan holder (ruler or guard skill with a
// plan of category 2) while the giving city has one, the officer with the
// most such plans goes first, ahead of the rank order.
TEST_F(AiOfficerMoves, AFrontWithoutAPlanHolderGetsOneFirst) {
    ParamScope p122(122, 0);
    Layout({0, 0, 1, 1, 1, 1, 2, 2});
    for (const int plan : {10, 11})
        db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))->Set(HisakuField::hisakuCategory, 2);
    std::vector<int32_t> ids(1300);
    ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, 0, ids, 0, 0, 0)));
    ASSERT_EQ(ids.size(), 7u);
    int32_t holder = -1, classed = -1;
    for (const int32_t id : ids) {
        CPerson& p = Person(id);
        for (int i = 0; i < PersonField::hisaku.count; ++i) p.Set(PersonField::hisaku, -1, i);
        p.Set(PersonField::hisaku, 10, 0);  // every officer: one plan of category 2
        p.Set(PersonField::tactic, 0);
        if (p.IsRuler()) continue;
        if (holder < 0) holder = id;
        else if (classed < 0) classed = id;
    }
    ASSERT_GE(classed, 0);
    // The holder: guard skill, a second plan, the weakest officer.
    CPerson& h = Person(holder);
    h.SetSkill(18, 1);
    h.Set(PersonField::hisaku, 11, 1);
    for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics})
        h.Set(*f, 1);
    Person(classed).Set(PersonField::tactic, 1);  // first in the rank order
    EXPECT_EQ(Run(), 1);
    std::vector<int32_t> movers;
    for (const MoveUnit& m : Moves()) movers.push_back(m.member);
    ASSERT_FALSE(movers.empty());
    EXPECT_NE(std::find(movers.begin(), movers.end(), holder), movers.end());
    EXPECT_NE(std::find(movers.begin(), movers.end(), classed), movers.end());
}

// A share of 8 to 12 officers per city is replaced by the city's slot count.
TEST_F(AiOfficerMoves, AnEvenShareOfEightToTwelveBecomesTheSlotCount) {
    ParamScope p122(122, 0);
    Layout({0, 0, 1, 1, 1, 1, 2, 2});
    // Every officer of the ring's cities serves in city 0.
    for (int p = 0; p < 1500; ++p) {
        const int32_t c = Person(p).GetCityId();
        if (!Person(p).IsServing() || c < 0 || c >= 8 || c == 0 || Person(p).IsRuler()) continue;
        Person(p).Set(PersonField::location, 0);
        Person(p).Set(PersonField::district, 0);
    }
    Relink();
    const int32_t n = City(0).GetOfficerCount(CityOfficerList::Serving);
    ASSERT_GE((n + 1) / 2, 8);
    ASSERT_LE((n + 1) / 2, 12);
    ASSERT_EQ(FreeOfficers(0), n);
    City(0).Set(CityField::facilitySlotCount, 12);
    City(1).Set(CityField::facilitySlotCount, 3);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Moves().size(), 3u);
}

// Fronts 0 and 2 and the rear support city 1 between them, with 7 + 9
// officers in cities 0 and 2: with P52 = 6 and P53 = 2 the front share is
// 16 - 1 - 3 = 12 (6 a city) and the support city's (2 - 1 - 1 + 4) / 1 = 4.
// The rear is filled first, then the fronts even out: every city ends with
// its share there or on its way.
TEST_F(AiOfficerMoves, RearAndFrontFillToTheirShares) {
    ParamScope p122(122, 0), p52(52, 6), p53(53, 2);
    for (int c = 0; c < 3; ++c) City(c).Set(CityField::facilitySlotCount, 12);
    ASSERT_EQ(City(0).GetOfficerCount(CityOfficerList::Serving), 7);
    ASSERT_EQ(City(1).GetOfficerCount(CityOfficerList::Serving), 0);
    ASSERT_EQ(City(2).GetOfficerCount(CityOfficerList::Serving), 9);
    EXPECT_EQ(Run(), 1);
    std::array<int32_t, 3> arriving{};
    std::array<int32_t, 3> leaving{};
    for (const MoveUnit& m : Moves()) {
        ASSERT_TRUE(m.home >= 0 && m.home < 3 && m.target >= 0 && m.target < 3);
        ++arriving[static_cast<std::size_t>(m.target)];
        ++leaving[static_cast<std::size_t>(m.home)];
    }
    const std::array<int32_t, 3> shares{6, 4, 6};
    for (int c = 0; c < 3; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        // (Officers on a move stay listed in their home city until they march.)
        const int32_t there = City(c).GetOfficerCount(CityOfficerList::Serving) - leaving[i] + arriving[i];
        EXPECT_EQ(there, shares[i]) << "city " << c;
    }
    // Only the rear city received officers; city 2 gave its surplus to it.
    EXPECT_EQ(arriving[1], 4);
    EXPECT_EQ(leaving[2], 3);
}

TEST_F(AiOfficerMoves, TheSameStateGivesTheSameMoves) {
    ParamScope p122(122, 0);
    const std::vector<uint8_t> start = SaveBody();
    Run();
    const std::vector<uint8_t> first = SaveBody();
    RestoreBody(start);
    Run();
    EXPECT_TRUE(SaveBody() == first);
}

}  // namespace

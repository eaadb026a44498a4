// The creation routines of queued commands and the cancels, on a small
// synthetic world: the unit fields each routine writes, a full unit table,
// ids that name no record, and members going back to their origin city.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "rules/officers/Recruitment.h"
#include "strategy/CommandQueue.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Fixture for the command tests. It lists the four lowest-numbered officers of force 0 who stand
// in a city without a unit, so a test can give them commands straight away.
class CommandQueue : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(6, 3), true);
        // The search stops at four officers or at the end of the ids, 0 to 1499. The assertion
        // after it makes officers[0] to officers[3] valid in every test, because a fatal failure
        // in SetUp skips the test body.
        for (int id = 0; id < 1500 && officers.size() < 4; ++id) {
            CPerson& p = Person(id);
            if (p.GetForceId() == 0 && p.IsInCity() && !p.HasActionUnit()) officers.push_back(id);
        }
        ASSERT_EQ(officers.size(), 4u);
    }
    // The pointer is dereferenced unchecked, so pass only ids of real table slots; the tests here
    // stay within 0 to 1299.
    CActionUnit& Unit(int id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    // The bytes of every action unit and officer record.
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> bytes;
        for (int u = 0; u < 1300; ++u) bytes.insert(bytes.end(), Unit(u).Record(), Unit(u).Record() + 80);
        for (int p = 0; p < 1500; ++p) bytes.insert(bytes.end(), Person(p).Record(), Person(p).Record() + 292);
        // House records go in too, so a refused command that had already written to a facility
        // also shows up as a difference. The order is fixed, and two snapshots can be compared as
        // plain vectors.
        for (uint32_t h = 0; h < 480; ++h) {
            const CHouse& house = *db->GetHouseElement().GetHouse(h);
            bytes.insert(bytes.end(), house.Record(), house.Record() + 20);
        }
        return bytes;
    }
    std::vector<int32_t> officers;
};

TEST_F(CommandQueue, FieldsOfEveryCreationRoutine) {
    const int32_t a = officers[0], b = officers[1];
    // Home city and district are read while the officer is still in his city, since a command
    // replaces his location with the unit's place code.
    const int32_t cityA = Person(a).GetCityId();
    const int32_t districtA = Person(a).Get(PersonField::district);
    struct Case {
        const char* name;
        // Creation is deferred to the loop. Building all units up front would give the same
        // officer several commands and the units could not all land in slot 0.
        std::function<CActionUnit*()> create;
        // A target or house of -1 means the field must hold its none value, not that the check is
        // skipped.
        int32_t command, homeCity, district, target, turns, house, extraFlag;
    };
    // Most rows expect the officer's own city and district without passing them. The stratagem row
    // passes both, so its district must be the given 2; in the manufacture row 9 is the target and
    // 8 the house.
    const Case cases[] = {
        {"move", [&] { return CreateMoveCommand(*db, {a, districtA, cityA, 5, 4}); }, 12, cityA, districtA, 5, 4, -1, 0},
        {"gold", [&] { return CreateCollectGoldCommand(*db, {a, 3}); }, 0, cityA, districtA, -1, 0, 3, 0},
        {"food", [&] { return CreateCollectFoodCommand(*db, {a, 4}); }, 1, cityA, districtA, -1, 0, 4, 0},
        {"soldiers", [&] { return CreateRecruitSoldiersCommand(*db, {a, 5}); }, 2, cityA, districtA, -1, 0, 5, 0},
        {"inspection", [&] { return CreateInspectionCommand(*db, {a, 6}); }, 9, cityA, districtA, -1, 0, 6, 0},
        {"stratagem", [&] { return CreateStratagemCommand(*db, {a, 7, 2, cityA}); }, 4, cityA, 2, -1, 0, 7, 0},
        {"manufacture", [&] { return CreateManufactureCommand(*db, {a, 9, 8}); }, 3, cityA, districtA, 9, 0, 8, 0},
        {"search", [&] { return CreateSearchCommand(*db, {a, 10}); }, 7, cityA, districtA, -1, 0, 10, 0},
        {"recruit anyone", [&] { return CreateRecruitCommand(*db, {a, -1, 11}); }, 8, cityA, districtA, -1, 0, 11, 0},
    };
    for (const Case& c : cases) {
        CActionUnit* unit = c.create();
        ASSERT_NE(unit, nullptr) << c.name;
        // The lowest free id: every earlier unit was released by the next
        // Setup taking the officer, so the slot is 0 again each time.
        EXPECT_EQ(unit->GetIndex(), 0) << c.name;
        EXPECT_EQ(unit->GetCommand(), c.command) << c.name;
        EXPECT_EQ(unit->GetMemberId(0), a) << c.name;
        for (int i = 1; i < 5; ++i) EXPECT_EQ(unit->GetMemberId(i), -1) << c.name;
        EXPECT_EQ(unit->Get(ActionUnitField::homeCity), c.homeCity) << c.name;
        EXPECT_EQ(unit->Get(ActionUnitField::district), c.district) << c.name;
        const int32_t target = unit->Get(ActionUnitField::target);
        // None is tested through IsFieldNone, so the check does not depend on which number an
        // empty field reads back as.
        if (c.target < 0)
            EXPECT_TRUE(IsFieldNone(ActionUnitField::target, target)) << c.name;
        else
            EXPECT_EQ(target, c.target) << c.name;
        EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), c.turns) << c.name;
        EXPECT_EQ(unit->Get(ActionUnitField::extraFlag), c.extraFlag) << c.name;
        // The facility is kept in the officer's record, not in the unit's.
        const int32_t house = Person(a).Get(PersonField::house);
        if (c.house < 0)
            EXPECT_TRUE(IsFieldNone(PersonField::house, house)) << c.name;
        else
            EXPECT_EQ(house, c.house) << c.name;
        // The location encodes the slot: unit 0 gives kActionUnit itself, unit 1 would give
        // kActionUnit + 1.
        EXPECT_EQ(Person(a).Get(PersonField::location), PlaceCode::kActionUnit + unit->GetIndex()) << c.name;
        // This cancel frees slot 0 and sends the officer home, which lets the next row start from
        // an idle officer and expect index 0 again.
        CancelOfficerCommand(*db, a);
        EXPECT_FALSE(unit->InUse()) << c.name;
        EXPECT_EQ(Person(a).Get(PersonField::location), c.homeCity) << c.name;
    }

    // Seven different amounts, so a swapped or shifted slot cannot pass: slot k must read k + 1.
    const std::array<int32_t, 7> amounts{1, 2, 3, 4, 5, 6, 7};
    CActionUnit* transport = CreateTransportCommand(*db, {a, 500, cityA, 4, amounts, 3, 1});
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetCommand(), 11);
    EXPECT_EQ(transport->Get(ActionUnitField::district), districtA);
    EXPECT_EQ(transport->Get(ActionUnitField::troops), 500);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(transport->GetAmount(k), k + 1);
    EXPECT_EQ(transport->Get(ActionUnitField::turnsLeft), 3);
    EXPECT_EQ(transport->Get(ActionUnitField::turnBack), 1);

    CActionUnit* research = CreateResearchCommand(*db, {2, 17, {b, officers[2]}, 6, {20, 21}});
    ASSERT_NE(research, nullptr);
    // The transport above is still in use and holds slot 0, so the lowest free slot is 1.
    EXPECT_EQ(research->GetIndex(), 1);
    EXPECT_EQ(research->GetCommand(), 6);
    EXPECT_EQ(research->GetMemberId(0), b);
    EXPECT_EQ(research->GetMemberId(1), officers[2]);
    // District and home city follow the city passed in, 2, rather than the members' own city.
    EXPECT_EQ(research->Get(ActionUnitField::district), City(2).Get(CityField::district));
    EXPECT_EQ(research->Get(ActionUnitField::homeCity), 2);
    EXPECT_EQ(research->Get(ActionUnitField::target), 17);
    EXPECT_EQ(research->Get(ActionUnitField::turnsLeft), 6);
    // Houses pair with members by position: the first member gets 20, the second 21.
    EXPECT_EQ(Person(b).Get(PersonField::house), 20);
    EXPECT_EQ(Person(officers[2]).Get(PersonField::house), 21);

    // Cancel puts every member into the unit's origin city.
    CancelUnitCommand(*db, research);
    EXPECT_FALSE(research->InUse());
    EXPECT_EQ(Person(b).Get(PersonField::location), 2);
    EXPECT_EQ(Person(officers[2]).Get(PersonField::location), 2);
    // Null and an already freed unit are both accepted; these calls only have to return.
    CancelUnitCommand(*db, nullptr);
    CancelUnitCommand(*db, research);  // free: nothing
}

TEST_F(CommandQueue, BadIdsCreateNothing) {
    const int32_t a = officers[0], b = officers[1];
    const std::array<int32_t, 7> none{};
    // Each case spoils one argument of an otherwise plausible command. Several sit right on a
    // limit, such as officer 1500 or house 480, and one names the same officer twice as
    // researcher.
    const std::function<CActionUnit*()> cases[] = {
        [&] { return CreateMoveCommand(*db, {-1, 0, 0, 1, 2}); },
        [&] { return CreateMoveCommand(*db, {1500, 0, 0, 1, 2}); },
        [&] { return CreateMoveCommand(*db, {a, 0, 0, 40, 2}); },
        [&] { return CreateMoveCommand(*db, {a, 0, -1, 1, 2}); },
        [&] { return CreateTransportCommand(*db, {a, 5, 0, 99, none, 1, 0}); },
        [&] { return CreateCollectGoldCommand(*db, {a, 480}); },
        [&] { return CreateCollectFoodCommand(*db, {a, -1}); },
        [&] { return CreateInspectionCommand(*db, {4000, 1}); },
        [&] { return CreateStratagemCommand(*db, {a, 1, 0, 41}); },
        [&] { return CreateManufactureCommand(*db, {a, -1, 1}); },
        [&] { return CreateResearchCommand(*db, {40, 1, {a, b}, 3, {1, 2}}); },
        [&] { return CreateResearchCommand(*db, {0, 1, {a, a}, 3, {1, 2}}); },
        [&] { return CreateResearchCommand(*db, {0, 1, {a, 1600}, 3, {1, 2}}); },
        [&] { return CreateResearchCommand(*db, {0, 1, {a, b}, 3, {1, 480}}); },
        [&] { return CreateRecruitCommand(*db, {a, 1500, 1}); },
        [&] { return CreateSearchCommand(*db, {a, 9999}); },
    };
    // One snapshot serves all cases, so a refusal must leave every record byte as it was. The loop
    // stops at the first change, as later comparisons would fail for the same reason.
    const std::vector<uint8_t> before = Snapshot();
    int i = 0;
    for (const auto& create : cases) {
        EXPECT_EQ(create(), nullptr) << i++;
        ASSERT_EQ(Snapshot(), before) << i;
    }
}

TEST_F(CommandQueue, FullTableCreatesNothing) {
    // Setting the command field alone is enough to make a slot count as taken, and -1 frees it
    // again below.
    for (int u = 0; u < 1300; ++u) Unit(u).Set(ActionUnitField::command, kCommandTransport);
    const int32_t a = officers[0];
    // Taken after the table is filled, so only writes by the refused routines can show.
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(CreateMoveCommand(*db, {a, 0, 0, 1, 2}), nullptr);
    EXPECT_EQ(CreateCollectGoldCommand(*db, {a, 1}), nullptr);
    EXPECT_EQ(CreateResearchCommand(*db, {0, 1, {a, officers[1]}, 3, {1, 2}}), nullptr);
    EXPECT_EQ(CreateRecruitCommand(*db, {a, officers[3], 2}), nullptr);
    EXPECT_EQ(Snapshot(), before);
    // One slot freed high up is the one taken.
    Unit(1299).Set(ActionUnitField::command, -1);
    // The same arguments as the move refused above, which shows that the full table was the only
    // obstacle.
    CActionUnit* unit = CreateMoveCommand(*db, {a, 0, 0, 1, 2});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetIndex(), 1299);
}

TEST_F(CommandQueue, RecruitFlagFollowsTheImmediateRefusal) {
    const int32_t a = officers[0];
    // One target from the recruiter's own force, then up to two officers of force 1 who are in a
    // city.
    std::vector<int32_t> targets = {officers[3]};
    for (int id = 0; id < 1500 && targets.size() < 3; ++id)
        if (Person(id).GetForceId() == 1 && Person(id).IsInCity()) targets.push_back(id);
    for (int32_t target : targets) {
        int32_t score = 0;
        // The score is worked out before the command exists, while the recruiter is still in his
        // city.
        EvaluateRecruitChance(*db, a, target, &score, nullptr, 0);
        CActionUnit* unit = CreateRecruitCommand(*db, {a, target, 2});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Get(ActionUnitField::target), target);
        // A score of 0 or below sets the flag, and a score of 1 already leaves it at 0.
        EXPECT_EQ(unit->Get(ActionUnitField::extraFlag), score <= 0 ? 1 : 0) << target << " " << score;
        // Brings the recruiter back to his city, so the next target is judged with him idle again.
        CancelOfficerCommand(*db, a);
    }
}

TEST_F(CommandQueue, CancelOfficerCommandEndsOnAStaleUnitRecord) {
    const int32_t a = officers[0];
    // A record that keeps naming a unit after its cancel: the unit's own
    // member slot is another officer, so the cancel never moves this one.
    CActionUnit* unit = CreateMoveCommand(*db, {officers[1], 0, 0, 1, 2});
    ASSERT_NE(unit, nullptr);
    // Only the officer's side of the link is written; the unit's member list still names
    // officers[1] alone.
    Person(a).SetLocationActionUnit(unit->GetIndex());
    // The call must return even though this officer still names the unit afterwards. A loop that
    // waited for HasActionUnit to turn false would never end here.
    CancelOfficerCommand(*db, a);
    EXPECT_TRUE(Person(a).HasActionUnit());
    // The unit was found through the officer's location, so it is freed although he is not among
    // its members.
    EXPECT_FALSE(unit->InUse());
    // The ids just outside 0 to 1499 must be tolerated as well.
    CancelOfficerCommand(*db, -1);
    CancelOfficerCommand(*db, 1500);
}

}  // namespace

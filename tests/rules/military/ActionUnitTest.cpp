/*
 * Checks the records that carry officers on a command: set up, counted down by the month, then
 * arriving, turning back or being released. The fixture puts officers 100 to 109 in city 0 and
 * replaces the cargo, list and officer-move hooks with fakes, so a result is read from the record
 * fields, the call log or the list of moves. Units live in a fixed table of 1300 slots, and
 * turning back rebuilds a unit in its own slot. Tests therefore note the slot index first and look
 * the unit up again afterwards.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/records/ActionUnit.h"
#include "frame/text/SjisTexts.h"
#include "rules/officers/OfficerStatus.h"
#include "tests/data/SmallWorld.h"

namespace {

// Runs parallel to the member array: position n names the facility of member n, and -1 means that
// member works in none.
constexpr std::array<int32_t, 5> kNoHouses{-1, -1, -1, -1, -1};
// Force 0 holds city 0 through district 0; force 1 holds city 2 through district 1.
constexpr int kHome = 0;
// Lies outside district 0, so a unit of district 0 arriving here hands its members to the move
// hook instead of placing them itself.
constexpr int kTarget = 2;

// The hook lambda captures nothing, so it reaches the fixture's list through this pointer, which
// is set only between SetUp and TearDown.
std::vector<std::string>* g_moves = nullptr;

class ActionUnits : public SmallWorld {
public:
    // One comma-joined line per hook call, in argument order: status, officer, district, place,
    // the three quiet and news flags, then foreign.
    std::vector<std::string> moves;

    void SetUp() override {
        // Has to run first, because the officers and parameters below are written into the world
        // it builds.
        SmallWorld::SetUp();
        InstallCargoFake();
        InstallListFakes();
        g_moves = &moves;
        // The fake only notes its arguments and moves nobody, so tests that go through it check
        // the list and not the officers' locations.
        GetRuleHooks().moveOfficer = [](CGameData&, int32_t status, int32_t officer, int32_t district, int32_t place,
                                        int32_t quiet, int32_t disbandQuiet, int32_t noNews, int32_t foreign) {
            g_moves->push_back(std::to_string(status) + "," + std::to_string(officer) + "," +
                               std::to_string(district) + "," + std::to_string(place) + "," + std::to_string(quiet) +
                               "," + std::to_string(disbandQuiet) + "," + std::to_string(noNews) + "," +
                               std::to_string(foreign));
        };
        for (int id = 100; id < 110; ++id) Officer(id, 3, 0, kHome);
        // Parameter 49 over parameter 48 scales the way home of an empty transport. With 3 over 2
        // an odd number of months shows the rounding: 3 months become 4.5 and then 5.
        Param(48, 2);
        Param(49, 3);
    }
    void TearDown() override {
        // The list is a member of this fixture and dies with it, so the pointer must not outlast
        // the test.
        g_moves = nullptr;
        SmallWorld::TearDown();
    }
    // Needs at least one free slot, since the search returns null on a full table. The slot is not
    // reserved: until a command is stored in it, a second call returns the same one.
    CActionUnit& Free() { return *db->GetActionUnitElement().FindFreeActionUnit(); }
    // A move (command 12) of officers 100 and 101 from the home city.
    CActionUnit& MoveUnit(int target, int months = 4) {
        CActionUnit& u = Free();
        u.Clear();
        const std::array<int32_t, 5> members{100, 101, -1, -1, -1};
        // After the months come turn-back flag 0, troops -1 for none, extra flag 0, no facilities
        // and three unset deal values.
        u.Setup(kCommandMove, members, 0, kHome, target, months, 0, -1, 0, kNoHouses, -1, -1, -1);
        return u;
    }
    CActionUnit& Transport(int troops, std::array<int32_t, 7> amounts, int months = 3, int turnBack = 0) {
        CActionUnit& u = Free();
        u.Clear();
        const std::array<int32_t, 5> members{102, -1, -1, -1, -1};
        u.SetupTransport(members, troops, 0, kHome, kTarget, amounts, months, turnBack);
        // The transport command puts what it sends on the road.
        CCity& home = City(kHome);
        // An amount of -1 means nothing is carried, so it is raised to 0 here; adding it as it
        // stands would take one off the city's pending count. Release later subtracts the same
        // amounts, so they have to be on the road first.
        home.SetPendingTroops(home.GetPendingTroops() + std::max(troops, 0));
        for (int k = 0; k < 7; ++k) home.AddPendingAmount(std::max(amounts[static_cast<std::size_t>(k)], 0), k);
        return u;
    }
};

TEST_F(ActionUnits, LookUpsAndTheFreeState) {
    CActionUnitElement& units = db->GetActionUnitElement();
    // Becomes the largest unsigned value, so the upper bound check also catches -1. Valid indices
    // run from 0 to 1299.
    EXPECT_EQ(units.GetActionUnit(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_EQ(units.GetActionUnit(1300), nullptr);
    EXPECT_EQ(units.GetActionUnit(1299)->GetIndex(), 1299);
    EXPECT_EQ(units.FindFreeActionUnit(), units.GetActionUnit(0));
    // The command alone decides whether a slot is taken; no member, district or id has to be
    // filled in.
    units.GetActionUnit(0)->SetRaw(ActionUnitField::command, 3);
    EXPECT_EQ(units.FindFreeActionUnit(), units.GetActionUnit(1));
    for (uint32_t i = 0; i < 1300; ++i) units.GetActionUnit(i)->SetRaw(ActionUnitField::command, 3);
    EXPECT_EQ(units.FindFreeActionUnit(), nullptr);

    // The state at program start.
    db->Clear();
    // Clear leaves target and troops at 0 while id, members, district and home city hold their
    // empty values. A released unit differs: its target reads 4095.
    const CActionUnit& u = *units.GetActionUnit(7);
    EXPECT_FALSE(u.InUse());
    EXPECT_EQ(u.Get(ActionUnitField::id), 4095);
    for (int m = 0; m < 5; ++m) EXPECT_EQ(u.GetMemberId(m), -1);
    EXPECT_EQ(u.Get(ActionUnitField::district), 127);
    EXPECT_EQ(u.Get(ActionUnitField::homeCity), 127);
    EXPECT_EQ(u.Get(ActionUnitField::target), 0);
    EXPECT_EQ(u.Get(ActionUnitField::troops), 0);
}

TEST_F(ActionUnits, SetupClampsAndPlacesItsMembers) {
    House(5).Set(HouseField::slotIndex, 5);
    CActionUnit& u = Free();
    // Members keep their positions, so the leading -1 stays in place 0 and is not closed up.
    // Officer 1600 is cut to 1499, the highest id, and facility 600 below to 479.
    const std::array<int32_t, 5> members{-1, 100, 1600, -1, -1};
    const std::array<int32_t, 5> houses{-1, 5, 600, -1, -1};
    // Low values do not share one rule: district -1 becomes 0, while target -5 becomes the empty
    // code 4095. High values stop at the field's limit, as 40 months stop at 31 and home city 45
    // at 39.
    u.Setup(-1, members, -1, 45, -5, 40, 7, 2000000, 3, houses, 20, 50, 9);
    EXPECT_EQ(u.Get(ActionUnitField::id), u.GetIndex());
    EXPECT_EQ(u.GetCommand(), 127);  // -1 stores the free value
    EXPECT_EQ(u.GetMemberId(0), -1);
    EXPECT_EQ(u.GetMemberId(2), 1499);
    EXPECT_EQ(u.Get(ActionUnitField::district), 0);
    EXPECT_EQ(u.Get(ActionUnitField::homeCity), 39);
    EXPECT_EQ(u.Get(ActionUnitField::target), 4095);
    EXPECT_EQ(u.Get(ActionUnitField::turnsLeft), 31);
    EXPECT_EQ(u.Get(ActionUnitField::turnsTotal), 31);
    EXPECT_EQ(u.Get(ActionUnitField::turnBack), 1);
    EXPECT_EQ(u.Get(ActionUnitField::troops), 1000000);
    EXPECT_EQ(u.Get(ActionUnitField::extraFlag), 1);
    EXPECT_EQ(u.Get(ActionUnitField::suspended), 0);
    EXPECT_EQ(u.Get(ActionUnitField::dealValueA), 13);  // the highest intent
    EXPECT_EQ(u.Get(ActionUnitField::dealValueB), 39);
    EXPECT_EQ(u.Get(ActionUnitField::dealValueC), 5);
    // An officer on a unit has 256 plus its slot index as his location, so slot 0 gives 256.
    EXPECT_EQ(Person(100).Get(PersonField::location), 256 + u.GetIndex());
    EXPECT_EQ(Person(100).Get(PersonField::house), 5);
    EXPECT_EQ(House(5).WorkerId(), 100);
    EXPECT_EQ(Person(1499).Get(PersonField::house), 479);
    // The slot was free, so no cargo- entry comes first, and one Setup logs a single cargo+
    // however many members it places.
    EXPECT_EQ(log.Joined(), "cargo+" + std::to_string(u.GetIndex()));

    CActionUnit& v = Free();
    v.Setup(2, members, 0, 0, 0, 2, 0, 0, 0, kNoHouses, -1, -1, -1);
    // A deal value of -1 is not clamped to 0 but kept as an unset mark, which reads 255, 127 and
    // 255 in the three fields.
    EXPECT_EQ(v.Get(ActionUnitField::dealValueA), 255);
    EXPECT_EQ(v.Get(ActionUnitField::dealValueB), 127);
    EXPECT_EQ(v.Get(ActionUnitField::dealValueC), 255);
}

TEST_F(ActionUnits, AMemberLeavesHisOldUnit) {
    CActionUnit& first = MoveUnit(kTarget);
    // Noted now because the slot will be released, and the test has to find it again by number.
    const int firstIndex = first.GetIndex();
    CActionUnit& second = Free();
    const std::array<int32_t, 5> members{101, -1, -1, -1, -1};
    log.calls.clear();
    // An officer belongs to one unit at a time. Taking 101 releases his whole former unit,
    // although officer 100 was in it too and does not come along. The old unit's cargo- is logged
    // before the new unit's cargo+.
    second.Setup(kCommandSearch, members, 0, kHome, kHome, 1, 0, 0, 0, kNoHouses, -1, -1, -1);
    EXPECT_FALSE(db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(firstIndex))->InUse());
    EXPECT_EQ(log.Joined(), "cargo-" + std::to_string(firstIndex) + " cargo+" + std::to_string(second.GetIndex()));
    EXPECT_EQ(Person(101).Get(PersonField::location), 256 + second.GetIndex());
}

// A unit of a taken city goes over to the winners' district: releasing it leaves the
// winners' own research and development, which name other units, in their slots.
TEST_F(ActionUnits, ReleaseKeepsTheSlotsOfTheForcesOtherUnits) {
    struct Case {
        int32_t command;
        // Points at the force field that names the running unit of this command, so both commands
        // go through the same steps.
        const FieldSpec* slot;
    };
    for (const Case& c : {Case{kCommandResearch, &ForceField::researchActionUnit},
                          Case{kCommandDevelopHisaku, &ForceField::hisakuDevActionUnit}}) {
        const std::array<int32_t, 5> own{100, 101, -1, -1, -1};
        const std::array<int32_t, 5> other{102, 103, -1, -1, -1};
        CActionUnit& running = Free();
        running.Setup(c.command, own, 0, kHome, 4, 5, 0, 0, 0, kNoHouses, -1, -1, -1);
        CActionUnit& taken = Free();
        taken.Setup(c.command, other, 0, kHome, 5, 5, 0, 0, 0, kNoHouses, -1, -1, -1);
        // Written after both setups, so the slot is certain to name the first unit when the second
        // one is released.
        Force(0).Set(*c.slot, running.GetIndex());
        // Release empties the force's slot only if it holds this unit's own index. The other
        // unit's index differs, so the slot stays; releasing the running unit then sets it to
        // 4095, the empty value.
        taken.Release();
        EXPECT_EQ(Force(0).Get(*c.slot), running.GetIndex()) << c.command;
        running.Release();
        EXPECT_EQ(Force(0).Get(*c.slot), 4095) << c.command;
    }
}

TEST_F(ActionUnits, ReleaseFreesFacilitiesSlotsAndTheRoad) {
    // A research unit of three members, each working a facility.
    for (int h : {1, 2, 3}) House(h).Set(HouseField::slotIndex, h);
    CActionUnit& r = Free();
    const std::array<int32_t, 5> members{100, 101, 102, -1, -1};
    const std::array<int32_t, 5> houses{1, 2, 3, -1, -1};
    r.Setup(kCommandResearch, members, 0, kHome, 4, 3, 0, 0, 0, houses, -1, -1, -1);
    Force(0).Set(ForceField::researchActionUnit, r.GetIndex());
    // A bystander value: releasing a research unit must leave the development slot alone.
    Force(0).Set(ForceField::hisakuDevActionUnit, 77);
    // Cuts the links from facilities, officers and force to the unit, but does not move the
    // officers. Code that releases a unit has to place its members itself.
    r.Release();
    for (int h : {1, 2, 3}) EXPECT_EQ(House(h).WorkerId(), -1) << h;
    for (int id : {100, 101, 102}) EXPECT_EQ(Person(id).Get(PersonField::house), 1023) << id;
    EXPECT_EQ(Force(0).Get(ForceField::researchActionUnit), 4095);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuDevActionUnit), 77);
    EXPECT_FALSE(r.InUse());
    EXPECT_EQ(r.Get(ActionUnitField::target), 4095);
    EXPECT_EQ(r.Get(ActionUnitField::dealValueA), 255);
    EXPECT_EQ(r.GetMemberId(0), -1);
    // The members stay where their places point.
    EXPECT_EQ(Person(100).Get(PersonField::location), 256 + r.GetIndex());

    // A secret-plan unit frees the development slot.
    CActionUnit& p = Free();
    p.Setup(kCommandDevelopHisaku, members, 0, kHome, 4, 3, 0, 0, 0, kNoHouses, -1, -1, -1);
    Force(0).Set(ForceField::hisakuDevActionUnit, p.GetIndex());
    p.Release();
    EXPECT_EQ(Force(0).Get(ForceField::hisakuDevActionUnit), 4095);

    // A transport takes its cargo off the home city's road (none = -1 carries nothing).
    City(kHome).SetPendingTroops(0);
    for (int k = 0; k < 7; ++k) City(kHome).ClearPendingAmount(k);
    CActionUnit& t = Transport(500, {10, -1, 0, 0, 0, 0, 700});
    EXPECT_EQ(City(kHome).GetPendingTroops(), 500);
    EXPECT_EQ(City(kHome).GetPendingAmount(6), 700);
    t.Release();
    EXPECT_EQ(City(kHome).GetPendingTroops(), 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(City(kHome).GetPendingAmount(k), 0) << k;
}

TEST_F(ActionUnits, AnEmptyTransportTurningBackTakesItsScaledMonths) {
    CActionUnit& t = Transport(0, {0, 0, 0, 0, 0, 0, 0}, 5);
    const int index = t.GetIndex();
    // Months under way are turnsTotal less turnsLeft, here 5 - 2.
    t.Set(ActionUnitField::turnsLeft, 2);  // 3 months on the way
    log.calls.clear();
    t.TurnBack();
    // ceil(3 x P49 / P48) = ceil(9 / 2) = 5, rebuilt in the same slot as a return home.
    CActionUnit& r = Unit(index);
    EXPECT_EQ(r.GetCommand(), kCommandReturn);
    EXPECT_EQ(r.Get(ActionUnitField::turnsLeft), 5);
    EXPECT_EQ(r.Get(ActionUnitField::turnsTotal), 5);
    // A return has the home city as both target and home, so it can arrive like any other unit.
    EXPECT_EQ(r.Get(ActionUnitField::target), kHome);
    EXPECT_EQ(r.Get(ActionUnitField::homeCity), kHome);
    EXPECT_EQ(r.GetMemberId(0), 102);
    EXPECT_EQ(Person(102).Get(PersonField::location), 256 + index);
    // The old unit is released before the return is set up. Both use the same slot, so the other
    // order would wipe the new record.
    EXPECT_EQ(log.Joined(), "cargo-" + std::to_string(index) + " cargo+" + std::to_string(index));
}

TEST_F(ActionUnits, ALoadedUnitTurnsBackWithItsCargo) {
    City(kHome).SetPendingTroops(0);
    // Seven different amounts, so a mix-up between two kinds would show.
    CActionUnit& t = Transport(800, {1, 2, 3, 4, 5, 6, 7}, 6);
    const int index = t.GetIndex();
    t.Set(ActionUnitField::turnsLeft, 6);  // not yet under way: one month home
    t.TurnBack();
    CActionUnit& r = Unit(index);
    // 6 - 6 gives 0 months under way, which is raised to 1, so a return takes at least one month.
    EXPECT_EQ(r.Get(ActionUnitField::turnsLeft), 1);
    EXPECT_EQ(r.Get(ActionUnitField::troops), 800);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(r.GetAmount(k), k + 1) << k;
    // The cargo is still on the road (now on its way home).
    EXPECT_EQ(City(kHome).GetPendingTroops(), 800);
    EXPECT_EQ(City(kHome).GetPendingAmount(3), 4);
}

TEST_F(ActionUnits, SecretPlan4BringsUnitsHomeInAMonth) {
    // Without the plan the way home would take 9 - 1 = 8 months; with plan 4 active it takes 1.
    Force(0).Set(ForceField::activeHisaku, 4);
    CActionUnit& u = MoveUnit(kTarget, 9);
    u.Set(ActionUnitField::turnsLeft, 1);
    const int index = u.GetIndex();
    u.TurnBack();
    EXPECT_EQ(Unit(index).Get(ActionUnitField::turnsLeft), 1);
}

TEST_F(ActionUnits, TurningBackWithEveryUnitInUseRebuildsTheSameUnit) {
    CActionUnit& u = MoveUnit(kTarget, 5);
    const int index = u.GetIndex();
    CActionUnitElement& units = db->GetActionUnitElement();
    // With the other slots taken, turning back can only work by reusing the unit's own slot.
    for (uint32_t i = 0; i < 1300; ++i)
        if (!units.GetActionUnit(i)->InUse()) units.GetActionUnit(i)->SetRaw(ActionUnitField::command, 3);
    u.Set(ActionUnitField::turnsLeft, 3);
    u.TurnBack();
    EXPECT_EQ(Unit(index).GetCommand(), kCommandReturn);
    // 5 - 3 = 2. A move is not scaled by parameters 48 and 49, which would have made it 3.
    EXPECT_EQ(Unit(index).Get(ActionUnitField::turnsLeft), 2);
    EXPECT_EQ(Person(100).GetActionUnit(), &Unit(index));
}

TEST_F(ActionUnits, ArrivalInTheSameDistrict) {
    // The target city 0 belongs to the unit's district 0: SetOfficerStatus places them.
    CActionUnit& u = Free();
    const std::array<int32_t, 5> members{100, 101, -1, -1, -1};
    u.Setup(kCommandMove, members, 0, 4, kHome, 2, 0, 250, 0, kNoHouses, -1, -1, -1);
    // The value comes first, then the kind. Kind 0 ends up in the city's rams, 1 in its catapults
    // and 2 in its heavy armour.
    u.SetAmount(-1, 0);
    u.SetAmount(30, 2);
    City(kHome).Set(CityField::troops, 1000);
    City(kHome).Set(CityField::heavyArmour, 5);
    City(kHome).Set(CityField::rams, 7);
    log.calls.clear();
    u.Arrive();
    EXPECT_EQ(City(kHome).Get(CityField::troops), 1250);
    EXPECT_EQ(City(kHome).Get(CityField::heavyArmour), 35);
    EXPECT_EQ(City(kHome).Get(CityField::rams), 7);  // -1 carries nothing
    EXPECT_EQ(Person(100).Get(PersonField::location), kHome);
    EXPECT_EQ(Person(101).Get(PersonField::location), kHome);
    EXPECT_EQ(Person(100).GetStatus(), 3);
    EXPECT_TRUE(moves.empty());
    // Members change lists one after the other and the release comes last, because it sets the
    // member ids to -1 and they are still needed until then.
    EXPECT_EQ(log.Joined(), "-r4:100 +r0:100 -r4:101 +r0:101 cargo-" + std::to_string(u.GetIndex()));
    EXPECT_FALSE(u.InUse());
}

TEST_F(ActionUnits, ArrivalInAnotherDistrictMovesTheMembers) {
    CActionUnit& u = MoveUnit(kTarget);
    u.Set(ActionUnitField::troops, -1);
    u.SetAmount(4, 1);
    // Close to the cap of 999999 and not round, so a stray -1 added as troops would show as
    // 999989.
    City(kTarget).Set(CityField::troops, 999990);
    City(kTarget).Set(CityField::catapults, 0);
    u.Arrive();
    EXPECT_EQ(City(kTarget).Get(CityField::troops), 999990);  // -1: no troops
    EXPECT_EQ(City(kTarget).Get(CityField::catapults), 4);
    const int district = City(kTarget).Get(CityField::district);
    ASSERT_EQ(moves.size(), 2u);
    // Status 3 is kept, the district is that of the target city, and the place is city 2 with the
    // quiet flag set.
    EXPECT_EQ(moves[0], "3,100," + std::to_string(district) + ",2,1,0,0,-1");
    EXPECT_EQ(moves[1], "3,101," + std::to_string(district) + ",2,1,0,0,-1");
    EXPECT_FALSE(u.InUse());
}

TEST_F(ActionUnits, ATurningTransportDeliversAndGoesHomeEmpty) {
    City(kHome).SetPendingTroops(0);
    for (int k = 0; k < 7; ++k) City(kHome).ClearPendingAmount(k);
    CActionUnit& t = Transport(300, {0, 0, 50, 0, 0, 0, 0}, 4, 1);
    const int index = t.GetIndex();
    t.Set(ActionUnitField::turnsLeft, 0);
    City(kTarget).Set(CityField::troops, 0);
    City(kTarget).Set(CityField::heavyArmour, 0);
    // The turn-back flag makes Arrive unload first and then rebuild the unit as a return, so its
    // members do not join the target city, though it lies in another district.
    t.Arrive();
    EXPECT_EQ(City(kTarget).Get(CityField::troops), 300);
    EXPECT_EQ(City(kTarget).Get(CityField::heavyArmour), 50);
    EXPECT_EQ(City(kHome).GetPendingTroops(), 0);
    EXPECT_EQ(City(kHome).GetPendingAmount(2), 0);
    CActionUnit& r = Unit(index);
    EXPECT_EQ(r.GetCommand(), kCommandReturn);
    EXPECT_EQ(r.Get(ActionUnitField::troops), 0);
    EXPECT_EQ(r.GetAmount(2), 0);
    // Empty now: ceil(4 x P49 / P48) = ceil(12 / 2) = 6 months home.
    EXPECT_EQ(r.Get(ActionUnitField::turnsLeft), 6);
    EXPECT_TRUE(moves.empty());
    // Arriving home releases the return and the member stands in his city.
    r.Arrive();
    EXPECT_FALSE(r.InUse());
    EXPECT_EQ(Person(102).Get(PersonField::location), kHome);
}

TEST_F(ActionUnits, ArrivalWithoutATargetCityDoesNothing) {
    // Codes from 64 up stand for foreigners, so 64 is foreigner 0. Arrive finds no city there and
    // leaves the unit in use.
    CActionUnit& u = MoveUnit(64);  // a foreign city
    u.Arrive();
    EXPECT_TRUE(u.InUse());
    EXPECT_EQ(u.GetTargetForeignerId(), 0);
}

TEST_F(ActionUnits, CountDownToArrival) {
    // The turn loop counts turnsLeft down; at 0 the unit arrives.
    CActionUnit& u = MoveUnit(kHome, 3);
    int months = 0;
    // The limit of 10 ends the loop if the unit never arrives; otherwise the release in Arrive
    // ends it through InUse. From 3 the count goes 2, 1, 0, so the third pass arrives.
    while (u.InUse() && months < 10) {
        u.Add(ActionUnitField::turnsLeft, -1);
        ++months;
        if (u.Get(ActionUnitField::turnsLeft) == 0) u.Arrive();
    }
    EXPECT_EQ(months, 3);
    EXPECT_EQ(Person(100).Get(PersonField::location), kHome);
}

TEST_F(ActionUnits, Queries) {
    CActionUnit& u = MoveUnit(kTarget);
    EXPECT_EQ(u.GetLeader(), &Person(100));
    EXPECT_EQ(u.GetMember(1), &Person(101));
    EXPECT_EQ(u.GetMember(2), nullptr);
    EXPECT_EQ(u.GetMember(5), nullptr);
    u.Set(ActionUnitField::members, -1, 0);
    // The leader is the first filled position, not position 0, so the lead passes to 101 once 100
    // is taken out.
    EXPECT_EQ(u.GetLeader(), &Person(101));
    EXPECT_EQ(u.GetForceId(), 0);
    EXPECT_EQ(u.GetForce(), &Force(0));
    EXPECT_FALSE(u.HasRulerMember());
    u.Set(ActionUnitField::members, builder.RulerOf(0), 3);
    EXPECT_TRUE(u.HasRulerMember());
    District(0).Set(DistrictField::viceroy, builder.RulerOf(0));
    // True when the viceroy of the unit's district is the ruler of its force.
    EXPECT_TRUE(u.IsFromRulerDistrict());
    District(0).Set(DistrictField::viceroy, 100);
    EXPECT_FALSE(u.IsFromRulerDistrict());
    // Here -1 means no district and is stored as 127, while other negative values are clamped to
    // 0. Setup differs, as it turns a district of -1 into 0.
    u.SetDistrict(-1);
    EXPECT_EQ(u.Get(ActionUnitField::district), 127);
    EXPECT_EQ(u.GetForceId(), -1);
    u.SetDistrict(-5);
    EXPECT_EQ(u.Get(ActionUnitField::district), 0);
    u.ClearMembers();
    EXPECT_EQ(u.GetLeader(), nullptr);

    // Foreigners 0 to 5 take the codes 64 to 69. A number outside the range gives -1 in either
    // direction.
    EXPECT_EQ(ForeignerToTargetCode(5), 69);
    EXPECT_EQ(ForeignerToTargetCode(6), -1);
    EXPECT_EQ(TargetCodeToForeigner(69), 5);
    EXPECT_EQ(TargetCodeToForeigner(39), -1);
}

TEST_F(ActionUnits, MemberTaskIds) {
    CActionUnit& u = Free();
    const std::array<int32_t, 5> members{100, -1, 102, 103, -1};
    const std::array<int32_t, 5> houses{7, -1, 9, 11, -1};
    struct Case {
        int command, count;
        std::array<int32_t, 3> ids;
    };
    // Research closes the gap at position 1 and reports 7 and 9, but not the 11 at position 3,
    // though the output still has room. Gold raising and diplomacy report only the first.
    for (const Case& c : {Case{kCommandResearch, 2, {7, 9, -1}}, Case{kCommandRaiseGold, 1, {7, -1, -1}},
                          Case{kCommandDiplomacy, 1, {7, -1, -1}}, Case{kCommandDevelopHisaku, 0, {-1, -1, -1}},
                          Case{kCommandTransport, 0, {-1, -1, -1}}}) {
        u.Setup(c.command, members, 0, kHome, 1, 1, 0, 0, 0, houses, -1, -1, -1);
        // Filled with 5 beforehand, so an entry the call failed to set to -1 would show.
        std::array<int32_t, 3> out{5, 5, 5};
        EXPECT_EQ(u.GetMemberTaskIds(out), c.count) << c.command;
        EXPECT_EQ(out, c.ids) << c.command;
    }
}

TEST_F(ActionUnits, ExecutionGroupsAndNames) {
    // Indexed by command: the move, command 12, falls in group 12. Group 14 also takes the free
    // value 127.
    const int groups[] = {14, 14, 5, 6, 8, 1, 2, 3, 4, 9, 11, 13, 12, 12, 14, 14, 14, 14, 14, 14};
    CActionUnit& u = Unit(0);
    for (int c = 0; c < 20; ++c) {
        u.SetRaw(ActionUnitField::command, static_cast<uint32_t>(c));
        EXPECT_EQ(u.GetExecutionGroup(), groups[c]) << c;
    }
    u.SetRaw(ActionUnitField::command, 127);
    EXPECT_EQ(u.GetExecutionGroup(), 14);
    EXPECT_STREQ(GetActionCommandName(0), SJ("金調達"));
    EXPECT_STREQ(GetActionCommandName(14), SJ("出陣"));
    EXPECT_STREQ(GetActionCommandName(15), SJ("－"));
    EXPECT_STREQ(GetActionCommandName(255), "");
}

TEST_F(ActionUnits, AmountsAndCityTroops) {
    CActionUnit& u = Unit(3);
    // Amounts are held between -1, meaning none, and 1000000, so -50 becomes -1. Kinds run from 0
    // to 6; a write to kind 7 is dropped and a read of it gives 0.
    u.SetAmount(2000000, 6);
    u.SetAmount(-50, 0);
    u.SetAmount(9, 7);  // no such kind
    EXPECT_EQ(u.GetAmount(6), 1000000);
    EXPECT_EQ(u.GetAmount(0), -1);
    EXPECT_EQ(u.GetAmount(7), 0);
    std::array<int32_t, 7> all{};
    u.GetAmounts(all);
    EXPECT_EQ(all[6], 1000000);

    CCity& c = City(1);
    c.SetRaw(CityField::troops, 999000);
    // Word 31 of the city record holds the troops together with a foreign top bit. Writing the
    // troops has to leave that bit as it was, even when the sum 1004000 is cut to 999999 or falls
    // below 0.
    uint8_t* word = c.Record() + 31 * 4;
    word[3] |= 0x80;  // bit 31 belongs to another field
    AddCityTroops(c, 5000);
    EXPECT_EQ(c.Get(CityField::troops), 999999);
    EXPECT_EQ(word[3] & 0x80, 0x80);
    AddCityTroops(c, -2000000);
    EXPECT_EQ(c.Get(CityField::troops), 0);
}

}  // namespace

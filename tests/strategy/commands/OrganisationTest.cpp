// Organisation on the standard world: force 0 holds cities 0, 1, 8 and 9; a
// second district is made of city 9. The check, the record as the dialog
// opens, the group selection, moving a city, merging a group through its
// seat, relabelling the monthly results, refused records, and the delegated
// orders checked afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/DistrictLife.h"
#include "strategy/DistrictOrders.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/personnel/Organisation.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Fixture for a force of two districts: `second` is the id of the added district and
// `secondViceroy` the officer it was created with. Both start at -1 and are filled in SetUp.
class Organisation : public EnvoyWorld {
protected:
    // Picks an officer from Free(9) as viceroy and builds the second district from city 9 alone. A
    // failed ASSERT here keeps the test body from running, so the tests can use `second` as an
    // index without checking it.
    void SetUp() override {
        EnvoyWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        const std::vector<int32_t> nine = Free(9);
        ASSERT_FALSE(nine.empty());
        second = CreateDistrict(*db, nine[0], 0, std::vector<int32_t>{9});
        ASSERT_GE(second, 0);
        secondViceroy = nine[0];
        // Building the world may leave messages behind; emptying the list lets a test compare the
        // texts it caused itself.
        messages.entries.clear();
    }
    // Returns a reference into the live database, so a Set through it changes the world under
    // test.
    CResult& Result(int32_t id) { return *db->GetResultElement().GetResult(static_cast<uint32_t>(id)); }
    // The bytes of every city, district and result record.
    std::vector<uint8_t> Snapshot() {
        // Raw records are appended in a fixed order, so two snapshots compare with a plain ==.
        // Officers and forces are not part of it.
        std::vector<uint8_t> out;
        auto add = [&](const uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); };
        for (int32_t c = 0; c < 40; ++c) add(City(c).Record(), CCity::kRecordBytes);
        for (int32_t d = 0; d < 40; ++d) add(District(d).Record(), CDistrict::kRecordBytes);
        for (int32_t r = 0; r < 480; ++r) add(Result(r).Record(), CResult::kRecordBytes);
        return out;
    }

    int32_t second = -1;
    int32_t secondViceroy = -1;
};

TEST_F(Organisation, CheckWantsMoreThanOneDistrict) {
    CommandReason reason;
    EXPECT_EQ(CheckHenseiCommand(*db, 0, &reason), 1);
    // Handing city 9 back to district 0 leaves the force with one district, the case the check
    // must refuse.
    ASSERT_EQ(ReassignDistrictCities(*db, second, 0), 1);
    Force(0).RebuildDistricts();
    EXPECT_EQ(CheckHenseiCommand(*db, 0, &reason), 0);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // 11020, whatever follows it.
    EXPECT_EQ(std::string(reason.text.data()).rfind("11020", 0), 0u) << reason.text.data();
    CommandReason none;
    // Forces are numbered 0 to 39, so 40 names none; it is refused without a reason text.
    EXPECT_EQ(CheckHenseiCommand(*db, 40, &none), 0);
    EXPECT_STREQ(none.text.data(), "");
}

TEST_F(Organisation, RecordAsTheDialogOpens) {
    OrganisationRecord r;
    ASSERT_TRUE(FillOrganisationRecord(*db, 0, r));
    // The test does not assume which slot a district gets. With two districts in slots 0 and 1,
    // finding `second` in slot 1 gives g2 = 1 and g0 = 0.
    const int32_t g2 = r.district[0] == second ? 0 : 1;
    const int32_t g0 = 1 - g2;
    EXPECT_EQ(r.district[static_cast<std::size_t>(g0)], 0);
    EXPECT_EQ(r.district[static_cast<std::size_t>(g2)], second);
    EXPECT_EQ(r.district[2], -1);
    EXPECT_EQ(r.district[3], -1);
    EXPECT_EQ(r.seatCity[static_cast<std::size_t>(g0)], 0);
    EXPECT_EQ(r.seatCity[static_cast<std::size_t>(g2)], 9);
    EXPECT_EQ(r.leadGroup, g0);
    EXPECT_EQ(r.currentGroup, g0);
    // Each city has a pair: entry 0 is its group as the dialog opened, entry 1 its group as
    // edited. They start equal, and a city of another force has -1 in both.
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t expected = c == 9 ? g2 : (c == 0 || c == 1 || c == 8) ? g0 : -1;
        EXPECT_EQ(r.cityGroups[static_cast<std::size_t>(c)][0], expected) << c;
        EXPECT_EQ(r.cityGroups[static_cast<std::size_t>(c)][1], expected) << c;
    }
    EXPECT_FALSE(OrganisationHasChanges(r));
    // The group buttons: another group becomes current and marks its cities and the lead seat.
    std::array<int32_t, 40> enabled{}, selected{};
    for (int32_t c : {0, 1, 8, 9}) enabled[static_cast<std::size_t>(c)] = 1;
    selected[20] = 1;  // a disabled item keeps its flag
    SelectOrganisationGroup(r, g2, enabled, selected);
    EXPECT_EQ(r.currentGroup, g2);
    // City 9 is marked as a member of the group and city 0 as the lead group's seat; 1 and 8
    // belong to the lead group but are no seat, so they stay unmarked. City 20 is not enabled and
    // keeps its 1.
    EXPECT_EQ((std::vector<int32_t>{selected[0], selected[1], selected[8], selected[9], selected[20]}),
              (std::vector<int32_t>{1, 0, 0, 1, 1}));
    // A missing city or force gives a zeroed record.
    EXPECT_FALSE(FillOrganisationRecord(*db, 40, r));
    // Group 0 is also a valid lead group, so only the false return tells a zeroed record from a
    // filled one.
    EXPECT_EQ(r.leadGroup, 0);
    EXPECT_EQ(r.cityGroups[0][0], 0);
}

TEST_F(Organisation, MovingACityAndBackIsNoChange) {
    OrganisationRecord r;
    ASSERT_TRUE(FillOrganisationRecord(*db, 0, r));
    const int32_t g2 = r.district[0] == second ? 0 : 1;
    const int32_t g0 = 1 - g2;
    // Only the edited half of the pair is touched; the change is judged against the untouched
    // half, so restoring g0 below cancels it.
    r.cityGroups[1][1] = g2;
    EXPECT_TRUE(OrganisationHasChanges(r));
    r.cityGroups[1][1] = g0;
    EXPECT_FALSE(OrganisationHasChanges(r));
    // Moving city 1 over, with results of both districts in its slots.
    r.cityGroups[1][1] = g2;
    // With three slots, city 1 owns results 12 to 14.
    City(1).Set(CityField::facilitySlotCount, 3);
    SetResultDistrictId(Result(12), 0);
    SetResultDistrictId(Result(13), 5);
    SetResultDistrictId(Result(14), 0);
    SetResultDistrictId(Result(15), 0);  // beyond the city's slots
    ASSERT_TRUE(ApplyOrganisation(*db, r));
    EXPECT_EQ(City(1).Get(CityField::district), second);
    EXPECT_TRUE(District(second).HasCity(1));
    EXPECT_FALSE(District(0).HasCity(1));
    // Only results in the city's slots that carried the old district are relabelled: 12 and 14 go
    // from 0 to `second`, 13 keeps its 5, and 15 keeps 0.
    EXPECT_EQ((std::vector<int32_t>{Result(12).Get(ResultField::districtId), Result(13).Get(ResultField::districtId),
                                    Result(14).Get(ResultField::districtId), Result(15).Get(ResultField::districtId)}),
              (std::vector<int32_t>{second, 5, second, 0}));
    // Neither district ran out of cities: one keeps 0 and 8, the other now has 1 and 9.
    EXPECT_EQ(Force(0).GetDistrictCount(), 2);
}

TEST_F(Organisation, MergingThroughTheSeatTakesTheWholeDistrict) {
    // District `second` also takes city 8, then merges back into the ruler's.
    TransferCityToDistrict(*db, 8, second, 1, 0, 0, nullptr);
    ASSERT_EQ(City(8).Get(CityField::district), second);
    OrganisationRecord r;
    ASSERT_TRUE(FillOrganisationRecord(*db, 0, r));
    const int32_t g2 = r.district[0] == second ? 0 : 1;
    const int32_t g0 = 1 - g2;
    ASSERT_EQ(r.cityGroups[8][0], g2);
    // The merge is expressed in three edits: both cities of the group, its seat 9 included, go to
    // g0, and the emptied group gives up its district with -1.
    r.cityGroups[8][1] = g0;
    r.cityGroups[9][1] = g0;
    r.district[static_cast<std::size_t>(g2)] = -1;
    ASSERT_TRUE(ApplyOrganisation(*db, r));
    for (int32_t c : {0, 1, 8, 9}) EXPECT_EQ(City(c).Get(CityField::district), 0) << c;
    // The merged district's record may be invalid or belong to another force; either counts as
    // gone from force 0.
    EXPECT_FALSE(District(second).IsValid() && District(second).GetForceId() == 0);
    EXPECT_EQ(Force(0).GetDistrictCount(), 1);
    // The former viceroy's own record has to follow the merge too.
    EXPECT_EQ(Person(secondViceroy).Get(PersonField::district), 0);
}

TEST_F(Organisation, ABadRecordChangesNothing) {
    OrganisationRecord good;
    ASSERT_TRUE(FillOrganisationRecord(*db, 0, good));
    const int32_t g2 = good.district[0] == second ? 0 : 1;
    // The base record holds a real move of city 1, so applying any part of it would show in the
    // snapshot.
    good.cityGroups[1][1] = g2;
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why g2 is passed
        // in as an argument.
        void (*spoil)(OrganisationRecord&, int32_t);
    };
    const Case cases[] = {
        {"group value 4", [](OrganisationRecord& r, int32_t) { r.cityGroups[8][1] = 4; }},
        {"group below -1", [](OrganisationRecord& r, int32_t) { r.cityGroups[8][0] = -2; }},
        {"lead group -1", [](OrganisationRecord& r, int32_t) { r.leadGroup = -1; }},
        {"district of another force", [](OrganisationRecord& r, int32_t) { r.district[2] = 1; }},
        {"district not in use", [](OrganisationRecord& r, int32_t) { r.district[3] = 39; }},
        {"same district twice", [](OrganisationRecord& r, int32_t) { r.district[2] = r.district[0]; }},
        {"foreign city grouped", [](OrganisationRecord& r, int32_t g) { r.cityGroups[20] = {g, g}; }},
        {"own city pulled out", [](OrganisationRecord& r, int32_t) { r.cityGroups[8][1] = -1; }},
        {"group without district", [](OrganisationRecord& r, int32_t) { r.cityGroups[8][1] = 3; }},
        {"seat outside the map", [](OrganisationRecord& r, int32_t) { r.seatCity[2] = 40; }},
        {"no district at all", [](OrganisationRecord& r, int32_t) { r.district.fill(-1); }},
    };
    // The case that names district 1 depends on it being in use and held by another force.
    ASSERT_EQ(District(1).GetForceId() != 0 && District(1).IsValid(), true);
    const std::vector<uint8_t> before = Snapshot();
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so one fault at a time is tested.
        OrganisationRecord bad = good;
        c.spoil(bad, g2);
        EXPECT_FALSE(ApplyOrganisation(*db, bad)) << c.name;
        EXPECT_TRUE(Snapshot() == before) << c.name;
    }
    // The unspoiled record is accepted, which shows that the refusals came from the spoiling and
    // not from the base record.
    EXPECT_TRUE(ApplyOrganisation(*db, good));
    EXPECT_EQ(City(1).Get(CityField::district), second);
}

TEST_F(Organisation, DelegatedOrdersThatNoLongerFitAreDropped) {
    MakePlayer();
    std::array<int32_t, 6> around{};
    const int32_t n = CityGetNeighbours(*db, City(9), around, -1);
    int32_t enemy = -1;
    // Takes the first neighbour of city 9 that force 0 does not hold; the attack order needs such
    // a target.
    for (int32_t i = 0; i < n && enemy < 0; ++i)
        if (City(around[static_cast<std::size_t>(i)]).GetForceId() != 0) enemy = around[static_cast<std::size_t>(i)];
    ASSERT_GE(enemy, 0);
    const int32_t enemyForce = City(enemy).GetForceId();
    CDistrict& d = District(second);
    // Sets both orders with policy 1, validates force 0 and returns the two policies. A returned 1
    // means the order stood, a 2 that it was dropped.
    auto order = [&](int32_t attack, int32_t transport) {
        d.Set(DistrictField::conquestPolicy, 1);
        d.Set(DistrictField::conquestTarget, attack);
        d.Set(DistrictField::transportPolicy, 1);
        d.Set(DistrictField::transportTarget, transport);
        messages.entries.clear();
        ValidateDistrictOrders(*db, 0);
        return std::vector<int32_t>{d.Get(DistrictField::conquestPolicy), d.Get(DistrictField::transportPolicy)};
    };
    ASSERT_GT(City(9).GetRouteDistance(0), 0);
    EXPECT_EQ(order(enemy, 0), (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(d.Get(DistrictField::conquestTarget), enemy);
    // An own city to attack, a foreign city to supply.
    EXPECT_EQ(order(0, enemy), (std::vector<int32_t>{2, 2}));
    // Each dropped order gives one message, the attack first: 10099 names city 0 and 10100 the
    // enemy city, both with the district's id.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10099 ?0=" + std::to_string(second) + " C0=0 n0=0",
                                                 "10100 ?0=" + std::to_string(second) + " C0=" + std::to_string(enemy) +
                                                     " n0=0"}));
    EXPECT_TRUE(IsFieldNone(DistrictField::conquestTarget, d.Get(DistrictField::conquestTarget)));
    EXPECT_TRUE(IsFieldNone(DistrictField::transportTarget, d.Get(DistrictField::transportTarget)));
    // A treaty with the target's force ends the attack order.
    Force(0).Set(ForceField::allianceMonths, 3, enemyForce);
    // The treaty touches the attack alone; the transport to city 0 still stands.
    EXPECT_EQ(order(enemy, 0), (std::vector<int32_t>{2, 1}));
    // Lifted again so the treaty plays no part in the checks that follow.
    Force(0).Set(ForceField::allianceMonths, 0, enemyForce);
    // The ruler's own district and a computer force are left alone.
    District(0).Set(DistrictField::conquestPolicy, 1);
    // City 0 is force 0's own, a target that got the attack order dropped in the second district.
    District(0).Set(DistrictField::conquestTarget, 0);
    ValidateDistrictOrders(*db, 0);
    EXPECT_EQ(District(0).Get(DistrictField::conquestPolicy), 1);
    Force(0).Set(ForceField::isPlayer, 0);
    // The same pair gave 2 and 2 while force 0 was the player's.
    EXPECT_EQ(order(0, enemy), (std::vector<int32_t>{1, 1}));
}

}  // namespace

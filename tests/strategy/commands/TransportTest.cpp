// The transport command's execution and food cost on a small synthetic world:
// the queued unit, what leaves the source city and district, the cap at what
// the city holds, the announcement in the player's ruler district, bad ids and
// a full unit table; and the facility activity queries the AI shares.
#include <gtest/gtest.h>

#include <string>

#include "data/ActionUnit.h"
#include "data/Army.h"
#include "data/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/commands/Transport.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

std::string FormatId(const RuleRequest& request) { return "message " + std::to_string(request.messageId); }

class Transport : public CommandWorld {
protected:
    Transport() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // A neighbour joins the city's district, so the transport has somewhere to go.
        const int32_t next = City(city).Get(CityField::neighbours, 0);
        ASSERT_GE(next, 0);
        City(next).Set(CityField::district, DistrictOf());
        db->RelinkGameData();
        for (int c = 0; c < 40 && target < 0; ++c)
            if (c != city && City(c).GetForceId() == City(city).GetForceId() &&
                TransportTurnsBetweenCities(*db, c, city) > 0)
                target = c;
        ASSERT_GE(target, 0);
        ASSERT_GT(City(city).GetOfficerCount(CityOfficerList::Serving), 0);
        officer = City(city).GetOfficer(CityOfficerList::Serving, 0)->GetId();
        City(city).Set(CityField::troops, 20000);
        City(city).SetAmount(0, 40);
        City(city).SetAmount(5, 900);
        District(DistrictOf()).Set(DistrictField::food, 50000);
    }
    int32_t DistrictOf() { return City(city).Get(CityField::district); }
    TransportCommand Command() {
        TransportCommand c;
        c.officer = officer;
        c.source = city;
        c.destination = target;
        c.troops = 5000;
        c.equipment = {10, 0, 0, 0, 0, 300, 0};
        c.turns = 3;
        c.foodCost = 1200;
        c.enterFlag = 1;
        return c;
    }
    int32_t target = -1;
    int32_t officer = -1;
};

TEST_F(Transport, QueuesTheUnitAndTakesGoodsAndFood) {
    const int32_t pendingBefore = City(city).GetPendingTroops();
    CActionUnit* unit = ExecuteTransportCommand(*db, Command());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandTransport);
    EXPECT_EQ(unit->GetMemberId(0), officer);
    EXPECT_EQ(unit->Get(ActionUnitField::homeCity), city);
    EXPECT_EQ(unit->Get(ActionUnitField::target), target);
    EXPECT_EQ(unit->Get(ActionUnitField::troops), 5000);
    EXPECT_EQ(unit->GetAmount(0), 10);
    EXPECT_EQ(unit->GetAmount(5), 300);
    EXPECT_EQ(unit->Get(ActionUnitField::turnBack), 0);
    EXPECT_EQ(City(city).Get(CityField::troops), 15000);
    EXPECT_EQ(City(city).GetAmount(0), 30);
    EXPECT_EQ(City(city).GetAmount(5), 600);
    EXPECT_EQ(City(city).GetPendingTroops(), pendingBefore + 5000);
    EXPECT_EQ(City(city).GetPendingAmount(5), 300);
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 48800);
    // A computer-run force hears nothing.
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.SoundsPlayed().empty());
}

TEST_F(Transport, ReturningOfficerAndAmountsCappedAtStock) {
    TransportCommand c = Command();
    c.enterFlag = 0;
    c.troops = 999999;
    c.equipment = {-5, 0, 0, 0, 0, 5000, 0};
    c.foodCost = 999999;
    CActionUnit* unit = ExecuteTransportCommand(*db, c);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Get(ActionUnitField::turnBack), 1);
    EXPECT_EQ(unit->Get(ActionUnitField::troops), 20000);
    EXPECT_EQ(unit->GetAmount(0), 0);
    EXPECT_EQ(unit->GetAmount(5), 900);
    EXPECT_EQ(City(city).Get(CityField::troops), 0);
    EXPECT_EQ(City(city).GetAmount(0), 40);
    EXPECT_EQ(City(city).GetAmount(5), 0);
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 0);
}

TEST_F(Transport, RulerDistrictHearsTheOfficer) {
    Force(City(city).GetForceId()).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(District(DistrictOf()).IsRulerDistrict());
    ASSERT_NE(ExecuteTransportCommand(*db, Command()), nullptr);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "message 10536");
    const std::vector<int> sounds = sound.SoundsPlayed();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kTransportOrderSound), sounds.end());
}

TEST_F(Transport, BadIdsAndFullUnitTableChangeNothing) {
    struct Case {
        int32_t officer, source, destination;
    };
    for (const Case k : {Case{-1, city, target}, Case{1500, city, target}, Case{officer, 40, target},
                         Case{officer, city, -1}, Case{officer, -3, 77}}) {
        TransportCommand c = Command();
        c.officer = k.officer;
        c.source = k.source;
        c.destination = k.destination;
        EXPECT_EQ(ExecuteTransportCommand(*db, c), nullptr) << k.officer << " " << k.source << " " << k.destination;
    }
    EXPECT_EQ(City(city).Get(CityField::troops), 20000);
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 50000);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
        if (!unit.InUse()) unit.SetRaw(ActionUnitField::command, kCommandMove);
    }
    EXPECT_EQ(ExecuteTransportCommand(*db, Command()), nullptr);
    EXPECT_EQ(City(city).Get(CityField::troops), 20000);
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 50000);
}

TEST_F(Transport, FoodCostIsTurnsTimesScaledTroops) {
    const int32_t turns = TransportTurnsBetweenCities(*db, target, city);
    ASSERT_GT(turns, 0);
    const int32_t scaled = ScaleByForceRate(*db, 3000, City(city).GetForceId(), 0, 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, 3000), turns * scaled);
    EXPECT_GT(TransportFoodCost(*db, target, city, 3000), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, 0), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, -5), 0);
    EXPECT_EQ(TransportFoodCost(*db, -1, city, 3000), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, -1, 3000), 0);
    // No city holds more than 999999 troops: a larger count costs as much.
    EXPECT_EQ(TransportFoodCost(*db, target, city, INT32_MAX), TransportFoodCost(*db, target, city, 999999));
}

TEST_F(Transport, ActiveAndFreeFacilities) {
    const int32_t facility = city * 12;
    CHouse& h = House(facility);
    SetFacilityDesign(0, h);
    struct Case {
        int32_t stage;
        bool active;
    };
    for (const Case k : {Case{0, false}, Case{1, true}, Case{2, false}, Case{15, false}}) {
        h.Set(HouseField::buildState, k.stage);
        EXPECT_EQ(IsHouseActive(h), k.active) << k.stage;
        // Facility sort key 15 is the same test.
        std::array<int32_t, 2> ids{city * 12 + 1, facility};
        House(ids[0]).Set(HouseField::buildState, 0);
        const std::array<int32_t, 1> key{15};
        const std::array<int32_t, 1> descending{0};
        SortHouseList(*db, ids, key, descending);
        EXPECT_EQ(ids[0] == facility, k.active) << k.stage;
    }
    SetFacilityDesign(-1, h);
    h.Set(HouseField::buildState, 1);
    EXPECT_FALSE(IsHouseActive(h));
    EXPECT_FALSE(IsFacilityFreeForWork(h));

    SetFacilityDesign(0, h);
    h.SetWorkerId(-1);
    EXPECT_TRUE(IsFacilityFreeForWork(*db, facility));
    EXPECT_FALSE(IsFacilityFreeForWork(*db, -1));
    EXPECT_FALSE(IsFacilityFreeForWork(*db, 480));
    // The officer leads a unit: not free.
    h.SetWorkerId(officer);
    ASSERT_NE(ExecuteTransportCommand(*db, Command()), nullptr);
    EXPECT_FALSE(IsFacilityFreeForWork(*db, facility));
}

}  // namespace

// The transport command's execution and food cost on a small synthetic world:
// the queued unit, what leaves the source city and district, the cap at what
// the city holds, the announcement in the player's ruler district, bad ids and
// a full unit table; and the facility activity queries the AI shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/commands/facilities/Transport.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// Sets up a source city, a target city of the same force, an officer serving in the source and
// round stock figures. Command() builds a valid order from them; a test changes a field or two,
// runs the order and reads the unit, city and district back.
class Transport : public CommandWorld {
protected:
    // This formatter gives texts of the form "message N", so the tests compare message ids and not
    // wording.
    Transport() : CommandWorld(&FormatMessageText) {}
    void SetUp() override {
        // The base goes first, since db and city are used straight after it.
        CommandWorld::SetUp();
        // A neighbour joins the city's district, so the transport has somewhere to go.
        const int32_t next = City(city).Get(CityField::neighbours, 0);
        ASSERT_GE(next, 0);
        City(next).Set(CityField::district, DistrictOf());
        // The district was written straight into the record, so the links are rebuilt before the
        // search below asks cities for their force.
        db->RelinkGameData();
        // Takes the lowest city id of the same force that has a transport route to the source. It
        // need not be the neighbour that has just joined.
        for (int c = 0; c < 40 && target < 0; ++c)
            if (c != city && City(c).GetForceId() == City(city).GetForceId() &&
                TransportTurnsBetweenCities(*db, c, city) > 0)
                target = c;
        ASSERT_GE(target, 0);
        ASSERT_GT(City(city).GetOfficerCount(CityOfficerList::Serving), 0);
        officer = City(city).GetOfficer(CityOfficerList::Serving, 0)->GetId();
        // Round figures make the results easy to follow: Command() asks for 5000 of 20000 troops,
        // 10 of 40, 300 of 900 and 1200 of 50000 food, leaving 15000, 30, 600 and 48800.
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
        // The position is the equipment type, so this asks for 10 of type 0 and 300 of type 5, the
        // two types stocked in SetUp.
        c.equipment = {10, 0, 0, 0, 0, 300, 0};
        c.turns = 3;
        // Execution deducts this figure as given and does not work it out from the route. The
        // preview, in contrast, overwrites both turns and cost.
        c.foodCost = 1200;
        // The unit stores the opposite sense: 1 here gives turnBack 0, and 0 gives turnBack 1.
        c.enterFlag = 1;
        return c;
    }
    int32_t target = -1;
    int32_t officer = -1;
};

TEST_F(Transport, QueuesTheUnitAndTakesGoodsAndFood) {
    // The city may already have troops pending, so the check below measures the increase and not a
    // total.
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
    // Troops on the road move from the city's stock to its pending figure: 5000 fewer there, 5000
    // more here.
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
    // A negative amount counts as 0; subtracting -5 from the stock would raise it from 40 to 45.
    // The 5000 of type 5 is cut to the 900 in stock.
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
    // A cost above the 50000 in the district takes the food to 0 and not below, and the order
    // still goes out.
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 0);
}

TEST_F(Transport, RulerDistrictHearsTheOfficer) {
    // The player flag is what differs from the first test, where the same order stayed silent.
    Force(City(city).GetForceId()).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(District(DistrictOf()).IsRulerDistrict());
    ASSERT_NE(ExecuteTransportCommand(*db, Command()), nullptr);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "message 10536");
    const std::vector<int> sounds = sound.SoundsPlayed();
    // The order sound is looked for among the sounds played, so others may be played beside it.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kTransportOrderSound), sounds.end());
}

TEST_F(Transport, BadIdsAndFullUnitTableChangeNothing) {
    struct Case {
        int32_t officer, source, destination;
    };
    // The first four cases spoil one id at a time, below or past its range, so each check is met
    // alone; the last spoils both cities.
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
    // Giving a command to each unused entry fills the table, so the next order finds no unit to
    // take.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
        if (!unit.InUse()) unit.SetRaw(ActionUnitField::command, kCommandMove);
    }
    // The unit has to be secured before anything is deducted. In the other order, a full table
    // would cost the city its troops and the district its food with no transport to show for it.
    EXPECT_EQ(ExecuteTransportCommand(*db, Command()), nullptr);
    EXPECT_EQ(City(city).Get(CityField::troops), 20000);
    EXPECT_EQ(District(DistrictOf()).Get(DistrictField::food), 50000);
}

TEST_F(Transport, FoodCostIsTurnsTimesScaledTroops) {
    const int32_t turns = TransportTurnsBetweenCities(*db, target, city);
    ASSERT_GT(turns, 0);
    // The scaled need is already a whole number when the turns multiply it, so the cost is an
    // exact multiple of the turns. Scaling the product instead could round differently.
    const int32_t scaled = ScaleByForceRate(*db, 3000, City(city).GetForceId(), 0, 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, 3000), turns * scaled);
    // Two zeros would satisfy the comparison above, so the cost must also be positive.
    EXPECT_GT(TransportFoodCost(*db, target, city, 3000), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, 0), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, city, -5), 0);
    EXPECT_EQ(TransportFoodCost(*db, -1, city, 3000), 0);
    EXPECT_EQ(TransportFoodCost(*db, target, -1, 3000), 0);
    // No city holds more than 999999 troops: a larger count costs as much.
    EXPECT_EQ(TransportFoodCost(*db, target, city, INT32_MAX), TransportFoodCost(*db, target, city, 999999));
}

TEST_F(Transport, ActiveAndFreeFacilities) {
    // Facility ids run in blocks of twelve per city, and this is the first of the city's block.
    // Forty cities make 480 ids, so 480 is the first one out of range further down.
    const int32_t facility = city * 12;
    CHouse& h = House(facility);
    // A design is set first, so that the build state alone decides the cases below.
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
        // The other facility is inactive and starts in front. The one under test can overtake it
        // only by being active; when both are inactive, the other stays first.
        House(ids[0]).Set(HouseField::buildState, 0);
        const std::array<int32_t, 1> key{15};
        const std::array<int32_t, 1> descending{0};
        SortHouseList(*db, ids, key, descending);
        EXPECT_EQ(ids[0] == facility, k.active) << k.stage;
    }
    // Without a design, build state 1 is not enough: the facility is neither active nor free for
    // work.
    SetFacilityDesign(-1, h);
    h.Set(HouseField::buildState, 1);
    EXPECT_FALSE(IsHouseActive(h));
    EXPECT_FALSE(IsFacilityFreeForWork(h));

    SetFacilityDesign(0, h);
    // A worker id of -1 stands for nobody assigned.
    h.SetWorkerId(-1);
    EXPECT_TRUE(IsFacilityFreeForWork(*db, facility));
    EXPECT_FALSE(IsFacilityFreeForWork(*db, -1));
    EXPECT_FALSE(IsFacilityFreeForWork(*db, 480));
    // The officer leads a unit: not free.
    h.SetWorkerId(officer);
    ASSERT_NE(ExecuteTransportCommand(*db, Command()), nullptr);
    EXPECT_FALSE(IsFacilityFreeForWork(*db, facility));
}

// The reason's message id ("message N").
int MessageReasonId(const CommandReason& reason) {
    const std::string text(reason.text.data());
    // The prefix is 8 characters long, so the number starts at offset 8: "message 10531" gives
    // 10531. Text without the prefix gives -1, which matches no expected id.
    return text.rfind("message ", 0) == 0 ? std::atoi(text.c_str() + 8) : -1;
}

// Adds what the dialog's rules depend on: a fixed force rate for the whole test, a way to create a
// hostile border, a way to cut the routes, and the recorded texts as a plain list. Tests start
// from the stock and command of the base fixture and change one condition at a time.
class TransportDialog : public Transport {
protected:
    void SetUp() override {
        Transport::SetUp();
        // A force rate of 100: the district's food feeds food x 100 / turns troops.
        rate_.emplace_back(290, 1);
        rate_.emplace_back(441, 100);
        rate_.emplace_back(633, 0);
    }
    void TearDown() override {
        // The parameter scopes end before the base is torn down, the reverse of the order in
        // SetUp.
        rate_.clear();
        Transport::TearDown();
    }
    // Another force's district takes a neighbour of the city (not the target).
    bool MakeHostileNeighbour() {
        const int32_t own = City(city).GetForceId();
        int32_t foreign = -1;
        // Takes the first valid district of another force. If there is none, foreign stays -1, the
        // slot loop does not run and the result is false.
        for (int d = 0; d < 40 && foreign < 0; ++d)
            if (District(d).IsValid() && District(d).Get(DistrictField::force) != own) foreign = d;
        for (int slot = 0; slot < 6 && foreign >= 0; ++slot) {
            const int32_t n = City(city).Get(CityField::neighbours, slot);
            // Empty slots are passed over, and so is the target, which must stay with the source's
            // force for the transport to remain possible.
            if (n < 0 || n == target) continue;
            City(n).Set(CityField::district, foreign);
            // The links are rebuilt so that the neighbour's force follows its new district.
            db->RelinkGameData();
            return true;
        }
        return false;
    }
    // A deque builds each scope in place and does not move it when it grows, so ParamScope needs
    // neither copy nor move.
    std::deque<ParamScope> rate_;
    std::vector<int32_t> Free(int32_t c) {
        std::vector<int32_t> ids(1500);
        ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, c, ids, 0, 0, 0)));
        return ids;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text);
        return out;
    }
    void SetNoPath() {
        // Both of the source's distance rows are cut, so no route is left in either. The 0 for the
        // city itself is kept; the rest become -1.
        for (int32_t& d : City(city).RouteDistanceRow()) d = d == 0 ? 0 : -1;
        for (int32_t& d : City(city).DistanceRow()) d = d == 0 ? 0 : -1;
    }
};

TEST_F(TransportDialog, CheckReasonsInOrder) {
    CommandReason reason;
    EXPECT_EQ(CheckYusouCommand(*db, city, &reason), 1);
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 40}) {
        EXPECT_EQ(CheckYusouCommand(*db, bad, &reason), 0);
        EXPECT_STREQ(reason.text.data(), "keep");
    }
    struct Row { const char* what; int32_t troops; int32_t food; bool goods; bool path; int32_t reason; };
    // Troops with food are enough, and so are goods alone; food alone or troops without food are
    // not. The row with both faults expects 10531, which puts the stock reason ahead of the path
    // reason. Rows without a path come last, so no later row relies on routes coming back.
    const Row rows[] = {
        {"troops and food", 100, 10, false, true, 0},
        {"goods only", 0, 0, true, true, 0},
        {"troops without food", 100, 0, false, true, 10531},
        {"nothing", 0, 50000, false, true, 10531},
        {"nothing and no path", 0, 50000, false, false, 10531},
        {"no path", 100, 10, true, false, 10530},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        db->RelinkGameData();
        City(city).Set(CityField::troops, r.troops);
        District(DistrictOf()).Set(DistrictField::food, r.food);
        // Clears the 40 and 900 from SetUp, which would otherwise count as goods in each row. A
        // goods row gets 5 of type 3 and nothing else.
        for (int k = 0; k < 7; ++k) City(city).SetAmount(k, r.goods && k == 3 ? 5 : 0);
        if (!r.path) SetNoPath();
        EXPECT_EQ(CheckYusouCommand(*db, city, &reason), r.reason == 0 ? 1 : 0);
        if (r.reason) { EXPECT_EQ(MessageReasonId(reason), r.reason); }
    }
    // Nobody to send comes first.
    ASSERT_TRUE(IssueMoveOrders(*db, Free(city), target, 3, 1));
    // The last row left the city without a path, so 10529 also wins over 10530 here.
    EXPECT_EQ(CheckYusouCommand(*db, city, &reason), 0);
    EXPECT_EQ(MessageReasonId(reason), 10529);
}

TEST_F(TransportDialog, LimitsFollowStockRoomCapacityAndFood) {
    // With these values an officer may take 2 x his maximum troops + 100: a maximum of 3000 would
    // allow 6100.
    ParamScope carry(382, 2), bonus(442, 100);
    const int32_t maxTroops = Person(officer).GetMaxTroops();
    const int32_t turns = TransportTurnsBetweenCities(*db, target, city);
    ASSERT_GT(turns, 0);
    // Leaves little room at the destination: 999999 - 999500 = 499 of type 5, which is below the
    // 900 in stock, and room for 7000 troops.
    City(target).SetAmount(5, 999500);
    City(target).Set(CityField::troops, 999999 - 7000);
    TransportAmounts limits = ComputeTransportLimits(*db, city, target, officer);
    // The smallest of three figures holds: the stock of 20000, the room of 7000 and what the
    // officer can carry.
    EXPECT_EQ(limits[0], std::min<int64_t>({20000, 7000, 2LL * maxTroops + 100}));
    // Troops take position 0 of the limits, so equipment type k is found at k + 1.
    EXPECT_EQ(limits[1], 40) << "the stock of type 0";
    EXPECT_EQ(limits[6], 499) << "the destination's room";
    EXPECT_EQ(limits[2], City(city).GetAmount(1));
    EXPECT_EQ(ComputeTransportLimits(*db, city, target, -1)[0], 0) << "no officer carries nothing";
    // Food for the journey limits the troops.
    District(DistrictOf()).Set(DistrictField::food, 30);
    const int64_t rate = GetForceRate(*db, City(city).GetForceId(), 0, 1);
    ASSERT_GT(rate, 0);
    // Food feeds food x 100 / (rate x turns) troops, rounded down. With 30 food, a rate of 100 and
    // 2 turns that is 3000 / 200 = 15. The lower bound of 1 keeps the divisor from being 0.
    EXPECT_EQ(ComputeTransportLimits(*db, city, target, officer)[0],
              std::min<int64_t>({7000, 2LL * maxTroops + 100, 30 * 100 / std::max<int64_t>(1, rate * turns)}));
    // A destination above its maximum takes nothing, never a negative amount.
    City(target).SetAmount(0, 600);
    EXPECT_EQ(ComputeTransportLimits(*db, city, target, officer)[1], 0);
    // Without a path every limit is 0; missing cities too.
    SetNoPath();
    EXPECT_EQ(ComputeTransportLimits(*db, city, target, officer), TransportAmounts{});
    EXPECT_EQ(ComputeTransportLimits(*db, -1, target, officer), TransportAmounts{});
    EXPECT_EQ(ComputeTransportLimits(*db, city, 40, officer), TransportAmounts{});
}

TEST_F(TransportDialog, DestinationsByTurnsAndOfficersFreeFirstThenStrongest) {
    std::array<int32_t, 40> marks{}, cities{};
    // The marks are indexed by city id, while the second list is packed and ordered. Both must
    // give the same count, and each listed city must carry a positive mark.
    const int32_t n = ListTransportTargets(*db, city, marks);
    ASSERT_GT(n, 0);
    ASSERT_EQ(ListTransportTargetCities(*db, city, cities), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_GT(marks[static_cast<std::size_t>(cities[static_cast<std::size_t>(i)])], 0);
        if (i + 1 < n) {
            const int32_t a = cities[static_cast<std::size_t>(i)], b = cities[static_cast<std::size_t>(i + 1)];
            // Fewer turns come first and the lower id breaks a tie. City ids are unique, so
            // neighbours in the list are never equal.
            EXPECT_LT(std::make_tuple(TransportTurnsBetweenCities(*db, a, city), a),
                      std::make_tuple(TransportTurnsBetweenCities(*db, b, city), b));
        }
    }
    // A missing source still resets the marks: the entry of city 0 becomes -1 and does not keep
    // its value from the call above.
    EXPECT_EQ(ListTransportTargets(*db, -1, marks), 0);
    EXPECT_EQ(marks[0], -1);
    std::vector<int32_t> free = Free(city);
    ASSERT_GE(free.size(), 2u);
    // The strongest officer is busy: still listed, last.
    int32_t strongest = free[0];
    for (int32_t id : free)
        if (Person(id).GetMaxTroops() > Person(strongest).GetMaxTroops()) strongest = id;
    // The gold order gives him a unit. The free list was taken before that, so the equal sizes
    // below show that a busy officer stays in the list.
    ASSERT_NE(CreateCollectGoldCommand(*db, {strongest, city * 12}), nullptr);
    std::vector<int32_t> listed(1500);
    listed.resize(static_cast<std::size_t>(ListTransportOfficers(*db, city, listed)));
    ASSERT_EQ(listed.size(), free.size());
    EXPECT_EQ(listed.back(), strongest);
    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
        const CPerson& a = Person(listed[i]);
        const CPerson& b = Person(listed[i + 1]);
        // False sorts before true, so officers without a unit lead. The troops are negated to put
        // the strongest first, and the id settles ties.
        EXPECT_LT(std::make_tuple(a.HasActionUnit(), -a.GetMaxTroops(), a.GetId()),
                  std::make_tuple(b.HasActionUnit(), -b.GetMaxTroops(), b.GetId()));
    }
}

TEST_F(TransportDialog, ThePreviewCutsTheAmountsAndTellsWhatIsAllowed) {
    ParamScope carry(382, 2), bonus(442, 100);
    struct Row { const char* what; int32_t officer; int32_t destination; int32_t troops; int32_t decide; };
    // The first three rows lack one thing each, and the order of questions is officer,
    // destination, amounts. Each gap has its own reason, and 0 means the order may be given.
    const Row rows[] = {{"no officer", -1, target, 100, 5001},
                        {"no destination", officer, -1, 100, 5003},
                        {"nothing chosen", officer, target, 0, 10532},
                        {"ready", officer, target, 100, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TransportCommand c = Command();
        c.officer = r.officer;
        c.destination = r.destination;
        c.troops = r.troops;
        c.equipment = {};
        const TransportPreview v = PreviewTransport(*db, c);
        EXPECT_EQ(v.decideReason, r.decide);
        EXPECT_EQ(v.bulkReason, r.officer < 0 ? 5001 : 0);
        // Lowering everything needs an officer, a destination and something chosen; raising
        // everything needs the officer alone, even while no destination is set.
        EXPECT_EQ(v.allMinimum, r.officer >= 0 && r.troops > 0 && r.destination >= 0);
        EXPECT_EQ(v.allMaximum, r.officer >= 0) << "every stock lies above what is chosen";
    }
    // Amounts above the limits are cut, the turns and food cost follow.
    TransportCommand c = Command();
    c.troops = 999999;
    c.equipment = {999, -4, 0, 0, 0, 5000, 0};
    // The preview writes into the command it is given: 999 becomes the stock of 40, -4 becomes 0
    // and 5000 becomes 900. Turns and cost are then worked out from the cut troops, not from the
    // 999999 asked for.
    const TransportPreview v = PreviewTransport(*db, c);
    EXPECT_EQ(c.troops, v.limits[0]);
    EXPECT_EQ(c.equipment[0], 40);
    EXPECT_EQ(c.equipment[1], 0);
    EXPECT_EQ(c.equipment[5], 900);
    EXPECT_EQ(c.turns, TransportTurnsBetweenCities(*db, target, city));
    EXPECT_EQ(c.foodCost, TransportFoodCost(*db, target, city, c.troops));
    EXPECT_EQ(v.foodLeft, 50000 - c.foodCost);
    // The figure shown leaves out the bonus of 100 that the troop limit allows on top.
    EXPECT_EQ(v.carryable, 2 * Person(officer).GetMaxTroops());
    EXPECT_TRUE(v.allMaximum) << "type 1 is still below its stock";
    // Raising to the maximum gives the values that cutting gave, so both go by the same limits.
    SetTransportToMaximum(*db, c);
    EXPECT_EQ(c.troops, v.limits[0]);
    EXPECT_EQ(c.equipment[5], 900);
    // Without a path nothing can be chosen: decide stays off.
    SetNoPath();
    TransportCommand none = Command();
    // Everything was cut to 0, so the reason is the one for nothing chosen and not one about the
    // route.
    EXPECT_EQ(PreviewTransport(*db, none).decideReason, 10532);
    EXPECT_EQ(none.troops, 0);
}

TEST_F(TransportDialog, TheSourceViceroyMayNotEnterAnotherDistrictsCity) {
    const int32_t viceroy = District(DistrictOf()).Get(DistrictField::viceroy);
    ASSERT_GE(viceroy, 0);
    TransportCommand c = Command();
    c.officer = viceroy;
    c.enterFlag = 1;
    EXPECT_EQ(PreviewTransport(*db, c).enterReason, 0) << "same district";
    EXPECT_EQ(c.enterFlag, 1);
    // Picks a district number other than the target's present one: 1 if that is 0, otherwise 0.
    const int32_t other = City(target).Get(CityField::district) == 0 ? 1 : 0;
    City(target).Set(CityField::district, other);
    // The flag still holds 1 from the call above, and the preview itself has to clear it. Executed
    // like this, the unit would get turnBack 1.
    EXPECT_EQ(PreviewTransport(*db, c).enterReason, 10277);
    EXPECT_EQ(c.enterFlag, 0) << "he comes back";
    TransportCommand d = Command();
    // The fixture's officer is the first one serving and may happen to be the viceroy, so the
    // expected reason depends on that. Any other officer may enter.
    EXPECT_EQ(PreviewTransport(*db, d).enterReason, d.officer == viceroy ? 10277 : 0);
}

TEST_F(TransportDialog, TheDecisionAsksInTurnAndARefusalStops) {
    ParamScope floor(443, 1000);
    // Each call starts with no messages and its own queue of answers, and returns the decision
    // with the texts shown. The texts tell which questions were reached and where a refusal ended
    // them.
    const auto ask = [&](TransportCommand c, std::deque<int> answers) {
        messages.entries.clear();
        messages.answers = std::move(answers);
        const bool goes = ConfirmTransport(*db, c);
        return std::make_pair(goes, Texts());
    };
    TransportCommand c = Command();
    c.foodCost = 49500;  // leaves 500, below 1000
    EXPECT_EQ(ask(c, {1}), std::make_pair(true, std::vector<std::string>{"message 10533"}));
    EXPECT_EQ(ask(c, {0}), std::make_pair(false, std::vector<std::string>{"message 10533"}));
    // A cost of 100 leaves 49900, well above the floor, so the food question drops out and the
    // border questions can be seen alone.
    c.foodCost = 100;
    EXPECT_EQ(ask(c, {}).second, std::vector<std::string>{}) << "computer-run: no border questions";
    Force(City(city).GetForceId()).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(District(DistrictOf()).IsRulerDistrict());
    EXPECT_EQ(ask(c, {}).second, std::vector<std::string>{}) << "no hostile neighbour: no border questions";
    ASSERT_TRUE(MakeHostileNeighbour());
    int32_t front = 0, effective = 0;
    // The query itself must report the new neighbour, otherwise the questions below would be
    // missing because of the setup.
    CityFindHostileNeighbour(*db, City(city), &front, &effective);
    ASSERT_NE(front, 0);
    c.troops = 19500;  // leaves 500
    // The second border question depends on how many officers the city has left, so the expected
    // texts are built from that count. The empty output asks for the number alone.
    const bool fewOfficers = ListCityOfficers(*db, city, {}, 1, 0, 0) <= 1;
    std::vector<std::string> all{"message 10534"};
    if (fewOfficers) all.push_back("message 10535");
    EXPECT_EQ(ask(c, {1, 1}), std::make_pair(true, all));
    EXPECT_EQ(ask(c, {0, 1}), std::make_pair(false, std::vector<std::string>{"message 10534"}));
    // Food and troops now both fall short. The single text shows that food is asked about first
    // and that a refusal leaves the other questions unasked, though answers for them are waiting.
    c.foodCost = 49500;
    EXPECT_EQ(ask(c, {0, 1, 1}), std::make_pair(false, std::vector<std::string>{"message 10533"}));
}

}  // namespace

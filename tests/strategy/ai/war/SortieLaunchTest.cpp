// The launch of sortie and punitive orders into army records: the army's
// fields, the officers moved into it, what the departure city and district
// pay, and the orders that form no army.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Military.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "strategy/turn/WarPhases.h"
#include "rules/core/RuleRequest.h"
#include "strategy/commands/sortie/SortieLaunch.h"
#include "tools/campaign/DerivedLists.h"
#include "tests/strategy/ai/war/WarAiWorld.h"

namespace {

class SortieLaunch : public WarAiWorld {
protected:
    void SetUp() override {
        WarAiWorld::SetUp();
        officers = Staff(0, 3);
        City(0).Set(CityField::troops, 50000);
        InitSortiePlan(order);
        order.sourceCity = 0;
        order.targetCity = 1;
        order.reserveTroops = 2000;
        order.units[0] = {officers[0], 0, 3000, 0};
        order.units[1] = {officers[1], 1, 4000, 0};
    }
    // A troop type of the category (the first id whose category it is).
    int32_t TypeOfCategory(int32_t category) {
        for (uint32_t t = 0; t < CHeikaElement::kLookupLimit; ++t)
            if (const CHeika* h = db->GetHeikaElement().GetHeika(t); h && h->GetCategory() == category)
                return static_cast<int32_t>(t);
        return -1;
    }
    // An action unit of the command with the officer as its only member.
    CActionUnit& BusyWith(int32_t officer, int32_t command) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(7);
        unit.Set(ActionUnitField::command, command);
        unit.Set(ActionUnitField::members, officer, 0);
        unit.Set(ActionUnitField::homeCity, 0);
        unit.Set(ActionUnitField::district, 0);
        Person(officer).SetLocationActionUnit(7);
        return unit;
    }
    std::vector<int32_t> officers;
    SortieOrder order;
};

TEST_F(SortieLaunch, InitialisedOrdersAreEmpty) {
    SortieOrder s;
    s.units[2] = {5, 3, 100, 1};
    s.kind = 3;
    s.strategist = 9;
    s.announce = 0;
    InitSortiePlan(s);
    for (const SortieOrderUnit& u : s.units) {
        EXPECT_EQ(u.officer, -1);
        EXPECT_EQ(u.troopType, -1);
        EXPECT_EQ(u.troops, 0);
    }
    EXPECT_EQ(s.sourceCity, -1);
    EXPECT_EQ(s.armySlot, -1);
    EXPECT_EQ(s.targetForce, -1);
    EXPECT_EQ(s.announce, 1);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.strategist, -1);
    PunitiveOrder p;
    p.armyA = 3;
    p.strategist = 4;
    p.planSuggested = 1;
    InitPunitivePlan(p);
    EXPECT_EQ(p.armyA, -1);
    EXPECT_EQ(p.strategist, -1);
    EXPECT_EQ(p.planSuggested, 0);
}

// A launched sortie is an army record: its leader and units, cities,
// district, reserve and total, and the charge on city and district.
TEST_F(SortieLaunch, LaunchedSortieBecomesAnArmyRecord) {
    const int32_t food = District(0).Get(DistrictField::food);
    int32_t out = -2;
    const int32_t army = LaunchSortie(*db, order, &out);
    ASSERT_GE(army, 0);
    EXPECT_EQ(out, army);
    const CGunzei& g = *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army));
    EXPECT_FALSE(g.IsFree());
    EXPECT_TRUE(g.Get(GunzeiField::leaderId) == officers[0] || g.Get(GunzeiField::leaderId) == officers[1]);
    EXPECT_EQ(g.CountUnits(), 2);
    EXPECT_EQ(g.GetUnitId(0), officers[0]);
    EXPECT_EQ(g.GetUnitId(1), officers[1]);
    EXPECT_EQ(g.Get(GunzeiField::cityId), 0);
    EXPECT_EQ(g.Get(GunzeiField::targetCityId), 1);
    EXPECT_EQ(g.Get(GunzeiField::districtId), 0);
    EXPECT_EQ(g.Get(GunzeiField::amount12), 2000);
    EXPECT_EQ(g.Get(GunzeiField::amount14), 9000);
    EXPECT_EQ(g.Get(GunzeiField::routeStepA), 0);
    EXPECT_EQ(g.Get(GunzeiField::adjutantId), -1);
    EXPECT_EQ(City(0).Get(CityField::troops), 50000 - 9000);
    EXPECT_EQ(District(0).Get(DistrictField::food), food - ScaleByForceRate(*db, 9000, 0, 0, 0));
    for (int i = 0; i < 2; ++i) {
        const CPerson& p = Person(officers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(p.Get(PersonField::location), PlaceCode::kArmy + army);
        // He stands in the army's city, on its roster, as a relink lists him.
        EXPECT_TRUE(City(0).IsServingHere(p.GetId()));
        EXPECT_EQ(db->GetButaiElement().GetButai(static_cast<uint32_t>(p.GetId()))->Get(ButaiField::troops),
                  i == 0 ? 3000 : 4000);
    }
    EXPECT_TRUE(City(0).IsServingHere(officers[2]));
}

// The army mode by kind, for sorties and punitive expeditions (-1: as before).
TEST_F(SortieLaunch, ArmyModeByKind) {
    struct Case {
        int32_t kind;
        bool punitive;
        int32_t mode;
    };
    const Case cases[] = {{0, false, 0}, {1, false, 2}, {2, false, 1}, {3, false, 3}, {4, false, 2},
                          {0, true, 6},  {1, true, 6},  {2, true, 1},  {3, true, 3},  {4, true, 6}};
    for (const Case& c : cases) {
        CGunzei& g = *db->GetGunzeiElement().GetGunzei(0);
        g.Set(GunzeiField::routeStepA, 6);
        int32_t army = -1;
        if (c.punitive) {
            PunitiveOrder p;
            InitPunitivePlan(p);
            static_cast<SortieOrderCore&>(p) = order;
            p.armySlot = 0;
            p.kind = c.kind;
            army = LaunchPunitiveExpedition(*db, p);
        } else {
            SortieOrder s = order;
            s.armySlot = 0;
            s.kind = c.kind;
            army = LaunchSortie(*db, s);
        }
        ASSERT_EQ(army, 0);
        EXPECT_EQ(g.Get(GunzeiField::routeStepA), c.mode) << "kind " << c.kind << (c.punitive ? " punitive" : "");
        g.Dissolve();
        Relink();
    }
}

// Troops, food and equipment never go below 0, whatever the order asks.
TEST_F(SortieLaunch, ChargesNeverGoBelowZero) {
    const int32_t rams = TypeOfCategory(0);
    const int32_t armour = TypeOfCategory(2);
    ASSERT_GE(rams, 0);
    ASSERT_GE(armour, 0);
    City(0).Set(CityField::troops, 5000);
    City(0).SetAmount(0, 0);
    City(0).SetAmount(2, 1000);
    District(0).Set(DistrictField::food, 10);
    order.units[0] = {officers[0], rams, 30000, 0};
    order.units[1] = {officers[1], armour, 30000, 0};
    order.reserveTroops = 900000;
    const int32_t army = LaunchSortie(*db, order);
    ASSERT_GE(army, 0);
    EXPECT_EQ(City(0).Get(CityField::troops), 0);
    EXPECT_EQ(District(0).Get(DistrictField::food), 0);
    EXPECT_EQ(City(0).GetAmount(0), 0);
    EXPECT_EQ(City(0).GetAmount(2), 0);
    EXPECT_EQ(db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army))->Get(GunzeiField::amount14), kArmyReserveMax);
}

// Orders that form no army change nothing: no free army, no officer left,
// a departure city without district.
TEST_F(SortieLaunch, OrdersWithoutArmyChangeNothing) {
    const std::vector<uint8_t> before = SaveBody();
    SortieOrder noOfficer = order;
    for (SortieOrderUnit& u : noOfficer.units) u.officer = -1;
    noOfficer.strategist = officers[2];
    EXPECT_EQ(LaunchSortie(*db, noOfficer), -1);
    SortieOrder badCity = order;
    badCity.sourceCity = 41;
    EXPECT_EQ(LaunchSortie(*db, badCity), -1);
    SortieOrder unheld = order;
    unheld.sourceCity = 1;
    EXPECT_EQ(LaunchSortie(*db, unheld), -1);
    SortieOrder badSlot = order;
    badSlot.armySlot = 42;
    EXPECT_EQ(LaunchSortie(*db, badSlot), -1);
    EXPECT_TRUE(SaveBody() == before);

    for (uint32_t a = 0; a < 42; ++a) db->GetGunzeiElement().GetGunzei(a)->Set(GunzeiField::leaderId, 1400);
    const std::vector<uint8_t> full = SaveBody();
    int32_t out = 5;
    EXPECT_EQ(LaunchSortie(*db, order, &out), -1);
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(SaveBody() == full);
}

// An attack ends the officer's pending command; a reinforcement only marks
// it; an officer whose action unit is gone stays out of the army.
TEST_F(SortieLaunch, OfficersInActionUnits) {
    CActionUnit& unit = BusyWith(officers[1], 5);
    SortieOrder attack = order;
    const int32_t army = LaunchSortie(*db, attack);
    ASSERT_GE(army, 0);
    EXPECT_FALSE(unit.InUse());
    EXPECT_EQ(Person(officers[1]).Get(PersonField::location), PlaceCode::kArmy + army);
    EXPECT_EQ(Person(officers[1]).Get(PersonField::hasActed), 0);
    db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army))->Dissolve();
    Relink();

    CActionUnit& again = BusyWith(officers[1], 5);
    SortieOrder reinforce = order;
    reinforce.kind = kSortieReinforce;
    const int32_t second = LaunchSortie(*db, reinforce);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(again.InUse());
    EXPECT_EQ(again.Get(ActionUnitField::suspended), 1);
    EXPECT_EQ(Person(officers[1]).Get(PersonField::hasActed), 1);
    db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(second))->Dissolve();
    Relink();

    Person(officers[1]).SetLocationActionUnit(9);  // unit 9 is not in use
    const int32_t third = LaunchSortie(*db, order);
    ASSERT_GE(third, 0);
    const CGunzei& g = *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(third));
    EXPECT_EQ(g.CountUnits(), 1);
    EXPECT_EQ(g.Get(GunzeiField::amount14), 2000 + 3000);
}

// Whether he stood in the city or in one of its units, a launched officer
// stays on the city's roster (he stands in the army's city); an army settled
// in another city lists him there only, and a unit that lent him lets him go.
TEST_F(SortieLaunch, LaunchedOfficersAreListedOnceWhereTheArmyStandsAndEnds) {
    // The rosters' own operations, as the program installs them.
    const RuleHooks saved = GetRuleHooks();
    InstallCityRuleHooks(GetRuleHooks());
    CActionUnit& unit = BusyWith(officers[1], 5);
    Relink();
    order.kind = kSortieReinforce;
    const int32_t army = LaunchSortie(*db, order);
    ASSERT_GE(army, 0);
    ASSERT_EQ(unit.Get(ActionUnitField::suspended), 1);
    EXPECT_TRUE(City(0).IsServingHere(officers[0]));
    EXPECT_TRUE(City(0).IsServingHere(officers[1]));
    SettleArmyAfterBattle(*db, army, 1);
    for (int32_t o : {officers[0], officers[1]}) {
        EXPECT_EQ(Person(o).Get(PersonField::location), 1) << o;
        EXPECT_TRUE(City(1).IsServingHere(o)) << o;
        EXPECT_FALSE(City(0).IsServingHere(o)) << o;
    }
    EXPECT_FALSE(unit.InUse());
    GetRuleHooks() = saved;
}

// The strategist joins the army as its adjutant.
TEST_F(SortieLaunch, StrategistBecomesTheAdjutant) {
    order.strategist = officers[2];
    const int32_t army = LaunchSortie(*db, order);
    ASSERT_GE(army, 0);
    EXPECT_EQ(db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(army))->Get(GunzeiField::adjutantId), officers[2]);
    EXPECT_EQ(Person(officers[2]).Get(PersonField::location), PlaceCode::kArmy + army);
}

// The city rosters after a launch are those a load rebuilds from the
// records: the officers keep the departure city's roster, and one whose
// action unit belongs to another city (kept for a reinforcement) moves to the
// army's city with the strategist from the same unit city.
TEST_F(SortieLaunch, RostersStayAsALoadRebuildsThem) {
    const std::vector<int32_t> away = Staff(2, 2);
    ASSERT_EQ(away.size(), 2u);
    CActionUnit& unit = BusyWith(away[0], 5);
    unit.Set(ActionUnitField::homeCity, 2);
    Relink();
    ASSERT_TRUE(City(2).IsServingHere(away[0]));
    order.kind = kSortieReinforce;
    order.units[2] = {away[0], 0, 1000, 0};
    order.strategist = away[1];
    const int32_t army = LaunchSortie(*db, order);
    ASSERT_GE(army, 0);
    EXPECT_TRUE(unit.InUse());
    for (const int32_t id : {officers[0], officers[1], away[0], away[1]}) {
        EXPECT_EQ(Person(id).Get(PersonField::location), PlaceCode::kArmy + army) << id;
        EXPECT_TRUE(City(0).IsServingHere(id)) << id;
        EXPECT_FALSE(City(2).IsServingHere(id)) << id;
    }
    for (const std::string& d : DescribeListDifferences(CaptureDerivedLists(*db, false), CaptureRebuiltLists(*db, false)))
        ADD_FAILURE() << "kept and rebuilt " << d;
}

TEST(SupportLaunchMessage, NamesTheLeaderHisRulerTheForceAndTheArmy) {
    struct Row { int32_t leader, ruler, force, army; std::vector<std::string> tags; };
    const Row rows[] = {
        {12, 3, 5, 40, {"P12@0", "P3@1", "F5@2", "G40@0"}},
        {12, 3, 5, -1, {"P12@0", "P3@1", "F5@2"}},
        {-1, 3, -1, 7, {"P-1@0", "P3@1", "F-1@2", "G7@0"}},  // missing records name nothing
    };
    for (const Row& r : rows) {
        RuleRequest q(1);
        q.Number(4, 9);
        BuildSupportLaunchMessage(q, r.leader, r.ruler, r.force, r.army);
        EXPECT_EQ(q.messageId, 10680);
        EXPECT_EQ(q.numbers[4], 0) << "started afresh";
        std::vector<std::string> tags;
        for (int i = 0; i < q.tagCount; ++i) {
            const RecordTag& t = q.tags[static_cast<std::size_t>(i)];
            const char k = t.kind == RecordKind::Person ? 'P' : t.kind == RecordKind::Force ? 'F'
                           : t.kind == RecordKind::Gunzei ? 'G' : '?';
            tags.push_back(std::string(1, k) + std::to_string(t.id) + "@" + std::to_string(t.slot));
        }
        EXPECT_EQ(tags, r.tags) << r.leader << " " << r.army;
    }
}

}  // namespace

// Sortie permission (the refusal reasons in their order), sortie targets,
// army targets, the officers a command may take and the production costs.
#include <array>
#include <vector>

#include "rules/military/SortieChecks.h"
#include "tests/rules/DecisionWorld.h"

namespace {

class SortieChecks : public DecisionWorld {
protected:
    void SetUp() override {
        DecisionWorld::SetUp();
        Param(31, 1000);
        City(0).Set(CityField::troops, 5000);
        District(0).Set(DistrictField::food, 100000);
        Serving(100, 0, 0);
    }
    int32_t Check(int type, int targetForce = 1, int city = 0) {
        reason = -1;
        return CheckSortieAllowed(*db, targetForce, city, &reason, type);
    }
    std::vector<int32_t> Targets(int city) {
        std::array<int32_t, 40> out{};
        const int32_t n = ListSortieTargets(*db, city, out);
        return {out.begin(), out.begin() + n};
    }
    // Army a of district d marching from a city on a target.
    void March(int a, int district, int from, int target, int state = 1) {
        CGunzei& g = Army(a);
        g.Set(GunzeiField::leaderId, 100);
        g.Set(GunzeiField::districtId, district);
        g.Set(GunzeiField::cityId, from);
        g.Set(GunzeiField::targetCityId, target);
        g.Set(GunzeiField::routeStepA, state);  // the army's state bits
    }
    int32_t reason = -1;
};

TEST_F(SortieChecks, AllowedWithOfficersFoodAndTroops) {
    for (int type : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(Check(type), 1) << type;
        EXPECT_EQ(reason, -1) << type;  // not written on success
    }
}

TEST_F(SortieChecks, ReasonsInOrder) {
    // 0: a city without a district.
    EXPECT_EQ(Check(0, 1, 1), 0);
    EXPECT_EQ(reason, 0);
    // 1: type 0 without a target (every neighbour allied or already targeted).
    SetCityDistrict(1, 1);
    Force(0).SetAllianceMonths(12, 1);
    March(0, 0, 0, 4);
    EXPECT_EQ(Check(0), 0);
    EXPECT_EQ(reason, 1);
    EXPECT_EQ(Check(1, -1), 1);  // other types need no target city
    // 2: no officer who can take the command.
    City(0).ClearOfficerLists();
    EXPECT_EQ(Check(1, -1), 0);
    EXPECT_EQ(reason, 2);
    City(0).AddOfficerToList(CityOfficerList::Serving, 100);
    // 3: the district's food below the scaled cost (types 2 and 3 with the rate flag).
    for (int type : {1, 2, 3}) {
        const int rateFlag = type == 2 || type == 3 ? 1 : 0;
        const int32_t cost = ScaleByForceRate(*db, 1000, 0, 0, rateFlag);
        District(0).Set(DistrictField::food, cost - 1);
        EXPECT_EQ(Check(type, -1), 0) << type;
        EXPECT_EQ(reason, 3) << type;
        District(0).Set(DistrictField::food, cost);
        EXPECT_EQ(Check(type, -1), 1) << type;
    }
    // 4: troops below parameter 31; exactly parameter 31 is enough.
    City(0).Set(CityField::troops, 999);
    EXPECT_EQ(Check(1, -1), 0);
    EXPECT_EQ(reason, 4);
    City(0).Set(CityField::troops, 1000);
    EXPECT_EQ(Check(1, -1), 1);
    // 5: types 1 and 3 against a force under treaty (the target force's own
    // months decide); types 2 and 4 do not ask.
    EXPECT_EQ(Check(1, 1), 1);
    Force(1).SetAllianceMonths(12, 0);
    EXPECT_EQ(Check(1, 1), 0);
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(Check(3, 1), 0);
    EXPECT_EQ(Check(2, 1), 1);
    EXPECT_EQ(Check(4, 1), 1);
    EXPECT_EQ(Check(1, 0), 0);  // its own force
    EXPECT_EQ(Check(1, 7), 1);  // a force that does not exist is not asked about
    Force(1).SetAllianceMonths(0, 0);
    Force(1).SetCeasefireMonths(3, 0);
    EXPECT_EQ(Check(1, 1), 0);
    Force(1).SetCeasefireMonths(0, 0);
    EXPECT_EQ(Check(1, 1), 1);
}

TEST_F(SortieChecks, TargetsOfACity) {
    // Cities 1 and 4 are ownerless neighbours: always targets.
    EXPECT_EQ(Targets(0), (std::vector<int32_t>{1, 4}));
    March(0, 0, 0, 1);
    EXPECT_EQ(Targets(0), (std::vector<int32_t>{4}));
    // Another force's army does not mark.
    March(1, 1, 2, 4);
    EXPECT_EQ(Targets(0), (std::vector<int32_t>{4}));
    Army(0).Reset();
    // A neighbour of an allied force is no target; its own cities neither.
    SetCityDistrict(1, 1);
    SetCityDistrict(4, 0);
    EXPECT_EQ(Targets(0), (std::vector<int32_t>{1}));
    Force(0).SetAllianceMonths(5, 1);
    EXPECT_TRUE(Targets(0).empty());
    // An ownerless city has no targets of its own.
    EXPECT_TRUE(Targets(3).empty());
    EXPECT_TRUE(Targets(40).empty());
}

TEST_F(SortieChecks, ForceTargetsOnceInOrderOfFirstAppearance) {
    SetCityDistrict(1, 0);
    // City 0: 4 (1 is its own); city 1: 2 (force 1). City 4 again from nowhere else.
    std::array<int32_t, 40> out{};
    const int32_t n = ListForceSortieTargets(*db, 0, out);
    EXPECT_EQ((std::vector<int32_t>(out.begin(), out.begin() + n)), (std::vector<int32_t>{4, 2}));
    SetCityDistrict(3, 0);  // city 3: targets 2 and 4, both listed already
    EXPECT_EQ(ListForceSortieTargets(*db, 0, out), 2);
    EXPECT_EQ(ListForceSortieTargets(*db, 7, out), 0);
}

TEST_F(SortieChecks, ArmyTargetCities) {
    March(0, 0, 0, 3);
    March(1, 0, 0, 0);  // its own city is left out
    March(2, 1, 2, 1);  // another force
    std::array<int32_t, 40> out{};
    ASSERT_EQ(ListArmyTargetCities(*db, 0, out), 1);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(ListArmyTargetCities(*db, 1, out), 0);  // ownerless
}

TEST_F(SortieChecks, ForeignSorties) {
    CForeignerGunzei& army = *db->GetForeignerGunzeiElement().GetForeignerGunzei(2);
    army.Reset(*db);
    // Type 2 with a tribe id above 5: any foreign army in the city.
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 9, 2), 0);
    EXPECT_EQ(reason, 1);
    army.SetLeader(100);
    army.Set(ForeignerGunzeiField::cityId, 0);
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 9, 2), 1);
    // Tribe 0..5: its record's city must be this one.
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 2, 2), 1);
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 3, 2), 0);
    EXPECT_EQ(reason, 1);
    // ... and the tribe's army must be in the field: a record that still names
    // the city but has no leader is no army.
    army.Set(ForeignerGunzeiField::leaderId, -1);
    ASSERT_EQ(army.Get(ForeignerGunzeiField::cityId), 0);
    reason = -1;
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 2, 2), 0);
    EXPECT_EQ(reason, 1);
    army.SetLeader(100);
    army.Set(ForeignerGunzeiField::cityId, 0);
    // Other types need no army.
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 3, 1), 1);
    // An army already marching on the city (state 1).
    March(0, 1, 2, 0, 2);
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 3, 1), 1);
    March(0, 1, 2, 0, 1);
    reason = -1;
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 3, 1), 0);
    EXPECT_EQ(reason, 5);
    // The shared checks.
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 1, &reason, 3, 1), 0);
    EXPECT_EQ(reason, 0);
    City(0).Set(CityField::troops, 10);
    EXPECT_EQ(CheckForeignSortieAllowed(*db, 0, &reason, 9, 2), 0);
    EXPECT_EQ(reason, 4);
}

TEST_F(SortieChecks, OfficersForACommand) {
    Serving(101, 0, 0).Set(PersonField::hasActed, 1);
    Serving(102, 0, 0).SetLocationActionUnit(5);
    db->GetActionUnitElement().GetActionUnit(5)->Set(ActionUnitField::command, 6);
    std::array<int32_t, 10> out{};
    auto list = [&](int type) {
        const int32_t n = ListCityOfficersForCommand(*db, 0, type, out);
        return std::vector<int32_t>(out.begin(), out.begin() + n);
    };
    EXPECT_EQ(list(0), (std::vector<int32_t>{100, 101}));       // kind 6 not allowed, acted ones are
    EXPECT_EQ(list(2), (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(list(1), (std::vector<int32_t>{100, 102}));       // acted ones left out
    // Type 4: every city of the force.
    SetCityDistrict(4, 0);
    Serving(103, 0, 4);
    EXPECT_EQ(list(4), (std::vector<int32_t>{100, 103}));
    EXPECT_EQ(ListCityOfficersForCommand(*db, 40, 0, out), 0);
    std::array<int32_t, 1> one{};
    EXPECT_EQ(ListCityOfficersForCommand(*db, 0, 2, one), 1);
}

TEST_F(SortieChecks, ProductionCosts) {
    Param(311, 6);
    Param(312, 7);
    for (int i = 0; i < 5; ++i) Param(780 + i, 8 + i);
    Param(313, 70);
    Design(15).Set(HouseDesignField::relatedAbility, 0);
    CPerson& p = Serving(110, 0, 0);
    p.Set(PersonField::leadership, 69);
    std::array<int32_t, 7> out{};
    ComputeCommandCostTable(*db, out, 110);
    EXPECT_EQ(out, (std::array<int32_t, 7>{6, 7, 8, 9, 10, 11, 12}));
    p.Set(PersonField::leadership, 70);  // exactly parameter 313
    ComputeCommandCostTable(*db, out, 110);
    EXPECT_EQ(out, (std::array<int32_t, 7>{5, 6, 7, 8, 9, 10, 11}));
    ComputeCommandCostTable(*db, out, 1499);
    EXPECT_EQ(out[0], 6);

    Param(309, 30);
    Param(310, 45);
    int32_t first = 0, second = 0;
    ComputeFacilityCommandCosts(5, &first, &second);  // f = 8
    EXPECT_EQ(first, 8 * 30 / 20);
    EXPECT_EQ(second, 8 * 45 / 20);
    ComputeFacilityCommandCosts(1, &first, &second);  // f = 20
    EXPECT_EQ(first, 30);
    EXPECT_EQ(second, 45);
    ComputeFacilityCommandCosts(9, &first, nullptr);  // f = -4, truncated toward 0
    EXPECT_EQ(first, -4 * 30 / 20);
}

}  // namespace

namespace {

TEST_F(SortieChecks, SecretPlanSixCoversSortiesByKind) {
    // Departure city 0 (force 0), target city 2 (force 1); who runs under plan 6.
    struct Row { int underPlan; std::array<int32_t, 5> byKind; };
    const Row rows[] = {
        {-1, {0, 0, 0, 0, 0}},
        {0, {1, 1, 0, 1, 0}},
        {1, {0, 0, 0, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.underPlan);
        for (int f : {0, 1}) Force(f).Set(ForceField::activeHisaku, -1);
        db->GetForceElement().RebuildHisakuEffects();
        if (r.underPlan >= 0) {
            Force(1 - r.underPlan).Set(ForceField::activeHisaku, 6);
            Force(1 - r.underPlan).SetState(ForceStateField::hisakuTargetForce, r.underPlan);
            db->GetForceElement().RebuildHisakuEffects();
            ASSERT_TRUE(db->GetForceElement().GetForce(static_cast<uint32_t>(r.underPlan))->IsUnderHisaku(6));
        }
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(IsSortieUnderHisaku6(*db, 0, kind, 2), r.byKind[static_cast<std::size_t>(kind)]) << kind;
    }
    EXPECT_EQ(IsSortieUnderHisaku6(*db, -1, 0, 2), 0);
    EXPECT_EQ(IsSortieUnderHisaku6(*db, 40, 3, 2), 0);
}

}  // namespace

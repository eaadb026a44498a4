// The corps set over the standard world: the standing orders of AI, ruler-led and other
// player corps, the capped expectations, a corps without a viceroy, the totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/CorpsColumns.h"
#include "rules/cities/CityEconomy.h"
#include "rules/forces/DistrictEconomy.h"
#include "tests/lists/ListsWorld.h"

namespace {

using namespace liststest;
using columns::FullName;

class CorpsSet : public ListsWorld {
protected:
    Cell At(const CDistrict& d, int32_t column) { return CellOf(GetCorpsColumn(column), &d); }
    // A second corps for a force of several cities: an unused district over the second
    // city of the ruler's corps, led by an officer serving there; the relink lists it.
    CDistrict* SecondCorpsOfSomeForce() {
        for (int f = 0; f < 40; ++f) {
            if (!Force(f).IsValid() || Force(f).GetDistrictCount() != 1) continue;
            CDistrict& rulers = *Force(f).GetDistricts()[0];
            CCity* city = rulers.GetCity(1);
            const CPerson* officer = city ? city->GetOfficer(CityOfficerList::Serving, 0) : nullptr;
            if (!officer || officer->GetId() == Force(f).Get(ForceField::ruler)) continue;
            int32_t d = 0;
            while (d < 40 && District(d).IsValid()) ++d;
            if (d == 40) return nullptr;
            CDistrict& corps = District(d);
            corps.Set(DistrictField::force, f);
            corps.Set(DistrictField::viceroy, officer->GetId());
            corps.Set(DistrictField::gold, 1000);
            corps.Set(DistrictField::food, 1000);
            city->Set(CityField::district, d);
            Person(officer->GetId()).Set(PersonField::district, d);
            db->ResetGameData();
            return &District(d);
        }
        return nullptr;
    }
    int64_t Balance(const CDistrict& d) {
        int64_t sum = 0;
        for (int32_t i = 0; i < d.GetCityCount(); ++i) sum += CityGoldBalance(*db, *d.GetCity(i));
        return sum;
    }
};

TEST_F(CorpsSet, StandingOrdersShowOnlyForThePlayersCorpsNotLedByTheRuler) {
    CDistrict* corps = SecondCorpsOfSomeForce();
    ASSERT_NE(corps, nullptr);
    CForce& force = Force(corps->GetForceId());
    const CDistrict& rulers = *force.GetDistricts()[0];
    ASSERT_TRUE(rulers.IsLedByRuler());
    ASSERT_FALSE(corps->IsLedByRuler());
    const Cell dash{SJ("－"), -1};
    // An AI force's corps.
    for (int32_t column : {19, 20, 21, 22}) EXPECT_EQ(At(*corps, column), dash) << column;
    EXPECT_EQ(At(*corps, 23), (Cell{SJ("×"), 0}));
    // The player's corps led by the ruler: still no orders.
    force.Set(ForceField::isPlayer, 1);
    EXPECT_EQ(At(rulers, 23), (Cell{SJ("○"), 1}));
    for (int32_t column : {19, 20, 21, 22}) EXPECT_EQ(At(rulers, column), dash) << column;
    // Another corps of the player: "任意攻略" has no target.
    corps->Set(DistrictField::conquestPolicy, 0);
    corps->Set(DistrictField::transportPolicy, 2);
    EXPECT_EQ(At(*corps, 19), (Cell{SJ("任意攻略"), 0}));
    EXPECT_EQ(At(*corps, 20), dash);
    EXPECT_EQ(At(*corps, 21), (Cell{SJ("輸送禁止"), 2}));
    EXPECT_EQ(At(*corps, 22), dash);
    // "指定攻略" of a city names it.
    corps->Set(DistrictField::conquestPolicy, 1);
    corps->Set(DistrictField::conquestTarget, 5);
    EXPECT_EQ(At(*corps, 19), (Cell{SJ("指定攻略"), 1}));
    EXPECT_EQ(At(*corps, 20), (Cell{std::string(GetRecordName(City(5))), 5}));
    // Rows without a target stay last by "攻略目標" both ways.
    for (bool ascending : {true, false})
        EXPECT_EQ(SortedBy(CorpsRows(), &GetCorpsColumn, 20, ascending).front().record, corps) << ascending;
}

TEST_F(CorpsSet, ExpectedGoldAndFoodAreCappedAtTenMillion) {
    // A corps whose cities pay no stipends gains its income: gold close to the cap reaches it.
    CDistrict* corps = &District(static_cast<const CDistrict*>(CorpsRows()[0].record)->GetId());
    for (int32_t i = 0; i < corps->GetCityCount(); ++i) {
        const CCity& c = *corps->GetCity(i);
        for (int32_t k = 0; k < c.GetOfficerCount(CityOfficerList::Serving); ++k)
            Person(c.GetOfficer(CityOfficerList::Serving, k)->GetId()).Set(PersonField::stipend, 0);
    }
    const int64_t balance = Balance(*corps);
    ASSERT_GT(balance, 0) << "a corps gaining gold";
    corps->Set(DistrictField::gold, static_cast<int32_t>(10000000 - balance / 2));
    EXPECT_EQ(At(*corps, 13), (Cell{"10000000", 10000000}));
    corps->Set(DistrictField::gold, 1000);
    EXPECT_EQ(At(*corps, 13).key, static_cast<int32_t>(1000 + balance));
    EXPECT_EQ(At(*corps, 12).key, static_cast<int32_t>(balance));
    corps->Set(DistrictField::food, 10000000);
    EXPECT_EQ(At(*corps, 18), (Cell{"10000000", 10000000}));
    corps->Set(DistrictField::food, 200);
    EXPECT_EQ(At(*corps, 18).key,
              static_cast<int32_t>(200 + SumDistrictCityResources(*db, corps->GetId(), 1)));
    EXPECT_EQ(At(*corps, 9), (Cell{"1000", 1000}));
    EXPECT_EQ(At(*corps, 14), (Cell{"200", 200}));
}

TEST_F(CorpsSet, ACorpsWithoutAViceroyHasEmptyNamesAndSortsLastAscending) {
    CDistrict& corps = District(static_cast<const CDistrict*>(CorpsRows()[1].record)->GetId());
    corps.Set(DistrictField::viceroy, -1);
    EXPECT_EQ(At(corps, 0), (Cell{"", corps.GetId()}));
    EXPECT_EQ(At(corps, 1), (Cell{"", -1}));
    EXPECT_EQ(At(corps, 2), (Cell{"", -1}));
    for (int32_t column : {0, 1, 2}) {
        EXPECT_EQ(SortedBy(CorpsRows(), &GetCorpsColumn, column, true).back().record, &corps) << column;
        // Without a descending comparator the descending sort reverses: first.
        EXPECT_EQ(SortedBy(CorpsRows(), &GetCorpsColumn, column, false).front().record, &corps) << column;
    }
}

TEST_F(CorpsSet, NamesAndTotals) {
    const CDistrict& corps = *static_cast<const CDistrict*>(CorpsRows()[0].record);
    const CPerson& viceroy = Person(corps.Get(DistrictField::viceroy));
    const std::string name(FullName(&viceroy));
    EXPECT_EQ(At(corps, 0), (Cell{name + SJ("軍団"), corps.GetId()}));
    EXPECT_EQ(At(corps, 1), (Cell{name, viceroy.GetId()}));
    EXPECT_EQ(At(corps, 4), (Cell{std::to_string(corps.GetCityCount()), corps.GetCityCount()}));
    EXPECT_EQ(At(corps, 5).key, corps.CountServingOfficers());
    EXPECT_EQ(At(corps, 7).key, static_cast<int32_t>(corps.GetTotalTroops(1)));
    EXPECT_EQ(At(corps, 28).key, static_cast<int32_t>(corps.GetTotalTroops(0)));
    EXPECT_EQ(At(corps, 25).key, static_cast<int32_t>(corps.GetGoodsTotal(0)));
    EXPECT_EQ(At(corps, 43), (Cell{SJ("○"), 1}));
    EXPECT_EQ(At(corps, 44), (Cell{std::to_string(corps.GetId()), corps.GetId()}));
    // The delegation switches, one whole word each.
    CDistrict& d = District(corps.GetId());
    d.Set(DistrictField::orders, 1, 0);
    d.Set(DistrictField::orders, 0, 12);
    EXPECT_EQ(At(d, 30), (Cell{SJ("○"), 1}));
    EXPECT_EQ(At(d, 42), (Cell{SJ("×"), 0}));
    EXPECT_EQ(GetCorpsColumn(50), nullptr);
}

}  // namespace

// An officer who dies while he marches with an army leaves it: the army no
// longer lists him, keeps his soldiers, is led by another of its officers or,
// left without units, returns to its city; every invariant of the game holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "rules/officers/Succession.h"
#include "tests/tools/campaign/CampaignWorld.h"
#include "tools/campaign/Invariants.h"

namespace {

class ArmyOfficerDeath : public CampaignWorld {
protected:
    CGameData& Db() { return GetGameData(); }
    CPerson& Person(int32_t id) { return *Db().GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }


    // An army of the city's district standing in the city: the first officer
    // leads it, each listed officer leads a unit of troops 300, 200, ... with
    // a tenth of them wounded; adjutant -1 for none.
    CGunzei& Army(int32_t city, const std::vector<int32_t>& units, int32_t adjutant) {
        CGunzei& army = *Db().GetGunzeiElement().FindFreeGunzei();
        army.Reset();
        army.Set(GunzeiField::leaderId, units.front());
        army.Set(GunzeiField::districtId, Db().GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::district));
        army.Set(GunzeiField::cityId, city);
        int32_t troops = 300;
        for (const int32_t id : units) {
            CButai& unit = *Db().GetButaiElement().GetButai(static_cast<uint32_t>(id));
            unit.Set(ButaiField::leaderId, id);
            unit.Set(ButaiField::troops, troops);
            unit.Set(ButaiField::wounded, troops / 10);
            troops -= 100;
            army.AddUnit(id);
        }
        if (adjutant >= 0) {
            army.Set(GunzeiField::adjutantId, adjutant);
            Person(adjutant).SetLocationArmy(army.GetIndex());
        }
        return army;
    }

    static bool Lists(const CGunzei& army, int32_t officer) {
        for (int s = 0; s < kArmyUnitSlots; ++s)
            if (army.GetUnitId(s) == officer) return true;
        return army.Get(GunzeiField::leaderId) == officer || army.Get(GunzeiField::adjutantId) == officer;
    }

};

TEST_F(ArmyOfficerDeath, TheArmyGoesOnWithoutTheDeadOfficer) {
    struct Case {
        const char* name;
        int units;       // officers 0..units-1 lead units, officer 0 leads the army
        bool adjutant;   // officer 2 marches as the adjutant
        int dead;        // which of the three dies
        int leaderAfter; // which leads the army afterwards, -1: the army has ended
        int32_t troopsKept, woundedKept;  // his soldiers the army carries on
    };
    const Case cases[] = {
        {"a unit's officer", 2, true, 1, 0, 200, 20},
        {"the leader", 2, false, 0, 1, 300, 30},
        {"the adjutant", 2, true, 2, 0, 0, 0},
        {"the only officer", 1, false, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewGame(3);
        std::vector<int32_t> officers;
        const int32_t city = CityWithThreePlainOfficers(officers);
        ASSERT_GE(city, 0);
        CCity& home = *Db().GetCityElement().GetCity(static_cast<uint32_t>(city));
        CGunzei& army = Army(city, std::vector<int32_t>(officers.begin(), officers.begin() + c.units),
                             c.adjutant ? officers[2] : -1);
        const InvariantReport before = CheckInvariants(Db());
        ASSERT_TRUE(before.Ok()) << Joined(before);
        const int32_t cityTroops = home.Get(CityField::troops);
        const int32_t dead = officers[static_cast<std::size_t>(c.dead)];

        RemoveOfficer(Db(), dead, -1, 1, 0);

        EXPECT_EQ(Person(dead).GetStatus(), 5);
        EXPECT_FALSE(Lists(army, dead));
        if (c.leaderAfter >= 0) {
            EXPECT_EQ(army.Get(GunzeiField::leaderId), officers[static_cast<std::size_t>(c.leaderAfter)]);
            EXPECT_EQ(army.Get(GunzeiField::amount12), c.troopsKept);
            EXPECT_EQ(army.Get(GunzeiField::reserveTroops), c.woundedKept);
        } else {
            EXPECT_TRUE(army.IsFree());
            EXPECT_EQ(home.Get(CityField::troops), cityTroops + 300) << "his soldiers come home";
        }
        const InvariantReport after = CheckInvariants(Db());
        EXPECT_TRUE(after.Ok()) << Joined(after);
    }
}

}  // namespace

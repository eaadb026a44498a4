// The invariant check: a world as built passes; each kind of broken state is
// found and named; the check leaves the database as it was.
#include <gtest/gtest.h>

#include <string>

#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/GameData.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/campaign/Invariants.h"
#include "data/files/StateHash.h"

namespace {

class InvariantsTest : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), true);
    }
    // A serving officer standing in a city, and his city.
    int32_t ServingOfficer(int32_t* city) {
        for (uint32_t c = 0; c < 40; ++c)
            if (City(static_cast<int>(c)).GetOfficerCount(CityOfficerList::Serving) > 1) {
                *city = static_cast<int32_t>(c);
                return City(static_cast<int>(c)).GetOfficer(CityOfficerList::Serving, 1)->GetId();
            }
        return -1;
    }
    static std::string Joined(const InvariantReport& r) {
        std::string s;
        for (const std::string& f : r.failures) s += f + "\n";
        return s;
    }
};

TEST_F(InvariantsTest, TheBuiltWorldPasses) {
    const InvariantReport r = CheckInvariants(*db);
    EXPECT_TRUE(r.Ok()) << Joined(r);
}

// Each broken state is reported, with a line that names what is wrong.
TEST_F(InvariantsTest, BrokenStatesAreFound) {
    struct Case {
        const char* name;
        const char* expected;  // part of a failure line
        void (*breakIt)(InvariantsTest&, CGameData&, int32_t officer, int32_t city);
    };
    const Case cases[] = {
        {"dropped from his roster", "cityOfficers differ",
         [](InvariantsTest&, CGameData& d, int32_t o, int32_t c) {
             d.GetCityElement().GetCity(static_cast<uint32_t>(c))->RemoveOfficerFromList(CityOfficerList::Serving, o);
         }},
        {"place field names another city", "not only on city",
         [](InvariantsTest&, CGameData& d, int32_t o, int32_t c) {
             d.GetPersonElement().GetPerson(static_cast<uint32_t>(o))->Set(PersonField::location, (c + 1) % 40);
         }},
        {"also member of an action unit", "is listed in action unit 1299",
         [](InvariantsTest&, CGameData& d, int32_t o, int32_t) {
             CActionUnit* u = d.GetActionUnitElement().Slot(1299);
             u->Set(ActionUnitField::command, kCommandGuard);
             u->Set(ActionUnitField::members, o, 0);
         }},
        {"field out of its range", "field loyalty = 300",
         [](InvariantsTest&, CGameData& d, int32_t o, int32_t) {
             WriteFieldRaw(d.GetPersonElement().GetPerson(static_cast<uint32_t>(o))->Record(), PersonField::loyalty,
                           300);
         }},
        {"captive who is no prisoner", "not its prisoner",
         [](InvariantsTest&, CGameData& d, int32_t o, int32_t) {
             d.GetDistrictElement().GetDistrict(0)->AddCapturedOfficer(o);
         }},
    };
    for (const Case& c : cases) {
        BuildWorld(StandardWorldOptions(), true);
        int32_t city = -1;
        const int32_t officer = ServingOfficer(&city);
        ASSERT_GE(officer, 0);
        c.breakIt(*this, *db, officer, city);
        const InvariantReport r = CheckInvariants(*db);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(Joined(r).find(c.expected), std::string::npos) << c.name << ":\n" << Joined(r);
    }
}

// An officer marching with an army is on the roster of the army's city and,
// beside the army, only in the unit that lent him and waits suspended for him.
TEST_F(InvariantsTest, AnArmysOfficerIsOnItsCitysRosterAndOnlyInTheUnitThatLentHim) {
    struct Case {
        bool suspended, keptOnRoster;
        const char* expected;  // nullptr: passes
    };
    const Case cases[] = {
        {true, true, nullptr},
        {false, true, "is listed in 2 places"},
        {true, false, "is on 0 rosters"},
    };
    for (const Case& c : cases) {
        BuildWorld(StandardWorldOptions(), true);
        int32_t city = -1;
        const int32_t officer = ServingOfficer(&city);
        ASSERT_GE(officer, 0);
        CActionUnit* unit = db->GetActionUnitElement().Slot(1299);
        unit->Set(ActionUnitField::command, kCommandGuard);
        unit->Set(ActionUnitField::members, officer, 0);
        unit->Set(ActionUnitField::homeCity, city);
        unit->Set(ActionUnitField::suspended, c.suspended ? 1 : 0);
        CGunzei* army = db->GetGunzeiElement().Slot(0);
        for (int s = 0; s < kArmyUnitSlots; ++s) army->Set(GunzeiField::unitIds, -1, s);
        army->Set(GunzeiField::adjutantId, -1);
        army->Set(GunzeiField::foreignDistrictId, -1);
        army->Set(GunzeiField::districtId, City(city).Get(CityField::district));
        army->Set(GunzeiField::leaderId, officer);
        army->Set(GunzeiField::unitIds, officer, 0);
        army->Set(GunzeiField::cityId, city);
        db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->SetLocationArmy(0);
        if (!c.keptOnRoster) City(city).RemoveOfficerFromList(CityOfficerList::Serving, officer);
        InvariantReport r;
        CheckOfficerPlaces(*db, r);
        if (!c.expected) {
            CheckDerivedLists(*db, r);
            EXPECT_TRUE(r.Ok()) << Joined(r);
        } else {
            EXPECT_NE(Joined(r).find(c.expected), std::string::npos) << c.expected << ":\n" << Joined(r);
        }
    }
}

// The check changes nothing, even on a broken world: the kept lists stay
// broken (no relink repaired them) and the hash is the same.
TEST_F(InvariantsTest, TheCheckChangesNothing) {
    int32_t city = -1;
    const int32_t officer = ServingOfficer(&city);
    ASSERT_GE(officer, 0);
    City(city).RemoveOfficerFromList(CityOfficerList::Serving, officer);
    const uint64_t hash = StateHash(*db);
    const DerivedLists kept = CaptureDerivedLists(*db, true);
    EXPECT_FALSE(CheckInvariants(*db).Ok());
    EXPECT_EQ(StateHash(*db), hash);
    EXPECT_EQ(CaptureDerivedLists(*db, true), kept);
    EXPECT_FALSE(City(city).IsServingHere(officer));
}

}  // namespace

// A force that ends other than by losing its last city in a war (an event
// ends it, or its ruler dies and the heir the event names is nobody) leaves
// no army or action unit of its own in use: its army is dissolved into its
// city, the work its officers lent to the army ends, and the officers are set
// free standing in the city, listed in no group; every invariant of the game
// holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "events/script/ScriptState.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Succession.h"
#include "tests/tools/campaign/CampaignWorld.h"
#include "tools/campaign/Invariants.h"
#include "tools/events/EventWriter.h"

namespace {

class ForceEndGroups : public CampaignWorld {
protected:
    CGameData& Db() { return GetGameData(); }
    CPerson& Person(int32_t id) { return *Db().GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CCity& City(int32_t id) { return *Db().GetCityElement().GetCity(static_cast<uint32_t>(id)); }


    // A work unit of the city's district from the city, with the officer as
    // its only member.
    CActionUnit& WorkUnit(int32_t city, int32_t officer) {
        CActionUnit& unit = *Db().GetActionUnitElement().FindFreeActionUnit();
        const std::array<int32_t, 5> members{officer, -1, -1, -1, -1};
        unit.SetupWithHouse(3, members, City(city).Get(CityField::district), city, city, 3, 0, 0, -1, -1, -1, -1);
        return unit;
    }

    // An army of the city's district out of the city on a march: the officers
    // lead its troop units of 300 soldiers (a tenth wounded), the first leads
    // it; it carries 500 soldiers more.
    CGunzei& Army(int32_t city, const std::vector<int32_t>& officers) {
        CGunzei& army = *Db().GetGunzeiElement().FindFreeGunzei();
        army.Reset();
        army.Set(GunzeiField::leaderId, officers.front());
        army.Set(GunzeiField::districtId, City(city).Get(CityField::district));
        army.Set(GunzeiField::cityId, city);
        army.Set(GunzeiField::amount12, 500);
        for (const int32_t id : officers) {
            CButai& unit = *Db().GetButaiElement().GetButai(static_cast<uint32_t>(id));
            unit.Set(ButaiField::leaderId, id);
            unit.Set(ButaiField::troops, 300);
            unit.Set(ButaiField::wounded, 30);
            army.AddUnit(id);
        }
        return army;
    }

    // An officer id without a record.
    int32_t Nobody() {
        for (int32_t id = 1499; id >= 0; --id)
            if (!Person(id).IsValid()) return id;
        return -1;
    }

    void Play(const ScriptBlock& block) {
        std::vector<uint8_t> bytes;
        for (uint32_t w : block.Finished())
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
        ScriptState state;
        CRecordingEventScene scene;
        EventResultList results;
        ScriptEnv env{Db(), state, scene, results};
        CEventScriptPlayer player(env, 0);
        RunScript(player, bytes);
    }

    // The first serving officer of a force other than `force`, -1 when none.
    int32_t ServingOfAnotherForce(int32_t force) {
        for (int32_t id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).IsServing() && Person(id).GetForceId() >= 0 &&
                Person(id).GetForceId() != force)
                return id;
        return -1;
    }

    // The force's heir as its own succession order lists him.
    int32_t OrdinaryHeir(int32_t force, int32_t ruler) {
        std::array<uint8_t, 1300> excluded{};
        excluded[static_cast<std::size_t>(ruler)] = 1;
        std::array<int32_t, 1> first{-1};
        return ListRulerSuccessors(Db(), force, excluded, first) > 0 ? first[0] : -1;
    }

    // Plays a script of the one event word.
    void PlayWord(uint32_t word) {
        ScriptBlock block;
        block.Word(word);
        Play(block);
    }
    // The event giving up the city.
    static uint32_t Word65(int32_t city) { return 65u | static_cast<uint32_t>(city) << 8; }

    static uint32_t Word47(int32_t ruler, int32_t heir) {
        return 47u | static_cast<uint32_t>(ruler) << 8 | static_cast<uint32_t>(heir) << 19;
    }

    // A new game of seed 3 at its first city of three plain officers (see
    // CityWithThreePlainOfficers), with the city's force and ruler.
    struct PlainCity {
        std::vector<int32_t> officers;
        int32_t city = -1, force = -1, ruler = -1;
        const CForce* f = nullptr;
    };
    void StartAtPlainCity(PlainCity& at, bool governedByOther = false) {
        NewGame(3);
        at.city = CityWithThreePlainOfficers(at.officers, governedByOther);
        ASSERT_GE(at.city, 0);
        at.force = City(at.city).GetForceId();
        at.f = Db().GetForceElement().GetForce(static_cast<uint32_t>(at.force));
        ASSERT_NE(at.f, nullptr);
        at.ruler = at.f->Get(ForceField::ruler);
    }

    void ExpectTheGameHolds() {
        const InvariantReport r = CheckInvariants(Db());
        EXPECT_TRUE(r.Ok()) << Joined(r);
    }
    void AssertTheGameHolds() {
        const InvariantReport r = CheckInvariants(Db());
        ASSERT_TRUE(r.Ok()) << Joined(r);
    }

    // The force's valid districts.
    std::vector<int32_t> DistrictsOf(int32_t force) {
        std::vector<int32_t> districts;
        for (uint32_t d = 0; d < 40; ++d)
            if (const CDistrict* x = Db().GetDistrictElement().GetDistrict(d); x->IsValid() && x->GetForceId() == force)
                districts.push_back(static_cast<int32_t>(d));
        return districts;
    }
};

struct EndCase {
    const char* name;
    // The event that ends the force: its words for the force and its ruler.
    uint32_t (*word)(int32_t force, int32_t ruler, int32_t nobody);
};

TEST_F(ForceEndGroups, AnEndedForceLeavesNoGroupInUse) {
    const EndCase cases[] = {
        {"the event ends the force",
         [](int32_t force, int32_t, int32_t) { return 48u | static_cast<uint32_t>(force) << 8 | 127u << 16; }},
        {"the ruler dies and the named heir is nobody",
         [](int32_t, int32_t ruler, int32_t nobody) {
             return 47u | static_cast<uint32_t>(ruler) << 8 | static_cast<uint32_t>(nobody) << 19;
         }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlainCity at;
        ASSERT_NO_FATAL_FAILURE(StartAtPlainCity(at));
        const auto& [officers, city, force, ruler, plainForce] = at;
        const CForce& f = *plainForce;
        const std::vector<int32_t> districts = DistrictsOf(force);
        // Officer 1 works in a unit and is lent from it to the army; officer 2
        // works in a unit of his own in the city.
        CActionUnit& lent = WorkUnit(city, officers[1]);
        lent.Set(ActionUnitField::suspended, 1);
        CActionUnit& work = WorkUnit(city, officers[2]);
        CGunzei& army = Army(city, {officers[0], officers[1]});
        ASSERT_NO_FATAL_FAILURE(AssertTheGameHolds());
        const int32_t nobody = Nobody();
        ASSERT_GE(nobody, 0);

        PlayWord(c.word(force, ruler, nobody));

        ASSERT_FALSE(f.IsValid()) << "the force has ended";
        EXPECT_TRUE(army.IsFree());
        EXPECT_FALSE(lent.InUse());
        EXPECT_FALSE(work.InUse());
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
            const CGunzei& g = *Db().GetGunzeiElement().GetGunzei(a);
            if (g.IsFree()) continue;
            EXPECT_EQ(std::count(districts.begin(), districts.end(), g.Get(GunzeiField::districtId)), 0)
                << "army " << a << " of the ended force";
            for (const int32_t o : officers) {
                EXPECT_NE(g.Get(GunzeiField::leaderId), o) << "army " << a;
                for (int s = 0; s < kArmyUnitSlots; ++s) EXPECT_NE(g.GetUnitId(s), o) << "army " << a;
            }
        }
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit& unit = *Db().GetActionUnitElement().GetActionUnit(u);
            if (!unit.InUse()) continue;
            EXPECT_EQ(std::count(districts.begin(), districts.end(), unit.Get(ActionUnitField::district)), 0)
                << "unit " << u << " of the ended force";
        }
        for (const int32_t o : officers) {
            SCOPED_TRACE(o);
            EXPECT_TRUE(Person(o).IsFree());
            EXPECT_EQ(Person(o).Get(PersonField::location), city);
            EXPECT_TRUE(Person(o).IsNone(PersonField::district));
            EXPECT_TRUE(City(city).ListHasOfficer(CityOfficerList::Free, o));
        }
        // The city is nobody's and keeps no soldiers, the army's none either.
        EXPECT_TRUE(City(city).IsNone(CityField::district));
        EXPECT_EQ(City(city).Get(CityField::troops), 0);
        EXPECT_EQ(City(city).Get(CityField::wounded), 0);
        // A silent end of a force leaves the routes to the next refresh (the
        // month end's); everything else holds at once.
        RefreshCityLinks(Db());
        ExpectTheGameHolds();
    }
}

// The ruler dies and the event names an heir who could not be listed as one:
// the force's own succession order chooses instead, and the named officer
// keeps his place. A fit heir named is the one who rules.
TEST_F(ForceEndGroups, AnUnfitNamedHeirLeavesTheSuccessionToItsOrder) {
    struct HeirCase {
        const char* name;
        bool fit;
        // Makes the named heir from the city's plain officer, the ruler and
        // a serving officer of another force; returns his id.
        int32_t (*make)(CGameData& db, int32_t plain, int32_t ruler, int32_t stranger, int32_t city);
    };
    const HeirCase cases[] = {
        {"dead", false, [](CGameData& db, int32_t plain, int32_t, int32_t, int32_t) {
             RemoveOfficer(db, plain, -1, 1, 0);
             return plain;
         }},
        {"captured", false, [](CGameData& db, int32_t, int32_t, int32_t stranger, int32_t city) {
             SetOfficerStatus(db, stranger, 4, city, 1);
             return stranger;
         }},
        {"free", false, [](CGameData& db, int32_t plain, int32_t, int32_t, int32_t city) {
             SetOfficerStatus(db, plain, 2, city, 1);
             return plain;
         }},
        {"of another force", false, [](CGameData&, int32_t, int32_t, int32_t stranger, int32_t) { return stranger; }},
        {"the dying ruler himself", false, [](CGameData&, int32_t, int32_t ruler, int32_t, int32_t) { return ruler; }},
        {"a serving officer of the force", true, [](CGameData&, int32_t plain, int32_t, int32_t, int32_t) { return plain; }},
    };
    for (const HeirCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlainCity at;
        ASSERT_NO_FATAL_FAILURE(StartAtPlainCity(at));
        const auto& [officers, city, force, ruler, plainForce] = at;
        const CForce& f = *plainForce;
        const int32_t stranger = ServingOfAnotherForce(force);
        ASSERT_GE(stranger, 0);
        // The plain officer named is not the one the order would choose.
        const int32_t first = OrdinaryHeir(force, ruler);
        const int32_t plain = officers[0] != first ? officers[0] : officers[1];
        const int32_t heir = c.make(Db(), plain, ruler, stranger, city);
        const int32_t status = Person(heir).GetStatus();
        const int32_t heirForce = Person(heir).GetForceId();
        const int32_t expected = c.fit ? heir : OrdinaryHeir(force, ruler);
        ASSERT_GE(expected, 0);
        if (!c.fit) {
            ASSERT_NE(expected, heir);
        }

        PlayWord(Word47(ruler, heir));

        ASSERT_TRUE(f.IsValid()) << "the force goes on";
        EXPECT_EQ(f.Get(ForceField::ruler), expected);
        EXPECT_TRUE(Person(expected).IsServing());
        EXPECT_EQ(Person(expected).GetForceId(), force);
        EXPECT_TRUE(Person(ruler).IsDead());
        if (heir != ruler && !c.fit) {
            EXPECT_EQ(Person(heir).GetStatus(), status) << "the named officer keeps his place";
            EXPECT_EQ(Person(heir).GetForceId(), heirForce);
        }
        RefreshCityLinks(Db());
        ExpectTheGameHolds();
    }
}

// The event gives up a force's last city: the force ends as it would losing
// the city, its army out in the field dissolving into the city, and nothing
// of it is left, neither a district without a city nor an army or unit.
TEST_F(ForceEndGroups, AForceThatGivesUpItsLastCityEnds) {
    PlainCity at;
    ASSERT_NO_FATAL_FAILURE(StartAtPlainCity(at));
    const auto& [officers, city, force, ruler, plainForce] = at;
    const CForce& f = *plainForce;
    // Its other cities are handed to another force in peace, officers and all.
    const int32_t stranger = ServingOfAnotherForce(force);
    ASSERT_GE(stranger, 0);
    const int32_t otherDistrict = Person(stranger).Get(PersonField::district);
    for (int32_t c = 0; c < 40; ++c)
        if (c != city && City(c).GetForceId() == force) TransferCityToDistrict(Db(), c, otherDistrict, 1, 1, 0, nullptr);
    ASSERT_EQ(CountForceCities(Db(), force), 1);
    ASSERT_TRUE(f.IsValid());
    const std::vector<int32_t> districts = DistrictsOf(force);
    CGunzei& army = Army(city, {officers[0], officers[1]});
    RefreshCityLinks(Db());
    ASSERT_NO_FATAL_FAILURE(AssertTheGameHolds());

    PlayWord(Word65(city));

    EXPECT_FALSE(f.IsValid()) << "the force has ended";
    for (const int32_t d : districts) EXPECT_FALSE(Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(d))->IsValid()) << d;
    EXPECT_TRUE(City(city).IsNone(CityField::district));
    EXPECT_TRUE(army.IsFree());
    for (const int32_t o : officers) {
        SCOPED_TRACE(o);
        EXPECT_TRUE(Person(o).IsFree());
        EXPECT_TRUE(Person(o).IsNone(PersonField::district));
    }
    RefreshCityLinks(Db());
    ExpectTheGameHolds();
}

// The event gives up a city of a force that keeps others: its army out in
// the field and the unit that lent an officer to it stay the force's, homed
// in another of its cities, whose roster the army's officers join; the
// officers in the city itself are set free there.
TEST_F(ForceEndGroups, AnArmyOfAGivenUpCityComesHomeToAnotherCityOfItsForce) {
    struct HomeCase {
        const char* name;
        bool alone;  // the city is the only one of its district
    };
    const HomeCase cases[] = {{"the district keeps other cities", false}, {"the only city of its district", true}};
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlainCity at;
        ASSERT_NO_FATAL_FAILURE(StartAtPlainCity(at, c.alone));
        const auto& [officers, city, force, ruler, plainForce] = at;
        const CForce& f = *plainForce;
        ASSERT_GT(CountForceCities(Db(), force), 1);
        int32_t district = City(city).Get(CityField::district);
        if (c.alone) {
            // The city becomes a district of its own, led by its governor.
            const std::array<int32_t, 1> one{city};
            district = CreateDistrict(Db(), City(city).Get(CityField::governor), force, one);
            ASSERT_GE(district, 0);
            ASSERT_EQ(City(city).Get(CityField::district), district);
            ASSERT_EQ(City(city).GetForceId(), force);
        }
        CActionUnit& lent = WorkUnit(city, officers[1]);
        lent.Set(ActionUnitField::suspended, 1);
        CGunzei& army = Army(city, {officers[0], officers[1]});
        UpdateCityIsolation(Db());
        ASSERT_NO_FATAL_FAILURE(AssertTheGameHolds());

        PlayWord(Word65(city));

        ASSERT_TRUE(f.IsValid());
        EXPECT_TRUE(City(city).IsNone(CityField::district));
        ASSERT_FALSE(army.IsFree());
        const int32_t home = army.Get(GunzeiField::cityId);
        ASSERT_NE(home, city);
        EXPECT_EQ(City(home).GetForceId(), force);
        EXPECT_EQ(army.GetForceId(), force);
        EXPECT_TRUE(lent.InUse());
        EXPECT_EQ(lent.Get(ActionUnitField::homeCity), home);
        for (const int32_t o : {officers[0], officers[1]}) {
            SCOPED_TRACE(o);
            EXPECT_TRUE(Person(o).IsServing());
            EXPECT_EQ(Person(o).GetForceId(), force);
            EXPECT_EQ(Person(o).GetGunzei(), &army);
            EXPECT_TRUE(City(home).ListHasOfficer(CityOfficerList::Serving, o));
            EXPECT_FALSE(City(city).ListHasOfficer(CityOfficerList::Serving, o));
        }
        EXPECT_TRUE(Person(officers[2]).IsFree());
        EXPECT_EQ(Person(officers[2]).Get(PersonField::location), city);
        const CDistrict& d = *Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
        EXPECT_TRUE(!d.IsValid() || d.GetCityCount() > 0) << "no district is left without a city";
        if (c.alone) {
            EXPECT_FALSE(d.IsValid()) << "the district without a city is dissolved";
        }
        const CDistrict* armyDistrict =
            Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(army.Get(GunzeiField::districtId)));
        ASSERT_NE(armyDistrict, nullptr);
        EXPECT_TRUE(armyDistrict->IsValid());
        // The cities the loss cuts off from their ruler are marked at the month
        // end, as after any handover an event makes.
        UpdateCityIsolation(Db());
        ExpectTheGameHolds();
    }
}

}  // namespace


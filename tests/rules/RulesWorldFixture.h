// A small controlled world for the leader, roster, city, economy, negotiation
// and command tests: the world builder's six-city ring, loaded and reset, then
// emptied of officers, districts and forces so each test places exactly the
// records it needs. No rule hook is installed (the rules compute their values
// themselves); a call to a missing hook fails the test. Balance parameters a
// test sets are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/core/SharedQueries.h"
#include "tests/data/DatabaseFixture.h"
#include "tools/world/World.h"

// Builds a generated database, wipes its records to neutral values and offers helpers that put
// back just the records a test names. The wipe runs in SetUp after the build and the reset, so
// helpers must be called later, from a test body or from a derived SetUp that calls this one
// first. A city reaches its force through its district, so CityInDistrict and MakeForce have to
// name the same district. Facility relies on the design table laid out in SetUp. MakeForce and
// PlanAgainst end with a rebuild so that derived data follows the fields they write.
class RulesWorld : public DatabaseFixture {
public:
    CRuleHookScope hookScope;
    CWorldBuilder builder{SmallWorldOptions(6, 2)};

    void SetUp() override {
        builder.Build(*db);
        db->ResetGameData();
        RuleHooks hooks;
        InstallObjectSortHooks(hooks);
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        SetRuleHooks(hooks);
        // ADD_FAILURE does not stop the test, so one run can report several missing operations by
        // name.
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        // A zeroed person is not yet a usable officer: its reference fields read 0, itself a valid
        // id, until Officer writes -1 into them.
        for (uint32_t id = 0; id < 1500; ++id) std::memset(Person(static_cast<int>(id)).Record(), 0, 292);
        for (uint32_t d = 0; d < 40; ++d) {
            CDistrict& district = District(static_cast<int>(d));
            district.Set(DistrictField::id, static_cast<int32_t>(d));
            district.Set(DistrictField::force, -1);
            district.Set(DistrictField::viceroy, -1);
            district.Set(DistrictField::gold, 0);
            district.Set(DistrictField::food, 0);
        }
        for (uint32_t f = 0; f < 40; ++f) {
            CForce& force = Force(static_cast<int>(f));
            // Both records are cleared first, so the reference fields must be set to -1
            // afterwards; a 0 left there would read as officer 0, plan 0 or force 0.
            std::memset(force.Record(), 0, 800);
            std::memset(force.StateRecord(), 0, 192);
            force.Set(ForceField::id, static_cast<int32_t>(f));
            force.Set(ForceField::ruler, -1);
            force.Set(ForceField::activeHisaku, -1);
            force.Set(ForceField::researchActionUnit, -1);
            force.SetState(ForceStateField::hisakuTargetForce, -1);
            force.SetState(ForceStateField::requestForce, -1);
            force.SetState(ForceStateField::requestTargetCity, -1);
            for (int i = 0; i < 3; ++i) force.Set(ForceField::secretPlans, -1, i);
        }
        for (uint32_t c = 0; c < 40; ++c) {
            CCity& city = City(static_cast<int>(c));
            // The persons on these rosters were zeroed above; Officer fills the lists again.
            city.ClearOfficerLists();
            city.Set(CityField::district, -1);
            city.Set(CityField::governor, -1);
            city.Set(CityField::troops, 0);
            city.Set(CityField::wounded, 0);
            city.Set(CityField::facilitySlotCount, 0);
            city.Set(CityField::battlefieldA, -1);
            city.Set(CityField::battlefieldB, -1);
            for (int i = 0; i < 12; ++i) city.Set(CityField::cityTechs, -1, i);
            // Cities 6 to 39 stay without neighbours. The first six are linked again below, city 0
            // to 5 and 1 for example.
            for (int i = 0; i < 6; ++i) city.Set(CityField::neighbours, -1, i);
        }
        // The ring 0-1-2-3-4-5-0.
        for (int c = 0; c < 6; ++c) Neighbours(c, {(c + 5) % 6, (c + 1) % 6});
        // 480 houses are 40 cities with 12 slots each, the layout that House indexes.
        for (uint32_t h = 0; h < 480; ++h) {
            CHouse& house = *db->GetHouseElement().GetHouse(h);
            house.Set(HouseField::designId, -1);
            house.Set(HouseField::buildState, 0);
            house.SetWorkerId(-1);
        }
        for (uint32_t d = 0; d < 40; ++d) {
            CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(d);
            design.Set(HouseDesignField::id, static_cast<int32_t>(d));
            // Five levels per kind: design 7 becomes kind 1, level 3, and Facility computes the
            // same number back as 1 x 5 + 3 - 1.
            design.Set(HouseDesignField::houseKind, static_cast<int32_t>(d / 5));
            design.Set(HouseDesignField::level, static_cast<int32_t>(d % 5 + 1));
        }
        for (uint32_t t = 0; t < 300; ++t) std::memset(db->GetItemElement().GetItem(t)->Record(), 0, 76);
        for (uint32_t u = 0; u < db->GetActionUnitElement().GetCount(); ++u) db->GetActionUnitElement().Get(u)->Clear();
        for (uint32_t a = 0; a < db->GetGunzeiElement().GetCount(); ++a)
            db->GetGunzeiElement().Get(a)->Set(GunzeiField::leaderId, -1);
        db->SetProgress(ProgressField::emperor, -1);
        // Runs after the plans and their targets were set to -1, so the effects are derived from
        // the emptied forces.
        db->GetForceElement().RebuildHisakuEffects();
    }
    // --- records ---------------------------------------------------------------------
    CItem& Item(int id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    CHouse& House(int city, int slot) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot)); }

    // Replaces the whole list: the ids fill the first entries and the rest up to six become -1.
    // Only this city's side is written, so a two-way link needs a second call for the other city.
    void Neighbours(int city, std::initializer_list<int> ids) {
        int i = 0;
        for (int id : ids) City(city).Set(CityField::neighbours, id, i++);
        for (; i < 6; ++i) City(city).Set(CityField::neighbours, -1, i);
    }
    // Force f with its ruler and its ruler's district d (district id = d).
    CForce& MakeForce(int f, int ruler, int d) {
        CForce& force = Force(f);
        force.Set(ForceField::ruler, ruler);
        District(d).Set(DistrictField::force, f);
        District(d).Set(DistrictField::viceroy, ruler);
        // Comes after the district has received its force, so that the rebuild sees the new owner.
        force.RebuildDistricts();
        return force;
    }
    void CityInDistrict(int city, int d) { City(city).Set(CityField::district, d); }
    // Force 0 (ruler 10) holds cities 0, 1 through district 0; force 1 (ruler
    // 20) holds cities 2, 3 through district 2.
    void MakeTwoForces() {
        CityInDistrict(0, 0);
        CityInDistrict(1, 0);
        CityInDistrict(2, 2);
        CityInDistrict(3, 2);
        Officer(10, 3, 0, 0);
        Officer(20, 3, 2, 2);
        MakeForce(0, 10, 0);
        MakeForce(1, 20, 2);
    }
    // A named officer: no kin, given status, district (-1 none) and place;
    // a serving officer in a city enters its roster.
    CPerson& Officer(int id, int status, int district, int location, int leadership = 50) {
        // Fields not written here keep their earlier value, zero after SetUp. Kin and abilities
        // are overwritten, so a test that wants a father or a single differing ability sets it
        // after this call.
        CPerson& p = Person(id);
        p.Set(PersonField::id, id);
        p.SetText(PersonField::givenName, "Of");
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict, &PersonField::refusedForce})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        p.Set(PersonField::status, status);
        p.Set(PersonField::district, district);
        p.Set(PersonField::location, location);
        p.Set(PersonField::birthYear, 160);
        p.Set(PersonField::serviceStartYear, db->GetCurrentYear());
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*f, leadership);
        p.Set(PersonField::injury, 0);
        // The roster entry needs status 3 and a city number from 0 to 39; otherwise only the
        // person record is written.
        if (status == 3 && location >= 0 && location < 40) City(location).AddOfficerToList(CityOfficerList::Serving, id);
        return p;
    }
    // A facility of design kind x 5 + level - 1 in a city slot, finished (state 1).
    CHouse& Facility(int city, int slot, int kind, int level, int buildState = 1) {
        CCity& c = City(city);
        // Raises the slot count but never lowers it: slot 3 in an empty city makes it 4, while a
        // count of 6 set by the test stays.
        if (c.Get(CityField::facilitySlotCount) <= slot) c.Set(CityField::facilitySlotCount, slot + 1);
        CHouse& h = House(city, slot);
        h.Set(HouseField::slotIndex, city * 12 + slot);
        h.Set(HouseField::designId, kind * 5 + level - 1);
        h.Set(HouseField::buildState, buildState);
        h.Set(HouseField::upgradeTurns, 0);
        return h;
    }
    // Force `source` runs secret plan `plan` against force `target`.
    void PlanAgainst(int source, int plan, int target) {
        Force(source).Set(ForceField::activeHisaku, plan);
        Force(source).SetState(ForceStateField::hisakuTargetForce, target);
        // Without this the effects would still reflect the plans as they stood before the two
        // writes.
        db->GetForceElement().RebuildHisakuEffects();
    }
};

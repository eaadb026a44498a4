// A small hand-laid world for the negotiation rules: a ring of eight cities
// from the world builder, four forces (force f rules district f; officer f is
// its ruler and viceroy), every treaty, relation, store and technique set to
// plain values, a fixed balance table (restored afterwards) and the
// negotiation services cleared. Tests change single fields and ask again.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/Distances.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "tools/world/World.h"

// Builds a generated world before each test and then flattens it, so that a rule's answer depends
// only on what the test itself changes. SetUp saves the global balance parameters, builds the
// database, overwrites records table by table, and finally places cities and rulers through the
// same helpers the tests use. The helpers write record fields directly. City ownership is also
// mirrored in derived district and force lists, so a test that calls Own must call Relink before
// asking a rule that reads those lists. TearDown writes the saved parameters back, since they live
// outside the database and would outlast it.
class NegotiationWorld : public ::testing::Test {
public:
    static constexpr int kCities = 8;
    static constexpr int kForces = 4;

    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    CDistanceServiceScope distanceScope;
    std::array<int32_t, kAdjustParamCount> savedParams{};

    void SetUp() override {
        // The whole table is saved before the first Param call; saving and setting in one mixed
        // pass could store a 1 as the old value of a parameter.
        for (int i = 0; i < kAdjustParamCount; ++i) savedParams[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
        for (int i = 0; i < kAdjustParamCount; ++i) Param(i, 1);
        Param(290, 1);  // force rate: 100 x 1 x 100 / 100 = 100 percent
        Param(314, 0);
        Param(489, 3);    // a treaty of at most 3 months is ending
        SetDistanceServices(DistanceServices{});

        // The builder runs first because the loops below overwrite what it placed; building later
        // would bring its own owners, officers and relations back.
        CWorldBuilder builder(SmallWorldOptions(kCities, kForces));
        builder.Build(*db);
        db->SetProgress(ProgressField::monthCounter, 10);
        db->SetProgress(ProgressField::emperor, -1);
        db->SetProgress(ProgressField::coalitionTarget, -1);
        db->SetProgress(ProgressField::lifespanMode, 0);
        for (uint32_t i = 0; i < CPersonElement::kCapacity; ++i) {
            CPerson& p = *db->GetPersonElement().Slot(i);
            // Slots without a valid officer are skipped, so an officer that Serve or Imprison
            // first names in such a slot does not have the plain values set below.
            if (!p.IsValid()) continue;
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Free));
            p.Set(PersonField::district, -1);
            p.Set(PersonField::location, -1);
            // Equal abilities with no growth make officers interchangeable until a test raises one
            // of them.
            for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                       &PersonField::politics})
                p.Set(*f, 50);
            for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                       &PersonField::growthIntelligence, &PersonField::growthPolitics})
                p.Set(*f, 0);
            for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
            // For a parent, -1 means none, while 0 would point at officer 0, the ruler of force 0.
            for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                       &PersonField::swornGroup, &PersonField::courtRank})
                p.Set(*f, -1);
            for (int k = 0; k < 3; ++k) p.Set(PersonField::spouses, -1, k);
            for (int k = 0; k < 5; ++k) {
                p.Set(PersonField::liked, -1, k);
                p.Set(PersonField::disliked, -1, k);
            }
            p.Set(PersonField::compatibility, 0);
            p.Set(PersonField::grade, 0);
            p.Set(PersonField::injury, 0);
            p.SetFirstItem(nullptr);  // no treasures: no ability bonuses
        }
        for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
            CCity& city = *db->GetCityElement().Slot(c);
            city.Set(CityField::district, -1);
            city.Set(CityField::troops, 0);
            city.Set(CityField::wounded, 0);
            city.Set(CityField::facilitySlotCount, 0);
            for (int k = 0; k < 12; ++k) city.Set(CityField::cityTechs, -1, k);
            // Officers were just set to no location, so the rosters must be emptied too; Serve
            // then lists the four rulers again.
            city.ClearOfficerLists();
        }
        for (uint32_t d = 0; d < 40; ++d) {
            CDistrict& district = *db->GetDistrictElement().Slot(d);
            district.Set(DistrictField::id, static_cast<int32_t>(d));
            // District 2 gets force 2 and viceroy 2, while district 4 and those above it get -1
            // for both and belong to nobody.
            district.Set(DistrictField::force, d < kForces ? static_cast<int32_t>(d) : -1);
            district.Set(DistrictField::viceroy, d < kForces ? static_cast<int32_t>(d) : -1);
            district.Set(DistrictField::gold, 0);
            district.Set(DistrictField::food, 0);
        }
        for (uint32_t f = 0; f < 40; ++f) {
            CForce& force = *db->GetForceElement().Slot(f);
            force.Set(ForceField::id, static_cast<int32_t>(f));
            force.Clear();
            // Set after Clear so that these values stand; -1 is no target, whereas 0 would name a
            // real city.
            force.SetState(ForceStateField::requestTargetCity, -1);
            force.SetState(ForceStateField::hisakuTargetForce, -1);
            force.Set(ForceField::credit, 0);
            for (int i = 0; i < 35; ++i) force.Set(ForceField::techLimits, 0, i);
            // Only the four forces in play get a ruler and the even relation of 50, which is
            // written for all 40 slots, their own included.
            if (f < kForces) {
                force.Set(ForceField::ruler, static_cast<int32_t>(f));
                for (int i = 0; i < 40; ++i) force.Set(ForceField::relation, 50, i);
            }
        }
        for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
            CGunzei& army = *db->GetGunzeiElement().Slot(g);
            army.Set(GunzeiField::leaderId, -1);
            army.Set(GunzeiField::districtId, -1);
            army.Set(GunzeiField::targetCityId, -1);
        }
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u)
            db->GetActionUnitElement().Slot(u)->Set(ActionUnitField::command, -1);
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
            CItem& item = *db->GetItemElement().Slot(i);
            item.SetText(ItemField::name, "");
            item.Set(ItemField::ownerForceId, -1);
            item.Set(ItemField::ownerPersonId, -1);
            // The links between items go together with the first item of each valid officer,
            // cleared above, so no old chain of treasures survives.
            item.SetNextOwnedItem(nullptr);
        }
        // Force f holds cities 2f and 2f+1; its ruler stands in city 2f.
        for (int c = 0; c < kCities; ++c) Own(c, c / 2);
        // Force 3, for example, holds cities 6 and 7 (6 / 2 and 7 / 2 are both 3), and officer 3
        // serves district 3 in city 6.
        for (int f = 0; f < kForces; ++f) Serve(f, f, 2 * f);
        // Comes last because it reads the district that Own wrote into each city.
        Relink();
    }

    // GoogleTest also calls this after a failed test, so parameters a test changed through Param
    // are put back either way.
    void TearDown() override {
        for (int i = 0; i < kAdjustParamCount; ++i) Param(i, savedParams[static_cast<std::size_t>(i)]);
    }

    static void Param(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }

    // These accessors cast the id to unsigned and dereference the slot, so -1 for none must not be
    // passed.
    CPerson& Person(int id) { return *db->GetPersonElement().Slot(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().Slot(static_cast<uint32_t>(id)); }
    CForce& Force(int id) { return *db->GetForceElement().Slot(static_cast<uint32_t>(id)); }
    CDistrict& District(int id) { return *db->GetDistrictElement().Slot(static_cast<uint32_t>(id)); }
    CItem& Item(int id) { return *db->GetItemElement().Slot(static_cast<uint32_t>(id)); }

    // City c held by district d (-1 none); the forces' district lists follow.
    void Own(int c, int d) { City(c).Set(CityField::district, d); }
    // Derives lists from ownership only; the officer rosters of the cities are left as they are.
    void Relink() {
        for (uint32_t d = 0; d < 40; ++d) {
            CDistrict& district = *db->GetDistrictElement().Slot(d);
            // Emptied first, so that repeated calls do not list a city twice and a city that
            // changed hands leaves its former district.
            district.ClearCities();
            for (int c = 0; c < kCities; ++c)
                if (City(c).Get(CityField::district) == static_cast<int32_t>(d)) district.AddCity(c);
        }
        for (uint32_t f = 0; f < 40; ++f) db->GetForceElement().Slot(f)->RebuildDistricts();
    }
    // An officer serving district d in city c (listed in its serving roster).
    void Serve(int officer, int d, int c) {
        CPerson& p = Person(officer);
        if (!p.IsValid()) p.SetText(PersonField::givenName, "x");
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Serving));
        p.Set(PersonField::district, d);
        p.Set(PersonField::location, c);
        // Only adds to this roster: serving ruler 0 in city 3 after SetUp moves his location but
        // leaves him listed in city 0 as well.
        City(c).AddOfficerToList(CityOfficerList::Serving, officer);
    }
    // An officer of district d held prisoner in city c.
    void Imprison(int officer, int d, int c) {
        // The district is the prisoner's own, not the captor's: Imprison(10, 1, 4) puts officer 10
        // of district 1 in city 4, which force 2 holds after SetUp.
        CPerson& p = Person(officer);
        if (!p.IsValid()) p.SetText(PersonField::givenName, "x");
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Prisoner));
        p.Set(PersonField::district, d);
        p.Set(PersonField::location, c);
        City(c).AddOfficerToList(CityOfficerList::Prisoners, officer);
    }
    // A treasure held in the store of a force.
    CItem& Treasure(int id, int force, int worth) {
        CItem& t = Item(id);
        t.SetText(ItemField::name, "t");
        t.Set(ItemField::id, id);
        // The owning person stays -1 from SetUp, which keeps the treasure in the store instead of
        // with an officer.
        t.Set(ItemField::ownerForceId, force);
        t.Set(ItemField::value, worth);
        t.Set(ItemField::grantedSkill, -1);
        t.Set(ItemField::effectKind, 0);
        t.Set(ItemField::effectValue, 0);
        t.Set(ItemField::itemKind, 0);
        t.Set(ItemField::state, 1);
        return t;
    }
    // Each force keeps its own count, indexed by the other, so both are written: Alliance(0, 2, 3)
    // sets 3 months in force 0 for force 2 and in force 2 for force 0.
    void Alliance(int a, int b, int months) {
        Force(a).SetAllianceMonths(months, b);
        Force(b).SetAllianceMonths(months, a);
    }
    void Ceasefire(int a, int b, int months) {
        Force(a).SetCeasefireMonths(months, b);
        Force(b).SetCeasefireMonths(months, a);
    }
    // A help request held by force `holder`: asked by `from` to attack `city`.
    void Request(int holder, int from, int city) {
        // A force has one pair of request fields, so a second call for the same holder replaces
        // the first request.
        Force(holder).SetState(ForceStateField::requestForce, from);
        Force(holder).SetState(ForceStateField::requestTargetCity, city);
    }
};

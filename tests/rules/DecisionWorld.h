// A small synthetic world for the decision rules (recruitment, foreign deals,
// sorties): five cities in a ring 0-1-2-3-4-0 from the world builder, force 0
// holding city 0 through district 0 and force 1 holding city 2 through
// district 1 (cities 1, 3 and 4 ownerless), rulers 0 and 1. Tests make their
// own officers from id 100 on and set the balance parameters they read; both
// are put back afterwards. The fame of a force is its credit and its
// technique values are its stored levels (installed rule operations); any
// other rule operation a rule asks for fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "tests/data/DatabaseFixture.h"
#include "tools/world/World.h"

class DecisionWorld : public DatabaseFixture {
protected:
    CRuleHookScope hookScope;
    CWorldBuilder builder{SmallWorldOptions(5, 2)};

    void SetUp() override {
        builder.Build(*db);
        db->ResetGameData();
        RuleHooks hooks{};
        hooks.forceLevel = [](const CForce& f) { return f.Get(ForceField::credit); };
        hooks.forceTechValue = [](const CForce& f, int32_t i) {
            return i >= 0 && i <= 34 ? f.Get(ForceField::techLevels, i) : 0;
        };
        SetRuleHooks(hooks);
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
        for (uint32_t c = 0; c < 5; ++c) City(static_cast<int>(c)).ClearOfficerLists();
        for (int f = 0; f < 2; ++f) {
            Force(f).Set(ForceField::activeHisaku, -1);
            Force(f).Set(ForceField::credit, 0);
            Force(f).Set(ForceField::isPlayer, 0);
            for (int o = 0; o < 40; ++o) {
                Force(f).SetAllianceMonths(0, o);
                Force(f).SetCeasefireMonths(0, o);
            }
        }
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) db->GetGunzeiElement().GetGunzei(a)->Reset();
        for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity; ++a)
            db->GetForeignerGunzeiElement().GetForeignerGunzei(a)->Reset(*db);
        for (uint32_t h = 0; h < 60; ++h) House(static_cast<int>(h)).Set(HouseField::designId, -1);
        db->GetTacticsElement().SetCount(100);
        db->GetHisakuElement().SetCount(60);
        db->GetForceElement().RebuildHisakuEffects();
    }
    // --- records ----------------------------------------------------------------------
    CItem& Item(int id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    CHouse& House(int id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    CHouseDesign& Design(int id) { return *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id)); }
    CGunzei& Army(int id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CTactics& Tactic(int id) { return *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(id)); }
    CHisaku& Plan(int id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }

    // A fresh officer: named, plain abilities (50), no kin, no relations, no
    // skills, no tactic plans, compatibility 0, the given status, district and place.
    CPerson& Officer(int id, int status, int district, int location) {
        CPerson& p = Person(id);
        p.Set(PersonField::id, id);
        p.SetText(PersonField::givenName, "Of");
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict, &PersonField::refusedForce})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked,
                                   &PersonField::hisaku})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*f, 50);
        for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics, &PersonField::injury,
                                   &PersonField::compatibility, &PersonField::troopType, &PersonField::hasActed,
                                   &PersonField::loyalty, &PersonField::honour})
            p.Set(*f, 0);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        p.Set(PersonField::tactic, 0);
        p.Set(PersonField::status, status);
        p.Set(PersonField::district, district);
        p.Set(PersonField::location, location);
        p.Set(PersonField::birthYear, 160);
        p.SetFirstItem(nullptr);
        return p;
    }
    // A serving officer of a district standing in a city, on its roster.
    CPerson& Serving(int id, int district, int city) {
        CPerson& p = Officer(id, 3, district, city);
        City(city).AddOfficerToList(CityOfficerList::Serving, id);
        return p;
    }
    // Plain values for a ruler used as a reference.
    void PlainRuler(int force) {
        CPerson& r = Person(force);
        for (const FieldSpec* f : {&PersonField::liked, &PersonField::disliked, &PersonField::spouses})
            for (int k = 0; k < f->count; ++k) r.Set(*f, -1, k);
        for (const FieldSpec* f : {&PersonField::father, &PersonField::mother, &PersonField::swornGroup,
                                   &PersonField::bloodline})
            r.Set(*f, -1);
        r.Set(PersonField::compatibility, 0);
    }
    // A tactic record with the values the sortie rules read.
    void SetTactic(int id, int32_t value6, int32_t areaShape) {
        CTactics& t = Tactic(id);
        t.Set(TacticsField::id, id);
        t.Set(TacticsField::tacticValues[6], value6);
        t.Set(TacticsField::areaShape, areaShape);
    }
    // Gives a city's district to another district (and so to its force), or none.
    void SetCityDistrict(int city, int district) { City(city).Set(CityField::district, district); }
};

// The tribe world (two forces and the six tribes, force 0 the player's) with a
// scripted negotiation player interface installed, and helpers that send an
// envoy on a diplomatic mission.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/District.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "strategy/diplomacy/NegotiationPlayerUi.h"
#include "tests/strategy/month/TribeWorld.h"

class DiplomacyWorld : public TribeWorld {
protected:
    void SetUp() override {
        TribeWorld::SetUp();
        oldUi = SetNegotiationPlayerUi(&ui);
        Prepare();
    }
    void TearDown() override {
        SetNegotiationPlayerUi(oldUi);
        TribeWorld::TearDown();
    }
    // Plain values after every (re)build: no skills, no mishaps, even relations.
    void Prepare() {
        SetMonths(30);
        SetParam(477, 0);  // no envoy mishap
        for (int id = 0; id < 1500; ++id)
            if (Person(id).IsValid()) Person(id).SetSkill(9, 0);
        for (int f = 0; f < 2; ++f)
            for (int g = 0; g < 2; ++g)
                if (f != g) Force(f).SetRelationValue(50, g);
    }
    // Plain bands of the tribe deals: every deal has a price and an amount, no haggle.
    void PlainDealBands() {
        SetParams(718, 763, 1000);
        SetParams(810, 830, 2000);
        SetParams(1026, 1031, 1000);
        SetParams(1036, 1101, 5000);
        SetParam(351, 10);
        SetParam(717, 100);
        SetParams(1102, 1113, 0);  // no haggle
    }
    // The balance values the negotiation tests start from: every value 50, then the
    // fixed values of the negotiation rules below.
    void PlainNegotiationBalance() {
        SetParams(0, kAdjustParamCount - 1, 50);
        for (const auto& [index, value] : {std::pair<int, int32_t>{290, 1}, {431, 100}, {314, 10}, {366, 0},
                                           {369, 100}, {370, 100}, {371, 0}, {367, 10000000}, {67, 10000000},
                                           {372, 100}, {368, 500000}, {364, 0}, {477, 0}})
            SetParam(index, value);
    }
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    // The n-th officer of the force who is not its ruler and serves the
    // ruler's district, by id.
    int32_t OfficerOf(int32_t force, int n = 0) {
        const int32_t district = Person(Ruler(force)).Get(PersonField::district);
        for (int id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.GetForceId() == force && p.IsInCity() && !p.IsRuler() && !p.HasActionUnit() &&
                p.Get(PersonField::district) == district && n-- == 0)
                return id;
        }
        return -1;
    }
    // A diplomatic mission of the officer to the target, with the intent (or deal kind) and city.
    CActionUnit& Mission(int32_t envoy, int32_t target, int32_t intent, int32_t city = -1) {
        CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
        const std::array<int32_t, 5> members{envoy, -1, -1, -1, -1};
        const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
        unit->Setup(kCommandDiplomacy, members, Person(envoy).Get(PersonField::district), Person(envoy).GetCityId(),
                    target, 0, 0, 0, 0, houses, intent, city, -1);
        unit->Set(ActionUnitField::dealValueA, intent);  // -1: none
        unit->Set(ActionUnitField::dealValueB, city);
        return *unit;
    }
    // The strong force outranks the weak one (treasure 178's fame) and its
    // border cities hold far more troops than the weak force has.
    void Overwhelm(int strong, int weak) {
        // The weak force holds a neighbour of the strong ruler's city.
        CCity& home = RulerCity(strong);
        for (int i = 0; i < 6; ++i) {
            const int32_t n = home.Get(CityField::neighbours, i);
            if (n < 0 || n >= 6 || City(n).GetForceId() == strong) continue;
            if (City(n).GetForceId() != weak)
                City(n).Set(CityField::district, Person(Ruler(weak)).Get(PersonField::district));
            break;
        }
        db->RelinkGameData();
        CItem& seal = *db->GetItemElement().GetItem(178);
        seal.Set(ItemField::ownerForceId, strong);
        seal.Set(ItemField::ownerPersonId, -1);
        seal.Set(ItemField::effectValue, 5000);
        for (int f : {strong, weak}) {
            Force(f).SetAllianceMonths(0, f == strong ? weak : strong);
            Force(f).SetCeasefireMonths(0, f == strong ? weak : strong);
        }
        for (int c = 0; c < 6; ++c) {
            City(c).Set(CityField::wounded, 0);
            if (City(c).GetForceId() == weak) City(c).Set(CityField::troops, 0);
            if (City(c).GetForceId() == strong) City(c).Set(CityField::troops, 999999);
        }
    }
    CDistrict& RulerDistrict(int f) { return District(Person(Ruler(f)).Get(PersonField::district)); }
    CCity& RulerCity(int f) { return City(Person(Ruler(f)).GetCityId()); }
    // The steps the interface was asked for, by mode.
    std::vector<int32_t> StepModes() const {
        std::vector<int32_t> out;
        for (const auto& p : ui.sent) out.push_back(p.mode);
        return out;
    }
    // True when a message id appears among the entries.
    bool Shown(const std::string& id) const {
        for (const auto& e : messages.entries)
            if (e.text.rfind(id + " ", 0) == 0 || e.text == id) return true;
        return false;
    }

    CScriptedNegotiationPlayerUi ui;
    INegotiationPlayerUi* oldUi = nullptr;
};

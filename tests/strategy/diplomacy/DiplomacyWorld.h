// The tribe world (two forces and the six tribes, force 0 the player's) with a
// scripted negotiation player interface installed, and helpers that send an
// envoy on a diplomatic mission.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/ActionUnit.h"
#include "data/District.h"
#include "data/Person.h"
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
    int32_t Ruler(int f) { return Force(f).Get(ForceField::ruler); }
    // The n-th officer of the force who is not its ruler, by id.
    int32_t OfficerOf(int32_t force, int n = 0) {
        for (int id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.GetForceId() == force && p.IsInCity() && !p.IsRuler() && !p.HasActionUnit() &&
                n-- == 0)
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
        return *unit;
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

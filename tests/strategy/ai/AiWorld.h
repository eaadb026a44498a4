// A small ring world for the strategic AI's tests: the world rules, a manager
// of the test's own installed as the program's, and helpers that hand cities
// to districts, set treaties and list what the AI left in the database.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/StrategyAlgo.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/rules/SaveBodyBytes.h"

class AiWorld : public RelinkedWorld {
protected:
    // cities: ring size (3-10), or 40 for the standard world (its own forces);
    // forces: forces with a ruler.
    explicit AiWorld(int cities = 8, int forces = 3) : cities_(cities), forces_(forces) {}

    void SetUp() override {
        InstallWorldRules();
        BuildWorld(cities_ == 40 ? StandardWorldOptions() : SmallWorldOptions(cities_, forces_), true);
        oldManager_ = SetStrategyAiManager(&manager);
    }
    void TearDown() override {
        SetStrategyAiManager(oldManager_);
        SetAiCityWorkTables({}, {}, {});
        RelinkedWorld::TearDown();
    }

    // The city's district (-1: unheld); call Relink() after the changes.
    void Hold(int32_t city, int32_t district) { City(city).Set(CityField::district, district); }
    void Relink() { db->RelinkGameData(); }
    // A treaty between two forces (both directions) of `months` (0: none).
    void Treaty(int32_t a, int32_t b, int32_t months) {
        Force(a).Set(ForceField::ceasefireMonths, months, b);
        Force(b).Set(ForceField::ceasefireMonths, months, a);
    }
    void NoTreaties() {
        for (int a = 0; a < 40; ++a)
            for (int b = 0; b < 40; ++b) {
                Force(a).Set(ForceField::ceasefireMonths, 0, b);
                Force(a).Set(ForceField::allianceMonths, 0, b);
            }
    }
    int32_t Neighbour(int32_t city, int slot) { return City(city).Get(CityField::neighbours, slot); }

    // The action units in use, one line each: command, home city, target and members.
    std::vector<std::string> ListUnits() {
        std::vector<std::string> out;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (!unit || unit->GetCommand() == kActionUnitFree) continue;
            std::string line = "cmd " + std::to_string(unit->GetCommand()) + " home " +
                               std::to_string(unit->Get(ActionUnitField::homeCity)) + " target " +
                               std::to_string(unit->Get(ActionUnitField::target)) + " members";
            for (int m = 0; m < kActionUnitMembers; ++m)
                if (unit->GetMemberId(m) >= 0) line += " " + std::to_string(unit->GetMemberId(m));
            out.push_back(line);
        }
        return out;
    }

    // The serving officers listed in the cities, city by city (at most n).
    std::vector<int32_t> ListedOfficers(size_t n) {
        std::vector<int32_t> out;
        for (int c = 0; c < 40 && out.size() < n; ++c)
            for (int32_t i = 0; i < City(c).GetOfficerCount(CityOfficerList::Serving) && out.size() < n; ++i)
                out.push_back(City(c).GetOfficer(CityOfficerList::Serving, i)->GetId());
        return out;
    }

    // The save body as bytes, and back (with a relink).
    std::vector<uint8_t> SaveBody() { return SaveBodyBytes(*db); }
    void RestoreBody(const std::vector<uint8_t>& body) { ASSERT_TRUE(RestoreSaveBody(*db, body)); }

    StrategyAiManager manager;
    AiWorkRecord& Work() { return manager.WorkRecord(); }

private:
    int cities_;
    int forces_;
    StrategyAiManager* oldManager_ = nullptr;
};

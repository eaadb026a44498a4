// A small synthetic world for the tests of the officer status rules, kinship,
// recollections, action units, treasures, facilities and armies: a world of
// five cities and two forces from the world builder, loaded and relinked, with
// the rule operations of later layers replaced by recording fakes. A rule
// operation that a test did not install fails the test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "tests/data/DatabaseFixture.h"
#include "tools/world/World.h"

// The calls the fakes saw, and the lists they keep.
struct RuleCallLog {
    std::vector<std::string> calls;
    std::map<int32_t, std::set<int32_t>> rosters;          // city -> serving officers
    std::map<int32_t, std::set<int32_t>> foreignRosters;   // foreign city -> officers
    std::map<int32_t, std::set<int32_t>> captives;         // district -> officers held elsewhere
    std::string Joined() const {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
};

inline RuleCallLog* g_ruleLog = nullptr;

class SmallWorld : public DatabaseFixture {
public:
    CRuleHookScope hookScope;
    RuleCallLog log;
    CWorldBuilder builder{SmallWorldOptions(5, 2)};

    void SetUp() override {
        g_ruleLog = &log;
        builder.Build(*db);
        db->ResetGameData();
        SetRuleHooks(RuleHooks{});
        SetMissingRuleHookHandler(
            [](const char* op) { ADD_FAILURE() << "rule operation not installed: " << op; });
    }
    void TearDown() override {
        RestoreParams();
        g_ruleLog = nullptr;
    }

    // --- records ----------------------------------------------------------------------
    CItem& Item(int id) { return *db->GetItemElement().GetItem(static_cast<uint32_t>(id)); }
    CActionUnit& Unit(int id) { return *db->GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)); }
    CHouse& House(int id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    CHouseDesign& Design(int id) { return *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id)); }
    CGunzei& Army(int id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CButai& Troop(int id) { return *db->GetButaiElement().GetButai(static_cast<uint32_t>(id)); }

    // A fresh officer (ids from 100 up are not used by the small world):
    // named, no kin, no relations, the given status, district and place.
    CPerson& Officer(int id, int status, int district, int location) {
        CPerson& p = Person(id);
        p.Set(PersonField::id, id);
        p.SetText(PersonField::givenName, "Of");
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        p.Set(PersonField::status, status);
        p.Set(PersonField::district, district);
        p.Set(PersonField::location, location);
        p.Set(PersonField::birthYear, 160);
        for (const FieldSpec* f : {&PersonField::sex, &PersonField::voice, &PersonField::compatibility,
                                   &PersonField::grade})
            p.Set(*f, 0);
        return p;
    }
    // A treasure owned by an officer, with a name and a state.
    CItem& Treasure(int id, int owner, int state) {
        CItem& t = Item(id);
        t.Set(ItemField::id, id);
        t.SetText(ItemField::name, "T");
        t.Set(ItemField::ownerPersonId, owner);
        t.Set(ItemField::state, state);
        return t;
    }

    // --- recording fakes --------------------------------------------------------------
    static void Log(std::string s) { g_ruleLog->calls.push_back(std::move(s)); }
    // Roster, foreign roster and captive-list fakes that keep lists and log
    // "+r3:5" (officer 5 onto city 3's roster), "-f0:5", "+c1:5" and the like.
    void InstallListFakes() {
        RuleHooks& h = GetRuleHooks();
        h.addOfficerToCity = [](CPerson& p, CCity& c, int32_t) {
            g_ruleLog->rosters[c.GetId()].insert(p.GetId());
            Log("+r" + std::to_string(c.GetId()) + ":" + std::to_string(p.GetId()));
        };
        h.removeOfficerFromCity = [](CPerson& p, CCity& c, int32_t) {
            g_ruleLog->rosters[c.GetId()].erase(p.GetId());
            Log("-r" + std::to_string(c.GetId()) + ":" + std::to_string(p.GetId()));
        };
        h.addPersonToForeignCity = [](CPerson& p, int32_t f) {
            g_ruleLog->foreignRosters[f].insert(p.GetId());
            Log("+f" + std::to_string(f) + ":" + std::to_string(p.GetId()));
        };
        h.removePersonFromForeignCity = [](CPerson& p, int32_t f) {
            g_ruleLog->foreignRosters[f].erase(p.GetId());
            Log("-f" + std::to_string(f) + ":" + std::to_string(p.GetId()));
        };
        h.addCapturedOfficer = [](CDistrict& d, int32_t o) {
            const int32_t id = d.Get(DistrictField::id);
            g_ruleLog->captives[id].insert(o);
            Log("+c" + std::to_string(id) + ":" + std::to_string(o));
        };
        h.removeCapturedOfficer = [](CDistrict& d, int32_t o) {
            const int32_t id = d.Get(DistrictField::id);
            g_ruleLog->captives[id].erase(o);
            Log("-c" + std::to_string(id) + ":" + std::to_string(o));
        };
    }
    // Cargo bookkeeping fake: "cargo+7" / "cargo-7".
    void InstallCargoFake() {
        GetRuleHooks().trackUnitCargo = [](CGameData&, const CActionUnit& u, int32_t adding) {
            Log(std::string(adding ? "cargo+" : "cargo-") + std::to_string(u.GetIndex()));
        };
    }
    // The player force (-1 none).
    void InstallPlayerForce() {
        GetRuleHooks().playerForceId = [](CGameData& d) {
            for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
                if (d.GetForceElement().GetForce(f)->IsValid() &&
                    d.GetForceElement().GetForce(f)->Get(ForceField::isPlayer) != 0)
                    return static_cast<int32_t>(f);
            return -1;
        };
    }
};

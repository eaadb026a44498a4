// The set-up shared by the rule tests that run on a synthetic world after a
// relink: a scope for one balance parameter, and a fixture base that installs
// the relink and distance rules (no "DIST" table) and builds the world. The
// lists the relink derives are captured by tools/campaign/DerivedLists.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "rules/forces/Distances.h"
#include "rules/core/Relink.h"
#include "tools/campaign/DerivedLists.h"
#include "tools/world/World.h"

// Keeps one balance parameter for the test and puts the old value back.
class ParamScope {
public:
    ParamScope(int index, int32_t value) : index_(index) {
        CAdjustParam* p = GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index));
        old_ = p->GetValue();
        p->Set(AdjustParamField::value, value);
    }
    ~ParamScope() {
        GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index_))->Set(AdjustParamField::value, old_);
    }
    ParamScope(const ParamScope&) = delete;
    ParamScope& operator=(const ParamScope&) = delete;

private:
    int index_;
    int32_t old_ = 0;
};

// Balance parameters set one after another and put back newest first, so a
// parameter set twice ends at the value it had before the first setting.
class ParamScopes {
public:
    ParamScopes() = default;
    ParamScopes(const ParamScopes&) = delete;
    ParamScopes& operator=(const ParamScopes&) = delete;
    ~ParamScopes() { Clear(); }
    void Set(int index, int32_t value) { scopes_.push_back(std::make_unique<ParamScope>(index, value)); }
    void Clear() {
        while (!scopes_.empty()) scopes_.pop_back();
    }

private:
    std::vector<std::unique_ptr<ParamScope>> scopes_;
};

// A synthetic world with the relink and distance rules. A test fixture calls
// InstallWorldRules() (saves every game-data hook; TearDown puts them back),
// does its own set-up that must come before the world, then BuildWorld().
class RelinkedWorld : public ::testing::Test {
protected:
    void TearDown() override {
        if (!hooksSaved_) return;
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), saved_[static_cast<std::size_t>(i)]);
    }
    // Saves the game-data hooks and installs the relink and distance rules;
    // the distance table is never found, so the rows come from the searches.
    void InstallWorldRules() {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            saved_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        hooksSaved_ = true;
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
    }
    // Builds the world into a new database (every force computer-run when
    // clearPlayers) and resets it, which relinks.
    void BuildWorld(const WorldOptions& options, bool clearPlayers) {
        db = std::make_unique<CGameData>();
        CWorldBuilder(options).Build(*db);
        if (clearPlayers)
            for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
        db->ResetGameData();
    }

    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CForce& Force(int id) { return *db->GetForceElement().GetForce(static_cast<uint32_t>(id)); }
    CDistrict& District(int id) { return *db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    // No family, spouse, sworn or liked ties to or from the officer.
    void ClearTies(int id) {
        for (uint32_t o = 0; o < CPersonElement::kCapacity; ++o) {
            CPerson& q = *db->GetPersonElement().GetPerson(o);
            if (static_cast<int>(o) == id || q.Get(PersonField::father) == id) q.Set(PersonField::father, -1);
            if (static_cast<int>(o) == id || q.Get(PersonField::mother) == id) q.Set(PersonField::mother, -1);
            for (int i = 0; i < PersonField::spouses.count; ++i)
                if (static_cast<int>(o) == id || q.Get(PersonField::spouses, i) == id) q.Set(PersonField::spouses, -1, i);
            for (int i = 0; i < PersonField::liked.count; ++i)
                if (static_cast<int>(o) == id || q.Get(PersonField::liked, i) == id) q.Set(PersonField::liked, -1, i);
        }
        Person(id).Set(PersonField::bloodline, id);
        Person(id).Set(PersonField::swornGroup, -1);
    }

    CDistanceServiceScope services;
    CRuleHookScope ruleHooks;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> saved_{};
    bool hooksSaved_ = false;
    std::unique_ptr<CGameData> db;
};

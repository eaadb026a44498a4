// The set-up shared by the rule tests that run on a synthetic world after a
// relink: a scope for one balance parameter, a fixture base that installs
// the relink and distance rules (no "DIST" table) and builds the world, and
// the lists the relink derives, captured for comparison.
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

// Every value the relink derives, as sorted id lists (the order of a list
// kept step by step follows the steps; the rebuild lists in id order). The
// force's district list keeps its order: the ruler's district first.
struct DerivedLists {
    // Kept by every rule operation as it goes.
    std::vector<std::vector<int32_t>> forceDistricts, districtCities, captured, cityOfficers, foreignCityOfficers;
    std::vector<std::vector<int32_t>> foreignForceDistricts, foreignDistrictCities;
    std::vector<int32_t> houseWorkers;                // every facility's worker
    std::vector<std::vector<int32_t>> goodsOnTheRoad;  // per city: troops, then the seven amounts
    std::vector<std::vector<int32_t>> planEffects;     // per force and plan: count, boosted, turns, sources
    // Brought up to date by the isolation update (after a conquest, at the month end).
    std::vector<std::vector<int32_t>> routeRows;
    std::vector<int32_t> cutOff;
    // Computed once by the relink.
    std::vector<std::vector<int32_t>> distanceRows;
    bool operator==(const DerivedLists&) const = default;
};

// The derived values of db exactly as they stand (nothing is recomputed);
// the cities' distance rows only when withDistanceRows.
inline DerivedLists CaptureDerivedLists(CGameData& db, bool withDistanceRows) {
    const auto sorted = [](std::vector<int32_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    DerivedLists s;
    for (uint32_t f = 0; f < 40; ++f) {
        CForce* force = db.GetForceElement().Slot(f);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < force->GetDistrictCount(); ++i) ids.push_back(force->GetDistricts()[i]->GetId());
        s.forceDistricts.push_back(ids);
        for (int32_t plan = 0; plan < kHisakuCount; ++plan) {
            const HisakuEffect& e = *force->GetHisakuEffect(plan);
            std::vector<int32_t> v{e.sourceCount, e.boosted, e.longestTurns};
            std::vector<int32_t> sources(e.sources.begin(), e.sources.begin() + std::clamp(e.sourceCount, 0, 40));
            for (int32_t src : sorted(sources)) v.push_back(src);
            s.planEffects.push_back(v);
        }
    }
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict* district = db.GetDistrictElement().Slot(d);
        std::vector<int32_t> cities, captured;
        for (int32_t i = 0; i < district->GetCityCount(); ++i) cities.push_back(district->GetCity(i)->GetId());
        for (int32_t i = 0; i < district->GetCapturedCount(); ++i) captured.push_back(district->GetCapturedOfficer(i));
        s.districtCities.push_back(sorted(cities));
        s.captured.push_back(sorted(captured));
    }
    for (uint32_t c = 0; c < 40; ++c) {
        CCity* city = db.GetCityElement().Slot(c);
        for (int l = 0; l < kCityOfficerLists; ++l) {
            std::vector<int32_t> ids;
            const auto list = static_cast<CityOfficerList>(l);
            for (int32_t i = 0; i < city->GetOfficerCount(list); ++i) ids.push_back(city->GetOfficer(list, i)->GetId());
            s.cityOfficers.push_back(sorted(ids));
        }
        std::vector<int32_t> goods{city->GetPendingTroops()};
        for (int t = 0; t < kCityAmountKinds; ++t) goods.push_back(city->GetPendingAmount(t));
        s.goodsOnTheRoad.push_back(goods);
        s.routeRows.emplace_back(city->RouteDistanceRow().begin(), city->RouteDistanceRow().end());
        if (withDistanceRows) s.distanceRows.emplace_back(city->DistanceRow().begin(), city->DistanceRow().end());
        s.cutOff.push_back(city->IsCutOff());
    }
    for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) s.houseWorkers.push_back(db.GetHouseElement().Slot(h)->WorkerId());
    for (uint32_t c = 0; c < 6; ++c) {
        CForeignerCity* fc = db.GetForeignerCityElement().Slot(c);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < fc->GetOfficerCount(); ++i) ids.push_back(fc->GetOfficer(i)->GetId());
        s.foreignCityOfficers.push_back(sorted(ids));
        CForeignerDistrict* fd = db.GetForeignerDistrictElement().Slot(c);
        std::vector<int32_t> cities;
        for (int32_t i = 0; i < fd->GetCityCount(); ++i)
            for (uint32_t k = 0; k < 6; ++k)
                if (fd->GetCity(i) == db.GetForeignerCityElement().Slot(k)) cities.push_back(static_cast<int32_t>(k));
        s.foreignDistrictCities.push_back(sorted(cities));
    }
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f) {
        CForeignerForce* ff = db.GetForeignerForceElement().Slot(f);
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < ff->GetDistrictCount(); ++i)
            for (uint32_t k = 0; k < 6; ++k)
                if (ff->GetDistricts()[i] == db.GetForeignerDistrictElement().Slot(k)) ids.push_back(static_cast<int32_t>(k));
        s.foreignForceDistricts.push_back(ids);
    }
    return s;
}

// The values as the rule operations kept them, captured as they stand, and
// as a full relink of the same records rebuilds them (the relink replaces the
// kept values in db).
struct KeptAndRebuilt {
    DerivedLists kept, rebuilt;
};

inline KeptAndRebuilt RelinkAndCapture(CGameData& db, bool withDistanceRows) {
    KeptAndRebuilt r;
    r.kept = CaptureDerivedLists(db, withDistanceRows);
    db.RelinkGameData();
    r.rebuilt = CaptureDerivedLists(db, withDistanceRows);
    return r;
}

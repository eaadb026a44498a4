// The battle tests' world: the synthetic 40-city world with every game rule
// installed (as the program does at start-up) and the war fixture built on
// it. Hooks, handlers and balance parameters a test changes are put back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/WarFixture.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/World.h"

class BattleWarWorld : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            saved_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        InstallGameRules();
        InstallStrategyRules();
        BuildWar({});
    }
    void TearDown() override {
        for (auto it = params_.rbegin(); it != params_.rend(); ++it) RawParam(it->first, it->second);
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), saved_[static_cast<std::size_t>(i)]);
    }
    // A fresh world and war (the foreign variant when asked).
    void BuildWar(const WarFixtureOptions& options) {
        db = std::make_unique<CGameData>();
        builder = std::make_unique<CWorldBuilder>(StandardWorldOptions());
        builder->Build(*db);
        db->ResetGameData();
        war = BuildWarFixture(*db, *builder, options);
        ASSERT_GE(war.targetCity, 0) << "the world has no war to fight";
        ASSERT_FALSE(war.mainUnits.empty());
    }
    static void RawParam(int index, int32_t value) {
        SetAdjustParamValue(index, value);
    }
    void Param(int index, int32_t value) {
        params_.emplace_back(index, GetAdjustParamValue(index));
        RawParam(index, value);
    }
    // The battle rules' balance values as the world file gives them.
    void UseBattleBalance() {
        for (const auto& [index, value] : world::BattleBalanceValues()) Param(index, value);
    }
    CPerson& Person(int id) { return *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
    CCity& City(int id) { return *db->GetCityElement().GetCity(static_cast<uint32_t>(id)); }
    CGunzei& Army(int id) { return *db->GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id)); }
    CButai& Unit(int id) { return *db->GetButaiElement().GetButai(static_cast<uint32_t>(id)); }

    CRuleHookScope ruleHooks;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWorldBuilder> builder;
    WarFixture war;

private:
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> saved_{};
    std::vector<std::pair<int, int32_t>> params_;
};

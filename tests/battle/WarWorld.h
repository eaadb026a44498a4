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
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

class WarWorld : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            saved_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        InstallGameRules();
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
        GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index))->SetRaw(AdjustParamField::value,
                                                                                      static_cast<uint32_t>(value));
    }
    void Param(int index, int32_t value) {
        params_.emplace_back(index, GetAdjustParamValue(index));
        RawParam(index, value);
    }
    // Balance values the battle rules read, as the world file gives them (50)
    // except caps, reaches and periods that need their own size.
    void UseBattleBalance() {
        static constexpr std::pair<int, int32_t> kValues[] = {
            {156, 50},  {157, 20},   {158, 15},  {160, 30},  {174, 2000}, {175, 100}, {177, 1},  {179, 500},
            {181, 3000}, {183, 8},   {185, 12},  {186, 8},   {188, 12},   {189, 10},  {190, 10}, {191, 10},
            {192, 120}, {194, 2},    {195, 40},  {196, 100}, {197, 20},   {198, 50},  {199, 12}, {200, 12},
            {201, 12},  {202, 20},   {204, 2},   {205, 150}, {206, 10},   {207, 2},   {208, 3000}, {209, 10},
            {210, 20},  {211, 40},   {212, 160},  {213, 600}, {214, 60},   {216, 100}, {217, 100}, {218, 10},
            {219, 10},  {225, 3000}, {226, 10},  {228, 200}, {229, 20},   {230, 1},   {246, 15},  {247, 300},
            {249, 20},  {250, 120},  {251, 130}, {252, 140}, {273, 4000}, {551, 5},   {552, 120}, {554, 20},
            {555, 20},  {561, 100},  {562, 10},  {584, 2},   {585, 3},   {586, 4},   {587, 2500}, {609, 100}, {625, 120}, {626, 100},
            {630, 50},  {713, 4},    {714, 120}, {715, 150}, {728, 20},   {729, 10},  {731, 30},  {732, 40},
            {733, 10},  {790, 3000}, {818, 2000}, {819, 1500}, {820, 130}, {869, 5},  {1156, 30}, {1157, 20},
            {1158, 150}, {1165, 10}, {1167, 10}, {1168, 50},
        };
        for (const auto& [index, value] : kValues) Param(index, value);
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

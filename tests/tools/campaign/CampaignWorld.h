// A campaign on the standard world, run in this process on the program's one
// database: the world's files written into temporary folders and read through
// the real readers (scenario, balance, the distance table), the program's
// rules and AI turn installed, a new game with every force computer-run. Everything the
// fixture changes (hooks, services, the system record, the game object) is
// put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/DataFlowHooks.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/system/SystemRecord.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/Distances.h"
#include "ui/ForceMapService.h"
#include "strategy/turn/ForceTurn.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignRunner.h"
#include "tools/campaign/Invariants.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"

class CampaignWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.Ok());
        ASSERT_TRUE(folders_.WriteWorld(StandardWorldOptions()));
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            savedHooks_[static_cast<std::size_t>(i)] = GetGameDataHook(static_cast<GameDataHook>(i));
        savedFlow_ = GetGameFlowHooks();
        savedRecord_ = GetGame().Record();
        savedSteps_ = GetMonthTurnSteps();
        InstallDatabaseFlowHooks();
        InstallGameRules();
        InstallStrategyRules();
        // Every force takes the program's AI turn; the war phases need the battle
        // data of the program's archives and are left out here (vexor-campaign has them).
        InstallMonthTurnSteps();
        // The distance table from the world's DIST file (the program reads the same bytes from its archive).
        g_distPath = DistNativePath(folders_.ProgramFolder());
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>& out) {
            std::ifstream f(g_distPath, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(f), {});
            return !out.empty();
        };
        SetDistanceServices(s);
        ASSERT_TRUE(GetAdjustParamElement().Reload());
        // A missing rule hook fails the test at once (the runner also counts them).
        SetMissingRuleHookHandler([](const char* op) { ADD_FAILURE() << "missing rule hook " << op; });
        SetSystemOption(SysOption::OtherBattles, 2);
    }
    void TearDown() override {
        GetGameData().Clear();
        GetGame().Record() = savedRecord_;
        GetGame().SetGameState(0);
        SetGameFlowHooks(savedFlow_);
        SetMonthTurnSteps(savedSteps_);
        for (int i = 0; i < static_cast<int>(GameDataHook::Count); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks_[static_cast<std::size_t>(i)]);
    }

    // A new game of scenario 0 with this seed on the program's database.
    void NewGame(int32_t seed) {
        GetGameData().Clear();
        ASSERT_TRUE(StartSpectatorGame(0, seed, SpectatorGameOptions{}));
    }
    // Runs a new game of `months` months; the month lines go to *lines when given.
    CampaignResult Run(int32_t seed, int32_t months, int32_t saveAfter = 0, bool check = false,
                       std::vector<std::string>* lines = nullptr) {
        NewGame(seed);
        CampaignOptions o;
        o.months = months;
        o.seed = seed;
        o.saveAfter = saveAfter;
        o.check = check;
        return RunCampaign(GetGameData(), o, [lines](const std::string& l) {
            if (lines) lines->push_back(l);
        });
    }
    static std::vector<uint64_t> Hashes(const CampaignResult& r) {
        std::vector<uint64_t> h;
        for (const CampaignMonth& m : r.hashes) h.push_back(m.hash);
        return h;
    }

    // The failures of an invariant report, a line each.
    static std::string Joined(const InvariantReport& r) {
        std::string s;
        for (const std::string& f : r.failures) s += f + "\n";
        return s;
    }

    // The first city held by a force with three serving officers who hold no
    // post and stand in no group; they are written to out. With
    // governedByOther, a city whose governor is not the ruler.
    static int32_t CityWithThreePlainOfficers(std::vector<int32_t>& out, bool governedByOther = false) {
        CGameData& db = GetGameData();
        for (uint32_t c = 0; c < 40; ++c) {
            CCity* city = db.GetCityElement().GetCity(c);
            if (!city || !city->IsValid() || city->IsNone(CityField::district)) continue;
            if (governedByOther) {
                const CPerson* g = city->IsNone(CityField::governor)
                                       ? nullptr
                                       : db.GetPersonElement().GetPerson(static_cast<uint32_t>(city->Get(CityField::governor)));
                if (!g || g->IsRuler()) continue;
            }
            out.clear();
            for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving) && out.size() < 3; ++i) {
                CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
                if (p && !p->IsRuler() && !p->IsViceroy() && city->Get(CityField::governor) != p->GetId() &&
                    p->Get(PersonField::location) == static_cast<int32_t>(c))
                    out.push_back(p->GetId());
            }
            if (out.size() == 3) return static_cast<int32_t>(c);
        }
        return -1;
    }

    static inline std::string g_distPath;
    CWorldFolders folders_;
    CDistanceServiceScope distances_;
    CRuleHookScope ruleHooks_;
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks_{};
    GameFlowHooks savedFlow_;
    MonthTurnSteps savedSteps_;
    SystemRecord savedRecord_;
};

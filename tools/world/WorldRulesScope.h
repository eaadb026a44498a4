// The rules a sample world is built and read under, outside the program: the relink and
// distance rules installed (with no distance resource: distances are worked out), and,
// at the scope's end, the game-data hooks, the distance services and the system record
// put back as they were before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/GameDataHooks.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"

class CWorldRulesScope {
public:
    CWorldRulesScope() : savedDistances_(GetDistanceServices()), savedRecord_(GetGame().Record()) {
        for (std::size_t i = 0; i < savedHooks_.size(); ++i)
            savedHooks_[i] = GetGameDataHook(static_cast<GameDataHook>(i));
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
    }
    ~CWorldRulesScope() {
        GetGame().Record() = savedRecord_;
        for (std::size_t i = 0; i < savedHooks_.size(); ++i)
            SetGameDataHook(static_cast<GameDataHook>(i), savedHooks_[i]);
        SetDistanceServices(savedDistances_);
    }
    CWorldRulesScope(const CWorldRulesScope&) = delete;
    CWorldRulesScope& operator=(const CWorldRulesScope&) = delete;

private:
    std::array<GameDataHookFn, static_cast<std::size_t>(GameDataHook::Count)> savedHooks_{};
    DistanceServices savedDistances_;
    SystemRecord savedRecord_;
};

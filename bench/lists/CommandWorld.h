#pragma once
// The command world the list benchmarks run on: the game's link and distance rules
// installed (distances without their resource), the world built with its balance and
// reset as a new game.
#include <cstdint>
#include <vector>

#include "data/GameData.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/world/World.h"

namespace benchlists {

inline void BuildCommandWorld(CGameData& db, int32_t officerCount) {
    InstallRelinkRules();
    InstallDistanceRules();
    DistanceServices s;
    s.readDistResource = [](std::vector<uint8_t>&) { return false; };
    SetDistanceServices(s);
    WorldOptions o = CommandWorldOptions();
    o.officerCount = officerCount;
    const CWorldBuilder builder(o);
    builder.Build(db);
    builder.ApplyBalance();
    db.ResetGameData();
}

}  // namespace benchlists

// The standard 40-city world the strategy benchmarks start from: the relink
// and distance rules installed, the distances computed (no distance resource),
// the world built but not yet reset, so that a benchmark can choose the
// players first.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/GameData.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/world/World.h"

namespace benchworld {

inline std::unique_ptr<CGameData> BuildStandardWorld() {
    InstallRelinkRules();
    InstallDistanceRules();
    DistanceServices s;
    s.readDistResource = [](std::vector<uint8_t>&) { return false; };
    SetDistanceServices(s);
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(StandardWorldOptions()).Build(*db);
    return db;
}

}  // namespace benchworld

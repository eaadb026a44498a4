// The sample map world the strategic screens' benchmarks draw: the game and strategy rules
// installed, force 0 the player's, and the full-screen copy their ratios are taken against.
// A bench that needs more of the world changes it in `beforeReset` (before the game data's
// reset) or in its own constructor (after).
#pragma once

#include <cstdint>

#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/World.h"

namespace benchstrategy {

struct MapBenchWorld : SampleMount {
    CGameData db;
    CVexorSurface source, target;
    // officers > 0: the world holds that many officers (else the map world's own).
    explicit MapBenchWorld(void (*beforeReset)(CGameData&) = nullptr, int32_t officers = 0) : SampleMount(true, true) {
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions options = MapWorldOptions();
        if (officers > 0) options.officerCount = officers;
        const CWorldBuilder builder(options);
        builder.Build(db);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = db.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        if (beforeReset) beforeReset(db);
        db.ResetGameData();
        GetGame().SetGameState(0);
        benchlists::CreateCopySurfaces(source, target, &zngl::GetDefaultAllocator());
    }
    // The baseline: one opaque copy of the whole surface.
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};

}  // namespace benchstrategy

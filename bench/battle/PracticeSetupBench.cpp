// The practice battle's set-up (a case of practice_bench), timed against one opaque
// 1920 x 1200 full-screen copy in the same run, interleaved:
//   BM_PracticeSetupWithAdviser: the course's record filled from its table (course 0,
//     from the strategic screen) and the hints' adviser chosen over the player's ruler's
//     district holding every serving officer of the sample world. Goal: <= 0.2.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/setup/PracticeBattles.h"
#include "battle/setup/PracticeHints.h"
#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerMoves.h"
#include "strategy/StrategyRules.h"
#include "tools/world/World.h"

namespace {

// The sample world with force 0 the player's and every serving officer of the other
// forces moved into his ruler's city.
struct FullDistrictWorld {
    FullDistrictWorld() {
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(SampleWorldOptions());
        builder.Build(*db);
        for (int i = 0; i < kAdjustParamCount; ++i)
            SetAdjustParamValue(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
        for (int f = 0; f < 40; ++f)
            if (CForce* force = db->GetForceElement().GetForce(static_cast<uint32_t>(f)))
                force->Set(ForceField::isPlayer, f == 0 ? 1 : 0);
        db->ResetGameData();
        const CForce* player = GetPlayerForce(*db);
        const CPerson* ruler = player ? FindPerson(*db, player->Get(ForceField::ruler)) : nullptr;
        district = player ? GetForceRulerDistrictId(*db, player->GetId()) : -1;
        if (!ruler || district < 0) return;
        for (int32_t id = 0; id < 1300; ++id) {
            const CPerson* p = FindPerson(*db, id);
            if (!p || !p->IsServing() || p->IsRuler() || p->Get(PersonField::district) == district) continue;
            MoveOfficer(*db, -1, id, district, ruler->GetCityId(), 1, 1, 1, -1);
        }
        std::vector<int32_t> listed(1500);
        officers = ListDistrictOfficers(*db, district, 1, listed);
    }
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    int32_t district = -1;
    int32_t officers = 0;
};

void BM_PracticeSetupWithAdviser(benchmark::State& state) {
    FullDistrictWorld world;
    if (world.officers < 100) return state.SkipWithError("the ruler's district is not full");
    auto setup = std::make_unique<BattleSetup>();
    benchscreen::FullCopy copy(1920, 1200);
    benchratio::Interleaved pair;
    int32_t adviser = -1;
    for (auto _ : state) {
        pair.A([&] {
            battle::BuildPracticeBattleSetup(*world.db, *setup, 0, false);
            adviser = battle::ChooseHintAdviser(*world.db, setup->kind);
            benchmark::DoNotOptimize(adviser);
        });
        pair.B(copy);
        pair.EndRound();
    }
    if (adviser < 0) return state.SkipWithError("no adviser");
    state.counters["officers"] = world.officers;
    pair.Report(state, {.a = "setup_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_PracticeSetupWithAdviser)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

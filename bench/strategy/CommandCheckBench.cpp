// The command panel asks every command check of every city: the move,
// diplomacy, foreign-tribe and research checks (with their reasons) on the 40 cities of
// the standard world, force 0 the player's with envoys on the way to five
// forces and two tribes, against one plain pass over the 1300 action units'
// command kinds, the two timed alternately in the same run (bench/BenchRatio.h).
// passes_per_city: the checks of one city in units of that pass, from the median of the
// rounds (goal: at most 20).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchWorld.h"
#include "data/records/ActionUnit.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/ForeignTribeOrders.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/commands/Research.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

std::unique_ptr<CGameData> BuildWorld() {
    std::unique_ptr<CGameData> db = benchworld::BuildStandardWorld();
    for (uint32_t f = 0; f < 40; ++f) db->GetForceElement().GetForce(f)->Set(ForceField::isPlayer, f == 0 ? 1 : 0);
    db->ResetGameData();
    for (uint32_t t = 1; t < 6; ++t) {
        CForeignerForce& tribe = *db->GetForeignerForceElement().GetForeignerForce(t);
        tribe.Set(ForceField::ruler, 1400 + static_cast<int32_t>(t));
        tribe.Set(ForceField::kingdom, 10 + static_cast<int32_t>(t));
    }
    std::array<int32_t, 1500> ids{};
    const int32_t n = ListCityOfficers(*db, 8, ids, 0, 0, 0);
    for (int32_t i = 0; i < 7 && i < n; ++i) {
        const int32_t envoy = ids[static_cast<std::size_t>(i)];
        if (i < 5) IssueDiplomacyOrder(*db, {envoy, 8, i + 1, 2, -1, -1, -1});
        else IssueForeignTribeOrder(*db, {envoy, 8, i - 4, 3, -1, -1});
    }
    return db;
}

void BM_EveryCommandCheckOf40Cities(benchmark::State& state) {
    std::unique_ptr<CGameData> db = BuildWorld();
    CActionUnitElement& units = db->GetActionUnitElement();
    CommandReason reason;
    benchratio::Interleaved pair;
    int64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int32_t c = 0; c < kCityCount; ++c) {
            sink += CheckIdouCommand(*db, c, &reason);
            sink += CheckGaikouCommand(*db, c, &reason);
            sink += CheckIminzokuCommand(*db, c, &reason);
            sink += CheckKenkyuuCommand(*db, c, 0, &reason);
        }
        auto t1 = Clock::now();
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u)
            sink += units.GetActionUnit(u)->GetCommand() == kCommandDiplomacy ? 1 : 0;
        auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "checks_us", .b = "unit_pass_us", .scale = 1e6, .ratio = nullptr});
    state.counters["passes_per_city"] = pair.Ratio() / kCityCount;
}
BENCHMARK(BM_EveryCommandCheckOf40Cities)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

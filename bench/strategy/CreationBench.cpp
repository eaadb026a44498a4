// Filling the whole action-unit table: all 1300 units created through the
// command queue's creation routines (moves, gold collection and research in
// turn; each finds the lowest free unit, checks the request's records and
// sets the unit up), against CActionUnit::Setup on known slots with the same
// fields, the two timed alternately in the same run (bench/BenchRatio.h), on the standard world.
// ratio: creation routines / plain set-up, the median of the rounds (goal: at most 3).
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
#include "strategy/CommandQueue.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

std::unique_ptr<CGameData> BuildWorld() {
    std::unique_ptr<CGameData> db = benchworld::BuildStandardWorld();
    db->ResetGameData();
    return db;
}

void FreeAll(CActionUnitElement& units) {
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) units.GetActionUnit(u)->Clear();
}

void BM_FillAllUnits(benchmark::State& state) {
    std::unique_ptr<CGameData> db = BuildWorld();
    CActionUnitElement& units = db->GetActionUnitElement();
    // The movers: officers 0..359 of the world, each with his district and city.
    struct Mover {
        int32_t officer, district, city;
    };
    std::vector<Mover> movers;
    for (int32_t id = 0; id < 360; ++id) {
        const CPerson& p = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p.GetCityId() >= 0) movers.push_back({id, p.Get(PersonField::district), p.GetCityId()});
    }
    const int32_t n = static_cast<int32_t>(CActionUnitElement::kCapacity);
    benchratio::Interleaved pair;
    int64_t sink = 0;
    for (auto _ : state) {
        FreeAll(units);
        auto t0 = Clock::now();
        for (int32_t u = 0; u < n; ++u) {
            const Mover& m = movers[static_cast<std::size_t>(u) % movers.size()];
            const Mover& m2 = movers[static_cast<std::size_t>(u + 1) % movers.size()];
            CActionUnit* unit = nullptr;
            switch (u % 3) {
            case 0: unit = CreateMoveCommand(*db, {m.officer, m.district, m.city, (m.city + 1) % 40, 2}); break;
            case 1: unit = CreateCollectGoldCommand(*db, {m.officer, m.city * 12}); break;
            default:
                unit = CreateResearchCommand(
                    *db, {m.city, 3, {m.officer, m2.officer}, 4, {m.city * 12, m.city * 12 + 1}});
                break;
            }
            sink += unit ? unit->GetIndex() : -1;
        }
        auto t1 = Clock::now();
        FreeAll(units);
        auto t2 = Clock::now();
        for (int32_t u = 0; u < n; ++u) {
            const Mover& m = movers[static_cast<std::size_t>(u) % movers.size()];
            const Mover& m2 = movers[static_cast<std::size_t>(u + 1) % movers.size()];
            CActionUnit& unit = *units.GetActionUnit(static_cast<uint32_t>(u));
            unit.Clear();
            switch (u % 3) {
            case 0:
                unit.Setup(kCommandMove, {{m.officer, -1, -1, -1, -1}}, m.district, m.city, (m.city + 1) % 40, 2, 0, 0,
                           0, {{-1, -1, -1, -1, -1}}, -1, -1, -1);
                break;
            case 1:
                unit.SetupWithHouse(kCommandRaiseGold, {{m.officer, -1, -1, -1, -1}}, m.district, m.city, -1, 0, 0, 0,
                                    m.city * 12, -1, -1, -1);
                break;
            default:
                unit.Setup(kCommandResearch, {{m.officer, m2.officer, -1, -1, -1}}, m.district, m.city, 3, 4, 0, 0, 0,
                           {{m.city * 12, m.city * 12 + 1, -1, -1, -1}}, -1, -1, -1);
                break;
            }
            sink += unit.GetIndex();
        }
        auto t3 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t2, t3));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "create_us", .b = "setup_us", .scale = 1e6});
}
BENCHMARK(BM_FillAllUnits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

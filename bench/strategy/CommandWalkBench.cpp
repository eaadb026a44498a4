// A month's command walks on the standard world with all 1300 action units in
// use, spread over the forces and the command kinds: the unit and district
// walks of all 40 forces, against 40 plain passes over the units' kind and
// leader in the same run.
// overhead_ratio: the walks with every action a no-op, in units of the
//   baseline (goal: at most 8).
// actions_ratio: the same walks with the real actions (reported), the units
//   restored before each run outside the timing.
// Each walk is timed beside one baseline round (bench/BenchRatio.h); the ratios are the
// medians of those pairs' ratios, and (_min) of the fastest walk and the fastest round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchWorld.h"
#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "strategy/turn/CommandActions.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

int32_t NoAction(CommandActionTable&, CGameData&, CActionUnit&, IForceMap*) { return kCommandDone; }

std::unique_ptr<CGameData> BuildWorld() {
    InstallGameRules();  // every rule operation the program installs
    InstallStrategyRules();
    std::unique_ptr<CGameData> db = benchworld::BuildStandardWorld();
    for (uint32_t f = 0; f < 40; ++f) db->GetForceElement().GetForce(f)->Set(ForceField::isPlayer, 0);
    db->ResetGameData();
    // Every unit in use: kinds 2-13 in turn, led by the serving officers in turn.
    std::vector<int32_t> serving;
    for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p) {
        const CPerson& o = *db->GetPersonElement().GetPerson(p);
        if (o.IsValid() && o.IsServing() && o.IsInCity()) serving.push_back(static_cast<int32_t>(p));
    }
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity && !serving.empty(); ++u) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(u);
        const CPerson& leader = *db->GetPersonElement().GetPerson(static_cast<uint32_t>(serving[u % serving.size()]));
        unit.Clear();
        unit.Set(ActionUnitField::id, static_cast<int32_t>(u));
        unit.Set(ActionUnitField::command, 2 + static_cast<int32_t>(u % 12));
        unit.Set(ActionUnitField::members, leader.GetId(), 0);
        for (int m = 1; m < 5; ++m) unit.Set(ActionUnitField::members, -1, m);
        unit.Set(ActionUnitField::district, leader.Get(PersonField::district));
        unit.Set(ActionUnitField::homeCity, leader.GetCityId());
        unit.Set(ActionUnitField::target, static_cast<int32_t>((u * 7) % 40));
        unit.Set(ActionUnitField::turnsLeft, static_cast<int32_t>(u % 4));
    }
    return db;
}

// One baseline round: 40 plain passes over the units' kind and leader.
double BaselineRound(CGameData& db) {
    CActionUnitElement& units = db.GetActionUnitElement();
    int64_t sum = 0;
    const Clock::time_point t0 = Clock::now();
    for (int f = 0; f < 40; ++f)
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit& unit = *units.GetActionUnit(u);
            sum += unit.GetCommand() + unit.GetMemberId(0);
        }
    benchmark::DoNotOptimize(sum);
    return Seconds(t0, Clock::now());
}

void Walk(CommandActionTable& table, CGameData& db) {
    for (int32_t f = 0; f < 40; ++f) {
        ExecuteDueUnitCommands(table, db, f, nullptr);
        ExecuteDueDistrictCommands(table, db, f, nullptr);
    }
}

void BM_CommandWalks(benchmark::State& state) {
    const bool realActions = state.range(0) != 0;
    std::unique_ptr<CGameData> db = BuildWorld();
    CActionUnitElement& units = db->GetActionUnitElement();
    std::vector<uint8_t> saved(CActionUnitElement::kCapacity * CActionUnitElement::kRecordBytes);
    std::memcpy(saved.data(), units.RecordBytes(0), saved.size());
    CommandActionTable table;
    if (!realActions)
        for (CommandAction& a : table.actions)
            if (a) a = &NoAction;
    // A baseline round beside every walk, outside the timing, so both see the
    // same machine.
    benchratio::Interleaved pair;  // A: the walk, B: the baseline round
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(units.RecordBytes(0), saved.data(), saved.size());
        pair.AddB(BaselineRound(*db));
        state.ResumeTiming();
        const Clock::time_point t0 = Clock::now();
        Walk(table, *db);
        pair.AddA(Seconds(t0, Clock::now()));
        pair.EndRound();
    }
    const std::string name = realActions ? "actions_ratio" : "overhead_ratio";
    pair.Report(state, {.ratio = name.c_str()});
    state.counters[name + "_min"] = pair.FastestB() > 0 ? pair.FastestA() / pair.FastestB() : 0;
}
BENCHMARK(BM_CommandWalks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

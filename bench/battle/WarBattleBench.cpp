// A war of the strategic game fought end to end by the battle driver, AI
// against AI: PrepareWarBattle with the arenas reserved at their full sizes,
// the battlefield and scene set up, the defender placed, the quick
// resolution, the replay and the write-back, everything freed. A table of
// set-ups (the war on a battlefield of each design) gives the median and the
// slowest battle; beside them the same set-ups resolved by ResolveBattleFast
// alone (set up outside the timing), measured in the same run, each battlefield end
// to end and then alone (bench/BenchRatio.h), so the ratio (end to end / resolution alone,
// the median of the rounds) shows what set-up, replay and write-back add. The resident memory of a battle is reported against the arenas'
// reserved size. Goals: median well under 100 ms on one core; resident memory
// far below the reserved size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "bench/BenchRatio.h"
#include "battle/commands/ReplayFile.h"
#include "battle/driver/BattleDriver.h"
#include "battle/field/PathSearch.h"
#include "battle/scene/BattleHarness.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/world/BattleBalance.h"

namespace {

using Clock = std::chrono::steady_clock;

// Replays counted and dropped.
class CountingReplaySink final : public IReplaySink {
public:
    int Open(const char*) override { return 0; }
    bool Write(const void*, std::size_t size) override {
        bytes += size;
        return true;
    }
    int Close() override {
        ++files;
        return 0;
    }
    void Discard() override {}
    std::size_t bytes = 0;
    int32_t files = 0;
};

struct WarBenchWorld : CastleWarWorld {
    WarBenchWorld() {
        resources.data = world::MakeBattleResources();
        for (const auto& [index, value] : world::BattleBalanceValues())
            GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index))->SetRaw(AdjustParamField::value,
                                                                                        static_cast<uint32_t>(value));
        battle::SetBattleResources(&resources);
        battle::SetBattleReplaySink(&sink);
        battle::SetBattleArenaBytes(0);
        battle::InstallBattleDriver();
        // One battlefield of each design.
        for (const world::BattleDesign d : {world::BattleDesign::Field, world::BattleDesign::River,
                                            world::BattleDesign::Castle, world::BattleDesign::Pass})
            for (int32_t code = 0; code < 45; ++code)
                if (code != 14 && world::DesignOfTerrain(battle::GetTerrainNumber(code)) == d) {
                    maps.push_back(code);
                    break;
                }
        body = SaveBodyBytes(*db);
    }
    // The war's city fights on the map.
    void OnMap(int32_t code) {
        RestoreSaveBody(*db, body);
        CCity& city = *db->GetCityElement().GetCity(static_cast<uint32_t>(war.targetCity));
        city.Set(CityField::battlefieldA, code);
        city.Set(CityField::battlefieldB, code);
    }
    CountingReplaySink sink;
    std::vector<int32_t> maps;
    std::vector<uint8_t> body;
};

WarBenchWorld& World() {
    static WarBenchWorld w;
    return w;
}

double Milliseconds(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void BM_WarBattleEndToEnd(benchmark::State& state) {
    WarBenchWorld& w = World();
    std::vector<double> full, alone;
    benchratio::Interleaved pair;  // a round: every battlefield end to end, and each alone
    double resident = 0, reserved = 0;
    int32_t fought = 0, ticks = 0, overruns = 0;
    const battle::PathSearchStats statsBefore = battle::GetPathSearchStats();
    for (auto _ : state) {
        for (const int32_t code : w.maps) {
            // End to end.
            w.OnMap(code);
            const auto t0 = Clock::now();
            PrepareWarBattle(*w.db, w.war.armySlots.data(), w.war.plans.data(), 1, 0);
            full.push_back(Milliseconds(t0));
            pair.AddA(full.back());
            fought += battle::GetWarBattleResults().fought;
            // The same set-up resolved alone.
            w.OnMap(code);
            BattleSetup setup{};
            BuildWarBattleSetup(*w.db, setup, w.war.armySlots, w.war.plans, code, 0);
            battle::BattleHarness h(*w.db, w.resources, battle::kBattleMainArenaBytes);
            battle::HarnessOptions o;
            o.ai = 1;
            if (!h.Start(setup, o)) continue;
            const auto t1 = Clock::now();
            h.Scene().ResolveBattleFast(0);
            alone.push_back(Milliseconds(t1));
            pair.AddB(alone.back());
            ticks += h.Scene().state.tickCount;
            overruns += h.Scene().state.overrun;
            resident = std::max(resident, static_cast<double>(h.ResidentArenaBytes()));
            reserved = static_cast<double>(h.ReservedArenaBytes());
        }
        pair.EndRound();
    }
    std::vector<double> sorted = full;
    std::sort(sorted.begin(), sorted.end());
    double sumAlone = 0;
    for (double v : alone) sumAlone += v;
    state.counters["battles"] = static_cast<double>(full.size());
    state.counters["fought"] = fought;
    state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["slowest_ms"] = sorted.empty() ? 0 : sorted.back();
    state.counters["resolve_alone_ms"] = alone.empty() ? 0 : sumAlone / static_cast<double>(alone.size());
    pair.Report(state);
    state.counters["ticks_per_battle"] = alone.empty() ? 0 : static_cast<double>(ticks) / static_cast<double>(alone.size());
    state.counters["resident_MB"] = resident / (1 << 20);
    state.counters["reserved_MB"] = reserved / (1 << 20);
    state.counters["replay_files"] = w.sink.files;
    state.counters["overruns"] = overruns;  // battles ended at the tick cap: 0 expected
    // Route searches a battle, and those to a goal on costly ground cut to its pool.
    const battle::PathSearchStats& statsAfter = battle::GetPathSearchStats();
    const double battles = static_cast<double>(full.size() + alone.size());
    state.counters["searches"] = battles > 0 ? static_cast<double>(statsAfter.searches - statsBefore.searches) / battles : 0;
    state.counters["pool_cuts"] = battles > 0 ? static_cast<double>(statsAfter.poolCuts - statsBefore.poolCuts) / battles : 0;
}

}  // namespace

BENCHMARK(BM_WarBattleEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

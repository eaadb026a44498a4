// Units that fight: a scripted battle on the castle with all 32 unit slots
// filled (both sides attack at once) run to its end or its time, beside the
// same set-up with no commands, in the same run, each round both battles (bench/BenchRatio.h):
// ticks a second and the ratio (the median of the rounds).
// Goal: the scripted battle well under 100 ms on one core. That battle's fight
// is over near tick 1,000 and its units then stand to the time limit; a second
// script keeps both sides charging the enemy's main army, one unit after
// another, until the battle ends (BM_ChargesToTheEnd). And the contact
// search's full refresh with 32 units at their largest formations all in
// contact, beside a plain loop over every pair of their figures: goal within 3x
// (each refresh works its answer out: the kept answer is dropped first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "bench/BenchRatio.h"
#include "battle/core/BattleResources.h"
#include "battle/field/PathSearch.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/GameRules.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

// The castle war with the battle rules' balance values installed.
struct FightWorld : CastleWarWorld {
    FightWorld() {
        for (const auto& [index, value] : world::BattleBalanceValues())
            SetAdjustParamValue(index, value);
    }
};

FightWorld& World() {
    static FightWorld w;
    return w;
}

// Starts the battle and fills all 32 slots at their sides' first units.
bool Fill(battle::BattleHarness& h, int32_t troops) {
    FightWorld& w = World();
    battle::HarnessOptions o;
    o.quick = 0;
    if (!h.Start(*w.setup, o)) return false;
    battle::UnitManager& units = h.Units();
    for (int slot = 0; slot < 32; ++slot) {
        if (units.GetActiveUnit(slot)) continue;
        BattleUnitEntry e = w.extra[static_cast<std::size_t>(slot)];
        if (troops > 0) e.troops = troops;
        w.extra[static_cast<std::size_t>(slot)] = e;
        const int side = slot >> 4;
        const int army = side * 10 + ((slot >> 3) & 1);
        if (units.AddUnit(slot, &w.extra[static_cast<std::size_t>(slot)], side, army, false))
            units.GetActiveUnit(slot)->PlaceAt(units.GetActiveUnit(side * 16)->position, {32768, 0}, false);
    }
    return true;
}

// The scripts: none (the idle battle); both sides attack once, then charge one
// unit each; or every 400 ticks each side charges the next unit of the enemy's
// main army (slots 0-7 and 16-23), which keeps the fight going until the
// battle ends.
enum class Script { kNone, kAttack, kChargesToTheEnd };

struct Run {
    double ms = 0;
    int32_t ticks = 0;
    int32_t endReason = -1;
    uint64_t tacticHits = 0, tacticBuilds = 0;  // tactic candidate lists kept and built
};

// The battle runs to its end, or for at most `maxTicks` ticks when that is above 0.
Run OneBattle(Script script, int32_t maxTicks = 0) {
    FightWorld& w = World();
    battle::BattleHarness h(*w.db, w.resources, 4u << 20);
    Run r;
    std::vector<battle::ScriptedCommand> s;
    if (script == Script::kAttack) {
        s.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
        s.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}});
        s.push_back({60, 0, kCmdCharge, {0x0000FFFE, 16, 0}});
        s.push_back({60, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}});
    } else if (script == Script::kChargesToTheEnd) {
        for (int32_t k = 0, tick = 1; tick < 9000; ++k, tick += 400) {
            s.push_back({tick, 0, kCmdCharge, {0x0000FFFF, 16 + k % 8, 0}});
            s.push_back({tick, 1, kCmdCharge, {static_cast<int32_t>(0xFFFF0000u), k % 8, 0}});
        }
    }
    if (!s.empty()) h.SetScript(s);
    if (!Fill(h, 0)) return r;
    h.Scene().state.reservePool = {3000, 3000};
    const auto t0 = Clock::now();
    while ((maxTicks <= 0 || r.ticks < maxTicks) && h.Tick()) ++r.ticks;
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.endReason = h.Scene().endReason;
    r.tacticHits = h.Units().TacticMemo().hits;
    r.tacticBuilds = h.Units().TacticMemo().builds;
    return r;
}

void BM_ScriptedBattle(benchmark::State& state) {
    double scripted = 0, idle = 0;
    int32_t ticks = 0, idleTicks = 0;
    benchratio::Interleaved pair;  // a tick of the scripted battle against a tick of the idle one
    for (auto _ : state) {
        const Run a = OneBattle(Script::kAttack);
        const Run b = OneBattle(Script::kNone);
        scripted += a.ms;
        idle += b.ms;
        ticks = a.ticks;
        idleTicks = b.ticks;
        if (a.ticks > 0 && b.ticks > 0) {
            pair.AddA(a.ms / a.ticks);
            pair.AddB(b.ms / b.ticks);
            pair.EndRound();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scripted_ms"] = scripted / n;
    state.counters["scripted_ticks"] = ticks;
    state.counters["scripted_ticks_per_s"] = scripted > 0 ? ticks * n / scripted * 1000.0 : 0;
    state.counters["idle_ms"] = idle / n;
    state.counters["idle_ticks_per_s"] = idle > 0 ? idleTicks * n / idle * 1000.0 : 0;
    pair.Report(state);
}

// The scripted battle alone, for profiles and instruction counts.
void BM_ScriptedBattleAlone(benchmark::State& state) {
    double ms = 0;
    int32_t ticks = 0;
    const battle::PathSearchStats before = battle::GetPathSearchStats();
    Run a;
    for (auto _ : state) {
        a = OneBattle(Script::kAttack);
        ms += a.ms;
        ticks = a.ticks;
    }
    // The units' tactic candidate lists a battle kept and built.
    state.counters["tactic_lists_kept"] = static_cast<double>(a.tacticHits);
    state.counters["tactic_lists_built"] = static_cast<double>(a.tacticBuilds);
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_battle"] = ms / n;
    state.counters["us_per_tick"] = ticks ? ms / n * 1000.0 / ticks : 0;
    // The route searches a battle and those of them answered by an earlier search's route.
    const battle::PathSearchStats& after = battle::GetPathSearchStats();
    state.counters["searches"] = static_cast<double>(after.searches - before.searches) / n;
    state.counters["repeats"] = static_cast<double>(after.repeats - before.repeats) / n;
    state.counters["unit_repeats"] = static_cast<double>(after.unitRepeats - before.unitRepeats) / n;
    // Failed searches answered from an earlier failure's whole flood.
    state.counters["reach_repeats"] = static_cast<double>(after.reachRepeats - before.reachRepeats) / n;
    state.counters["out_of_reach"] = static_cast<double>(after.outOfReach - before.outOfReach) / n;
    state.counters["reach_labelings"] = static_cast<double>(after.reachLabelings - before.reachLabelings) / n;
    state.counters["reach_shared"] = static_cast<double>(after.reachShared - before.reachShared) / n;
}

// The scripted battle's fight alone (its first 1,500 ticks), for profiles of the fight.
void BM_ScriptedFightAlone(benchmark::State& state) {
    double ms = 0;
    int32_t ticks = 0;
    for (auto _ : state) {
        const Run a = OneBattle(Script::kAttack, 1500);
        ms += a.ms;
        ticks = a.ticks;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_fight"] = ms / n;
    state.counters["us_per_tick"] = ticks ? ms / n * 1000.0 / ticks : 0;
}

// Both sides charge the enemy's main army unit by unit until the battle ends
// by the end rules (here at a headquarters, at tick 3,791): its time, ticks and
// end reason (0 troops or a main army gone, 1 headquarters, 2 time).
void BM_ChargesToTheEnd(benchmark::State& state) {
    double ms = 0;
    Run last;
    for (auto _ : state) {
        last = OneBattle(Script::kChargesToTheEnd);
        ms += last.ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_battle"] = ms / n;
    state.counters["ticks"] = last.ticks;
    state.counters["ticks_per_s"] = ms > 0 ? last.ticks * n / ms * 1000.0 : 0;
    state.counters["end_reason"] = last.endReason;
}

// All 32 units at their largest formations stacked on one point: everyone in contact.
void BM_ContactFullRefresh(benchmark::State& state) {
    FightWorld& w = World();
    battle::BattleHarness h(*w.db, w.resources, 6u << 20);
    if (!Fill(h, 30000)) {
        state.SkipWithError("no battle");
        return;
    }
    battle::UnitManager& units = h.Units();
    const battle::Vec2 centre = units.GetActiveUnit(0)->position;
    for (int slot = 0; slot < 32; ++slot)
        if (battle::CUnitFormation* u = units.GetActiveUnit(slot)) {
            u->PlaceAt(centre, {slot < 16 ? 32768 : -32768, 0}, false);
            u->flags |= battle::kUnitSighted;
        }
    benchratio::Interleaved rounds;  // A: the contact walk, B: the pair loop
    int64_t pairs = 0, sink = 0;
    for (auto _ : state) {
        // The walk itself: the step's kept answer is dropped first.
        units.ForgetContacts();
        auto t0 = Clock::now();
        units.UpdateContacts(true);
        rounds.AddA(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        t0 = Clock::now();
        pairs = 0;
        for (int a = 0; a < 16; ++a)
            for (int b = 16; b < 32; ++b) {
                const battle::CUnitFormation* u = units.GetActiveUnit(a);
                const battle::CUnitFormation* v = units.GetActiveUnit(b);
                if (!u || !v) continue;
                for (BtlNode* x = u->soldierList.Head(); x; x = x->next)
                    for (BtlNode* y = v->soldierList.Head(); y; y = y->next) {
                        sink += battle::BattleDistance(static_cast<battle::CUnitSoldier*>(x->item)->position,
                                                       static_cast<battle::CUnitSoldier*>(y->item)->position) < 30000;
                        ++pairs;
                    }
            }
        rounds.AddB(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        rounds.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    rounds.Report(state, {.a = "contacts_us", .b = "pair_loop_us"});
    state.counters["pool_nodes"] = GetBtlNodePool().inUse;
    state.counters["figure_pairs"] = static_cast<double>(pairs);
}

}  // namespace

BENCHMARK(BM_ScriptedBattle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScriptedBattleAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptedFightAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChargesToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContactFullRefresh)->Unit(benchmark::kMicrosecond)->Iterations(20);

// 1. A whole duel without a window from fixed unit pairs (set-up, five
//    rounds at most, result) against the SeededRandom draws it makes, drawn
//    alone in the same run, each round a duel and then its draws (bench/BenchRatio.h; ratios
//    are the medians of the rounds); goal: a duel under 20 us.
// 2. Posting 30 presentation requests and applying them in quick mode
//    against copying the same 30 records; goal: under 10 us (the queue holds
//    its requests and steps in fixed arrays: nothing is allocated).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "bench/BenchRatio.h"
#include "battle/directions/BtlDirectionManager.h"
#include "battle/duel/SingleCombatRules.h"
#include "rules/core/SeededRandom.h"

namespace {

using namespace battle;
using benchratio::Clock;
using benchratio::Seconds;

// Three cards, one of each type, with affinities in a ring: a type scores 2 against itself, 3
// against the next and 1 against the one after that. For k = 2 the next wraps to 0, so its row
// holds 3, 1, 2.
DuelCardTable Cards() {
    DuelCardTable t;
    for (int32_t k = 0; k < 3; ++k) {
        t.present[k] = true;
        t.type[k] = k;
        t.affinity[k][k] = 2;
        t.affinity[k][(k + 1) % 3] = 3;
        t.affinity[k][(k + 2) % 3] = 1;
    }
    return t;
}

DuelParams Params() {
    DuelParams p;
    p.weightTop = 100;
    p.warBonus = 1;
    p.specialBonus = 5;
    p.specialWar = 3;
    p.strikeFactor = 2;
    p.specialRange = 20;
    return p;
}

// One war value fills all three war fields, and leadership, intelligence and grade are the same
// for everyone, so the pairs differ only in slot, side, war and troops.
DuelUnitView Unit(int32_t slot, int32_t side, int32_t war, int32_t troops) {
    DuelUnitView u;
    u.exists = u.hasPerson = true;
    u.slot = slot;
    u.side = side;
    u.troops = troops;
    u.war = u.effectiveWar = u.personWar = war;
    u.leadership = u.personLeadership = 70;
    u.intelligence = u.personIntelligence = 60;
    u.grade = 3;
    return u;
}

void BM_DuelWithoutWindow(benchmark::State& state) {
    // Cards and parameters are built once, ahead of the loop, so their cost stays out of the
    // timing.
    const DuelCardTable cards = Cards();
    const DuelParams params = Params();
    // Each row is war and troops of the side 0 unit, then war and troops of the side 1 unit. The
    // rows run from even matches (90 and 5000 on both sides) to lopsided ones (99 with 8000
    // against 60 with 1200).
    const std::array<std::array<int32_t, 4>, 8> pairs = {{{92, 4000, 85, 3500}, {99, 8000, 60, 1200}, {70, 2000, 95, 9000},
                                                          {90, 5000, 90, 5000}, {100, 30000, 100, 30000}, {95, 1000, 94, 1000},
                                                          {75, 2500, 91, 2500}, {93, 6000, 88, 3000}}};
    benchratio::Interleaved pair;
    int64_t draws = 0, sink = 0, i = 0;
    for (auto _ : state) {
        // The pairs are taken in turn, the ninth round starting again at the first. The counter
        // has already moved on when it serves as a draw argument below, so round one draws with 1.
        const auto& p = pairs[static_cast<std::size_t>(i++ % 8)];
        auto t0 = Clock::now();
        // Built inside the timed part, so a duel's construction counts towards it; its destruction
        // comes at the end of the round, after the last clock reading.
        CBtlSingleCombatUI duel(cards, params);
        duel.ResetDuel();
        duel.SetupDuel(0, Unit(1, 0, p[0], p[1]), Unit(18, 1, p[2], p[3]), 0, 1, 1);
        duel.RunDuel();
        SingleCombatResult r;
        duel.GetDuelResult(r);
        auto t1 = Clock::now();
        // The reference makes exactly as many draws as this duel did, so its length changes from
        // round to round with the pair.
        const int32_t n = duel.randomDraws;
        for (int32_t k = 0; k < n; ++k) sink += SeededRandom(99, k, p[0], p[1], static_cast<int32_t>(i));
        auto t2 = Clock::now();
        sink += r.lifeDifference;
        draws += n;
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    // The draws and results flow into this sum, which keeps the compiler from dropping the work
    // that was timed.
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations());
    pair.Report(state, {.a = "duel_us", .b = "draws_us", .scale = 1e6});
    state.counters["draws"] = static_cast<double>(draws) / n;
}

// A battle that answers every question and changes nothing.
class QuietTarget final : public IBtlDirectionTarget {
public:
    bool IsQuick() const override { return true; }
    int32_t BattleKind() const override { return 0; }
    uint64_t ProgressFlags() const override { return flags; }
    // Clearing comes before setting, so a bit named in both masks ends up set: flags 1 with set 2
    // and clear 3 gives 2.
    void ChangeProgressFlags(uint64_t set, uint64_t clear) override { flags = (flags & ~clear) | set; }
    void ResetBattleFrameTime() override { ++resets; }
    void RefreshUnitStates() override {}
    bool IsUnitActive(int32_t u) const override { return u >= 0 && u < 32; }
    bool IsPlayerControlledUnit(int32_t u) const override { return u < 16; }
    int32_t TroopKind(int32_t) const override { return 3; }
    void WithdrawUnit(int32_t) override { ++effects; }
    void SetUnitFlags(int32_t, uint32_t) override { ++effects; }
    void RoutUnit(int32_t) override { ++effects; }
    bool UnitTactic(int32_t, TacticFacts& out) const override {
        out = TacticFacts{7, 10};
        return true;
    }
    void CollectTacticTargets(int32_t) override {}
    bool CanUseTactic(int32_t) const override { return true; }
    // The next two slots, wrapped within 32: unit 30 gets 31 and 0. Both are written without
    // looking at the span's size, so the caller must give room for at least two.
    int32_t TacticTargets(int32_t u, std::span<int32_t> out) const override {
        out[0] = (u + 1) & 31;
        out[1] = (u + 2) & 31;
        return 2;
    }
    void EndTacticKind28Effects(int32_t) override {}
    void ApplyTacticEffect(int32_t, int32_t) override { ++effects; }
    int32_t ArmyOf(int32_t u) const override { return u % 20; }
    void SpendTacticGauge(int32_t, int32_t) override {}
    void CountTacticUse(int32_t) override {}
    bool PlanUsed(int32_t) const override { return false; }
    int32_t ActivePlan(int32_t) const override { return -1; }
    int32_t SideUnitCount(int32_t) const override { return 0; }
    int32_t SideUnit(int32_t, int32_t) const override { return -1; }
    bool UnitContributes(int32_t) const override { return false; }
    int32_t GetEffectiveStat3(int32_t) const override { return 0; }
    int32_t SideCommander(int32_t) const override { return -1; }
    bool OfficerFacts(int32_t, bool&, int32_t&) const override { return false; }
    bool PlanBaseStrength(int32_t, int32_t& base) const override {
        base = 10;
        return true;
    }
    int32_t Param(int32_t) const override { return 1; }
    void ActivateSecretPlan(int32_t, int32_t) override { ++effects; }
    uint64_t flags = 0;
    // Calls that would have changed a battle are only counted here, so the benchmark can show that
    // the requests reached the target.
    int64_t effects = 0, resets = 0;
};

void BM_DirectionQueueQuick(benchmark::State& state) {
    // Declared before the queue that is connected to it, so it is destroyed after it.
    QuietTarget target;
    CBtlDirectionManager q;
    q.Connect(&target, nullptr);
    q.InitBtlDirectionSteps();
    std::array<DirectionRequest, 30> requests{};
    constexpr int32_t kinds[10] = {kDirWait, kDirTactic, kDirRetreat, kDirRout, kDirCameraMove,
                                   kDirDeath, kDirArrest, kDir2DSound, kDirSecretPlan, kDirOpening};
    // Ten kinds over 30 requests, so each kind comes up three times. The first parameter is the
    // index, which stays below the 32 active units: the tactic requests carry 1, 11 and 21.
    for (int32_t i = 0; i < 30; ++i) {
        requests[static_cast<std::size_t>(i)].kind = kinds[i % 10];
        requests[static_cast<std::size_t>(i)].param = {i, i % 2, 500, 0, 0, 0, 0, 0};
    }
    std::array<DirectionRequest, 30> copy{};
    benchratio::Interleaved pair;
    int64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Only the kind and the first three parameters are posted, while the reference copies
        // whole records.
        for (const DirectionRequest& r : requests) q.PostBtlDirection(r.kind, r.param[0], r.param[1], r.param[2]);
        // Handed over by pointer, so it is set afresh each round and every run starts from 100.
        int32_t ms = 100;
        // One call per round; nothing else here empties the queue before the next 30 are posted.
        q.RunBtlDirectionQueue(&ms);
        auto t1 = Clock::now();
        for (std::size_t i = 0; i < requests.size(); ++i) copy[i] = requests[i];
        // Makes the copied records count as used, so the reference copy really is written to
        // memory each round.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        sink += q.Waiting() + copy[29].kind;
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations());
    pair.Report(state, {.a = "queue_us", .b = "copy_us", .scale = 1e6});
    // The mean number of counted effects per round.
    state.counters["effects"] = static_cast<double>(target.effects) / n;
}

}  // namespace

BENCHMARK(BM_DuelWithoutWindow);
BENCHMARK(BM_DirectionQueueQuick);

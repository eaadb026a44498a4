// Months of a game of computer forces on the standard world (40 cities, 12
// forces: the build's sample data, read and run as vexor-campaign does), a
// fixed run of 12 months from a snapshot taken at game month 24, against a
// full database save in the same run, each round the months and then the save
// (bench/BenchRatio.h).
// mean_ms / slowest_ms: one month (month end, every force's turn, the war
// phases); battle_share: the part of the months spent in battles; save_ms:
// the save of the whole database to its file; ratio_mean: mean month over
// the save, the median of the rounds. Goal: mean_ms <= 20 on one core (Release).
//
// BM_CampaignBattleMonths: a stretch of months in which the wars fight battles
// in both war phases beside a stretch with no battle, of the same game, both
// played from snapshots made once before the rounds and timed in turns in each
// round; the ratio of their mean months (goal <= 2.0), and the mean war battle
// of the stretch against the mean battle-free month: the war battles are
// computer-against-computer quick battles (goal <= 2.0).
//
// BM_TenYears/SEED: ten years of seeds 1, 2 and 1234 from their start, the
// mean month against the mean battle-free month of the same game (goal <= 1.5).
//
// `strategy_campaign_bench --scan SEED MONTHS` plays a game and prints each
// month's battles by war phase and its time, to choose the stretches from.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "battle/field/PathSearch.h"
#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "strategy/turn/StrategySession.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/campaign/CampaignProgram.h"
#include "tools/campaign/CampaignRunner.h"

#ifndef VEXOR_CAMPAIGN_DATA
#define VEXOR_CAMPAIGN_DATA ""
#endif

namespace {

using benchratio::Clock;
using benchratio::Seconds;

constexpr int32_t kSnapshotMonth = 24;
constexpr int32_t kMonths = 12;

// Puts the snapshot back as a load does (the records, then the reset).
void RestoreBody(CGameData& db, const std::vector<uint8_t>& body) {
    SaveBlockList blocks;
    db.CollectSaveBlocks(blocks);
    std::size_t at = 0;
    for (int i = 0; i < blocks.Count() && at + blocks[i].size <= body.size(); ++i) {
        std::memcpy(blocks[i].data, body.data() + at, blocks[i].size);
        at += blocks[i].size;
    }
    db.ResetGameData();
}

// Notes when each month ends; stops the session after `stopAfter` months.
class MonthClock final : public IMonthObserver {
public:
    explicit MonthClock(int32_t stopAfter) : stopAfter_(stopAfter) {}
    bool OnMonthDone(CGameData&, int32_t counter) override {
        ends.push_back(Clock::now());
        counters.push_back(counter);
        phases.push_back(GetCampaignBattleStats().byPhase);
        return static_cast<int32_t>(ends.size()) < stopAfter_;
    }
    std::vector<Clock::time_point> ends;
    std::vector<int32_t> counters;
    // The battles fought so far (while a BattleCountScope lives) by war phase, at each month's end.
    std::vector<std::array<int32_t, 2>> phases;

private:
    int32_t stopAfter_;
};

void BM_CampaignMonths(benchmark::State& state) {
    CCampaignProgram program;
    std::string error;
    if (!program.Start(VEXOR_CAMPAIGN_DATA, &error) || !StartSpectatorGame(0, 1, SpectatorGameOptions{})) {
        state.SkipWithError(("the game could not be started: " + error).c_str());
        return;
    }
    CGameData& db = GetGameData();
    const BattleCountScope counting;
    {
        MonthClock head(kSnapshotMonth);
        RunStrategySession(db, SessionStart::NewGame, {nullptr, &head});
        GetGame().SetGameState(0);
    }
    const std::vector<uint8_t> snapshot = SaveBodyBytes(db);
    const SystemRecord record = GetGame().Record();

    benchratio::Interleaved pair;  // A: a round's mean month, B: its save
    double months = 0, slowest = 0, battles = 0;
    int64_t monthCount = 0;
    for (auto _ : state) {
        RestoreBody(db, snapshot);
        GetGame().Record() = record;
        MonthClock clock(kMonths);
        const double battlesBefore = GetCampaignBattleStats().seconds;
        const Clock::time_point t0 = Clock::now();
        RunStrategySession(db, SessionStart::LoadedBetweenMonths, {nullptr, &clock});
        GetGame().SetGameState(0);
        battles += GetCampaignBattleStats().seconds - battlesBefore;
        Clock::time_point from = t0;
        double roundMonths = 0;
        for (const Clock::time_point& end : clock.ends) {
            const double s = Seconds(from, end);
            slowest = std::max(slowest, s);
            months += s;
            roundMonths += s;
            ++monthCount;
            from = end;
        }
        if (!clock.ends.empty()) pair.AddA(roundMonths / static_cast<double>(clock.ends.size()));
        // The baseline: the whole database saved to its file.
        const Clock::time_point s0 = Clock::now();
        CSaveDataFile file;
        bool ok = CreateSaveFile("Bench.tmp", file) && db.SaveGameData(file);
        ok = FinishSaveFile(file) && ok;
        pair.AddB(Seconds(s0, Clock::now()));
        pair.EndRound();
        if (!ok) state.SkipWithError("the save failed");
    }
    if (monthCount == 0 || pair.Rounds() == 0) return;
    state.counters["mean_ms"] = months / static_cast<double>(monthCount) * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["battle_share"] = months > 0 ? battles / months : 0;
    pair.Report(state, {.b = "save_ms", .scale = 1e3, .ratio = "ratio_mean"});
    state.counters["goal_mean_ms"] = 20;
}
BENCHMARK(BM_CampaignMonths)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stretches, from scans of ten years (--scan SEED 120): battles against
// a tribe's army (the first war phase) are rare; of seeds 1, 2, 3 and 1234
// only seed 1234 fights one, in month 58 (seed 2's, in month 67, went with
// later changes to the game). Seed 1234's months 52-63 (the month counter)
// hold it and the battles of the second phase of months 52 and 53; months
// 40-51 hold none (its first battle is in month 52, and no later twelve
// months pass without one).
constexpr int32_t kStretchSeed = 1234;
constexpr int32_t kBattleStart = 52;  // months played before the stretch with battles
constexpr int32_t kCalmStart = 40;    // and before the battle-free one
constexpr int32_t kStretchMonths = 12;

struct Snapshot {
    std::vector<uint8_t> body;
    SystemRecord record;
};

Snapshot TakeSnapshot(CGameData& db) { return {SaveBodyBytes(db), GetGame().Record()}; }

struct Stretch {
    double seconds = 0;  // the whole stretch
    std::array<int32_t, 2> battles{};  // by war phase
    double battleSeconds = 0;
    int32_t months = 0;
};

// Plays `months` months from the snapshot.
Stretch PlayStretch(CGameData& db, const Snapshot& from, int32_t months) {
    RestoreBody(db, from.body);
    GetGame().Record() = from.record;
    MonthClock clock(months);
    const CampaignBattleStats before = GetCampaignBattleStats();
    const Clock::time_point t0 = Clock::now();
    RunStrategySession(db, SessionStart::LoadedBetweenMonths, {nullptr, &clock});
    Stretch s;
    s.seconds = Seconds(t0, clock.ends.empty() ? Clock::now() : clock.ends.back());
    GetGame().SetGameState(0);
    const CampaignBattleStats& after = GetCampaignBattleStats();
    for (int p = 0; p < 2; ++p) s.battles[p] = after.byPhase[p] - before.byPhase[p];
    s.battleSeconds = after.seconds - before.seconds;
    s.months = static_cast<int32_t>(clock.ends.size());
    return s;
}

void BM_CampaignBattleMonths(benchmark::State& state) {
    CCampaignProgram program;
    std::string error;
    if (!program.Start(VEXOR_CAMPAIGN_DATA, &error) ||
        !StartSpectatorGame(0, kStretchSeed, SpectatorGameOptions{})) {
        state.SkipWithError(("the game could not be started: " + error).c_str());
        return;
    }
    CGameData& db = GetGameData();
    const BattleCountScope counting;
    // Set-up: the game played once to each stretch's start.
    const int32_t first = std::min(kBattleStart, kCalmStart), second = std::max(kBattleStart, kCalmStart);
    {
        MonthClock head(first);
        RunStrategySession(db, SessionStart::NewGame, {nullptr, &head});
        GetGame().SetGameState(0);
    }
    const Snapshot early = TakeSnapshot(db);
    if (second > first) {
        MonthClock head(second - first);
        RunStrategySession(db, SessionStart::LoadedBetweenMonths, {nullptr, &head});
        GetGame().SetGameState(0);
    }
    const Snapshot late = TakeSnapshot(db);
    const Snapshot& battleStart = kBattleStart == first ? early : late;
    const Snapshot& calmStart = kCalmStart == first ? early : late;

    benchratio::Interleaved pair;  // A: a month of the stretch with battles, B: a battle-free month
    std::vector<double> battleMs;  // the mean war battle of each round
    std::array<int32_t, 2> battles{};
    int32_t calmBattles = 0;
    bool battleFirst = true, cut = false;
    for (auto _ : state) {
        Stretch withBattles, calm;
        if (battleFirst) withBattles = PlayStretch(db, battleStart, kStretchMonths);
        calm = PlayStretch(db, calmStart, kStretchMonths);
        if (!battleFirst) withBattles = PlayStretch(db, battleStart, kStretchMonths);
        battleFirst = !battleFirst;
        if (withBattles.months != kStretchMonths || calm.months != kStretchMonths) {
            state.SkipWithError("a stretch ended early");
            cut = true;
            break;
        }
        pair.AddA(withBattles.seconds / kStretchMonths);
        pair.AddB(calm.seconds / kStretchMonths);
        pair.EndRound();
        battles = withBattles.battles;
        calmBattles = calm.battles[0] + calm.battles[1];
        const int32_t fought = battles[0] + battles[1];
        if (fought > 0) battleMs.push_back(withBattles.battleSeconds / fought);
    }
    if (cut || pair.Rounds() == 0) return;
    // A stretch that no longer holds what it was chosen for measures nothing: say so.
    if (battles[0] == 0 || battles[1] == 0 || calmBattles != 0) {
        state.SkipWithError("the stretches no longer hold battles in both war phases beside none: scan again");
        return;
    }
    pair.Report(state, {.a = "battle_month_ms", .b = "calm_month_ms", .scale = 1e3, .ratio = "ratio"});
    state.counters["first_phase_battles"] = battles[0];
    state.counters["second_phase_battles"] = battles[1];
    // The mean war battle of the stretch against the median battle-free month of the same rounds.
    const double battle = benchratio::Median(battleMs);
    state.counters["war_battle_ms"] = battle * 1e3;
    state.counters["battle_over_calm_month"] = pair.MedianB() > 0 ? battle / pair.MedianB() : 0;
}
BENCHMARK(BM_CampaignBattleMonths)->Unit(benchmark::kMillisecond)->Iterations(5);

// One month of a played game: its counter, its battles by war phase and its time.
struct PlayedMonth {
    int32_t counter = 0;
    std::array<int32_t, 2> battles{};
    double seconds = 0;
};

// A new game of `seed` played for `months` months; empty (with `error`) when it cannot start.
std::vector<PlayedMonth> PlayNewGame(int32_t seed, int32_t months, std::string& error) {
    CCampaignProgram program;
    if (!program.Start(VEXOR_CAMPAIGN_DATA, &error) || !StartSpectatorGame(0, seed, SpectatorGameOptions{})) {
        if (error.empty()) error = "no spectator game";
        return {};
    }
    const BattleCountScope counting;
    // The counts run on from the games played before in this program.
    std::array<int32_t, 2> before = GetCampaignBattleStats().byPhase;
    MonthClock clock(months);
    const Clock::time_point t0 = Clock::now();
    RunStrategySession(GetGameData(), SessionStart::NewGame, {nullptr, &clock});
    GetGame().SetGameState(0);
    std::vector<PlayedMonth> played;
    Clock::time_point from = t0;
    for (std::size_t i = 0; i < clock.ends.size(); ++i) {
        const std::array<int32_t, 2>& now = clock.phases[i];
        played.push_back({clock.counters[i], {now[0] - before[0], now[1] - before[1]}, Seconds(from, clock.ends[i])});
        before = now;
        from = clock.ends[i];
    }
    return played;
}

// Ten years of a computer-only game from its start (seed: the benchmark's
// argument): the mean month over all 120 against the mean of the months that
// fought no battle, in the same run (goal <= 1.5). One game a round; the
// counters are the median round's.
void BM_TenYears(benchmark::State& state) {
    const int32_t seed = static_cast<int32_t>(state.range(0));
    constexpr int32_t kYears = 10;
    std::vector<double> ratios, means, calms;
    int32_t battleMonths = 0, battles = 0;
    battle::PathSearchStats searched{};  // the battles' route searches of the last game
    for (auto _ : state) {
        std::string error;
        const battle::PathSearchStats before = battle::GetPathSearchStats();
        const std::vector<PlayedMonth> played = PlayNewGame(seed, kYears * 12, error);
        const battle::PathSearchStats& after = battle::GetPathSearchStats();
        searched.searches = after.searches - before.searches;
        searched.repeats = after.repeats - before.repeats;
        searched.reachRepeats = after.reachRepeats - before.reachRepeats;
        searched.outOfReach = after.outOfReach - before.outOfReach;
        searched.floods = after.floods - before.floods;
        searched.cellsOpened = after.cellsOpened - before.cellsOpened;
        if (played.size() != static_cast<std::size_t>(kYears * 12)) {
            state.SkipWithError(("the game did not run its ten years: " + error).c_str());
            return;
        }
        double all = 0, calm = 0;
        int32_t calmMonths = 0;
        battleMonths = battles = 0;
        for (const PlayedMonth& m : played) {
            all += m.seconds;
            const int32_t fought = m.battles[0] + m.battles[1];
            battles += fought;
            if (fought == 0) {
                calm += m.seconds;
                ++calmMonths;
            } else {
                ++battleMonths;
            }
        }
        if (calmMonths == 0) {
            state.SkipWithError("no battle-free month");
            return;
        }
        const double mean = all / static_cast<double>(played.size()), calmMean = calm / calmMonths;
        means.push_back(mean);
        calms.push_back(calmMean);
        ratios.push_back(mean / calmMean);
    }
    state.counters["ratio"] = benchratio::Median(ratios);
    state.counters["mean_month_ms"] = benchratio::Median(means) * 1e3;
    state.counters["calm_month_ms"] = benchratio::Median(calms) * 1e3;
    state.counters["battle_months"] = battleMonths;
    state.counters["battles"] = battles;
    // The battles' route searches: all of them, those answered by an earlier
    // route or failure or as out of reach, and the floods run (searches done
    // in full, reruns counted) with the cells they opened.
    state.counters["searches"] = static_cast<double>(searched.searches);
    state.counters["repeats"] = static_cast<double>(searched.repeats);
    state.counters["reach_repeats"] = static_cast<double>(searched.reachRepeats);
    state.counters["out_of_reach"] = static_cast<double>(searched.outOfReach);
    state.counters["floods"] = static_cast<double>(searched.floods);
    state.counters["cells_opened"] = static_cast<double>(searched.cellsOpened);
}
BENCHMARK(BM_TenYears)->Arg(1)->Arg(2)->Arg(1234)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scan: each month of a game of `months` months with its battles by war phase and its time.
int Scan(int32_t seed, int32_t months) {
    std::string error;
    const std::vector<PlayedMonth> played = PlayNewGame(seed, months, error);
    if (played.empty()) {
        std::fprintf(stderr, "the game could not be started: %s\n", error.c_str());
        return 1;
    }
    for (std::size_t i = 0; i < played.size(); ++i) {
        const PlayedMonth& m = played[i];
        std::printf("month %d played %zu first_phase %d second_phase %d ms %.1f\n", m.counter, i + 1, m.battles[0],
                    m.battles[1], m.seconds * 1e3);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--scan") == 0) {
        const int seed = std::atoi(argv[2]), months = std::atoi(argv[3]);
        if (seed < 0 || seed > 32767 || months < 1 || months > 1200) {
            std::fprintf(stderr, "usage: %s --scan SEED(0-32767) MONTHS(1-1200)\n", argv[0]);
            return 2;
        }
        return Scan(seed, months);
    }
    return benchratio::RunWithGoals(
        argc, argv,
        {{"mean month with battles / battle-free month", "BM_CampaignBattleMonths", 2.0},
         {"quick AI-vs-AI war battle / battle-free AI month (same rounds)", "BM_CampaignBattleMonths", 2.0,
          false, "battle_over_calm_month"},
         {"ten years of seed 1: mean month / battle-free month", "BM_TenYears/1", 1.5},
         {"ten years of seed 2: mean month / battle-free month", "BM_TenYears/2", 1.5},
         {"ten years of seed 1234: mean month / battle-free month", "BM_TenYears/1234", 1.5}});
}

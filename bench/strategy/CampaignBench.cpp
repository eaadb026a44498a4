// Months of a game of computer forces on the standard world (40 cities, 12
// forces: the build's sample data, read and run as vexor-campaign does), a
// fixed run of 12 months from a snapshot taken at game month 24, against a
// full database save in the same run, each round the months and then the save
// (bench/BenchRatio.h).
// mean_ms / slowest_ms: one month (month end, every force's turn, the war
// phases); battle_share: the part of the months spent in battles; save_ms:
// the save of the whole database to its file; ratio_mean: mean month over
// the save, the median of the rounds. Goal: mean_ms <= 20 on one core (Release).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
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
    bool OnMonthDone(CGameData&, int32_t) override {
        ends.push_back(Clock::now());
        return static_cast<int32_t>(ends.size()) < stopAfter_;
    }
    std::vector<Clock::time_point> ends;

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

}  // namespace

BENCHMARK_MAIN();

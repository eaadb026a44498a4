// The event system's costs against plain baselines measured in the same run:
//  - loading the sample events' tables against reading the same files' bytes;
//  - one month of triggers (40 of kind 8, one of kind 3) over 200 events whose
//    conditions fail on their third test, against a walk over the record bytes;
//  - the interpreter over a block of assignments against a loop summing the same
//    command words, command by command through their length fields.
// Each round times the event system, then the baseline (bench/BenchRatio.h); ratio: event
// system time / baseline time, the median of the rounds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/BenchRatio.h"
#include "data/GameData.h"
#include "events/files/EventData.h"
#include "events/flow/EventManager.h"
#include "events/script/CommandLength.h"
#include "events/script/EventScene.h"
#include "events/script/ScriptPlayer.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/events/EventWriter.h"
#include "tools/world/SampleEvents.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void BM_LoadEventData(benchmark::State& state) {
    CWorldFolders folders;
    WriteSampleEvents(folders.ProgramFolder());
    const std::filesystem::path dir = folders.ProgramFolder() + "/QZ/event";
    CEventDataManager m;
    benchratio::Interleaved pair;
    std::size_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.LoadEventData(0, 0);
        auto t1 = Clock::now();
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".SEH") sink += ReadBytes(e.path()).size();
        auto t2 = Clock::now();
        sink += m.TriggerList(3).Count();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "load_us", .b = "read_us", .scale = 1e6});
}
BENCHMARK(BM_LoadEventData)->Unit(benchmark::kMicrosecond);

// 200 events (half kind 8, half kind 3) whose condition fails on its third test.
std::vector<uint8_t> MonthFile() {
    EventSource src(0x00F00000u);
    ScriptBlock cond;
    cond.Condition(5, Lit(1), Lit(1)).Condition(7, Var(3), Lit(-500)).Condition(5, Var(9), Lit(999)).Condition(5, Lit(0), Lit(0));
    ScriptBlock effect;
    effect.Line(19, 0, 0, 0, "never");
    for (int i = 0; i < 200; ++i) src.AddEvent(i % 2 ? 3 : 8, EventDesc{1, 0, 0xFFFFFF, 0}, cond, {}, effect);
    src.AddScene({});
    return src.EventFileBytes();
}

void BM_MonthOfTriggers(benchmark::State& state) {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
    EventFileContents c;
    std::string reason;
    c = EventFileContents{};
    ParseEventFile(MonthFile(), 0x00F00000u, c, reason);
    std::vector<EventFileContents> files{c};
    CEventManager& manager = GetEventInterface();
    manager.Data().BuildEventTables(files, 0);
    benchratio::Interleaved pair;
    uint64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int f = 0; f < 40; ++f) {
            TriggerRecord r;
            InitTriggerRecordKind8(r, f % 3, 0, 0);
            sink += static_cast<uint64_t>(manager.TriggerEvents(*db, r));
        }
        TriggerRecord r3;
        InitTriggerRecordKind(r3, 3);
        sink += static_cast<uint64_t>(manager.TriggerEvents(*db, r3));
        auto t1 = Clock::now();
        for (int pass = 0; pass < 41; ++pass) {
            const EventTriggerList& l = manager.Data().TriggerList(pass < 40 ? 8 : 3);
            for (std::size_t i = 0; i + 4 <= l.records.size(); i += 4) sink += LoadScriptWord(l.records.data() + i);
        }
        auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "month_us", .b = "walk_us", .scale = 1e6});
}
BENCHMARK(BM_MonthOfTriggers)->Unit(benchmark::kMicrosecond);

void BM_InterpreterThroughput(benchmark::State& state) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
    ScriptBlock b;
    for (int i = 0; i < 1000; ++i) b.SetVariable(40, 0, Var(40), Lit(1));
    std::vector<uint8_t> bytes;
    for (uint32_t w : b.Finished())
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(w >> (8 * k)));
    ScriptState s;
    CNullEventScene scene;
    EventResultList results;
    ScriptEnv env{*db, s, scene, results};
    benchratio::Interleaved pair;
    uint64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.commandsRun = 0;
        CEventScriptPlayer p(env, 0);
        RunScript(p, bytes);
        auto t1 = Clock::now();
        // The same command words summed, command by command through their length fields.
        for (std::size_t i = 0; i + 4 <= bytes.size();) {
            const uint32_t w = LoadScriptWord(bytes.data() + i);
            if ((w & 0xFF) == 0) break;
            const std::size_t len = static_cast<std::size_t>(w >> 20) * 4;
            for (std::size_t k = 0; k < len && i + k + 4 <= bytes.size(); k += 4) sink += LoadScriptWord(bytes.data() + i + k);
            i += len ? len : 4;
        }
        auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(s.vars[40]);
    pair.Report(state, {.a = "run_us", .b = "sum_us", .scale = 1e6});
}
BENCHMARK(BM_InterpreterThroughput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Save and load of a full database (every collection at capacity) against a
// plain file write / read of the same number of bytes in the same run, and
// SeededRandom against the least work a draw needs (one seed and three draws). Each round
// times the operation, then its baseline (bench/BenchRatio.h).
// ratio > 1: the measured operation is that many times the baseline (median of the rounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "engine/Random.h"
#include "frame/system/File.h"
#include "frame/Game.h"
#include "rules/core/SeededRandom.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

// The program's database filled by the world builder, every variable count at capacity.
CGameData& FullDatabase() {
    // The reference comes from GetGameData(), so the save and the load benchmark work on the
    // database the program itself uses, and calling this function again builds it anew.
    CGameData& data = GetGameData();
    CWorldBuilder(StandardWorldOptions()).Build(data);
    for (CElement* e : data.Collections()) {
        if (!e->IsVariable()) continue;
        // kCapacity and SetCount are reached through the concrete types, hence one cast for each
        // type. A cast that does not match gives null and is skipped, and a variable collection of
        // a type not listed here would keep the builder's count.
        if (auto* h = dynamic_cast<CHisakuElement*>(e)) h->SetCount(h->kCapacity);
        if (auto* h = dynamic_cast<CHeikaElement*>(e)) h->SetCount(h->kCapacity);
        if (auto* t = dynamic_cast<CTacticsElement*>(e)) t->SetCount(t->kCapacity);
        if (auto* c = dynamic_cast<CCityTechElement*>(e)) c->SetCount(c->kCapacity);
        if (auto* f = dynamic_cast<CForeignerElement*>(e)) f->SetCount(f->kCapacity);
        if (auto* c = dynamic_cast<CComboElement*>(e)) c->SetCount(c->kCapacity);
        if (auto* c = dynamic_cast<CCityTechEntityElement*>(e)) c->SetCount(c->kCapacity);
    }
    // The reset comes after the counts are raised, so it runs over the collections at their full
    // size.
    data.ResetGameData();
    GetGame().SetScenarioNumber(0);
    return data;
}

void BM_SaveFullDatabase(benchmark::State& state) {
    CWorldFolders folders;
    CGameData& data = FullDatabase();
    // The buffer is as long as the save's body and header together, and is filled before the loop
    // so that making it is not timed.
    const std::vector<uint8_t> plain(static_cast<std::size_t>(data.SaveBodyBytes()) + kSaveHeaderBytes, 0x5A);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        auto t0 = Clock::now();
        CSaveDataFile file;
        bool ok = CreateSaveFile("SaveDat_00.VXR", file) && data.SaveGameData(file);
        // FinishSaveFile stands first in the condition, so it runs even when creating or saving
        // has failed. With ok in front, a failure would skip it.
        ok = FinishSaveFile(file) && ok;
        auto t1 = Clock::now();
        CFile raw;
        ok = raw.OpenWrite("Plain.bin", 0, kPathSave) && raw.Write(plain.data(), static_cast<uint32_t>(plain.size())) && ok;
        // Closing is inside the timed part for both files, and its result counts towards success.
        ok = raw.Close() == 1 && ok;
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("save failed");
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "save_ms", .b = "plain_write_ms", .scale = 1e3});
    state.counters["body_bytes"] = static_cast<double>(plain.size());
}
BENCHMARK(BM_SaveFullDatabase)->Unit(benchmark::kMillisecond);

void BM_LoadFullDatabase(benchmark::State& state) {
    CWorldFolders folders;
    CGameData& data = FullDatabase();
    {
        // The save is written once, outside the timing, and both halves of every round read it.
        // The braces end the life of this file object before the loop opens the same name.
        CSaveDataFile file;
        bool ok = CreateSaveFile("SaveDat_00.VXR", file) && data.SaveGameData(file);
        if (!FinishSaveFile(file) || !ok) state.SkipWithError("could not write the save");
    }
    std::vector<uint8_t> buffer(static_cast<std::size_t>(data.SaveBodyBytes()) + kSaveHeaderBytes);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        auto t0 = Clock::now();
        CSaveDataFile file;
        // The load goes back into the database that was saved, so a round leaves the same contents
        // for the next one.
        bool ok = OpenSaveFile(file, "SaveDat_00.VXR") && data.LoadGameData(file) == LoadResult::Ok;
        CloseSaveFile(file);
        auto t1 = Clock::now();
        CFile raw;
        ok = raw.OpenRead("SaveDat_00.VXR", 1, kPathSave) &&
             raw.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) && ok;
        raw.Close();
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("load failed");
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "load_ms", .b = "plain_read_ms", .scale = 1e3});
}
BENCHMARK(BM_LoadFullDatabase)->Unit(benchmark::kMillisecond);

void BM_SeededRandom(benchmark::State& state) {
    // One call is too short for the clock, so each timed part covers 1000 of them.
    constexpr int kBatch = 1000;
    benchratio::Interleaved pair;
    uint32_t sink = 0;
    int k = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) sink += static_cast<uint32_t>(SeededRandomFrom(17, 40, 99, k, i, 3, 0));
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            // As i stays below 7919, rounds do not share seeds: round 2 uses 15838 to 16837 and
            // round 3 starts at 23757.
            zngl::EngineSrand(static_cast<uint32_t>(k * 7919 + i));
            sink += static_cast<uint32_t>(zngl::EngineRand() + zngl::EngineRand() + zngl::EngineRand());
        }
        auto t2 = Clock::now();
        ++k;
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    // Both loops add to sink, and this use of it keeps the compiler from dropping their work.
    benchmark::DoNotOptimize(sink);
    // The scale turns a batch's seconds into nanoseconds per call: 0.00002 s times 1e6 is 20 ns.
    pair.Report(state, {.a = "seeded_ns", .b = "three_draws_ns", .scale = 1e9 / kBatch});
}
BENCHMARK(BM_SeededRandom);

}  // namespace

// This defines main, so the file must be linked into a program of its own.
BENCHMARK_MAIN();

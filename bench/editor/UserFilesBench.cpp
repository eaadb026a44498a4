// The user's files against the least work of the same bytes in the same run:
//   - writing and reading the four user files (new officers, new items, officer
//     edits, tactic edits) against writing and reading the same bytes raw
//     (goal: ratio at most 2);
//   - scanning a folder of 5,000 officer exchange files into the pool against
//     listing it and reading 20 bytes of each (goal: at most 1.5);
//   - building the 5,000-slot officer pool against zero-filling its 6.6 MB
//     (goal: at most 3).
// Each round times the operation, then its baseline (bench/BenchRatio.h); ratio > 1: the
// measured operation is that many times the baseline (median of the rounds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/GameData.h"
#include "editor/EditPersonData.h"
#include "editor/ExchangeFiles.h"
#include "editor/ExchangePersonPool.h"
#include "editor/ItemFiles.h"
#include "editor/OfficerFiles.h"
#include "editor/TacticsEdit.h"
#include "engine/FileFind.h"
#include "frame/system/File.h"
#include "frame/system/Paths.h"
#include "tools/fuzz/UserFileImages.h"
#include "tools/world/WorldFolders.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

bool RawWrite(const char* name, const std::vector<uint8_t>& bytes) {
    // Open and write are joined by a short circuit, so nothing is written to a file that did not
    // open.
    CFile f;
    bool ok = f.OpenWrite(name, 1, kPathEdit) && f.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == 1;
    // Close comes before ok in the condition, so it is called after a failed write as well, and a
    // failed close makes the whole write fail.
    return f.Close() == 1 && ok;
}

bool RawRead(const char* name, std::vector<uint8_t>& bytes) {
    CFile f;
    if (!f.OpenRead(name, 1, kPathEdit)) return false;
    // The caller passes the same vector for every file. Once it has grown to the largest one,
    // later reads resize it without allocating.
    bytes.resize(static_cast<std::size_t>(f.GetSize()));
    return f.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) == 1;
}

void BM_UserFilesRoundTrip(benchmark::State& state) {
    CWorldFolders folders;
    CreateUserDataFolders();
    auto db = std::make_unique<CGameData>();
    // The ranges are prepared before the officer table, the tactics and the raw images are made,
    // so all of them start from the same database contents.
    userfiles::PrepareUserRanges(*db);
    CEditPersonElement table;
    table.Build(*db);
    CTacticsEditManager tactics;
    tactics.Create(*db);
    // The images are built once, before the timing. Their order matches rawNames, as both are
    // indexed by the same i below.
    const std::vector<std::vector<uint8_t>> raw = {
        userfiles::MakeDataImage(*db), userfiles::MakeItemDataImage(*db), userfiles::EditDataImage(*db),
        userfiles::EditTacticsImage(*db)};
    const char* rawNames[] = {"r0.bin", "r1.bin", "r2.bin", "r3.bin"};
    benchratio::Interleaved pair;
    std::vector<uint8_t> back;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The chain stops at the first writer that fails. The readers on the next line still run,
        // because ok is tested last there, and the failure is kept.
        bool ok = WriteMakeData(*db) && WriteMakeItemData(*db) && WriteEditData(table) && SaveEditTacticsData(tactics);
        ok = ReadMakeData(*db, false) && ReadMakeItemData(*db) && ReadEditData(table) && LoadEditTacticsData(tactics) && ok;
        auto t1 = Clock::now();
        // All four files are written before the first is read back, the same order as in the timed
        // operation above.
        for (int i = 0; i < 4; ++i) ok = RawWrite(rawNames[i], raw[static_cast<std::size_t>(i)]) && ok;
        for (int i = 0; i < 4; ++i) ok = RawRead(rawNames[i], back) && ok;
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("round trip failed");
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "files_ms", .b = "raw_ms", .scale = 1e3});
}
BENCHMARK(BM_UserFilesRoundTrip)->Unit(benchmark::kMillisecond);

void BM_ExchangeFolderScan(benchmark::State& state) {
    CWorldFolders folders;
    CreateUserDataFolders();
    auto db = std::make_unique<CGameData>();
    userfiles::PrepareUserRanges(*db);
    // One image serves for all the files; only their names differ, from o0.vxrqz to o4999.vxrqz.
    const std::vector<uint8_t> file = userfiles::ExchangeImage(*db, 1003);
    for (int i = 0; i < 5000; ++i) {
        CFile f;
        const std::string name = "o" + std::to_string(i) + ".vxrqz";
        if (!f.OpenWrite(name.c_str(), 1, kPathExchangePerson) || !f.Write(file.data(), static_cast<uint32_t>(file.size()))) {
            state.SkipWithError("cannot write the folder");
            return;
        }
        f.Close();
    }
    // The one pool serves every round, and the check after the timing expects 5000 from each scan,
    // not a running total.
    CExchangePersonElement pool;
    pool.Build();
    benchratio::Interleaved pair;
    const std::string pattern = GetPathKindFolder(kPathExchangePerson) + "\\*.vxrqz";
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int32_t count = ScanExchangeFolder(pool, false);
        auto t1 = Clock::now();
        int32_t listed = 0;
        zngl::CFileFind find;
        uint8_t head[20];
        // FindFirst and FindNext return 0 as long as there is a match, so any other value ends the
        // walk.
        for (int r = find.FindFirst(pattern.c_str()); r == 0; r = find.FindNext()) {
            CFile f;
            // A file counts only if it opens and all 20 bytes are read. The find gives a full
            // path, hence OpenPathRead instead of a name with a folder kind.
            if (f.OpenPathRead(find.GetFilePath().c_str()) && f.Read(head, 20) == 1) ++listed;
        }
        auto t2 = Clock::now();
        if (count != 5000 || listed != 5000) state.SkipWithError("scan counted wrong");
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "scan_ms", .b = "list_ms", .scale = 1e3});
}
// With a fixed count the library does not rerun the function to find one, so the 5000 files are
// written only once. The median is then the third of five sorted rounds.
BENCHMARK(BM_ExchangeFolderScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildOfficerPool(benchmark::State& state) {
    benchratio::Interleaved pair;
    // Each slot takes a record, four more bytes and a biography; the baseline fills the same total
    // in one block.
    constexpr std::size_t kBytes =
        static_cast<std::size_t>(kExchangeSlotCount) * (kExchangeRecordBytes + 4 + kExchangeBiographyBytes);
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The pool is made inside the loop, so every round builds from an empty object.
        CExchangePersonElement pool;
        pool.Build();
        // Slot 4999 is the last of the 5000; using its record keeps the build from being optimised
        // away.
        benchmark::DoNotOptimize(pool.GetRecord(4999));
        // Releasing the pool is part of the measured time.
        pool.Release();
        auto t1 = Clock::now();
        std::vector<uint8_t> zero(kBytes, 0);
        benchmark::DoNotOptimize(zero.data());
        zero = {};
        auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "build_ms", .b = "zero_ms", .scale = 1e3});
}
BENCHMARK(BM_BuildOfficerPool)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

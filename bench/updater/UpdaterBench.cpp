// The updater's engine against plain baselines, each round timing the engine and then its
// baseline (bench/BenchRatio.h); each benchmark reports the median of the rounds' ratios.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/FileOps.h"
#include "platform/Settings.h"
#include "tools/updater/UpdateWriters.h"
#include "updater/Context.h"
#include "updater/Delta.h"
#include "updater/Journal.h"
#include "updater/Renewal.h"
#include "updater/SelfExtraction.h"

#include "bench/BenchRatio.h"
#include "bench/updater/BenchSandbox.h"

namespace {

using benchsandbox::Clock;
using benchsandbox::Seconds;
using updtools::Bytes;

struct Sandbox : benchsandbox::Sandbox {
    Sandbox() : benchsandbox::Sandbox("vx_updbench") {}
};

// Takes notifications only; the questions have a class of their own below because
// RunSelfExtraction needs just the sink.
class NullSink : public updater::IUpdateSink {
public:
    void Notify(int, int64_t, const std::string&, bool) override {}
};
// Agrees to go on and to wait but declines a retry, so the renewal gets its answers at once.
class YesQuestions : public updater::IUpdateQuestions {
public:
    bool Confirm(const std::string&, bool) override { return true; }
    bool KeepWaiting() override { return true; }
    bool Retry() override { return false; }
};

// Repeatable test data: the same n and seed give the same bytes in every run. Drawing from eight
// letters leaves about three bits of information per byte, so zlib can shrink it, while the random
// order keeps it from collapsing to almost nothing.
Bytes Compressible(std::size_t n, uint32_t seed) {
    Bytes b(n);
    std::mt19937 rng(seed);
    // Each 64th byte, starting with the first, is moved up one letter, so an 'h' there becomes
    // 'i'.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>("abcdefgh"[rng() % 8] + (i % 64 == 0 ? 1 : 0));
    return b;
}

// A package shaped like the shipped one against zlib's uncompress of the same containers.
void BM_ExtractShippedShape(benchmark::State& state) {
    Sandbox box;
    // Five full blocks of 5 MiB and a remainder: 26,214,400 + 342,459 = 26,556,859 bytes, which
    // the loop below cuts into six containers.
    Bytes patch = Compressible(5 * (5u << 20) + 342459, 1);
    Bytes archive = updtools::MakeSplitArchive(patch);
    updtools::WriteFileBytes(box.root + "/package.bin", updtools::MakePackage(Bytes(64, 0), archive, nullptr));
    std::vector<Bytes> containers;
    for (std::size_t at = 0; at < patch.size(); at += 5u << 20)
        containers.push_back(updtools::MakeContainer(
            Bytes(patch.begin() + at, patch.begin() + std::min(patch.size(), at + (5u << 20)))));
    benchratio::Interleaved pair;
    NullSink sink;
    // Holds the content of the largest container, one full 5 MiB block, and is reused so that the
    // baseline does not pay for allocation.
    Bytes out(5u << 20);
    for (auto _ : state) {
        updater::UpdaterContext ctx;
        ctx.allowUnsigned = true;
        ctx.packageFile = box.root + "/package.bin";
        updater::MakePrivateWorkFolder(ctx.Files(), box.root + "/work", ctx.workFolder);
        auto t0 = Clock::now();
        if (updater::RunSelfExtraction(ctx, sink) != 0) state.SkipWithError("extraction failed");
        auto t1 = Clock::now();
        for (const Bytes& c : containers) {
            // uncompress reads size as the room in the buffer and overwrites it with the length
            // produced, so it has to be set again for each container.
            uLongf size = static_cast<uLongf>(out.size());
            // The zlib stream begins 12 bytes into a container; those bytes are left out of both
            // the pointer and the length.
            uncompress(out.data(), &size, c.data() + 12, static_cast<uLong>(c.size() - 12));
            benchmark::DoNotOptimize(out.data());
        }
        auto t2 = Clock::now();
        // Removed after t2, so the cleanup counts for neither side.
        updater::RemoveTree(ctx.Files(), ctx.workFolder);
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    // The same rounds are reported twice, as time and as speed: a ratio of 1.25 here reads as 0.8
    // in the next line.
    pair.Report(state);                                                     // goal: at most 1 / 0.7
    pair.Report(state, {.ratio = "speed_of_uncompress", .inverse = true});  // goal: at least 0.7
}
BENCHMARK(BM_ExtractShippedShape)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain copy of a file: read, write, fsync.
double CopyPlain(const std::string& from, const std::string& to) {
    // The clock covers reading the source as well as writing and syncing the copy.
    auto t0 = Clock::now();
    Bytes b;
    updtools::ReadFileBytes(from, b);
    platform::FileOps& files = platform::SystemFileOps();
    // Exclusive creation refuses an existing name, and from the second round on the previous copy
    // is still there.
    files.Unlink(to);
    int fd = -1;
    files.CreateExclusive(to, 0644, fd);
    files.Write(fd, b.data(), b.size());
    files.Sync(fd);
    files.Close(fd);
    return Seconds(t0, Clock::now());
}

// Builds the command list and the expected result side by side: each copy command is matched by
// appending the same source bytes to result, so the size and checksum in the header agree with
// what the commands produce. The two must stay in step when a pattern is changed.
void RunDeltaBench(benchmark::State& state, bool sequential) {
    Sandbox box;
    const std::size_t n = 5u << 20;
    Bytes source = Compressible(n, 2);
    std::vector<updtools::DeltaCommand> cmds;
    Bytes result;
    std::mt19937 rng(3);
    if (sequential) {
        // 1 MiB blocks in reverse order: sequential reads, a result unlike the source.
        for (std::size_t at = n; at > 0; at -= 1 << 20) {
            // With n = 5 MiB the first command copies from offset 4 MiB and the fifth from 0. The
            // unsigned counter reaches exactly 0 only because n is a multiple of 1 MiB; any other
            // size would wrap around.
            cmds.push_back({true, static_cast<uint32_t>(at - (1 << 20)), 1u << 20, {}});
            result.insert(result.end(), source.begin() + (at - (1 << 20)), source.begin() + at);
        }
    } else {
        for (std::size_t done = 0; done < n; done += 64) {
            // The largest offset is n - 65, so a 64-byte copy stays inside the source. Filling 5
            // MiB this way takes 81,920 commands.
            uint32_t from = static_cast<uint32_t>(rng() % (n - 64));
            cmds.push_back({true, from, 64, {}});
            result.insert(result.end(), source.begin() + from, source.begin() + from + 64);
        }
    }
    updtools::DeltaHeader h;
    h.sourceSize = static_cast<uint32_t>(n);
    h.resultSize = static_cast<uint32_t>(result.size());
    h.sourceCrc = updtools::Crc32(source);
    h.resultCrc = updtools::Crc32(result);
    h.name = "data.bin";
    const Bytes delta = updtools::MakeDeltaFile(h, updtools::EncodeDeltaCommands(cmds));
    updtools::WriteFileBytes(box.root + "/work/delta.dat", delta);
    updtools::WriteFileBytes(box.root + "/work/src.bin", result);  // the baseline copies a file of the result's size
    benchratio::Interleaved pair;
    for (auto _ : state) {
        // The delta was built for source and its checksum, so the target is written afresh before
        // each round, outside the timing.
        updtools::WriteFileBytes(box.root + "/game/data.bin", source);
        updater::UpdaterContext ctx;
        ctx.workFolder = box.root + "/work";
        updater::Journal journal(ctx.Files(), box.root + "/game");
        // Begin and Finish lie outside t0 to t1, so only the application of the delta is compared
        // with the copy.
        journal.Begin();
        auto t0 = Clock::now();
        int rc = updater::ApplyDeltaFile(ctx, journal, box.root + "/game/data.bin", box.root + "/work/delta.dat",
                                         [](int) {});
        auto t1 = Clock::now();
        if (rc != 0) state.SkipWithError("delta failed");
        journal.Finish();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(CopyPlain(box.root + "/work/src.bin", box.root + "/work/copy.bin"));
        pair.EndRound();
    }
    // Shown as speed: 0.5 means that the delta took twice as long as the plain copy.
    pair.Report(state, {.ratio = "speed_of_copy", .inverse = true});  // goals: 0.5 sequential, 0.25 random
}

void BM_DeltaSequentialCopies(benchmark::State& state) { RunDeltaBench(state, true); }
void BM_DeltaFarRandom64(benchmark::State& state) { RunDeltaBench(state, false); }
BENCHMARK(BM_DeltaSequentialCopies)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeltaFarRandom64)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 small files (new, replaced, deleted) with the journal against plain write+fsync+rename.
void BM_TwoHundredFiles(benchmark::State& state) {
    Sandbox box;
    const std::string game = box.root + "/game";
    platform::SettingsStore::ForKey("Software\\Marbledun\\VexorQZ\\Install").WriteString("InstallInfo", game);
    platform::SettingsStore::ForKey("Software\\Marbledun\\VexorQZ\\PL").WriteDword("2", 2);
    std::vector<updtools::FileRecord> records;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dat";
        uint16_t op = i % 3 == 0 ? 0x01 : i % 3 == 1 ? 0x08 : 0x02;
        records.push_back({op, name, "", op == 0x02 ? Bytes{} : Bytes(2000, static_cast<uint8_t>(i)), 0});
    }
    updtools::PatchHeader h;
    h.flags = 0x0100;
    h.versionValueNumber = 2;
    h.companyName = "Marbledun";
    h.productName = "VexorQZ";
    h.requiredVersion = 0;
    h.newVersion = 3;
    const Bytes patch = updtools::MakePatchData(h, records, {});
    benchratio::Interleaved pair;
    NullSink sink;
    YesQuestions yes;
    const Bytes old(1500, 'o');
    for (auto _ : state) {
        // Only the records with i % 3 != 0 find an old file; the 0x01 records must find none,
        // which is why the game folder is emptied at the end of each round.
        for (int i = 0; i < 200; ++i)
            if (i % 3 != 0) updtools::WriteFileBytes(game + "/f" + std::to_string(i) + ".dat", old);
        updater::UpdaterContext ctx;
        ctx.workFolder = box.root + "/work";
        // The patch data is put straight into the work folder, so no extraction is needed and the
        // timed span holds the renewal alone.
        updtools::WriteFileBytes(ctx.workFolder + "/lumapatch.dat", patch);
        updater::RenewalOutcome outcome;
        auto t0 = Clock::now();
        if (updater::RunRenewal(ctx, sink, yes, outcome) != 0) state.SkipWithError("renewal failed");
        auto t1 = Clock::now();
        platform::FileOps& files = platform::SystemFileOps();
        const Bytes data(2000, 'p');
        // The baseline writes 2000 bytes for all 200 names, also where the renewal has a 0x02
        // record without data. Each file is synced and closed under a temporary name before the
        // rename, which from the second round on replaces the earlier p0 to p199.
        for (int i = 0; i < 200; ++i) {
            const std::string tmp = box.root + "/work/p.tmp", dst = box.root + "/work/p" + std::to_string(i);
            int fd = -1;
            files.Unlink(tmp);
            files.CreateExclusive(tmp, 0644, fd);
            files.Write(fd, data.data(), data.size());
            files.Sync(fd);
            files.Close(fd);
            files.Rename(tmp, dst);
        }
        auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
        for (const auto& e : std::filesystem::directory_iterator(game)) std::filesystem::remove_all(e.path());
    }
    pair.Report(state);  // goal: at most 2.5
}
BENCHMARK(BM_TwoHundredFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

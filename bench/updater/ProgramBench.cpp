// The update program's dialog model with both workers, the notice queue and
// the per-record handshakes (console presenter writing to a null stream)
// against the engine applying the same package directly, in the same run, each round the
// dialog and then the engine (bench/BenchRatio.h).
// ratio = dialog time / engine time, the median of the rounds (goal: at most 1.25).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Settings.h"
#include "tools/updater/UpdateWriters.h"
#include "updater/Context.h"
#include "updater/Renewal.h"
#include "updater/SelfExtraction.h"
#include "updater/program/ConsolePresenter.h"
#include "updater/program/UpdaterDialog.h"

#include "bench/BenchRatio.h"
#include "bench/updater/BenchSandbox.h"

namespace {

using benchsandbox::Clock;
using benchsandbox::Seconds;
using updtools::Bytes;

// Everything here depends on the base's constructor having run: it creates the folders and points
// the settings, state and temporary variables at them, so a benchmark declares its box before it
// touches any setting.
struct Sandbox : benchsandbox::Sandbox {
    Sandbox() : benchsandbox::Sandbox("vx_progbench") {}
};

// One object fills both roles and is passed twice to RunRenewal. Confirm and KeepWaiting answer
// yes and Retry answers no, so no step waits for a person.
class NullSink : public updater::IUpdateSink, public updater::IUpdateQuestions {
public:
    void Notify(int, int64_t, const std::string&, bool) override {}
    bool Confirm(const std::string&, bool) override { return true; }
    bool KeepWaiting() override { return true; }
    bool Retry() override { return false; }
};

void BM_DialogAgainstEngine(benchmark::State& state) {
    Sandbox box;
    const std::string game = box.root + "/game";
    platform::SettingsStore::ForKey("Software\\Marbledun\\VexorQZ\\Install").WriteString("InstallInfo", game);
    std::vector<updtools::FileRecord> records;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "f" + std::to_string(i) + ".dat";
        // The operation cycles with i % 3: f0.dat gets 0x01, f1.dat 0x08, f2.dat 0x02, then again
        // from f3.dat. Over 200 records that makes 67, 67 and 66; the 0x02 records carry no data,
        // the others 2000 bytes each.
        const uint16_t op = i % 3 == 0 ? 0x01 : i % 3 == 1 ? 0x08 : 0x02;
        records.push_back({op, name, "", op == 0x02 ? Bytes{} : Bytes(2000, static_cast<uint8_t>(i)), 0});
    }
    updtools::PatchHeader h;
    h.flags = 0x0100;
    h.versionValueNumber = 2;
    h.companyName = "Marbledun";
    h.productName = "VexorQZ";
    h.requiredVersion = 0;
    h.newVersion = 3;
    const std::string package = box.root + "/updater/update";
    updtools::WriteFileBytes(package, updtools::MakePackage(Bytes(64, 'P'),
                                                            updtools::MakeSplitArchive(updtools::MakePatchData(h, records, {})),
                                                            nullptr));
    const Bytes old(1500, 'o');
    // Gives both sides the same starting point, and runs before t0 so that its cost is not
    // measured. The game folder is emptied, then 1500-byte old files are written for the records
    // with i % 3 != 0: f1.dat and f2.dat exist, f0.dat does not.
    auto prepare = [&](updater::UpdaterContext& ctx) {
        platform::SettingsStore::ForKey("Software\\Marbledun\\VexorQZ\\PL").WriteDword("2", 2);
        for (const auto& e : std::filesystem::directory_iterator(game)) std::filesystem::remove_all(e.path());
        for (int i = 0; i < 200; ++i)
            if (i % 3 != 0) updtools::WriteFileBytes(game + "/f" + std::to_string(i) + ".dat", old);
        ctx.packageFile = package;
        ctx.packageFolder = box.root + "/updater";
        ctx.allowUnsigned = true;
        // Stores the path of the new folder in ctx.workFolder; each side removes that folder after
        // its clock has stopped.
        updater::MakePrivateWorkFolder(ctx.Files(), "", ctx.workFolder);
    };
    std::FILE* null = std::fopen("/dev/null", "w");
    benchratio::Interleaved pair;
    for (auto _ : state) {
        {
            // Each side has its own scope, so the dialog, presenter and context are gone before
            // the engine's turn, and their destructors run after the time was taken.
            updater::UpdaterContext ctx;
            prepare(ctx);
            renovix::ConsolePresenter console(null, null, 1, false);
            renovix::UpdaterDialog dialog(ctx, console);
            dialog.SetSelfDeleteAllowed(false);
            const auto t0 = Clock::now();
            if (dialog.Run() != 0) state.SkipWithError("the dialog's run failed");
            pair.AddA(Seconds(t0, Clock::now()));
            updater::RemoveTree(ctx.Files(), ctx.workFolder);
        }
        {
            updater::UpdaterContext ctx;
            prepare(ctx);
            NullSink sink;
            updater::RenewalOutcome outcome;
            const auto t0 = Clock::now();
            // Extraction and renewal share one timed span because the dialog's run covers both.
            // The || skips the renewal when extraction returns nonzero.
            if (updater::RunSelfExtraction(ctx, sink) != 0 || updater::RunRenewal(ctx, sink, sink, outcome) != 0)
                state.SkipWithError("the engine's run failed");
            pair.AddB(Seconds(t0, Clock::now()));
            updater::RemoveTree(ctx.Files(), ctx.workFolder);
        }
        pair.EndRound();
    }
    std::fclose(null);
    pair.Report(state);  // goal: at most 1.25
}
// Five fixed rounds give five ratios, so the median is the third in sorted order.
BENCHMARK(BM_DialogAgainstEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The information window, its figure a ratio to one full-screen opaque copy of 1920 x 1200
// timed alternately with it in the same run (bench/BenchRatio.h):
//   opening the window on the player's city and closing it again: the 19 list contexts
//   set up, the frame, panel, tabs and 20 buttons built, the button states read and the
//   40 forces' secret-plan tables recomputed                    goal: at most 10 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font and the window's image sets,
// over the command world with force 0 the player's.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "tools/world/World.h"
#include "ui/info/InfoWindow.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    std::unique_ptr<ListReferenceScope> words;
    int32_t city = -1;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*world);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(world.get()));
        city = GetPlayerCityId(*world);
        ok = city >= 0;
    }
    ~SampleData() { words.reset(); }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

void BM_OpenInformationWindow(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            CInfoWin window(*Data().world);
            window.SetUp({&zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator(), kInfoWindowIdBase,
                          kInfoWindowPriority});
            window.SetCity(Data().city);
            window.Open();
            benchmark::DoNotOptimize(&window);
            window.Close();
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

BENCHMARK(BM_OpenInformationWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv, {{"opening the information window (contexts, buttons, plan tables) / copy", "BM_OpenInformationWindow", 10.0}});
}

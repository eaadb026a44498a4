// The battle council's cases of around_battle_bench (its main is in AroundBattleBench.cpp):
// the sample world's war on its first castle map with six units a side (twelve unit cards),
// over the battle screen on a headless 1920 x 1200 display with the sample data's pictures
// and the world's faces, each case timed against one opaque 1920 x 1200 copy in the same
// run, interleaved:
//   BM_CouncilOpenTwelveCards: the council built over the started battle (panels, texts,
//     twelve unit cards with their portraits, both strategists, the battlefield thumbnail)
//     and its first frame drawn, then closed. Goal: <= 10.
//   BM_CouncilIdleFrame: the open council waiting for the player: one frame of its views
//     (the cards' and strategists' blink) and the frame drawn. Goal: <= 0.5.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/council/CouncilScene.h"
#include "bench/BenchRatio.h"
#include "bench/FaceScreen.h"
#include "bench/battle/BenchWorld.h"
#include "bench/ui/SampleMount.h"
#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "ui/widgets/ModalWait.h"

namespace {

using namespace battle;

constexpr int32_t kW = 1920, kH = 1200;

// The war's battle shown and started, six units in each side's leading army and a
// strategist on each side; the council is opened over it by the cases.
struct CouncilBattle {
    SampleMount mount{true, true};
    benchscreen::FaceScreen screen{kW, kH, 10000};
    CastleWarWorld world;
    std::unique_ptr<BattleHarness> harness;
    screen::ScriptedBattleInput input;
    screen::IScreenOutputs outputs;
    std::unique_ptr<screen::CBattleScreen> battleScreen;
    bool ok = false;

    CouncilBattle() {
        if (!mount.ok || world.war.mainUnits.empty()) return;
        BattleSetup& setup = *world.setup;
        for (int army : {0, 10}) {
            const BattleUnitEntry first = setup.entries[static_cast<std::size_t>(army * kEntriesPerArmySlot)];
            for (int e = 1; e < kEntriesPerArmySlot; ++e) {
                BattleUnitEntry& entry = setup.entries[static_cast<std::size_t>(army * kEntriesPerArmySlot + e)];
                if (entry.used == 0) entry = first;
            }
        }
        setup.strategist[0] = world.war.mainUnits.front();
        setup.strategist[1] = world.war.mainUnits.back();
        harness = std::make_unique<BattleHarness>(*world.db, world.resources, 3u << 20);
        screen::BattleScreenParts parts;
        parts.db = world.db.get();
        parts.input = &input;
        parts.outputs = &outputs;
        parts.displayW = kW;
        parts.displayH = kH;
        parts.now = [] { return 0u; };
        battleScreen = std::make_unique<screen::CBattleScreen>(*harness, parts);
        harness->SetPresentation(battleScreen.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.playerSide = 0;
        ok = harness->Start(setup, o) == 1;
    }
    ~CouncilBattle() {
        if (harness) {
            harness->Release();
            harness->SetPresentation(nullptr);
        }
        battleScreen.reset();
    }
    std::unique_ptr<council::CCouncilSceneManager> Open() {
        auto c = std::make_unique<council::CCouncilSceneManager>(*world.db, harness->Scene(), *world.setup);
        ResetModalState();
        c->Open();
        return c;
    }
    // The cards shown on both sides.
    static int32_t CardsShown(council::CCouncilSceneManager& c) {
        int32_t n = 0;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 6; ++i) n += c.Card(side, i).Unit() ? 1 : 0;
        return n;
    }
};

CouncilBattle& TheCouncilBattle() {
    static CouncilBattle battle;
    return battle;
}

void BM_CouncilOpenTwelveCards(benchmark::State& state) {
    CouncilBattle& b = TheCouncilBattle();
    if (!b.ok) return state.SkipWithError("no sample data or the battle did not start");
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    int64_t cards = 0, rounds = 0;
    for (auto _ : state) {
        std::unique_ptr<council::CCouncilSceneManager> c;
        pair.A([&] {
            c = b.Open();
            GetDisplayManager()->DrawFrame();
        });
        cards += CouncilBattle::CardsShown(*c);
        ++rounds;
        c->Close();
        c.reset();
        GetDisplayManager()->DrawFrame();
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["cards"] = static_cast<double>(cards) / static_cast<double>(std::max<int64_t>(1, rounds));
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_CouncilOpenTwelveCards)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_CouncilIdleFrame(benchmark::State& state) {
    CouncilBattle& b = TheCouncilBattle();
    if (!b.ok) return state.SkipWithError("no sample data or the battle did not start");
    std::unique_ptr<council::CCouncilSceneManager> c = b.Open();
    GetDisplayManager()->DrawFrame();
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        platform::AdvanceVirtualClock(16);
        pair.A([&] {
            c->OnFrame(16);
            GetDisplayManager()->DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["cards"] = CouncilBattle::CardsShown(*c);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    c->Close();
}
BENCHMARK(BM_CouncilIdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

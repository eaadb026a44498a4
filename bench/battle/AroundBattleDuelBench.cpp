// The duel's screens, cases of around_battle_bench (its main is in AroundBattleBench.cpp), on a
// headless 1920 x 1200 display, each case
// timed against one opaque 1920 x 1200 full-screen copy in the same run,
// interleaved (the pictures are the plain stand-ins: no sample data mounted):
//   BM_DuelIdleFrame: the duel window while the player chooses: one waiting
//     step (effects, the lamps' pulse) and the frame drawn. Goal: <= 0.5.
//   BM_DuelExchangeFrame: one frame of an exchange: the life bar and its glow
//     moved and the frame drawn. Goal: <= 2.
//   BM_DuelOpening: the duel window built over the battle and first drawn (no
//     movie), then given back. Goal: <= 10.
//   BM_SimpleDuelFrame: one frame of the short duel scene in its rounds: the
//     panel composed again when it changes (the sepia portrait), the gauge and
//     marker moved, drawn. Goal: <= 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/DuelShowTables.h"
#include "battle/screen/duel/DuelWindow.h"
#include "battle/screen/duel/SimpleDuelScene.h"
#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

DuelCardTable BenchCards() {
    DuelCardTable t;
    for (int32_t k = 0; k < 3; ++k) {
        t.present[static_cast<std::size_t>(k)] = true;
        t.type[static_cast<std::size_t>(k)] = k;
        auto& a = t.affinity[static_cast<std::size_t>(k)];
        a[static_cast<std::size_t>(k)] = 2;
        a[static_cast<std::size_t>((k + 1) % 3)] = 3;
        a[static_cast<std::size_t>((k + 2) % 3)] = 1;
    }
    return t;
}

// Invented leaders, both men.
DuelWindowSetup BenchSetup(const DuelCardTable& cards) {
    DuelWindowSetup s;
    s.sideA = 0;
    s.strikeFactor = 2;
    s.cards = &cards;
    s.leader[0] = {100, -1, 0, 0, 94, 3, "Kurosawa", "Kurosawa"};
    s.leader[1] = {101, -1, 0, 0, 91, 18, "Minase", "Minase"};
    return s;
}

// The frames of the window's timed sequences move the virtual clock on.
void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(16); }

// A duel window on the screen with a round being chosen.
struct ChoosingDuel {
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    ChoosingDuel() { SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr); }
    DuelCardTable cards = BenchCards();
    std::unique_ptr<CDuelWindow> window;
    bool Open() {
        window = std::make_unique<CDuelWindow>(BenchSetup(cards));
        if (!window->Build()) return false;
        window->RunOpening();
        const std::array<DuelHand, 2> hands{
            DuelHand{DuelCard{0, 8}, DuelCard{0, 6}, DuelCard{1, 7}, DuelCard{1, 4}, DuelCard{2, 9}},
            DuelHand{DuelCard{0, 5}, DuelCard{1, 9}, DuelCard{1, 3}, DuelCard{2, 6}, DuelCard{2, 5}}};
        window->StartRound(hands, {5, 5}, {{{1, 1}, {1, 0}}}, {{{1, 1, 1}, {0, 0, 1}}});
        screen.display.InvalidateAll();
        DrawFrame();
        return true;
    }
    ~ChoosingDuel() {
        if (window) window->Release();
        SetFrameSlot(FrameSlot::Sound, nullptr, nullptr);
    }
};

void BM_DuelIdleFrame(benchmark::State& state) {
    ChoosingDuel duel;
    if (!duel.Open()) return state.SkipWithError("no duel window");
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        platform::AdvanceVirtualClock(16);
        pair.A([&] {
            duel.window->Tick(false);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_DuelIdleFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_DuelExchangeFrame(benchmark::State& state) {
    ChoosingDuel duel;
    if (!duel.Open()) return state.SkipWithError("no duel window");
    const LifeBarMotion m = MakeLifeBarMotion(60, 160);
    CImageSprite& glow = duel.window->LayoutSprite(kLayLifeMarker);
    const VxPoint o = duel.window->GetAbsolutePosition();
    const VxRect mr = kDuelLayout[kLayLifeMarker].rect;
    glow.SetVisible(true);
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    uint32_t t = 0;
    for (auto _ : state) {
        t = (t + 16) % m.lengthMs;
        pair.A([&] {
            const LifeBarFrame f = LifeBarAt(m, t);
            duel.window->LifeBar().SetValue(f.bar);
            const int32_t x = kDuelLifeRect.x + kDuelLifeRect.w * f.marker / kDuelLifeMax;
            glow.SetRect({o.x + x - mr.w / 2, o.y + mr.y, mr.w, mr.h});
            glow.SetAlpha(f.markerAlpha);
            duel.window->Tick(false);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_DuelExchangeFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_DuelOpening(benchmark::State& state) {
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    const DuelCardTable cards = BenchCards();
    const DuelWindowSetup setup = BenchSetup(cards);
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    int64_t built = 0, rounds = 0;
    for (auto _ : state) {
        std::unique_ptr<CDuelWindow> window;
        pair.A([&] {
            window = std::make_unique<CDuelWindow>(setup);
            built += window->Build() ? 1 : 0;
            DrawFrame();
        });
        ++rounds;
        window->Release();
        window.reset();
        DrawFrame();
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["built"] = static_cast<double>(built) / static_cast<double>(std::max<int64_t>(1, rounds));
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_DuelOpening)->Unit(benchmark::kMicrosecond)->Iterations(60);

void BM_SimpleDuelFrame(benchmark::State& state) {
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    SimpleSingleCombatRecord r;
    r.rounds = 5;
    r.roundWinner = {0, 1, 0, 2, 0};
    r.roundGain = {30, 20, 40, 0, 90};
    r.result = {3, 18, 280};
    r.leader = BenchSetup(BenchCards()).leader;
    SimpleDuelShow show = MakeSimpleDuelShow(r);
    SimpleDuelSceneView view(show);
    if (!view.Build()) return state.SkipWithError("no scene");
    SimpleDuelTimeline tl(show.input, view.PanelW(), view.PanelH());
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    // The rounds run from 3200 ms to 3200 + 4 x 570 + 720; the frames loop over them.
    uint32_t now = 0;
    tl.Begin(0);
    SimpleDuelFrame f;
    for (; now < 3200; now += 16) tl.Frame(now, f);
    for (auto _ : state) {
        now += 16;
        if (!tl.Frame(now, f) || f.phase != kSimpleRounds) {
            tl = SimpleDuelTimeline(show.input, view.PanelW(), view.PanelH());
            tl.Begin(now - 3200);
            tl.Frame(now, f);
        }
        pair.A([&] {
            view.Draw(f);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_SimpleDuelFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

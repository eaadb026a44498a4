// The battle screen's windows (its HUD) on a headless 1920 x 1200 display: the
// screen the program makes for a battle (a BattleScreenSession with the
// installed battle windows, the sample data's art), 32 units on the field and
// every window the screen installs shown. Each case is timed against one opaque
// 1920 x 1200 full-screen copy in the same run, interleaved:
//   BM_WholeFrame: the whole battle frame redrawn, map and windows: the
//     screen's frame work and a full-screen DrawFrame. Goal: <= 8 copies.
//   BM_HudRedraw: only the windows invalidated and redrawn, the map unchanged: every
//     sprite of the windows (drawn from the windows' priority up) in their rectangles
//     says it changed, as a window that draws itself anew does, and the display draws
//     them. Goal: <= 2 copies.
//   BM_TypicalFrame: the windows' frame: the command windows over the 32
//     units, both gauges flowing, the totals, the mini map, the focus window
//     following the pointer (half a second on each unit, then the next), and
//     the DrawFrame of what changed. Goal: <= 0.5 copies.
//   BM_FunctionMenu: the function menu opened, drawn, closed and the battle
//     drawn again. Goal: <= 10 copies.
// The windows are found through the scene window the screen installs them in,
// so every window the screen adds is counted without a change here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "bench/battle/WindowedBattle.h"
#include "bench/ui/SampleMount.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/directions/DirectionSteps.h"
#include "battle/screen/BattleLayout.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kFrameMs = 16;
// The frames the pointer rests on a unit (half a second) before it moves to the next.
constexpr int64_t kRestFrames = 30;

// The war's battle on the program's battle screen at the bench size, every unit
// slot filled, the windows installed and shown; only the pointer is scripted.
struct HudBattle : WindowedBattle {
    HudBattle() {
        input.cursor = {kW / 2, kH / 2};
        MakeSession();
    }
    bool Begin() {
        Present();
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        if (!harness.Start(*world.setup, o) || !Screen().SceneWindowOpen()) return false;
        FillUnitSlots(harness.Units(), world);
        for (int i = 0; i < 10; ++i) harness.Tick(), Frame();
        // The opening's presentation is let go (nothing applied): the player's input is free.
        CBtlDirectionManager& q = harness.Directions();
        q.ReleaseBtlDirectionSteps();
        q.ResetBtlDirectionQueue();
        q.InitBtlDirectionSteps();
        Screen().SetBattleWindowsInput(true);
        if (const CUnitFormation* u = harness.Units().GetActiveUnit(0)) {
            Vec2 at;
            Screen().Camera().CentreOn(u->GetPosition(at), 0);
        }
        // Every army's gauge holds a few pips, so both gauges flow.
        for (std::size_t slot = 0; slot < S().gauge.size(); ++slot) S().gauge[slot] = 250 + 10 * static_cast<int32_t>(slot);
        Screen().ShowBattleWindows(true);
        for (int i = 0; i < 4; ++i) Frame();
        display.display.InvalidateAll();
        display.display.DrawFrame();
        return true;
    }
    void Frame() {
        BattleState& s = S();
        s.frameDelta = kFrameMs;
        Screen().FrameBeforeClock(s);
        Screen().FrameAfterClock(s);
        Screen().UpdateWindows(s);
    }
    // The display points of the units on the screen (the pointer's stops).
    std::vector<Vec2> UnitPoints() {
        std::vector<Vec2> out;
        for (int32_t slot = 0; slot < kUnitSlotCount; ++slot) {
            const CUnitFormation* u = harness.Units().GetActiveUnit(slot);
            if (!u) continue;
            const Vec2 p = UnitPosToMapPoint(harness.View(), &harness.Grid(), u->position);
            if (p.x > 0 && p.y > 0 && p.x < kW && p.y < kH) out.push_back(p);
        }
        return out;
    }
    // The windows' sprites: every visible sprite of the base screen drawn from the windows'
    // priority up that meets one of their rectangles.
    std::vector<const CVexorSprite*> HudSprites(const std::vector<VxRect>& rects) {
        std::vector<const CVexorSprite*> out;
        const CVexorSpriteScreen* base = display.display.Screen(0);
        for (const CVexorSprite* s = base ? base->First() : nullptr; s; s = s->NextInScreen()) {
            if (!s->IsVisible() || s->Priority() < kBattleWindowPriority) continue;
            const VxRect c = s->CoveredRect();
            if (std::any_of(rects.begin(), rects.end(), [&c](const VxRect& r) { return RectsOverlap(c, r); })) out.push_back(s);
        }
        return out;
    }
    // The windows' rectangles: every shown window in the scene window the windows
    // stand in, and the command windows' places.
    std::vector<VxRect> HudRects() {
        std::vector<VxRect> out;
        if (BattleWindowSet* set = Screen().InstalledWindows()) {
            if (CView* scene = set->SceneView()) {
                // The windows stand above the map's own bars over its objects.
                for (CView* v = scene->FirstChild(); v; v = v->NextSibling())
                    if (v->HasFlag(kViewShown) && v->Priority() >= kBattleWindowPriority) out.push_back(v->GetAbsoluteRect());
            }
        }
        for (int32_t side = 0; side < 2; ++side) {
            const Vec2 o = Screen().CardWindows().Origin(side);
            const bool full = Screen().CardWindows().FullMode(side);
            out.push_back({o.x, o.y, full ? 536 : 512, full ? 155 : 112});
        }
        return out;
    }
};

double Share(const FrameStats& f) {
    return f.screenArea > 0 ? static_cast<double>(f.presentedArea) / static_cast<double>(f.screenArea) : 0;
}

void BM_WholeFrame(benchmark::State& state) {
    HudBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            battle.Frame();
            battle.display.display.InvalidateAll();
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["drawn_share"] = Share(battle.display.display.LastFrame());
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_HudRedraw(benchmark::State& state) {
    HudBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    const std::vector<VxRect> rects = battle.HudRects();
    const std::vector<const CVexorSprite*> sprites = battle.HudSprites(rects);
    int64_t area = 0;
    for (const VxRect& r : rects) area += static_cast<int64_t>(r.w) * r.h;
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    std::vector<double> shares;
    for (auto _ : state) {
        pair.A([&] {
            for (const CVexorSprite* s : sprites) s->Invalidate();
            DrawFrame();
        });
        shares.push_back(Share(battle.display.display.LastFrame()));
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["windows"] = static_cast<double>(rects.size());
    state.counters["sprites"] = static_cast<double>(sprites.size());
    state.counters["window_share"] = static_cast<double>(area) / (static_cast<double>(kW) * kH);
    state.counters["drawn_share"] = benchratio::Median(shares);
    pair.Report(state, {.a = "hud_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_HudRedraw)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TypicalFrame(benchmark::State& state) {
    HudBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    const std::vector<Vec2> stops = battle.UnitPoints();
    if (stops.empty()) return state.SkipWithError("no unit on the screen");
    const BattleWindowSet* set = battle.Screen().InstalledWindows();
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    std::vector<double> updates, shares;
    int64_t frame = 0, focusShown = 0;
    for (auto _ : state) {
        // The pointer rests on a unit, moving a pixel a frame, then goes on to the next.
        const Vec2 stop = stops[static_cast<std::size_t>(frame / kRestFrames) % stops.size()];
        battle.input.cursor = {stop.x + static_cast<int32_t>(frame % 4), stop.y};
        ++frame;
        double update = 0;
        pair.A([&] {
            BattleState& s = battle.S();
            s.frameDelta = kFrameMs;
            const auto t0 = benchratio::Clock::now();
            battle.Screen().FrameBeforeClock(s);
            battle.Screen().UpdateWindows(s);
            update = benchratio::Seconds(t0, benchratio::Clock::now());
            DrawFrame();
        });
        shares.push_back(Share(battle.display.display.LastFrame()));
        focusShown += set && set->FocusWindowShown() ? 1 : 0;
        pair.B(copy);
        pair.EndRound();
        updates.push_back(update);
    }
    // The windows' own share (their update) and how often the focus window stood at the pointer.
    state.counters["update_ratio"] = benchratio::Median(updates) / std::max(1e-9, pair.MedianB());
    state.counters["drawn_share"] = benchratio::Median(shares);
    state.counters["focus_shown"] = static_cast<double>(focusShown) / static_cast<double>(std::max<int64_t>(1, frame));
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_FunctionMenu(benchmark::State& state) {
    HudBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    int64_t opened = 0, rounds = 0;
    for (auto _ : state) {
        pair.A([&] {
            CBtlKinouWin menu;
            menu.Setup({&zngl::GetDefaultAllocator(), 0, 0x1000, 0x50000}, &battle.harness.Scene());
            menu.Open();
            DrawFrame();
            opened += menu.IsOpen() && menu.ButtonAt(CBtlKinouWin::kBack) ? 1 : 0;
            menu.Close();
            DrawFrame();
        });
        ++rounds;
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["opened"] = static_cast<double>(opened) / static_cast<double>(std::max<int64_t>(1, rounds));
    pair.Report(state, {.a = "menu_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_FunctionMenu)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"whole battle frame (map and windows) redrawn / one opaque 1920x1200 copy", "BM_WholeFrame", 8},
         {"the windows alone invalidated and redrawn, map unchanged / copy", "BM_HudRedraw", 2},
         {"a typical frame: windows' update over 32 units, gauges, totals, mini map, focus window / copy",
          "BM_TypicalFrame", 0.5},
         {"function menu opened and closed / copy", "BM_FunctionMenu", 10}});
}

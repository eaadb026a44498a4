// The focus windows' pass of a battle with every unit slot filled and the
// units of each side standing on one spot, so that every frame the windows
// are pushed apart to the pass's limit of 256 moves, against one opaque copy
// of a 1920 x 1200 surface timed alternately (bench/BenchRatio.h).
#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"
#include "bench/battle/BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/units/BattleFigures.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

// Every slot filled, each side's units on its first unit's spot.
bool Fill(BattleHarness& h, CastleWarWorld& w) {
    HarnessOptions o;
    o.quick = 0;
    if (!h.Start(*w.setup, o)) return false;
    UnitManager& units = h.Units();
    for (int slot = 0; slot < 32; ++slot) {
        if (units.GetActiveUnit(slot)) continue;
        const int side = slot >> 4;
        const int army = side * 10 + ((slot >> 3) & 1);
        if (units.AddUnit(slot, &w.extra[static_cast<std::size_t>(slot)], side, army, false))
            units.GetActiveUnit(slot)->PlaceAt(units.GetActiveUnit(side * 16)->position, {32768, 0}, false);
    }
    return true;
}

// A screen pixel every eight battlefield units, one depth everywhere.
class BenchProjection final : public IFigureProjection {
public:
    VxPoint Place(int32_t, Vec2 p, int32_t& depth) const override {
        depth = 5000;
        return {p.x >> 13, p.y >> 13};
    }
    int32_t LayerAt(Vec2) const override { return 0; }
};

void BM_FocusWindowLayout(benchmark::State& state) {
    static CastleWarWorld world;
    BattleHarness h(*world.db, world.resources, 8u << 20);
    if (!Fill(h, world)) {
        state.SkipWithError("battle did not start");
        return;
    }
    UnitManager& units = h.Units();
    BattleState scene = h.Scene().state;
    scene.quick = 0;
    scene.frameDelta = 16;
    BenchProjection projection;
    CVexorSpriteScreen screen(nullptr, kW, kH);
    BattleFigures figures;
    figures.Create(nullptr, 0x7FFF, {}, &zngl::GetDefaultAllocator());
    FigureFrame frame;
    frame.scene = &scene;
    frame.timeRuns = true;
    frame.projection = &projection;
    WindowPassFrame pass;
    pass.figures = frame;
    pass.label.screenWidth = kW;
    pass.label.frameDelta = 16;
    pass.markerAlpha.fill(255);
    for (BtlNode* n = units.GetAllUnits()->Head(); n; n = n->next)
        figures.AttachUnit(*static_cast<CUnitFormation*>(n->item), true, &screen, frame, nullptr);
    figures.UpdateFigures(units, frame);
    figures.LayoutFocusWindows(units, pass);  // the windows drawn once: visible from now on

    CVexorSurface from, to;
    from.Create(kW, kH, &zngl::GetDefaultAllocator());
    to.Create(kW, kH, &zngl::GetDefaultAllocator());
    double pushes = 0, passes = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            pushes += figures.LayoutFocusWindows(units, pass);
            passes += 1;
        },
        [&] { to.Copy(&from, {0, 0, kW, kH}, 0, 0); });
    pair.Report(state, {.a = "layout_us", .b = "copy_us", .scale = 1e6});
    state.counters["pushes"] = passes > 0 ? pushes / passes : 0;
    // The separation alone, from the anchors the pass starts it with.
    figures.PlaceFocusWindows(units, frame, pass.label);
    std::vector<UnitLabelWindow*> list;
    std::vector<VxPoint> anchors;
    for (int slot = 0; slot < 32; ++slot)
        if (UnitLabelWindow* w = figures.Window(slot)) list.push_back(w), anchors.push_back(w->anchor);
    const auto t0 = benchratio::Clock::now();
    int32_t rounds = 0;
    for (; rounds < 200; ++rounds) {
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->anchor.y = anchors[i].y;
        SeparateWindows(list, {}, kMaxWindowPushes);
    }
    state.counters["separation_us"] = benchratio::Seconds(t0, benchratio::Clock::now()) * 1e6 / rounds;
    // Every window drawn once (the mode switch draws them).
    const auto t1 = benchratio::Clock::now();
    for (int i = 0; i < 200; ++i) figures.SetAllFocusWindowsMode(units, 1, pass);
    state.counters["draw_us"] = benchratio::Seconds(t1, benchratio::Clock::now()) * 1e6 / 200;
    figures.Release();
    h.Release();
}

// Every soldier's look of the same battle in a frame (interpolation, fades,
// animation, placing and tint of every figure), against the same copy: a
// part of the whole redraw's budget.
void BM_FigureLooks(benchmark::State& state) {
    static CastleWarWorld world;
    BattleHarness h(*world.db, world.resources, 8u << 20);
    if (!Fill(h, world)) {
        state.SkipWithError("battle did not start");
        return;
    }
    UnitManager& units = h.Units();
    BattleState scene = h.Scene().state;
    scene.quick = 0;
    scene.frameDelta = 16;
    scene.tickFraction = 128;
    BenchProjection projection;
    CVexorSpriteScreen screen(nullptr, kW, kH);
    BattleFigures figures;
    figures.Create(nullptr, 0x7FFF, {}, &zngl::GetDefaultAllocator());
    FigureFrame frame;
    frame.scene = &scene;
    frame.timeRuns = true;
    frame.projection = &projection;
    int32_t soldiers = 0;
    for (BtlNode* n = units.GetAllUnits()->Head(); n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        figures.AttachUnit(*u, true, &screen, frame, nullptr);
        soldiers += u->soldierList.Count();
    }
    for (int i = 0; i < 20; ++i) figures.UpdateFigures(units, frame);  // faded in
    CVexorSurface from, to;
    from.Create(kW, kH, &zngl::GetDefaultAllocator());
    to.Create(kW, kH, &zngl::GetDefaultAllocator());
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { figures.UpdateFigures(units, frame); }, [&] { to.Copy(&from, {0, 0, kW, kH}, 0, 0); });
    pair.Report(state, {.a = "looks_us", .b = "copy_us", .scale = 1e6});
    state.counters["soldiers"] = soldiers;
    figures.Release();
    h.Release();
}

BENCHMARK(BM_FocusWindowLayout)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FigureLooks)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv, {{"focus-window layout with 256 pushes / 1920 x 1200 opaque copy", "BM_FocusWindowLayout", 0.1}});
}

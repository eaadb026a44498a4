// The focus windows' pass of a battle with every unit slot filled and the
// units of each side standing on one spot, so that every frame the windows
// are pushed apart to the pass's limit of 256 moves, against one opaque copy
// of a 1920 x 1200 surface timed alternately (bench/BenchRatio.h).
#include <benchmark/benchmark.h>

#include <optional>

#include "bench/BenchRatio.h"
#include "bench/battle/BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "battle/core/BattleResources.h"
#include "battle/screen/units/BattleFigures.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "graphics/sprite/AnimeTable.h"
#include "tools/resources/battle/SoldierSheets.h"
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
    FillUnitSlotsOnLeaders(h.Units(), w);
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

// The crowded battle both frame benchmarks time: its figures made from plain
// stand-ins, every unit attached, and the surfaces of the baseline copy.
struct CrowdedBattle {
    static CastleWarWorld& World() {
        static CastleWarWorld world;
        return world;
    }
    BattleHarness h{*World().db, World().resources, 8u << 20};
    bool ok = Fill(h, World());
    UnitManager& units = h.Units();
    BattleState scene = h.Scene().state;
    BenchProjection projection;
    CVexorSpriteScreen screen{nullptr, kW, kH};
    BattleFigures figures;
    FigureFrame frame;
    CVexorSurface from, to;
    int32_t soldiers = 0;

    // tickFraction: where between two ticks the looks are placed (the scene's own when not given).
    explicit CrowdedBattle(std::optional<int32_t> tickFraction = std::nullopt) {
        scene.quick = 0;
        scene.frameDelta = 16;
        if (tickFraction) scene.tickFraction = *tickFraction;
        figures.Create(nullptr, 0x7FFF, {}, &zngl::GetDefaultAllocator());
        frame.scene = &scene;
        frame.timeRuns = true;
        frame.projection = &projection;
        from.Create(kW, kH, &zngl::GetDefaultAllocator());
        to.Create(kW, kH, &zngl::GetDefaultAllocator());
    }
    ~CrowdedBattle() {
        figures.Release();
        h.Release();
    }
    void AttachAll() {
        for (BtlNode* n = units.GetAllUnits()->Head(); n; n = n->next) {
            auto* u = static_cast<CUnitFormation*>(n->item);
            figures.AttachUnit(*u, true, &screen, frame, nullptr);
            soldiers += u->soldierList.Count();
        }
    }
    void Copy() { to.Copy(&from, {0, 0, kW, kH}, 0, 0); }
};

void BM_FocusWindowLayout(benchmark::State& state) {
    CrowdedBattle b;
    if (!b.ok) {
        state.SkipWithError("battle did not start");
        return;
    }
    UnitManager& units = b.units;
    BattleFigures& figures = b.figures;
    const FigureFrame& frame = b.frame;
    WindowPassFrame pass;
    pass.figures = frame;
    pass.label.screenWidth = kW;
    pass.label.frameDelta = 16;
    pass.markerAlpha.fill(255);
    b.AttachAll();
    figures.UpdateFigures(units, frame);
    figures.LayoutFocusWindows(units, pass);  // the windows drawn once: visible from now on

    double pushes = 0, passes = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            pushes += figures.LayoutFocusWindows(units, pass);
            passes += 1;
        },
        [&] { b.Copy(); });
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
}

// Every soldier's look of the same battle in a frame (interpolation, fades,
// animation, placing and tint of every figure), against the same copy: a
// part of the whole redraw's budget.
void BM_FigureLooks(benchmark::State& state) {
    CrowdedBattle b(128);
    if (!b.ok) {
        state.SkipWithError("battle did not start");
        return;
    }
    b.AttachAll();
    for (int i = 0; i < 20; ++i) b.figures.UpdateFigures(b.units, b.frame);  // faded in
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { b.figures.UpdateFigures(b.units, b.frame); }, [&] { b.Copy(); });
    pair.Report(state, {.a = "looks_us", .b = "copy_us", .scale = 1e6});
    state.counters["soldiers"] = b.soldiers;
}

// The soldier image table of a battle that shows every image kind in all four
// side colours of its scheme, recoloured from the sample data's sheets already
// read (the loading of a battle's screen at its worst), against the same copy.
void BM_SoldierImagesLoad(benchmark::State& state) {
    MemoryBattleResources res;
    restools::AddSoldierImageTable(res.data);
    ResourceSoldierSheets sheets(res, &zngl::GetDefaultAllocator());
    for (int32_t k = 0; k < kImageKinds; ++k) {
        const CVexorSurface* s = nullptr;
        const CAnimeTable* a = nullptr;
        sheets.Sheet(k, s, a);  // read and unpacked once
    }
    SoldierImageTable table;
    CVexorSurface from, to;
    from.Create(kW, kH, &zngl::GetDefaultAllocator());
    to.Create(kW, kH, &zngl::GetDefaultAllocator());
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            // Every kind taken, and each asked for in the four side colours of one scheme.
            table.Load(&sheets, (1u << kImageKinds) - 1, &zngl::GetDefaultAllocator());
            for (int32_t k = 0; k < kImageKinds; ++k)
                for (int32_t c = 0; c < kSideColours; ++c) benchmark::DoNotOptimize(table.Set(SoldierImageSetIndex(k, 0, c)));
        });
        pair.B([&] { to.Copy(&from, {0, 0, kW, kH}, 0, 0); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "load_ms", .b = "copy_ms", .scale = 1e3});
}

BENCHMARK(BM_FocusWindowLayout)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SoldierImagesLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FigureLooks)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv, {{"focus-window layout with 256 pushes / 1920 x 1200 opaque copy", "BM_FocusWindowLayout", 0.1}});
}

// The battle screen's world pieces at 1920 x 1200 against one opaque 1920 x 1200
// copy timed in the same run, each round timing both (bench/BenchRatio.h; the
// ratios are the medians of the rounds):
//  - the sight overlay over the whole screen with 40 lights and a tactic area,
//    SSE2 and plain renderers, the scene as it was (the rows' factors kept
//    from the last draw); goals: at most 1.5 and 4 copies; and reported, the
//    SSE2 draw with every factor worked out afresh, and after a tick's moves
//    (every unit 8 units on: the rows they reach worked out again);
//  - the overlay's cache after an 8-pixel scroll; goal: at most 0.1 copies;
//  - the overlay's update with the view standing still: every light as it was
//    (nothing marked), and a tick's moves (every unit 8 units on, the tactic
//    rim pulsing: the blocks they reach marked); reported with the marked share;
//  - a mini-map redraw with both headquarters, six forts and 32 unit dots;
//    goal: at most 0.05 copies;
//  - opening a battlefield's pictures into both zoom layers (base, depth and
//    overlay pictures read, scaled and written); goal: at most 25 copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/MiniMap.h"
#include "battle/screen/world/SightOverlay.h"
#include "bench/BenchRatio.h"
#include "engine/CMemoryAllocator.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/surface/Blit.h"
#include "tools/world/BattleMaps.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kMapCode = 9;

// The battlefield's tables (no pictures) and a display of the bench size.
struct Field {
    Field() : display(kW, kH, &zngl::GetDefaultAllocator()), scope(&display) {
        resources.data = world::MakeBattlefieldResources(kMapCode, false);
        if (view.OpenMapView(0, nullptr, kMapCode, resources) != 1) std::fprintf(stderr, "map not opened\n");
        view.SetMapViewSize(kW, kH);
        view.ScrollMapView({1536, 1344});
        source.Create(kW, kH, &zngl::GetDefaultAllocator());
        target.Create(kW, kH, &zngl::GetDefaultAllocator());
        source.FillRect({0, 0, kW, kH}, 0xFF5A7A40u, 0);
    }
    // The baseline: one opaque copy of the whole screen.
    void Copy() { target.Copy(&source, {0, 0, kW, kH}, 0, 0); }

    CVexorDisplayManager display;
    DisplayScope scope;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    CVexorSurface source, target;
};

// 32 units, two headquarters and six forts spread over the field, with a
// tactic area around one of the units.
battle::SightScene FullScene() {
    battle::SightScene scene;
    for (int i = 0; i < 32; ++i) scene.units.push_back({3000 + (i % 8) * 900, 3000 + (i / 8) * 1500, 500 + i * 10});
    scene.headquarters = {{6400, 2000, 1200}, {6400, 10800, 1200}};
    for (int i = 0; i < 6; ++i) scene.forts.push_back({2500 + i * 1600, 6400, 800});
    scene.tactic.shown = true;
    scene.tactic.a = 600;
    scene.tactic.b = 500;
    scene.tactic.d = 100;
    scene.tactic.centreX = 6000;
    scene.tactic.centreY = 6000;
    scene.tactic.highlight = 120;
    return scene;
}

// The sight overlay made over the field's ground layer; a bench that finds it not
// made skips with an error.
struct FieldOverlay {
    FieldOverlay() : layer(field.view, 0) {
        made = overlay.Create(&zngl::GetDefaultAllocator(), &field.display);
        if (made) overlay.SetLayer(&layer, 0);
    }
    bool Made(benchmark::State& state) {
        if (!made) state.SkipWithError("no overlay");
        return made;
    }
    battle::Vec2 Origin() const { return {-field.view.scrollOffset.x, -field.view.scrollOffset.y}; }

    Field field;
    battle::MapGroundLayer layer;
    battle::CVexorViewSprite overlay;
    bool made = false;
};

void Overlay(benchmark::State& state, battle::SightRenderer renderer) {
    FieldOverlay parts;
    if (!parts.Made(state)) return;
    Field& field = parts.field;
    battle::CVexorViewSprite& overlay = parts.overlay;
    const battle::Vec2 origin = parts.Origin();
    overlay.Update(origin, FullScene());
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] { overlay.DrawWith(renderer, field.target, {0, 0, kW, kH}, {0, 0}); });
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "overlay_us", .b = "copy_us", .scale = 1e6});
}
void BM_Overlay_Sse2(benchmark::State& state) { Overlay(state, battle::SightRenderer::Sse2); }
void BM_Overlay_Plain(benchmark::State& state) { Overlay(state, battle::SightRenderer::Plain); }

// The SSE2 draw of the whole screen, each round either with no factors kept
// or after an update that moved every unit (untimed).
void OverlayRecomputed(benchmark::State& state, bool moves) {
    FieldOverlay parts;
    if (!parts.Made(state)) return;
    Field& field = parts.field;
    battle::CVexorViewSprite& overlay = parts.overlay;
    const battle::Vec2 origin = parts.Origin();
    battle::SightScene scene = FullScene();
    overlay.Update(origin, scene);
    overlay.DrawWith(battle::SightRenderer::Sse2, field.target, {0, 0, kW, kH}, {0, 0});
    int step = 8;
    std::vector<double> kept;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        if (moves) {
            for (battle::SightLight& u : scene.units) u.x += step;
            step = -step;
            overlay.Update(origin, scene);
        } else {
            overlay.ForgetFactors();
        }
        kept.push_back(overlay.KeptRows());
        pair.A([&] { overlay.DrawWith(battle::SightRenderer::Sse2, field.target, {0, 0, kW, kH}, {0, 0}); });
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    state.counters["kept_rows"] = benchratio::Median(kept);
    pair.Report(state, {.a = "overlay_us", .b = "copy_us", .scale = 1e6});
}
void BM_Overlay_Sse2_Afresh(benchmark::State& state) { OverlayRecomputed(state, false); }
void BM_Overlay_Sse2_TickMoves(benchmark::State& state) { OverlayRecomputed(state, true); }

void BM_OverlayCache_Scroll8(benchmark::State& state) {
    FieldOverlay parts;
    if (!parts.Made(state)) return;
    Field& field = parts.field;
    battle::CVexorViewSprite& overlay = parts.overlay;
    const battle::SightScene none;
    battle::Vec2 origin{400, 500};
    overlay.Update(origin, none);
    int step = 8;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        origin.x += step;
        step = -step;
        pair.A([&] { overlay.UpdateCache(origin); });
        overlay.Update(origin, none);  // the last origin for the next round
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "cache_us", .b = "copy_us", .scale = 1e6});
}

// The overlay's frame update over a still view, each round either the same
// scene or every unit moved and the rim's highlight changed.
void OverlayMarks(benchmark::State& state, bool moves) {
    FieldOverlay parts;
    if (!parts.Made(state)) return;
    Field& field = parts.field;
    battle::CVexorViewSprite& overlay = parts.overlay;
    const battle::Vec2 origin = parts.Origin();
    battle::SightScene scene = FullScene();
    overlay.Update(origin, scene);
    int step = 8;
    std::vector<double> shares;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        if (moves) {
            for (battle::SightLight& u : scene.units) u.x += step;
            scene.tactic.highlight += step;
            step = -step;
        }
        pair.A([&] { overlay.Update(origin, scene); });
        double marked = 0;
        for (const VxRect& r : overlay.LastMarked()) marked += static_cast<double>(r.w) * r.h;
        shares.push_back(marked / (double{kW} * kH));
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    state.counters["marked_share"] = benchratio::Median(shares);
    pair.Report(state, {.a = "update_us", .b = "copy_us", .scale = 1e6});
}
void BM_OverlayUpdate_Still(benchmark::State& state) { OverlayMarks(state, false); }
void BM_OverlayUpdate_TickMoves(benchmark::State& state) { OverlayMarks(state, true); }

class BenchWorld final : public battle::IMiniMapWorld {
public:
    void Collect(std::vector<battle::MiniMapObject>& o, std::vector<battle::MiniMapUnit>& u) const override {
        o = objects;
        u = units;
    }
    std::vector<battle::MiniMapObject> objects;
    std::vector<battle::MiniMapUnit> units;
};

void BM_MiniMap_Redraw(benchmark::State& state) {
    Field field;
    battle::BtlMiniMap map;
    map.SetView(&field.view);
    if (map.Create(kMapCode, 1, nullptr, &zngl::GetDefaultAllocator(), 1, 44, 29, &field.resources) != 1) {
        state.SkipWithError("no mini map");
        return;
    }
    BenchWorld world;
    for (int i = 0; i < 8; ++i) {
        battle::MiniMapObject o;
        o.isFort = i >= 2;
        o.colour = i % 3;
        o.fortType = i;
        o.durability = 10;
        o.screenPoint = {200 + i * 150, 300 + i * 60};
        world.objects.push_back(o);
    }
    for (int i = 0; i < 32; ++i) {
        battle::MiniMapUnit u;
        u.slot = i;
        u.colour = i / 8;
        u.screenPoint = {100 + i * 50, 200 + i * 30};
        u.tint = i % 3 == 0 ? battle::StrikePulseTint(i * 30, 1000, true) : kNeutralColour;
        world.units.push_back(u);
    }
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] { map.Draw(world); });
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "minimap_us", .b = "copy_us", .scale = 1e6});
}

void BM_OpenBattlefieldPictures(benchmark::State& state) {
    Field field;
    const battle::MapPictureIds ids = battle::GetMapPictureIds(kMapCode);
    std::vector<uint8_t>& base = field.resources.data[ids.base];
    base.resize(std::size_t{3072} * 2688 * 2);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<uint8_t>(i * 7 >> 3);
    for (int32_t id : {ids.depth, ids.overlay}) {
        std::vector<uint8_t>& bytes = field.resources.data[id];
        bytes.resize(std::size_t{1536} * 1344 * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 >> 4);
    }
    // The battle's arena: its pages are the program's after the first battle.
    std::vector<uint8_t> block(std::size_t{160} << 20);
    zngl::CMemoryAllocator arena;
    arena.Initialize(block.data(), block.size());
    battle::BattleMapPictures pictures;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            pictures.Open(field.view, &arena, &field.resources);
            pictures.Close();
        });
        pair.B([&] { field.Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    arena.Detach();
}

BENCHMARK(BM_Overlay_Sse2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay_Sse2_Afresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay_Sse2_TickMoves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverlayCache_Scroll8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OverlayUpdate_Still)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OverlayUpdate_TickMoves)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MiniMap_Redraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenBattlefieldPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"sight overlay, SSE2 / one 1920 x 1200 copy", "BM_Overlay_Sse2", 1.5},
                                     {"sight overlay, plain / copy", "BM_Overlay_Plain", 4},
                                     {"sight overlay, SSE2, every factor afresh / copy", "BM_Overlay_Sse2_Afresh", 0},
                                     {"sight overlay, SSE2, after a tick's moves / copy", "BM_Overlay_Sse2_TickMoves", 0},
                                     {"overlay cache after an 8-pixel scroll / copy", "BM_OverlayCache_Scroll8", 0.1},
                                     {"overlay update, nothing changed / copy", "BM_OverlayUpdate_Still", 0},
                                     {"overlay update after a tick's moves / copy", "BM_OverlayUpdate_TickMoves", 0},
                                     {"mini-map redraw / copy", "BM_MiniMap_Redraw", 0.05},
                                     {"opening a battlefield with both zoom layers / copy",
                                      "BM_OpenBattlefieldPictures", 25}});
}

// The step presentation on a headless 1920 x 1200 display, each case against one
// opaque 1920 x 1200 copy timed in the same run:
//   BM_CutInBuild: a cut-in's first state: its layer, the work-surface claim,
//     a 1280 x 448 picture decoded into work surface 1, a band, a title and a
//     plate of their own surfaces, and their freeing. Goal: ratio <= 10.
//   BM_CutInFrame: one frame of a cut-in: four parts placed, faded and
//     recoloured from the clock, the band redrawn in place, and the display
//     drawn. Goal: ratio <= 2.
// The cut-ins' own drawings (bands, sweeps, strokes) are their groups'; the
// redraw here is the table's dispatch.
// On the 32-unit battle screen (the sample data's art, a headless 1920 x 1200
// display), the real steps posted to the battle's queue and run to the named
// state, one frame timed as the step's tick through the queue and the
// display's DrawFrame:
//   BM_TacticHoldFrame: the tactic cut-in held (band redrawn, portrait moving). Goal: <= 2.
//   BM_DeathSweepFrame, BM_OpeningTitleFrame, BM_VictoryStrokeFrame,
//     BM_RetreatBannerFrame: a frame of the death's sweep, the opening's title
//     coming apart, one victory stroke, the retreat's banner. Goal: <= 2 each.
//   BM_StepBuildFrame: the tick of a cut-in's first state (sets, decode,
//     surfaces, banner), tactic, death and opening in turn. Goal: <= 10.
//   BM_SmallCutInsFrame: a small cut-in moving on each side: their update and
//     the display's redraw. Goal: <= 0.1.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "bench/ui/SampleMount.h"
#include "battle/directions/DirectionSteps.h"
#include "battle/directions/StepTimelines.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/cutins/SimpleCutIns.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/records/Military.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

struct Copy {
    Copy() {
        from.Create(kW, kH, &zngl::GetDefaultAllocator());
        to.Create(kW, kH, &zngl::GetDefaultAllocator());
    }
    void operator()() { to.Blit(&from, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy); }
    CVexorSurface from, to;
};

StepPresentationParts Parts() {
    StepPresentationParts p;
    p.width = kW;
    p.height = kH;
    p.frame = [] {};
    return p;
}

CutInPartDesc Blank(int32_t w, int32_t h) {
    CutInPartDesc s;
    s.art = CutInArt::Blank;
    s.width = w;
    s.height = h;
    return s;
}

void BM_CutInBuild(benchmark::State& state) {
    benchscreen::HeadlessScreen screen(kW, kH, 1000);
    CreateWorkSurfaces(&zngl::GetDefaultAllocator());
    BattleStepPresentation shown(Parts());
    Copy copy;
    CutInPartDesc picture;
    picture.art = CutInArt::WorkPicture;
    picture.id = 420;
    CutInPartDesc plate;
    plate.art = CutInArt::SetImage;
    plate.set = 136;
    plate.id = 2383;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            shown.PushCutInLayer();
            shown.ClaimWorkSurface();
            const CutInPart parts[] = {shown.BuildCutInPart(picture), shown.BuildCutInPart(Blank(1280, 448)),
                                       shown.BuildCutInPart(Blank(600, 120)), shown.BuildCutInPart(plate)};
            for (CutInPart p : parts) shown.FreeCutInPart(p);
            shown.ReleaseWorkSurface();
            shown.PopCutInLayer();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "build_us", .b = "copy_us", .scale = 1e6});
    DestroyWorkSurfaces();
}
BENCHMARK(BM_CutInBuild)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CutInFrame(benchmark::State& state) {
    benchscreen::HeadlessScreen screen(kW, kH, 1000);
    BattleStepPresentation shown(Parts());
    Copy copy;
    shown.PushCutInLayer();
    const CutInPart band = shown.BuildCutInPart(Blank(1280, 448));
    const CutInPart title = shown.BuildCutInPart(Blank(600, 120));
    const CutInPart portrait = shown.BuildCutInPart(Blank(360, 512));
    const CutInPart plate = shown.BuildCutInPart(Blank(330, 80));
    CutInRedrawArgs redraw;
    redraw.kind = CutInRedraw::TacticBand;
    int32_t t = 0;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            t = (t + 16) % 3000;
            CutInPose p;
            p.shown = true;
            p.x = (kW - 1280) / 2;
            p.y = (kH - 448) / 2;
            p.h = 448 * (1 + t % 100) / 100;
            p.w = 1280;
            p.src = {0, 0, 1280, p.h};
            shown.PlaceCutInPart(band, p);
            shown.RedrawCutInPart(band, redraw);
            CutInPose q;
            q.shown = true;
            q.x = kW / 2 - 300 + t % 40;
            q.y = kH / 2 - 60;
            q.alpha = t % 256;
            q.colour = 0xFF000000u | static_cast<uint32_t>(t % 256) * 0x010101u;
            shown.PlaceCutInPart(title, q);
            q.x = kW / 2 - 180 - t / 10;
            q.y = 200;
            shown.PlaceCutInPart(portrait, q);
            q.x -= 35;
            q.y = 585;
            shown.PlaceCutInPart(plate, q);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    shown.ReleaseAll();
}
BENCHMARK(BM_CutInFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- steps on the battle screen ----
// The war's battle on the battle screen at the bench size with every unit slot
// filled, the sample data mounted and the real step presentation installed.
struct ShownStepBattle {
    ShownStepBattle()
        : mount(true, true), display(kW, kH, 1000), harness(*world.db, world.resources, 8u << 20) {
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        // The leaders' faces (the officer banners' portraits) from the sample data.
        if (faces.Initialise()) previousFaces = SetFrameBuffer(&faces);
        // Every leader's entry carries the data's first tactic (the war's entries carry none).
        int32_t tactic = -1;
        for (uint32_t id = 0; id < 256 && tactic < 0; ++id)
            if (world.db->GetTacticsElement().GetTactics(id)) tactic = static_cast<int32_t>(id);
        // It reaches the other side's units of every class within any range.
        if (CTactics* t = tactic >= 0 ? world.db->GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic)) : nullptr) {
            const auto word = [t](int32_t n, uint32_t keep, uint32_t set) {
                uint32_t w = 0;
                std::memcpy(&w, t->Record() + 4 * n, 4);
                w = (w & keep) | set;
                std::memcpy(t->Record() + 4 * n, &w, 4);
            };
            word(20, ~(7u << 9), 1u << 9);
            word(22, ~0x1FFFFFu, 0x1FFFFFu);
            for (int32_t c = 0; c <= 4; ++c) word(29 + c, 0, 1);
        }
        for (BattleUnitEntry& e : world.setup->entries) e.tacticId = tactic;
        for (BattleUnitEntry& e : world.extra) e.tacticId = tactic;
        input.cursor = {kW / 2, kH / 2};
        screen = std::make_unique<CBattleScreen>(harness, BenchScreenParts(world.db.get(), &input, kW, kH, true));
        StepPresentationParts p = StepPartsFor(world.db.get(), harness, *screen);
        p.frame = [] {};
        steps = std::make_unique<BattleStepPresentation>(p);
    }
    ~ShownStepBattle() {
        harness.Release();
        harness.SetDirectionPresentation(nullptr);
        harness.SetPresentation(nullptr);
        steps.reset();
        screen.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
        if (GetFrameBuffer() == &faces) SetFrameBuffer(previousFaces);
    }
    bool Begin() {
        harness.SetPresentation(screen.get());
        harness.SetDirectionPresentation(steps.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        if (!harness.Start(*world.setup, o) || !screen->SceneWindowOpen()) return false;
        UnitManager& units = harness.Units();
        FillUnitSlots(units, world);
        // The other side's first unit stands next to the first unit (a tactic's target).
        if (CUnitFormation* a = units.GetActiveUnit(0); a && units.GetActiveUnit(16))
            units.GetActiveUnit(16)->PlaceAt({a->position.x + 20000, a->position.y}, {-32768, 0}, false);
        for (int i = 0; i < 10; ++i) harness.Tick(), Frame();
        if (const CUnitFormation* u = units.GetActiveUnit(0)) {
            Vec2 at;
            screen->Camera().CentreOn(u->GetPosition(at), 0);
        }
        for (int i = 0; i < 4; ++i) Frame();
        display.display.InvalidateAll();
        display.display.DrawFrame();
        return true;
    }
    void Frame() {
        const BattleState& s = harness.Scene().state;
        screen->FrameBeforeClock(s);
        screen->FrameAfterClock(s);
        screen->UpdateWindows(s);
    }
    CBtlDirectionManager& Queue() { return harness.Directions(); }
    // One tick of the queue (the running step's Update) of a 16 ms frame.
    void Tick() {
        int32_t ms = 16;
        Queue().RunBtlDirectionQueue(&ms);
    }
    // Whatever runs is let go (nothing applied) and the queue stands empty.
    void Abandon() {
        Queue().ReleaseBtlDirectionSteps();
        Queue().ResetBtlDirectionQueue();
        Queue().InitBtlDirectionSteps();
        display.display.InvalidateAll();
        display.display.DrawFrame();
    }
    // Posts the step and runs it to the state; false when it never got there.
    bool RunTo(int32_t kind, int32_t unit, int32_t stepState, const std::array<int32_t, 3>& more = {}) {
        Abandon();
        DirectionRequest r;
        r.kind = kind;
        r.param = {unit, more[0], more[1], more[2]};
        Queue().EnqueueBtlDirection(r);
        for (int i = 0; i < 2000; ++i) {
            Tick();
            DrawFrame();
            if (Queue().GetRunningBtlDirectionKind() == kind && Queue().Step(kind)->state == stepState) return true;
            if (!Queue().IsBusy()) return false;
        }
        return false;
    }
    bool In(int32_t kind, int32_t stepState) {
        return Queue().GetRunningBtlDirectionKind() == kind && Queue().Step(kind)->state == stepState;
    }
    // The first unit slot whose leader has a tactic the cut-in shows.
    int32_t TacticUnit() {
        // Every army can pay for its tactic.
        for (int32_t& g : harness.Scene().state.gauge) g = 1 << 20;
        for (int32_t slot : {0, 16}) {
            if (!harness.Units().GetActiveUnit(slot)) continue;
            if (RunTo(kDirTactic, slot, CBtlDirectionSenpou::kHold)) return slot;
        }
        return -1;
    }

    SampleMount mount;
    CVexorFrameBuffer faces;
    CVexorFrameBuffer* previousFaces = nullptr;
    benchscreen::HeadlessScreen display;
    CastleWarWorld world;
    BattleHarness harness;
    ScriptedBattleInput input;
    std::unique_ptr<CBattleScreen> screen;
    std::unique_ptr<BattleStepPresentation> steps;
};

// Frames of one step held in one state: when the step leaves it, it is posted
// again and run back to that state (untimed). due (when given): the frames
// timed are those whose tick it names; the ticks before them run untimed.
void StepStateFrames(benchmark::State& state, int32_t kind, int32_t stepState, std::array<int32_t, 3> more = {},
                     bool (*due)(CBtlDirectionBase& step) = nullptr) {
    ShownStepBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    int32_t unit = 0;
    if (kind == kDirTactic && (unit = battle.TacticUnit()) < 0) return state.SkipWithError("no leader with a tactic");
    if (!battle.RunTo(kind, unit, stepState, more)) return state.SkipWithError("the step never reached its state");
    Copy copy;
    benchratio::Interleaved pair;
    std::vector<double> ticks, shares;
    int64_t kept = 0;
    for (auto _ : state) {
        for (int i = 0; i < 4000; ++i) {
            if (!battle.In(kind, stepState) && !battle.RunTo(kind, unit, stepState, more))
                return state.SkipWithError("the step did not come back to its state");
            if (!due || due(*battle.Queue().Step(kind))) break;
            battle.Tick();
            DrawFrame();
        }
        double tick = 0;
        pair.A([&] {
            const auto t0 = benchratio::Clock::now();
            battle.Tick();
            tick = benchratio::Seconds(t0, benchratio::Clock::now());
            DrawFrame();
        });
        const FrameStats& f = battle.display.display.LastFrame();
        shares.push_back(f.screenArea > 0 ? static_cast<double>(f.presentedArea) / static_cast<double>(f.screenArea) : 0);
        kept += battle.display.display.DrewFromKeptPicture() ? 1 : 0;
        pair.B(copy);
        pair.EndRound();
        ticks.push_back(tick);
    }
    // The share of the screen each frame composes and presents.
    state.counters["drawn_share"] = benchratio::Median(shares);
    // The share of the frames drawn over the picture kept under the cut-in's layer.
    state.counters["kept_share"] = static_cast<double>(kept) / static_cast<double>(std::max<std::size_t>(1, shares.size()));
    // The step's own share of the frame (its tick, the redraws in it).
    state.counters["tick_us"] = benchratio::Median(ticks) * 1e6;
    state.counters["live_parts"] = battle.steps->LiveParts();
    // Whether the leader's portrait is among them (the officer banner).
    state.counters["portrait"] = battle.Queue().Step(kind)->portraitPart != kNoCutInPart ? 1 : 0;
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    battle.Abandon();
}

void BM_TacticHoldFrame(benchmark::State& state) { StepStateFrames(state, kDirTactic, CBtlDirectionSenpou::kHold); }
BENCHMARK(BM_TacticHoldFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
void BM_DeathSweepFrame(benchmark::State& state) { StepStateFrames(state, kDirDeath, 3); }
BENCHMARK(BM_DeathSweepFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
void BM_OpeningTitleFrame(benchmark::State& state) { StepStateFrames(state, kDirOpening, 15); }
BENCHMARK(BM_OpeningTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
// The frames whose tick draws the next stroke (16 ms on).
bool StrokeDue(CBtlDirectionBase& step) {
    const auto& outcome = static_cast<CBtlDirectionOutcome&>(step);
    return timeline::VictoryStrokeDue(outcome.strokes, static_cast<int64_t>(outcome.elapsedMs) + 16);
}
void BM_VictoryStrokeFrame(benchmark::State& state) { StepStateFrames(state, kDirWin, 14, {1, 2}, StrokeDue); }
BENCHMARK(BM_VictoryStrokeFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
void BM_RetreatBannerFrame(benchmark::State& state) { StepStateFrames(state, kDirRetreat, 3); }
BENCHMARK(BM_RetreatBannerFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// The tick that builds a cut-in (its state 1), with the frame it shows.
void BM_StepBuildFrame(benchmark::State& state) {
    ShownStepBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    const int32_t tacticUnit = battle.TacticUnit();
    if (tacticUnit < 0) return state.SkipWithError("no leader with a tactic");
    const std::array<std::pair<int32_t, int32_t>, 3> kinds = {{{kDirTactic, tacticUnit}, {kDirDeath, 0}, {kDirOpening, 0}}};
    Copy copy;
    benchratio::Interleaved pair;
    int64_t n = 0, built = 0;
    for (auto _ : state) {
        const auto [kind, unit] = kinds[static_cast<std::size_t>(n++ % 3)];
        battle.Abandon();
        DirectionRequest r;
        r.kind = kind;
        r.param = {unit};
        battle.Queue().EnqueueBtlDirection(r);
        // From the step's start to the tick that built its parts (a state before
        // the build, a camera move or a silence, counts too), with their frames.
        pair.A([&] {
            for (int i = 0; i < 8 && battle.steps->LiveParts() == 0 && battle.Queue().IsBusy(); ++i) {
                battle.Tick();
                DrawFrame();
            }
        });
        pair.B(copy);
        pair.EndRound();
        built += battle.steps->LiveParts() > 0 ? 1 : 0;
    }
    state.counters["built"] = static_cast<double>(built) / static_cast<double>(std::max<int64_t>(1, n));
    pair.Report(state, {.a = "build_us", .b = "copy_us", .scale = 1e6});
    battle.Abandon();
}
BENCHMARK(BM_StepBuildFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// Both sides' small cut-ins sliding and held, pushed again when they end.
void BM_SmallCutInsFrame(benchmark::State& state) {
    ShownStepBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no battle on screen");
    CBtlSimpleDirectionManager& small = battle.screen->SmallCutIns();
    const auto push = [&] {
        battle.screen->PushTacticCutIn(0);
        battle.screen->PushTacticCutIn(16);
        small.Update(0);
        DrawFrame();
    };
    push();
    if (small.Count(0) == 0 || small.Count(1) == 0) return state.SkipWithError("no small cut-in on a side");
    Copy copy;
    benchratio::Interleaved pair;
    std::vector<double> updates, shares;
    for (auto _ : state) {
        // Only the frames where both slide (in over their first 500 ms, out from
        // 3500 to 4300); the held ones between run untimed.
        for (int i = 0; i < 400; ++i) {
            if (small.Count(0) == 0 || small.Count(1) == 0) push();
            const uint32_t c0 = small.Entry(0, 0)->clock, c1 = small.Entry(1, 0)->clock;
            const auto sliding = [](uint32_t c) { return c < 500 || (c >= 3500 && c < 4300); };
            if (sliding(c0) && sliding(c1)) break;
            small.Update(16);
            DrawFrame();
        }
        double update = 0;
        pair.A([&] {
            const auto t0 = benchratio::Clock::now();
            small.Update(16);
            update = benchratio::Seconds(t0, benchratio::Clock::now());
            DrawFrame();
        });
        const FrameStats& f = battle.display.display.LastFrame();
        shares.push_back(f.screenArea > 0 ? static_cast<double>(f.presentedArea) / static_cast<double>(f.screenArea) : 0);
        pair.B(copy);
        pair.EndRound();
        updates.push_back(update);
    }
    // The cut-ins' own share (their update) and the share of the screen redrawn.
    state.counters["update_us"] = benchratio::Median(updates) * 1e6;
    state.counters["update_ratio"] = benchratio::Median(updates) / std::max(1e-9, pair.MedianB());
    state.counters["drawn_share"] = benchratio::Median(shares);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_SmallCutInsFrame)->Unit(benchmark::kMillisecond)->Iterations(400);
// ---- end of steps on the battle screen ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"cut-in build (layer, claim, decode, parts) / one opaque 1920x1200 copy",
                                      "BM_CutInBuild", 10},
                                     {"cut-in frame (four parts placed, band redrawn, display drawn) / copy",
                                      "BM_CutInFrame", 2},
                                     {"tactic cut-in held (band redrawn, portrait moving): tick + frame / copy",
                                      "BM_TacticHoldFrame", 2},
                                     {"death sweep frame / copy", "BM_DeathSweepFrame", 2},
                                     {"opening title frame / copy", "BM_OpeningTitleFrame", 2},
                                     {"victory stroke frame / copy", "BM_VictoryStrokeFrame", 2},
                                     {"retreat banner frame / copy", "BM_RetreatBannerFrame", 2},
                                     {"a cut-in's build tick (sets, decode, surfaces, banner) / copy",
                                      "BM_StepBuildFrame", 10},
                                     {"both sides' small cut-ins moving (update, redraw) / copy",
                                      "BM_SmallCutInsFrame", 0.1}});
}

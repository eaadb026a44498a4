// The battle screen's live pieces on the 32-unit battle at 1920 x 1200, each
// against one opaque 1920 x 1200 copy timed in the same run:
//   BM_ProjectileStep: one flight step of 512 + 64 projectiles in flight, 16
//     trail sprites each. Goal: ratio <= 0.2.
//   BM_EffectAndPopupStep: one step of 128 running effects and 32 popups (the
//     digits of eight four-digit numbers). Goal: ratio <= 0.1.
//   BM_WholeRedrawWithEffects: the whole redraw of a battle frame on a headless
//     display with the projectiles in flight, the popups, a banner sliding
//     and the status marks. Goal: ratio <= 8.
//   BM_CardUpdates: the frame of the 32 units' cards, one of them filling its
//     tactic. Goal: ratio <= 0.1.
//   BM_LogicTickWithEffects: one logic tick with the screen and all of it
//     installed against the headless tick of the same state; the state hashes
//     agree. Goal: ratio <= 1.1. Each side's battle runs a few untimed ticks
//     after its set-up first (as BattleScreenBench's tick case does), so the
//     ticks timed are running ones, not the first after the shown battle's
//     set-up has filled the caches with its pictures, figures and sprites.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/EffectAnime.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

// One sheet of 32 x 32 cells and an eight-frame track for every kind.
class BenchEffectSource final : public IEffectAnimeSource {
public:
    bool LoadEffectAnimes(int32_t, EffectAnimeData& out) override {
        EffectAnimeSheet sheet;
        sheet.surface = NewSurface(&zngl::GetDefaultAllocator());
        if (!sheet.surface || !sheet.surface->Create(256, 32, &zngl::GetDefaultAllocator())) return false;
        for (int32_t f = 0; f < 8; ++f) sheet.surface->FillRect({f * 32 + 8, 8, 16, 16}, 0xC0F0D060u, 0);
        out.sheets.push_back(std::move(sheet));
        for (int32_t k = 0; k < kEffectKindCount; ++k) {
            std::vector<AnimeFrame> frames;
            for (int32_t f = 0; f < 8; ++f) frames.push_back({static_cast<uint32_t>((f + 1) * 60), {f * 32, 0, 32, 32}, {16, 16}});
            out.tracks[static_cast<size_t>(k)] = {0, frames, true, kSpriteOpAlphaBlend};
        }
        return true;
    }
};

struct Copy {
    Copy() {
        from.Create(kW, kH, &zngl::GetDefaultAllocator());
        to.Create(kW, kH, &zngl::GetDefaultAllocator());
    }
    void operator()() { to.Blit(&from, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy); }
    CVexorSurface from, to;
};

// The war's battle shown on a headless display of the bench size, every unit
// slot filled, the camera on the player's first unit.
struct EffectsBattle {
    explicit EffectsBattle(bool withDisplay)
        : display(withDisplay ? std::make_unique<benchscreen::HeadlessScreen>(kW, kH, 1000) : nullptr),
          harness(*world.db, world.resources, 8u << 20) {
        InitEffectAnimeManager(source, 0);
        input.cursor = {kW / 2, kH / 2};
        screen = std::make_unique<CBattleScreen>(harness, BenchScreenParts(world.db.get(), &input, kW, kH, withDisplay));
    }
    ~EffectsBattle() {
        harness.Release();
        harness.SetPresentation(nullptr);
        screen.reset();
        ShutdownEffectAnimeManager();
    }
    bool Begin(bool withScreen) {
        harness.Release();
        harness.SetPresentation(withScreen ? screen.get() : nullptr);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        if (!harness.Start(*world.setup, o)) return false;
        UnitManager& units = harness.Units();
        FillUnitSlots(units, world);
        return true;
    }
    void Frame() {
        const BattleState& s = harness.Scene().state;
        screen->FrameBeforeClock(s);
        screen->FrameAfterClock(s);
        screen->UpdateWindows(s);
    }
    // Fills the screen: 512 missiles and 64 route arrows across the armies, 128
    // effects, 32 popups, a banner and (for the drawing cases only: they set unit
    // flags) the leaders' marks.
    void FillEffects(bool marks = true) {
        BattleEffects& fx = screen->Effects();
        UnitManager& units = harness.Units();
        const CUnitFormation* a = units.GetActiveUnit(0);
        const CUnitFormation* b = units.GetActiveUnit(16);
        const Vec2 from = a ? a->position : Vec2{3000 << 10, 3000 << 10};
        const Vec2 to = b ? b->position : Vec2{4000 << 10, 3500 << 10};
        for (int i = 0; i < kProjectilePool0; ++i)
            fx.Projectiles().SpawnProjectile(i % 2, {from.x + (i % 32) * 4096, from.y + (i / 32) * 4096},
                                             {to.x + (i % 16) * 8192, to.y}, i % 4, true);
        for (int i = 0; i < kProjectilePool1; ++i)
            fx.LaunchRouteArrow({{from.x + i * 20000, from.y}, {from.x + i * 20000 + 51200, from.y}, 50, 0});
        for (int i = 0; i < 128; ++i) PlayEffectAnime(9 + i % 8, {100 + (i % 16) * 110, 200 + (i / 16) * 100}, 0, true);
        for (int slot = 0; slot < 8; ++slot) screen->UnitCue(kCueNumber, slot, 1234 + slot, 0);
        BannerContent c;
        c.slot = 5;
        c.kind = kBannerEvent;
        c.sprites = 1;
        c.message = {6240, -1};
        c.x = {kW / 2 - 280, 0};
        c.y = {120, 0};
        screen->PrepareBanner(c);
        screen->PlaceBanner(5, 0, {kW / 2 - 380, 120, 160, true, 0});
        for (int slot = 0; marks && slot < 32; ++slot)
            if (CUnitFormation* u = units.GetActiveUnit(slot)) u->flags |= slot % 2 ? kUnitConfused : kUnitStatusIcon4;
    }
    BenchEffectSource source;
    std::unique_ptr<benchscreen::HeadlessScreen> display;
    CastleWarWorld world;
    BattleHarness harness;
    ScriptedBattleInput input;
    std::unique_ptr<CBattleScreen> screen;
};

void BM_ProjectileStep(benchmark::State& state) {
    EffectsBattle battle(false);
    if (!battle.Begin(true) || !battle.screen->Effects().Created()) return state.SkipWithError("no battle");
    ProjectileManager& pm = battle.screen->Effects().Projectiles();
    Copy copy;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        if (pm.ActiveCount(0) < kProjectilePool0 || pm.ActiveCount(1) < kProjectilePool1) {
            pm.StopPool(0), pm.StopPool(1);
            battle.FillEffects(false);
        }
        pair.A([&] { pm.StepProjectiles(4, 4); });
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["flying"] = pm.ActiveCount(0) + pm.ActiveCount(1);
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_ProjectileStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_EffectAndPopupStep(benchmark::State& state) {
    EffectsBattle battle(false);
    if (!battle.Begin(true) || !battle.screen->Effects().Created()) return state.SkipWithError("no battle");
    battle.FillEffects();
    Copy copy;
    benchratio::Interleaved pair;
    PopupEffectPool& popups = battle.screen->Effects().Popups();
    for (auto _ : state) {
        if (popups.RunningCount() < 32)
            for (int slot = 0; slot < 8; ++slot) battle.screen->UnitCue(kCueNumber, slot, 1234 + slot, 0);
        pair.A([&] {
            UpdateEffectAnimes(4);
            popups.Update(4);
        });
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["effects"] = GetEffectAnimeManager() ? GetEffectAnimeManager()->RunningCount() : 0;
    state.counters["popups"] = popups.RunningCount();
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_EffectAndPopupStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_WholeRedrawWithEffects(benchmark::State& state) {
    EffectsBattle battle(true);
    if (!battle.Begin(true) || !battle.screen->SceneWindowOpen()) return state.SkipWithError("battle did not open");
    for (int i = 0; i < 20; ++i) battle.harness.Tick(), battle.Frame();
    for (int slot = 0; slot < 16; ++slot)
        if (const CUnitFormation* u = battle.harness.Units().GetActiveUnit(slot)) {
            Vec2 at;
            battle.screen->Camera().CentreOn(u->GetPosition(at), 0);
            break;
        }
    for (int i = 0; i < 4; ++i) battle.Frame();
    battle.FillEffects();
    battle.Frame();
    CVexorDisplayManager& display = battle.display->display;
    display.InvalidateAll();
    display.DrawFrame();
    Copy copy;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            display.InvalidateAll();
            display.DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    BattleEffects& fx = battle.screen->Effects();
    state.counters["flying"] = fx.Projectiles().ActiveCount(0) + fx.Projectiles().ActiveCount(1);
    state.counters["effects"] = GetEffectAnimeManager() ? GetEffectAnimeManager()->RunningCount() : 0;
    state.counters["popups"] = fx.Popups().RunningCount();
    pair.Report(state, {.a = "redraw_ms", .b = "copy_ms", .scale = 1e3});
}
BENCHMARK(BM_WholeRedrawWithEffects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_CardUpdates(benchmark::State& state) {
    EffectsBattle battle(false);
    if (!battle.Begin(true)) return state.SkipWithError("no battle");
    UnitManager& units = battle.harness.Units();
    BattleUnitCards& cards = battle.screen->Cards();
    const BattleState& s = battle.harness.Scene().state;
    // Every unit slot filled: the cards of the units added after the start.
    for (int slot = 0; slot < 32; ++slot)
        if (const CUnitFormation* u = units.GetActiveUnit(slot); u && !cards.Card(slot)) cards.Attach(*u, s);
    int filler = -1;
    for (int slot = 0; slot < 32 && filler < 0; ++slot)
        if (const BtlUnitCard* c = cards.Card(slot); c && c->HasTacticPanel()) filler = slot;
    if (cards.Count() < 32 || filler < 0) return state.SkipWithError("not 32 cards with a tactic panel");
    for (int slot = 0; slot < 32; ++slot) cards.Card(slot)->Show(true);
    auto frame = [&](bool fill) {
        for (int slot = 0; slot < 32; ++slot) {
            const CUnitFormation* u = units.GetActiveUnit(slot);
            CardScene sc = CardSceneOf(units, *u, s, 50);
            sc.frameMs = 16;
            sc.tacticsForbidden = false;
            sc.canUseTactic = fill && slot == filler;
            cards.Card(slot)->Update(CardUnitOf(*u, s), sc);
        }
    };
    Copy copy;
    benchratio::Interleaved pair;
    int64_t filling = 0;
    for (auto _ : state) {
        // The filler starts again once its tactic is ready.
        if (cards.Card(filler)->FillTimer() >= 600) frame(false);
        pair.A([&] { frame(true); });
        filling += cards.Card(filler)->TacticShown() == kTacticShownFilling ? 1 : 0;
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["cards"] = cards.Count();
    state.counters["filling_rounds"] = static_cast<double>(filling);
    pair.Report(state, {.a = "cards_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_CardUpdates)->Unit(benchmark::kMillisecond)->Iterations(200);

constexpr int kTicksARound = 40;
constexpr int kUntimedTicks = 10;

void BM_LogicTickWithEffects(benchmark::State& state) {
    EffectsBattle battle(false);
    benchratio::Interleaved pair;
    int32_t hashesDiffer = 0;
    for (auto _ : state) {
        battle.Begin(true);
        battle.FillEffects(false);
        for (int i = 0; i < kUntimedTicks; ++i) battle.harness.Tick();
        pair.A([&] {
            for (int i = 0; i < kTicksARound; ++i) battle.harness.Tick();
        });
        const uint64_t shown = battle.harness.Scene().StateHash();
        battle.Begin(false);
        for (int i = 0; i < kUntimedTicks; ++i) battle.harness.Tick();
        pair.B([&] {
            for (int i = 0; i < kTicksARound; ++i) battle.harness.Tick();
        });
        hashesDiffer += shown != battle.harness.Scene().StateHash() ? 1 : 0;
        pair.EndRound();
    }
    state.counters["hashes_differ"] = hashesDiffer;
    pair.Report(state, {.a = "effects_tick_us", .b = "headless_tick_us", .scale = 1e6 / kTicksARound});
}
BENCHMARK(BM_LogicTickWithEffects)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"projectile step (576 in flight) / one opaque 1920x1200 copy", "BM_ProjectileStep", 0.2},
         {"effect and popup step / one opaque 1920x1200 copy", "BM_EffectAndPopupStep", 0.1},
         {"whole redraw with projectiles, effects, popups, banner / copy", "BM_WholeRedrawWithEffects", 8},
         {"32 card updates with one tactic filling / copy", "BM_CardUpdates", 0.1},
         {"logic tick with effects installed / headless tick", "BM_LogicTickWithEffects", 1.1}});
}

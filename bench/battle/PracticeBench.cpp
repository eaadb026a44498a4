// The practice battles on a headless 1920 x 1200 display: the first course's
// battle on the program's battle screen (a BattleScreenSession with the
// installed windows and the sample data's art), its guidance opened and its
// first hint said in the message window beside the adviser's face. Each case
// is timed against one opaque 1920 x 1200 full-screen copy in the same run,
// interleaved:
//   BM_HintWholeFrame: the whole frame redrawn with the hint shown (map,
//     windows, message window, face). Goal: <= 6 copies.
//   BM_HintIdleFrame: the screen's frame work and the display's frame with
//     nothing changed (the windows' update, no clock step). Goal: <= 0.5 copies.
//   BM_HintIdleClockFrame: the same with the clock step's presentation (route
//     arrows, effects, notes, cut-ins, the sight overlay) run as well, the
//     battle standing still. Goal: <= 0.5 copies.
//   BM_HintAdviser: ChooseHintAdviser over the player ruler's district with
//     every city's serving list filled to its limit (reported beside the set-up's
//     goal, BM_PracticeSetupWithAdviser in PracticeSetupBench.cpp: <= 0.2 copies).
//   BM_ShowHint: every hint shown and posted once, the scene's marks cleared
//     between rounds; the allocations counter must stay 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "bench/battle/WindowedBattle.h"
#include "bench/ui/SampleMount.h"
#include "battle/core/BattleDirections.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/setup/PracticeHints.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "rules/officers/OfficerLists.h"
#include "tools/alloc/CountingNew.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kFrameMs = 16;

CGameData* g_db = nullptr;
bool Portrait(void*, int32_t personId, int32_t, CVexorSurface** surface, VxRect* rect) {
    const CPerson* p = g_db && personId >= 0 ? g_db->GetPersonElement().GetPerson(static_cast<uint32_t>(personId)) : nullptr;
    FacePicture face;
    if (!p || !LoadFacePicture(p->Get(PersonField::face), 0, &face)) return false;
    *surface = face.surface;
    *rect = face.rect;
    return true;
}

// The first course's battle on the screen, its guidance opened, the first hint in the window.
struct PracticeBattle : WindowedBattle {
    PracticeBattle() {
        g_db = world.db.get();
        SetPortraitProvider(&Portrait, nullptr);
        MakeSession();
    }
    ~PracticeBattle() {
        if (window.IsOpen()) window.Close();
        window.Destroy();
        SetPortraitProvider(nullptr, nullptr);
        g_db = nullptr;
    }
    bool Begin() {
        world.setup->practiceType = 0;
        if (const CPerson* leader = world.db->GetPersonElement().GetPerson(static_cast<uint32_t>(world.setup->leader[0])))
            if (CForce* force = world.db->GetForceElement().GetForce(static_cast<uint32_t>(leader->GetForceId())))
                force->Set(ForceField::isPlayer, 1);
        Present();
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.practice = 1;
        if (!harness.Start(*world.setup, o) || !Screen().SceneWindowOpen()) return false;
        S().guidance = 1;
        StartPracticeGuidance(harness.Scene());
        // The opening's script stands at its first remark: the queue is let go and the
        // remark said in the window as the message step says it.
        CBtlDirectionManager& q = harness.Directions();
        q.ReleaseBtlDirectionSteps();
        q.ResetBtlDirectionQueue();
        q.InitBtlDirectionSteps();
        if (S().hintAdviser < 0 || !window.Create()) return false;
        window.Open();
        window.SayBy(S().hintAdviser, 0, nullptr,
                     "\x82\xb1\x82\xea\x82\xe6\x82\xe8\x89\x89\x8f\x4b\x82\xf0\x8e\x6e\x82\xdf\x82\xdc\x82\xb7\x81\x42",
                     false, 0);
        for (int i = 0; i < 4; ++i) Frame();
        display.display.InvalidateAll();
        display.display.DrawFrame();
        return true;
    }
    void Frame(bool clock = true) {
        BattleState& s = S();
        s.frameDelta = kFrameMs;
        Screen().FrameBeforeClock(s);
        if (clock) Screen().FrameAfterClock(s);
        Screen().UpdateWindows(s);
    }

    CMesWin window;
};

// The battle's frame against the copy: the whole screen redrawn, or only what changed.
void TimeFrames(benchmark::State& state, bool wholeRedraw, bool clock, const char* label) {
    PracticeBattle battle;
    if (!battle.mount.ok || !battle.Begin()) return state.SkipWithError("no practice battle on screen");
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    std::vector<double> shares, overlayShares;
    for (auto _ : state) {
        pair.A([&] {
            battle.Frame(clock);
            if (wholeRedraw) battle.display.display.InvalidateAll();
            DrawFrame();
        });
        const FrameStats& f = battle.display.display.LastFrame();
        shares.push_back(f.screenArea > 0 ? static_cast<double>(f.presentedArea) / static_cast<double>(f.screenArea) : 0);
        double marked = 0;
        for (const VxRect& r : battle.Screen().Overlay().LastMarked()) marked += static_cast<double>(r.w) * r.h;
        overlayShares.push_back(marked / (double{kW} * kH));
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["drawn_share"] = benchratio::Median(shares);
    state.counters["overlay_share"] = benchratio::Median(overlayShares);
    pair.Report(state, {.a = label, .b = "copy_us", .scale = 1e6});
}

void BM_HintWholeFrame(benchmark::State& state) { TimeFrames(state, true, true, "frame_us"); }
BENCHMARK(BM_HintWholeFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_HintIdleFrame(benchmark::State& state) { TimeFrames(state, false, false, "idle_us"); }
BENCHMARK(BM_HintIdleFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HintIdleClockFrame(benchmark::State& state) { TimeFrames(state, false, true, "idle_us"); }
BENCHMARK(BM_HintIdleClockFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ShowHint(benchmark::State& state) {
    BattleState s;
    s.practice = 1;
    s.guidance = 1;
    RecordingBattleDirections d;
    d.posted.reserve(2 * kHintCount);
    int64_t allocations = 0;
    for (auto _ : state) {
        s.hintsShown = {};
        d.posted.clear();
        const int64_t before = CountedAllocations();
        for (int32_t h = 0; h < kHintCount; ++h) benchmark::DoNotOptimize(ShowHint(s, &d, h));
        allocations += CountedAllocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["posted"] = static_cast<double>(d.posted.size());
}
BENCHMARK(BM_ShowHint)->Unit(benchmark::kMicrosecond);

// The adviser chosen from a full district: the set-up leader's force is the
// player's, and every city of its ruler's district serves as many officers as
// its list holds (the world's officers in turn).
void BM_HintAdviser(benchmark::State& state) {
    CastleWarWorld world;
    CGameData& db = *world.db;
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
        if (CForce* force = db.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, 0);
    CForce* player = nullptr;
    if (const CPerson* leader = db.GetPersonElement().GetPerson(static_cast<uint32_t>(world.setup->leader[0])))
        player = db.GetForceElement().GetForce(static_cast<uint32_t>(leader->GetForceId()));
    if (!player) return state.SkipWithError("no player force");
    player->Set(ForceField::isPlayer, 1);
    const int32_t districtId = GetForceRulerDistrictId(db, player->GetId());
    CDistrict* district = districtId >= 0 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId)) : nullptr;
    if (!district) return state.SkipWithError("the ruler has no district");
    for (int32_t c = 0; c < district->GetCityCount(); ++c) {
        CCity& city = *district->GetCity(c);
        for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
            const CPerson* p = db.GetPersonElement().GetPerson(id);
            if (!p || p->GetForceId() != player->GetId()) continue;
            city.AddOfficerToList(CityOfficerList::Serving, static_cast<int32_t>(id));
        }
    }
    std::array<int32_t, CPersonElement::kCapacity> listed{};
    const int32_t candidates = ListDistrictOfficers(db, districtId, 1, listed);
    benchscreen::FullCopy copy(kW, kH);
    int32_t adviser = -1;
    benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { benchmark::DoNotOptimize(adviser = ChooseHintAdviser(db, 0)); }, copy);
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["adviser"] = static_cast<double>(adviser);
    pair.Report(state, {.a = "adviser_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_HintAdviser)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"the first course's opening, a hint shown: whole battle frame redrawn / one opaque 1920x1200 copy",
          "BM_HintWholeFrame", 6},
         {"its idle frame / copy", "BM_HintIdleFrame", 0.5},
         {"its idle frame with the clock step's presentation / copy", "BM_HintIdleClockFrame", 0.5},
         {"the practice set-up with the hints' adviser over a full district / copy", "BM_PracticeSetupWithAdviser", 0.2},
         {"the hint adviser alone over every city filled to its limit / copy", "BM_HintAdviser", 0},
         {"ShowHint and its post: allocations (none: below 1)", "BM_ShowHint", 0.5, false, "allocations"}});
}

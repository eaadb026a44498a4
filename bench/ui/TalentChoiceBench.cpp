// The talent screens' choices, each figure a ratio to one full-screen opaque copy of
// 1920 x 1200 timed alternately with it in the same run (bench/BenchRatio.h):
//   opening each choice dialog and closing it again: the frame, the standard and text
//   buttons and every card face drawn (the six training cards, the five candidates with
//   their portraits, the five facility buttons, the six regions)     goal: at most 10 copies
//   an idle frame of the open training dialog (nothing changed)      goal: at most 0.5 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font, the image sets and the faces,
// over the talent fixture (force 1 the player's, a candidate in slot 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentCommon.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentTraining.h"
#include "strategy/talent/TalentUi.h"
#include "strategy/talent/screens/ExpeditionStartDialog.h"
#include "strategy/talent/screens/SelectHouseDialog.h"
#include "strategy/talent/screens/SelectPersonDialog.h"
#include "strategy/talent/screens/TrainingDialog.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kPlayer = 1;

// Built once and shared by every case, so its steps run in dependency order. The base mounts the
// data before the members are built, and at the end the members go before the base closes the
// archives. If mounting fails, the constructor returns early with the banks, cards and offer
// empty, which is why each case tests ok before touching them.
struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    // Optional because the banks are made only after the mount has succeeded; a plain member would
    // be constructed even when it failed.
    std::optional<benchscreen::FaceBanks> banks;
    std::vector<int32_t> offer;
    TalentFacilityChoice choice;
    std::vector<TalentCandidateCard> cards;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        banks.emplace();
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(8, 3);
        o.officerCount = 450;
        const CWorldBuilder builder(o);
        builder.Build(*world);
        builder.ApplyBalance();
        MakeTalentPlayerFixture(*world, kPlayer);
        world->ResetGameData();
        GetGame().SetGameState(0);
        using namespace BattekiPersonField;
        // Five candidates with differing values, so that the cards do not all show the same
        // content. Only slot 0 is marked selected, and the training offer below is collected for
        // that slot.
        for (int32_t s = 0; s < 5; ++s) {
            CBattekiPerson& c = *world->GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(s));
            c.Set(slotIndex, s);
            c.Set(selected, s == 0 ? 1 : 0);
            // All four aptitudes of a candidate are equal and rise by 7 per slot: 40, 47, 54, 61
            // and 68.
            for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics})
                c.Set(*f, 40 + 7 * s);
            // Each candidate gains three of the 20 skills and shares none: slot 0 has 0, 7 and 14,
            // slot 4 has 4, 11 and 18. Skills with remainder 5 or 6 go to nobody. Entries not
            // gained are written as 0 rather than left as they were.
            for (int i = 0; i < 20; ++i) c.Set(gainedSkills, i % 7 == s ? 1 : 0, i);
            for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
            c.Set(startMonth, -1);
            // Portrait numbers go up in steps of two, so slot 4 gets the first portrait plus 8.
            cards.push_back({s, kTalentFirstPortrait + 2 * s});
        }
        const int32_t ruler = world->GetForceElement().GetForce(kPlayer)->Get(ForceField::ruler);
        BuildTalentOfficerRecord(*world, 0, ruler, kTalentFirstOfficer, kTalentFirstPortrait);
        WriteTalentOfficerName(*world, kTalentFirstOfficer);
        // Collected after slot 0's skills and training slots are written, and picked once, so
        // every opening of the training dialog is given the same cards.
        offer = PickOfferedTrainings(*world, CollectOfferableTrainings(*world, 0), 0);
        choice.force = kPlayer;
        for (std::size_t i = 0; i < 5; ++i) {
            choice.kinds[i] = kTalentFacilityKinds[i];
            // Availability comes from the rules for the player's force, so a facility button may
            // be handed over as disabled.
            choice.enabled[i] = IsTalentFacilityKindAvailable(*world, kPlayer, kTalentFacilityKinds[i]);
        }
        // An empty offer makes all the cases skip, including those that do not show trainings.
        ok = !offer.empty();
    }
};
// The world is built on the first call, which is the ok test at the head of a case, so the loading
// stays outside the timed steps.
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// Sets up and opens a dialog that the caller owns; the caller must also call Destroy on it. Every
// dialog gets the no-dimming style on top of its own buttons.
void OpenDialog(CStrategyBaseCmdDialog2& d, VxPoint size, int32_t screen, int32_t help, uint32_t style) {
    CommandDialogShape shape;
    shape.width = size.x;
    shape.height = size.y;
    shape.screenId = screen;
    shape.helpTopic = help;
    SetUpCommandDialog(d, shape, nullptr, nullptr, kTalentDialogClientId);
    d.SetStyle(style | kDialogNoDimming);
    d.SetHelpTopic(help);
    d.Open();
}

// Each timed step covers the dialog's whole life: construction, setup, opening, Destroy and the
// destructor. No DrawFrame is called in it. The screen is made before the timing and outlives
// every dialog opened on it.
template <class Make>
void OpenAndClose(benchmark::State& state, Make&& make) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { make(); }, copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

void BM_OpenTrainingDialog(benchmark::State& state) {
    OpenAndClose(state, [] {
        CSelectBattekiTrainingDialog d(*Data().world, 0, Data().offer);
        OpenDialog(d, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
        benchmark::DoNotOptimize(&d);
        d.Destroy();
    });
}
void BM_OpenCandidateDialog(benchmark::State& state) {
    OpenAndClose(state, [] {
        CBattekiSelectPersonDialog d(*Data().world, Data().cards, false);
        OpenDialog(d, kSelectPersonDialogSize, kSelectPersonScreen, kSelectPersonHelp, kDialogDecide | kDialogCancel);
        benchmark::DoNotOptimize(&d);
        d.Destroy();
    });
}
void BM_OpenFacilityDialog(benchmark::State& state) {
    OpenAndClose(state, [] {
        CBattekiSelectHouseDialog d(*Data().world, Data().choice);
        OpenDialog(d, kSelectHouseDialogSize, kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
        benchmark::DoNotOptimize(&d);
        d.Destroy();
    });
}
void BM_OpenRegionDialog(benchmark::State& state) {
    OpenAndClose(state, [] {
        CBattekiExpeditionStartStartCmdDialog d(*Data().world);
        // The one dialog here opened with a decide button and no cancel button.
        OpenDialog(d, kExpeditionDialogSize, kExpeditionScreen, kExpeditionHelp, kDialogDecide);
        benchmark::DoNotOptimize(&d);
        d.Destroy();
    });
}

void BM_IdleTrainingDialogFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    // Declared after the screen, so it is destructed before it.
    CSelectBattekiTrainingDialog d(*Data().world, 0, Data().offer);
    OpenDialog(d, kTrainingDialogSize, kTrainingScreen, kTrainingHelp, kDialogDecide | kDialogCancel);
    // Three untimed frames let the first drawing of the opened dialog pass, so that the timed
    // frames find nothing changed.
    for (int i = 0; i < 3; ++i) s.display.DrawFrame();
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { s.display.DrawFrame(); }, copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    d.Destroy();
}

BENCHMARK(BM_OpenTrainingDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenCandidateDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenFacilityDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenRegionDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_IdleTrainingDialogFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The second entry of each row must match a registered benchmark's name, and the last is the
// highest ratio allowed. If a copy took 400 us, an opening could take 4000 us and an idle frame
// 200 us.
int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"opening the training choice (six card faces) / copy", "BM_OpenTrainingDialog", 10.0},
         {"opening the candidate choice (five portraits) / copy", "BM_OpenCandidateDialog", 10.0},
         {"opening the facility choice / copy", "BM_OpenFacilityDialog", 10.0},
         {"opening the region choice (six region cards) / copy", "BM_OpenRegionDialog", 10.0},
         {"an idle frame of the open training choice / copy", "BM_IdleTrainingDialogFrame", 0.5}});
}

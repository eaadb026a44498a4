// The negotiation dialogs, each figure a ratio to one full-screen opaque copy of 1920 x
// 1200 timed alternately with it in the same run (bench/BenchRatio.h):
//   opening the answer step: the backdrop, the negotiation's sprite screen, the dialog
//   with its plates, panels and twenty content buttons, the conditions page's refresh
//   and the first frame, then closing it all again                  goal: at most 10 copies
//   one frame of the page slide (the plates fade and the frame is drawn; every fifth
//   frame the page opens or closes again)                            goal: at most 0.5 copies
//   opening the tribe dialog (its 24 state pictures) in the scene (the camp shown and the
//   scene's image sets held) and closing it                         goal: at most 10 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font, the image sets and the faces,
// over a world of two forces and the six tribes, force 0 the player's.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kPlayer = 0;
constexpr int32_t kTarget = 1;
constexpr int32_t kTribe = 2;

struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    std::optional<benchscreen::FaceBanks> banks;
    int32_t envoy = -1;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        banks.emplace();
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(6, 2);
        o.foreignTribes = true;
        const CWorldBuilder builder(o);
        builder.Build(*world);
        builder.ApplyBalance();
        world->GetForceElement().GetForce(kPlayer)->Set(ForceField::isPlayer, 1);
        world->ResetGameData();
        GetGame().SetGameState(0);
        const int32_t ruler = world->GetForceElement().GetForce(kPlayer)->Get(ForceField::ruler);
        for (uint32_t id = 0; id < 1500 && envoy < 0; ++id) {
            const CPerson* p = world->GetPersonElement().GetPerson(id);
            if (p && p->IsValid() && p->GetForceId() == kPlayer && p->IsInCity() && static_cast<int32_t>(id) != ruler)
                envoy = static_cast<int32_t>(id);
        }
        ok = envoy >= 0;
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

NegotiationProposal AnswerStep() {
    NegotiationProposal p;
    p.replyFlag = 1;
    p.envoy = Data().envoy;
    p.targetForce = kTarget;
    p.attempts = 1;
    p.mode = kStepAnswer;
    p.contentKind = 1;
    p.contentValue = 500;
    return p;
}

void OpenStep(CGaikouKousyouCmdDialog& d, const NegotiationProposal& p) {
    CommandDialogShape shape;
    shape.width = kForceNegotiationDialogSize.x;
    shape.height = kForceNegotiationDialogSize.y;
    shape.screenId = NegotiationStepScreenId(p);
    shape.helpTopic = kNegotiationHelpTopic;
    SetUpCommandDialog(d, shape, nullptr, nullptr, kForceNegotiationClientId);
    d.SetButtonKindsForMode(p.mode);
    d.SetParties(p);
    d.Open();
}

void BM_OpenAnswerStep(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    CWindowNegotiationPlayerUi ui(*Data().world);
    const NegotiationProposal p = AnswerStep();
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            ui.ShowBackdrop(303);
            ui.PushNegotiationScreen();
            CGaikouKousyouCmdDialog d(*Data().world);
            OpenStep(d, p);
            s.display.DrawFrame();
            benchmark::DoNotOptimize(&d);
            d.Destroy();
            ui.PopNegotiationScreen();
            ui.ReleaseBackdrop();
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

void BM_PageSlideFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    NegotiationProposal p = AnswerStep();
    p.mode = kStepOffer;
    p.replyFlag = 0;
    p.demandKind = 2;
    p.demandValue = 100;
    CGaikouKousyouCmdDialog d(*Data().world);
    OpenStep(d, p);
    for (int i = 0; i < 3; ++i) s.display.DrawFrame();
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const int32_t settled = d.OnPage() ? kNegotiationSlideSteps : 0;
            if (d.SlideStep() == settled) {
                if (d.OnPage())
                    d.ClosePage();
                else
                    d.OpenPage(kNegotiationConditionsPage);
            }
            d.StepSlide();
            s.display.DrawFrame();
        },
        copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    d.Destroy();
}

void BM_OpenTribeDialog(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    // The tribe dialog opens in the scene: the camp behind it, the scene's sets held.
    CWindowNegotiationPlayerUi ui(*Data().world);
    ui.ShowBackdrop(kTribeBackdropPicture);
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            CForeignerGaikouKousyouCmdDialog d(*Data().world);
            PrepareForeignTribeDialog(d, Data().envoy, kTribe);
            d.SetStyle(kDialogCancel | kDialogNoDimming);
            d.Open();
            s.display.DrawFrame();
            benchmark::DoNotOptimize(&d);
            d.Destroy();
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
    ui.ReleaseBackdrop();
}

// ---- the step's opening, the page slide and the tribe dialog ----
BENCHMARK(BM_OpenAnswerStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenTribeDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of the step's opening, the page slide and the tribe dialog ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {// ---- the step's opening, the page slide and the tribe dialog ----
         {"opening the answer step (backdrop, screen, dialog, first frame) / copy", "BM_OpenAnswerStep", 10.0},
         {"one frame of the page slide / copy", "BM_PageSlideFrame", 0.5},
         {"opening the tribe dialog (24 state pictures) / copy", "BM_OpenTribeDialog", 10.0},
         // ---- end of the step's opening, the page slide and the tribe dialog ----
        });
}

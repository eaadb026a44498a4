// The negotiation's content choice and goods picker, each figure a ratio to one
// full-screen opaque copy of 1920 x 1200 timed alternately with it in the same run
// (bench/BenchRatio.h):
//   a content choice and the content side of the refresh: the choice written, the
//   favour state of the 20 buttons (availability asked of the rules), the state
//   pictures with the favour lines of every button whose line changed (the target's
//   favour swings past every requirement each round), the page's enabling with its
//   narrations, the warning's terms evaluation and the contents view redrawn
//                                                              goal: at most 3 copies
//   one step of the goods picker's slider: the amount taken, the terms evaluated, the
//   panels, the input and the decide button                     goal: at most 1 copy
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR) over the command world, force 0's
// ruler the envoy to the first other force.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/BenchRatio.h"
#include "bench/FaceScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/dialogs/negotiation/ContentButtons.h"
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"
#include "strategy/StrategyRules.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    std::unique_ptr<ListReferenceScope> words;
    NegotiationParties parties;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*world);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(world.get()));
        const CForce* own = world->GetForceElement().GetForce(0);
        int32_t target = -1;
        for (int32_t f = 1; f < 40 && target < 0; ++f)
            if (FindForce(*world, f) && NegotiationQuery::RulerDistrictId(*world, f) >= 0) target = f;
        if (!own || target < 0) {
            ok = false;
            return;
        }
        parties = DeriveNegotiationParties(*world, own->Get(ForceField::ruler), target);
        ok = parties.Complete();
        if (!ok) return;
        world->GetDistrictElement().GetDistrict(static_cast<uint32_t>(parties.targetDistrict))->Set(DistrictField::gold, 60000);
        world->GetDistrictElement().GetDistrict(static_cast<uint32_t>(parties.ownDistrict))->Set(DistrictField::gold, 20000);
    }
    ~SampleData() { words.reset(); }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// ---- the content choice and the content side of the refresh ----
void BM_ContentChoiceAndRefresh(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    CGameData& db = *Data().world;
    const NegotiationParties& parties = Data().parties;
    std::array<CNegotiationContentButton, kContentButtonCount> buttons;
    for (int32_t i = 0; i < kContentButtonCount; ++i)
        InitViewInParent(&buttons[static_cast<std::size_t>(i)], 5000 + i, 10, &s.root,
                         {20 + (i % 5) * 160, 20 + (i / 5) * 70, kContentButtonSize.x, kContentButtonSize.y});
    CGaikouKousyouContentsView view(db);
    view.Create(20, &s.root, nullptr, 20, 320);
    view.Show(true);
    const ReinforcementCities cities = ListReinforcementCities(db, parties);
    NegotiationProposal proposal;
    proposal.envoy = parties.envoy;
    proposal.targetForce = parties.targetForce;
    std::array<FavourRequirement, kContentButtonCount> favour{};
    CForce* target = db.GetForceElement().GetForce(static_cast<uint32_t>(parties.targetForce));
    int32_t round = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            // Gold and food in turn, a new amount each time, and the target's favour
            // swinging past every requirement: the buttons' favour lines change colour and
            // every button with a requirement draws its pictures again.
            const int32_t button = round % 2 ? kButtonRequestFood : kButtonRequestGold;
            target->Set(ForceField::relation, round % 2 ? 100 : 0, parties.ownForce);
            ApplyContentChoice(proposal, button, 500 + 10 * (round++ % 64), kStepPropose);
            UpdateFavourRequirements(db, parties, kStepPropose, true, cities.View(), favour);
            for (int32_t i = 0; i < kContentButtonCount; ++i)
                DrawContentButton(buttons[static_cast<std::size_t>(i)], i, favour[static_cast<std::size_t>(i)]);
            UpdateContentButtons(db, buttons, parties, proposal, kContentsPage, cities.View());
            benchmark::DoNotOptimize(ComputeWarningState(db, parties, proposal));
            view.SetContents(proposal.contentKind, proposal.contentValue, parties.targetForce);
        },
        copy);
    pair.Report(state, {.a = "choice_us", .b = "copy_us", .scale = 1e6});
    view.ReleaseParts();
    for (CNegotiationContentButton& b : buttons) b.Release();
}
BENCHMARK(BM_ContentChoiceAndRefresh)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of the content choice and the content side of the refresh ----

// ---- one goods slider step ----
void BM_GoodsSliderStep(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    CGameData& db = *Data().world;
    NegotiationProposal proposal;
    proposal.envoy = Data().parties.envoy;
    proposal.targetForce = Data().parties.targetForce;
    const GoodsNegotiationParams params = MakeGoodsParams(db, Data().parties, proposal, kButtonRequestGold, {});
    CGaikouBusshiCmdDialog dialog(db);
    SetUpNegotiationSubDialog(dialog, {}, kGoodsDialogHeight, kGoodsDialogScreen);
    dialog.SetParams(params);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    dialog.Open();
    CSliderView& slider = dialog.Slider();
    const ViewNotification click =
        ViewNotification::Make(ViewNotify::Click, dialog.Record().clientId + kGoodsSliderId, 0);
    int32_t step = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            // The knob moved by one pixel and back, as a drag step does.
            slider.SetValueFromOffset(10 + (step++ % 2));
            dialog.OnEvent(click);
            benchmark::DoNotOptimize(dialog.Amount());
        },
        copy);
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
    dialog.Destroy();
}
BENCHMARK(BM_GoodsSliderStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of one goods slider step ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            // ---- the negotiation's content choice and goods picker ----
            {"a content choice and the content side of the refresh / copy", "BM_ContentChoiceAndRefresh", 3.0},
            {"one goods slider step / copy", "BM_GoodsSliderStep", 1.0},
            // ---- end of the negotiation's content choice and goods picker ----
        });
}

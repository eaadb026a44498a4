/*
 * Gathers a force's battle plans, offers them in a modal dialog and answers the plan chosen.
 * ChooseArmyBattlePlan collects the candidates and passes them to RunBattlePlanDialog, which sets
 * the dialog up, runs it and destroys it before returning.
 */
#include "battle/screen/council/BattlePlanChoice.h"

#include "battle/screen/council/CouncilRules.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"

namespace battle::council {

namespace {
// The dialog over the battle: 1024 x 390, view id 0x20000, its own screen.
constexpr int32_t kPlanDialogViewId = 0x20000;
constexpr int32_t kPlanDialogPriority = 0x50000;
constexpr int32_t kPlanDialogHeight = 390;
constexpr int32_t kPlanDialogScreen = 46;
// The decide button alone is kind 8; with cancel the cancel button is kind 1.
constexpr int32_t kDecideAloneKind = 8;
constexpr int32_t kCancelKind = 1;
}  // namespace

int32_t RunBattlePlanDialog(CGameData& db, const std::array<int32_t, 3>& plans, int32_t defaultPlan,
                            zngl::IMemoryAllocator* allocator, bool noCancel) {
    CHisakuCmdDialog dialog(db);
    CommandDialogShape shape;
    shape.width = 1024;
    shape.height = kPlanDialogHeight;
    shape.screenId = kPlanDialogScreen;
    SetUpCommandDialog(dialog, shape, allocator, allocator);
    // The record is read back after the shared set-up, so only the id and priority change and its
    // other fields are kept.
    DialogCreateRecord record = dialog.Record();
    record.id = kPlanDialogViewId;
    record.priority = kPlanDialogPriority;
    dialog.Setup(record);
    dialog.SetMode(kHisakuDialogCouncil);
    dialog.SetCandidates(plans);
    dialog.SetPreselectedPlan(defaultPlan);
    if (noCancel) {
        dialog.SetStyle(kDialogDecide);
        dialog.SetKinds(kDecideAloneKind, 0, 0);
    } else {
        dialog.SetStyle(kDialogDecide | kDialogCancel);
        dialog.SetKinds(0, kCancelKind, 0);
    }
    const int32_t result = dialog.DoModal(nullptr);
    // The default plan is the answer when the dialog returns 0 or its result lies outside 0 to
    // kPlanCount - 1.
    int32_t chosen = defaultPlan;
    if (result != 0) {
        CHisakuCmdDialog::Result r{};
        dialog.GetResult(r);
        if (r[0] >= 0 && r[0] < kPlanCount) chosen = r[0];
    }
    // The result has to be read before this point, while the dialog still stands.
    dialog.Destroy();
    return chosen;
}

int32_t ChooseArmyBattlePlan(CGameData& db, zngl::IMemoryAllocator* allocator, int32_t force, int32_t defaultPlan,
                             bool noCancel) {
    // The range check comes before the cast, which would turn a negative force into a huge index.
    // A force outside 0-39 goes on as null.
    const CForce* f = force >= 0 && force < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
    const std::array<int32_t, 3> plans = CollectForceBattlePlans(db, f);
    // A negative first entry means there is nothing to offer: the answer is -1, no dialog opens
    // and the default plan is not used.
    if (plans[0] < 0) return -1;
    return RunBattlePlanDialog(db, plans, defaultPlan, allocator, noCancel);
}

}  // namespace battle::council

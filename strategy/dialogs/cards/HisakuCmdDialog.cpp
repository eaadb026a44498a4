/*
 * Shows up to three secret-plan cards in a row and reports the chosen one in a result block. The
 * candidates, set directly or read from a force, are filtered to existing plans when the controls
 * are built, and shownPlans_ then maps a card's position back to its plan. In replace mode a click
 * on a card updates the result and the decide button at once; in other modes the choice is read
 * when the player decides. Candidates and preselection must therefore be set before the controls
 * are built.
 */
#include "strategy/dialogs/cards/HisakuCmdDialog.h"

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "rules/core/RuleRequest.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kMessageNothingChosen = 10301;  // narration of the disabled decide button
constexpr int32_t kMessageRemarkWithPlan = 10303;
constexpr int32_t kMessageRemark = 10304;
constexpr int32_t kCardPitch = 260;
constexpr int32_t kCardTop = 29;
constexpr VxRect kBackground{24, 20, 976, 350};
constexpr int32_t kBackgroundSet = 65;
constexpr int32_t kBackgroundFrameFirst = 699;

// The range is tested before the lookup, so a negative id never reaches the unsigned cast.
bool IsPlan(CGameData& db, int32_t plan) {
    return plan >= 0 && plan < kHisakuPlanCount && db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
}

}  // namespace

// Three cards start at 132, 392 and 652. Two cards in a content width of 1024 start at 1024 / 2 -
// 250 = 262 and at 522. Three points are returned whatever the count, and the caller uses the
// first ones.
std::array<VxPoint, 3> HisakuCardPlaces(int32_t count, int32_t contentWidth) {
    const int32_t first = count == 3 ? 132 : count == 1 ? 392 : contentWidth / 2 - 250;
    return {VxPoint{first, kCardTop}, VxPoint{first + kCardPitch, kCardTop}, VxPoint{first + 2 * kCardPitch, kCardTop}};
}

CHisakuCmdDialog::CHisakuCmdDialog(CGameData& db) : db_(db) {}

// Destroy is called here because the cards and the panel are still alive; they are gone by the
// time the base destructor runs.
CHisakuCmdDialog::~CHisakuCmdDialog() { Destroy(); }

// This checks the range alone; whether a record exists is tested when the cards are built. With no
// force kept, the decision reports -1 as its force.
void CHisakuCmdDialog::SetCandidates(const std::array<int32_t, 3>& plans) {
    for (std::size_t i = 0; i < plans.size(); ++i)
        candidates_[i] = plans[i] >= 0 && plans[i] < kHisakuPlanCount ? plans[i] : -1;
    force_ = nullptr;
}

void CHisakuCmdDialog::SetForceCandidates(const CForce* force) {
    force_ = force;
    candidates_ = {-1, -1, -1};
    if (!force) return;
    for (int i = 0; i < 3; ++i) {
        const int32_t plan = force->Get(ForceField::secretPlans, i);
        if (IsPlan(db_, plan)) candidates_[static_cast<std::size_t>(i)] = plan;
    }
}

void CHisakuCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    // The panel behind the cards.
    const VxPoint origin = client->GetAbsolutePosition();
    if (background_.CreateSurface(a, {origin.x + kBackground.x, origin.y + kBackground.y}, p,
                                  {kBackground.w, kBackground.h}, client, true)) {
        // The set is needed just while the panel is drawn, and is given back only if this call
        // obtained it.
        const bool held = LoadImageSet(kBackgroundSet) == 1;
        CVexorSurface* s = background_.OwnSurface();
        BuildFramedSurface(kBackgroundFrameFirst, kBackgroundFrameFirst + 8, &s, {0, 0, kBackground.w, kBackground.h},
                           FrameLayout::Auto, a);
        if (held) ReleaseImageSet(kBackgroundSet);
        MarkSurfaceWritten(*background_.OwnSurface());
    }
    // One card per candidate that names a plan, in slot order.
    int32_t count = 0;
    std::array<int32_t, 3> ids{};
    // Gaps are closed up: candidates 7, -1, 12 give two cards with control indices 0 and 1, and
    // shownPlans_ begins 7, 12.
    for (int32_t plan : candidates_) {
        if (!IsPlan(db_, plan)) continue;
        ids[static_cast<std::size_t>(count)] =
            static_cast<int32_t>(MakeControlIdOfIndex(static_cast<uint32_t>(record_.clientId), count));
        shownPlans_[static_cast<std::size_t>(count++)] = plan;
    }
    const std::array<VxPoint, 3> places = HisakuCardPlaces(count, record_.width);
    // The draw callback runs inside Build, after shownPlans_ has been filled, and is not kept
    // afterwards. The higher priority sets the cards apart from the panel at p.
    cards_.Build(client, a, p + 2, std::span<const VxPoint>(places.data(), static_cast<std::size_t>(count)),
                 std::span<const int32_t>(ids.data(), static_cast<std::size_t>(count)),
                 {kHisakuCardWidth, kHisakuCardHeight}, CardLooks::Plan, [&](int32_t i, CVexorSurface& card) {
                     DrawHisakuCard(db_, shownPlans_[static_cast<std::size_t>(i)], &card,
                                    {0, 0, kHisakuCardWidth, kHisakuCardHeight});
                 });
    // Cards shown have ids of 0 or more, so the default preselection of -1 matches none of them.
    for (int32_t i = 0; i < cards_.Count(); ++i)
        if (shownPlans_[static_cast<std::size_t>(i)] == preselected_) cards_.Select(i);
}

VxRect CHisakuCmdDialog::CardScreenRect(int32_t i) const {
    if (i < 0 || i >= cards_.Count()) return {};
    return cards_.Card(i).GetAbsoluteRect();
}

int32_t CHisakuCmdDialog::SelectedPlan() const {
    const int32_t i = cards_.Selected();
    return i >= 0 ? shownPlans_[static_cast<std::size_t>(i)] : -1;
}

void CHisakuCmdDialog::OnSelectionChanged() {
    if (mode_ != kHisakuDialogReplace) return;
    result_[0] = SelectedPlan();
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        const bool on = result_[0] >= 0;
        decide->SetEnabled(on);
        decide->SetDisabledNarration(on ? "" : RuleRequestText(db_, RuleRequest(kMessageNothingChosen)).c_str());
        decide->Refresh();
    }
    // The remark comes once in the life of the dialog object. The flag is set before the remark is
    // shown, so a further change of selection meanwhile does not start a second one.
    if (remarkSuppressed_ || remarkShown_) return;
    remarkShown_ = true;
    if (IsPlan(db_, remarkPlan_))
        ShowRuleRequest(db_, RuleRequest(kMessageRemarkWithPlan).Tag(RecordKind::Hisaku, remarkPlan_, 0));
    else
        ShowRuleRequest(db_, RuleRequest(kMessageRemark));
}

void CHisakuCmdDialog::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && cards_.IndexOfId(n.id) >= 0 && mode_ == kHisakuDialogReplace) OnSelectionChanged();
    CStrategyBaseCmdDialog2::OnEvent(n);
}

// The last three entries of the result keep whatever PresetResult gave them. The plan is read
// again here because the other modes do not record it on a click.
void CHisakuCmdDialog::OnDecide() {
    result_[0] = SelectedPlan();
    result_[1] = force_ ? force_->GetId() : -1;
    SetResult(1);
    ModalResult = 0;
    CStrategyBaseCmdDialog2::OnDecide();
}

// The cards and panel are children of the client view, so they are detached before the base takes
// down its part. Releasing cards that were never built does nothing.
void CHisakuCmdDialog::DestroyStandardButtons() {
    cards_.Release();
    background_.ReleaseSurface();
    background_.SetParent(nullptr);
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

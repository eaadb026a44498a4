/*
 * Lets the player set one amount of goods through a slider and a numeric input that share a single
 * value, amount_. Each change writes amount_ first; the panels, the input and the decide button
 * are then derived from it. The work is done on a copy of the caller's record, which SetParams
 * must supply before the dialog opens. OnDecide stores the amount in that copy, and
 * RunGoodsNegotiationDialog passes it back only on result 1.
 */
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"

#include <algorithm>
#include <array>

#include "data/GameData.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/RingStringBuffer.h"
#include "rules/core/SharedQueries.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

// The order must match the GoodsPanel enum, whose values index panels_.
constexpr std::array<VxRect, CGaikouBusshiCmdDialog::kPanels> kGoodsPanels = {{
    {24, 16, 300, 36},   // the favour
    {340, 16, 300, 36},  // the prospect
    {24, 64, 616, 36},   // the target's stock before and after
    {24, 112, 300, 36},  // the own side
    {24, 160, 300, 36},  // "要求量" / "提示量" beside the input
    {340, 112, 300, 36}, // the own side's stock after
}};
// Covers the right end of the amount caption's panel: both end at x 324 (190 + 134 and 24 + 300).
constexpr VxRect kGoodsInput{190, 160, 134, 36};
constexpr VxRect kGoodsSlider{24, 208, 976, 36};
constexpr VxRect kGoodsBand{16, 56, 992, 4};

const char* GoodsName(int32_t goods) {
    // Any value other than gold and food reads as troops.
    return goods == kGoodsGold ? SJ("金") : goods == kGoodsFood ? SJ("兵糧") : SJ("兵力");
}
const char* ViceroyName(CGameData& db, int32_t district) {
    const CDistrict* d = FindDistrict(db, district);
    const CPerson* p = d ? FindPerson(db, d->Get(DistrictField::viceroy)) : nullptr;
    // Without a district or viceroy the name is empty, and the captions begin with the word that
    // follows it.
    return p ? p->GetFullName() : "";
}

}  // namespace

CGaikouBusshiCmdDialog::~CGaikouBusshiCmdDialog() { Destroy(); }

void CGaikouBusshiCmdDialog::SetParams(const GoodsNegotiationParams& params) {
    params_ = params;
    // A negative maximum becomes 0 before the start amount is computed from it; the later casts to
    // uint32_t would otherwise turn it into a huge limit.
    params_.maximum = std::max(0, params_.maximum);
    amount_ = GoodsStartAmount(params_);
}

void CGaikouBusshiCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    const bool offer = !Request();
    BuildPanels(kGoodsPanels, offer);
    // Troops are captioned by city, gold and food by district.
    const char* side = params_.goods == kGoodsTroops ? SJ("都市") : SJ("軍団");
    panels_[kTargetStock].SetCaption(
        CRingStringBuffer::Format("%s%s%s", ViceroyName(db_, params_.targetDistrict), side, GoodsName(params_.goods)));
    panels_[kOwnSide].SetCaption(CRingStringBuffer::Format("%s%s", ViceroyName(db_, params_.ownDistrict), side));
    panels_[kAmountCaption].SetCaption(Request() ? SJ("要求量") : SJ("提示量"));
    panels_[kOwnStock].SetCaption(GoodsName(params_.goods));
    // The favour is the side's that judges the step: the target's, or the own with the reply flag.
    panels_[kFavour].SetCaption(CRingStringBuffer::Format(
        "%s%s", ViceroyName(db_, params_.replyFlag ? params_.ownDistrict : params_.targetDistrict), SJ("心証")));
    // Remembers whether the load succeeded, so that teardown releases the set only if it was
    // really taken.
    inputHeld_ = LoadImageSet(kGoodsInputSet) != 0;
    input_.Create(record_.clientId + kGoodsInputId, record_.priority + 2, client, DialogAllocator(), kGoodsInput);
    input_.SetDefaultImages();
    input_.SetLimits(0, static_cast<uint32_t>(amount_), static_cast<uint32_t>(params_.maximum));
    input_.SetValue(static_cast<uint32_t>(amount_));
    slider_.Create(DialogAllocator(), record_.clientId + kGoodsSliderId, record_.priority + 2, client, kGoodsSlider.x,
                   kGoodsSlider.y, kGoodsSlider.w, kGoodsSlider.h);
    slider_.SetRange(0, static_cast<uint32_t>(params_.maximum), static_cast<uint32_t>(amount_), false);
    slider_.SetArrowStep(static_cast<uint32_t>(ComputeSliderStep(params_.maximum)));
    BuildBackground(kGoodsBand);
    // Must be set before Refresh, which returns at once while it is false.
    built_ = true;
    Refresh();
}

void CGaikouBusshiCmdDialog::UpdatePanels() {
    const GoodsPanels p = ComputeGoodsPanels(db_, params_, amount_);
    // Without a valid prospect the panels and the input keep what they showed before.
    if (!p.prospect.valid) return;
    ShowProspect(p.prospect, !Request());
    panels_[kTargetStock].SetValueText(p.targetLine.c_str());
    panels_[kOwnStock].SetValueNumber(p.ownAfter);
    input_.SetValue(static_cast<uint32_t>(std::max(0, amount_)));
}

void CGaikouBusshiCmdDialog::Refresh() {
    if (!built_) return;
    UpdatePanels();
    // Setting the range again also moves the slider to amount_, which is how a typed number
    // reaches it.
    slider_.SetRange(0, static_cast<uint32_t>(params_.maximum), static_cast<uint32_t>(std::max(0, amount_)), false);
    slider_.SetArrowStep(static_cast<uint32_t>(ComputeSliderStep(params_.maximum)));
    SetDecide(amount_ > 0, kNoChoiceNarration);
}

void CGaikouBusshiCmdDialog::EnterAmount(uint32_t value) {
    // Limited while still unsigned, so a large entry cannot turn negative in the cast: with a
    // maximum of 500, an entry of 4000000000 becomes 500.
    amount_ = static_cast<int32_t>(std::min<uint32_t>(value, static_cast<uint32_t>(params_.maximum)));
    Refresh();
}

void CGaikouBusshiCmdDialog::OnEvent(const ViewNotification& n) {
    if (built_ && n.Is(ViewNotify::Click)) {
        if (n.id == record_.clientId + kGoodsSliderId) {
            amount_ = static_cast<int32_t>(slider_.Value());
            // The slider already stands at the new value, so only the panels, the input and the
            // decide button follow; a full Refresh would set the slider again from within its own
            // notification.
            UpdatePanels();
            SetDecide(amount_ > 0, kNoChoiceNarration);
            return;
        }
        if (n.id == record_.clientId + kGoodsInputId && input_.IsEnabled()) {
            // Renewed before each entry because the slider may have changed the amount since the
            // last one.
            input_.SetLimits(0, static_cast<uint32_t>(std::max(0, amount_)), static_cast<uint32_t>(params_.maximum));
            uint32_t entered = 0;
            // An entry that returns false leaves the amount as it was.
            if (input_.RunEntry(entered, DialogAllocator())) EnterAmount(entered);
            return;
        }
    }
    CNegotiationSubDialog::OnEvent(n);
}

void CGaikouBusshiCmdDialog::OnDecide() {
    // Zero is refused here as well as by the disabled button, so result 1 implies a positive
    // amount.
    if (amount_ <= 0) return;
    StoreGoodsAmount(params_, amount_);
    SetResult(1);
    ModalResult = 0;
}

void CGaikouBusshiCmdDialog::DestroyStandardButtons() {
    if (built_) {
        // The slider and input are members, so they are taken out of their parent's child list
        // before release. built_ makes this part run once, while the base teardown runs on every
        // call.
        if (CView* parent = slider_.Parent()) parent->RemoveChild(&slider_);
        slider_.Release();
        if (CView* parent = input_.Parent()) parent->RemoveChild(&input_);
        input_.Release();
        if (inputHeld_) ReleaseImageSet(kGoodsInputSet);
        inputHeld_ = false;
        ReleaseParts();
        built_ = false;
    }
    CNegotiationSubDialog::DestroyStandardButtons();
}

int32_t RunGoodsNegotiationDialog(CGameData& db, GoodsNegotiationParams& params, const NegotiationSubDialogPlace& place) {
    CGaikouBusshiCmdDialog dialog(db);
    SetUpNegotiationSubDialog(dialog, place, kGoodsDialogHeight, kGoodsDialogScreen);
    dialog.SetParams(params);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    const int32_t result = dialog.DoModal(nullptr);
    // Copied before Destroy; any other result leaves the caller's record untouched.
    if (result == 1) params = dialog.GetDecision();
    dialog.Destroy();
    return result;
}

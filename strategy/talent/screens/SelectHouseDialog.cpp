/*
 * Lets the player pick one of five facility kinds from picture cards and hands the kind back, or
 * -1. BuildControls lays out the panel, the cards and the info plate and switches the decide
 * button off; a click on an enabled card stores its kind in chosen_ and switches the button on.
 * OnDecide insists on a stored kind, and OnCancel clears it once the player has confirmed. A
 * card's index is also its place in choice_.kinds and choice_.enabled, so the three must keep the
 * same order.
 */
#include "strategy/talent/screens/SelectHouseDialog.h"

#include <string>

#include "data/GameData.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "rules/core/RuleRequest.h"
#include "strategy/talent/TalentDiscovery.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kHouseMessageTitle = 11086;
constexpr int32_t kHouseMessageNothingChosen = 11089;
constexpr int32_t kHouseMessageCancelQuestion = 11091;
constexpr VxRect kHousePanel{22, 18, 980, 209};
constexpr int32_t kHousePanelSet = 65;
constexpr int32_t kHousePanelFrameFirst = 699;
constexpr int32_t kHousePictureSets[] = {97, 183};

}  // namespace

CBattekiSelectHouseDialog::CBattekiSelectHouseDialog(CGameData& db, const TalentFacilityChoice& choice)
    : db_(db), choice_(choice) {}

// Destroy is called here, while the cards, plate and panel still exist and this class's overrides
// still apply; neither holds in a base destructor.
CBattekiSelectHouseDialog::~CBattekiSelectHouseDialog() { Destroy(); }

void CBattekiSelectHouseDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t p = record_.priority + 1;
    const VxPoint origin = client->GetAbsolutePosition();
    // The panel rectangle is relative to the client view, while the sprite wants display
    // coordinates, hence the added origin.
    if (panel_.CreateSurface(a, {origin.x + kHousePanel.x, origin.y + kHousePanel.y}, p, {kHousePanel.w, kHousePanel.h}, client, true)) {
        CImageSetHold held;
        held.Hold({kHousePanelSet});
        CVexorSurface* s = panel_.OwnSurface();
        // The frame is a run of nine images, 699 to 707, composed into the panel's own surface.
        BuildFramedSurface(kHousePanelFrameFirst, kHousePanelFrameFirst + 8, &s, {0, 0, kHousePanel.w, kHousePanel.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*panel_.OwnSurface());
    }
    std::array<VxRect, 5> places{};
    std::array<int32_t, 5> ids{};
    for (int32_t i = 0; i < 5; ++i) {
        places[static_cast<std::size_t>(i)] = FacilityButtonRect(i);
        ids[static_cast<std::size_t>(i)] = kFacilityButtonId + i;
    }
    CImageSetHold pictures;
    // The sets must be held while Build paints the faces. CopyScaled puts the pixels into each
    // face, so the hold can go once Build has returned.
    pictures.Hold(kHousePictureSets);
    buttons_.Build(client, a, p + 2, places, ids, TalentCardLooks::Framed, [](int32_t i, CVexorSurface& face) {
        const int32_t image = kFacilityPictureFirst + i;
        VxRect r{};
        if (CVexorSurface* picture = GetImageSurface(image, &r))
            face.CopyScaled({0, 0, face.width, face.height}, picture, r);
        else
            DrawTalentStandInFace(face, image, std::string(SJ("施設")) + std::to_string(i + 1));
        MarkSurfaceWritten(face);
    });
    pictures.Release();
    // The rules' flags decide; the hint tells why a button is off.
    for (int32_t i = 0; i < buttons_.Count(); ++i) {
        const bool on = choice_.enabled[static_cast<std::size_t>(i)];
        CVexorNarButton& b = buttons_.Card(i);
        b.SetEnabled(on);
        if (!on) {
            int32_t hint = TalentFacilityKindHint(db_, choice_.force, choice_.kinds[static_cast<std::size_t>(i)]);
            // A kind that is off without a hint of its own gets the general one, so that a
            // disabled card still tells the player something.
            if (hint == 0) hint = kTalentNoFacilityHint;
            b.SetDisabledNarration(TalentMessage(db_, hint).c_str());
        }
        b.Refresh();
    }
    plate_.Build(*this, false);
    // Nothing is chosen yet, so decide starts switched off with the reason as its narration.
    // OnEvent switches it on at the first valid click.
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        decide->SetEnabled(false);
        decide->SetDisabledNarration(TalentMessage(db_, kHouseMessageNothingChosen).c_str());
        decide->Refresh();
    }
    SetHintText(TalentMessage(db_, kHouseMessageTitle).c_str());
}

void CBattekiSelectHouseDialog::OnEvent(const ViewNotification& n) {
    if (HandleTalentEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        const int32_t i = buttons_.IndexOfId(n.id);
        // A click on a disabled card changes nothing here: the earlier choice stays.
        if (i >= 0 && buttons_.Card(i).IsEnabled()) {
            // The kind is kept, not the card's index, because the kind is what the caller gets.
            chosen_ = choice_.kinds[static_cast<std::size_t>(i)];
            buttons_.Select(i);
            if (CVexorNarButton* decide = StandardButton(kDecide)) {
                decide->SetEnabled(true);
                decide->Refresh();
            }
        } else if (plate_.Info() && n.id == plate_.Info()->Id()) {
            if (GetTalentScreenLinks().showCityInfo) GetTalentScreenLinks().showCityInfo(db_);
        }
    }
    // The base gets the event even after a card or the info button has used it; only a handled
    // escape ends earlier.
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CBattekiSelectHouseDialog::OnDecide() {
    // Without a choice the base is not called, so the decision does not go through.
    if (chosen_ < 0) return;
    buttons_.SetVisible(false);
    CStrategyBaseCmdDialog2::OnDecide();
}

void CBattekiSelectHouseDialog::OnCancel() {
    // An answer of 0 leaves the dialog and the current choice as they were. Otherwise chosen_ is
    // cleared before the base runs, so that ChosenKind cannot report a kind the player gave up.
    if (AskRuleRequestYesNo(db_, RuleRequest(kHouseMessageCancelQuestion)) == 0) return;
    chosen_ = -1;
    CStrategyBaseCmdDialog2::OnCancel();
}

void CBattekiSelectHouseDialog::DestroyStandardButtons() {
    plate_.Release();
    buttons_.Release();
    panel_.ReleaseSurface();
    // panel_ is a member and was given the client view as its parent, so the link is cut before
    // the base takes its turn.
    panel_.SetParent(nullptr);
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

int32_t RunFacilityKindDialog(CGameData& db, const TalentFacilityChoice& choice) {
    CBattekiSelectHouseDialog dialog(db, choice);
    const int32_t result = RunTalentDialog(dialog, kSelectHouseDialogSize.x, kSelectHouseDialogSize.y,
                                           kSelectHouseScreen, kSelectHouseHelp, kDialogDecide | kDialogCancel);
    // A result of 0 gives -1 whatever was clicked before, so the caller needs to test for just one
    // value.
    return result != 0 ? dialog.ChosenKind() : -1;
}

/*
 * Shows six region cards and returns the region the player decides on. BuildControls draws each
 * card through DrawRegionCardFace and starts with the decide button disabled. A card click stores
 * the region, moves the selection and enables the button, and OnDecide refuses to go on while no
 * region is stored. RunExpeditionStartDialog reads the stored region after the run and drops it if
 * the dialog ended without a decision.
 */
#include "strategy/talent/screens/ExpeditionStartDialog.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "ui/widgets/ControlId.h"

namespace {

constexpr int32_t kExpeditionStartMessageTitle = 11202;
constexpr int32_t kExpeditionStartMessageRegionLabel = 11203;
constexpr int32_t kExpeditionStartFrameFirst = 3389;
constexpr int32_t kStripFirst = 636;
constexpr int32_t kSets[] = {65, 50, 70, 186, 185};
constexpr VxRect kPicture{12, 8, 300, 148};
constexpr VxRect kStrip{12, 156, 300, 4};
constexpr VxRect kLabel{12, 160, 300, 20};

// OnEvent subtracts the id of region 0 from a clicked id to get the region back, so the six ids
// must be consecutive.
int32_t RegionCardId(int32_t region) {
    return static_cast<int32_t>(MakeControlIdOfIndex(static_cast<uint32_t>(kRegionCardGroup), region));
}

}  // namespace

void DrawRegionCardFace(CGameData& db, CVexorSurface& face, int32_t region) {
    RuleRequest r(kExpeditionStartMessageRegionLabel);
    r.Number(0, region);
    const std::string label = RuleRequestText(db, r);
    const int32_t image = kRegionPictureFirst + region;
    // Receives the part of the surface that holds this picture; the copy below has to start from
    // its corner, not from 0, 0.
    VxRect src{};
    CVexorSurface* picture = GetImageSurface(image, &src);
    if (!picture) {
        DrawTalentStandInFace(face, image, label);
        return;
    }
    CVexorSurface* holder = &face;
    // The frame is built from nine consecutive images, 3389 to 3397, over the whole face. It is
    // drawn first because the picture, strip and label lie on top of it.
    BuildFramedSurface(kExpeditionStartFrameFirst, kExpeditionStartFrameFirst + 8, &holder, {0, 0, face.width, face.height}, FrameLayout::Auto, nullptr);
    // Shown 1:1, its top part: the landscape above the card's label strip.
    face.Copy(picture, {src.x, src.y, std::min(src.w, kPicture.w), std::min(src.h, kPicture.h)}, kPicture.x, kPicture.y);
    BuildFramedSurface(kStripFirst, kStripFirst + 2, &holder, kStrip, FrameLayout::Horizontal, nullptr);
    CTextArea area;
    area.InitOnSurface(&face);
    area.SetClipRect(kLabel);
    area.SetFontSize(0);
    area.ApplyTextStyle(6);
    area.DrawTextAt(0, 0, label.c_str(), 2);
    MarkSurfaceWritten(face);
}

CBattekiExpeditionStartStartCmdDialog::CBattekiExpeditionStartStartCmdDialog(CGameData& db) : db_(db) {}

CBattekiExpeditionStartStartCmdDialog::~CBattekiExpeditionStartStartCmdDialog() { Destroy(); }

void CBattekiExpeditionStartStartCmdDialog::BuildControls() {
    CVexorDialogView* client = Client();
    if (!client) return;
    CImageSetHold sets;
    sets.Hold(kSets);
    std::array<VxRect, 6> places{};
    std::array<int32_t, 6> ids{};
    for (int32_t r = 0; r < 6; ++r) {
        // Region 4 lands in the lower row: x is 690 - 340 * 1 = 350 and y is 224.
        places[static_cast<std::size_t>(r)] = RegionCardRect(r);
        ids[static_cast<std::size_t>(r)] = RegionCardId(r);
    }
    cards_.Build(client, DialogAllocator(), record_.priority + 2, places, ids, TalentCardLooks::Framed,
                 [&](int32_t r, CVexorSurface& face) { DrawRegionCardFace(db_, face, r); });
    plate_.Build(*this, true);
    if (CVexorNarButton* decide = StandardButton(kDecide)) {
        // No card is selected yet, so there is nothing to decide.
        decide->SetEnabled(false);
        decide->Refresh();
    }
    SetHintText(TalentMessage(db_, kExpeditionStartMessageTitle).c_str());
}

void CBattekiExpeditionStartStartCmdDialog::OnEvent(const ViewNotification& n) {
    if (HandleTalentEscape(*this, n)) return;
    if (n.Is(ViewNotify::Click)) {
        const int32_t r = n.id - RegionCardId(0);
        // An id outside the cards gives a negative or too large number and falls through to the
        // plate buttons.
        if (r >= 0 && r < cards_.Count()) {
            region_ = r;
            cards_.Select(r);
            if (CVexorNarButton* decide = StandardButton(kDecide)) {
                decide->SetEnabled(true);
                decide->Refresh();
            }
        } else if (plate_.Info() && n.id == plate_.Info()->Id()) {
            // The link is optional; when none is set, the click opens nothing.
            if (GetTalentScreenLinks().showCityInfo) GetTalentScreenLinks().showCityInfo(db_);
        } else if (plate_.Status() && n.id == plate_.Status()->Id()) {
            if (GetTalentScreenLinks().showCandidateStatus) GetTalentScreenLinks().showCandidateStatus(db_);
            PlaySound(3);
        }
    }
    // Clicks handled above are passed on as well, since the base class still has to see each event
    // that wasn't taken as Escape.
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CBattekiExpeditionStartStartCmdDialog::OnDecide() {
    // Guards the decision itself and not just the button, so a call that doesn't come from the
    // button can't finish without a region.
    if (region_ < 0) return;
    CStrategyBaseCmdDialog2::OnDecide();
}

// The plate buttons and cards are released before the base class takes down its own buttons.
void CBattekiExpeditionStartStartCmdDialog::DestroyStandardButtons() {
    plate_.Release();
    cards_.Release();
    CStrategyBaseCmdDialog2::DestroyStandardButtons();
}

int32_t RunExpeditionStartDialog(CGameData& db) {
    CBattekiExpeditionStartStartCmdDialog dialog(db);
    const int32_t result = RunTalentDialog(dialog, kExpeditionDialogSize.x, kExpeditionDialogSize.y, kExpeditionScreen,
                                           kExpeditionHelp, kDialogDecide);
    int32_t region = -1;
    dialog.GetResult(&region);
    // A card may have been clicked before the run ended without a decision, so the stored region
    // counts only with a nonzero result.
    return result != 0 ? region : -1;
}

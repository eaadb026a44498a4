/*
 * Draws a secret plan's card into a surface owned here and shows it as a sprite beside the message
 * window; separately, it answers the choice of a developed plan by running CHisakuCmdDialog
 * modally. ShowPlanCard takes down a standing card first, so at most one exists at a time. Event
 * pictures are passed on to events_, or dropped when it is null. The plan choice comes back as the
 * dialog's first result or as a code for cancelled or closing.
 */
#include "strategy/dialogs/cards/PlanCardServices.h"

#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/resources/ImageSet.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "ui/widgets/MessageWindow.h"

CPlanCardPictureService::~CPlanCardPictureService() { RemovePlanCard(); }

void CPlanCardPictureService::ShowEventPicture(int kind) {
    if (events_) events_->ShowEventPicture(kind);
}
void CPlanCardPictureService::FadeInEventPicture(int kind) {
    if (events_) events_->FadeInEventPicture(kind);
}
void CPlanCardPictureService::FadeOutEventPicture() {
    if (events_) events_->FadeOutEventPicture();
}

void CPlanCardPictureService::ShowPlanCard(int plan) {
    RemovePlanCard();
    if (plan < 0 || plan >= kHisakuPlanCount || !db_.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))) return;
    zngl::IMemoryAllocator& a = zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(&a);
    if (!s || !s->Create(kPlanCardSize.x, kPlanCardSize.y, &a)) {
        DeleteSurface(s);
        return;
    }
    const VxRect whole{0, 0, kPlanCardSize.x, kPlanCardSize.y};
    DrawSecretPlanCard(db_, plan, s);
    // From here surface_ owns the card and marks that one stands. RemovePlanCard tests it, so a
    // failed creation above leaves nothing to take down.
    surface_ = s;
    CVexorDisplayManager* d = GetDisplayManager();
    const VxRect window = MessageWindowDefaultRect(d ? d->Width() : 1024, d ? d->Height() : 576);
    sprite_.Create(s, kPlanCardPriority + MessagePriorityBase(), nullptr, kSpriteOpAlphaBlend);
    sprite_.SetSourceRect(whole);
    // With the message window at (100, 400) the card's corner lands at (616, 89).
    sprite_.SetRect({window.x + kPlanCardOffset.x, window.y + kPlanCardOffset.y, kPlanCardSize.x, kPlanCardSize.y});
    sprite_.AddToCurrentScreen();
    sprite_.SetVisible(true);
}

void CPlanCardPictureService::RemovePlanCard() {
    if (!surface_) return;
    // The sprite lets go of the surface before it is deleted, because it draws from that memory.
    sprite_.RemoveFromScreen();
    sprite_.Reset();
    DeleteSurface(surface_);
    surface_ = nullptr;
}

int CCardDialogCommandService::ChooseDevelopedPlan(int32_t force, int32_t newPlan) {
    const CForce* f = db_.GetForceElement().GetForce(static_cast<uint32_t>(force));
    CHisakuCmdDialog dialog(db_);
    CommandDialogShape shape;
    shape.width = 1024;
    shape.height = 360;
    shape.screenId = kHisakuDialogScreen;
    SetUpCommandDialog(dialog, shape, nullptr, nullptr);
    dialog.SetMode(kHisakuDialogReplace);
    dialog.SetForceCandidates(f);
    // The plan development has named the new plan just before the dialog opens.
    dialog.SetRemarkPlan(newPlan);
    dialog.SuppressOpeningRemark(true);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    const int32_t decided = dialog.DoModal(nullptr);
    CHisakuCmdDialog::Result result{};
    // The result is copied out before Destroy. A decision with a negative first entry still counts
    // as cancelled.
    dialog.GetResult(result);
    dialog.Destroy();
    if (decided != 0) return result[0] >= 0 ? result[0] : kPlanChoiceCancelled;
    return IsQuitting() ? kPlanChoiceClosing : kPlanChoiceCancelled;
}

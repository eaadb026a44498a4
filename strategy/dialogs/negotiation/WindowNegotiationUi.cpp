/*
 * Gives the negotiation its screen: the backdrop picture, an extra sprite screen, and the dialogs
 * in which the player decides. The backdrop is scaled to cover the display, and its decoded
 * surface outlives Release, so showing the same picture again is cheap until Free drops it. Push
 * and Pop bracket the extra screen and carry the balloon along, using pushed_ and balloonMoved_ to
 * undo just what was done. The dialog methods pass the player's choice back through their
 * parameters.
 */
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"

#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/TextureLoader.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"
#include "strategy/screen/ForceMap.h"
#include "ui/widgets/Balloon.h"

namespace {

constexpr uint32_t kStandInColour = 0xFF182018u;

VxPoint DisplaySize() {
    // Without a display manager a fixed size stands in, so the backdrop rectangle can still be
    // worked out.
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return {1024, 576};
    return {d->Width(), d->Height()};
}

}  // namespace

VxPoint NegotiationBackdropSize(int32_t picture) {
    return picture == kTribeBackdropPicture ? kTribeBackdropSize : kForceBackdropSize;
}

// Scales the picture, keeping its proportions, until it covers the whole display; what sticks out
// is split between the two sides. A 1024x768 picture on a 1920x1080 display gives {0, -180, 1920,
// 1440}; a 1600x900 picture on 1024x768 gives {-170, 0, 1365, 768}. A size of zero or less gives
// an empty rectangle, on which Show gives up.
VxRect NegotiationBackdropRect(VxPoint display, VxPoint picture) {
    if (display.x <= 0 || display.y <= 0 || picture.x <= 0 || picture.y <= 0) return {0, 0, 0, 0};
    // Comparing cross products settles which side limits the scale without a division, and 64 bits
    // keep the products from overflowing.
    const int64_t wide = static_cast<int64_t>(display.x) * picture.y;
    const int64_t tall = static_cast<int64_t>(display.y) * picture.x;
    if (wide >= tall) {
        const int32_t h = static_cast<int32_t>(static_cast<int64_t>(display.x) * picture.y / picture.x);
        return {0, (display.y - h) / 2, display.x, h};
    }
    const int32_t w = static_cast<int32_t>(static_cast<int64_t>(display.y) * picture.x / picture.y);
    return {(display.x - w) / 2, 0, w, display.y};
}

void CNegotiationBackdropSprite::Show(int32_t picture) {
    // While one picture is shown, a call for another is ignored; Release has to come first.
    if (shown_) return;
    const VxPoint size = NegotiationBackdropSize(picture);
    const VxRect at = NegotiationBackdropRect(DisplaySize(), size);
    if (at.w <= 0) return;
    // The last picture stays decoded while the display keeps its size: showing it again
    // costs no decoding.
    CVexorSurface* kept = sprite_.OwnSurface();
    const bool reuse = kept && keptPicture_ == picture && kept->width == at.w && kept->height == at.h;
    if (!reuse) {
        sprite_.ReleaseSurface();
        // Cleared before the new surface is made, so a failure from here on never leaves an old
        // picture number next to a surface without that picture.
        keptPicture_ = -1;
        zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
        // Every pixel is written below: decoded, scaled or filled.
        if (!sprite_.CreateSurface(a, {at.x, at.y}, kNegotiationBackdropPriority, {at.w, at.h}, nullptr, true,
                                   CVexorSurface::Init::Uncleared))
            return;
        CVexorSurface* target = sprite_.OwnSurface();
        // At the picture's own size it is decoded straight into the sprite; at another size it
        // is decoded and scaled into it.
        const bool decoded = at.w == size.x && at.h == size.y ? LoadPictureOver(picture, *target) != 0
                                                              : LoadSurfaceFromResource(picture, &target, a) != 0;
        // The number is kept only for a decoded picture. After the plain fill it stays -1, so the
        // next Show tries to load the picture again.
        if (decoded) {
            keptPicture_ = picture;
        } else {
            GetErrLog().Writef("negotiation: backdrop picture %d is missing; a plain panel stands in\n", picture);
            target->FillRect({0, 0, at.w, at.h}, kStandInColour, 0);
        }
        MarkSurfaceWritten(*target);
        // The picture is opaque: it is copied, not blended.
        sprite_.SetOperator(static_cast<int32_t>(BlitOp::Copy));
    }
    sprite_.SetPosition(at.x, at.y);
    sprite_.SetVisible(true);
    sprite_.Invalidate();
    // If the sprite cannot be added, shown_ stays false and a later Show can try again, reusing a
    // decoded surface.
    if (!sprite_.AddToCurrentScreen()) return;
    picture_ = picture;
    shown_ = true;
}

// Only takes the sprite off the screen; its surface and keptPicture_ stay for the next Show.
void CNegotiationBackdropSprite::Release() {
    if (!shown_) return;
    sprite_.RemoveFromScreen();
    picture_ = -1;
    shown_ = false;
}

// Also drops a surface kept from an earlier Show when nothing is on the screen, which Release
// alone would leave in place.
void CNegotiationBackdropSprite::Free() {
    Release();
    sprite_.ReleaseSurface();
    keptPicture_ = -1;
}

CWindowNegotiationPlayerUi::~CWindowNegotiationPlayerUi() {
    // Both calls do nothing when the screen was already popped or the backdrop already released.
    PopNegotiationScreen();
    backdrop_.Release();
}

void CWindowNegotiationPlayerUi::ShowBackdrop(int32_t picture) {
    // The sets are held once and stay held across later backdrops.
    if (!sceneSets_.IsHeld()) sceneSets_.Hold(kNegotiationSceneSets);
    backdrop_.Show(picture);
}

void CWindowNegotiationPlayerUi::ReleaseBackdrop() {
    // The scene's image sets stay loaded with the kept backdrop picture: the next
    // negotiation's dialogs find them unpacked instead of decoding them again.
    backdrop_.Release();
}

int32_t CWindowNegotiationPlayerUi::RunNegotiationStep(CGameData& db, NegotiationProposal& proposal) {
    return RunForceNegotiationDialog(db, proposal);
}

int32_t CWindowNegotiationPlayerUi::ChooseTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce,
                                                   ForeignTribeDeal& deal) {
    return RunForeignTribeDialog(db, envoy, foreignForce, deal);
}

// Lets the player pick which plan gives way to the incoming one. Returns 1 with the pick in
// *dropped, which may be null; an unknown force, a quitting program, a cancel or a negative pick
// returns 0.
int32_t CWindowNegotiationPlayerUi::ChoosePlanToDrop(CGameData& db, int32_t force, int32_t incomingPlan,
                                                    int32_t screen, int32_t* dropped) {
    // Set first, so every return of 0 leaves -1 behind.
    if (dropped) *dropped = -1;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    if (!f || IsQuitting()) return 0;
    CHisakuCmdDialog dialog(db);
    CommandDialogShape shape;
    shape.width = kPlanDropDialogSize.x;
    shape.height = kPlanDropDialogSize.y;
    shape.screenId = screen;
    SetUpCommandDialog(dialog, shape, nullptr, nullptr);
    dialog.SetMode(kHisakuDialogReplace);
    dialog.SetForceCandidates(f);
    dialog.SetRemarkPlan(incomingPlan);
    dialog.SetStyle(kDialogDecide | kDialogCancel);
    const int32_t decided = dialog.DoModal(nullptr);
    CHisakuCmdDialog::Result result{};
    // The result is read before Destroy takes the dialog down.
    dialog.GetResult(result);
    dialog.Destroy();
    if (decided == 0 || result[0] < 0) return 0;
    // The balloon no longer points at a plan card of the closed dialog.
    if (CBalloonInfo* balloon = InstalledBalloon()) balloon->SetVisible(false);
    if (dropped) *dropped = result[0];
    return 1;
}

void CWindowNegotiationPlayerUi::PushNegotiationScreen() {
    if (pushed_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    CBalloonInfo* balloon = InstalledBalloon();
    // Remembered so the balloon can go back to its screen if the push fails.
    CVexorSpriteScreen* below = balloon ? balloon->Screen() : nullptr;
    // The balloon leaves its screen before the push, then joins the new current screen; otherwise
    // it would stay on the screen beneath.
    if (balloon) balloon->RemoveFromScreen();
    pushed_ = d->PushSpriteScreen();
    if (balloon && pushed_) {
        // The old priority is saved before it is overwritten, because PopNegotiationScreen puts it
        // back.
        balloonPriority_ = balloon->Priority();
        balloon->AddToCurrentScreen();
        balloon->SetPriority(kNegotiationBalloonPriority);
        balloonMoved_ = true;
    } else if (balloon && below) {
        balloon->AddToScreen(below);
    }
}

void CWindowNegotiationPlayerUi::PopNegotiationScreen() {
    if (!pushed_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    CBalloonInfo* balloon = InstalledBalloon();
    // The balloon is taken off before the pop, so it does not go away with the pushed screen.
    // After the pop the current screen is the one beneath, and the balloon joins that.
    if (balloon && balloonMoved_) balloon->RemoveFromScreen();
    if (d) d->PopSpriteScreen();
    if (balloon && balloonMoved_) {
        balloon->AddToCurrentScreen();
        balloon->SetPriority(balloonPriority_);
    }
    // Both flags are cleared even without a display manager or balloon, so a second call does
    // nothing and a new push is possible.
    balloonMoved_ = false;
    pushed_ = false;
}

void CWindowNegotiationPlayerUi::FocusPlayerCity() { FocusForceMapOnPlayerCity(db_); }

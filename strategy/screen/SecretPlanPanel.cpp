/*
 * Reads a force's running plan from the game records, paints it into the state pictures of a
 * button, and runs the sequence that presents a plan just carried out. ReadSecretPlanPanel reduces
 * the records to a small state, DrawSecretPlanPanel hands that state to DrawSecretPlanPiece for
 * each piece, and UpdateSecretPlanButton then sets the button itself. The presentation shares one
 * function-local static: CPresentationPictures fills its view on construction and empties it on
 * destruction, while the hook in it stays. Pictures are found only in loaded image sets, so the
 * sets have to be held before drawing starts.
 */
#include "strategy/screen/SecretPlanPanel.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "ui/ForceMapService.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The pictures of each piece: background, frame, gauge, name strip, digit strip.
constexpr std::array<PlanPieceImages, kSecretPlanPieces> kPieceImages{{
    {110, 104, 101, 3298, 171},
    {111, 105, 102, 3299, 172},
    {111, 106, 103, 3300, 173},
    {111, 106, 103, 3300, 173},
    {112, 106, 103, 3300, 173},
    {112, 106, 103, 3300, 173},
}};

// The image sets the presentation holds while it runs.
constexpr std::array<int32_t, 5> kPresentationSets{22, 23, 24, 25, 213};
// The window frame's set.
constexpr int32_t kWindowFrameSet = 53;
// The plain stand-in of a missing picture.
constexpr uint32_t kStandInColour = 0xFF505050u;

BlitRect Blit(const VxRect& r) { return {r.x, r.y, r.w, r.h}; }

// Draws image `id` (or its part `part`, relative to the image) into `dest` of the target,
// scaled when the sizes differ; false when no loaded set holds the image.
bool DrawPicture(CVexorSurface* target, int32_t id, const VxRect& dest, const VxRect* part, BlitOp op) {
    // FindWidgetImage gives the surface that holds the image and writes the image's rectangle
    // there into src. A part is relative to the image, so src's origin is added: an image at (100,
    // 40) with part (24, 0, 24, 32) is read from (124, 40, 24, 32). The part is not clipped here;
    // a caller has to keep it inside the image.
    VxRect src;
    CVexorSurface* pic = FindWidgetImage(id, &src);
    if (!pic) return false;
    if (part) src = {src.x + part->x, src.y + part->y, part->w, part->h};
    DrawImage(Blit(dest), Blit(src), target, pic, 255, BilinearWhenSizesDiffer(Blit(dest), Blit(src)), op);
    return true;
}

// A surface of the size from the system allocator; null when it cannot be made.
CVexorSurface* MakeSurface(VxPoint size) {
    zngl::IMemoryAllocator& a = zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(&a);
    // A surface whose Create failed is deleted here, so callers test only for null. A surface that
    // is returned belongs to the caller, who frees it with DeleteSurface.
    if (!s || !s->Create(size.x, size.y, &a)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

// The view belongs to one presentation, while shown and user stay set from one presentation to the
// next. That is why the pictures' destructor resets the view alone.
struct PresentationState {
    SecretPlanPresentationView view;
    PresentationShownFn shown = nullptr;
    void* user = nullptr;
};
PresentationState& Presentation() {
    static PresentationState state;
    return state;
}

// The two pictures of the presentation on the top sprite screen for its lifetime.
class CPresentationPictures {
public:
    // The plan must already be checked against the plan range, since it is added to the first
    // picture's id without a test. A surface that could not be made stays null and its sprite is
    // never created, but its rectangle is still published in the view.
    CPresentationPictures(CGameData& db, int32_t plan) {
        picture_ = MakeSurface(kPresentationPictureSize);
        card_ = MakeSurface(kPresentationPictureSize);
        const VxRect whole{0, 0, kPresentationPictureSize.x, kPresentationPictureSize.y};
        if (picture_) {
            if (!DrawPicture(picture_, kHisakuPictureFirst + plan, whole, nullptr, BlitOp::Copy))
                picture_->FillRect(Blit(whole), kStandInColour, 0);
            MarkSurfaceWritten(*picture_);
        }
        if (card_ && !DrawSecretPlanCard(db, plan, card_)) {
            card_->FillRect(Blit(whole), kStandInColour, 0);
            MarkSurfaceWritten(*card_);
        }
        // Side by side with a gap, centred across, above the message window's place.
        const CVexorDisplayManager* d = GetDisplayManager();
        // Without a display manager 1024 x 576 is assumed. At that size x = (1024 - 360 - 24) / 2
        // = 320, the card starts at 320 + 180 + 24 = 524, and y = (576 - 243) / 2 - 96 = 70. The
        // lower bound of 8 keeps the pictures on the screen when the display is low.
        const int32_t w = d ? d->Width() : 1024, h = d ? d->Height() : 576;
        constexpr int32_t gap = 24;
        const int32_t x = (w - 2 * kPresentationPictureSize.x - gap) / 2;
        const int32_t y = std::max(8, (h - kPresentationPictureSize.y) / 2 - 96);
        PresentationState& p = Presentation();
        p.view.picture = {x, y, kPresentationPictureSize.x, kPresentationPictureSize.y};
        p.view.card = {x + kPresentationPictureSize.x + gap, y, kPresentationPictureSize.x, kPresentationPictureSize.y};
        Place(pictureSprite_, picture_, p.view.picture);
        Place(cardSprite_, card_, p.view.card);
        p.view.pictureSurface = picture_;
        p.view.cardSurface = card_;
    }
    ~CPresentationPictures() {
        // The sprites leave the screen and are reset before the surfaces they were created on are
        // deleted. The view is emptied as well, so CurrentSecretPlanPresentation does not hand out
        // pointers to deleted surfaces.
        for (CVexorSprite* s : {&pictureSprite_, &cardSprite_}) {
            s->RemoveFromScreen();
            s->Reset();
        }
        DeleteSurface(picture_);
        DeleteSurface(card_);
        Presentation().view = {};
    }
    CPresentationPictures(const CPresentationPictures&) = delete;
    CPresentationPictures& operator=(const CPresentationPictures&) = delete;

private:
    static void Place(CVexorSprite& sprite, CVexorSurface* s, const VxRect& at) {
        if (!s) return;
        sprite.Create(s, kPresentationPriority, nullptr, kSpriteOpAlphaBlend);
        sprite.SetSourceRect({0, 0, s->width, s->height});
        sprite.SetRect(at);
        sprite.AddToCurrentScreen();
        sprite.SetVisible(true);
    }
    CVexorSurface* picture_ = nullptr;
    CVexorSurface* card_ = nullptr;
    CVexorSprite pictureSprite_, cardSprite_;
};

}  // namespace

VxPoint GetSecretPlanPanelSize() { return {8 + 4 * 66 + 8, 40}; }

int32_t PlanPieceBackground(int32_t piece) {
    if (piece < 0 || piece >= kSecretPlanPieces) return -1;
    return piece == 0 ? 110 : piece == 1 ? 111 : piece <= 3 ? 112 : 113;
}

int32_t CopyPlanPieceImage(int32_t piece, CVexorSurface* target) {
    const int32_t image = PlanPieceBackground(piece);
    if (!target || image < 0) return 0;
    // The target is cleared and marked even when the picture is not found, so that 0 leaves a
    // blank surface; the 0 for a bad argument above leaves the target untouched.
    target->Clear();
    const bool drawn = DrawPicture(target, image, {0, 0, target->width, target->height}, nullptr, BlitOp::Copy);
    MarkSurfaceWritten(*target);
    return drawn ? 1 : 0;
}

PlanPieceImages PlanPieceImageSet(int32_t piece) {
    // The range is tested before the cast, because a negative piece turned into a size_t would
    // index far past the table.
    return kPieceImages[static_cast<std::size_t>(piece >= 0 && piece < kSecretPlanPieces ? piece : 0)];
}

int32_t PlanNameOffset(int32_t kind) {
    if (kind < 0) return 0;
    // Kind 7 gives 140 and kind 22 gives 200 + 2 x 20 = 240. The largest offset, 280, is the last
    // of the strip's 15 rows.
    if (kind <= 9) return kind * kPlanNameRowHeight;
    if (kind <= 19) return 0;
    if (kind <= 24) return 200 + (kind - 20) * kPlanNameRowHeight;
    return 280;
}

int32_t PlanTurnsDigit(int32_t turns) { return std::clamp(turns, 0, 9); }

int32_t PlanGaugeFill(int32_t duration, int32_t remaining, int32_t height) {
    if (duration <= 0 || height <= 0) return 0;
    // The clamp needs a duration that is not negative, which the test above ensures. The 64-bit
    // value also widens the product below, so it cannot overflow. With duration 5, remaining 2 and
    // height 88 the result is 3 x 88 / 5 = 52, rounded down.
    const int64_t left = std::clamp(remaining, 0, duration);
    return static_cast<int32_t>((duration - left) * height / duration);
}

SecretPlanPanelState ReadSecretPlanPanel(CGameData& db, int32_t force) {
    SecretPlanPanelState s;
    const CForce* f = FindForce(db, force);
    if (!f) return s;
    const int32_t plan = f->Get(ForceField::activeHisaku);
    // The none value is sorted out before the plan is cast to unsigned for the record lookup. Each
    // early return hands back the default state, whose shown is false.
    if (IsFieldNone(ForceField::activeHisaku, plan)) return s;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!h) return s;
    // A negative duration is the sign bit of the field set: no panel either.
    const int32_t duration = h->Get(HisakuField::duration);
    if (duration <= 0) return s;
    s.shown = true;
    s.plan = plan;
    s.kind = h->Get(HisakuField::id);
    s.duration = duration;
    // Stored turns above the duration are cut to it: 7 turns of a plan lasting 5 become 5, which
    // shows as an empty gauge and the digit 5.
    s.remaining = std::clamp(f->Get(ForceField::hisakuTurns), 0, duration);
    return s;
}

int32_t DrawSecretPlanPiece(const SecretPlanPanelState& state, int32_t piece, CVexorSurface* target) {
    if (!target || !state.shown || piece < 0 || piece >= kSecretPlanPieces) return 0;
    // The layers go on in a fixed order: the background is copied over everything, then frame,
    // gauge, name and digit are blended onto it. A missing layer picture is left out and the
    // result is still 1; only a missing background gets a plain fill.
    const PlanPieceImages& im = kPieceImages[static_cast<std::size_t>(piece)];
    const VxRect whole{0, 0, target->width, target->height};
    target->Clear();
    if (!DrawPicture(target, im.background, whole, nullptr, BlitOp::Copy)) target->FillRect(Blit(whole), kStandInColour, 0);
    DrawPicture(target, im.frame, whole, nullptr, BlitOp::Blend);
    // The gauge fills from its foot: the part of the duration that has run.
    const int32_t fill = PlanGaugeFill(state.duration, state.remaining, kPlanGaugeRect.h);
    if (fill > 0) {
        // Source and destination are both measured from the foot, so the gauge picture is cut off
        // and not squeezed. With a fill of 52 the part starts at row 36 of the picture and lands
        // at y = 10 + 88 - 52 = 46, ending at 98 like a full gauge.
        const VxRect part{0, kPlanGaugeRect.h - fill, kPlanGaugeRect.w, fill};
        const VxRect dest{kPlanGaugeRect.x, kPlanGaugeRect.y + kPlanGaugeRect.h - fill, kPlanGaugeRect.w, fill};
        DrawPicture(target, im.gauge, dest, &part, BlitOp::Blend);
    }
    const VxRect name{0, PlanNameOffset(state.kind), kPlanNameRect.w, kPlanNameRowHeight};
    DrawPicture(target, im.names, kPlanNameRect, &name, BlitOp::Blend);
    // The digit cells lie side by side, so 3 turns left read the cell at x = 72. More than 9 turns
    // show the 9.
    const VxRect digit{PlanTurnsDigit(state.remaining) * kPlanDigitCell, 0, kPlanDigitCell, kPlanDigitRect.h};
    DrawPicture(target, im.digits, kPlanDigitRect, &digit, BlitOp::Blend);
    MarkSurfaceWritten(*target);
    return 1;
}

int32_t DrawSecretPlanPanel(CGameData& db, CVexorNarButton* panel, int32_t force) {
    if (!panel) return 0;
    // The records are read once, so the six pieces show the same state. A piece without a state
    // surface is skipped by DrawSecretPlanPiece. The button is updated last because that call also
    // refreshes it, after the new pictures are in place.
    const SecretPlanPanelState state = ReadSecretPlanPanel(db, force);
    if (!state.shown) return 0;
    for (int32_t piece = 0; piece < kSecretPlanPieces; ++piece)
        DrawSecretPlanPiece(state, piece, panel->GetStateSurface(piece));
    UpdateSecretPlanButton(db, force, panel);
    return 1;
}

bool ForceHasArmyInDistrict(CGameData& db, int32_t force) {
    if (!FindForce(db, force)) return false;
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t i = 0; i < 42; ++i) {
        const CGunzei* a = armies.GetGunzei(i);
        // Free army slots are skipped. An army counts through the district it is assigned to: the
        // district's force is compared, not an owner of the army itself.
        if (!a || a->IsFree()) continue;
        const CDistrict* d = FindDistrict(db, a->Get(GunzeiField::districtId));
        if (d && d->Get(DistrictField::force) == force) return true;
    }
    return false;
}

void UpdateSecretPlanButton(CGameData& db, int32_t force, CVexorNarButton* button) {
    if (!button) return;
    const CForce* f = FindForce(db, force);
    if (f && f->Get(ForceField::activeHisaku) == kPlanBlockedByArmy && ForceHasArmyInDistrict(db, force)) {
        RuleRequest r(kMessagePlanBlockedByArmy);
        r.Tag(RecordKind::Hisaku, kPlanBlockedByArmy, 0);
        button->SetDisabledNarration(RuleRequestText(db, r).c_str());
        button->SetEnabled(false);
    }
    // The looks are cleared before the refresh below, so that the redraw already shows the button
    // without them.
    if (!button->HasFlag(kViewChecked)) {
        button->SetFlags(kViewHovered, false);
        button->SetFlags(kViewPressed, false);
    }
    button->Refresh();
}

int DrawSecretPlanCard(CGameData& db, int32_t plan, CVexorSurface* surface) {
    if (!surface || plan < 0 || plan >= kHisakuPlanCount || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)))
        return 0;
    const VxRect whole{0, 0, surface->width, surface->height};
    if (!DrawHisakuCard(db, plan, surface, whole)) return 0;
    // The frame set is held just for the border, and only a hold that was really taken is given
    // back. The border call runs even if the set could not be loaded here.
    const bool held = LoadImageSet(kWindowFrameSet) == 1;
    DrawCardBorder(surface, whole, kWindowFrameFirst);
    if (held) ReleaseImageSet(kWindowFrameSet);
    MarkSurfaceWritten(*surface);
    return 1;
}

// The reference stays valid for the whole run, but its contents change: they are filled while a
// presentation's pictures exist and emptied with them.
const SecretPlanPresentationView& CurrentSecretPlanPresentation() { return Presentation().view; }

void SetSecretPlanPresentationShownHook(PresentationShownFn fn, void* user) {
    // There is one hook slot, so a new function replaces the earlier one. The user pointer is
    // passed back as given and must stay valid for as long as the hook is set.
    Presentation().shown = fn;
    Presentation().user = user;
}

int32_t ShowSecretPlanPresentation(CGameData& db, IForceMap& screen, int32_t plan, int32_t city, int32_t playerForce,
                                   int32_t planForce, int32_t officer1, int32_t officer2, int32_t flag1,
                                   int32_t flag2) {
    // The checks come before any change to the screen, so a return of 0 leaves the screen and the
    // image sets alone.
    if (plan < 0 || plan >= kHisakuPlanCount || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))) return 0;
    if (!FindForce(db, playerForce)) return 0;
    // The hold is declared outside the block of the pictures, so the pictures are destroyed first
    // and the sets are released afterwards, on return.
    CImageSetHold sets;
    sets.Hold(std::span<const int32_t>(kPresentationSets));
    screen.ShowParts(0, 0, 0, 0, 0);
    screen.FadeInTopScreen();
    {
        // The pictures live exactly as long as this block. The notices and the reloading of the
        // owners stay inside it, because the pictures leave the screen at its closing brace.
        CPresentationPictures pictures(db, plan);
        if (Presentation().shown) Presentation().shown(Presentation().user);
        // A city outside the map only skips this step; the rest of the presentation still runs.
        if (city >= 0 && city < kForceMapCities) screen.EnsureShown(city);
        // The plan's area from its user's city.
        screen.ShowSecretPlanArea(plan, officer1, planForce, flag1, flag2);
        // What the plan does, only when it was not countered.
        if (flag2 == 0) ShowHisakuEffectNotice(db, planForce, playerForce, plan);
        // The counter and how the plan ended.
        ShowHisakuCounterNotice(db, officer1, planForce, officer2, plan, playerForce, flag1, flag2);
        ShowHisakuResultNotice(db, officer1, planForce, plan, playerForce, officer2, flag1);
        screen.ReloadOwners(-1);
    }
    return 1;
}

int32_t PrepareCityMapAtStart() { return 0; }

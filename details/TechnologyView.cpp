/*
 * Shows one technique for one force as a framed picture, a name label and five level pips. Create
 * draws the frame, the three pip pictures and the label onto surfaces the view keeps; afterwards a
 * pip changes by pointing its sprite at another picture. SetTechnique stores both pointers and
 * goes through Show to Refresh, which reads the force's levels and stores a state per pip in
 * pipState_. Show and DrawOnto work from those stored states, and Release undoes what Create
 * built.
 */
#include "details/TechnologyView.h"

#include <string>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Military.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "rules/core/SharedQueries.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// The sets the pictures come from: frames 1065-1067 (85), the window frame (53), the pips
// (97 and 186).
constexpr int32_t kFrameSet = 85;
constexpr int32_t kWindowFrameSet = 53;
constexpr int32_t kPipSet = 97;
constexpr int32_t kReducedPipSet = 186;
constexpr VxRect kLabelRect{33, 6, 80, 20};
constexpr int32_t kLabelStyle = 0;
constexpr VxPoint kPipMarkSize{12, 12};

}  // namespace

// With value 3, limit 4 and effective 1, pip 0 is Held because 1 < 0 + 1 fails, pips 1 and 2 are
// Reduced, pip 3 is InReach and pip 4 is Hidden. An effective value above the value adds no pip.
TechniquePip TechniquePipFor(int32_t k, int32_t value, int32_t limit, int32_t effective) {
    if (k < value) return effective < value && effective < k + 1 ? TechniquePip::Reduced : TechniquePip::Held;
    if (k < limit) return TechniquePip::InReach;
    return TechniquePip::Hidden;
}

TechniqueLevels ForceTechniqueLevels(CGameData& db, const CForce* force, int32_t techniqueId) {
    // Zero levels make TechniquePipFor answer Hidden for all five pips.
    if (!force || techniqueId < 0 || techniqueId >= kForceTechniqueSlots) return {};
    return {force->Get(ForceField::techLevels, techniqueId), force->Get(ForceField::techLimits, techniqueId),
            ForceTechValue(db, *force, techniqueId)};
}

CDITechnologyView::~CDITechnologyView() { Release(); }

bool CDITechnologyView::Create(const VxRect& layout, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                               CView* parent, const CTechnology* technique) {
    // Create may run again on a live view; what the earlier call built has to go first.
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    layout_ = layout;
    technique_ = technique;
    force_ = nullptr;
    Setup(allocator_, id, priority, layout, parent);
    created_ = true;
    if (!technique) return true;
    // Loaded ahead of the drawing below. setsHeld_ makes Release give the sets back once, and not
    // at all for a view without a technique.
    for (int32_t set : {kFrameSet, kWindowFrameSet, kPipSet, kReducedPipSet}) LoadImageSet(set);
    setsHeld_ = true;
    const VxPoint at = GetAbsolutePosition();
    if (face_.CreateSurface(allocator_, at, priority, {layout.w, layout.h}, this, true)) {
        CVexorSurface* s = face_.OwnSurface();
        // Inset by 2 pixels on each side (a 140 x 50 layout leaves 136 x 46); the window frame is
        // drawn afterwards and so lies on top.
        DrawImageById(TechniqueFrameImage(technique->Get(TechnologyField::lineage)), {2, 2, layout.w - 4, layout.h - 4}, s);
        DrawWindowFrame(s, {0, 0, layout.w, layout.h});
        MarkSurfaceWritten(*s);
    }
    // Same order as the indices in PipSurface; changing one without the other shows the wrong
    // mark.
    const int32_t images[3] = {kTechniquePipInReach, kTechniquePipHeld, kTechniquePipReduced};
    for (int i = 0; i < 3; ++i) {
        CVexorSurface* s = NewSurface(allocator_);
        // A picture that can't be made leaves its slot null, and Refresh then hides the pips in
        // that state.
        if (!s) continue;
        if (!s->Create(kTechniquePipSize.x, kTechniquePipSize.y, allocator_)) {
            DeleteSurface(s);
            continue;
        }
        // The mark stands in the middle of its pip.
        DrawImageById(images[i],
                      {(kTechniquePipSize.x - kPipMarkSize.x) / 2, (kTechniquePipSize.y - kPipMarkSize.y) / 2,
                       kPipMarkSize.x, kPipMarkSize.y},
                      s);
        MarkSurfaceWritten(*s);
        pipSurfaces_[static_cast<size_t>(i)] = s;
    }
    for (int k = 0; k < kTechniquePips; ++k) {
        const VxPoint p = PipPlace(k);
        CVexorSprite& pip = pips_[static_cast<size_t>(k)];
        // Pips are 24 wide but stand 21 apart, so neighbours overlap by 3 pixels. The marks sit 6
        // pixels in and stay apart: pip 0's covers x 28 to 39, pip 1's starts at 49.
        pip.Bind(priority + 1, {at.x + p.x, at.y + p.y, kTechniquePipSize.x, kTechniquePipSize.y}, this,
                 kSpriteOpAlphaBlend);
        // The three pictures share one size, so Refresh can swap the surface and leave the source
        // rectangle alone. A surface set here also lets AttachSprites add a pip that is still
        // hidden.
        pip.SetSurface(pipSurfaces_[0]);
        pip.SetSourceRect({0, 0, kTechniquePipSize.x, kTechniquePipSize.y});
        pip.SetVisible(false);
        pipState_[static_cast<size_t>(k)] = TechniquePip::Hidden;
    }
    label_.CreateSurface(allocator_, {at.x + kLabelRect.x, at.y + kLabelRect.y}, priority + 1, {kLabelRect.w, kLabelRect.h},
                         this);
    DrawLabel();
    // Success rests on the face alone; a missing label or pip picture does not fail the call.
    return face_.OwnSurface() != nullptr;
}

void CDITechnologyView::DrawLabel() {
    CVexorSurface* s = label_.OwnSurface();
    if (!s) return;
    s->Clear();
    if (technique_) {
        CTextArea area;
        area.InitOnSurface(s);
        area.SetClipRect({0, 0, s->width, s->height});
        area.SetFontSize(0);
        area.ApplyTextStyle(kLabelStyle);
        area.DrawTextAt(0, 0, std::string(technique_->GetText(TechnologyField::name)).c_str(), 2);
    }
    MarkSurfaceWritten(*s);
}

CVexorSurface* CDITechnologyView::PipSurface(TechniquePip pip) const {
    switch (pip) {
        case TechniquePip::InReach: return pipSurfaces_[0];
        case TechniquePip::Held: return pipSurfaces_[1];
        case TechniquePip::Reduced: return pipSurfaces_[2];
        case TechniquePip::Hidden: break;
    }
    return nullptr;
}

void CDITechnologyView::SetTechnique(const CTechnology* technique, const CForce* force) {
    // Compared before technique_ is overwritten. The view keeps bare pointers, so the technique
    // and the force must outlive their use here.
    const bool newName = technique != technique_;
    technique_ = technique;
    force_ = force;
    if (newName) DrawLabel();  // the label shows the technique's name only: the force leaves it
    Show(technique && force);
    Refresh();
}

void CDITechnologyView::Refresh() {
    if (!HasFlag(kViewShown) || !technique_ || !force_) return;
    const int32_t t = technique_->Get(TechnologyField::id);
    const TechniqueLevels levels = ForceTechniqueLevels(force_->Db(), force_, t);
    for (int k = 0; k < kTechniquePips; ++k) {
        const TechniquePip state = TechniquePipFor(k, levels.value, levels.limit, levels.effective);
        pipState_[static_cast<size_t>(k)] = state;
        CVexorSprite& pip = pips_[static_cast<size_t>(k)];
        // Null stands for Hidden as well as for a picture that could not be made; both hide the
        // sprite.
        if (CVexorSurface* s = PipSurface(state)) {
            if (pip.Surface() != s) pip.SetSurface(s);
            pip.SetVisible(true);
        } else {
            pip.SetVisible(false);
        }
    }
}

void CDITechnologyView::Show(bool on) {
    for (int k = 0; k < kTechniquePips; ++k) {
        CVexorSprite& pip = pips_[static_cast<size_t>(k)];
        // Starts from the states of the last Refresh; the call at the end updates them if the view
        // is on.
        pip.SetVisible(on && pip.Surface() && pipState_[static_cast<size_t>(k)] != TechniquePip::Hidden);
    }
    label_.SetVisible(on && label_.OwnSurface());
    face_.SetVisible(on && face_.OwnSurface());
    // Must precede Refresh, which returns at once while the flag is off. Hiding the view therefore
    // leaves pipState_ as it was.
    SetFlags(kViewShown, on);
    for (CView* c = FirstChild(); c; c = c->NextSibling()) c->SetVisible(on);
    Refresh();
}

void CDITechnologyView::OnMouseMove(VxPoint p) {
    CBalloonInfo* b = InstalledBalloon();
    if (b && technique_ && force_) {
        // The balloon is tied to the view's whole rectangle, not to the pointer's position.
        const VxRect r = GetAbsoluteRect();
        b->SetTargetRect(r.x, r.y, r.w, r.h);
        b->SetKind(kTechniqueBalloonKind);
        b->SetSubject(technique_, 0);
        b->SetSubject(force_, 1);
        b->Refresh();
        if (!b->Screen()) b->AddToCurrentScreen();
        b->SetVisible(true);
    }
    (void)p;
    CView::OnMouseEnter();
}

void CDITechnologyView::OnMouseLeave() {
    if (CBalloonInfo* b = InstalledBalloon()) b->SetVisible(false);
    CView::OnMouseLeave();
}

void CDITechnologyView::Release() {
    if (!created_) return;
    created_ = false;
    label_.ReleaseSurface();
    for (CVexorSprite& pip : pips_) {
        pip.RemoveFromScreen();
        pip.Reset();
        // The sprites share the three pip surfaces and must let go of them before the loop below
        // deletes them.
        pip.SetSurface(nullptr);
    }
    for (CVexorSurface*& s : pipSurfaces_) {
        DeleteSurface(s);
        s = nullptr;
    }
    pipState_.fill(TechniquePip::Hidden);
    face_.ReleaseSurface();
    ReleaseSprite();
    if (setsHeld_) {
        for (int32_t set : {kFrameSet, kWindowFrameSet, kPipSet, kReducedPipSet}) ReleaseImageSet(set);
        setsHeld_ = false;
    }
}

void CDITechnologyView::AttachSprites() {
    for (CVexorSprite& pip : pips_)
        if (pip.Surface()) pip.AddToCurrentScreen();
    if (label_.OwnSurface()) label_.AddToCurrentScreen();
    if (face_.OwnSurface()) face_.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CDITechnologyView::DetachSprites() {
    for (CVexorSprite& pip : pips_) pip.RemoveFromScreen();
    label_.RemoveFromScreen();
    face_.RemoveFromScreen();
    return CView::DetachSprites();
}

void CDITechnologyView::DrawOnto(CVexorSurface* target, int32_t dx, int32_t dy) const {
    if (!target || !technique_ || !force_) return;
    // Painted back to front: face, pips, label. Positions count from layout_ plus the offset, not
    // from the absolute position the sprites use.
    if (CVexorSurface* s = face_.OwnSurface())
        target->Blit(s, {layout_.x + dx, layout_.y + dy, s->width, s->height}, {0, 0, s->width, s->height}, 255,
                     kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    for (int k = 0; k < kTechniquePips; ++k) {
        // Goes by the stored state, not by sprite visibility, so a hidden view is still drawn with
        // its last pips.
        CVexorSurface* s = PipSurface(pipState_[static_cast<size_t>(k)]);
        if (!s) continue;
        const VxPoint p = PipPlace(k);
        target->Blit(s, {layout_.x + p.x + dx, layout_.y + p.y + dy, s->width, s->height}, {0, 0, s->width, s->height},
                     255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    }
    if (CVexorSurface* s = label_.OwnSurface())
        target->Blit(s, {layout_.x + kLabelRect.x + dx, layout_.y + kLabelRect.y + dy, s->width, s->height},
                     {0, 0, s->width, s->height}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Blend);
    MarkSurfaceWritten(*target);
}

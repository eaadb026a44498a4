/*
 * Build makes the panel's surface and sprite first, then the name, the face, the face frame and
 * the picture in that order, each part depending on the one before. AddPart records a part in its
 * slot, and PlaceParts, called once on each way out after the name, settles whether a part is
 * flattened into the panel or drawn by a sprite. All sprites start hidden, so a caller places the
 * panel and then shows it. Part surfaces live as long as the panel, even the flattened ones,
 * because the accessors still hand them out.
 */
#include "battle/screen/cutins/TacticCutInPanel.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::screen {

namespace {
// The face in the cut-in: the small variant, scaled to 48 x 60.
constexpr int32_t kSmallFaceVariant = 3;
constexpr uint32_t kStandInFaceFrame = 0xFFB0A080u;
constexpr int32_t kNameStyle = 6;
constexpr VxRect kNameClip{102, 8, 100, 20};

void LogMissing(const char* what, int32_t id) {
    GetErrLog().Writef("small tactic cut-in: %s %d missing, a plain stand-in shows\n", what, id);
}
}  // namespace

// The sprites were created over these raw surface pointers, so each one leaves the screen and is
// reset before its surface is deleted.
TacticCutInPanel::~TacticCutInPanel() {
    for (Part& p : parts_) {
        p.sprite.RemoveFromScreen();
        p.sprite.Reset();
        DeleteSurface(p.surface);
        p.surface = nullptr;
    }
    sprite_.RemoveFromScreen();
    sprite_.Reset();
    DeleteSurface(panel_);
    panel_ = nullptr;
}

// Uses allocator_, so Build must have set it first. The caller owns the result; a surface whose
// Create failed is deleted here and gives null like a failed allocation.
CVexorSurface* TacticCutInPanel::MakeSurface(int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(allocator_);
    if (!s || !s->Create(w, h, allocator_)) {
        DeleteSurface(s);
        return nullptr;
    }
    return s;
}

// On success the slot takes over the surface and the destructor frees it. A null surface leaves
// the slot at its defaults and returns false, which Build uses to stop the run.
bool TacticCutInPanel::AddPart(int32_t i, CVexorSurface* surface, int32_t dx, int32_t dy, int32_t priority) {
    Part& p = parts_[static_cast<std::size_t>(i)];
    if (!surface) return false;
    p.surface = surface;
    p.dx = dx;
    p.dy = dy;
    p.priority = priority;
    p.made = true;
    return true;
}

void TacticCutInPanel::PlaceParts(CVexorSpriteScreen* screen) {
    // The order the sprites would draw in: by priority, equal priorities as they were made.
    std::array<Part*, 3> order{};
    // Only the first n entries of order are filled; the rest stay null and must be kept out of the
    // sort and the loop.
    std::size_t n = 0;
    for (Part& p : parts_)
        if (p.made) order[n++] = &p;
    // The face frame and the picture share a priority, so the sort must be stable to keep the
    // frame first; the face, one higher, comes last.
    std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const Part* a, const Part* b) { return a->priority < b->priority; });
    const VxRect panelRect{0, 0, kSimplePanelW, kSimplePanelH};
    bool composed = false;
    for (std::size_t k = 0; k < n; ++k) {
        Part& p = *order[k];
        const VxRect at{p.dx, p.dy, p.surface->width, p.surface->height};
        // A part past the panel, and every part drawn after one (it must stay above it).
        p.own = p.own || !SameRect(IntersectRect(at, panelRect), at);
        if (p.own) {
            // If the picture reaches past the panel, the face drawn after it gets a sprite too,
            // while the frame before it is still blended. Were the face blended as well, the
            // picture's sprite would cover it where they overlap.
            for (std::size_t j = k + 1; j < n; ++j) order[j]->own = true;
            p.sprite.Create(p.surface, p.priority, nullptr, kSpriteOpAlphaBlend);
            p.sprite.SetVisible(false);
            if (screen) p.sprite.AddToScreen(screen);
            else p.sprite.AddToCurrentScreen();
            continue;
        }
        // What the part's sprite draws over the panel: a 1:1 blend at alpha 255.
        panel_->Blit(p.surface, {at.x, at.y, at.w, at.h}, {0, 0, at.w, at.h}, 255, kNeutralColour, ScaleMode::OneToOne,
                     BlitOp::Blend);
        composed = true;
    }
    if (composed) MarkSurfaceWritten(*panel_);
}

bool TacticCutInPanel::Build(const TacticCutInContent& c, zngl::IMemoryAllocator* allocator, CVexorSpriteScreen* screen) {
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    // The panel in its side's frame (an opaque copy), or a flat plate of its colour.
    panel_ = MakeSurface(kSimplePanelW, kSimplePanelH);
    // Nothing else has been made yet, so this is the one failure that makes Build return false.
    if (!panel_) return false;
    const int32_t frame = c.controlledSide ? kPanelFramePlayer : kPanelFrameOther;
    if (!BuildFramedSurface(frame, frame + 8, &panel_, {0, 0, kSimplePanelW, kSimplePanelH}, FrameLayout::Auto, allocator_,
                            BlitOp::Copy)) {
        LogMissing("panel frame", frame);
        panel_->FillRect({0, 0, kSimplePanelW, kSimplePanelH}, c.controlledSide ? kStandInPanelPlayer : kStandInPanelOther, 0);
    }
    sprite_.Create(panel_, kSimplePanelPriority, nullptr, kSpriteOpCopy);
    sprite_.SetVisible(false);
    if (screen) sprite_.AddToScreen(screen);
    else sprite_.AddToCurrentScreen();
    // Without a tactic there is no name and no part, so PlaceParts has nothing to do.
    if (c.tacticId < 0) return true;

    // The name, centred in its clip, drawn twice at one place.
    {
        CTextArea t;
        t.InitOnSurface(panel_);
        t.SetClipRect(kNameClip);
        t.ApplyTextStyle(kNameStyle);
        // x counts from the clip's left edge: a name 60 wide starts at (100 - 60) / 2 = 20. One
        // 120 wide starts at -10 and loses the same amount at both ends.
        const int32_t x = (kNameClip.w - t.MeasureText(c.name.c_str())) / 2;
        t.DrawTextAt(x, 0, c.name.c_str());
        t.DrawTextAt(x, 0, c.name.c_str());
        MarkSurfaceWritten(*panel_);
    }

    // The face, copied out of the face cache (its pool surfaces are reused).
    CVexorSurface* face = MakeSurface(kSmallFaceW, kSmallFaceH);
    // Without a face picture the surface keeps what Create left in it and still becomes part 0, so
    // the frame and the tactic's picture follow all the same.
    if (face) {
        FacePicture pic;
        if (c.face >= 0 && LoadFacePicture(c.face, kSmallFaceVariant, &pic) && pic.surface)
            face->CopyScaled({0, 0, kSmallFaceW, kSmallFaceH}, pic.surface, pic.rect);
        else
            LogMissing("face", c.face);
    }
    // The face at (44, 8), 48 x 60, sits one pixel inside the frame at (43, 7), 50 x 62, on all
    // four sides.
    if (!AddPart(0, face, 44, 8, kSimplePanelPriority + 2)) {
        PlaceParts(screen);
        return true;
    }

    CVexorSurface* faceFrame = MakeSurface(kFaceFrameW, kFaceFrameH);
    if (faceFrame && !BuildFramedSurface(kFaceFrameFirst, kFaceFrameFirst + 8, &faceFrame, {0, 0, kFaceFrameW, kFaceFrameH},
                                         FrameLayout::Auto, allocator_, BlitOp::Blend)) {
        LogMissing("face frame", kFaceFrameFirst);
        // A rim one pixel wide: its columns fall on x 43 and 92 of the panel, just outside the
        // face's 44 to 91.
        faceFrame->FillRect({0, 0, kFaceFrameW, 1}, kStandInFaceFrame, 0);
        faceFrame->FillRect({0, kFaceFrameH - 1, kFaceFrameW, 1}, kStandInFaceFrame, 0);
        faceFrame->FillRect({0, 0, 1, kFaceFrameH}, kStandInFaceFrame, 0);
        faceFrame->FillRect({kFaceFrameW - 1, 0, 1, kFaceFrameH}, kStandInFaceFrame, 0);
    }
    if (!AddPart(1, faceFrame, 43, 7, kSimplePanelPriority + 1)) {
        PlaceParts(screen);
        return true;
    }

    // The tactic's picture, copied while its set is held for the drawing.
    const int32_t pictureId = kTacticPictureBase + c.tacticId;
    LoadImageSet(kTacticPictureSet);
    VxRect rect{};
    CVexorSurface* image = GetImageSurface(pictureId, &rect);
    CVexorSurface* picture = nullptr;
    if (image && rect.w > 0 && rect.h > 0) {
        picture = MakeSurface(rect.w, rect.h);
        if (picture) picture->Copy(image, rect, 0, 0);
    } else {
        // A missing picture leaves the panel without one.
        GetErrLog().Writef("small tactic cut-in: tactic picture %d missing, the panel goes without it\n", pictureId);
    }
    ReleaseImageSet(kTacticPictureSet);
    // The result is not needed, as no part follows. From (102, 36) a picture up to 198 x 41 lies
    // inside the 300 x 77 panel and is blended; a larger one gets a sprite.
    AddPart(2, picture, 102, 36, kSimplePanelPriority + 1);
    PlaceParts(screen);
    return true;
}

void TacticCutInPanel::SetPosition(int32_t x, int32_t y) {
    sprite_.SetRect({x, y, kSimplePanelW, kSimplePanelH});
    // own is set only for made parts, so the surface is there to be measured. Blended parts need
    // no move.
    for (Part& p : parts_)
        if (p.own) p.sprite.SetRect({x + p.dx, y + p.dy, p.surface->width, p.surface->height});
}

void TacticCutInPanel::SetVisible(bool shown) {
    if (panel_) sprite_.SetVisible(shown);
    for (Part& p : parts_)
        if (p.own) p.sprite.SetVisible(shown);
}

// Build stops at the first part that fails, so a count of n means that slots 0 to n - 1 are the
// made ones.
int32_t TacticCutInPanel::PartCount() const {
    int32_t n = 0;
    for (const Part& p : parts_) n += p.made ? 1 : 0;
    return n;
}

const CVexorSurface* TacticCutInPanel::PartSurface(int32_t i) const {
    if (i < 0 || i >= 3 || !parts_[static_cast<std::size_t>(i)].made) return nullptr;
    return parts_[static_cast<std::size_t>(i)].surface;
}

VxPoint TacticCutInPanel::PartOffset(int32_t i) const {
    if (i < 0 || i >= 3) return {};
    const Part& p = parts_[static_cast<std::size_t>(i)];
    return {p.dx, p.dy};
}

int32_t TacticCutInPanel::PartPriority(int32_t i) const {
    if (i < 0 || i >= 3) return 0;
    return parts_[static_cast<std::size_t>(i)].priority;
}

// A null here does not mean that the part is missing: a blended part has a surface in PartSurface
// but no sprite.
const CVexorSprite* TacticCutInPanel::PartSprite(int32_t i) const {
    if (i < 0 || i >= 3 || !parts_[static_cast<std::size_t>(i)].own) return nullptr;
    return &parts_[static_cast<std::size_t>(i)].sprite;
}

}  // namespace battle::screen

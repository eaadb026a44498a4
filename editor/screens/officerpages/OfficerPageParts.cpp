/*
 * Builds the framed surfaces and text buttons that officer pages are made of, and takes them down
 * again. BuildFramedSprite does the frame drawing, and PageBackdrop::Build stacks three of its
 * results. A page calls PageButtonSets::Hold before MakePageButton; on teardown it passes its
 * children to DropChild before it gives the sets back.
 */
#include "editor/screens/officerpages/OfficerPageParts.h"

#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/WidgetSounds.h"
#include "graphics/view/ButtonSkin.h"

namespace officerpages {

CPerson* OfficerRecord(CGameData& db, int32_t officer) {
    // The range is tested before the cast, since -1 as an unsigned index would become a huge one.
    if (officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    return p && p->IsValid() ? p : nullptr;
}

bool BuildFramedSprite(CImageSprite& sprite, CView& owner, zngl::IMemoryAllocator* allocator, const VxRect& local,
                       int32_t priority, int32_t imageSet, int32_t first, int32_t last) {
    // The sprite gets an absolute position worked out now, so the owner must already stand in its
    // place when this runs.
    const VxPoint at = owner.GetAbsolutePosition();
    if (!sprite.CreateSurface(allocator, {at.x + local.x, at.y + local.y}, priority, {local.w, local.h}, &owner, true))
        return false;
    CVexorSurface* s = sprite.OwnSurface();
    // Only a set that did load is released below. A failed drawing still returns true with a
    // plainly filled surface; false means that no surface could be made.
    const bool held = LoadImageSet(imageSet) != 0;
    const bool drawn = held && BuildFramedSurface(first, last, &s, {0, 0, local.w, local.h}, FrameLayout::Auto, allocator);
    if (held) ReleaseImageSet(imageSet);
    if (!drawn) {
        GetErrLog().Writef("officer page: frame pictures %d-%d of image set %d are missing\n", first, last, imageSet);
        s->FillRect({0, 0, local.w, local.h}, kStandInColour, 0);
    }
    MarkSurfaceWritten(*s);
    return true;
}

void PageBackdrop::Build(CView& owner, zngl::IMemoryAllocator* allocator, const VxRect& local, int32_t priority,
                         const VxRect& headingRect, const VxRect& edgeRect) {
    // The results are ignored: SetVisible and AttachSprites pass over a part that has no surface.
    BuildFramedSprite(frame, owner, allocator, local, priority, kPageFrameSet, kPageFrameFirst, kPageFrameLast);
    BuildFramedSprite(heading, owner, allocator, headingRect, priority + 1, kHeadingSet, kHeadingFirst, kHeadingLast);
    BuildFramedSprite(edge, owner, allocator, edgeRect, priority + 1, kEdgeSet, kEdgeFirst, kEdgeLast);
}

void PageBackdrop::SetVisible(bool on) {
    for (CImageSprite* s : {&frame, &heading, &edge})
        if (s->OwnSurface()) s->SetVisible(on);
}

void PageBackdrop::AttachSprites() {
    for (CImageSprite* s : {&frame, &heading, &edge})
        if (s->OwnSurface()) s->AddToCurrentScreen();
}

void PageBackdrop::Release() {
    for (CImageSprite* s : {&frame, &heading, &edge}) s->ReleaseSurface();
}

std::unique_ptr<CVexorStrNarButton> MakePageButton(CView* parent, int32_t id, int32_t priority, const VxRect& rect,
                                                   const char* caption, bool back, zngl::IMemoryAllocator* allocator) {
    auto b = std::make_unique<CVexorStrNarButton>();
    if (!b->Create(parent, id, priority, rect, allocator)) return nullptr;
    b->SetSkin(GetButtonSkinImages(kPageButtonSkin), 2);
    b->SetText(caption);
    // Only the first sound changes; the second is handed back as it was.
    if (back) b->SetSounds(kSoundCancel, b->Sounds()[1]);
    return b;
}

void PageButtonSets::Hold() {
    // The flag keeps the calls paired: a second Hold acquires nothing more, and the destructor's
    // Release after an explicit one does nothing.
    if (held_) return;
    AcquireImageSets6To9(1);
    held_ = true;
}

void PageButtonSets::Release() {
    if (!held_) return;
    AcquireImageSets6To9(0);
    held_ = false;
}

void DropChild(CView& owner, CView& child) {
    // The child must still exist through all three steps, so a caller that owns it on the heap
    // destroys it only afterwards.
    owner.RemoveChild(&child);
    child.Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(&child);
}

}  // namespace officerpages

/*
 * Paints a horizontal gauge from two sprites in one place: a track composed once in Create and a
 * fill that SetFill recomposes for a new amount. Create comes first, since it supplies the
 * surfaces, the allocator and the width that SetFill clamps to. Attach and Detach put the sprites
 * on the screen or take them off, and Release drops both surfaces.
 */
#include "lists/windows/special/RecordGauge.h"

#include <algorithm>

#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/View.h"

namespace {

// Composes the run over the sprite's own surface, or a plain bar when the run is missing.
void ComposeBar(CImageSprite& sprite, int32_t first, int32_t last, int32_t set, uint32_t standIn,
                zngl::IMemoryAllocator* allocator) {
    CVexorSurface* surface = sprite.OwnSurface();
    if (!surface) return;
    surface->Clear();
    const int32_t w = sprite.SourceRect().w, h = sprite.SourceRect().h;
    CImageSetHold hold;
    hold.Hold({set});
    CVexorSurface* target = surface;
    if (!BuildFramedSurface(first, last, &target, {0, 0, w, h}, FrameLayout::Horizontal, allocator)) {
        GetErrLog().Writef("record gauge: images %d-%d of set %d missing, a plain bar stands in\n", first, last, set);
        surface->FillRect({0, 0, w, h}, standIn, 0);
    }
    MarkSurfaceWritten(*surface);
    sprite.Invalidate();
}

}  // namespace

bool CRecordGauge::Create(zngl::IMemoryAllocator* allocator, CView* parent, VxPoint position, int32_t width,
                          int32_t priority) {
    // A repeated Create starts from nothing, and a refused one leaves the widths at 0.
    Release();
    if (width < 1 || !parent) return false;
    allocator_ = allocator;
    width_ = width;
    // The sprites are placed in absolute coordinates, so the parent's position is added here.
    const VxPoint abs = parent->GetAbsolutePosition();
    const VxPoint at{abs.x + position.x, abs.y + position.y};
    if (!track_.CreateSurface(allocator, at, priority, {width, kHeight}, parent, true)) return false;
    ComposeBar(track_, kTrackFirst, kTrackLast, kTrackSet, 0xFF201C18u, allocator);
    track_.AddToCurrentScreen();
    // Made at the full width, so that SetFill can compose a run of up to width_ without a new
    // surface.
    if (!fill_.CreateSurface(allocator, at, priority + 1, {width, kHeight}, parent, true)) return false;
    fill_.SetVisible(false);
    fill_.AddToCurrentScreen();
    return true;
}

void CRecordGauge::SetFill(int32_t filled) {
    // In a gauge 130 wide, 200 becomes 130 and -5 becomes 0.
    filled_ = std::clamp(filled, 0, width_);
    if (!fill_.OwnSurface()) return;
    if (filled_ == 0) {
        fill_.SetVisible(false);
        return;
    }
    // The fill keeps its own rounded ends at every width: the run is composed at the filled
    // width and only that part of the surface is shown.
    CVexorSurface* surface = fill_.OwnSurface();
    surface->Clear();
    CImageSetHold hold;
    hold.Hold({kFillSet});
    CVexorSurface* target = surface;
    if (!BuildFramedSurface(kFillFirst, kFillLast, &target, {0, 0, filled_, kHeight}, FrameLayout::Horizontal,
                            allocator_)) {
        GetErrLog().Writef("record gauge: images %d-%d of set %d missing, a plain bar stands in\n", kFillFirst,
                           kFillLast, kFillSet);
        surface->FillRect({0, 0, filled_, kHeight}, 0xFF90D060u, 0);
    }
    MarkSurfaceWritten(*surface);
    // Source and screen rectangles get the same size, so the fill is cropped rather than
    // stretched, and its left edge stays put.
    const VxRect r = fill_.Rect();
    fill_.SetSourceRect({0, 0, filled_, kHeight});
    fill_.SetRect({r.x, r.y, filled_, kHeight});
    fill_.SetVisible(true);
    fill_.Invalidate();
}

void CRecordGauge::Attach() {
    if (track_.Surface()) track_.AddToCurrentScreen();
    if (fill_.Surface()) fill_.AddToCurrentScreen();
}

void CRecordGauge::Detach() {
    track_.RemoveFromScreen();
    fill_.RemoveFromScreen();
}

// With the width at 0, a later SetFill clamps to 0 and stops at the missing surface.
void CRecordGauge::Release() {
    track_.ReleaseSurface();
    fill_.ReleaseSurface();
    width_ = filled_ = 0;
}

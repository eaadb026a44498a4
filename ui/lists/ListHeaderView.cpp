/*
 * Paints a list's column captions, hover frame and sort mark into one sprite surface. Mouse events
 * pass through Hover and ColumnAt to SetHover, and the setters for columns and sorting store their
 * values; each then has Redraw paint the whole strip from the stored state. Hit testing and
 * painting use the same drawer, pane and first visible column, which keeps them in step. Create
 * has to succeed before anything is painted, as Redraw does nothing without a surface.
 */
#include "ui/lists/ListHeaderView.h"

#include <algorithm>
#include <cstring>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"

using namespace listlayout;

namespace {
constexpr int32_t kHeldSets[] = {31, 32, 54, 55};
}  // namespace

// Inside a destructor the call cannot reach a derived class's override.
CListHeaderView::~CListHeaderView() { CListHeaderView::Release(); }

// Can be called again, as it releases the former state first. The drawer is kept as a plain
// pointer and must outlive its use here; null gives a header with empty frames.
bool CListHeaderView::Create(CDrawListLine* drawer, int32_t priority, const VxRect& rect,
                             zngl::IMemoryAllocator* allocator, CView* owner) {
    Release();
    Setup(allocator ? allocator : &zngl::GetDefaultAllocator(), kId, priority, rect, owner);
    drawer_ = drawer;
    first_ = 0;
    animationColumn_ = -1;
    animating_ = false;
    // No first column is negative, so -1 keeps the sort mark hidden until SetSortState.
    sortFirst_ = -1;
    sortColumn_ = -1;
    descending_ = true;
    hovered_ = -1;
    pressed_ = false;
    if (!sprite_.CreateSurface(allocator_, GetAbsolutePosition(), priority, {rect.w, kHeaderHeight}, this, true))
        return false;
    sprite_.SetOperator(kSpriteOpAlphaBlendMax);
    sprite_.AddToCurrentScreen();
    // Loaded only once the surface exists, so a failed creation leaves no image sets to give back.
    for (int32_t set : kHeldSets) LoadImageSet(set);
    setsHeld_ = true;
    Redraw();
    return true;
}

void CListHeaderView::Release() {
    sprite_.ReleaseSurface();
    // The flag pairs each load with one release, however often Release runs.
    if (setsHeld_) {
        for (int32_t set : kHeldSets) ReleaseImageSet(set);
        setsHeld_ = false;
    }
    CView::Release();
}

int32_t CListHeaderView::ColumnAt(VxPoint p, listlayout::Rect* rect) const {
    if (!drawer_) return -1;
    const VxPoint abs = GetAbsolutePosition();
    return HeaderColumnAt(*drawer_, drawer_->Pane(), rect_.w, p.x - abs.x, p.y - abs.y, rect, first_);
}

void CListHeaderView::SetHover(bool active, int32_t column, bool pressed) {
    const int32_t c = active ? column : -1;
    // Mouse moves within one column end here instead of repainting the strip each time.
    if (c == hovered_ && pressed == pressed_) return;
    hovered_ = c;
    pressed_ = pressed;
    hoverRect_ = {};
    // A column that is not laid out at present leaves the rectangle empty.
    if (c >= 0 && drawer_)
        for (const HeaderColumn& h : HeaderColumns(*drawer_, drawer_->Pane(), first_))
            if (h.column == c) hoverRect_ = HoverRect({h.x, 0, h.width, kHeaderHeight});
    Redraw();
}

void CListHeaderView::SetColumns(int32_t firstVisible, int32_t animationColumn) {
    first_ = std::max(0, firstVisible);
    animationColumn_ = animationColumn;
    Redraw();
}

void CListHeaderView::SetSortState(int32_t column, bool descending) {
    sortColumn_ = column;
    descending_ = descending;
    // The mark belongs to this scroll position: sorted with first column 2, it vanishes when the
    // columns move to 4 and returns with 2.
    sortFirst_ = first_;
    Redraw();
}

void CListHeaderView::Redraw() {
    CVexorSurface* s = sprite_.OwnSurface();
    if (!s) return;
    ++draws_;
    s->Clear();
    fixedMinus57_ = drawer_ ? HeaderFixedWidth(*drawer_, drawer_->Pane()) - kHeaderStartX : 0;
    // Capped so that the fixed frame never exceeds the surface; the scrolling frame gets what
    // remains, if anything.
    const int32_t fixedW = std::min(s->width, fixedMinus57_ + kHeaderStartX);
    BuildFramedSurface(kFixedFrameFirst, kFixedFrameFirst + 2, &s, {0, 0, fixedW, kHeaderHeight},
                       FrameLayout::Horizontal, allocator_);
    if (s->width > fixedW)
        BuildFramedSurface(kScrollingFrameFirst, kScrollingFrameFirst + 2, &s,
                           {fixedW, 0, s->width - fixedW, kHeaderHeight}, FrameLayout::Horizontal, allocator_);
    if (!drawer_) {
        MarkSurfaceWritten(*s);
        sprite_.Invalidate();
        return;
    }
    // Painted after the base frames and before the captions, so the text stays on top.
    if (hovered_ >= 0 && !animating_) {
        const int32_t first = pressed_ ? kPressedFrameFirst : kHoverFrameFirst;
        BuildFramedSurface(first, first + 2, &s, {hoverRect_.x, hoverRect_.y, hoverRect_.width, hoverRect_.height},
                           FrameLayout::Horizontal, allocator_);
    }
    if (drawer_->HasCheckColumn()) DrawImageById(kCheckIcon, {kHeaderStartX, 6, 20, 20}, s);
    CTextArea area;
    area.InitOnSurface(s);
    area.SetFontSize(0);
    for (const HeaderColumn& c : HeaderColumns(*drawer_, drawer_->Pane(), first_)) {
        // Stops at the first column past the right edge, which relies on the columns coming from
        // left to right.
        if (c.x >= s->width) break;
        const char* caption = drawer_->GetCaption(c.column, drawer_->Pane());
        // Counts bytes, and needs a caption that is not null.
        const int32_t chars = static_cast<int32_t>(std::strlen(caption));
        int32_t style = kCaptionStyle;
        if (c.column == hovered_ && !animating_) style = pressed_ ? kPressedStyle : kHoveredStyle;
        area.ApplyTextStyle(style);
        // Centres the caption: 80 pixels of text in a 120-pixel column start 20 in. Text wider
        // than its column starts at the column's left edge and runs over on the right.
        const int32_t textX = c.x + std::max(0, (c.width - kCharWidth * chars) / 2);
        area.SetClipRect({0, 0, s->width, s->height});
        area.SetPosition(textX, 6);
        area.DrawText(caption);
        if (sortFirst_ == first_ && c.column == sortColumn_) {
            // Column 0 has its mark at a fixed place; elsewhere it follows the caption by 2
            // pixels.
            const int32_t markX = c.column == 0 ? 77 : textX + kCharWidth * chars + 2;
            DrawImageById(descending_ ? kDescendingMark : kAscendingMark, {markX, 10, 12, 12}, s);
        }
    }
    MarkSurfaceWritten(*s);
    sprite_.Invalidate();
}

void CListHeaderView::Hover(VxPoint p, bool pressed) {
    if (animating_) return;
    SetHover(true, ColumnAt(p), pressed);
}

// Unlike Hover, this also clears the highlight during an animation, so none is left over when it
// ends.
void CListHeaderView::OnMouseLeave() {
    SetHover(false, -1, false);
    CView::OnMouseLeave();
}

void CListHeaderView::OnMouseMove(VxPoint p) {
    Hover(p, false);
    CView::OnMouseMove(p);
}

void CListHeaderView::OnLButtonDown(VxPoint p) { Hover(p, true); }

// The pressed look is dropped before the click is passed on; during an animation the release goes
// no further, so moving columns cannot be clicked.
void CListHeaderView::OnLButtonUp(VxPoint p) {
    Hover(p, false);
    if (!animating_) CView::OnLButtonUp(p);  // the list hears command 0x10006
}

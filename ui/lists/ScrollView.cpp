/*
 * Shows a long list through a few line sprites reused as a ring, so scrolling draws only the slots
 * whose line or look changed. Create and Reset take the set-up, size the ring and sprites and draw
 * everything; later the scroll bar, wheel and mouse change top_ or the tracker's state and go
 * through Redraw. Redraw asks the ring for changed slots, has the renderer draw them, then places
 * the sprites and the highlight. It does nothing until created_ is set.
 */
#include "ui/lists/ScrollView.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/Input.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/controls/ScrollBars.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr int32_t kBarWidth = 16;
constexpr int32_t kHighlightSets[] = {27, 29};

// Which looks a drawn line had: hovered, pressed, clicked.
constexpr uint8_t kLookHovered = 1, kLookPressed = 2, kLookClicked = 4;

}  // namespace

CScrollView::CScrollView() = default;

// The qualified call names this class's own Release, the one that runs during destruction in any
// case, since derived parts are already gone by then.
CScrollView::~CScrollView() { CScrollView::Release(); }

CImageSprite* CScrollView::LineSprite(int32_t slot) const {
    return slot >= 0 && slot < kSprites ? lines_[static_cast<size_t>(slot)].get() : nullptr;
}

// At least one sprite more than the full lines of a page, because a fine offset leaves a part of a
// line at both ends; kSprites caps the number. Zero when no line fits or lines have no height.
int32_t CScrollView::SpritesUsed() const {
    if (lineHeight_ <= 0 || linesPerPage_ <= 0) return 0;
    return std::min(kSprites, std::max(slotCount_, linesPerPage_ + 1));
}

int32_t CScrollView::FineOffset() const { return bar_ ? bar_->FineOffset() : 0; }

// Reads rect_.h for the lines per page, so the view's rectangle must be in place first. Within the
// method, the page and slot counts must be set before SpritesUsed is asked for the ring's size.
void CScrollView::TakeSetup(const ScrollViewSetup& setup) {
    lineCount_ = setup.lineCount;
    layout_ = setup.layout;
    lineWidth_ = std::max(0, setup.lineWidth);
    lineHeight_ = std::max(0, setup.lineHeight);
    // The unsigned count is capped at 0x7fffffff so that the signed line arithmetic cannot turn
    // negative.
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(lineCount_, 0x7fffffff));
    linesPerPage_ = scrollview::LinesPerPage(rect_.h, lineHeight_);
    slotCount_ = linesPerPage_ > 0 ? scrollview::SlotCount(linesPerPage_, count) : 0;  // no rows without a line height
    // The default records: the set-up record's array, one per line.
    records_.assign(lineCount_, ScrollLineRecord{});
    // A given array must hold lineCount entries. Without one, each record's first word is the
    // line's own number.
    for (uint32_t i = 0; i < lineCount_; ++i) {
        if (setup.records)
            records_[i] = setup.records[i];
        else
            records_[i].words[0] = static_cast<int32_t>(i);
    }
    // At least one slot even for an empty list, because slot positions are computed modulo the
    // ring's slot count.
    ring_.ConfigureSlots(std::max(1, SpritesUsed()), std::max(1, slotCount_), count);
    drawnLook_.fill(0);
}

void CScrollView::MakeLineSprites() {
    FreeLineSprites();
    if (lineWidth_ < 1 || lineHeight_ < 1) return;
    const VxPoint abs = GetAbsolutePosition();
    for (int32_t k = 0; k < SpritesUsed(); ++k) {
        auto s = std::make_unique<CImageSprite>();
        // Slot 0 starts one line above the view, matching the (k - 1) in PlaceSlots. The sprites
        // stay hidden until PlaceSlots gives them their cut rectangles.
        if (!s->CreateSurface(allocator_, {abs.x, abs.y + (k - 1) * lineHeight_}, priority_ + 1,
                              {lineWidth_, lineHeight_}, this, true))
            continue;  // that slot stays empty
        s->SetVisible(false);
        s->AddToCurrentScreen();
        lines_[static_cast<size_t>(k)] = std::move(s);
    }
}

void CScrollView::FreeLineSprites() {
    for (auto& s : lines_) {
        if (!s) continue;
        s->ReleaseSurface();
        s.reset();
    }
}

// Releases first, so it can be called again on a live view. Line sprites, bar or highlight that
// cannot be made are left out and the view works without them, so the answer is true in either
// case.
bool CScrollView::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                         CRenderScrollSpriteBase* renderer, CView* parent, const VxRect& rect,
                         const ScrollViewSetup& setup, uint32_t style) {
    Release();
    Setup(allocator ? allocator : &zngl::GetDefaultAllocator(), id, priority, rect, parent);
    renderer_ = renderer;
    style_ = style;
    tracker_ = scrollview::LineTracker(style);
    TakeSetup(setup);
    MakeLineSprites();
    bar_ = std::make_unique<CVScrollBar>();
    if (bar_->Create(priority + 2, {rect.w - kBarWidth, 0, kBarWidth, rect.h}, this, allocator_)) {
        bar_->SetBarId(0);
        bar_->SetStep(std::max(1, lineHeight_));
    } else {
        bar_.reset();  // too small for a bar: the wheel still scrolls nothing
    }
    if (style_ & scrollview::kHighlight) {
        // The sets are loaded before DrawHighlightFrame uses their images. setsHeld_ is set even
        // if the highlight surface then fails, so Release still gives the sets back.
        for (int32_t set : kHighlightSets) LoadImageSet(set);
        setsHeld_ = true;
        highlight_ = std::make_unique<CImageSprite>();
        if (highlight_->CreateSurface(allocator_, GetAbsolutePosition(), priority_, {lineWidth_ + 20, lineHeight_ + 12},
                                      this, true)) {
            DrawHighlightFrame(false);
            highlight_->SetVisible(false);
            highlight_->AddToCurrentScreen();
        } else {
            highlight_.reset();
        }
    }
    // Must be set before the Redraw below, which returns at once on a view that is not created.
    created_ = true;
    shown_ = true;
    SetScrollPos(lineCount_, 0, false);
    Redraw(true);
    return true;
}

void CScrollView::Reset(const ScrollViewSetup& setup) {
    if (!created_) return;
    for (auto& s : lines_)
        if (s) s->SetVisible(false);
    const int32_t oldWidth = lineWidth_, oldHeight = lineHeight_, oldUsed = SpritesUsed();
    TakeSetup(setup);
    if (lineWidth_ != oldWidth || lineHeight_ != oldHeight || SpritesUsed() != oldUsed) {
        MakeLineSprites();
    } else {
        for (auto& s : lines_)
            if (s && s->OwnSurface()) s->OwnSurface()->Clear();
    }
    if (bar_) bar_->SetStep(std::max(1, lineHeight_));
    tracker_ = scrollview::LineTracker(style_);
    SetScrollPos(lineCount_, 0, false);
    Redraw(true);
}

// Only stores the record. A line already on screen keeps its old picture until its slot is drawn
// again, which Redraw(true) requests for the whole ring; a line out of range is ignored.
void CScrollView::SetLineRecord(int32_t line, const ScrollLineRecord& record) {
    if (line < 0 || static_cast<uint32_t>(line) >= records_.size()) return;
    records_[static_cast<size_t>(line)] = record;
}

void CScrollView::SetScrollPos(uint32_t count, uint32_t top, bool redraw) {
    if (count != lineCount_) {
        // A new count keeps the records it still has; new lines hold their numbers.
        const size_t old = records_.size();
        records_.resize(count);
        for (size_t i = old; i < records_.size(); ++i) records_[i].words = {static_cast<int32_t>(i), 0, 0, 0};
        lineCount_ = count;
        const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count, 0x7fffffff));
        slotCount_ = linesPerPage_ > 0 ? scrollview::SlotCount(linesPerPage_, n) : 0;
        const int32_t used = SpritesUsed();
        ring_.ConfigureSlots(std::max(1, used), std::max(1, slotCount_), n);
        // Sprites fill the slots from 0 upward, so an empty last slot means the new count needs
        // more of them; the whole set is then rebuilt.
        if (used > 0 && !lines_[static_cast<size_t>(used - 1)]) MakeLineSprites();
    }
    const uint32_t page = static_cast<uint32_t>(linesPerPage_);
    const uint32_t maxTop = count > page ? count - page : 0;
    // Holds the top line so that the last page stays full: 100 lines with 10 per page allow 90, so
    // a top of 95 becomes 90. A list shorter than a page stays at 0.
    top_ = static_cast<int32_t>(std::min(top, maxTop));
    if (bar_) {
        bar_->SetRange(count, page, static_cast<uint32_t>(top_));
        bar_->Layout();
        bar_->ClearFineOffset();
        bar_->SetEnabled(count > page);
        if (style_ & scrollview::kNoScrollBar) bar_->SetVisible(false);
    }
    if (redraw) Redraw(false);
}

void CScrollView::DrawSlot(int32_t slot, int32_t line) {
    CImageSprite* s = LineSprite(slot);
    if (!s || !s->OwnSurface()) return;
    s->OwnSurface()->Clear();
    uint8_t look = 0;
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(lineCount_, 0x7fffffff));
    const int32_t visible = std::min(count, linesPerPage_ + 1);
    const int32_t base = ring_.Base();
    if (line >= 0 && line < count && line < base + 2 + visible) {
        ScrollLineInfo info;
        info.record = records_[static_cast<size_t>(line)];
        if (!Suppressed()) {
            info.hovered = line == tracker_.Hovered();
            info.pressed = line == tracker_.Pressed();
            info.clicked = line == tracker_.Clicked();
        }
        // Built from the same bits as the comparison in Redraw; if the two differed, Redraw would
        // draw unchanged lines again or miss changed ones.
        look = static_cast<uint8_t>((info.hovered ? kLookHovered : 0) | (info.pressed ? kLookPressed : 0) |
                                    (info.clicked ? kLookClicked : 0));
        if (renderer_) renderer_->DrawLine(*s, info);
        ++linesDrawn_;
    } else if (line >= count && line - base < linesPerPage_ + 1) {
        if (renderer_) renderer_->DrawEmptyLine(*s);
        ++linesDrawn_;
    }
    drawnLook_[static_cast<size_t>(slot)] = look;
    MarkSurfaceWritten(*s->OwnSurface());
    s->Invalidate();
}

void CScrollView::Redraw(bool full) {
    if (!created_) return;
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(lineCount_, 0x7fffffff));
    // With the last page showing there is nothing below to slide in, so a leftover fine offset is
    // dropped; 20 lines with 5 per page reach this at top 15.
    if (bar_ && top_ + linesPerPage_ >= count && bar_->FineOffset() > 0) bar_->ClearFineOffset();
    const int32_t used = SpritesUsed();
    if (used > 0) {
        const std::vector<int32_t> changed = ring_.Update(top_, full);
        std::array<bool, kSprites> done{};
        for (int32_t slot : changed) {
            // The slot's distance from the ring's start, where distance 0 is the line just above
            // the base. With start 4 and 7 slots, slot 2 gives (2 - 4 + 7) % 7 = 5 and so shows
            // line base + 4.
            const int32_t k = (slot - ring_.RingStart() + ring_.SlotCount()) % ring_.SlotCount();
            DrawSlot(slot, ring_.Base() - 1 + k);
            done[static_cast<size_t>(slot)] = true;
        }
        // Lines whose hovered, pressed or clicked look changed are drawn again.
        for (int32_t slot = 0; slot < ring_.SlotCount(); ++slot) {
            if (done[static_cast<size_t>(slot)]) continue;
            const int32_t line = ring_.LineOfSlot(slot);
            if (line < 0) continue;
            uint8_t look = 0;
            if (!Suppressed())
                look = static_cast<uint8_t>((line == tracker_.Hovered() ? kLookHovered : 0) |
                                            (line == tracker_.Pressed() ? kLookPressed : 0) |
                                            (line == tracker_.Clicked() ? kLookClicked : 0));
            if (look != drawnLook_[static_cast<size_t>(slot)]) DrawSlot(slot, line);
        }
    }
    // Taken once per redraw, before both placing steps, so the sprites and the highlight use one
    // offset that fits the lines just drawn even if the bar moves on before the next redraw.
    appliedFine_ = FineOffset();
    PlaceSlots();
    PlaceHighlight();
}

void CScrollView::PlaceSlots() {
    const VxPoint abs = GetAbsolutePosition();
    const bool on = shown_ && HasFlag(kViewShown);
    const int32_t used = SpritesUsed();
    for (int32_t slot = 0; slot < kSprites; ++slot) {
        CImageSprite* s = LineSprite(slot);
        if (!s) continue;
        if (slot >= used || ring_.RingStart() < 0) {
            s->SetVisible(false);
            continue;
        }
        const int32_t k = (slot - ring_.RingStart() + ring_.SlotCount()) % ring_.SlotCount();
        // With 32-pixel lines and a fine offset of 10, position 1 gets y -10: its top 10 rows are
        // cut and the other 22 stand at the view's top edge. Position 0 gets y -42, has no height
        // left and is hidden.
        const int32_t y = (k - 1) * lineHeight_ - appliedFine_;
        const int32_t cutTop = std::max(0, -y);
        const int32_t cutBottom = std::max(0, y + lineHeight_ - rect_.h);
        const int32_t h = lineHeight_ - cutTop - cutBottom;
        if (h <= 0) {
            s->SetVisible(false);
            continue;
        }
        // Source and target rectangles are cut by the same amounts, so the picture is cropped at
        // the view's edges and not scaled.
        s->SetSourceRect({0, cutTop, lineWidth_, h});
        s->SetRect({abs.x, abs.y + y + cutTop, lineWidth_, h});
        s->SetVisible(on);
    }
}

void CScrollView::DrawHighlightFrame(bool pressedLook) {
    if (!highlight_ || !highlight_->OwnSurface()) return;
    CVexorSurface* s = highlight_->OwnSurface();
    s->Clear();
    // Each look is a run of nine consecutive images, first to first + 8.
    const int32_t first = pressedLook ? kHighlightPressedFirst : kHighlightFirst;
    BuildFramedSurface(first, first + 8, &s, {0, 0, s->width, s->height}, FrameLayout::Auto, allocator_);
    MarkSurfaceWritten(*s);
    highlight_->Invalidate();
    // Remembered so that UpdateHover rebuilds the frame only when the held state differs from the
    // look drawn last.
    highlightPressedLook_ = pressedLook;
}

void CScrollView::PlaceHighlight() {
    if (!highlight_) return;
    const int32_t line = tracker_.Hovered();
    if (line < 0 || touch_ || !shown_ || !HasFlag(kViewShown)) {
        highlight_->SetVisible(false);
        return;
    }
    const VxPoint abs = GetAbsolutePosition();
    const int32_t w = lineWidth_ + 20;
    const int32_t y = (line - ring_.Base()) * lineHeight_ - appliedFine_ - 10;
    const int32_t h = std::max(1, std::min(lineHeight_ + 12, rect_.h - y));  // cut at the view's bottom
    highlight_->SetSourceRect({0, 0, w, h});
    highlight_->SetRect({abs.x - 14, abs.y + y, w, h});
    highlight_->SetVisible(true);
}

void CScrollView::UpdateHover(VxPoint p) {
    const VxPoint abs = GetAbsolutePosition();
    const int32_t inside = p.x >= abs.x && p.x < abs.x + rect_.w && p.y >= abs.y && p.y < abs.y + rect_.h;
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(lineCount_, 0x7fffffff));
    scrollview::LineChange c;
    // The tracker gets the height inside the view together with the fine offset and the base, so
    // it can find the line as it is shown now; outside the view it gets -1.
    if (inside)
        c = tracker_.Hover(p.y - abs.y, FineOffset(), lineHeight_, ring_.Base(), count);
    else
        c = tracker_.Hover(-1, 0, lineHeight_, ring_.Base(), count);
    if (c.redraw) Redraw(false);
    const bool held = IsKeyDown(1) != 0 || IsKeyDown(2) != 0;
    if (highlight_ && held != highlightPressedLook_) DrawHighlightFrame(held);
    PlaceHighlight();
}

void CScrollView::OnMouseLeave() {
    tracker_.Leave();
    if (created_) Redraw(false);
    CView::OnMouseLeave();
}

void CScrollView::OnMouseMove(VxPoint p) {
    cursor_ = p;
    if (created_) UpdateHover(p);
    CView::OnMouseMove(p);
}

void CScrollView::OnLButtonDown(VxPoint p) {
    if (!created_) return;
    cursor_ = p;
    // Brings the hovered line up to date before Press, so the press applies to the line under this
    // point and not to the one from the last mouse move.
    UpdateHover(p);
    const scrollview::LineChange c = tracker_.Press();
    if (c.sound >= 0) PlayWidgetSound(c.sound);
    if (c.redraw) Redraw(false);
    if (highlight_) DrawHighlightFrame(true);
}

void CScrollView::OnLButtonUp(VxPoint p) {
    if (created_) {
        cursor_ = p;
        UpdateHover(p);
        const scrollview::LineChange c = tracker_.Release();
        // The base class gets the release after this block, even when the view has not been
        // created.
        if (c.redraw) Redraw(false);
        if (highlight_) DrawHighlightFrame(false);
    }
    CView::OnLButtonUp(p);
}

// The bar's clicks arrive as its id plus a scroll code, after which its position is read. Wheel
// and gesture events must first be passed on to the bar, or Position would still give the old top
// line.
void CScrollView::OnEvent(const ViewNotification& n) {
    if (!created_ || !bar_) return;
    bool moved = false, hover = false;
    if (n.Is(ViewNotify::Click)) {
        const int32_t code = n.id - bar_->Id();
        if (code == kScrollLineUp || code == kScrollLineDown || code == kScrollThumbVertical ||
            code == kScrollPageUp || code == kScrollPageDown)
            moved = true;
    } else if (n.Is(ViewNotify::Wheel) || n.Is(ViewNotify::Gesture)) {
        // Stays true until a gesture event carries the end flag, and PlaceHighlight hides the
        // frame meanwhile.
        if (n.Is(ViewNotify::Gesture)) touch_ = (static_cast<uint32_t>(n.id) & kGestureEnd) == 0;
        bar_->OnEvent(n);
        moved = hover = true;
    }
    if (!moved) return;
    top_ = static_cast<int32_t>(bar_->Position());
    Redraw(false);
    // The lines moved under a resting cursor, so the hover is worked out again. This follows
    // Redraw because it needs the ring's base after the move.
    if (hover && cursor_.x >= 0) UpdateHover(cursor_);
}

void CScrollView::SetVisible(bool on) {
    CView::SetVisible(on);
    shown_ = on;
    // Runs after the base call, so that showing the view does not leave a bar visible that the
    // style rules out or that has nothing to scroll.
    if (bar_ && ((style_ & scrollview::kNoScrollBar) || !bar_->IsEnabled())) bar_->SetVisible(false);
    PlaceSlots();
    PlaceHighlight();
}

void CScrollView::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    if (created_) {
        PlaceSlots();
        PlaceHighlight();
    }
}

void CScrollView::AttachSprites() {
    for (auto& s : lines_)
        if (s) s->AddToCurrentScreen();
    if (highlight_ && (style_ & scrollview::kHighlight)) highlight_->AddToCurrentScreen();
    CView::AttachSprites();
}

// Takes the sprites off the screen but keeps their surfaces, so AttachSprites can put them back
// without drawing.
bool CScrollView::DetachSprites() {
    for (auto& s : lines_)
        if (s) s->RemoveFromScreen();
    if (highlight_) highlight_->RemoveFromScreen();
    return CView::DetachSprites();
}

// May run repeatedly, as Create and the destructor both call it: each pointer is tested and reset,
// and setsHeld_ keeps the image sets from being given back twice.
void CScrollView::Release() {
    if (highlight_) {
        highlight_->ReleaseSurface();
        highlight_.reset();
    }
    FreeLineSprites();
    if (bar_) {
        bar_->Release();
        // The view's child list and the display manager must drop the bar before it is destroyed,
        // or they could be left with a dangling pointer.
        RemoveChild(bar_.get());
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(bar_.get());
        bar_.reset();
    }
    if (setsHeld_) {
        for (int32_t set : kHighlightSets) ReleaseImageSet(set);
        setsHeld_ = false;
    }
    created_ = false;
    shown_ = false;
    tracker_ = scrollview::LineTracker(style_);
    touch_ = false;
    CView::Release();
}

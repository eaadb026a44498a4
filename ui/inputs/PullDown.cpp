/*
 * Shows a modal list of rows beside a button and returns the index picked. The button's Run builds
 * a window on the stack as its own child, opens it, waits for the modal result and takes it down
 * before returning. Row ids follow the window's id, so OnEvent turns the id of a click back into a
 * row index. It then ends the wait with either a result or an abort, and decided_ keeps the two
 * apart. Each row owns one picture per button state, drawn once in Create and freed in Release.
 */
#include "ui/inputs/PullDown.h"

#include <algorithm>

#include "engine/System.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "ui/widgets/ModalWait.h"

namespace {

// Per state: text style and the strip under the caption (0 none, 1 first, 2 second).
constexpr int kStateStyles[kButtonStates] = {0, 30, 31, 32, 33, 33};
constexpr int kStateStrips[kButtonStates] = {0, 1, 2, 2, 0, 1};
constexpr int32_t kPullDownFrameSet = 217;
constexpr int32_t kStripSets[2] = {77, 78};

// The caller owns the result and frees it with DeleteSurface. A surface whose Create fails is
// deleted here, so null is the one failure to test for.
CVexorSurface* MakeCleared(zngl::IMemoryAllocator* a, int32_t w, int32_t h) {
    CVexorSurface* s = NewSurface(a);
    if (!s) return nullptr;
    if (!s->Create(w, h, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    s->Clear();
    return s;
}

}  // namespace

// ---- CPullDownRow ----------------------------------------------------------------

void CPullDownRow::OnLButtonUp(VxPoint p) {
    // The Click sent here reaches the window's OnEvent, which finds the row disabled and aborts
    // the wait. Other releases take the normal button path.
    if (!IsEnabled() && HasFlag(kViewShown) && HitTestPoint(p)) {
        Notify(ViewNotify::Click, p);
        return;
    }
    CVexorNarButton::OnLButtonUp(p);
}

// ---- CPullDownWindow -------------------------------------------------------------

CPullDownWindow::~CPullDownWindow() { CPullDownWindow::Release(); }

bool CPullDownWindow::Create(zngl::IMemoryAllocator* allocator, const char* const* captions, const PullDownItem* items,
                             bool opensBelow, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
                             int count) {
    // A second Create without a Release is refused, since it would overwrite the surface pointers
    // held in frame_ and states_.
    if ((!captions && !items) || count < 1 || created_) return false;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    created_ = true;
    // Rows beyond 63 are dropped silently; ListRect clamps to the same limit, so the frame's
    // height still fits the rows made.
    count_ = std::min(count, kMaxRows);
    width_ = rect.w;
    opensBelow_ = opensBelow;
    LoadImageSet(kPullDownFrameSet);
    LoadImageSet(kStripSets[0]);
    LoadImageSet(kStripSets[1]);
    Setup(a, id, priority, rect, parent);
    frame_ = MakeCleared(a, rect.w, rect.h);
    if (frame_) {
        CVexorSurface* target = frame_;
        BuildFramedSurface(3741, 3749, &target, {0, 0, rect.w, rect.h}, FrameLayout::Auto, a);
        MarkSurfaceWritten(*frame_);
        if (CVexorSprite* s = CreateSprite({0, 0, rect.w, rect.h})) {
            s->SetSurface(frame_);
            s->SetSourceRect({0, 0, rect.w, rect.h});
            s->AddToCurrentScreen();
        }
    }
    // The two background strips, 16 pixels wider than a row.
    std::array<CVexorSurface*, 2> strips{};
    // Strip 0 is framed from images 768 to 770, strip 1 from 771 to 773. A strip that can't be
    // made stays null and its states are drawn without it.
    for (int k = 0; k < 2; ++k) {
        strips[static_cast<size_t>(k)] = MakeCleared(a, width_ + 16, kRowHeight);
        if (CVexorSurface* target = strips[static_cast<size_t>(k)])
            BuildFramedSurface(768 + 3 * k, 770 + 3 * k, &target, {0, 0, width_ + 16, kRowHeight},
                               FrameLayout::Horizontal, a, BlitOp::Copy);
    }
    for (int row = 0; row < count_; ++row) {
        const char* caption = items ? items[row].caption : captions[row];
        auto& states = states_[static_cast<size_t>(row)];
        std::array<VxRect, kButtonStates> rects{};
        for (int st = 0; st < kButtonStates; ++st) {
            CVexorSurface* s = MakeCleared(a, width_, kRowHeight);
            states[static_cast<size_t>(st)] = s;
            rects[static_cast<size_t>(st)] = {0, 0, width_, kRowHeight};
            if (!s) continue;
            // Takes width_ pixels from x = 8 of a strip width_ + 16 wide, which leaves out 8
            // pixels at either end. State 1 reads strips[0], states 2 and 3 read strips[1], and
            // states 0 and 4 skip this step.
            if (const int strip = kStateStrips[st]; strip > 0 && strips[static_cast<size_t>(strip - 1)])
                StretchImage(s, {0, 0, width_, kRowHeight}, strips[static_cast<size_t>(strip - 1)],
                             {8, 0, width_, kRowHeight}, BlitOp::Copy);
            if (caption && *caption) {
                CTextArea area;
                area.InitOnSurface(s);
                area.ApplyTextStyle(kStateStyles[st]);
                area.SetPosition(15, 6);
                area.DrawText(caption);
            }
            MarkSurfaceWritten(*s);
        }
        CPullDownRow& b = rows_[static_cast<size_t>(row)];
        b.SetAllocator(a);
        // OnEvent relies on the id being id + row + 1. Rows start at y = -1, 27, 55 and are 32
        // high, so neighbours overlap by 4 pixels; of three rows the last ends at 87, one pixel
        // past the list height of 86.
        InitViewInParent(&b, id + row + 1, priority + 1, this, {0, row * kRowStep - 1, width_, kRowHeight});
        b.SetStateSurfaces(states, rects);
        if (items) {
            b.SetEnabled(items[row].enabled != 0);
            // The fields are read within their sizes; the button keeps at most 80 bytes.
            char first[sizeof items[row].narration + 1];
            char second[sizeof items[row].disabledNarration + 1];
            CopySjisStringN(first, sizeof first, items[row].narration, sizeof items[row].narration);
            CopySjisStringN(second, sizeof second, items[row].disabledNarration, sizeof items[row].disabledNarration);
            b.SetNarrations(first, second);
        }
    }
    // The strips were only sources shared by all rows, whose pictures now hold the copied pixels.
    for (CVexorSurface* s : strips) DeleteSurface(s);
    flags_ &= ~kViewPassUp;
    return true;
}

void CPullDownWindow::Release() {
    if (created_) {
        created_ = false;
        // Must come before the rows are removed: Close asks IsAncestorOf whether the pressed view
        // is one of them.
        Close();
        for (int row = 0; row < kRowSlots; ++row) {
            CPullDownRow& b = rows_[static_cast<size_t>(row)];
            // The row goes before its pictures, because it was handed these same surface pointers
            // in Create. The frame's sprite is likewise released ahead of frame_.
            b.Release();
            RemoveChild(&b);
            for (CVexorSurface*& s : states_[static_cast<size_t>(row)]) {
                DeleteSurface(s);
                s = nullptr;
            }
        }
        ReleaseSprite();
        DeleteSurface(frame_);
        frame_ = nullptr;
        ReleaseImageSet(kStripSets[1]);
        ReleaseImageSet(kStripSets[0]);
        ReleaseImageSet(kPullDownFrameSet);
        count_ = 0;
    }
    CView::Release();
}

bool CPullDownWindow::IsShown() const {
    if (!CWindow::IsShown()) return false;
    return !HasFlag(kViewInput) || !Parent() || Parent()->IsShown();
}

void CPullDownWindow::Open() {
    CVexorDisplayManager* d = GetDisplayManager();
    // Without the IsOpen test a second Open would record this window as its own predecessor, and
    // Close would then have no earlier window to return to.
    if (!IsOpen() && d) {
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    CWindow::Open();
}

void CPullDownWindow::Close() {
    // Run closes the list and Release closes it again, so a repeated call has to do nothing.
    if (!IsOpen()) return;
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // Hands activity back only if this window still has it; a window activated in the meantime
        // keeps it. The pressed view is cleared so that the display manager isn't left pointing at
        // a row about to be released.
        if (d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
    }
    previousActive_ = nullptr;
    CWindow::Close();
}

bool CPullDownWindow::Run(int32_t& chosen) {
    // Reset first, so that an earlier choice on the same window can't pass for this one. The
    // caller may use `chosen` only when true is returned.
    decided_ = false;
    Open();
    chosen = WaitModalResult(1);
    Close();
    return decided_;
}

void CPullDownWindow::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::MouseEnter) || n.Is(ViewNotify::MouseLeave)) {
        // Reverses the id given in Create: with id_ 4196, a notification from 4199 is row 2. The
        // window's own id gives -1 and is filtered out by the range test.
        const int row = n.id - id_ - 1;
        if (hover_ && row >= 0 && row < count_) {
            if (n.Is(ViewNotify::MouseEnter)) hover_(row, rows_[static_cast<size_t>(row)].GetAbsoluteRect());
            else hover_(-1, VxRect{});
        }
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        const int row = n.id - id_ - 1;
        // A click on a disabled row or on the window itself falls through to the cancel below.
        if (row >= 0 && row < count_ && rows_[static_cast<size_t>(row)].IsEnabled()) {
            ModalResult = row;
            decided_ = true;
            return;
        }
        decided_ = false;
        ModalAbort = 1;
    } else if (n.Is(ViewNotify::RightClick)) {
        decided_ = false;
        ModalAbort = 1;
    }
}

// ---- CPullDownButton -------------------------------------------------------------

bool CPullDownButton::Create(CView* parent, int32_t id, int32_t priority, const VxRect& rect, bool opensBelow,
                             bool showsChoice, zngl::IMemoryAllocator* allocator) {
    if (!CVexorStrButton::Create(parent, id, priority, rect, allocator ? allocator : &zngl::SystemAllocator()))
        return false;
    opensBelow_ = opensBelow;
    showsChoice_ = showsChoice;
    return true;
}

// Three rows give h = 86. With a display height of 480 and the button at 400, below would end at
// 518, so y becomes -84 and the list spans 316 to 402. With no display height set, opensBelow_
// decides instead.
VxRect CPullDownButton::ListRect(int count) const {
    count = std::clamp(count, 0, CPullDownWindow::kMaxRows);
    const int32_t h = count * CPullDownWindow::kRowStep + 2;
    if (displayHeight_ > 0) {
        const int32_t top = GetAbsoluteRect().y;
        if (top + 32 + h <= displayHeight_) return {0, 32, rect_.w, h};
        if (top + 2 - h >= 0) return {0, 2 - h, rect_.w, h};
        return {0, std::max(0, displayHeight_ - h) - top, rect_.w, h};
    }
    const int32_t y = opensBelow_ ? 32 : 2 - count * CPullDownWindow::kRowStep;
    return {0, y, rect_.w, h};
}

int CPullDownButton::Run(const char* const* captions, const PullDownItem* items, int count) {
    if ((!captions && !items) || count < 1) return -1;
    CPullDownWindow w;
    // The window's id is 4096 above the button's and its priority one lower, which puts the rows
    // at the button's own priority.
    if (!w.Create(allocator_, captions, items, opensBelow_, id_ + 4096, priority_ - 1, this, ListRect(count), count))
        return -1;
    w.SetRowHover(hover_);
    int32_t chosen = -1;
    const bool decided = w.Run(chosen);
    // The list is gone: whoever was told a row hears that none is under the pointer.
    if (hover_) hover_(-1, VxRect{});
    w.Release();
    // `w` lives on this stack frame, so the button must drop it from its children before
    // returning.
    RemoveChild(&w);
    return decided ? chosen : -1;
}

int CPullDownButton::RunList(const char* const* captions, int count) {
    const int chosen = Run(captions, nullptr, count);
    if (chosen >= 0 && chosen < count && showsChoice_) {
        // A copy, so the rectangle SetText reads through the pointer stays fixed even if
        // captionRect_ changes. A width of 0 passes null instead.
        const VxRect keep = captionRect_;
        SetText(captions[chosen], keep.w > 0 ? &keep : nullptr, 2);
    }
    return chosen;
}

int CPullDownButton::RunItemList(const PullDownItem* items, int count) { return Run(nullptr, items, count); }

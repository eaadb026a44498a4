/*
 * Runs a strip of pictures that glides over a long item list with a small ring of reused buttons.
 * Wheel, drag and ScrollToItem move scrollTarget_, TimerStep eases scrollPos_ towards it, and
 * Relayout turns scrollPos_ into an item, a place and a look for the buttons. A smaller position
 * shows later items; firstSlot_ * pitch_ + pitch_ / 2 is home, where item 0 sits in firstSlot_.
 * With a scroll bar and no drag going on, the bar decides the target, so the wheel and drag paths
 * copy their result into it.
 */
#include "ui/lists/pictures/ImageListBase.h"

#include <algorithm>
#include <cstdlib>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/InputRouter.h"
#include "sound/SoundService.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

// Saturates at the int32_t limits instead of wrapping round. Position sums are made in 64 bits and
// pass through here before they are stored.
int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

CImageListBase::CImageListBase(const VxRect& rect, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                               ListItem* items, int32_t selectionLimit, CView* parent,
                               zngl::IMemoryAllocator* allocator, int32_t buttonWidth, int32_t buttonHeight)
    : CView(rect, basePriority, parent, allocator ? allocator : &zngl::GetDefaultAllocator()),
      basePriority_(basePriority),
      itemCount_(std::max(itemCount, 0)),
      recordCapacity_(recordCapacity),
      buttonWidth_(buttonWidth),
      buttonHeight_(buttonHeight),
      items_(items),
      selectionLimit_(selectionLimit) {
    // The item loops and Relayout index items_ by itemCount_, so a count without an array has to
    // become 0 here.
    if (itemCount_ > 0 && !items_) {
        GetErrLog().Writef("picture list: %d items without an item array are read as none\n", itemCount_);
        itemCount_ = 0;
    }
    for (int32_t set : kImageSets) LoadImageSet(set);
    setsHeld_ = true;
    flags_ |= kViewPassUp;
}

CImageListBase::~CImageListBase() {
    // The buttons, the bar and the frame go first, while the image sets are still held; the sets
    // then go in the reverse order of loading.
    CImageListBase::Release();
    if (setsHeld_)
        for (auto it = kImageSets.rbegin(); it != kImageSets.rend(); ++it) ReleaseImageSet(*it);
    setsHeld_ = false;
}

int32_t CImageListBase::ClampVisibleCount(int32_t visible, int32_t extra) {
    // The extra buttons are taken off the pool limit first, so that visible and extra ones
    // together fit buttons_. The clamp is logged once per list, a negative count becomes 0.
    const int32_t most = kMaxButtons - extra;
    if (visible > most) {
        if (!poolClampLogged_)
            GetErrLog().Writef("picture list: %d visible pictures are clamped to %d\n", visible, most);
        poolClampLogged_ = true;
        return most;
    }
    return std::max(visible, 0);
}

// ---- arithmetic ---------------------------------------------------------------------

int64_t CImageListBase::Wrap(int64_t x, int64_t m) {
    // For a positive m the result lies in 0 to m - 1, also for a negative x: Wrap(-30, 100) is 70,
    // where % alone gives -30. A modulus of 0 or less returns x unchanged, so an empty list or an
    // empty button pool does not divide by zero.
    if (m <= 0) return x;
    const int64_t r = x % m;
    return r < 0 ? r + m : r;
}

int64_t CImageListBase::FloorDiv(int64_t a, int64_t d) {
    // Rounds down where / rounds towards zero: -50 by 100 gives -1, not 0. Without this, positions
    // on the two sides of zero would share one index. The divisor must not be 0, so the callers
    // test pitch_ first.
    const int64_t q = a / d;
    return (a % d != 0 && (a < 0) != (d < 0)) ? q - 1 : q;
}

int32_t CImageListBase::SlotSpan() const {
    // With 7 buttons, 5 of them visible, 20 items give a span of 7 slots, while 3 items give 3 - 5
    // + 7 = 5.
    if (UsesAllSlots()) return buttonCount_;
    return std::max(0, std::min(itemCount_ - visibleCount_ + buttonCount_, buttonCount_));
}

int32_t CImageListBase::TopIndex(int32_t pos) const {
    if (pitch_ == 0) return 0;
    const int64_t p = pitch_;
    // The item in firstSlot_ at a position, changing about halfway between two slots. With pitch
    // 100 and firstSlot_ 1, home is 150 and gives (200 - 150) / 100 = 0; position 50 gives 1. A
    // position past home by more than half a pitch, such as 230, gives -1 and wraps to the last
    // item.
    return Narrow(Wrap(FloorDiv(firstSlot_ * p + 2 * (p / 2) - pos, p), itemCount_));
}

int32_t CImageListBase::ButtonBase(int32_t pos) const {
    if (pitch_ == 0) return 0;
    const int64_t p = pitch_;
    // The pool index of the button that now stands in firstSlot_. It goes up by one for each pitch
    // scrolled towards later items and starts again at 0 after buttonCount_.
    return Narrow(Wrap(FloorDiv((firstSlot_ + 1) * p - pos, p), buttonCount_));
}

int32_t CImageListBase::SlotOfButton(int32_t i) const {
    return Narrow(Wrap(int64_t{firstSlot_} + i - ButtonBase(scrollPos_), buttonCount_));
}

int32_t CImageListBase::ItemOfButton(int32_t i) const {
    // Counts the slots between this button and the one in firstSlot_, and adds them to the top
    // item.
    return Narrow(Wrap(int64_t{SlotOfButton(i)} - SlotOfButton(ButtonBase(scrollPos_)) + TopIndex(scrollPos_),
                       itemCount_));
}

bool CImageListBase::Clamp(int32_t margin, int32_t* p) const {
    if (!p) return false;
    // d is how far the position has gone from home towards later items. With 20 items, pitch 100
    // and slots 1 to 5, it may run from 0 to (20 - 5 + 1 - 1) * 100 = 1500, which puts item 15 on
    // top and item 19 in the last slot. The margin widens both ends. The result is true when *p
    // was changed.
    const int64_t home = int64_t{firstSlot_} * pitch_ + pitch_ / 2;
    const int64_t d = home - *p;
    const int64_t lower = -int64_t{margin};
    const int64_t upper = (int64_t{itemCount_} - lastSlot_ + firstSlot_ - 1) * pitch_ + margin;
    if (d < lower) {
        *p = Narrow(home + margin);
        return true;
    }
    if (d > upper) {
        *p = Narrow(home - upper);
        return true;
    }
    return false;
}

bool CImageListBase::ScrollsFast() const {
    // Fast means that more than one visible page is still to go. The divisor is held at 1 or more
    // because a pitch of 0 can occur.
    return std::llabs(int64_t{scrollTarget_} - scrollPos_) / std::max(pitch_, 1) > visibleCount_;
}

bool CImageListBase::ScrollsVeryFast() const {
    return std::llabs(int64_t{scrollTarget_} - scrollPos_) / std::max(pitch_, 1) > 2 * int64_t{visibleCount_};
}

// ---- buttons ------------------------------------------------------------------------

CImageListBtn* CImageListBase::Button(int32_t i) const {
    return i >= 0 && i < kMaxButtons ? buttons_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t CImageListBase::IndexOfButton(const CImageListBtn* button) const {
    if (!button) return -1;
    for (int32_t i = 0; i < buttonCount_; ++i)
        if (buttons_[static_cast<size_t>(i)].get() == button) return i;
    return -1;
}

void CImageListBase::SetButton(int32_t i, std::unique_ptr<CImageListBtn> button) {
    // An index outside the pool drops the button: the unique_ptr passed in destroys it on return.
    if (i < 0 || i >= buttonCount_) return;
    buttons_[static_cast<size_t>(i)] = std::move(button);
}

// ---- creation and release -----------------------------------------------------------

bool CImageListBase::Create() {
    if (created_ || !allocator_) return false;
    // Starts at home, with item 0 in the first slot and nothing left to glide.
    scrollPos_ = scrollTarget_ = firstSlot_ * pitch_ + pitch_ / 2;
    const VxRect rect = Rect();
    if (rect.w > 0 && rect.h > 0) {
        if (CVexorSprite* s = CreateSprite({0, 0, rect.w, rect.h})) {
            s->AddToCurrentScreen();
            if (BuildFramedSurface(kFrameFirstImage, kFrameFirstImage + 8, &background_, {0, 0, rect.w, rect.h},
                                   FrameLayout::Auto, allocator_, BlitOp::BlendAlphaLayer) &&
                background_) {
                s->SetSurface(background_);
                s->SetSourceRect({0, 0, rect.w, rect.h});
            }
            s->SetVisible(frameVisible_ && IsShown() && background_);
        }
    }
    if (hasScrollBar_) {
        scrollBar_ = std::make_unique<CHScrollBar>();
        if (scrollBar_->Create(basePriority_ + 1, {sideMargin_, rect.h - 24, rect.w - 2 * sideMargin_, 16}, this,
                               allocator_)) {
            scrollBar_->SetRange(static_cast<uint32_t>(itemCount_), static_cast<uint32_t>(visibleCount_),
                                 static_cast<uint32_t>(TopIndex(scrollPos_)));
            scrollBar_->SetInputEnabled(itemCount_ > visibleCount_);
        } else {
            scrollBar_.reset();
        }
    }
    for (int32_t i = 0; i < buttonCount_; ++i) CreateButton(i);
    if (CVexorDisplayManager* d = GetDisplayManager()) timerRunning_ = d->SetViewTimer(this, timerId_, kTimerIntervalMs);
    if (!timerRunning_) GetErrLog().Write("picture list: no view timer is free; the strip does not glide\n");
    VxRect middle{0, 0, buttonWidth_, buttonHeight_};
    // The slot rectangle at the middle of the strip gives the size with which the buttons are
    // created; Relayout then sets their real rectangles.
    GetSlotRect(Narrow(int64_t{pitch_} * SlotSpan() / 2), &middle);
    for (int32_t i = 0; i < buttonCount_; ++i)
        if (CImageListBtn* b = Button(i)) {
            b->Create(kButtonIdBase + i, basePriority_, {0, 0, middle.w, middle.h}, this);
            b->SetFlags(kViewPassUp, false);  // the button hands its records to the list itself
        }
    flags_ |= kViewPassUp;
    // Has to be set before Relayout, which returns early on a list that is not created.
    created_ = true;
    Relayout();
    return true;
}

void CImageListBase::Release() {
    // The buttons are released and the timer is stopped before any button is destroyed. Each view
    // is then taken out of the child list and forgotten by the display manager before its memory
    // goes, so that neither keeps a pointer to it. A second call finds the pointers null, which
    // matters because the destructor calls this again.
    for (auto& b : buttons_)
        if (b) b->Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->StopViewTimer(timerId_, this);
    timerRunning_ = false;
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto& b : buttons_) {
        if (!b) continue;
        RemoveChild(b.get());
        if (d) d->ForgetView(b.get());
        b.reset();
    }
    if (scrollBar_) {
        scrollBar_->Release();
        RemoveChild(scrollBar_.get());
        if (d) d->ForgetView(scrollBar_.get());
        scrollBar_.reset();
    }
    // The frame sprite was given background_ as its surface, so it goes before the surface is
    // deleted.
    ReleaseSprite();
    if (background_) DeleteSurface(background_);
    background_ = nullptr;
    created_ = false;
    CView::Release();
}

// ---- items and selection ------------------------------------------------------------

void CImageListBase::SetItems(int32_t count, ListItem* items) {
    count = std::max(count, 0);
    if (count > 0 && !items) {
        GetErrLog().Writef("picture list: %d items without an item array are read as none\n", count);
        count = 0;
    }
    itemCount_ = count;
    // The list keeps the pointer and not a copy, so the owner's array has to stay alive until it
    // is replaced here or the list is gone.
    items_ = items;
    // The buttons still refer to the previous items, so they are invalidated before Relayout hands
    // out the new ones.
    for (auto& b : buttons_)
        if (b) b->InvalidateItem();
    ComputeLayout();
    Relayout();
    RefreshButtons();
}

void CImageListBase::SetItemCount(int32_t count) {
    count = std::max(count, 0);
    // The array stays the one given before, so it must hold at least the new count of items.
    if (count > 0 && !items_) count = 0;
    if (count == itemCount_) return;
    itemCount_ = count;
    ComputeLayout();
    Relayout();
}

void CImageListBase::SelectItem(int32_t index, bool select) {
    // An index outside the items reads nothing: the strip is only laid out again.
    if (index < 0 || index >= itemCount_ || !items_) {
        Relayout();
        return;
    }
    ListItem& item = items_[index];
    if (!item.enabled) return;
    if (selectionLocked_ && selectionLimit_ == 0) return;
    // With a limit of 0 or 1 a new selection replaces the old one: choosing item 4 while item 2 is
    // selected leaves only item 4. A larger limit leaves the others selected, and so does a
    // deselection.
    if (select && selectionLimit_ <= 1) ClearSelection();
    item.selected = select ? 1 : 0;
    Relayout();
}

void CImageListBase::SelectItemById(const void* record) {
    // Several items may hold the same record, and each match is selected in turn. If enabled items
    // 2 and 5 match and the limit is 1, item 5 is the one left selected.
    if (!items_) return;
    for (int32_t i = 0; i < itemCount_; ++i)
        if (items_[i].record == record) SelectItem(i, true);
}

void CImageListBase::ClearSelection() {
    if (items_)
        for (int32_t i = 0; i < itemCount_; ++i) items_[i].selected = 0;
    for (auto& b : buttons_) {
        if (!b) continue;
        b->SetFlags(kViewPressed | kViewChecked, false);
        b->Refresh();
    }
    Relayout();
}

bool CImageListBase::IsItemSelected(int32_t index) const {
    // As an unsigned number a negative index becomes very large, so one comparison rejects both
    // ends.
    return items_ && static_cast<uint32_t>(index) < static_cast<uint32_t>(itemCount_) && items_[index].selected != 0;
}

void CImageListBase::RefreshButtons() {
    Relayout();
    for (auto& b : buttons_)
        if (b) b->Redraw(b->DownState());
}

// ---- layout -------------------------------------------------------------------------

void CImageListBase::Relayout() {
    // With fewer items than visible slots the last slot moves in: 3 items from slot 1 end at slot
    // 3. Clamp reads lastSlot_, and its upper limit would otherwise fall below the lower one. The
    // unsigned comparison also catches an empty list, where lastSlot_ ends up just before
    // firstSlot_.
    if (static_cast<uint32_t>(lastSlot_ - firstSlot_) >= static_cast<uint32_t>(itemCount_))
        lastSlot_ = firstSlot_ + itemCount_ - 1;
    const bool shown = IsShown();
    if (scrollBar_) scrollBar_->SetInputEnabled(itemCount_ > visibleCount_ && shown);
    if (!created_) return;
    if (pitch_ <= 0) {
        // A stack shorter than its end picture has no slots: nothing is shown.
        if (!badPitchLogged_)
            GetErrLog().Writef("picture list: a pitch of %d leaves no room for the pictures\n", pitch_);
        badPitchLogged_ = true;
        // Slot 0 with no item counts as inactive, so this hides the buttons and turns their input
        // off.
        for (int32_t i = 0; i < buttonCount_; ++i) UpdateButtonState(i, 0, -1);
        return;
    }
    // The buttons lie on a ring, one pitch apart. With pitch 100, 7 buttons and firstSlot_ 1,
    // position 150 puts button 0 at 150 in slot 1 and button 6 at 750 - 700 = 50 in slot 0. One
    // pitch further, at position 50, button 0 stands in slot 0 and still shows item 0; the button
    // that went round to the other end is the one that takes a new item.
    const int64_t total = int64_t{pitch_} * SlotSpan();
    const int64_t p0 = Wrap(scrollPos_, total);
    topItem_ = TopIndex(scrollPos_);
    const int32_t base = ButtonBase(scrollPos_);
    const bool fast = ScrollsFast();
    for (int32_t i = 0; i < buttonCount_; ++i) {
        const int32_t p = Narrow(Wrap(int64_t{pitch_} * i + p0, total));
        const int32_t k = Narrow(Wrap(int64_t{firstSlot_} - base + i, buttonCount_));
        int32_t item = topItem_ - firstSlot_ + k;
        // The item is not wrapped here, so slots before the first item or after the last one stay
        // empty.
        if (item < 0 || item >= itemCount_) item = -1;
        CImageListBtn* b = Button(i);
        if (b) {
            if (item >= 0) {
                b->SetItem(&items_[item]);
                // A picture drawn the cheap way while the strip flew is drawn properly
                // once it has slowed down.
                if (b->DrawnFast() && !fast) b->Redraw(b->DownState());
                b->ShowState(b->DownState());  // the item's flags may have changed
            }
            VxRect r = b->Rect();
            GetSlotRect(p, &r);
            if (!SameRect(r, b->Rect())) b->SetRect(r);
            uint8_t alpha = 255;
            GetSlotAlpha(p, &alpha);
            b->SetAlpha(alpha);
            uint32_t colour = kNeutralColour;
            GetSlotColour(p, &colour);
            b->SetColour(colour);
        }
        UpdateButtonState(i, k, item);
        if (b) {
            // Buttons nearer the centre lie on top. With 7 buttons, slot 3 gets basePriority_ + 8,
            // slots 2 and 4 get + 6, and the end slots get + 2.
            const int32_t half = buttonCount_ / 2;
            b->SetPriority(basePriority_ + 2 * (half - std::abs(k - half)) + 2);
        }
    }
}

void CImageListBase::UpdateButtonState(int32_t i, int32_t k, int32_t item) {
    CImageListBtn* b = Button(i);
    if (!b) return;
    // The first and the last slot stay hidden, since that is where a button goes round to the
    // other end. With 7 buttons and 3 visible, spare is 2: slots 1 to 5 are shown, but only slots
    // 2 to 4 take input.
    const int32_t spare = (buttonCount_ - visibleCount_) / 2;
    const bool active = k >= 1 && k <= buttonCount_ - 2 && item >= 0 && IsShown();
    const bool inView = k >= spare && k < buttonCount_ - spare;
    bool input = active && inView;
    if (IsCentreOnlyInput()) input = input && k == buttonCount_ / 2;
    if (b->IsShown() != active) b->SetVisible(active);
    if (b->HasFlag(kViewInput) != input) b->SetInputEnabled(input);
}

void CImageListBase::ScrollToItem(int32_t item) {
    // Measured from the pending target while one is pending, else from the item shown.
    const int32_t from = targetItemPending_ ? targetItem_ : topItem_;
    if (targetItemPending_ ? targetItem_ == item : topItem_ == item) return;
    // Going from item 2 to item 5 at pitch 100 lowers the target by 300. The item is not checked
    // here; TimerStep clamps the target.
    scrollTarget_ = Narrow(scrollTarget_ + int64_t{pitch_} * (int64_t{from} - item));
    targetItem_ = item;
    targetItemPending_ = true;
}

bool CImageListBase::LiesUnder(VxPoint p) const {
    if (!IsShown()) return false;
    if (ContainsPoint(p)) return true;
    // The end pictures of a stack reach beyond its rectangle.
    for (const auto& b : buttons_)
        if (b && b->IsShown() && b->ContainsPoint(p)) return true;
    return false;
}

bool CImageListBase::OwnsPointerAt(VxPoint p, bool scrolling) const {
    const CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !IsShown()) return false;
    // Goes by the view that FindViewUnder picks for this use of the pointer, where LiesUnder only
    // compares rectangles.
    const CView* v = FindViewUnder(*d, p, scrolling ? PointerUse::Scroll : PointerUse::Press);
    return v && IsAncestorOf(v);
}

void CImageListBase::SetScrollValue(int32_t topItem) {
    if (!scrollBar_) return;
    // While this is set, TimerStep covers the whole distance in one step instead of 60 percent of
    // it. The step reads the target from the bar, so the bar is moved first.
    jumpScroll_ = true;
    scrollBar_->SetScrollPosition(static_cast<uint32_t>(std::max(topItem, 0)));
    TimerStep();
    Relayout();
    jumpScroll_ = false;
}

int32_t CImageListBase::GetScrollValue() const {
    return scrollBar_ ? static_cast<int32_t>(scrollBar_->Position()) : 0;
}

void CImageListBase::SetFrameVisible(bool on) {
    frameVisible_ = on;
    if (sprite_) sprite_->SetVisible(on && IsShown() && background_);
}

// ---- broadcasts ---------------------------------------------------------------------

void CImageListBase::SetButtonsBalloonKind(int32_t kind) {
    for (auto& b : buttons_)
        if (b) b->SetBalloonKind(kind);
}

void CImageListBase::SetButtonsBalloonFlag() {
    for (auto& b : buttons_)
        if (b) b->SetBalloonFlag();
}

void CImageListBase::SetButtonsTarget(const void* target) {
    for (auto& b : buttons_)
        if (b) b->SetTarget(target);
}

void CImageListBase::SetButtonsValue(int32_t value) {
    for (auto& b : buttons_)
        if (b) b->SetValue(value);
}

void CImageListBase::SetButtonsKeepOutRect(const VxRect& rect) {
    for (auto& b : buttons_)
        if (b) b->SetKeepOutRect(rect);
}

// ---- view slots ---------------------------------------------------------------------

void CImageListBase::SetVisible(bool on) {
    CView::SetVisible(on);
    if (sprite_) sprite_->SetVisible(on && frameVisible_ && background_);
    if (scrollBar_ && on) scrollBar_->SetInputEnabled(itemCount_ > visibleCount_);
    Relayout();
}

void CImageListBase::SetInputEnabled(bool on) {
    CView::SetInputEnabled(on);
    Relayout();
}

void CImageListBase::OnButtonClicked(CImageListBtn* button) {
    const int32_t i = IndexOfButton(button);
    if (i >= 0) OnButtonIndexClicked(i);
}

void CImageListBase::OnButtonNotify(CImageListBtn* button, const ViewNotification& n) {
    ViewNotification copy = n;
    const int32_t i = IndexOfButton(button);
    // The pool button's number means nothing to the owner, as buttons change their items. If
    // button 2 shows item 9, the id becomes kButtonIdBase + 9. The change is made in a copy
    // because n is const.
    if (copy.Is(ViewNotify::MouseEnter) && i >= 0) copy.id = kButtonIdBase + ItemOfButton(i);
    ForwardEvent(this, copy);
}

void CImageListBase::OnEvent(const ViewNotification& n) {
    if (!created_) return;
    if (n.Is(ViewNotify::Wheel)) {
        HandleWheel(n.value);
        // TimerStep takes the target back from the bar when no drag is on, so a wheel step that is
        // not copied into the bar would be lost at the next tick.
        SyncScrollBar();
    } else if (n.Is(ViewNotify::Gesture) && (static_cast<uint32_t>(n.id) & ~(kGestureInertia | kGestureEnd | 1u)) == 0) {
        HandleDrag(n.dx, n.dy, static_cast<uint32_t>(n.id));
        SyncScrollBar();
    }
}

void CImageListBase::HandleWheel(int32_t steps) {
    const int32_t d = Narrow(int64_t{pitch_} * steps);
    // The sign is kept for TimerStep, which snaps to the next slot in this direction.
    if (d != 0) lastDirection_ = d;
    scrollTarget_ = Narrow(int64_t{scrollTarget_} + d);
    Clamp(0, &scrollTarget_);
}

void CImageListBase::HandleDrag(int32_t dx, int32_t dy, uint32_t flags) {
    // The minor axis is dropped when the major one is more than ten times larger.
    if (std::llabs(dx) > 10 * std::llabs(dy))
        dy = 0;
    else if (std::llabs(dy) > 10 * std::llabs(dx))
        dx = 0;
    const int32_t d = std::clamp(horizontal_ ? dx : dy, -kDragStepLimit, kDragStepLimit);
    const bool inertia = (flags & kGestureInertia) != 0;
    const bool end = (flags & kGestureEnd) != 0;
    dragging_ = !end;
    if (d != 0) lastDirection_ = d;
    snapPending_ = false;
    const int32_t candidate = Narrow(int64_t{scrollTarget_} + d);
    // The clamp runs on a copy, just to find out whether the step passes an end. Inertia that
    // would pass one loses the step and stops the drag. A drag by hand keeps the unclamped target,
    // and TimerStep limits how far it goes over.
    int32_t copy = candidate;
    const bool clamped = Clamp(0, &copy);
    if (inertia && clamped) {
        dragging_ = false;
    } else if (inertia && !end) {
        // A slow inertia step, 20 or less, is not applied; the strip snaps to a slot instead.
        if (scrollTarget_ > 10 * int64_t{pitch_} || std::abs(d) <= 20) {
            dragging_ = false;
            snapPending_ = true;
        } else {
            scrollTarget_ = candidate;
        }
    } else {
        scrollTarget_ = candidate;
    }
}

void CImageListBase::SyncScrollBar() {
    if (!scrollBar_) return;
    // A drag may hold the target past home, where TopIndex would wrap to the last item and throw
    // the bar to its far end, so a clamped copy is used.
    int32_t target = scrollTarget_;
    Clamp(0, &target);
    const int32_t top = TopIndex(target);
    if (static_cast<uint32_t>(top) != scrollBar_->Position()) {
        scrollBar_->SetScrollPosition(static_cast<uint32_t>(top));
        scrollBar_->Layout();
    }
}

void CImageListBase::OnTimer(uint32_t timerId, uint32_t count) {
    if (timerId != timerId_) {
        CView::OnTimer(timerId, count);
        return;
    }
    TimerStep();
}

void CImageListBase::PlayTick() {
    ISoundService* s = GetSoundService();
    if (!s) return;
    // Only the previous tick is stopped: music and voices on the other channels go on.
    if (tickChannel_ >= 0) s->StopSoundChannel(tickChannel_, 0);
    tickChannel_ = s->PlaySound(kTickSound);
}

void CImageListBase::TimerStep() {
    // Without room for a slot (a stack shorter than its end picture) nothing moves.
    if (!created_ || pitch_ <= 0) return;
    const int64_t pitch = pitch_;
    // The inverse of TopIndex: bar position 3 with firstSlot_ 1 and pitch 100 gives -2 * 100 + 50
    // = -150, and TopIndex(-150) is 3 again.
    if (scrollBar_ && !dragging_)
        scrollTarget_ = Narrow((int64_t{firstSlot_} - scrollBar_->Position()) * pitch + pitch / 2);
    if (!dragging_ || snapPending_) {
        if (pitch != 0) {
            // r is how far the target lies past a slot. At pitch 100 a target of 180 gives 30: it
            // goes up to 250 after a positive movement, else down to 150. The direction is then
            // used up.
            const int64_t q = Wrap(int64_t{scrollTarget_} - pitch / 2, pitch * SlotSpan());
            const int64_t r = Wrap(q, pitch);
            if (r != 0) {
                scrollTarget_ = Narrow(scrollTarget_ - (lastDirection_ > 0 ? r - pitch : r));
                lastDirection_ = 0;
            }
            Clamp(0, &scrollTarget_);
        }
    }
    // During a drag the strip may be pulled a little over its ends. The margin stays below half a
    // pitch so that TopIndex does not change: with home 150 and pitch 100 the limit is 199, still
    // item 0, while 201 would wrap to the last item.
    Clamp(pitch_ / 2 - 1, &scrollTarget_);
    if (scrollPos_ != scrollTarget_) {
        const int64_t diff = int64_t{scrollPos_} - scrollTarget_;
        // Each tick covers 60 percent of the remaining distance, so 100 shrinks to 40, 16, 7, 3,
        // 2, 1 and 0.
        int64_t step = jumpScroll_ ? diff : diff * 60 / 100;
        // At a distance of 1 the 60 percent round to 0, and without this the strip would stop one
        // short for good.
        if (step == 0) step = diff;
        const int64_t old = scrollPos_;
        scrollPos_ = Narrow(old - step);
        if (pitch > 0) {
            const auto onSlot = [&](int64_t x) { return Wrap(x - pitch / 2, pitch) == 0; };
            const auto slotOf = [&](int64_t x) { return (x - pitch / 2) / pitch; };
            const int64_t now = scrollPos_;
            // Ticks when the strip leaves a slot or passes over one between two steps. Arriving on
            // a slot is silent, so a glide from 150 to 50 ticks once, at its start. A step over
            // several slots also gives a single tick.
            if (onSlot(old) || (!onSlot(now) && slotOf(old) != slotOf(now))) PlayTick();
        }
        Relayout();
    } else {
        // The strip has arrived, so the next ScrollToItem measures from topItem_ again.
        targetItemPending_ = false;
        if (scrollBar_ && scrollBar_->IsShown()) {
            const uint32_t top = static_cast<uint32_t>(TopIndex(scrollPos_));
            if (scrollBar_->Total() != static_cast<uint32_t>(itemCount_) ||
                scrollBar_->Page() != static_cast<uint32_t>(visibleCount_) || scrollBar_->Position() != top)
                scrollBar_->SetRange(static_cast<uint32_t>(itemCount_), static_cast<uint32_t>(visibleCount_), top);
        }
    }
    if (!linkedListWindow_) return;
    // While the linked window is being scrolled it leads: the strip does not move its rows, and
    // once no drag or snap is left the hover marks are cleared.
    if (linkedListWindow_->IsBeingScrolled()) {
        if (!dragging_ && !snapPending_) {
            linkedListWindow_->TakeFollowUp();
            for (auto& b : buttons_)
                if (b && b->HasFlag(kViewHovered)) {
                    b->SetFlags(kViewHovered, false);
                    b->Refresh();
                }
        }
        return;
    }
    // On the way to a requested item topItem_ passes the items in between, so the row is left
    // alone until the strip has arrived.
    if (!targetItemPending_) linkedListWindow_->BringRowIntoView(topItem_);
    const int32_t base = ButtonBase(scrollPos_);
    // The mark waits until the same button holds the first slot at both the current and the target
    // position; otherwise it would run along the buttons during a glide.
    if (ButtonBase(scrollTarget_) != base) return;
    for (int32_t i = 0; i < buttonCount_; ++i) {
        CImageListBtn* b = Button(i);
        if (!b) continue;
        const bool mark = i == base;
        if (b->HasFlag(kViewHovered) != mark) {
            b->SetFlags(kViewHovered, mark);
            b->Refresh();
        }
    }
}

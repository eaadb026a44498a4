/*
 * Draws and runs a scroll bar made of two arrow buttons, a track and a thumb. Each part's id is
 * the bar's id plus a command code, which OnEvent subtracts back out of a click. The vertical and
 * horizontal bars first translate track and thumb codes, then HandleCommand changes position_ and
 * the click goes on to the parent. Layout runs the other way, turning position_, page_ and total_
 * into the thumb's place. The parts are laid out only between Create and Release, while created_
 * is set.
 */
#include "ui/widgets/controls/ScrollBars.h"

#include <algorithm>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"

namespace {

// One row per direction and one column per button state; Create picks rows 0 and 1 for a vertical
// bar, 2 and 3 for a horizontal one. Columns 2 and 3 share a picture, as do 4 and 5.
constexpr int32_t kArrowImages[4][kButtonStates] = {
    {867, 868, 869, 869, 870, 870},  // up
    {863, 864, 865, 865, 866, 866},  // down
    {871, 872, 873, 873, 874, 874},  // left
    {875, 876, 877, 877, 878, 878},  // right
};
constexpr int32_t kScrollImageSet = 83;

std::array<int32_t, kButtonStates> ArrowImages(int k) {
    std::array<int32_t, kButtonStates> a{};
    for (int n = 0; n < kButtonStates; ++n) a[static_cast<size_t>(n)] = kArrowImages[k][n];
    return a;
}

// A three-part picture (start cap, stretched middle, end cap) composed at the size into
// the holder (remade when the size changed). A missing picture leaves it empty.
void ComposeThreePart(CVexorSurface*& holder, VxPoint& composed, zngl::IMemoryAllocator* a, int32_t firstImage,
                      bool vertical, int32_t w, int32_t h) {
    // An unusable size or a missing allocator leaves the holder as it was. The parts' Refresh
    // tries again while the holder is empty or the composed size differs from the rectangle.
    if (w < 1 || h < 1 || !a) return;
    if (holder && (composed.x != w || composed.y != h)) {
        DeleteSurface(holder);
        holder = nullptr;
    }
    if (!holder) {
        holder = NewSurface(a);
        if (!holder || !holder->Create(w, h, a)) {
            DeleteSurface(holder);
            holder = nullptr;
            return;
        }
    }
    holder->Clear();
    CVexorSurface* target = holder;
    BuildFramedSurface(firstImage, firstImage + 2, &target, {0, 0, w, h},
                       vertical ? FrameLayout::Vertical : FrameLayout::Horizontal, a, BlitOp::Copy);
    MarkSurfaceWritten(*holder);
    composed = {w, h};
}

// The part's sprite shows the surface composed now, or nothing where none could be made (the
// allocator full): never the one the composition has just deleted at a new size.
void ShowComposed(CVexorSprite* sprite, CVexorSurface* surface, const VxRect& rect) {
    if (!sprite) return;
    sprite->SetSurface(surface);
    if (surface) sprite->SetSourceRect({0, 0, rect.w, rect.h});
}

}  // namespace

// ---- parts ----------------------------------------------------------------------

void CScrButton::Setup(CScroller* owner, int32_t command) {
    owner_ = owner;
    // The bare command serves as the id until SetBarId adds the bar's own id. An id already set is
    // kept, which is why Create zeroes it first.
    if (id_ == 0) id_ = command;
    flags_ |= kViewAutoRepeat;
}

CMovButton::~CMovButton() { DeleteSurface(surface_); }

void CMovButton::Setup(CScroller* owner, int32_t firstImage, bool vertical) {
    owner_ = owner;
    firstImage_ = firstImage;
    vertical_ = vertical;
}

void CMovButton::Compose() {
    ComposeThreePart(surface_, composed_, allocator_, firstImage_, vertical_, rect_.w, rect_.h);
    ShowComposed(sprite_, surface_, rect_);
}

void CMovButton::SetRect(const VxRect& rect) {
    // Compared before the base call, which stores the new rectangle. A plain move keeps the
    // composed picture; only a new size draws it again.
    const bool resized = rect.w != rect_.w || rect.h != rect_.h;
    CVexorButton::SetRect(rect);
    if (resized) {
        if (sprite_) sprite_->SetRect({sprite_->Rect().x, sprite_->Rect().y, rect.w, rect.h});
        Compose();
    }
}

void CMovButton::Refresh() {
    if (!surface_ || composed_.x != rect_.w || composed_.y != rect_.h) Compose();
    CView::Refresh();
}

void CMovButton::Release() {
    // The sprite lets go of the surface before it is deleted, so it is not left with a dangling
    // pointer.
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(surface_);
    surface_ = nullptr;
    composed_ = {};
    CVexorButton::Release();
}

CTmbButton::~CTmbButton() { DeleteSurface(surface_); }

void CTmbButton::Setup(CScroller* owner, int32_t firstImage, bool vertical) {
    owner_ = owner;
    firstImage_ = firstImage;
    vertical_ = vertical;
}

void CTmbButton::Compose() {
    ComposeThreePart(surface_, composed_, allocator_, firstImage_, vertical_, rect_.w, rect_.h);
    ShowComposed(sprite_, surface_, rect_);
}

void CTmbButton::SetRect(const VxRect& rect) {
    const bool resized = rect.w != rect_.w || rect.h != rect_.h;
    CView::SetRect(rect);
    if (resized) {
        if (sprite_) sprite_->SetRect({sprite_->Rect().x, sprite_->Rect().y, rect.w, rect.h});
        Compose();
    }
}

// The thumb shows only while its bar is enabled, so the bar's enabled flag has to be set before
// this is called with true, as CScroller::SetEnabled does.
void CTmbButton::SetVisible(bool on) { CView::SetVisible(on && owner_ && owner_->IsEnabled()); }

void CTmbButton::Refresh() {
    if (!surface_ || composed_.x != rect_.w || composed_.y != rect_.h) Compose();
    CView::Refresh();
}

void CTmbButton::Release() {
    if (sprite_) sprite_->SetSurface(nullptr);
    DeleteSurface(surface_);
    surface_ = nullptr;
    composed_ = {};
    CView::Release();
}

void CTmbButton::OnLButtonDown(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !owner_ || !owner_->IsEnabled()) return;
    d->SetPressedView(this);
    const VxPoint abs = GetAbsolutePosition();
    grab_ = {p.x - abs.x, p.y - abs.y};
    holding_ = true;
    dragged_ = false;
}

void CTmbButton::OnMouseMove(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    // A drag goes on only while the thumb is the pressed view and the button is down, so a
    // holding_ left set by a missed button-up does not move it.
    if (holding_ && d && d->PressedView() == this && d->leftDown && owner_) {
        // The new place inside the track, relative to the scroller.
        const VxPoint bar = owner_->GetAbsolutePosition();
        const int32_t track = owner_->TrackLength();
        VxRect r = rect_;
        // With a grab of 7 and the bar at y 50, a pointer at 130 asks for 130 - 7 - 50 = 73 along
        // the bar. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires.
        if (owner_->IsVertical()) {
            r.y = std::clamp(p.y - grab_.y - bar.y, kScrollArrowSize,
                             std::max(kScrollArrowSize + track - r.h, kScrollArrowSize));
        } else {
            r.x = std::clamp(p.x - grab_.x - bar.x, kScrollArrowSize,
                             std::max(kScrollArrowSize + track - r.w, kScrollArrowSize));
        }
        if (r.x != rect_.x || r.y != rect_.y) {
            // Moved before the notification, because HandleCommand reads the position back from
            // the thumb's rectangle.
            SetRect(r);
            dragged_ = true;
            ViewNotification n = ViewNotification::Make(ViewNotify::Click, owner_->Id() + kScrollThumbMoved, NowMs(), p);
            owner_->OnEvent(n);
        }
        return;
    }
    CView::OnMouseMove(p);
}

void CTmbButton::OnLButtonUp(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    const bool wasHolding = holding_;
    holding_ = false;
    if (d && d->PressedView() == this) d->SetPressedView(nullptr);
    if (wasHolding && !dragged_) CView::OnLButtonUp(p);
    dragged_ = false;
}

// ---- CScroller ------------------------------------------------------------------

CScroller::CScroller() { flags_ &= ~kViewPassUp; }

CScroller::~CScroller() { CScroller::Release(); }

bool CScroller::Create(bool vertical, bool option, int32_t priority, const VxRect& rect, CView* parent,
                       zngl::IMemoryAllocator* allocator) {
    if (IsEnabled()) return true;
    const int32_t length = vertical ? rect.h : rect.w;
    if (length < 2 * kScrollArrowSize || rect.w < 1 || rect.h < 1) return false;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(a);
    Setup(a, 0, priority, rect, parent);
    flags_ &= ~kViewPassUp;
    SetFlags(kViewPressed, vertical);
    SetFlags(kViewChecked, option);
    LoadImageSet(kScrollImageSet);
    LoadImageSet(vertical ? 60 : 62);
    LoadImageSet(vertical ? 61 : 63);
    setsHeld_ = true;
    const int32_t thickness = vertical ? rect.w : rect.h;
    for (CView* part : {static_cast<CView*>(&first_), static_cast<CView*>(&second_), static_cast<CView*>(&track_),
                        static_cast<CView*>(&thumb_)})
        part->SetAllocator(a);
    first_.SetId(0);
    second_.SetId(0);
    InitViewInParent(&first_, 0, priority + 1, this, {0, 0, kScrollArrowSize, kScrollArrowSize});
    InitViewInParent(&second_, 0, priority + 1, this, {0, 0, kScrollArrowSize, kScrollArrowSize});
    first_.Setup(this, vertical ? kScrollLineUp : kScrollLineLeft);
    second_.Setup(this, vertical ? kScrollLineDown : kScrollLineRight);
    first_.SetImages(ArrowImages(vertical ? 0 : 2));
    second_.SetImages(ArrowImages(vertical ? 1 : 3));
    InitViewInParent(&track_, kScrollTrack, priority + 1, this, {0, 0, thickness, thickness});
    track_.Setup(this, vertical ? 678 : 684, vertical);
    InitViewInParent(&thumb_, kScrollThumbMoved, priority + 2, this, {0, 0, thickness, kScrollMinThumb});
    thumb_.Setup(this, vertical ? 681 : 687, vertical);
    // Comes before the three calls below, as Layout returns at once and SetEnabled skips the parts
    // while it is false.
    created_ = true;
    SetBarId(id_);
    SetEnabled(true);
    Layout();
    return true;
}

void CScroller::Release() {
    if (!created_) return;
    // Cleared first, so a Layout call during the teardown does nothing. A second Release stops at
    // the test above.
    created_ = false;
    for (CView* part : {static_cast<CView*>(&first_), static_cast<CView*>(&second_), static_cast<CView*>(&track_),
                        static_cast<CView*>(&thumb_)}) {
        part->Release();
        RemoveChild(part);
    }
    if (setsHeld_) {
        ReleaseImageSet(kScrollImageSet);
        // Has to name the same sets as Create did, so the orientation must not change while the
        // bar holds them.
        ReleaseImageSet(IsVertical() ? 60 : 62);
        ReleaseImageSet(IsVertical() ? 61 : 63);
        setsHeld_ = false;
    }
    SetFlags(kViewScrollEnabled, false);
    CView::Release();
}

// With bar id 500 the thumb gets 500 + kScrollThumbMoved, and OnEvent subtracts 500 again. Part
// ids changed elsewhere would break that match.
void CScroller::SetBarId(int32_t id) {
    id_ = id;
    const bool v = IsVertical();
    first_.SetId(id + (v ? kScrollLineUp : kScrollLineLeft));
    second_.SetId(id + (v ? kScrollLineDown : kScrollLineRight));
    track_.SetId(id + kScrollTrack);
    thumb_.SetId(id + kScrollThumbMoved);
}

void CScroller::SetEnabled(bool on) {
    SetFlags(kViewScrollEnabled, on);
    SetVisible(on);
    if (!created_) return;
    first_.SetEnabled(on);
    second_.SetEnabled(on);
    track_.SetEnabled(on);
    thumb_.SetInputEnabled(on);
    thumb_.SetVisible(on);
    if (on) Layout();
}

void CScroller::SetRange(uint32_t total, uint32_t page, uint32_t position) {
    total_ = total;
    page_ = page;
    position_ = std::clamp(position, minimum_, std::max(MaxPosition(), minimum_));
    Layout();
}

void CScroller::SetScrollPosition(uint32_t position) {
    position_ = std::clamp(position, minimum_, std::max(MaxPosition(), minimum_));
    Layout();
}

int32_t CScroller::TrackLength() const {
    const int32_t length = IsVertical() ? rect_.h : rect_.w;
    return std::max(length - 2 * kScrollArrowSize, 0);
}

// Maps a value between minimum_ and total_ to pixels, rounding to the nearest. With minimum_ 0,
// total_ 100 and a track of 168, 25 gives (4200 + 50) / 100 = 42 and 50 gives 84. The product is
// taken in 64 bits, so large totals do not overflow.
uint32_t CScroller::Scaled(uint32_t v, int32_t length) const {
    const uint64_t range = total_ > minimum_ ? uint64_t{total_} - minimum_ : 0;
    if (v <= minimum_ || range == 0 || length <= 0) return 0;
    if (v >= total_) return static_cast<uint32_t>(length);
    return static_cast<uint32_t>(((uint64_t{v} - minimum_) * static_cast<uint64_t>(length) + range / 2) / range);
}

// The reverse of Scaled for a thumb offset d from the track's start. With the same numbers, a page
// of 25 and a minimum thumb below 42, d = 84 gives (8400 + 84) / 168 = 50.
uint32_t CScroller::PositionFromThumb(int32_t d) const {
    int64_t t = TrackLength();
    const int64_t thumb = Scaled(page_, TrackLength());
    // A thumb stretched to the minimum has less room to travel, so the scale loses the pixels that
    // were added.
    if (thumb < kScrollMinThumb) t -= kScrollMinThumb - thumb;
    if (t <= int64_t{d} + kScrollMinThumb) return MaxPosition();
    if (d <= 0 || t <= 0) return minimum_;
    const uint64_t range = total_ > minimum_ ? uint64_t{total_} - minimum_ : 0;
    const uint64_t p = (range * static_cast<uint64_t>(d) + static_cast<uint64_t>(t) / 2) / static_cast<uint64_t>(t) +
                       minimum_;
    return static_cast<uint32_t>(std::min<uint64_t>(p, MaxPosition()));
}

void CScroller::Layout() {
    if (!created_) return;
    const bool v = IsVertical();
    const int32_t length = v ? rect_.h : rect_.w;
    const int32_t thickness = v ? rect_.w : rect_.h;
    const int32_t track = TrackLength();
    auto place = [&](CView& part, int32_t along, int32_t extent) {
        part.SetRect(v ? VxRect{0, along, thickness, extent} : VxRect{along, 0, extent, thickness});
    };
    place(first_, 0, kScrollArrowSize);
    place(second_, length - kScrollArrowSize, kScrollArrowSize);
    place(track_, kScrollArrowSize, std::max(track, 1));
    int32_t len = static_cast<int32_t>(Scaled(page_, track));
    int32_t start = kScrollArrowSize + static_cast<int32_t>(Scaled(position_, track));
    if (len < kScrollMinThumb) {
        // The growth is split over both sides: a thumb 6 short of the minimum starts 3 earlier.
        // The clamp below then keeps it inside the track.
        start -= (kScrollMinThumb - len) / 2;
        len = kScrollMinThumb;
    }
    start = std::clamp(start, kScrollArrowSize, std::max(kScrollArrowSize + track - len, kScrollArrowSize));
    thumbSpan_ = {start, len};
    place(thumb_, start, len);
    thumb_.SetVisible(IsEnabled() && HasFlag(kViewShown));
}

void CScroller::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    Layout();
}

void CScroller::Refresh() {
    if (!IsEnabled()) return;
    Layout();
    CView::Refresh();
}

void CScroller::OnMouseMove(VxPoint p) {
    if (!IsEnabled() || !ContainsPoint(p)) return;
    Layout();
    CView::OnMouseMove(p);
}

void CScroller::OnLButtonDown(VxPoint p) {
    if (!IsEnabled() || !ContainsPoint(p)) return;
    Layout();
    CView::OnLButtonDown(p);
}

void CScroller::OnLButtonUp(VxPoint p) {
    if (!IsEnabled() || !ContainsPoint(p)) return;
    Layout();
    CView::OnLButtonUp(p);
}

void CScroller::OnRepeatPress(VxPoint p) {
    if (!IsEnabled()) return;
    CView::OnRepeatPress(p);
}

// Returns false for an unknown code, and OnEvent then keeps the click from the parent. A known
// code counts as handled even if position_ was already at its limit.
bool CScroller::HandleCommand(int32_t code, const ViewNotification&) {
    switch (code) {
        case kScrollLineUp:
        case kScrollLineLeft:
            if (position_ > minimum_) --position_;
            break;
        case kScrollLineDown:
        case kScrollLineRight:
            if (position_ < MaxPosition()) ++position_;
            break;
        case kScrollThumbVertical:
        case kScrollThumbHorizontal:
            position_ = PositionFromThumb((IsVertical() ? thumb_.Rect().y : thumb_.Rect().x) - kScrollArrowSize);
            break;
        case kScrollPageUp:
        case kScrollPageLeft:
            // Tested before subtracting because the values are unsigned: position 5 with a page of
            // 10 goes to minimum_ and does not wrap around.
            position_ = position_ >= minimum_ + page_ ? position_ - page_ : minimum_;
            break;
        case kScrollPageDown:
        case kScrollPageRight:
            position_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{position_} + page_, MaxPosition()));
            break;
        case kScrollRelayout - 0:
            break;
        default:
            return false;
    }
    fine_ = 0;
    // After a drag the thumb stays where the pointer put it; a layout would move it to the place
    // of the nearest whole position.
    if (code != kScrollThumbVertical && code != kScrollThumbHorizontal) Layout();
    return true;
}

// Collects pixels until they make whole steps of step_. With step_ 20 and nothing pending, 45
// pixels move the position by 2 and leave 5; division truncates towards zero, so -45 gives -2 and
// -5.
void CScroller::ScrollPixels(int32_t pixels, bool end) {
    if (page_ >= total_) return;
    pending_ += pixels;
    const int32_t s = step_ < 1 ? 1 : step_;
    const int64_t moved = int64_t{position_} + pending_ / s;
    fine_ = pending_ % s;
    pending_ = pending_ % s;
    position_ = static_cast<uint32_t>(std::clamp<int64_t>(moved, minimum_, MaxPosition()));
    if ((position_ <= minimum_ && pending_ <= 0) || (int64_t{position_} >= int64_t{total_} - 1 && pending_ >= 0))
        fine_ = 0;
    if (end) pending_ = 0;
    Layout();
}

void CScroller::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        if (n.id == kScrollRelayout) {
            Layout();
            return;
        }
        if (!HandleCommand(n.id - id_, n)) return;
        if (CView* parent = Parent()) CView::ForwardEvent(parent, n);
    }
}

// ---- vertical and horizontal -----------------------------------------------------

bool CVScrollBar::Create(int32_t priority, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator) {
    return CScroller::Create(true, false, priority, rect, parent, allocator);
}

bool CHScrollBar::Create(int32_t priority, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator) {
    return CScroller::Create(false, false, priority, rect, parent, allocator);
}

namespace {

// The raw thumb and track codes as the position codes of one orientation.
ViewNotification Translate(const CScroller& bar, const ViewNotification& n, bool vertical) {
    // Works on a copy, and the parent receives that translated id. With a thumb span of start 40
    // and length 20, a track click at 39 pages back, 40 to 59 counts as the thumb, and 60 pages
    // on. Arrow ids pass unchanged.
    ViewNotification t = n;
    const int32_t code = n.id - bar.Id();
    const int32_t thumbCode = vertical ? kScrollThumbVertical : kScrollThumbHorizontal;
    if (code == kScrollThumbMoved) {
        t.id = bar.Id() + thumbCode;
    } else if (code == kScrollTrack) {
        const VxPoint abs = bar.GetAbsolutePosition();
        const int32_t at = vertical ? n.pos.y - abs.y : n.pos.x - abs.x;
        const VxPoint span = bar.ThumbSpan();
        if (at < span.x) t.id = bar.Id() + (vertical ? kScrollPageUp : kScrollPageLeft);
        else if (at >= span.x + span.y) t.id = bar.Id() + (vertical ? kScrollPageDown : kScrollPageRight);
        else t.id = bar.Id() + thumbCode;
    }
    return t;
}

}  // namespace

void CVScrollBar::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Wheel)) {
        // Multiplying by step_ turns wheel units into positions: with step_ 20, a value of 1 is
        // -20 pixels, one position back.
        ScrollPixels(-step_ * n.value, false);
        return;
    }
    if (n.Is(ViewNotify::Gesture)) {
        int32_t dx = n.dx, dy = n.dy;
        SnapToMainAxis(dx, dy);
        // The sign is turned: a dy of -30 scrolls 30 pixels on. In a gesture n.id carries flags,
        // not a view id.
        ScrollPixels(-dy, (static_cast<uint32_t>(n.id) & kGestureEnd) != 0);
        return;
    }
    CScroller::OnEvent(n.Is(ViewNotify::Click) ? Translate(*this, n, true) : n);
}

void CHScrollBar::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Gesture)) {
        int32_t dx = n.dx;
        // A mostly vertical gesture counts as no movement: with dx 2, a dy of 21 is over 10 * 2
        // and dx becomes 0, while 20 still scrolls. ScrollPixels is called all the same, so the
        // end flag takes effect.
        if (int64_t{n.dy < 0 ? -n.dy : n.dy} > 10 * int64_t{dx < 0 ? -dx : dx}) dx = 0;
        ScrollPixels(-dx, (static_cast<uint32_t>(n.id) & kGestureEnd) != 0);
        return;
    }
    // Wheel events also come here and CScroller ignores them, as it handles clicks only.
    CScroller::OnEvent(n.Is(ViewNotify::Click) ? Translate(*this, n, false) : n);
}

/*
 * Maps a position in the stack to a picture's rectangle, opacity and brightness, and passes a
 * click on the middle picture to the linked window. The constructor fixes the pitch and the middle
 * slot, and StackRange derives the shared limits from them. Bump supplies the curve for width,
 * opacity and brightness. A position outside the stack leaves the output untouched, so a caller
 * must not expect it to be filled.
 */
#include "ui/lists/pictures/LappedImageList.h"

#include <algorithm>

#include "graphics/Surface.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/pictures/ImageListBtn.h"

namespace {

constexpr int32_t kStackSpareButtons = 2;  // one spare slot at each end of the stack

// List-context actions of a centre click by display kind.
constexpr int32_t kActionAccept = 0;
constexpr int32_t kActionDetails = 7;
constexpr int32_t kActionEditor = 10;

}  // namespace

CLappedImageList::CLappedImageList(const VxRect& rect, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                                   ListItem* items, int32_t selectionLimit, int32_t visibleCount, CView* parent,
                                   zngl::IMemoryAllocator* allocator, int32_t buttonWidth, int32_t buttonHeight,
                                   int32_t endWidth, int32_t endHeight, int32_t centreWidth, int32_t centreHeight)
    : CImageListBase(rect, basePriority, itemCount, recordCapacity, items, selectionLimit, parent, allocator,
                     buttonWidth, buttonHeight),
      endWidth_(endWidth),
      endHeight_(endHeight),
      centreWidth_(centreWidth),
      centreHeight_(centreHeight) {
    visibleCount_ = ClampVisibleCount(visibleCount, kStackSpareButtons);
    buttonCount_ = visibleCount_ + kStackSpareButtons;
    firstSlot_ = lastSlot_ = buttonCount_ / 2;
    horizontal_ = false;
    hasScrollBar_ = false;
    frameVisible_ = false;
    area_ = rect;
    // Twice the free height is spread over the visible pictures, so that half of vp equals the
    // vertical travel. A height of 500, end pictures 100 high and 8 visible give a pitch of 100, a
    // vp of 800 and a travel of 400.
    pitch_ = 2 * (rect.h - endHeight_) / std::max(visibleCount_, 1);
}

CLappedImageList::~CLappedImageList() = default;

void CLappedImageList::ComputeLayout() {
    // The layout is fixed at construction; an empty list shrinks the last slot, which
    // comes back with the items.
    lastSlot_ = firstSlot_;
}

int32_t CLappedImageList::Bump(int32_t x, int32_t a, int32_t b, int32_t c, int32_t d) {
    // The curve is 0 at x = b and at x = a - b and would peak at c + d halfway between. The limit
    // d cuts it off, so a larger c gives steeper sides and a wider flat top.
    const int32_t w = a - 2 * b;
    if (w == 0) return d;  // the top of the range: callers stay within it
    const float af = static_cast<float>(c) + static_cast<float>(d);
    const float wf = static_cast<float>(w);
    const float xf = static_cast<float>(x - b);
    const float v = 4.0f * af * xf / wf - 4.0f * af * xf * xf / (wf * wf);
    if (!(v < static_cast<float>(d))) return d;
    if (v < 0.0f) return 0;
    return static_cast<int32_t>(v);
}

CLappedImageList::Range CLappedImageList::StackRange() const {
    Range r;
    const int64_t total = int64_t{pitch_} * buttonCount_;
    r.total = static_cast<int32_t>(total);
    r.vp = visibleCount_ * pitch_;
    // With pitch 100, 8 visible pictures and 10 buttons: total 1000, vp 800, l 100, r 900 and c
    // 400.
    r.l = (r.total - r.vp) / 2;
    r.r = r.total - r.l;
    r.c = r.total / 2 - r.l;
    return r;
}

void CLappedImageList::GetSlotRect(int32_t pos, VxRect* out) const {
    const Range rg = StackRange();
    if (!out || pos < 0 || pos >= rg.total || endWidth_ == 0) return;
    const int32_t listW = Rect().w;
    if (pos < rg.l) {
        *out = {listW, 0, endWidth_, endHeight_};  // just beyond the right edge
        return;
    }
    if (pos > rg.r) {
        *out = {listW - endWidth_ / 2, rg.vp / 2, endWidth_, endHeight_};
        return;
    }
    const int32_t q = pos - rg.l;
    if (rg.c == 0) return;
    const int32_t d = q > rg.c ? 2 * rg.c - q : q;  // distance to the nearer end
    // The vertical place: quadratic towards each end, so the pictures bunch up there.
    int64_t t = int64_t{d} * d / std::max(rg.vp, 1);
    // Mirrors the lower half so that both halves meet in the middle. With vp 800, q = 200, 400,
    // 600 and 800 give t = 50, 200, 350 and 400.
    if (q > rg.c) t = rg.vp / 2 - t;
    const int32_t pct = centreWidth_ * 100 / std::max(endWidth_, 1);
    const int32_t grown = pct * endWidth_ / 100 - endWidth_;
    // Bump is 0 in the middle and reaches grown at the ends, so it takes the growth away again.
    // For end width 100, centre width 200 and c 400, the width is 200 at d = 400, 125 at d = 200
    // and 100 at d = 0.
    const int32_t width = grown + endWidth_ - Bump(rg.c - d, rg.vp, 0, 0, grown);
    const int32_t height = static_cast<int32_t>(int64_t{width} * endHeight_ / std::max(endWidth_, 1));
    const int32_t off = GetSlotOffset(width);
    const int32_t x = listW - width + off;
    // Taking off half the height keeps the picture's centre at the same place whatever its size.
    const int32_t y = static_cast<int32_t>(t) - height / 2 + endHeight_ / 2 - 17 + off;
    *out = {x, y, width, height};
}

void CLappedImageList::GetSlotAlpha(int32_t pos, uint8_t* out) const {
    const Range rg = StackRange();
    if (!out || pos < 0 || pos >= rg.total) return;
    // Half the width of the opaque zone. With 8 visible pictures and pitch 100 it is 350, so
    // positions 151 to 849 of 1000 are opaque; position 150 already drops to 55.
    const int32_t band = ((visibleCount_ - 2) / 2) * pitch_ + pitch_ / 2;
    if (rg.total / 2 - band < pos && pos < rg.total / 2 + band) {
        *out = 255;
        return;
    }
    *out = static_cast<uint8_t>(std::min(Bump(pos, rg.total - 1, 5 * pitch_ / 4, 3 * pitch_, 127), 127));
}

void CLappedImageList::GetSlotColour(int32_t pos, uint32_t* out) const {
    const Range rg = StackRange();
    if (!out || pos < 0 || pos >= rg.total) return;
    // Brightness runs from 8 at the ends to at most 64 and goes equally into the three low bytes.
    // With total 1000 and pitch 100, position 225 gives 8 and position 500 gives 63.
    const uint32_t v = static_cast<uint32_t>(Bump(pos, rg.total - 1, 9 * pitch_ / 4, 0, 56) + 8);
    *out = 0x40000000u | v << 16 | v << 8 | v;
}

void CLappedImageList::GetContentRect(const VxRect* slot, VxRect* out) const {
    if (slot && out) *out = {0, 0, slot->w, slot->h};
}

void CLappedImageList::OnButtonIndexClicked(int32_t buttonIndex) {
    ILinkedListWindow* w = linkedListWindow_;
    if (!w || itemCount_ <= 0 || ItemOfButton(buttonIndex) != topItem_) return;
    const int32_t item = topItem_;
    const int32_t kind = w->DisplayKind();
    if (kind >= 0 && kind <= 3 && w->HasLineDrawer()) {
        // In a single choice a click on the selected row does not clear it.
        const bool keepsChoice = w->SelectionMode() == 1 && w->SelectionLimit() == 1;
        if (w->IsRowSelected(item) && !keepsChoice) {
            w->SetRowSelected(item, false);
        } else {
            // A full selection refuses another row, except with a limit of 1, where the click is
            // let through although a row is already selected.
            const bool allowed = item >= 0 && item < w->RowCount() && w->IsRowEnabled(item) &&
                                 (w->SelectedCount() < w->SelectionLimit() || w->SelectionLimit() == 1);
            if (allowed) w->SetRowSelected(item, true);
        }
        Relayout();
        w->RedrawLines();
    }
    ListContextHolder& holder = GetListContextHolder();
    // Kinds 0 and 3 come here after the selection step above, kind 4 without it; kinds 1 and 2
    // only select.
    switch (kind) {
        case 0:
            w->EndWait(item);
            holder.RequestAction(kActionAccept);
            break;
        case 3:
        case 4:
            w->EndWait(item);
            holder.RequestAction(kind == 3 ? kActionDetails : kActionEditor);
            holder.TellChosenLine(item);
            break;
        default:
            break;
    }
}

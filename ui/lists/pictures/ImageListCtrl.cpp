/*
 * Turns an offset along the strip into a button's rectangle and opacity, and a click into a change
 * of selection. Both constructors set the counts and margins first and then run ComputeLayout,
 * which fixes the area, the pitch and the visible slots. VisibleRange derives the offsets l and r
 * from these; GetSlotRect and GetSlotAlpha both measure against them, so a picture shrinks and
 * fades over the same stretch. The two value pairs are kept here and handed on to the buttons.
 */
#include "ui/lists/pictures/ImageListCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/Surface.h"
#include "ui/lists/pictures/ImageListBtn.h"

namespace {

constexpr int32_t kStripSpareButtons = 4;  // two spare slots on each side of the visible ones

// Limits the count so that it and the spare slots together fit in kMaxButtons. The first
// constructor needs the result for the base class's rectangle, before visibleCount_ has been set.
int32_t PoolVisible(int32_t visible) { return std::clamp(visible, 0, CImageListBase::kMaxButtons - kStripSpareButtons); }

std::array<int32_t, 2> PairOf(const int32_t* p) { return p ? std::array<int32_t, 2>{p[0], p[1]} : std::array<int32_t, 2>{}; }

}  // namespace

CImageListCtrl::CImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                               ListItem* items, int32_t selectionLimit, const int32_t* pairA, const int32_t* pairB,
                               int32_t visibleCount, CView* parent, zngl::IMemoryAllocator* allocator,
                               int32_t buttonWidth, int32_t buttonHeight)
    : CImageListBase({position.x, position.y, (buttonWidth + 2) * PoolVisible(visibleCount) + 94, buttonHeight + 30},
                     basePriority, itemCount, recordCapacity, items, selectionLimit, parent, allocator, buttonWidth,
                     buttonHeight) {
    horizontal_ = true;
    hasScrollBar_ = true;
    visibleCount_ = ClampVisibleCount(visibleCount, kStripSpareButtons);
    buttonCount_ = visibleCount_ + kStripSpareButtons;
    valuePairA_ = PairOf(pairA);
    valuePairB_ = PairOf(pairB);
    // Must come last, because it reads the counts and sizes set above. Inside a constructor the
    // call reaches this class's version, not that of a derived list.
    ComputeLayout();
}

CImageListCtrl::CImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                               ListItem* items, const int32_t* pairA, const int32_t* pairB, int32_t spacing,
                               CView* parent, zngl::IMemoryAllocator* allocator, int32_t buttonWidth,
                               int32_t buttonHeight, int32_t sideMargin, int32_t topMargin)
    : CImageListBase({position.x, position.y, 4 * buttonWidth + 3 * spacing + 2 * sideMargin,
                      buttonHeight + topMargin + 24},
                     basePriority, itemCount, recordCapacity, items, 1, parent, allocator, buttonWidth, buttonHeight) {
    horizontal_ = true;
    hasScrollBar_ = true;
    visibleCount_ = 4;
    buttonCount_ = visibleCount_ + kStripSpareButtons;
    spacing_ = spacing;
    sideMargin_ = sideMargin;
    topMargin_ = topMargin;
    valuePairA_ = PairOf(pairA);
    valuePairB_ = PairOf(pairB);
    ComputeLayout();
}

CImageListCtrl::~CImageListCtrl() = default;

void CImageListCtrl::ComputeLayout() {
    const int32_t k = std::min(itemCount_, visibleCount_);
    if (k > 0) {
        int32_t w = buttonWidth_ * k + (k - 1) * spacing_;
        area_ = {Rect().x, Rect().y, w, topMargin_ + buttonHeight_ + 24};
        // The width is cut to a multiple of k so that the pitch is a whole number, and half of the
        // cut moves the area right. Three buttons 100 wide with spacing 4 give 308: 2 are cut, x
        // moves by 1, w becomes 306 and the pitch 102.
        const int32_t rem = w % k;
        w -= rem;
        area_.x += rem / 2;
        area_.w = w;
        pitch_ = w / k;
    } else {
        area_ = Rect();
        pitch_ = 2;
    }
    // Centres the visible slots in the pool: 4 visible of 8 buttons gives slots 2 to 5. This uses
    // visibleCount_, not k, so a short list keeps the same slots.
    firstSlot_ = (buttonCount_ - visibleCount_) / 2;
    lastSlot_ = firstSlot_ + visibleCount_ - 1;
}

CImageListCtrl::Range CImageListCtrl::VisibleRange() const {
    const int32_t k = std::min(itemCount_, visibleCount_);
    Range r;
    const int64_t total = int64_t{pitch_} * SlotSpan();
    r.a = (k - 1) * pitch_;
    // What the visible travel leaves over is split between both sides, so total - r equals l. With
    // pitch 102, three pictures and a slot span of 7, total is 714, a 204, l 255 and r 459.
    r.l = static_cast<int32_t>((total - r.a) / 2);
    r.r = static_cast<int32_t>(total - r.l);
    return r;
}

void CImageListCtrl::GetSlotRect(int32_t pos, VxRect* out) const {
    if (!out || pos < 0 || int64_t{pos} >= int64_t{pitch_} * SlotSpan()) return;
    const Range rg = VisibleRange();
    const int64_t w0 = area_.w - buttonWidth_;  // the travel of a button's left edge
    int64_t x = (int64_t{pos} - rg.l) * w0;
    // With one item a is 0, but w0 is 0 too, so x is already 0 without the division.
    if (rg.a > 0) x /= rg.a;
    int32_t y = topMargin_;
    int32_t w = buttonWidth_;
    int32_t h = buttonHeight_;
    const auto shrink = [&](double s) {
        y += static_cast<int32_t>(buttonHeight_ * (1.0 - s) * 0.5);
        w = static_cast<int32_t>(buttonWidth_ * s) + 1;
        h = static_cast<int32_t>(buttonHeight_ * s) + 1;
    };
    if (rg.l < rg.r && pos < rg.l) {
        // Leaving on the left: shrinking towards half size, drifting at 35 %.
        const double t = static_cast<double>(rg.l - pos) / rg.l;
        const double s = 1.0 - t / 2.0;
        // x is negative here. The first term moves the picture right by the width it loses, the
        // second adds 35 % of x.
        const int64_t x2 = static_cast<int64_t>(buttonWidth_ * (1.0 - s)) - static_cast<int64_t>(-0.35 * x);
        shrink(s);
        // While the slowed and the plain x differ by less than 2, the picture stays at the edge in
        // full size. All four values are set again because shrink has already changed three of
        // them.
        if (std::llabs(x2 - x) < 2) {
            x = 0;
            y = topMargin_;
            w = buttonWidth_;
            h = buttonHeight_;
        } else {
            x = x2;
        }
    } else if (rg.l < rg.r && pos > rg.r) {
        // Dividing by l is right on this side too, as the stretch beyond r is also l long.
        const double t = static_cast<double>(pos - rg.r) / rg.l;
        const double s = 1.0 - t / 2.0;
        const int64_t x2 = static_cast<int64_t>(static_cast<double>(x - w0) * 0.35 + static_cast<double>(w0));
        shrink(s);
        if (std::llabs(x2 - x) < 2) {
            x = w0;
            y = topMargin_;
            w = buttonWidth_;
            h = buttonHeight_;
        } else {
            x = x2;
        }
    } else if (pos >= rg.r - 2) {
        x = w0 - (w0 % 2);  // the right end at an even x
    }
    *out = {static_cast<int32_t>(x) + sideMargin_, y, w, h};
}

void CImageListCtrl::GetSlotAlpha(int32_t pos, uint8_t* out) const {
    if (!out) return;
    const Range rg = VisibleRange();
    double a = 255.0;
    // Opacity falls in a straight line to 0 at the strip's end: halfway between l and 0 it is 127.
    // The test of l guards the division.
    if (pos < rg.l && rg.l > 0)
        a = 255.0 * (1.0 - static_cast<double>(rg.l - pos) / rg.l);
    else if (pos > rg.r && rg.l > 0)
        a = 255.0 * (1.0 - static_cast<double>(pos - rg.r) / rg.l);
    *out = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(a), 0, 255));
}

void CImageListCtrl::GetSlotColour(int32_t /*pos*/, uint32_t* out) const {
    if (out) *out = kNeutralColour;
}

void CImageListCtrl::GetContentRect(const VxRect* slot, VxRect* out) const {
    if (slot && out) *out = {0, 0, buttonWidth_, buttonHeight_};
}

void CImageListCtrl::OnButtonIndexClicked(int32_t buttonIndex) {
    if (itemCount_ <= 0) return;
    const int32_t item = ItemOfButton(buttonIndex);
    SelectItem(item, !IsItemSelected(item));
}

void CImageListCtrl::SetButtonsValuePairs(const int32_t* pairA, const int32_t* pairB) {
    for (size_t k = 0; k < 2; ++k) {
        // A null pair leaves the stored one as it is, and the buttons then get those earlier
        // values again.
        if (pairA) valuePairA_[k] = pairA[k];
        if (pairB) valuePairB_[k] = pairB[k];
    }
    for (auto& b : buttons_)
        if (b) b->SetValuePairs(valuePairA_.data(), valuePairB_.data());
}

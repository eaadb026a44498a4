/*
 * Draws a panel from sprites that own a surface apiece: slot 0 holds the frame picture, the other
 * slots hold texts. Create makes the items the layout asks for and then paints the frame, because
 * the shape of the bar depends on which items exist. The bar's geometry comes from free functions
 * that work on numbers alone, and DrawFrame turns their pieces into image copies. The text setters
 * meet in SetItemText, which keeps the string and redraws that one surface. Extra items and then
 * their marks come after Create, since a mark is painted into the frame beside an item that must
 * already exist.
 */
#include "ui/inputs/ValuePanel.h"

#include <algorithm>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/RingStringBuffer.h"
#include "graphics/text/TextArea.h"
#include "ui/lists/ColumnDescriptor.h"

namespace {

constexpr const char* kArrowText = "\x81\xA8";  // "→"
constexpr int32_t kItemHeight = 36;

}  // namespace

namespace valuepanel {

// The result is the first of five consecutive image ids. Without kPanelAltBar it is 614 in set 46
// whether or not there is a value; with it the two cases use separate runs, 628 to 632 and 633 to
// 637.
int32_t BarBase(int32_t flags, bool hasValue, int32_t* imageSet) {
    int32_t set = 46, base = 614;
    if (flags & kPanelAltBar) {
        set = hasValue ? 48 : 49;
        base = hasValue ? 628 : 633;
    }
    if (imageSet) *imageSet = set;
    return base;
}

std::vector<BarPiece> BarPieces(int32_t base, const std::array<int32_t, 5>& w, const ValuePanelLayout& layout,
                                int32_t viewWidth, bool hasValue, int32_t valueArea) {
    std::vector<BarPiece> pieces;
    // Example: captionX 0, captionWidth 100 and widths 30 and 40 for B and B + 1 give pieces at 0
    // (30 wide), 30 (40 wide) and 70 (30 wide, cut to fit).
    const int32_t captionEnd = std::max(0, layout.captionX + layout.captionWidth);
    // The caption part: image B, then B + 1 repeated, each clipped to what remains.
    int32_t x = std::min(w[0], captionEnd);
    if (x > 0) pieces.push_back({0, base, 0, x});
    // A width of 0 stands for an image DrawFrame could not get. Without the test x would stop
    // advancing and the loop would not end.
    while (x < captionEnd && w[1] > 0) {
        const int32_t part = std::min(w[1], captionEnd - x);
        pieces.push_back({x, base + 1, 0, part});
        x += part;
    }
    x = captionEnd;
    if (!hasValue) {
        pieces.push_back({x, base + 2, 0, std::min(10, w[2])});
        return pieces;
    }
    const int32_t a = std::max(valueArea, viewWidth - w[2] - w[4] - x + 10);
    pieces.push_back({x, base + 2, 0, w[2]});
    x += w[2];
    if (w[2] - 20 < a) {
        // n is the width to fill with image B + 3: its first 10 columns once, then columns 10 to
        // 19 repeated. The count rounds up, so n = 25 gives 10 + 2 * 10 = 30 pixels, and the
        // closing piece follows where the fill ends.
        const int32_t n = a - w[2] + 20;
        pieces.push_back({x, base + 3, 0, 10});
        x += 10;
        if (n > 10) {
            const int32_t more = (n - 11) / 10 + 1;
            for (int32_t i = 0; i < more; ++i, x += 10) pieces.push_back({x, base + 3, 10, 10});
        }
    }
    pieces.push_back({x, base + 4, 0, w[4]});
    return pieces;
}

// Both flags may be set together: "+5" then gives 2, "-5" gives 1 and "5" keeps the item's style.
// An empty text passes too, as its first character is the terminator.
int TextStyleFor(int32_t flags, int itemStyle, const char* text) {
    if (!text) return itemStyle;
    if ((flags & kPanelPlusStyle) && text[0] == '+') return 2;
    if ((flags & kPanelMinusStyle) && text[0] == '-') return 1;
    return itemStyle;
}

}  // namespace valuepanel

CParamView2::CParamView2() {
    flags_ = kViewShown | kViewInput | kViewPassUp;
    drawnStyles_.fill(-1);
}

CParamView2::~CParamView2() { CParamView2::Release(); }

// Places the sprite in absolute coordinates, so the view must be set up under its parent first.
// Geometry, alignment and style are stored once the surface exists; a failure leaves them as they
// were.
bool CParamView2::MakeItem(int item, int32_t x, int32_t width, int32_t height, int alignment, int style,
                           int32_t priority) {
    const size_t i = static_cast<size_t>(item);
    const VxPoint abs = GetAbsolutePosition();
    if (!items_[i].CreateSurface(allocator_, {abs.x + x, abs.y}, priority, {width, height}, this, true)) return false;
    items_[i].AddToCurrentScreen();
    xs_[i] = x;
    widths_[i] = width;
    aligns_[i] = alignment;
    styles_[i] = style;
    return true;
}

bool CParamView2::Create(zngl::IMemoryAllocator* allocator, const VxRect& rect, int32_t id, int32_t priority,
                         const ValuePanelLayout& layout, CView* parent) {
    // A second call changes nothing; another layout needs a Release first.
    if (created_) return true;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    Setup(a, id, priority, rect, parent);
    created_ = true;
    layout_ = layout;
    textTop_ = (layout.flags & kPanelThreeSlice) ? 5 : 8;
    arrowWidth_ = 20;
    MakeItem(kFrame, 0, rect.w, rect.h, 0, 0, priority);
    if (layout.captionWidth > 0)
        MakeItem(kCaption, layout.captionX, layout.captionWidth, rect.h, layout.captionAlign,
                 (layout.flags & kPanelThreeSlice) ? 7 : 6, priority + 1);
    if (layout.valueWidth > 0) {
        if (layout.flags & kPanelTwoValues) {
            // The arrow's 20 pixels come off first and the halves round down: valueWidth 201 gives
            // 90 + 20 + 90, with one pixel left over. The layout's alignment goes to the second
            // value; the first has alignment 0.
            const int32_t half = (layout.valueWidth - arrowWidth_) / 2;
            MakeItem(kValue, layout.valueX, half, kItemHeight, 0, 0, priority + 1);
            if (MakeItem(kArrow, layout.valueX + half, arrowWidth_, kItemHeight, 0, 0, priority + 1))
                SetItemText(kArrow, kArrowText);
            MakeItem(kSecondValue, layout.valueX + half + arrowWidth_, half, kItemHeight, layout.valueAlign, 0,
                     priority + 1);
        } else {
            MakeItem(kValue, layout.valueX, layout.valueWidth, kItemHeight, layout.valueAlign, 0, priority + 1);
        }
    }
    // Last, because DrawFrame reads HasItem(kValue) and the widths of the arrow and the second
    // value.
    DrawFrame();
    return true;
}

// Texts, styles and positions are kept here, so after a release HasItem tells what exists, not
// those arrays.
void CParamView2::Release() {
    if (created_) {
        created_ = false;
        for (CImageSprite& s : items_) s.ReleaseSurface();
        marks_ = {};
        drawnStyles_.fill(-1);
        lastBar_.clear();
    }
    CView::Release();
}

void CParamView2::CreateExtraItems(const ValuePanelExtraItem* records, int count) {
    if (!created_ || !records || count < 1 || count > kExtraItems) return;
    for (int i = 0; i < count; ++i) {
        const ValuePanelExtraItem& r = records[i];
        // A skipped record leaves its slot empty and does not shift the rest: widths 50, 0, 50
        // fill extra items 0 and 2.
        if (r.width < 1) continue;
        if (MakeItem(kFirstExtra + i, r.x, r.width, kItemHeight, r.alignment, 0, priority_ + 1))
            marks_[static_cast<size_t>(i)] = r.markFlag != 0;
    }
}

// Repaints the frame from an empty surface. That also wipes marks drawn earlier, so
// DrawExtraItemMarks calls this first and its marks do not pile up. If both slice flags are set,
// the nine-slice frame wins.
void CParamView2::DrawFrame() {
    CVexorSurface* frame = items_[kFrame].OwnSurface();
    if (!frame) return;
    frame->Clear();
    const int32_t w = rect_.w, h = rect_.h;
    CVexorSurface* target = frame;
    if (layout_.flags & kPanelNineSlice) {
        LoadImageSet(69);
        BuildFramedSurface(726, 734, &target, {0, 0, w, h}, FrameLayout::Auto, allocator_);
        ReleaseImageSet(69);
    } else if (layout_.flags & kPanelThreeSlice) {
        LoadImageSet(71);
        BuildFramedSurface(744, 746, &target, {0, 0, w, h}, FrameLayout::Horizontal, allocator_);
        ReleaseImageSet(71);
    } else {
        const bool hasValue = HasItem(kValue);
        int32_t set = 0;
        const int32_t base = valuepanel::BarBase(layout_.flags, hasValue, &set);
        LoadImageSet(set);
        std::array<int32_t, 5> widths{};
        for (int i = 0; i < 5; ++i) {
            VxRect r;
            widths[static_cast<size_t>(i)] = GetImageSurface(base + i, &r) ? r.w : 0;
        }
        int32_t area = layout_.valueWidth;
        if (layout_.flags & kPanelTwoValues) area += widths_[kArrow] + widths_[kSecondValue];
        lastBar_ = valuepanel::BarPieces(base, widths, layout_, w, hasValue, area);
        for (const BarPiece& p : lastBar_) {
            VxRect src;
            CVexorSurface* image = GetImageSurface(p.image, &src);
            if (!image || p.width < 1) continue;
            // The width is cut to the columns the image has right of srcX: 10 wanted from column
            // 10 of an image 16 wide leaves 6. The target takes the same width, so a piece is
            // stretched in height alone.
            const VxRect from{src.x + p.srcX, src.y, std::min(p.width, src.w - p.srcX), src.h};
            if (from.w < 1) continue;
            StretchImage(frame, {p.x, 0, from.w, h}, image, from, BlitOp::Copy);
        }
        ReleaseImageSet(set);
    }
    MarkSurfaceWritten(*frame);
    items_[kFrame].Invalidate();
}

void CParamView2::DrawExtraItemMarks() {
    if (!created_) return;
    DrawFrame();
    CVexorSurface* frame = items_[kFrame].OwnSurface();
    if (!frame) return;
    const int32_t mark = (layout_.flags & kPanelAltBar) ? 894 : 893;
    KeepImageSetDecoded(83);  // the dialogs' shared set
    LoadImageSet(83);
    VxRect r;
    if (GetImageSurface(mark, &r)) {
        for (int i = 0; i < kExtraItems; ++i)
            if (marks_[static_cast<size_t>(i)] && HasItem(kFirstExtra + i))
                DrawImageById(mark, {xs_[static_cast<size_t>(kFirstExtra + i)] - 20, 0, r.w, r.h}, frame);
    }
    ReleaseImageSet(83);
    MarkSurfaceWritten(*frame);
    items_[kFrame].Invalidate();
}

void CParamView2::DrawItemFrames(CVexorSurface* target, int blitMode, int32_t dx, int32_t dy) {
    if (!target) return;
    // The frame has index 0 and so goes down first, with the texts over it.
    for (int i = 0; i < kItems; ++i) {
        CVexorSurface* s = ItemSurface(i);
        if (!s) continue;
        const VxRect src = items_[static_cast<size_t>(i)].SourceRect();
        StretchImage(target, {rect_.x + dx + xs_[static_cast<size_t>(i)], rect_.y + dy, src.w, src.h}, s, src,
                     static_cast<BlitOp>(blitMode));
    }
}

void CParamView2::SetItemText(int item, const char* text) {
    if (item < 0 || item >= kItems) return;
    // Kept even when the item has no surface, so ItemText can answer without a drawing.
    texts_[static_cast<size_t>(item)] = text ? text : "";
    CVexorSurface* s = ItemSurface(item);
    if (!s) return;
    const size_t i = static_cast<size_t>(item);
    s->Clear();
    drawnStyles_[i] = -1;
    if (text && *text) {
        CTextArea area;
        area.InitOnSurface(s);
        const int style = valuepanel::TextStyleFor(layout_.flags, styles_[i], text);
        area.ApplyTextStyle(style);
        area.SetFontSize(0);
        const int align = aligns_[i];
        // The x the text is aligned to: for an item 120 wide, 120 with alignment 1, 60 with 2 and
        // 0 otherwise.
        const int32_t x = align == 1 ? widths_[i] : align == 2 ? widths_[i] / 2 : 0;
        // The text goes through "%s", so a percent sign in it is drawn as it stands.
        area.DrawAlignedText(x, textTop_, align, "%s", text);
        drawnStyles_[i] = style;
    }
    MarkSurfaceWritten(*s);
    items_[i].Invalidate();
}

void CParamView2::SetCaptionNumber(int32_t number) { SetItemText(kCaption, FormatNumber(number)); }
void CParamView2::SetValueNumber(int32_t number) { SetItemText(kValue, FormatNumber(number)); }

void CParamView2::SetCaptionFromObject(const ColumnDescriptor* column) {
    if (column) SetItemText(kCaption, ColumnCaption(column));
}

void CParamView2::SetValueFromObject(const ColumnDescriptor* column, const void* record) {
    if (column) SetItemText(kValue, ColumnText(column, record));
}

void CParamView2::SetTwoTexts(const char* first, const char* second) {
    SetItemText(kValue, first);
    SetItemText(kSecondValue, second);
}

void CParamView2::SetTwoNumbers(int32_t first, int32_t second) {
    SetItemText(kValue, FormatNumber(first));
    SetItemText(kSecondValue, FormatNumber(second));
}

void CParamView2::SetExtraItemText(int index, const char* text) {
    // Checked here because SetItemText tests the sum alone: index -3 would pass there as slot 2,
    // the value.
    if (index < 0 || index >= kExtraItems) return;
    SetItemText(kFirstExtra + index, text);
}

void CParamView2::SetExtraItemNumber(int index, int32_t number) {
    if (index < 0 || index >= kExtraItems) return;
    SetItemText(kFirstExtra + index, FormatNumber(number));
}

VxRect CParamView2::ItemRect(int item) const {
    if (!HasItem(item)) return {};
    const size_t i = static_cast<size_t>(item);
    return {xs_[i], 0, widths_[i], items_[i].Rect().h};
}

void CParamView2::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite& s : items_)
        if (s.OwnSurface()) s.SetVisible(on);
}

void CParamView2::SetAlpha(uint8_t alpha) {
    CView::SetAlpha(alpha);
    for (CImageSprite& s : items_)
        if (s.OwnSurface()) s.SetAlpha(alpha);
}

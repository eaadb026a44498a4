// CListHeaderView: the 32-pixel strip above a list that shows the column captions, the
// sort column with its direction mark and the column under the cursor, and turns a click
// on a caption into the list command 0x10006 (its id). Column 0 stands in the fixed part;
// the columns after the list's first visible column follow in the scrolling part.
#pragma once

#include <cstdint>

#include "graphics/view/View.h"
#include "ui/lists/ListLineDrawer.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CListHeaderView : public CView {
public:
    static constexpr int32_t kId = 0x10006;
    static constexpr int32_t kFixedFrameFirst = 660, kScrollingFrameFirst = 663;  // sets 54, 55
    static constexpr int32_t kHoverFrameFirst = 491, kPressedFrameFirst = 494;
    static constexpr int32_t kCheckIcon = 1099, kAscendingMark = 851, kDescendingMark = 853;
    static constexpr int32_t kCaptionStyle = 34, kHoveredStyle = 35, kPressedStyle = 36;

    ~CListHeaderView() override;
    // The header over the drawer: its own surface of the rectangle's size, image sets 31
    // and 32 held; drawn. False when the surface cannot be made.
    bool Create(CDrawListLine* drawer, int32_t priority, const VxRect& rect, zngl::IMemoryAllocator* allocator,
                CView* owner);
    void Release() override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;

    // The column under a point (root coordinates) and its rectangle (header-relative), -1
    // for none.
    int32_t ColumnAt(VxPoint p, listlayout::Rect* rect = nullptr) const;
    void SetHover(bool active, int32_t column, bool pressed);
    // The first visible column and, during a column animation, the other one (-1 none).
    void SetColumns(int32_t firstVisible, int32_t animationColumn);
    // The sort column and direction, shown while the first visible column is the one of
    // the sort.
    void SetSortState(int32_t column, bool descending);
    // Input is ignored while a column animation runs.
    void SetAnimating(bool on) { animating_ = on; }
    bool Animating() const { return animating_; }
    void Redraw();

    // The fixed part's width minus 57: the list's first-column width.
    int32_t FixedWidthMinus57() const { return fixedMinus57_; }
    int32_t HoveredColumn() const { return hovered_; }
    bool IsPressedLook() const { return pressed_; }
    int32_t FirstVisible() const { return first_; }
    int32_t SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return descending_; }
    const listlayout::Rect& HoverRectangle() const { return hoverRect_; }
    CVexorSurface* Surface() const { return sprite_.OwnSurface(); }
    int32_t DrawCount() const { return draws_; }

private:
    void Hover(VxPoint p, bool pressed);

    CImageSprite sprite_;
    CDrawListLine* drawer_ = nullptr;
    int32_t fixedMinus57_ = 0;
    int32_t first_ = 0;
    int32_t animationColumn_ = -1;
    bool animating_ = false;
    int32_t sortFirst_ = -1;
    int32_t sortColumn_ = -1;
    bool descending_ = true;
    int32_t hovered_ = -1;
    bool pressed_ = false;
    listlayout::Rect hoverRect_{};
    bool setsHeld_ = false;
    int32_t draws_ = 0;
};

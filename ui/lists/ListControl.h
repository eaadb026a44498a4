// The scrolling line lists.
//
// CListWindow: a movable window with a page of equal-height lines in its list area, a
// vertical scroll bar at the list's right edge, a hover highlight that follows the
// cursor, wheel, touch and drag scrolling. CListCtrlWin completes it: lines drawn by a
// line drawer (CDrawListLine) into a ring of line slots (a fixed first column and paged
// further columns), the column header with sorting by click, selection by click, select
// all and clear all, automatic scrolling while the button is held outside the list, the
// 200 ms column animation, and the standard commands that end the modal wait.
//
// A scroll by fewer lines than the reusable span draws only the exposed slots, a pixel
// scroll only moves the slot sprites, and a hover change draws the old and the new
// hovered line again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/Callback.h"
#include "ui/lists/ListControlLogic.h"
#include "ui/lists/ListHeaderView.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/Windows.h"

class CVScrollBar;
class CListWindow;
class CListCtrlWin;
class ILinkedPictureList;

// The list area: passes the mouse to its window; a release becomes command 0x1001.
class CListArea : public CView {
public:
    static constexpr int32_t kId = 0x1001;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
};

// The selection area: the current line's selection frame.
class CSelArea : public CView {};

// Per-frame work of a list control: the column animation and the automatic scroll.
class CListCallback : public CCallbackBase {
public:
    static constexpr uint32_t kDuration = 200;
    explicit CListCallback(CListCtrlWin* owner) : owner_(owner) {}
    void OnAdd() override;
    void OnFrame(uint32_t elapsedMs) override;
    // Starts a column animation of the kind (1-4) between the stored columns.
    void Start(int32_t kind);
    void SetColumns(int32_t oldFirst, int32_t newFirst) {
        oldFirst_ = oldFirst;
        newFirst_ = newFirst;
    }
    int32_t Kind() const { return kind_; }
    void StopAnimation() { kind_ = 0; }
    float Progress() const { return progress_; }
    listctl::AutoScroll& Scroll() { return scroll_; }

private:
    CListCtrlWin* owner_;
    int32_t kind_ = 0;
    int32_t newFirst_ = -1;
    int32_t oldFirst_ = 0;
    bool started_ = false;
    uint32_t elapsed_ = 0;
    float progress_ = 0.0f;
    listctl::AutoScroll scroll_;
};

class CListWindow : public CMoveWindow {
public:
    CListWindow();
    ~CListWindow() override;

    void Release() override;
    void SetVisible(bool on) override;
    bool WantsPanGesture(VxPoint) override { return true; }
    void OnMouseMove(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void DragMove(VxPoint p) override;

    virtual void Redraw(bool flag) = 0;
    virtual void SetHeaderColumns(int32_t /*oldFirst*/, int32_t /*newFirst*/) {}
    virtual void RedrawLine(int32_t line, int32_t flag) = 0;
    // After an automatic scroll: upwards (1) or downwards (0).
    virtual void OnAutoScrollStep(int32_t /*upwards*/) {}
    // While the cursor moves over the lines with the left button held.
    virtual void OnDragOverLines() {}

    // The page shows the line: the top moves only when the line is off the page.
    void ScrollToLine(int32_t line);
    void SetHighlightStyle(int32_t style);
    // Ends the wait as a cancel (nothing once closed).
    void Cancel();

    uint32_t TopLine() const { return top_; }
    uint32_t LineCount() const { return lineCount_; }
    int32_t CurrentLine() const { return current_; }
    void SetCurrentLine(int32_t line) { current_ = line; }
    int32_t LinesPerPage() const { return linesPerPage_; }
    int32_t LineHeight() const { return lineHeight_; }
    int32_t CursorRow() const { return cursorRow_; }
    bool Closed() const { return closed_; }
    CVScrollBar* ScrollBar() const { return bar_.get(); }
    CListArea& Area() { return area_; }
    // The list rectangle in root coordinates.
    VxRect ListRectOnScreen() const;
    int32_t FineOffset() const;
    void SetLinkedPictureList(ILinkedPictureList* list) { linked_ = list; }
    ILinkedPictureList* LinkedPictureList() const { return linked_; }

protected:
    // Base creation: the list area, the selection area and the scroll bar inside the
    // window, the background from the frame surface pool.
    bool CreateList(int32_t priority, uint32_t lineCount, int32_t lineHeight, const VxRect& listRect,
                    zngl::IMemoryAllocator* allocator);
    // The page row under a point (root coordinates), -1 none.
    int32_t RowAtPoint(VxPoint p) const;
    void UpdateHover(VxPoint p);
    void SetTop(uint32_t top);
    // Whether a shown linked picture list covers the point.
    bool PictureListUnder(VxPoint p) const;
    // The cursor is off the lines while touch scrolling runs without its direction, or
    // when its row shows no line and no linked picture list lies under it.
    bool CursorOffLines(int32_t row, VxPoint p) const;
    // The window leaves a notification to the linked pictures when they take what the
    // pointer does at the cursor (the wheel and gestures over their panel, the moves and
    // presses of their middle picture).
    bool IgnoresNotifications(const ViewNotification& n) const;

    CVexorSurface* background_ = nullptr;
    int32_t backgroundSlot_ = -1;
    CListArea area_;
    CSelArea selArea_;
    std::unique_ptr<CVScrollBar> bar_;
    uint32_t top_ = 0;
    int32_t cursorRow_ = -1;
    int32_t pendingRow_ = -1;
    bool changed_ = false;
    int32_t highlightStyle_ = 0;
    uint32_t lineCount_ = 0;
    int32_t current_ = -1;
    bool movable_ = true;
    bool selectionEnabled_ = true;
    bool touchScrolling_ = false;
    bool touchDirection_ = false;  // the inertia bit of the gesture that started touch scrolling
    bool firstHover_ = false;
    bool closed_ = false;
    bool dragSelect_ = false;
    ILinkedPictureList* linked_ = nullptr;
    VxRect listRect_{};  // relative to the window
    int32_t lineHeight_ = listctl::kDefaultLineHeight;
    int32_t linesPerPage_ = 0;
    bool listCreated_ = false;
};

class CListCtrlWin : public CListWindow {
public:
    static constexpr int32_t kHighlightFirst[3] = {455, 473, 464};
    static constexpr int32_t kColumnEdgeFirst = 666;  // set 56
    static constexpr int32_t kSeparatorPicture = 176;

    CListCtrlWin();
    ~CListCtrlWin() override;

    // The control: frame rectangle (root), list rectangle (inside the frame), the line
    // drawer (owned by the caller). Its background shows the list context's picture, none
    // in an embedded list. A page holds at most 14 lines: a longer one is clamped
    // (one log line).
    bool Create(zngl::IMemoryAllocator* allocator, int32_t priority, const VxRect& frameRect, const VxRect& listRect,
                uint32_t lineCount, int32_t lineHeight, bool selectionEnabled, CDrawListLine* drawer);
    void Release() override;
    void SetVisible(bool on) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void Redraw(bool flag) override;
    void SetHeaderColumns(int32_t oldFirst, int32_t newFirst) override;
    // Draws the line's slot again (state 2: the decided colour); with state 0 and selection
    // enabled, the selection frame then moves to the line when ShowsSelectionFrame
    // answers non-zero for it, and is taken away otherwise.
    void RedrawLine(int32_t line, int32_t flag) override;

    virtual int32_t ShowsSelectionFrame(int32_t /*line*/) { return 0; }
    void SortByColumn(int32_t column);
    void SetHeaderFirstColumn(int32_t column);
    virtual void OnColumnAnimationEnd() {}
    // The end of a column animation as the callback reports it: a page slide hands the
    // drawing back to the shown page's pane, then OnColumnAnimationEnd.
    void FinishColumnAnimation();
    // Slides the page that the drawer's pane 1 shows in over the rows and the header:
    // kind 1 forward (in from the right), 2 back. The columns start again at the first;
    // when the slide ends the drawer draws pane 0 again. Other kinds do nothing.
    void StartPageSlide(int32_t kind);
    bool PageSlideRunning() const { return pageSlide_; }

    // The page marks at the two ends of the scrolling columns, a pair of bars each: state 0
    // hides both bars of a side, 1 shows the first only, 2 both. The arrows are the
    // owner's (SetScrollArrows).
    void ShowScrollMarks(int32_t leftState, int32_t rightState);
    void SetScrollArrows(bool left, bool right);
    enum ScrollMark { kLeftBar1, kLeftBar2, kLeftArrow, kRightBar1, kRightBar2, kRightArrow, kScrollMarks };
    // A mark's sprite; null when it could not be made.
    CImageSprite* ScrollMarkSprite(int32_t mark) const;
    int32_t LeftMarkState() const { return markState_[0]; }
    int32_t RightMarkState() const { return markState_[1]; }
    virtual void UpdateButtons() {}
    virtual void CurrentFromSelection() {}
    virtual void SetHintText(const char* /*text*/) {}
    // ---- row hints ----
    // The line under the pointer changed (-1: none): by a move, a scroll or a redraw of
    // every line (a sort may put another row under it).
    virtual void OnHoveredLineChanged(int32_t /*line*/) {}
    // ---- end of row hints ----

    // Runs the wait until an ending command; the current line or -1.
    int32_t DoModal();
    // The line click (command 0x1001) at a point; answers whether it reached a line.
    bool ClickLineAt(VxPoint p);
    // The frame step of the automatic scroll.
    void AutoScrollFrame();
    void SetFirstVisibleColumn(int32_t column);

    CDrawListLine* Drawer() const { return drawer_; }
    CListHeaderView* Header() { return headerMade_ ? &header_ : nullptr; }
    CListCallback& Callback() { return callback_; }
    const listctl::LineRing& Ring() const { return ring_; }
    int32_t FirstVisibleColumn() const { return firstColumn_; }
    int32_t FirstColumnWidth() const { return firstWidth_; }
    // Slot sprites (fixed part, scrolling part).
    CImageSprite* SlotSprite(int32_t slot, int32_t part) const;
    CImageSprite* HighlightSprite() { return highlightMade_ ? &highlight_ : nullptr; }
    // The selection frame (style 1 under the line's texts); null until a line first shows it.
    CImageSprite* SelectionFrameSprite() { return selFrameMade_ ? &selFrame_ : nullptr; }
    // How many slots have been drawn so far.
    uint64_t SlotsDrawn() const { return slotsDrawn_; }
    // How many of them were drawn by the line drawer (the others showed a look kept before).
    uint64_t SlotsRendered() const { return slotsRendered_; }
    bool AutoScrollTarget() const { return autoTarget_; }
    int32_t HoveredLine() const;
    void SetDragRange(int32_t first, int32_t last) {
        dragFirst_ = first;
        dragLast_ = last;
    }
    void ForceRedrawAll() { redrawAll_ = true; }
    void MarkChanged() { changed_ = true; }

protected:
    // Draws the slot's line. With `reuse` (a hover change) a slot that shows the line's look
    // already is left, and one whose spare surfaces hold it shows them; otherwise the look
    // drawn last is kept in the spare surfaces.
    void DrawSlot(int32_t slot, int32_t state = 0, bool reuse = false);
    // The look of the slot's line as the drawer is prepared now; false when not describable.
    bool SlotLook(int32_t slot, int32_t line, bool drawsLine, int32_t state, int32_t count, std::string* look) const;
    void PlaceSlots();
    void PlaceHighlight();
    void DrawSelectionFrame(int32_t line);
    void PlaceSelectionFrame();
    bool LineInDrag(int32_t line) const;
    // Selection changed by select all / clear all: redraw and tell.
    void AfterSelectionCommand(bool changed);
    int32_t LastFirstColumn() const;

    CListCallback callback_{this};
    CListHeaderView header_;
    bool headerMade_ = false;
    CDrawListLine* drawer_ = nullptr;
    listctl::LineRing ring_;
    struct Slot {
        CImageSprite fixed;
        CImageSprite scrolling;
        bool made = false;
        // The look the surfaces show (CDrawListLine::DescribeLine after the control's own
        // part; empty: not known), and a second pair of surfaces with the look they hold,
        // made at the first hover change of the slot: a hover change back shows it again.
        std::string look;
        std::string spareLook;
        CVexorSurface* spareFixed = nullptr;
        CVexorSurface* spareScrolling = nullptr;
    };
    std::array<Slot, listctl::kLineSlots> slots_;
    // The spare surfaces of a slot: made (false without memory), exchanged with the shown
    // ones, freed.
    bool MakeSpare(Slot& s);
    void SwapSpare(Slot& s);
    void ReleaseSpare(Slot& s);
    CImageSprite highlight_;
    bool highlightMade_ = false;
    std::array<CVexorSurface*, 3> highlightFrames_{};
    int32_t shownHighlightStyle_ = 3;
    // The selection frame is made when a line first shows it (the base shows none), so
    // lists without one spend no surface on it.
    CImageSprite selFrame_;
    bool selFrameMade_ = false;
    int32_t selFrameRow_ = -1;  // the page row it was drawn at, -1 cleared
    VxRect frameRect_{};
    int32_t priority0_ = 0;
    bool redrawAll_ = false;
    // ---- row hints ----
    int32_t toldHoverLine_ = -1;  // the line OnHoveredLineChanged was last told
    // ---- end of row hints ----
    int32_t dragFirst_ = -1, dragLast_ = -1;
    int32_t firstColumn_ = 0;
    int32_t firstWidth_ = 0;
    int32_t appliedFine_ = 0;
    listctl::SortToggle sort_;
    bool autoTarget_ = false;
    uint64_t slotsDrawn_ = 0;
    uint64_t slotsRendered_ = 0;
    bool created_ = false;
    bool callbackListed_ = false;
    bool pageSlide_ = false;

    // The six page marks (bars of images 669-671 of set 57, the arrow 159 and its mirror).
    void CreateScrollMarks();
    void PlaceScrollMarks();
    struct Mark {
        CImageSprite sprite;
        bool made = false;
        bool on = false;
    };
    std::array<Mark, kScrollMarks> marks_{};
    std::array<int32_t, 2> markState_{};
};

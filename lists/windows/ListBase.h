// CListBase: the list window of the information lists. A list box whose rows come from a
// ListData and whose columns, grouped into pages, come from a column set; a row of tab
// buttons above the header turns the pages (a click on a tab or a horizontal swipe
// slides the new page in over 200 ms), page marks at the ends of the columns tell how
// many pages lie on each side, and a picture stack of the rows may stand at its left.
// The rows are read, drawn, sorted and selected through its line drawer (CListBaseDL,
// or a subclass for the special windows).
//
// Its launcher builds it on its stack over a bound ListData, creates it, runs it modally,
// closes and destroys it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "lists/windows/ListBaseDL.h"
#include "lists/windows/ListData.h"
#include "ui/lists/LinkedPictureList.h"
#include "ui/lists/ListBox.h"

class CGroupButton;
class CImageListBase;
class CVexorStrButton;

// The picture stacks a list window may show beside its rows.
enum class ListPictureKind : int32_t {
    Officers = 0,
    BattleUnits = 1,
    Items = 2,
    Plans = 3,
    Forces = 4,
    OnlineCards = 5,
    OnlineUserCards = 6,
    None = 8,
};

// Where a list window stands on a display of the size.
struct ListWindowLayout {
    int32_t extra = 0;        // rows of 32 pixels added from H = 576 on (0 to 128)
    int32_t shift = 0;        // how far a tall display moves the window up
    int32_t frameHeight = 0;  // after the shift
    int32_t midY = 0;         // after the shift
    VxRect frame{};           // on the display
    VxRect list{};            // inside the frame
    int32_t panelWidth = 0;   // the picture stack's width, 42 without one
    VxRect panel{};           // inside the frame; empty without a stack
};

class CListBase : public CListBox, public ILinkedListWindow {
public:
    static constexpr int32_t kTabIdBase = 4100;
    static constexpr int32_t kTabSwallowedId = 4099;
    static constexpr int32_t kTabPitch = 94;
    static constexpr VxPoint kTabSize{104, 48};
    static constexpr int32_t kTabSkin = 879, kTabPressedSkin = 880;
    static constexpr int32_t kTabImageSet = 83;
    static constexpr int32_t kTabTextStyle = 37, kTabPressedTextStyle = 38;
    static constexpr int32_t kRowHeight = 32;
    static constexpr int32_t kNoPanelMargin = 42;
    static constexpr int32_t kSwipeDeadZone = 10;
    static constexpr int32_t kSwipeSound = 2;
    static constexpr int32_t kIgnoredNotification = 9;

    // The stack's size by kind (no stack: 0 x 0).
    static VxPoint PictureSize(ListPictureKind kind);
    // The window's layout on a display of the size with a stack of the kind. A stack
    // taller than the frame is fitted into it.
    static ListWindowLayout ComputeLayout(int32_t width, int32_t height, ListPictureKind kind);

    explicit CListBase(ListData* data);
    ~CListBase() override;
    CListBase(const CListBase&) = delete;
    CListBase& operator=(const CListBase&) = delete;

    // Lays the window out on the current display and creates its drawer, list box, tabs
    // and stack. False when the list box cannot be made.
    bool ListWindowCreate(zngl::IMemoryAllocator* allocator, int32_t selectionMode, int32_t selectionLimit,
                          int32_t displayKind, int32_t priority, int32_t cancelStyle, ListPictureKind pictureKind);
    // Closes the list box and lets go of the tabs, the drawer and the stack.
    virtual void ListWindowClose();
    // Tab clicks and swipes turn the pages; everything else goes to the list box.
    virtual void ListWindowOnEvent(const ViewNotification& n);
    virtual bool ListWindowHasPicturePanel() const { return pictureKind_ != ListPictureKind::None; }
    // The page is shown: header, rows and page marks follow it.
    virtual void ListWindowOnPageShown(int32_t page);
    // The page that slid in becomes the shown page.
    virtual void ListWindowCommitPage();
    // 0 beyond the rows; 1 without data; else the row's enabled flag.
    virtual bool ListWindowIsRowEnabled(int32_t row) const;
    virtual void ListWindowCreateTabs(int32_t priority, int32_t x, int32_t y);
    virtual void ListWindowHighlightTab(int32_t page);
    virtual void ListWindowDestroyTabs();

    // Starts the slide to a page (ignored for the shown page, the page already sliding in
    // or a page outside the table); answers whether it started.
    bool TurnToPage(int32_t page);

    void OnEvent(const ViewNotification& n) override;
    void OnColumnAnimationEnd() override;
    bool IsLineDecidable(int32_t line) const override;

    // ---- the picture stack's questions ----
    int32_t DisplayKind() const override { return data_ ? data_->displayKind : 0; }
    bool HasLineDrawer() const override { return drawer_ != nullptr; }
    int32_t RowCount() const override { return data_ ? static_cast<int32_t>(data_->count) : 0; }
    bool IsRowEnabled(int32_t row) const override;
    bool IsRowSelected(int32_t row) const override;
    void SetRowSelected(int32_t row, bool on) override;
    int32_t SelectionMode() const override { return data_ ? data_->selectionMode : 0; }
    int32_t SelectionLimit() const override { return data_ ? data_->selectionLimit : 0; }
    int32_t SelectedCount() const override { return data_ ? data_->selectedCount : 0; }
    void RedrawLines() override;
    void BringRowIntoView(int32_t row) override { ScrollToLine(row); }
    bool IsBeingScrolled() const override { return touchScrolling_; }
    void EndWait(int32_t result) override;

    ListData* Data() const { return data_; }
    CListBaseDL* LineDrawer() const { return drawer_.get(); }
    int32_t PageCount() const { return pageCount_; }
    ListPictureKind PictureKind() const { return pictureKind_; }
    CImageListBase* PicturePanel() const { return panel_.get(); }
    CGroupButton* TabGroup() const { return tabGroup_.get(); }
    CVexorStrButton* Tab(int32_t page) const;
    const ListWindowLayout& Layout() const { return layout_; }
    bool Swiping() const { return swiping_; }

protected:
    // The drawer over the data; the special windows make their own.
    virtual std::unique_ptr<CListBaseDL> CreateDrawer();
    // The stack of the kind over the rows at the rectangle (inside the window).
    virtual std::unique_ptr<CImageListBase> CreatePicturePanel(ListPictureKind kind, const VxRect& rect,
                                                               int32_t priority);
    // The page marks of the page: left 0 on the first page, 1 on the second, else 2;
    // right 0 on the last, 1 on the one before it, else 2.
    void ShowPageMarks(int32_t page);
    bool HandleSwipe(const ViewNotification& n);

    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::unique_ptr<CListBaseDL> drawer_;
    ListData* data_ = nullptr;
    std::array<std::unique_ptr<CVexorStrButton>, kMaxListPages> tabButtons_{};
    std::unique_ptr<CGroupButton> tabGroup_;
    int32_t pageCount_ = 0;
    ListPictureKind pictureKind_ = ListPictureKind::None;
    std::unique_ptr<CImageListBase> panel_;
    ListWindowLayout layout_{};
    bool swiping_ = false;
    bool windowCreated_ = false;
    bool tabSetHeld_ = false;
};

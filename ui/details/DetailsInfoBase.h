// CDetailsInfoBase: the modal details panel that shows one game record (a city, a
// district, a force, ...) beside the list of records its caller handed in. A click on a
// list row switches the record; the page area (852 x 362) shows one of up to three pages,
// switched by tabs, Alt+Left (on the key-down), Alt+Right (on the key-up) and the plain
// arrows right after a gesture began, with a 0.4-second slide of a pre-drawn double-width
// surface. Up to five command buttons end the panel with an exit action (0-4, 5 none)
// that tells the caller where to go next.
//
// A concrete panel derives from it, builds its widgets in Open (then calls the base),
// draws its rows through a renderer derived from CRenderScrollSpriteDIBase and is run by a
// runner function that builds it on its stack (see RunDetailsPanel).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/display/DisplayManager.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGroupButton;
class CScrollView;

// Takes a view the panel owns out of its parent, releases it, makes the display forget it
// and deletes it (nothing for none).
template <class T>
void ReleaseOwnedView(std::unique_ptr<T>& v) {
    if (!v) return;
    if (CView* p = v->Parent()) p->RemoveChild(v.get());
    v->Release();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(v.get());
    v.reset();
}

inline constexpr int32_t kDetailsMaxRows = 1500;
inline constexpr VxPoint kDetailsPageSize{852, 362};
inline constexpr float kDetailsSlideSeconds = 0.4f;
inline constexpr int kDetailsCommandButtons = 5;
inline constexpr int kDetailsTabs = 3;
inline constexpr int32_t kDetailsNoAction = 5;
// Control ids, as offsets from the panel's control-id base.
inline constexpr int32_t kDetailsListId = 0x1000;
inline constexpr int32_t kDetailsTabId = 0x1100;
inline constexpr int32_t kDetailsCommandId = 0x1200;
// The notification a gesture's beginning arrives as.
inline constexpr int32_t kDetailsGestureBegin = 15;
// The sound of a page switch by key and of a right click.
inline constexpr int32_t kDetailsPageSound = 2;
inline constexpr int32_t kDetailsRightClickSound = 3;
inline constexpr int32_t kKeyLeft = 0x25;
inline constexpr int32_t kKeyRight = 0x27;

// One row of the panel's list.
struct DetailsRow {
    int32_t index = 0;
    int32_t selected = 0;
    int32_t enabled = 0;
    const void* object = nullptr;  // the row's record, null for none
};
// What a renderer draws a row with.
struct DetailsRowState {
    DetailsRow row;
    bool hovered = false;
    bool pressed = false;
    bool current = false;
};

// A nine-part frame of images first-last (set held meanwhile) into a sprite's new own
// surface of the size at `at` (absolute). False when the surface cannot be made.
bool MakeFramedSprite(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                      VxPoint size, CView* parent, int32_t set, int32_t first, int32_t last);

// The x of the page sprite's source rectangle during a slide with `timer` seconds left,
// from page `previous` to page `current`; `x` for a pair that slides nowhere. A move to a
// higher page goes from the left half (0) to the right half (852), a move to a lower page
// the other way; truncated.
int32_t DetailsSlideSourceX(float timer, int32_t current, int32_t previous, int32_t x);
// The set-up of a list of `count` rows of `row`'s size whose line i stands for row i; the
// line records are made in `records`, which the caller keeps while the set-up is used.
ScrollViewSetup DetailsListSetup(int32_t count, const VxRect& row, std::vector<ScrollLineRecord>& records);
// The first visible row for a list of `count` items with `currentLine` current: 0 for ten
// items or fewer, else the current line but at most count - 10.
int32_t DetailsTopRow(int32_t count, int32_t currentLine);

// The list rows' renderer: a row background of its own (the separator line under the
// text), and the rows as the panel's list holds them.
class CRenderScrollSpriteDIBase : public CRenderScrollSpriteBase {
public:
    CRenderScrollSpriteDIBase() = default;
    ~CRenderScrollSpriteDIBase() override;
    CRenderScrollSpriteDIBase(const CRenderScrollSpriteDIBase&) = delete;
    CRenderScrollSpriteDIBase& operator=(const CRenderScrollSpriteDIBase&) = delete;

    virtual void DrawRow(CImageSprite& /*sprite*/, const DetailsRowState& /*row*/) {}
    virtual void DrawEmptyRow(CImageSprite& /*sprite*/) {}
    // The row background of the row rectangle's size with the three-part line (images
    // 747-749, set 72) stretched over the line rectangle. False without memory.
    virtual bool Create(zngl::IMemoryAllocator* allocator, const VxRect& rowRect, const VxRect& lineRect);
    virtual void Release();

    CVexorSurface* RowSurface() const { return surface_; }
    // The rows the lines stand for, and the panel's current line.
    void BindRows(std::span<const DetailsRow> rows, const int32_t* currentLine) {
        rows_ = rows;
        currentLine_ = currentLine;
    }

    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override;
    void DrawEmptyLine(CImageSprite& sprite) override { DrawEmptyRow(sprite); }

protected:
    // Clears the sprite's surface and, with `background`, copies the row background in.
    void PrepareRow(CImageSprite& sprite, bool background) const;

private:
    CVexorSurface* surface_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::span<const DetailsRow> rows_;
    const int32_t* currentLine_ = nullptr;
};

class CDetailsInfoBase : public CStrategyBaseCmdDialog2 {
public:
    // Standard buttons 0 (kind 10) and 1 (kind 1), no action, page 0.
    CDetailsInfoBase();
    ~CDetailsInfoBase() override;

    // ---- view slots ------------------------------------------------------------
    // The page slide, then every child's tick.
    virtual void Update(float seconds);
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void OnSysKeyDown(int32_t key, uint32_t modifiers) override;
    void OnSysKeyUp(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    // The base part: tab sounds, the dialog's Open, display flag 4 (pen flicks) set.
    void Open() override;
    // Flag 4 cleared, the balloon hidden, the dialog closed, the caller's selected flags cleared.
    void Close() override;
    void OnDecide() override;
    void OnCancel() override;

    // ---- the panel's own operations ---------------------------------------------
    // While the panel takes input: the balloon hidden, the command buttons hidden when
    // the runner asked for that.
    virtual void ShowCurrentPage();
    // The list at `listRect` (rows of `rowRect`) with the row of `current` selected and
    // current, and its frame. False when the list view cannot be made.
    bool CreateList(const VxRect& listRect, const VxRect& rowRect, const void* current);
    void DestroyList();
    virtual void FillRows() = 0;
    virtual std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() = 0;
    void DestroyRenderer();
    virtual void CreatePageSurface() {}
    virtual void DestroyPageSurface();
    void CreateSideBars();
    void DestroySideBars();
    // Shows or hides one of the two side bars (nothing for one not made).
    void ShowSideBar(int i, bool on);
    void SetItemList(ListItem* items) { items_ = items; }
    void SetItemCount(int32_t n) { itemCount_ = n < 0 ? 0 : n; }
    // Starts a slide to the page; the current page and pages outside the panel's are ignored.
    void SelectPage(int32_t page);
    virtual void RenderPage() {}
    virtual int32_t GetPageCount() const = 0;
    // Frees the panel's widgets (a subclass frees its own first, then calls the base).
    virtual void ReleaseWidgets();
    // Closes the panel when open, frees its widgets and the dialog.
    void DestroyPanel();
    // Ends the panel with exit action 0-4; other actions are ignored, and so is the click of
    // a double click's second press.
    void EndWithAction(int32_t action);
    int32_t GetCurrentIndex() const { return currentIndex_; }
    // Alt+Left on its key-down, Alt+Right on its key-up; nothing during a slide.
    void SwitchPageByKey(bool keyDown, int32_t key);

    // ---- runner's settings ---------------------------------------------------------
    void SetCurrentPage(int32_t page) { currentPage_ = page; }
    void SetHideCommandButtons(bool on) { hideCommands_ = on; }
    void SetPanelMode(int32_t mode) { panelMode_ = mode; }

    // ---- reading ------------------------------------------------------------------
    int32_t CurrentPage() const { return currentPage_; }
    int32_t PreviousPage() const { return previousPage_; }
    int32_t ExitAction() const { return exitAction_; }
    int32_t Cancelled() const { return cancelled_; }
    int32_t PanelMode() const { return panelMode_; }
    int32_t ItemCount() const { return itemCount_; }
    int32_t TopRow() const { return topRow_; }
    float SlideTimer() const { return slideTimer_; }
    bool Sliding() const { return slideRunning_; }
    bool GestureArmed() const { return gestureArmed_; }
    int32_t RowCount() const { return rowCount_; }
    const DetailsRow& Row(int32_t i) const { return rows_[static_cast<size_t>(i)]; }
    CScrollView* ListView() const { return list_.get(); }
    CRenderScrollSpriteDIBase* Renderer() const { return renderer_.get(); }
    CVexorSurface* PageSurface() const { return pageSprite_.OwnSurface(); }
    const CImageSprite& PageSprite() const { return pageSprite_; }
    const CImageSprite& ListFrame() const { return listFrame_; }
    const CImageSprite& SideBar(int i) const { return sideBars_[static_cast<size_t>(i)]; }
    CVexorStrButton* CommandButton(int i) const {
        return i >= 0 && i < kDetailsCommandButtons ? commands_[static_cast<size_t>(i)].get() : nullptr;
    }
    CVexorStrButton* Tab(int i) const { return i >= 0 && i < kDetailsTabs ? tabs_[static_cast<size_t>(i)].get() : nullptr; }
    CGroupButton* TabGroup() const { return tabGroup_.get(); }
    // The control-id base.
    int32_t IdBase() const { return record_.clientId; }
    zngl::IMemoryAllocator* PanelAllocator() const { return DialogAllocator(); }

protected:
    // The shared FillRows: row i takes item i's record and words, up to the first item
    // without a record; a list longer than the rows is cut (logged).
    void FillRowsFromItems();
    // The page surface (two pages wide) and its sprite over `area` (client coordinates).
    bool MakePageSurface(const VxRect& area, int32_t priority);
    // A command button at `rect` (client coordinates; the panel's parent is the client
    // view) with id base + 0x1200 + position; null when it cannot be made.
    CVexorStrButton* MakeCommandButton(int position, const VxRect& rect);
    void DestroyCommandButtons();
    // The tab group at `at` (client coordinates) with `count` tabs of `size`, `pitch` apart,
    // ids base + 0x1100 + page, the given captions; the current page's tab selected.
    void MakeTabs(VxPoint at, VxPoint size, int32_t pitch, std::span<const char* const> captions);
    void DestroyTabs();
    // Marks the tab of the current page (and unmarks the others).
    void MarkCurrentTab();
    // A view of the client under which the panel's widgets live (the panel itself without one).
    CView* ContentParent();
    VxPoint ClientOrigin();
    // The list row that was clicked last (or -1), taken from the list view.
    int32_t TakeClickedLine();
    const void* CurrentObject() const;
    void RedrawList();
    // The page sprite, for a panel that shows it while it composes a slide.
    CImageSprite& PageSpriteForDrawing() { return pageSprite_; }
    // The page surface cleared; while a slide runs, the page widgets hidden and the two
    // pages drawn into its halves (the lower-numbered page on the left). Answers whether a
    // slide was composed (else the caller shows the current page).
    bool ComposeSlidePages();
    virtual void HidePageWidgets() {}
    virtual void DrawPageInto(int32_t /*page*/, int32_t /*x*/) {}

    std::array<DetailsRow, kDetailsMaxRows> rows_{};
    int32_t rowCount_ = 0;
    int32_t itemCount_ = 0;
    int32_t topRow_ = 0;
    int32_t currentLine_ = 0;
    ListItem* items_ = nullptr;
    int32_t currentPage_ = 0;
    int32_t previousPage_ = 0;
    float slideTimer_ = 0.0f;
    bool slideStart_ = false;
    bool slideRunning_ = false;
    int32_t exitAction_ = kDetailsNoAction;
    int32_t currentIndex_ = 0;
    int32_t cancelled_ = 0;
    bool hideCommands_ = false;
    int32_t panelMode_ = 0;
    bool gestureArmed_ = false;

private:
    std::unique_ptr<CScrollView> list_;
    std::unique_ptr<CRenderScrollSpriteDIBase> renderer_;
    CImageSprite listFrame_;
    CImageSprite pageSprite_;
    std::array<CImageSprite, 2> sideBars_;
    std::array<std::unique_ptr<CVexorStrButton>, kDetailsCommandButtons> commands_;
    std::array<std::unique_ptr<CVexorStrButton>, kDetailsTabs> tabs_;
    std::unique_ptr<CGroupButton> tabGroup_;
    int32_t markedTab_ = -1;
    uint32_t frameMs_ = 0;
    bool flicksSet_ = false;
};

// What a runner hands back to its caller.
struct DetailsPanelResult {
    int32_t index = 0;       // the list index current when the panel closed
    int32_t action = kDetailsNoAction;
    int32_t cancelled = 0;
};

// The creation record the panels' runners fill: the allocator (the system's when null),
// priority 0x58000, 1024 x 372, control-id base 0x10000, the screen id.
DialogCreateRecord DetailsCreateRecord(zngl::IMemoryAllocator* allocator, int32_t screenId);
inline constexpr int32_t kDetailsPriority = 0x58000;
inline constexpr int32_t kDetailsIdBase = 0x10000;
inline constexpr VxPoint kDetailsDialogSize{1024, 372};

// The runner pattern: sets the panel up, gives it the caller's list, lets `prepare` set the
// current record and the panel's own words, runs it modally over `window` and reads back
// its exit action, cancelled word and current index.
template <class Panel, class Prepare>
DetailsPanelResult RunDetailsPanel(Panel& panel, zngl::IMemoryAllocator* allocator, int32_t screenId,
                                   std::span<ListItem> items, CView* window, Prepare&& prepare) {
    panel.Setup(DetailsCreateRecord(allocator, screenId));
    panel.SetItemList(items.empty() ? nullptr : items.data());
    panel.SetItemCount(static_cast<int32_t>(items.size()));
    prepare(panel);
    panel.DoModal(window);
    DetailsPanelResult r;
    r.action = panel.ExitAction();
    r.cancelled = panel.Cancelled();
    r.index = panel.GetCurrentIndex();
    panel.DestroyPanel();
    return r;
}

/*
 * Builds and runs the shared frame of a details panel: a scrolling row list with its border, up to
 * a fixed number of tabs and command buttons, two side bars and the image on which pages slide.
 * CreateList turns the items into rows and hands them to a row renderer, which the scroll view
 * calls for each line. SelectPage only records a page change; the following Update calls move the
 * timer, have the pages drawn side by side and shift the visible window across them. Sprites are
 * placed at absolute positions and joined to the screen by AttachSprites, while views are placed
 * relative to the content parent. Lists, tabs, buttons and side bars can be made again, since each
 * maker first releases what it made before.
 */
#include "ui/details/DetailsInfoBase.h"

#include <algorithm>
#include <vector>

#include "engine/System.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/Surface.h"
#include "graphics/view/InputRouter.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr int32_t kRowLineSet = 72, kRowLineFirst = 747, kRowLineLast = 749;
constexpr int32_t kListFrameSet = 45, kListFrameFirst = 605, kListFrameLast = 613;
constexpr int32_t kSideBarSet = 57, kSideBarFirst = 669, kSideBarLast = 671;
// Added to the list rectangle to get its border. A list at (100, 100) of 400 x 300 gets a frame at
// (66, 64) of 450 x 340, so it reaches 34 past the left edge, 16 past the right, 36 above and 4
// below.
constexpr VxRect kListFrameGrowth{-34, -36, 50, 40};
constexpr std::array<VxPoint, 2> kSideBarPlaces{VxPoint{168, 65}, VxPoint{1014, 65}};
constexpr VxPoint kSideBarSize{8, 274};
// DetailsTopRow works from this count alone and not from the list's rectangle, so a list showing
// another number of rows needs it changed too.
constexpr int32_t kVisibleRows = 10;


}  // namespace

// The frame is drawn once into the sprite's own surface, so the image set is loaded only for the
// time of the drawing. False means that the surface could not be made and nothing was drawn.
bool MakeFramedSprite(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority,
                      VxPoint size, CView* parent, int32_t set, int32_t first, int32_t last) {
    if (!sprite.CreateSurface(allocator, at, priority, size, parent, true)) return false;
    LoadImageSet(set);
    CVexorSurface* holder = sprite.OwnSurface();
    BuildFramedSurface(first, last, &holder, {0, 0, size.x, size.y}, FrameLayout::Auto, allocator);
    ReleaseImageSet(set);
    MarkSurfaceWritten(*sprite.OwnSurface());
    sprite.SetOperator(kSpriteOpAlphaBlend);
    return true;
}

// Gives the left edge of the one-page window on the two-page image, where the lower-numbered page
// lies on the left. Going to a higher page moves the window from 0 to the page width, going to a
// lower one moves it back. With a quarter of the time left, page 0 to 1 stands at three quarters
// of the width and page 1 to 0 at one quarter.
int32_t DetailsSlideSourceX(float timer, int32_t current, int32_t previous, int32_t x) {
    constexpr float w = static_cast<float>(kDetailsPageSize.x);
    constexpr float t = kDetailsSlideSeconds;
    // The share of the slide first, so that a timer of a quarter of the slide gives a
    // quarter of the width exactly.
    const float left = timer / t, gone = (t - timer) / t;
    if (current == 0) return static_cast<int32_t>(w * left);
    if (current == 1 && previous == 0) return static_cast<int32_t>(w * gone);
    if (current == 1 && previous == 2) return static_cast<int32_t>(w * left);
    if (current == 2) return static_cast<int32_t>(w * gone);
    // Pages above 2, and a page 1 reached from neither neighbour, keep the offset they were given.
    return x;
}

// The setup points into `records`, so the vector must stay alive and unchanged for as long as the
// setup is read. A negative count gives an empty list.
ScrollViewSetup DetailsListSetup(int32_t count, const VxRect& row, std::vector<ScrollLineRecord>& records) {
    records.assign(static_cast<size_t>(std::max(0, count)), ScrollLineRecord{});
    // The row index travels in the first word of the record; DrawLine reads it back to find the
    // row.
    for (size_t i = 0; i < records.size(); ++i) records[i].words[0] = static_cast<int32_t>(i);
    ScrollViewSetup setup;
    setup.lineCount = static_cast<uint32_t>(records.size());
    setup.lineWidth = row.w;
    setup.lineHeight = row.h;
    setup.records = records.empty() ? nullptr : records.data();
    return setup;
}

int32_t DetailsTopRow(int32_t count, int32_t currentLine) {
    // Besides keeping short lists unscrolled, this keeps the upper bound of the clamp from falling
    // below its lower one.
    if (count <= kVisibleRows) return 0;
    return std::clamp(currentLine, 0, count - kVisibleRows);
}

// ---- the row renderer ------------------------------------------------------------------

CRenderScrollSpriteDIBase::~CRenderScrollSpriteDIBase() { CRenderScrollSpriteDIBase::Release(); }

// Prepares the line picture that PrepareRow copies behind each row. Releasing first lets Create be
// called again without losing the former surface.
bool CRenderScrollSpriteDIBase::Create(zngl::IMemoryAllocator* allocator, const VxRect& rowRect, const VxRect& lineRect) {
    Release();
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    CVexorSurface* s = NewSurface(allocator_);
    if (!s) return false;
    // surface_ is set only after this succeeds, so a failed Create leaves it null and PrepareRow
    // then draws no background.
    if (!s->Create(rowRect.w, rowRect.h, allocator_)) {
        DeleteSurface(s);
        return false;
    }
    s->flags = static_cast<uint16_t>(s->flags | kSurfaceToolkitOwn);
    surface_ = s;
    LoadImageSet(kRowLineSet);
    CVexorSurface* holder = s;
    BuildFramedSurface(kRowLineFirst, kRowLineLast, &holder, lineRect, FrameLayout::Horizontal, allocator_);
    ReleaseImageSet(kRowLineSet);
    MarkSurfaceWritten(*s);
    return true;
}

void CRenderScrollSpriteDIBase::Release() {
    if (surface_) DeleteSurface(surface_);
    // Cleared so that a second Release, such as the destructor's after DestroyRenderer, deletes
    // nothing twice.
    surface_ = nullptr;
}

// Resolves the line to its row and passes the drawing to DrawRow. An index outside the bound rows
// is drawn as an empty row.
void CRenderScrollSpriteDIBase::DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) {
    const int32_t i = line.record.words[0];
    if (i < 0 || static_cast<size_t>(i) >= rows_.size()) {
        DrawEmptyRow(sprite);
        return;
    }
    DetailsRowState state;
    state.row = rows_[static_cast<size_t>(i)];
    state.hovered = line.hovered;
    state.pressed = line.pressed;
    // currentLine_ points at the panel's own field, so a new current line shows at the next redraw
    // without binding the rows again.
    state.current = currentLine_ && *currentLine_ == i;
    DrawRow(sprite, state);
}

// Wipes what an earlier line left in the sprite before the row is drawn. Without `background`, or
// without a line picture, the sprite stays clear.
void CRenderScrollSpriteDIBase::PrepareRow(CImageSprite& sprite, bool background) const {
    CVexorSurface* s = sprite.OwnSurface();
    if (!s) return;
    s->Clear();
    if (background && surface_)
        s->Blit(surface_, {0, 0, surface_->width, surface_->height}, {0, 0, surface_->width, surface_->height}, 255,
                kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    MarkSurfaceWritten(*s);
}

// ---- the panel -------------------------------------------------------------------------

CDetailsInfoBase::CDetailsInfoBase() {
    for (int32_t i = 0; i < kDetailsMaxRows; ++i) rows_[static_cast<size_t>(i)].index = i;
    SetStyle(kDialogDecide | kDialogCancel);
    SetKinds(10, 1, 0);
}

// The qualified call fixes which version runs, as overrides of a derived class are out of reach by
// the time this destructor runs.
CDetailsInfoBase::~CDetailsInfoBase() { CDetailsInfoBase::ReleaseWidgets(); }

void CDetailsInfoBase::ReleaseWidgets() {
    DestroyTabs();
    DestroyCommandButtons();
    DestroySideBars();
    CDetailsInfoBase::DestroyPageSurface();
    DestroyList();
}

// Closing comes first because Close still works on the open dialog and on items_; the widgets go
// next, before the dialog that holds them is destroyed.
void CDetailsInfoBase::DestroyPanel() {
    if (IsOpen()) Close();
    ReleaseWidgets();
    Destroy();
}

// The milliseconds are kept because Update works in seconds but hands the base class the whole
// number. A 16 ms frame gives 0.016 to the slide and 16 to the base.
void CDetailsInfoBase::OnFrame(uint32_t elapsedMs) {
    frameMs_ = elapsedMs;
    Update(static_cast<float>(elapsedMs) / 1000.0f);
}

// Advances a running slide by one frame, then always lets the base class have its frame, whether
// or not a page image exists.
void CDetailsInfoBase::Update(float seconds) {
    if (pageSprite_.OwnSurface()) {
        if (slideTimer_ > 0.0f) slideTimer_ = std::max(0.0f, slideTimer_ - seconds);
        if (slideTimer_ > 0.0f) {
            // Both pages are drawn once, on the first frame of the slide; later frames only move
            // the source rectangle over that image.
            if (slideStart_) {
                slideStart_ = false;
                RenderPage();
            }
            const VxRect src = pageSprite_.SourceRect();
            const int32_t x = DetailsSlideSourceX(slideTimer_, currentPage_, previousPage_, src.x);
            // The window keeps its size of one page, and only its left edge moves over the
            // double-width image.
            pageSprite_.SetSourceRect({x, 0, kDetailsPageSize.x, kDetailsPageSize.y});
        } else if (slideRunning_) {
            slideRunning_ = false;
            // A single frame as long as the whole slide comes straight here without the first
            // drawing, so the start flag is cleared here as well.
            slideStart_ = false;
            RenderPage();
            pageSprite_.SetSourceRect({0, 0, kDetailsPageSize.x, kDetailsPageSize.y});
        }
    }
    CStrategyBaseCmdDialog2::OnFrame(frameMs_);
}

// The base class goes first and the parts with a condition of their own follow: the page image
// shows only during a slide and the command buttons only while hideCommands_ is off. Parts not
// built yet are passed over.
void CDetailsInfoBase::SetVisible(bool on) {
    CStrategyBaseCmdDialog2::SetVisible(on);
    if (list_) list_->SetVisible(on);
    if (listFrame_.OwnSurface()) listFrame_.SetVisible(on);
    for (CImageSprite& b : sideBars_)
        if (b.OwnSurface()) b.SetVisible(on);
    if (pageSprite_.OwnSurface()) pageSprite_.SetVisible(on && slideTimer_ > 0.0f);
    for (auto& c : commands_)
        if (c) c->SetVisible(on && !hideCommands_);
    if (tabGroup_) tabGroup_->SetVisible(on);
    for (auto& t : tabs_)
        if (t) t->SetVisible(on);
}

void CDetailsInfoBase::OnSysKeyDown(int32_t key, uint32_t modifiers) {
    SwitchPageByKey(true, key);
    if (CVexorDisplayManager* d = GetDisplayManager(); d && HasFlag(kViewPressed)) d->SetModalView(this);
    CStrategyBaseCmdDialog2::OnSysKeyDown(key, modifiers);
}

void CDetailsInfoBase::OnSysKeyUp(int32_t key, uint32_t) { SwitchPageByKey(false, key); }

// Left acts on the key press and right on the release; the other two combinations do nothing.
// Callers must therefore pass the matching `keyDown` for the direction they want.
void CDetailsInfoBase::SwitchPageByKey(bool keyDown, int32_t key) {
    // Keys are ignored until the slide ends, so the two pages being shown are not exchanged
    // halfway.
    if (slideRunning_) return;
    if (keyDown && key == kKeyLeft) {
        if (currentPage_ > 0) SelectPage(currentPage_ - 1);
    } else if (!keyDown && key == kKeyRight) {
        if (currentPage_ < GetPageCount() - 1) SelectPage(currentPage_ + 1);
    } else {
        return;
    }
    // A panel without tabs still changes its page, but has no tab to mark and plays no sound here.
    if (!tabGroup_) return;
    MarkCurrentTab();
    PlayWidgetSound(kDetailsPageSound);
}

// Moves the pressed look from the formerly marked tab to the tab of the current page. SelectPage
// does not do this itself, so code that changes the page calls it afterwards.
void CDetailsInfoBase::MarkCurrentTab() {
    CVexorStrButton* tab = Tab(currentPage_);
    if (CVexorStrButton* old = Tab(markedTab_); old && old != tab) {
        old->SetFlags(kViewChecked | kViewPressed, false);
        old->Refresh();
    }
    if (tab) {
        tab->SetFlags(kViewChecked | kViewPressed, true);
        tab->Refresh();
        // The group is told only when it holds another button as current, as after a page change
        // by key.
        if (tabGroup_ && tabGroup_->Current() != tab) tabGroup_->SelectButton(tab, true);
    }
    // -1 records that no tab is marked, which is the case when the current page has none.
    markedTab_ = tab ? currentPage_ : -1;
}

void CDetailsInfoBase::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Ignored)) return;
    if (n.Is(ViewNotify::Click)) {
        for (int i = 0; i < 4; ++i) {
            CVexorNarButton* b = StandardButton(static_cast<Button>(i));
            // A disabled button is skipped, so its click is not taken here and goes on to the base
            // class.
            if (!b || !b->IsEnabled() || b->Id() != n.id) continue;
            switch (i) {
            case kDecide: OnDecide(); break;
            case kCancel: OnCancel(); break;
            case kThirdButton: OnThird(); break;
            default: OnHelp(); break;
            }
            // A handled click ends here and does not reach the base class.
            return;
        }
    }
    if (n.Is(ViewNotify::RightClick)) {
        PlayWidgetSound(kDetailsRightClickSound);
        CVexorNarButton* decide = StandardButton(kDecide);
        // A right click decides when the panel offers an enabled decide button and cancels
        // otherwise.
        if (decide && decide->IsEnabled()) OnDecide();
        else OnCancel();
        return;
    }
    // Each gesture turns at most one page: its beginning arms the switch, the first left or right
    // key uses it up, and further keys change nothing until the next beginning.
    if (n.kind == kDetailsGestureBegin) gestureArmed_ = true;
    if (n.Is(ViewNotify::Key) && (n.id == kKeyLeft || n.id == kKeyRight)) {
        if (gestureArmed_) {
            // The comparison yields true for left and false for right, which are the two
            // combinations SwitchPageByKey accepts.
            SwitchPageByKey(n.id == kKeyLeft, n.id);
            gestureArmed_ = false;
        }
    }
    CStrategyBaseCmdDialog2::OnEvent(n);
}

void CDetailsInfoBase::AttachSprites() {
    if (pageSprite_.OwnSurface()) pageSprite_.AddToCurrentScreen();
    if (listFrame_.OwnSurface()) listFrame_.AddToCurrentScreen();
    for (CImageSprite& b : sideBars_)
        if (b.OwnSurface()) b.AddToCurrentScreen();
    CStrategyBaseCmdDialog2::AttachSprites();
}

// Removal needs no check for a surface, unlike adding. The result is the base class's alone.
bool CDetailsInfoBase::DetachSprites() {
    pageSprite_.RemoveFromScreen();
    listFrame_.RemoveFromScreen();
    for (CImageSprite& b : sideBars_) b.RemoveFromScreen();
    return CStrategyBaseCmdDialog2::DetachSprites();
}

void CDetailsInfoBase::Open() {
    // The panel's widgets are built by the first Open (BuildControls); the tabs then
    // sound like a page switch.
    CStrategyBaseCmdDialog2::Open();
    for (auto& t : tabs_)
        if (t) t->SetSounds(kDetailsPageSound, t->Sounds()[1]);
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->SetFlags(kDisplayPenFlicks, true);
        ApplyTabletPenSettings(*d, GetMainWindow());
        // Remembers that Open turned the pen setting on, so that Close turns it off once and a
        // Close without an Open leaves the display alone.
        flicksSet_ = true;
    }
}

void CDetailsInfoBase::Close() {
    if (flicksSet_) {
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            d->SetFlags(kDisplayPenFlicks, false);
            ApplyTabletPenSettings(*d, GetMainWindow());
        }
        flicksSet_ = false;
    }
    HideTooltipBalloon();
    CStrategyBaseCmdDialog2::Close();
    // Takes back the mark CreateList set on the current item. It runs over all items, including
    // those beyond the row limit, so the array behind items_ must still be alive when the panel
    // closes.
    if (items_)
        for (int32_t i = 0; i < itemCount_; ++i) items_[i].selected = 0;
}

void CDetailsInfoBase::OnDecide() { CStrategyBaseCmdDialog2::OnDecide(); }

void CDetailsInfoBase::OnCancel() {
    // Set before the base class handles the cancel, so the mark is already there for whatever that
    // call leads to.
    cancelled_ = 1;
    CStrategyBaseCmdDialog2::OnCancel();
}

// Acts only while the panel takes input. With hideCommands_ set, the command buttons are disabled
// as well as hidden; otherwise they keep their state.
void CDetailsInfoBase::ShowCurrentPage() {
    if (!HasFlag(kViewInput)) return;
    HideTooltipBalloon();
    if (!hideCommands_) return;
    for (auto& c : commands_)
        if (c) {
            c->SetEnabled(false);
            c->SetVisible(false);
        }
}

void CDetailsInfoBase::FillRowsFromItems() {
    if (!items_) return;
    const int32_t n = std::min(itemCount_, kDetailsMaxRows);
    if (itemCount_ > kDetailsMaxRows)
        GetErrLog().Writef("details panel: %d items, the list shows the first %d\n", static_cast<int>(itemCount_),
                           static_cast<int>(kDetailsMaxRows));
    for (int32_t i = 0; i < n; ++i) {
        const ListItem& item = items_[i];
        // The first item without a record ends the filling. With item 3 empty, rows 0 to 2 are
        // filled and the later ones keep what they held, which is blank when CreateList has just
        // reset them.
        if (!item.record) break;
        DetailsRow& r = rows_[static_cast<size_t>(i)];
        r.object = item.record;
        r.enabled = item.enabled;
        r.selected = item.selected;
    }
}

bool CDetailsInfoBase::CreateList(const VxRect& listRect, const VxRect& rowRect, const void* current) {
    DestroyList();
    for (int32_t i = 0; i < kDetailsMaxRows; ++i) rows_[static_cast<size_t>(i)] = {i, 0, 0, nullptr};
    FillRows();
    renderer_ = CreateRenderer();
    rowCount_ = std::min(itemCount_, kDetailsMaxRows);
    currentLine_ = 0;
    if (items_ && current)
        for (int32_t i = 0; i < itemCount_; ++i)
            if (items_[i].record == current) {
                items_[i].selected = 1;
                // An item beyond the row limit can be the current one, and the line is then held
                // to the last possible row.
                currentLine_ = std::min(i, kDetailsMaxRows - 1);
                break;
            }
    topRow_ = DetailsTopRow(rowCount_, currentLine_);
    // The renderer gets the panel's own rows and the address of currentLine_, so both must outlive
    // it.
    if (renderer_) renderer_->BindRows({rows_.data(), static_cast<size_t>(rowCount_)}, &currentLine_);

    std::vector<ScrollLineRecord> records;
    const ScrollViewSetup setup = DetailsListSetup(rowCount_, rowRect, records);
    auto view = std::make_unique<CScrollView>();
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t priority = record_.priority + 1;
    if (!view->Create(a, IdBase() + kDetailsListId, priority, renderer_.get(), ContentParent(), listRect, setup,
                      scrollview::kHighlight)) {
        // The row index is set on failure too, so CurrentObject still answers without a list view.
        currentIndex_ = currentLine_;
        return false;
    }
    list_ = std::move(view);
    list_->SetScrollPos(static_cast<uint32_t>(rowCount_), static_cast<uint32_t>(topRow_), false);
    list_->Redraw(true);

    const VxPoint origin = ClientOrigin();
    // The sprite needs an absolute place, so the client origin is added below, while the scroll
    // view takes listRect as it is.
    const VxRect f{listRect.x + kListFrameGrowth.x, listRect.y + kListFrameGrowth.y, listRect.w + kListFrameGrowth.w,
                   listRect.h + kListFrameGrowth.h};
    MakeFramedSprite(listFrame_, a, {origin.x + f.x, origin.y + f.y}, priority, {f.w, f.h}, ContentParent(),
                     kListFrameSet, kListFrameFirst, kListFrameLast);
    currentIndex_ = currentLine_;
    return true;
}

void CDetailsInfoBase::DestroyList() {
    listFrame_.ReleaseSurface();
    // The view holds a plain pointer to the renderer, so it has to go before DestroyRenderer.
    ReleaseOwnedView(list_);
    DestroyRenderer();
}

void CDetailsInfoBase::DestroyRenderer() {
    if (renderer_) renderer_->Release();
    renderer_.reset();
}

void CDetailsInfoBase::RedrawList() {
    if (list_) list_->Redraw(true);
}

// Makes the clicked line current and returns it, or -1 without a list or a click on a row. It
// leaves currentIndex_ as it was, so CurrentObject answers for the former row until the caller
// moves that index.
int32_t CDetailsInfoBase::TakeClickedLine() {
    if (!list_) return -1;
    const int32_t line = list_->ClickedLine();
    if (line < 0 || line >= rowCount_) return -1;
    currentLine_ = line;
    RedrawList();
    return line;
}

const void* CDetailsInfoBase::CurrentObject() const {
    return currentIndex_ >= 0 && currentIndex_ < rowCount_ ? rows_[static_cast<size_t>(currentIndex_)].object : nullptr;
}

// The surface is two pages wide so that both pages of a slide fit side by side, while the sprite
// shows one page width of it. It starts hidden.
bool CDetailsInfoBase::MakePageSurface(const VxRect& area, int32_t priority) {
    DestroyPageSurface();
    const VxPoint origin = ClientOrigin();
    if (!pageSprite_.CreateSurface(DialogAllocator(), {origin.x + area.x, origin.y + area.y}, priority,
                                   {kDetailsPageSize.x * 2, kDetailsPageSize.y}, ContentParent(), true))
        return false;
    pageSprite_.Resize(kDetailsPageSize.x, kDetailsPageSize.y);
    pageSprite_.SetSourceRect({0, 0, kDetailsPageSize.x, kDetailsPageSize.y});
    pageSprite_.SetOperator(kSpriteOpAlphaBlend);
    pageSprite_.SetVisible(false);
    return true;
}

void CDetailsInfoBase::DestroyPageSurface() { pageSprite_.ReleaseSurface(); }

// Draws both pages of a running slide and returns true; false means that no slide runs and nothing
// was touched.
bool CDetailsInfoBase::ComposeSlidePages() {
    if (slideTimer_ <= 0.0f) return false;
    // The page image shows only while the pages slide: it is cleared for a slide's frames alone.
    if (CVexorSurface* target = PageSurface()) {
        target->Clear();
        MarkSurfaceWritten(*target);
    }
    HidePageWidgets();
    // The lower page always goes left, matching DetailsSlideSourceX. From page 2 to 1, page 1 is
    // drawn at 0 and page 2 one width further, and the window moves from right to left.
    DrawPageInto(std::min(currentPage_, previousPage_), 0);
    DrawPageInto(std::max(currentPage_, previousPage_), kDetailsPageSize.x);
    return true;
}

void CDetailsInfoBase::CreateSideBars() {
    DestroySideBars();
    const VxPoint origin = ClientOrigin();
    for (size_t i = 0; i < sideBars_.size(); ++i)
        MakeFramedSprite(sideBars_[i], DialogAllocator(), {origin.x + kSideBarPlaces[i].x, origin.y + kSideBarPlaces[i].y},
                         record_.priority + 3, kSideBarSize, ContentParent(), kSideBarSet, kSideBarFirst, kSideBarLast);
}

void CDetailsInfoBase::ShowSideBar(int i, bool on) {
    if (i < 0 || i >= static_cast<int>(sideBars_.size())) return;
    if (CImageSprite& b = sideBars_[static_cast<size_t>(i)]; b.OwnSurface()) b.SetVisible(on);
}

void CDetailsInfoBase::DestroySideBars() {
    for (CImageSprite& b : sideBars_) b.ReleaseSurface();
}

// Records the change and starts the timer; the drawing follows in Update. The current page and
// pages out of range are ignored. A call during a slide starts a new full slide from the page that
// was current.
void CDetailsInfoBase::SelectPage(int32_t page) {
    if (page == currentPage_ || page < 0 || page >= GetPageCount()) return;
    previousPage_ = currentPage_;
    currentPage_ = page;
    slideStart_ = true;
    slideRunning_ = true;
    slideTimer_ = kDetailsSlideSeconds;
}

// An action outside 0 to 4 leaves the panel open and its stored action unchanged.
void CDetailsInfoBase::EndWithAction(int32_t action) {
    if (action < 0 || action > 4) return;
    // The command buttons' clicks end the panel: the click of a double click's second press
    // ends nothing, so a double click ends one panel, not the one opened after it.
    if (LastPressWasDouble()) return;
    exitAction_ = action;
    SetResult(1);
    ModalResult = 0;
}

// Falls back to the panel itself when there is no client view. ClientOrigin uses the same choice,
// so sprites and child views share one origin.
CView* CDetailsInfoBase::ContentParent() {
    if (CView* c = Client()) return c;
    return this;
}

VxPoint CDetailsInfoBase::ClientOrigin() { return ContentParent()->GetAbsolutePosition(); }

// The panel owns the button and the returned pointer is only lent: it ends with
// DestroyCommandButtons or with the next call for the same position. Null means a position out of
// range or a failed creation, which leaves the slot empty.
CVexorStrButton* CDetailsInfoBase::MakeCommandButton(int position, const VxRect& rect) {
    if (position < 0 || position >= kDetailsCommandButtons) return nullptr;
    auto& slot = commands_[static_cast<size_t>(position)];
    ReleaseOwnedView(slot);
    auto b = std::make_unique<CVexorStrButton>();
    if (!b->Create(ContentParent(), IdBase() + kDetailsCommandId + position, record_.priority + 2, rect,
                   DialogAllocator()))
        return nullptr;
    slot = std::move(b);
    return slot.get();
}

void CDetailsInfoBase::DestroyCommandButtons() {
    for (auto& c : commands_) ReleaseOwnedView(c);
}

void CDetailsInfoBase::MakeTabs(VxPoint at, VxPoint size, int32_t pitch, std::span<const char* const> captions) {
    DestroyTabs();
    // Captions beyond the number of tab slots are dropped.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(captions.size(), kDetailsTabs));
    if (count <= 0) return;
    auto group = std::make_unique<CGroupButton>();
    // The last tab adds only its own width and no gap. Three tabs 100 wide at a pitch of 110 need
    // 320.
    const VxRect rect{at.x, at.y, pitch * (count - 1) + size.x, size.y};
    if (!group->Init(count, DialogAllocator(), record_.priority + 2, rect, ContentParent())) return;
    tabGroup_ = std::move(group);
    for (int32_t i = 0; i < count; ++i) {
        auto tab = std::make_unique<CVexorStrButton>();
        if (!tab->Create(tabGroup_.get(), IdBase() + kDetailsTabId + i, record_.priority + 2,
                         {pitch * i, 0, size.x, size.y}, DialogAllocator()))
            continue;
        tab->SetText(captions[static_cast<size_t>(i)]);
        tabGroup_->AddButton(tab.get());
        tabs_[static_cast<size_t>(i)] = std::move(tab);
    }
    // When the current page has no place among the tabs, the first tab is marked instead.
    const int32_t page = currentPage_ >= 0 && currentPage_ < count ? currentPage_ : 0;
    if (CVexorStrButton* t = Tab(page)) {
        t->SetFlags(kViewChecked | kViewPressed, true);
        tabGroup_->SelectButton(t, true);
        t->Refresh();
        markedTab_ = page;
    }
}

void CDetailsInfoBase::DestroyTabs() {
    for (auto& t : tabs_) {
        // The group was given a plain pointer to each tab, so each is taken out before it is
        // released. The group, being their parent, goes last.
        if (t && tabGroup_) tabGroup_->RemoveButton(t.get());
        ReleaseOwnedView(t);
    }
    ReleaseOwnedView(tabGroup_);
    markedTab_ = -1;
}

// Fills in the size, priority and ids shared by details panels; the remaining fields keep the
// record's defaults. A null allocator is replaced by the system one.
DialogCreateRecord DetailsCreateRecord(zngl::IMemoryAllocator* allocator, int32_t screenId) {
    DialogCreateRecord r;
    r.allocator = allocator ? allocator : &zngl::SystemAllocator();
    r.priority = kDetailsPriority;
    r.width = kDetailsDialogSize.x;
    r.height = kDetailsDialogSize.y;
    r.clientId = kDetailsIdBase;
    r.screenId = screenId;
    return r;
}

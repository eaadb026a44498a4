/*
 * Builds a paged list window over a ListData it does not own. Creation computes the layout,
 * settles the starting page and then makes the drawer, the list box, the tabs and the picture
 * stack in that order; closing takes them down in reverse. A tab click and a swipe both end in one
 * method that sets targetPage and starts a slide, and shownPage follows when the slide ends.
 * Window and drawer read the same ListData, so a change to its page or selection fields reaches
 * both.
 */
#include "lists/windows/ListBase.h"

#include <algorithm>
#include <cstdlib>

#include "engine/MemoryAllocator.h"
#include "frame/Geometry.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextStyle.h"
#include "lists/pictures/CardPictureLists.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

namespace {

// The list's height before ComputeLayout adds its extra steps: 322 at H = 576, 450 from H = 704
// on.
constexpr int32_t kBaseListHeight = 322;
// The list and the margin or stack at its left share this width, centred on the display: with W =
// 1280 the block starts at x = 128.
constexpr int32_t kListWidth = 1024;
constexpr int32_t kOnlineCardCapacity = 1500;

}  // namespace

VxPoint CListBase::PictureSize(ListPictureKind kind) {
    switch (kind) {
        case ListPictureKind::Plans: return {252, 600};
        case ListPictureKind::None: return {0, 0};
        default: return {150, 600};
    }
}

// Traced for H = 1080: extra is 128, shift 84 and t 811, so frameHeight is 983 before the shift
// and 899 after it, while midY goes from 554 to 470. The frame then stands at y = 90 and the list,
// 450 high, at y = 259 inside it.
ListWindowLayout CListBase::ComputeLayout(int32_t width, int32_t height, ListPictureKind kind) {
    const int32_t H = height, W = width;
    ListWindowLayout l;
    // The integer division keeps whole rows only: H = 640 gives 64, H = 700 gives 96, and the cap
    // at 720 holds the value at 128.
    l.extra = H < 576 ? 0 : (std::min(H, 720) - 576) / 32 * 32;
    // Zero until (H - 720) / 2 passes 96, so it starts to grow at H = 914.
    l.shift = H < 720 ? 0 : std::max(0, (H - 720) / 2 - 96);
    const int32_t t = H < 720 ? H - 79 : (H - 720) / 2 + 631;
    l.frameHeight = std::min(t + 172, H);
    l.midY = H <= 586 ? 307 : H < 720 ? 374 - (720 - H) / 2 : 374 + (H - 720) / 2;
    // Both values drop by the same shift, so the distance from midY to the frame's lower edge is
    // unchanged.
    l.frameHeight -= l.shift;
    l.midY -= l.shift;
    l.frame = {0, (H - l.frameHeight) / 2, W, l.frameHeight};
    const VxPoint picture = PictureSize(kind);
    l.panelWidth = kind == ListPictureKind::None ? kNoPanelMargin : picture.x;
    const int32_t listHeight = l.extra + kBaseListHeight;
    l.list = {(W - kListWidth) / 2 + l.panelWidth, l.midY - (listHeight + 128) / 2 + 78, kListWidth - l.panelWidth,
              listHeight};
    if (kind != ListPictureKind::None) {
        // The stack stands centred beside the rows; on a low display it is fitted into the
        // frame so that no picture leaves the screen.
        const int32_t h = std::min(picture.y, l.frameHeight);
        // The upper bound is kept from falling below 0, which std::clamp does not allow. At H =
        // 576 a stack 600 high is cut to 576 and lands at y = 0; at H = 1080 it is centred at 259
        // + 225 - 300 = 184.
        const int32_t y = std::clamp(l.list.y + listHeight / 2 - h / 2, 0, std::max(0, l.frameHeight - h));
        l.panel = {l.list.x - l.panelWidth, y, l.panelWidth, h};
    }
    return l;
}

CListBase::CListBase(ListData* data) : data_(data) {}

// A virtual call made from a destructor reaches this class's own version, so an override of
// ListWindowClose in a subclass does not run from here.
CListBase::~CListBase() { ListWindowClose(); }

std::unique_ptr<CListBaseDL> CListBase::CreateDrawer() { return std::make_unique<CListBaseDL>(data_); }

// Answers null for None. ListWindowCreate tests the pointer before it links the stack, so an
// override may answer null as well.
std::unique_ptr<CImageListBase> CListBase::CreatePicturePanel(ListPictureKind kind, const VxRect& rect,
                                                              int32_t priority) {
    ListItem* items = data_ ? data_->items : nullptr;
    const int32_t count = data_ ? static_cast<int32_t>(data_->count) : 0;
    // The limit follows the multiple flag, not selectionLimit: the whole row count with the flag
    // set, else 1.
    const int32_t limit = data_ && data_->multiple ? count : 1;
    zngl::IMemoryAllocator* a = allocator_;
    switch (kind) {
        case ListPictureKind::Officers:
            return std::make_unique<CLappedImagePersonList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::BattleUnits:
            return std::make_unique<CLappedImageUnitList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::Items:
            return std::make_unique<CLappedImageItemList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::Plans:
            return std::make_unique<CLappedImageHisakuList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::Forces:
            return std::make_unique<CLappedImageForceList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::OnlineCards:
            return std::make_unique<CLappedImageNetCardList>(priority, rect, count, kOnlineCardCapacity, items, limit,
                                                             this, a);
        case ListPictureKind::OnlineUserCards:
            return std::make_unique<CLappedImageNetUserCardList>(priority, rect, count, items, limit, this, a);
        case ListPictureKind::None: break;
    }
    return nullptr;
}

bool CListBase::ListWindowCreate(zngl::IMemoryAllocator* allocator, int32_t selectionMode, int32_t selectionLimit,
                                 int32_t displayKind, int32_t priority, int32_t cancelStyle,
                                 ListPictureKind pictureKind) {
    // Lets the same object be created again: whatever an earlier call made is gone before the
    // members are filled anew.
    ListWindowClose();
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    // Values outside 0 to 6, such as 7, become None, so the layout reserves no room for a stack
    // that the switch cannot build.
    if (pictureKind < ListPictureKind::Officers || pictureKind > ListPictureKind::OnlineUserCards)
        pictureKind = ListPictureKind::None;
    pictureKind_ = pictureKind;
    const CVexorDisplayManager* display = GetDisplayManager();
    const int32_t W = display && display->Width() > 0 ? display->Width() : 1024;
    const int32_t H = display && display->Height() > 0 ? display->Height() : 576;
    layout_ = ComputeLayout(W, H, pictureKind);
    if (data_) {
        data_->selectionMode = selectionMode;
        data_->selectionLimit = selectionLimit;
        data_->displayKind = displayKind;
    }
    // Must exist before Create, which is given the raw pointer.
    drawer_ = CreateDrawer();
    ListBoxRecord record;
    record.lineCount = data_ ? data_->count : 0;
    record.lineHeight = kRowHeight;
    record.style = cancelStyle;
    record.kind = displayKind;
    // The pages first: a remembered page decides what the rows show from the start.
    pageCount_ = data_ ? CountListPages(data_->pageTable) : 0;
    // A remembered page counts only if this table has it: with 3 pages, 2 is taken and 5 leaves
    // shownPage as it was.
    if (data_ && GetListContextHolder().RemembersPage()) {
        const int32_t remembered = GetListContextHolder().RememberedPage();
        if (remembered >= 0 && remembered < pageCount_) data_->shownPage = remembered;
    }
    // The std::max lets page 0 stand when the table has no pages at all; a value out of range
    // falls back to 0.
    if (data_ && (data_->shownPage < 0 || data_->shownPage >= std::max(1, pageCount_))) data_->shownPage = 0;
    // With both fields equal, either pane of the drawer gives the same page until TurnToPage sets
    // another target.
    if (data_) data_->targetPage = data_->shownPage;
    if (data_ && data_->beginPass) data_->beginPass();
    // On failure windowCreated_ is still false, so the close frees the drawer without calling
    // Release on a list box that was not made.
    if (!Create(allocator_, layout_.list, layout_.frame, priority, record, drawer_.get())) {
        ListWindowClose();
        return false;
    }
    windowCreated_ = true;
    ListWindowCreateTabs(priority + 11, layout_.list.x, layout_.list.y - 76);
    if (tabGroup_) ListWindowHighlightTab(data_ ? data_->shownPage : 0);
    if (pictureKind_ != ListPictureKind::None) {
        panel_ = CreatePicturePanel(pictureKind_, layout_.panel, priority + 10);
        // A stack that could not be made is dropped and the window opens without it; the room laid
        // out for it stays.
        if (panel_ && !panel_->Created()) panel_.reset();
        if (panel_) {
            panel_->LinkListWindow(this);
            SetLinkedPictureList(panel_.get());
            RaiseButtonsBelowRows(panel_->TopPriority() + 1);
        }
    }
    ShowPageMarks(data_ ? data_->shownPage : 0);
    if (panel_) panel_->RefreshButtons();
    return true;
}

// Can be called repeatedly and on a half-built window, because each part is guarded by its own
// pointer or flag.
void CListBase::ListWindowClose() {
    if (panel_) {
        // Both links are cut first, so neither side is left pointing at the other while the stack
        // is taken down.
        SetLinkedPictureList(nullptr);
        panel_->LinkListWindow(nullptr);
        panel_->Release();
        RemoveChild(panel_.get());
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(panel_.get());
        panel_.reset();
    }
    ListWindowDestroyTabs();
    if (windowCreated_) Release();
    windowCreated_ = false;
    // Freed only after Release, since the list box was created with this pointer.
    drawer_.reset();
    swiping_ = false;
}

// Null both for a page outside the array and for a tab that was not created, so callers need a
// single test.
CVexorStrButton* CListBase::Tab(int32_t page) const {
    return page >= 0 && page < kMaxListPages ? tabButtons_[static_cast<size_t>(page)].get() : nullptr;
}

// Needs pageCount_ set beforehand and no larger than kMaxListPages, the size of the array the loop
// fills.
void CListBase::ListWindowCreateTabs(int32_t priority, int32_t x, int32_t y) {
    ListWindowDestroyTabs();
    if (!data_ || pageCount_ <= 0) return;
    LoadImageSet(kTabImageSet);
    // Remembers that the image set is held, so that it is released once and only if it was loaded.
    tabSetHeld_ = true;
    auto group = std::make_unique<CGroupButton>();
    if (!group->Init(pageCount_, allocator_, priority, {x, y, pageCount_ * kTabPitch, kTabSize.y}, this)) {
        ReleaseImageSet(kTabImageSet);
        tabSetHeld_ = false;
        return;
    }
    tabGroup_ = std::move(group);
    const uint32_t normal = GetTextStyle(kTabTextStyle).text[0], pressed = GetTextStyle(kTabPressedTextStyle).text[0];
    const VxRect captionRect{3, -3, kTabSize.x, kTabSize.y};
    for (int32_t i = 0; i < pageCount_; ++i) {
        auto tab = std::make_unique<CVexorStrButton>();
        // The pitch is 10 pixels less than the tab's width, so neighbours overlap: tab 1 spans x =
        // 94 to 198 and tab 2 starts at 188. A tab that fails leaves its slot null and the loop
        // goes on with the next.
        if (!tab->Create(tabGroup_.get(), kTabIdBase + i, priority, {kTabPitch * i, 0, kTabSize.x, kTabSize.y},
                         allocator_))
            continue;
        tab->SetSkin({kTabSkin, kTabSkin, kTabSkin, kTabSkin, kTabSkin, kTabSkin}, 0);
        // The tab pictures over the plain skin: the pressed look for every state but the
        // plain and the disabled one (a missing picture leaves the plain skin).
        for (int32_t n = 0; n < kButtonStates; ++n)
            if (CVexorSurface* base = tab->BaseSurface(n)) {
                const int32_t picture = n == 0 || n >= 4 ? kTabSkin : kTabPressedSkin;
                DrawImageById(picture, {0, 0, base->width, base->height}, base, ScaleMode::Bilinear, BlitOp::Copy);
                MarkSurfaceWritten(*base);
            }
        tab->SetTextColours({normal, pressed, pressed, pressed, normal, pressed});
        const ListPage* page = ListPageAt(data_->pageTable, i);
        // Comes after the skin, pictures and colours because the states are drawn here with them.
        tab->SetText(page ? page->name : "", &captionRect);  // draws the states
        tabGroup_->AddButton(tab.get());
        tabButtons_[static_cast<size_t>(i)] = std::move(tab);
    }
}

// A page without a tab clears the marks of all the others and leaves the group's current button
// alone.
void CListBase::ListWindowHighlightTab(int32_t page) {
    for (int32_t i = 0; i < kMaxListPages; ++i) {
        CVexorStrButton* tab = Tab(i);
        if (!tab) continue;
        const bool on = i == page;
        tab->SetFlags(kViewChecked, on);
        tab->SetFlags(kViewPressed, on);
        tab->Refresh();
    }
    if (tabGroup_)
        if (CVexorStrButton* tab = Tab(page); tab && tabGroup_->Current() != tab) tabGroup_->SelectButton(tab, true);
}

void CListBase::ListWindowDestroyTabs() {
    CVexorDisplayManager* d = GetDisplayManager();
    for (auto& tab : tabButtons_) {
        if (!tab) continue;
        // Each button leaves the group and its parent before it is freed. The group goes last, as
        // the buttons were created inside it.
        if (tabGroup_) tabGroup_->RemoveButton(tab.get());
        if (CView* p = tab->Parent()) p->RemoveChild(tab.get());
        tab->Release();
        if (d) d->ForgetView(tab.get());
        tab.reset();
    }
    if (tabGroup_) {
        RemoveChild(tabGroup_.get());
        tabGroup_->Release();
        if (d) d->ForgetView(tabGroup_.get());
        tabGroup_.reset();
    }
    if (tabSetHeld_) ReleaseImageSet(kTabImageSet);
    tabSetHeld_ = false;
}

// With 4 pages, page 0 gives left 0 and right 2, and page 2 gives left 2 and right 1. With one
// page or none both are 0, and so no arrow is set.
void CListBase::ShowPageMarks(int32_t page) {
    const int32_t last = pageCount_ - 1;
    const int32_t left = page <= 0 ? 0 : page == 1 ? 1 : 2;
    const int32_t right = page >= last ? 0 : page == last - 1 ? 1 : 2;
    ShowScrollMarks(left, right);
    SetScrollArrows(left > 0, right > 0);
}

// Sets shownPage itself but leaves targetPage alone; after a slide the two already agree.
void CListBase::ListWindowOnPageShown(int32_t page) {
    if (data_) data_->shownPage = page;
    if (data_ && data_->beginPass) data_->beginPass();
    // The page's own sort has not been chosen yet: no column shows a sort mark.
    if (CListHeaderView* h = Header()) h->SetSortState(-1, false);
    // The columns start again at the first; the header and rows show the page.
    SetHeaderFirstColumn(0);
    ShowPageMarks(page);
}

void CListBase::ListWindowCommitPage() {
    if (data_) data_->shownPage = data_->targetPage;
}

// Differs from IsRowEnabled when there is no data or no item array: a row within LineCount() is
// enabled here, but not there.
bool CListBase::ListWindowIsRowEnabled(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(LineCount())) return false;
    if (!data_ || !data_->items) return true;
    return data_->items[row].enabled != 0;
}

// shownPage does not move during a slide, so while page 0 gives way to page 1 both are refused,
// and page 2 is accepted as a new target.
bool CListBase::TurnToPage(int32_t page) {
    if (!data_ || page < 0 || page >= pageCount_ || page == data_->shownPage) return false;
    if (PageSlideRunning() && page == data_->targetPage) return false;
    // Set before the slide starts, because the drawer takes the page of pane 1 from this field.
    data_->targetPage = page;
    StartPageSlide(page > data_->shownPage ? 1 : 2);
    ListWindowHighlightTab(page);
    return true;
}

void CListBase::OnColumnAnimationEnd() {
    // The commit must come first: the next call reads shownPage and would otherwise show the old
    // page again.
    ListWindowCommitPage();
    ListWindowOnPageShown(data_ ? data_->shownPage : 0);
}

// True means the record is used up; on false the caller hands it to the list box.
bool CListBase::HandleSwipe(const ViewNotification& n) {
    const uint32_t flags = static_cast<uint32_t>(n.id);
    if (swiping_) {
        // The swipe lasts until its gesture ends; its records are its own.
        if (flags & kGestureEnd) swiping_ = false;
        return true;
    }
    if (pageCount_ < 2 || !data_ || (flags & kGestureEnd)) return false;
    if (std::abs(n.dx) <= kSwipeDeadZone && std::abs(n.dy) <= kSwipeDeadZone) return false;
    int32_t dx = n.dx, dy = n.dy;
    SnapToMainAxis(dx, dy);
    if (dx == 0) return false;
    // A swipe to the right turns back: from page 2, dx = 30 asks for page 1 and dx = -30 for page
    // 3.
    const int32_t page = data_->shownPage + (dx > 0 ? -1 : 1);
    if (page < 0 || page >= pageCount_) return false;  // at an end the list scrolls as ever
    // The slide presses the new page's tab and releases the old one.
    if (!TurnToPage(page)) return false;
    PlayWidgetSound(kSwipeSound);
    // Set only once a turn has started, so one gesture turns at most one page and a refused swipe
    // still reaches the list box.
    swiping_ = true;
    return true;
}

void CListBase::ListWindowOnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && n.id >= kTabIdBase && n.id < kTabIdBase + kMaxListPages) {
        const int32_t page = n.id - kTabIdBase;
        // Only the tables' own pages have tabs; a click on the page shown or sliding in
        // changes nothing.
        if (page < pageCount_ && !TurnToPage(page) && data_) ListWindowHighlightTab(PageSlideRunning() ? data_->targetPage : data_->shownPage);
        return;
    }
    if ((n.Is(ViewNotify::Click) && n.id == kTabSwallowedId) || n.kind == kIgnoredNotification) return;
    if (n.Is(ViewNotify::Gesture) && HandleSwipe(n)) return;
    CListBox::OnEvent(n);
}

void CListBase::OnEvent(const ViewNotification& n) { ListWindowOnEvent(n); }

bool CListBase::IsLineDecidable(int32_t line) const { return !drawer_ || drawer_->RowMayBeActedOn(line); }

bool CListBase::IsRowEnabled(int32_t row) const {
    return data_ && data_->items && row >= 0 && row < RowCount() && data_->items[row].enabled != 0;
}

bool CListBase::IsRowSelected(int32_t row) const { return drawer_ && drawer_->IsRowSelected(row); }

// Changes the data only; nothing is redrawn until RedrawLines is called.
void CListBase::SetRowSelected(int32_t row, bool on) {
    if (drawer_) drawer_->SetRowSelected(row, on);
}

void CListBase::RedrawLines() {
    ForceRedrawAll();
    Redraw(false);
    UpdateButtons();
}

// The first result stands: once the list is closed, a later call changes nothing.
void CListBase::EndWait(int32_t result) {
    if (Closed()) return;
    // The pictures tell the list context the action themselves.
    current_ = result;
    ModalResult = result;
    closed_ = true;
}

/*
 * Runs the scrolling list windows. CListWindow keeps the scroll bar, the top line and the hovered
 * row; CListCtrlWin builds on it and draws the lines into a ring of slot sprites, which are moved
 * on scrolling and rendered when their content changes. Input sets pendingRow_, top_ and the flags
 * changed_ and redrawAll_, and Redraw turns them into drawn slots, placed sprites and a new
 * cursorRow_. CListCallback passes frames on to auto scrolling and the column slide. Input has no
 * effect before Create or after Release, and an ending command leaves its answer in ModalResult.
 */
#include "ui/lists/ListControl.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/FramedSurface.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/LinkedPictureList.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/ScrollBars.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Loaded at the end of CreateList and given back in Release, so the two loops must run over the
// same sets.
constexpr int32_t kListSets[] = {27, 28, 29, 30};
constexpr int32_t kListBarWidth = 16;
constexpr int32_t kTouchScrollStart = 10;  // pixels a gesture moves before it scrolls

// Line counts are unsigned while rows and lines are signed, with -1 for none. The cap at the
// largest int32_t keeps a huge count from turning negative.
int32_t ClampCount(uint32_t n) { return static_cast<int32_t>(std::min<uint32_t>(n, 0x7fffffff)); }

// The list background picture at a frame's size, kept for the next list of the same
// picture and size (a list opens over the same background again and again; decoding and
// scaling it is most of an opening's work). The archives' generation tells a picture
// read before the resources changed. The one kept surface lives for the program.
const CVexorSurface* ScaledBackground(int32_t id, int32_t w, int32_t h) {
    struct Kept {
        int32_t id = -1, w = 0, h = 0;
        uint64_t generation = 0;
        CVexorSurface* surface = nullptr;
    };
    static Kept kept;
    const uint64_t generation = ResourceArchiveGeneration();
    if (kept.surface && kept.id == id && kept.w == w && kept.h == h && kept.generation == generation)
        return kept.surface;
    CVexorSurface* picture = nullptr;
    if (!LoadSurfaceFromResource(id, &picture, &zngl::GetDefaultAllocator(), w, h)) return nullptr;
    // The kept surface is deleted after the new one has loaded, so a failed load leaves it in
    // place. A pointer handed out earlier becomes invalid here; callers copy from it at once and
    // do not store it.
    if (kept.surface) DeleteSurface(kept.surface);
    kept = {id, w, h, generation, picture};
    return picture;
}

}  // namespace

// ---- CListArea ----------------------------------------------------------------------

void CListArea::OnMouseMove(VxPoint p) {
    // The area covers the lines and takes the pointer there, so it hands moves and buttons to its
    // parent, where hover and drag are kept.
    if (CView* w = Parent()) w->OnMouseMove(p);
}

void CListArea::OnLButtonDown(VxPoint p) {
    if (CView* w = Parent()) w->OnLButtonDown(p);
}

void CListArea::OnLButtonUp(VxPoint p) {
    // The parent goes first: the list ends auto scrolling and resets its highlight style before
    // the click command is sent.
    if (CView* w = Parent()) w->OnLButtonUp(p);
    CView::OnLButtonUp(p);  // command 0x1001 with the point
}

// ---- CListCallback --------------------------------------------------------------------

void CListCallback::OnAdd() {
    kind_ = 0;
    started_ = false;
    elapsed_ = 0;
    progress_ = 0.0f;
}

void CListCallback::Start(int32_t kind) {
    // Another kind is ignored and leaves a running animation as it is.
    if (kind < 1 || kind > 4) return;
    kind_ = kind;
    started_ = false;
    elapsed_ = 0;
    progress_ = 0.0f;
}

void CListCallback::OnFrame(uint32_t elapsedMs) {
    if (!owner_) return;
    // Comes before the test of kind_, because auto scrolling needs the frames even while no column
    // animation runs.
    owner_->AutoScrollFrame();
    if (kind_ == 0) return;
    // The first frame sets up the columns and does not count its time, so the slide begins at
    // progress 0 however long that frame took. With frames of 16 ms elapsed_ goes 0, 16, 32.
    if (!started_) {
        started_ = true;
        owner_->SetHeaderColumns(oldFirst_, newFirst_);
        owner_->ForceRedrawAll();
        if (CListHeaderView* h = owner_->Header()) h->SetAnimating(true);
    } else {
        elapsed_ += elapsedMs;
    }
    progress_ = std::min(1.0f, static_cast<float>(elapsed_) / static_cast<float>(kDuration));
    owner_->Redraw(false);
    if (elapsed_ < kDuration) return;
    if (kind_ == 1 || kind_ == 2) {
        // kind_ is cleared before the calls below because they redraw the list, and PlaceSlots
        // would still shift the columns for a kind other than 0. FinishColumnAnimation comes
        // before the last call so that its full redraw already uses the pane put back there.
        kind_ = 0;
        progress_ = 0.0f;
        if (CListHeaderView* h = owner_->Header()) h->SetAnimating(false);
        owner_->FinishColumnAnimation();
        owner_->SetHeaderFirstColumn(newFirst_);
    } else {
        elapsed_ = 0;  // kinds 3 and 4 run until their owner stops them
    }
}

// ---- CListWindow ----------------------------------------------------------------------

CListWindow::CListWindow() = default;

// When a CListCtrlWin is destroyed this runs a second time after its own Release; listCreated_ is
// then false and the list's parts are not released twice.
CListWindow::~CListWindow() { CListWindow::Release(); }

// The pixels by which the lines are scrolled beyond a whole line; 0 without a bar.
int32_t CListWindow::FineOffset() const { return bar_ ? bar_->FineOffset() : 0; }

VxRect CListWindow::ListRectOnScreen() const {
    // listRect_ is relative to the window, while pointer positions are compared on the screen, so
    // this is worked out anew and follows a moved window.
    const VxPoint abs = GetAbsolutePosition();
    return {abs.x + listRect_.x, abs.y + listRect_.y, listRect_.w, listRect_.h};
}

bool CListWindow::CreateList(int32_t priority, uint32_t lineCount, int32_t lineHeight, const VxRect& listRect,
                             zngl::IMemoryAllocator* allocator) {
    firstHover_ = true;
    lineCount_ = lineCount;
    top_ = 0;
    closed_ = false;
    current_ = -1;
    cursorRow_ = pendingRow_ = -1;
    SetFlags(kViewChecked, true);
    // An allocator set before, as CListCtrlWin::Create does, is kept.
    if (!allocator_) allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    listRect_ = listRect;
    ListContextHolder& context = GetListContextHolder();
    if (context.StretchesToScreenBottom()) {
        // The list grows down to the screen's lower edge but never shrinks. On a display 600 high,
        // a window at y 100 with the list at y 50 gives 450 pixels, unless the rectangle was
        // taller already.
        if (CVexorDisplayManager* d = GetDisplayManager())
            listRect_.h = std::max(listRect_.h, d->Height() - GetAbsolutePosition().y - listRect_.y);
    }
    // Replaces a zero or negative height, which would otherwise reach the division below.
    lineHeight_ = lineHeight > 0 ? lineHeight : listctl::kDefaultLineHeight;
    int32_t lines = listRect_.h / lineHeight_;
    // Whole lines count: 330 pixels at 32 a line make a page of 10. At 480 pixels the 15 lines are
    // cut to 14.
    if (lines > listctl::kLineSlots - 2) {
        // The ring has 16 slots: the page plus one line above and one below.
        GetErrLog().Writef("list: a page of %d lines is clamped to %d\n", lines, listctl::kLineSlots - 2);
        lines = listctl::kLineSlots - 2;
    }
    linesPerPage_ = lines;
    // The surface is borrowed from the pool by backgroundSlot_ and must go back there in Release.
    // Without one the list still works, just with no background.
    background_ = AcquireFrameSurface(GetFrameSurfacePool(), &backgroundSlot_, 1);
    if (background_) {
        background_->Clear();
        CreateSprite({0, 0, rect_.w, rect_.h});
        if (sprite_) {
            sprite_->SetSurface(background_);
            // Limited to the smaller of window and surface, so the sprite never reads past the
            // surface's edge.
            sprite_->SetSourceRect({0, 0, std::min(rect_.w, background_->width), std::min(rect_.h, background_->height)});
            sprite_->SetOperator(kSpriteOpAlphaBlend);
            sprite_->AddToCurrentScreen();
        }
    }
    selArea_.Setup(allocator_, CListArea::kId, priority + 1, listRect_, this);
    area_.Setup(allocator_, CListArea::kId, priority + 2, listRect_, this);
    bar_ = std::make_unique<CVScrollBar>();
    // The bar stands 20 pixels in from the right edge and is 16 wide, which leaves 4 pixels beside
    // it.
    if (bar_->Create(priority + 2, {listRect_.x + listRect_.w - 20, listRect_.y, kListBarWidth, listRect_.h - 6}, this,
                     allocator_)) {
        bar_->SetBarId(0);
        bar_->SetRange(lineCount, static_cast<uint32_t>(linesPerPage_), 0);
        bar_->SetStep(lineHeight_);
        // A list that fits on one page disables its bar. OnEvent then skips wheel and gesture
        // records, and SetVisible keeps the bar hidden.
        const bool scrolls = lineCount > static_cast<uint32_t>(linesPerPage_);
        bar_->SetEnabled(scrolls);
        if (!scrolls) bar_->SetVisible(false);
    } else {
        // Methods test bar_ for null from here on. OnEvent returns at once without a bar, so such
        // a list does not scroll by bar, wheel or gesture.
        bar_.reset();
    }
    for (int32_t set : kListSets) LoadImageSet(set);
    listCreated_ = true;
    return true;
}

void CListWindow::Release() {
    // Also reached before a first CreateList and on a repeated release; just the base class has
    // work then.
    if (!listCreated_) {
        CMoveWindow::Release();
        return;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    if (bar_) {
        bar_->Release();
        // The bar is taken from the child list and from the display manager before it is
        // destroyed, so neither keeps a pointer to it.
        RemoveChild(bar_.get());
        if (d) d->ForgetView(bar_.get());
        bar_.reset();
    }
    // The areas are members and live on after this, but have to leave the window's children and
    // the display manager just as the bar does, or a later CreateList would add them again.
    for (CView* v : {static_cast<CView*>(&area_), static_cast<CView*>(&selArea_)}) {
        v->Release();
        RemoveChild(v);
        if (d) d->ForgetView(v);
    }
    for (int32_t set : kListSets) ReleaseImageSet(set);
    SetVisible(false);
    // The sprite shows the pooled surface, so it goes before the surface is returned to the pool.
    ReleaseSprite();
    if (backgroundSlot_ >= 0) ReleaseFrameSurface(GetFrameSurfacePool(), &backgroundSlot_);
    background_ = nullptr;
    listCreated_ = false;
    CMoveWindow::Release();
}

void CListWindow::SetVisible(bool on) {
    CMoveWindow::SetVisible(on);
    // Showing the window must not bring back the bar of a list that fits on one page.
    if (bar_ && !bar_->IsEnabled()) bar_->SetVisible(false);
}

int32_t CListWindow::RowAtPoint(VxPoint p) const {
    const VxRect r = ListRectOnScreen();
    return listctl::RowAt(r.x, r.y, r.w, r.h, lineHeight_, linesPerPage_, p.x, p.y, FineOffset());
}

bool CListWindow::PictureListUnder(VxPoint p) const { return linked_ && linked_->LiesUnder(p); }

bool CListWindow::CursorOffLines(int32_t row, VxPoint p) const {
    // While a finger drags the list no line counts as pointed at; during the inertia after it
    // lines do again.
    if (touchScrolling_ && !touchDirection_) return true;
    const bool noLine = row < 0 || static_cast<int64_t>(top_) + row >= static_cast<int64_t>(lineCount_);
    return noLine && !PictureListUnder(p);
}

void CListWindow::UpdateHover(VxPoint p) {
    const int32_t row = RowAtPoint(p);
    firstHover_ = false;
    // Over the linked pictures the highlight stays on the line they show.
    if (row < 0 && PictureListUnder(p)) return;
    // Rows below the last line of a short list must not be passed on as lines, hence the smaller
    // of count and page.
    const int32_t rows = std::min(ClampCount(lineCount_), linesPerPage_);
    if (linked_ && row >= 0 && row < rows && !CursorOffLines(row, p))
        linked_->SetHoverLine(static_cast<int32_t>(top_) + row);
    // The same row with no change waiting needs no redraw, which keeps small pointer movements
    // cheap.
    if (row == pendingRow_ && !changed_) return;
    // cursorRow_ is left alone here. Redraw needs the old and the new row to draw both lines
    // again, and then takes pendingRow_ over.
    pendingRow_ = row;
    changed_ = true;
    Redraw(false);
}

void CListWindow::OnMouseMove(VxPoint p) {
    if (!listCreated_) {
        CMoveWindow::OnMouseMove(p);
        return;
    }
    // Hover comes first because the drag test below reads the pendingRow_ it sets.
    UpdateHover(p);
    CVexorDisplayManager* d = GetDisplayManager();
    // A press that moves the window itself does not count as dragging over lines.
    if (d && d->leftDown && pendingRow_ >= 0 && !IsDragging()) OnDragOverLines();
    CMoveWindow::OnMouseMove(p);
}

void CListWindow::DragMove(VxPoint p) {
    if (movable_) CMoveWindow::DragMove(p);
}

// Moves the top line and the bar together but draws nothing; the caller has to follow with Redraw.
// The comparison with the bar's position avoids setting it again when the bar was the one that
// moved.
void CListWindow::SetTop(uint32_t top) {
    if (top == top_) return;
    const int32_t delta = static_cast<int32_t>(top) - static_cast<int32_t>(top_);
    top_ = top;
    if (bar_ && bar_->Position() != top) bar_->SetScrollPosition(top);
    (void)delta;
}

// Asked with the pointer's present place rather than a place from the record, and with wheel and
// gesture told apart from other records.
bool CListWindow::IgnoresNotifications(const ViewNotification& n) const {
    const CVexorDisplayManager* d = GetDisplayManager();
    const bool scrolling = n.Is(ViewNotify::Wheel) || n.Is(ViewNotify::Gesture);
    return d && linked_ && linked_->OwnsPointerAt(d->cursor, scrolling);
}

void CListWindow::OnEvent(const ViewNotification& n) {
    if (!listCreated_ || !bar_) return;
    // The records the linked pictures take at the cursor are theirs.
    if (IgnoresNotifications(n)) return;
    bool moved = false;
    bool byBar = false;
    if (n.Is(ViewNotify::Click)) {
        // The bar's commands carry its id plus a scroll code, so the difference gives the code. By
        // now the bar has its new position, and top_ is read from it below.
        const int32_t code = n.id - bar_->Id();
        moved = byBar = code == kScrollLineUp || code == kScrollLineDown || code == kScrollThumbVertical ||
                        code == kScrollPageUp || code == kScrollPageDown;
    } else if ((n.Is(ViewNotify::Wheel) || n.Is(ViewNotify::Gesture)) && bar_->IsEnabled()) {
        if (n.Is(ViewNotify::Gesture)) {
            const uint32_t flags = static_cast<uint32_t>(n.id);
            if (flags & kGestureEnd) {
                // A gesture that ends lets the highlight show again. Until a gesture has passed 10
                // pixels on one axis touchScrolling_ stays false, so 6 across and 9 down may still
                // be a tap.
                touchScrolling_ = false;
            } else if (!touchScrolling_ && (std::abs(n.dx) > kTouchScrollStart || std::abs(n.dy) > kTouchScrollStart)) {
                // A movement of more than 10 pixels starts touch scrolling; a smaller one may
                // still be a tap.
                touchScrolling_ = true;
                // Taken once when scrolling starts: true for inertia, false for a finger on the
                // lines, which hides the highlight.
                touchDirection_ = (flags & kGestureInertia) != 0;
            }
        }
        // Wheel and gesture records are handed to the bar, which works out the new position; a bar
        // click needs no handing on.
        bar_->OnEvent(n);
        moved = true;
    }
    if (!moved) return;
    top_ = bar_->Position();
    if (byBar && linked_) linked_->RefreshButtons();
    Redraw(false);
    // The lines have moved under a resting pointer, so another line may be hovered without any
    // mouse move.
    if (CVexorDisplayManager* d = GetDisplayManager()) UpdateHover(d->cursor);
}

void CListWindow::ScrollToLine(int32_t line) {
    if (!listCreated_ || line < 0) return;
    const uint32_t page = static_cast<uint32_t>(linesPerPage_);
    const uint32_t l = static_cast<uint32_t>(line);
    uint32_t top = top_;
    if (l < top_)
        top = l;
    else if (l >= top_ + page)
        top = l - page + 1;
    // The top stops where the last page is full: 25 lines with a page of 10 allow at most 15, and
    // a list shorter than a page stays at 0.
    const uint32_t maxTop = lineCount_ > page ? lineCount_ - page : 0;
    top = std::min(top, maxTop);
    if (top != top_) {
        // Keeps cursorRow_ on the same line after the move: with the top going from 5 to 11, row 8
        // becomes row 2. Redraw can then find the old highlighted line.
        if (cursorRow_ >= 0) cursorRow_ += static_cast<int32_t>(top_) - static_cast<int32_t>(top);
        top_ = top;
        if (bar_) bar_->SetScrollPosition(top);
    }
    const int32_t row = line - static_cast<int32_t>(top_);
    // The line asked for takes the highlight, unless a hover change is already waiting to be
    // drawn.
    if (!changed_ && cursorRow_ != row) {
        pendingRow_ = row;
        changed_ = true;
    }
    if (bar_) bar_->Layout();
    Redraw(false);
}

// The style is an index into the three highlight frames, so it is held within 0 to 2.
void CListWindow::SetHighlightStyle(int32_t style) { highlightStyle_ = std::clamp(style, 0, 2); }

void CListWindow::Cancel() {
    // The first ending wins: a cancel after the list has closed changes neither the result nor the
    // action sent to the list context.
    if (closed_) return;
    current_ = -1;
    ModalResult = -1;
    ModalAbort = 1;
    GetListContextHolder().RequestAction(1);
    closed_ = true;
}

// ---- CListCtrlWin -------------------------------------------------------------------

CListCtrlWin::CListCtrlWin() = default;

CListCtrlWin::~CListCtrlWin() { CListCtrlWin::Release(); }

// Answers null for a slot out of range or one whose surfaces could not be made, and drawing relies
// on that to skip it. Part 0 is the fixed first column, any other part the scrolling columns.
CImageSprite* CListCtrlWin::SlotSprite(int32_t slot, int32_t part) const {
    if (slot < 0 || slot >= listctl::kLineSlots || !slots_[static_cast<size_t>(slot)].made) return nullptr;
    auto& s = const_cast<Slot&>(slots_[static_cast<size_t>(slot)]);
    return part == 0 ? &s.fixed : &s.scrolling;
}

// Counted from the ring's base, which is what the slots show. The line may lie past the end of a
// short list, so users compare it with the line count.
int32_t CListCtrlWin::HoveredLine() const {
    return cursorRow_ >= 0 ? ring_.Base() + cursorRow_ : -1;
}

// With 6 columns the answer is 4; with two or fewer, or without a drawer, it is 0.
int32_t CListCtrlWin::LastFirstColumn() const {
    return drawer_ ? std::max(0, drawer_->GetColumnCount(drawer_->Pane()) - 2) : 0;
}

bool CListCtrlWin::Create(zngl::IMemoryAllocator* allocator, int32_t priority, const VxRect& frameRect,
                          const VxRect& listRect, uint32_t lineCount, int32_t lineHeight, bool selectionEnabled,
                          CDrawListLine* drawer) {
    // Lets the same object be created again: sprites, frames and the callback entry of an earlier
    // list are gone before new ones are made.
    Release();
    allocator_ = allocator ? allocator : &zngl::GetDefaultAllocator();
    Setup(allocator_, 0x1000, priority, frameRect, nullptr);
    drawer_ = drawer;
    frameRect_ = frameRect;
    priority0_ = priority;
    // The flag remembers whether the entry was added, so Release removes it just in that case.
    if (CCallbackList* list = GetCallbackList()) callbackListed_ = list->Add(&callback_);
    // The header first: the first column's width comes from it.
    const int32_t fixedMinus57 = drawer ? listlayout::HeaderFixedWidth(*drawer, 0) - listlayout::kHeaderStartX : 0;
    // Held within the list's width, so the width left for the scrolling columns is never negative.
    firstWidth_ = std::clamp(fixedMinus57, 0, std::max(0, listRect.w));
    CreateList(priority, lineCount, lineHeight, listRect, allocator_);
    // The header lies directly above the list and starts kHeaderStartX further left. The width
    // grows by the same amount, so both end at the same right edge.
    headerMade_ = header_.Create(drawer, priority + 11,
                                 {listRect.x + 0 - listlayout::kHeaderStartX, listRect.y - listlayout::kHeaderHeight,
                                  listRect.w + listlayout::kHeaderStartX, listlayout::kHeaderHeight},
                                 allocator_, this);
    selectionEnabled_ = selectionEnabled;
    // The background picture of the list context, centred on the work surface.
    ListContextHolder& context = GetListContextHolder();
    // (CreateList has cleared it.) An embedded list shows its caller's screen instead.
    if (background_ && !context.StretchesToScreenBottom() && !context.IsEmbedded()) {
        if (const CVexorSurface* picture = ScaledBackground(context.BackgroundPicture(), frameRect.w, frameRect.h))
            background_->Copy(const_cast<CVexorSurface*>(picture), {0, 0, picture->width, picture->height}, 0, 0);
        MarkSurfaceWritten(*background_);
    }
    // Needs linesPerPage_ from CreateList, which may have been clamped to the number of slots.
    ring_.Configure(linesPerPage_, ClampCount(lineCount));
    const VxPoint abs = area_.GetAbsolutePosition();
    // At least one pixel, so that a first column as wide as the list still leaves a surface that
    // can be made.
    const int32_t scrollW = std::max(1, listRect_.w - firstWidth_);
    for (int32_t k = 0; k < ring_.SlotCount(); ++k) {
        Slot& s = slots_[static_cast<size_t>(k)];
        s.made = s.fixed.CreateSurface(allocator_, abs, priority + 2, {std::max(1, firstWidth_), lineHeight_}, this,
                                       true) &&
                 s.scrolling.CreateSurface(allocator_, abs, priority + 2, {scrollW, lineHeight_}, this, true);
        // A slot without both surfaces stays unmade; the others go on working and its line is left
        // out.
        if (!s.made) continue;
        s.fixed.SetOperator(kSpriteOpAlphaBlendMax);
        s.scrolling.SetOperator(kSpriteOpAlphaBlendMax);
        s.fixed.AddToCurrentScreen();
        s.scrolling.AddToCurrentScreen();
    }
    // The hover highlight: three frames, one per style.
    const VxPoint frameSize{listRect_.w + 32, lineHeight_ + 12};
    // The frames are built once and kept. PlaceHighlight copies the wanted one into the
    // highlight's surface when the style changes.
    for (int32_t style = 0; style < 3; ++style) {
        CVexorSurface* f = nullptr;
        if (BuildFramedSurface(kHighlightFirst[style], kHighlightFirst[style] + 8, &f, {0, 0, frameSize.x, frameSize.y},
                               FrameLayout::Auto, allocator_))
            highlightFrames_[static_cast<size_t>(style)] = f;
    }
    highlightMade_ = highlight_.CreateSurface(allocator_, abs, priority + 2, frameSize, this, true);
    if (highlightMade_) {
        highlight_.SetVisible(false);
        highlight_.AddToCurrentScreen();
    }
    // No style has the number 3, so the first PlaceHighlight is bound to copy a frame.
    shownHighlightStyle_ = 3;
    CreateScrollMarks();
    // Redraw and the placing in SetVisible return early while this is false. It is set once slots,
    // highlight and marks exist, and just before they are first shown.
    created_ = true;
    SetVisible(true);
    // The top line saved in the list context for this level.
    const uint32_t page = static_cast<uint32_t>(linesPerPage_);
    const uint32_t maxTop = lineCount > page ? lineCount - page : 0;
    // The saved line may come from a longer list, so it is limited to the last full page: a saved
    // 40 in a list of 25 lines with a page of 10 becomes 15.
    const uint32_t saved = std::min(context.SavedTopLine(), maxTop);
    if (saved != 0) {
        top_ = saved;
        if (bar_) bar_->SetScrollPosition(saved);
    }
    redrawAll_ = true;
    Redraw(false);
    return true;
}

void CListCtrlWin::Release() {
    // Removed first, so that no frame reaches a list whose sprites are being released.
    if (callbackListed_) {
        if (CCallbackList* list = GetCallbackList()) list->Remove(&callback_);
        callbackListed_ = false;
    }
    for (Slot& s : slots_) {
        // Done before the test of made, since it also clears the looks; a later list must not take
        // an old look for what its new surfaces show.
        ReleaseSpare(s);
        if (!s.made) continue;
        s.fixed.ReleaseSurface();
        s.scrolling.ReleaseSurface();
        s.made = false;
    }
    if (highlightMade_) {
        highlight_.ReleaseSurface();
        highlightMade_ = false;
    }
    if (selFrameMade_) {
        selFrame_.ReleaseSurface();
        selFrameMade_ = false;
    }
    selFrameRow_ = -1;
    // ---- row hints ----
    toldHoverLine_ = -1;
    // ---- end of row hints ----
    for (Mark& m : marks_) {
        if (m.made) m.sprite.ReleaseSurface();
        // A mark that was switched on must not appear again by itself in the next list.
        m.made = m.on = false;
    }
    markState_ = {0, 0};
    pageSlide_ = false;
    for (CVexorSurface*& f : highlightFrames_) {
        if (f) DeleteSurface(f);
        f = nullptr;
    }
    if (headerMade_) {
        header_.Release();
        RemoveChild(&header_);
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(&header_);
        headerMade_ = false;
    }
    // Cleared before CListWindow::Release, which calls the virtual SetVisible; with created_ false
    // that call leaves the released sprites alone.
    created_ = false;
    autoTarget_ = false;
    CListWindow::Release();
}

void CListCtrlWin::SetVisible(bool on) {
    CListWindow::SetVisible(on);
    if (!created_) return;
    // The sprites have their own visibility, so each group is placed again and reads the window's
    // shown flag there.
    PlaceSlots();
    PlaceHighlight();
    PlaceSelectionFrame();
    PlaceScrollMarks();
}

bool CListCtrlWin::LineInDrag(int32_t line) const {
    if (dragFirst_ < 0 || dragLast_ < 0) return false;
    const int32_t a = ring_.Base() + std::min(dragFirst_, dragLast_), b = ring_.Base() + std::max(dragFirst_, dragLast_);
    return line >= a && line <= b;
}

bool CListCtrlWin::SlotLook(int32_t slot, int32_t line, bool drawsLine, int32_t state, int32_t count,
                            std::string* look) const {
    // The control's part: the line, the state, the columns, and the surfaces' sizes (fixed for
    // the slot, but a look is never carried to another slot's surfaces).
    const CImageSprite* fixed = SlotSprite(slot, 0);
    const CImageSprite* scrolling = SlotSprite(slot, 1);
    *look = std::to_string(slot) + ',' + std::to_string(fixed->OwnSurface()->width) + ',' +
            std::to_string(scrolling->OwnSurface()->width) + ',' + std::to_string(lineHeight_) + ';';
    if (!drawsLine) {
        // Slots without a line share this look apart from their slot number and sizes, so an empty
        // slot need not be cleared again.
        look->append("empty");
        return true;
    }
    *look += std::to_string(line) + ',' + std::to_string(state) + ',' + std::to_string(drawer_->Pane()) + ',' +
             std::to_string(firstColumn_) + ',' +
             std::to_string(count) + ';';
    // False means that the drawer cannot tell the line's look in full. DrawSlot then renders it
    // each time and keeps no look.
    return drawer_->DescribeLine(line, firstColumn_, count, listlayout::TextLinesPerLine(lineHeight_), look);
}

// Makes the second pair of surfaces when a slot first needs it, in the size of the shown pair. If
// one of the two fails, the other is kept for the next try and the answer is false.
bool CListCtrlWin::MakeSpare(Slot& s) {
    if (s.spareFixed && s.spareScrolling) return true;
    const auto make = [this](const CVexorSurface& like) -> CVexorSurface* {
        CVexorSurface* n = NewSurface(allocator_);
        if (!n) return nullptr;
        if (!n->Create(like.width, like.height, allocator_)) {
            DeleteSurface(n);
            return nullptr;
        }
        n->flags = static_cast<uint16_t>(n->flags | kSurfaceToolkitOwn);  // as the slot's own surfaces
        return n;
    };
    if (!s.spareFixed) s.spareFixed = make(*s.fixed.OwnSurface());
    if (!s.spareScrolling) s.spareScrolling = make(*s.scrolling.OwnSurface());
    // New surfaces hold nothing yet, so no look may be matched against them.
    s.spareLook.clear();
    return s.spareFixed && s.spareScrolling;
}

// Surfaces and looks change places together. A look must go with the surfaces it describes, or
// DrawSlot would show a wrong picture as known.
void CListCtrlWin::SwapSpare(Slot& s) {
    s.spareFixed = s.fixed.ExchangeOwnSurface(s.spareFixed);
    s.spareScrolling = s.scrolling.ExchangeOwnSurface(s.spareScrolling);
    std::swap(s.look, s.spareLook);
}

void CListCtrlWin::ReleaseSpare(Slot& s) {
    for (CVexorSurface** p : {&s.spareFixed, &s.spareScrolling}) {
        if (*p) DeleteSurface(*p);
        *p = nullptr;
    }
    s.look.clear();
    s.spareLook.clear();
}

// Brings a slot up to date in the cheapest way open to it: leave it, swap in the spare surfaces,
// or render. With reuse false it is rendered in any case, as needed after changes that a look does
// not show.
void CListCtrlWin::DrawSlot(int32_t slot, int32_t state, bool reuse) {
    CImageSprite* fixed = SlotSprite(slot, 0);
    CImageSprite* scrolling = SlotSprite(slot, 1);
    if (!fixed || !scrolling || !fixed->OwnSurface() || !scrolling->OwnSurface()) return;
    ++slotsDrawn_;
    Slot& s = slots_[static_cast<size_t>(slot)];
    const int32_t line = ring_.LineOfSlot(slot);
    const int32_t visible = std::min(ClampCount(lineCount_), linesPerPage_ + 1);
    const bool drawsLine = drawer_ && line >= 0 && line < ring_.Base() + 2 + visible;
    // The columns from firstColumn_ to the end of the present pane.
    const int32_t count = drawer_ ? drawer_->GetColumnCount(drawer_->Pane()) - firstColumn_ : 0;
    if (drawsLine) {
        const bool highlighted = (line == ring_.Base() + pendingRow_ && pendingRow_ >= 0) || LineInDrag(line);
        // The drawer must hold highlight and colour before SlotLook asks it to describe the line,
        // because neither the highlight nor its style is passed there. The decided colour comes
        // after, as it replaces the one prepared.
        drawer_->PrepareLine(line, highlighted, highlightStyle_);
        if (state == 2) drawer_->SetTextColour(listlayout::kDecidedColour);
    }
    std::string look;
    const bool known = SlotLook(slot, line, drawsLine, state, count, &look);
    if (reuse && known) {
        if (look == s.look) return;  // the slot shows that look already
        // Serves the pointer passing over a line: on entering, the plain picture goes to the spare
        // pair and the highlighted one is rendered; on leaving, the plain one is swapped back
        // without drawing.
        if (!s.spareLook.empty() && look == s.spareLook) {
            SwapSpare(s);
        } else if (!s.look.empty() && MakeSpare(s)) {
            SwapSpare(s);  // the look shown so far stays in the spare surfaces
            // The surfaces now in front hold some older picture, so their look is dropped. The
            // test below then fails and the rendering follows.
            s.look.clear();
        }
        if (look == s.look) {
            for (CImageSprite* p : {&s.fixed, &s.scrolling}) {
                // The swapped surfaces were rendered earlier, yet they are new to the sprite and
                // have to be marked as written.
                MarkSurfaceWritten(*p->OwnSurface());
                p->Invalidate();
            }
            return;
        }
    }
    ++slotsRendered_;
    // Empty while the surfaces are being drawn, and left empty when the look is not known, so a
    // half described picture is never reused.
    s.look.clear();
    fixed = SlotSprite(slot, 0);
    scrolling = SlotSprite(slot, 1);
    fixed->OwnSurface()->Clear();
    scrolling->OwnSurface()->Clear();
    if (drawsLine) {
        drawer_->DrawLineParts(line, firstColumn_, count, fixed->OwnSurface(), scrolling->OwnSurface(),
                               {0, 0, std::max(fixed->OwnSurface()->width, 1), lineHeight_}, 0);
        // The separator under the line.
        for (CVexorSurface* surface : {fixed->OwnSurface(), scrolling->OwnSurface()})
            DrawImageById(kSeparatorPicture, {0, lineHeight_ - 4, surface->width, 4}, surface);
    }
    if (known) s.look = std::move(look);
    MarkSurfaceWritten(*fixed->OwnSurface());
    MarkSurfaceWritten(*scrolling->OwnSurface());
    fixed->Invalidate();
    scrolling->Invalidate();
}

// Renders the slots whose line changed, then the old and new hovered lines, and then places
// everything. The flags are cleared here, so they have to be set before the call.
void CListCtrlWin::Redraw(bool /*flag*/) {
    if (!created_) return;
    const int32_t count = ClampCount(lineCount_);
    // On the last page the lines stand on whole rows; a remaining offset would open a gap below
    // the last line.
    if (bar_ && static_cast<int32_t>(top_) + linesPerPage_ >= count && bar_->FineOffset() > 0) bar_->ClearFineOffset();
    // A running drag selection redraws all slots, since its range may grow or shrink by several
    // lines at once.
    const bool all = redrawAll_ || dragFirst_ >= 0;
    // A redraw of everything may follow a change no look shows: the kept looks are dropped.
    if (redrawAll_)
        for (Slot& s : slots_) s.spareLook.clear();
    const std::vector<int32_t> drawn = ring_.Update(static_cast<int32_t>(top_), all);
    // Remembers the slots just rendered, so that the hover step does not draw them a second time.
    std::array<bool, listctl::kLineSlots> done{};
    for (int32_t slot : drawn) {
        DrawSlot(slot);
        done[static_cast<size_t>(slot)] = true;
    }
    if (changed_) {
        // Only the old and the new hovered line (and a drag range) are drawn again.
        const int32_t oldLine = cursorRow_ >= 0 ? ring_.Base() + cursorRow_ : -1;
        // Both lines are counted from the updated base, so after scrolling cursorRow_ stands for
        // whatever line is now in that row.
        const int32_t newLine = pendingRow_ >= 0 ? ring_.Base() + pendingRow_ : -1;
        for (int32_t slot = 0; slot < ring_.SlotCount(); ++slot) {
            if (done[static_cast<size_t>(slot)]) continue;
            const int32_t line = ring_.LineOfSlot(slot);
            if (line < 0) continue;
            if (line == oldLine || line == newLine || LineInDrag(line)) DrawSlot(slot, 0, true);
        }
        cursorRow_ = pendingRow_;
    }
    redrawAll_ = false;
    changed_ = false;
    // Taken once, so that slots and highlight are placed with the same offset even if the bar
    // moves on meanwhile.
    appliedFine_ = FineOffset();
    PlaceSlots();
    PlaceHighlight();
    // ---- row hints ----
    const int32_t hovered = cursorRow_ >= 0 && HoveredLine() < count ? HoveredLine() : -1;
    if (hovered != toldHoverLine_ || (all && hovered >= 0)) {
        // Stored before the call, so that a plain Redraw made by the receiver finds the line
        // already told. A full redraw tells a hovered line again, as its content may differ.
        toldHoverLine_ = hovered;
        OnHoveredLineChanged(hovered);
    }
    // ---- end of row hints ----
}

void CListCtrlWin::PlaceSlots() {
    if (!created_) return;
    const VxPoint abs = area_.GetAbsolutePosition();
    const bool on = HasFlag(kViewShown);
    const int32_t band = listRect_.h;
    int32_t slide = 0;
    const int32_t kind = callback_.Kind();
    // Kinds 1 and 3 start a full width to the right, 2 and 4 to the left, and all end at 0. At a
    // width of 400 and progress 0.25 the shift is 300 or -300.
    if (kind != 0) {
        const int32_t width = listRect_.w - firstWidth_;
        const int32_t offset = static_cast<int32_t>(callback_.Progress() * static_cast<float>(width));
        // 1 and 2 bring the new columns in from one side, 3 and 4 from the other.
        slide = (kind == 1 || kind == 3) ? width - offset : offset - width;
    }
    for (int32_t slot = 0; slot < listctl::kLineSlots; ++slot) {
        Slot& s = slots_[static_cast<size_t>(slot)];
        if (!s.made) continue;
        // Slots the ring does not use, and all of them before the first Update, are hidden.
        if (slot >= ring_.SlotCount() || ring_.RingStart() < 0) {
            s.fixed.SetVisible(false);
            s.scrolling.SetVisible(false);
            continue;
        }
        // The place counted from the ring's start: 0 is the line above the page and 1 its first
        // row. With 12 slots and start 10, slot 1 gets place 3, which is y 64 at 32 pixels a line.
        const int32_t k = (slot - ring_.RingStart() + ring_.SlotCount()) % ring_.SlotCount();
        const int32_t y = lineHeight_ * (k - 1) - appliedFine_;
        // Cuts off what stands out of the list. With 32-pixel lines, an offset of 10 and a list
        // 320 high, the first row keeps its lower 22 pixels and the row entering at y 310 its
        // upper 10.
        const int32_t cutTop = std::max(0, -y), cutBottom = std::max(0, y + lineHeight_ - band);
        const int32_t h = lineHeight_ - cutTop - cutBottom;
        if (h <= 0) {
            s.fixed.SetVisible(false);
            s.scrolling.SetVisible(false);
            continue;
        }
        const int32_t fw = s.fixed.OwnSurface()->width, sw = s.scrolling.OwnSurface()->width;
        s.fixed.SetSourceRect({0, cutTop, fw, h});
        s.fixed.SetRect({abs.x - 2, abs.y + y + cutTop, fw, h});
        // The scrolling part, slid during a column animation and cut at the list's edge.
        const int32_t sx = firstWidth_ - 2 + slide;
        // Columns shifted to the left would cover the fixed column, so the part that lies under it
        // is cut from the source.
        const int32_t left = std::max(0, firstWidth_ - 2 - sx);
        // The right side is cut at the list's edge; a part lying wholly outside gets width 0 and
        // is hidden below.
        const int32_t visibleW = std::max(0, std::min(sw - left, listRect_.w - 2 - (sx + left)));
        s.scrolling.SetSourceRect({left, cutTop, visibleW, h});
        s.scrolling.SetRect({abs.x + sx + left, abs.y + y + cutTop, visibleW, h});
        s.fixed.SetVisible(on);
        s.scrolling.SetVisible(on && visibleW > 0);
    }
}

void CListCtrlWin::PlaceHighlight() {
    if (!highlightMade_) return;
    // Besides a hovered line this needs selection to be enabled and no finger dragging the list;
    // rows past the last line get no frame.
    const bool shown = HasFlag(kViewShown) && cursorRow_ >= 0 && selectionEnabled_ && !(touchScrolling_ && !touchDirection_) &&
                       HoveredLine() < ClampCount(lineCount_);
    if (!shown) {
        highlight_.SetVisible(false);
        return;
    }
    // The frame is copied on a change of style; a mere move to another row just sets the
    // rectangle.
    if (shownHighlightStyle_ != highlightStyle_) {
        CVexorSurface* s = highlight_.OwnSurface();
        s->Clear();
        if (CVexorSurface* f = highlightFrames_[static_cast<size_t>(highlightStyle_)])
            s->Copy(f, {0, 0, f->width, f->height}, 0, 0);
        MarkSurfaceWritten(*s);
        shownHighlightStyle_ = highlightStyle_;
    }
    const VxPoint abs = area_.GetAbsolutePosition();
    const int32_t w = highlight_.OwnSurface()->width, h = highlight_.OwnSurface()->height;
    // The frame is 12 pixels taller than a line, so it begins 6 above it, and it follows the
    // offset the slots were placed with.
    highlight_.SetRect({abs.x - 43, abs.y + lineHeight_ * cursorRow_ - appliedFine_ - 6, w, h});
    highlight_.SetVisible(true);
    highlight_.Invalidate();
}

void CListCtrlWin::OnMouseMove(VxPoint p) { CListWindow::OnMouseMove(p); }

void CListCtrlWin::OnLButtonDown(VxPoint p) {
    if (!created_) return;
    const VxRect r = ListRectOnScreen();
    // Auto scrolling needs a press that began on the lines; one that starts elsewhere and moves
    // out does not scroll the list.
    if (RectHoldsPixel(r, p)) autoTarget_ = true;
    highlightStyle_ = 1;
    PlaceHighlight();
}

void CListCtrlWin::OnLButtonUp(VxPoint /*p*/) {
    autoTarget_ = false;
    // Drops what the step counter has gathered, so the next drag starts afresh.
    callback_.Scroll().Reset();
    highlightStyle_ = 0;
    PlaceHighlight();
}

void CListCtrlWin::AutoScrollFrame() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!created_ || !autoTarget_ || !d) return;
    // The release may have gone to another view, so the button is also checked on each frame.
    if (!d->leftDown) {
        autoTarget_ = false;
        callback_.Scroll().Reset();
        return;
    }
    const VxRect r = ListRectOnScreen();
    const VxPoint c = d->cursor;
    // Stays 0 while the pointer is level with the list. For a list from y 100 to 419 the pointer
    // at 90 gives 10 upwards, and at 420, the first pixel below, it gives 1.
    uint32_t distance = 0;
    bool upwards = false;
    if (c.y < r.y) {
        distance = static_cast<uint32_t>(r.y - c.y);
        upwards = true;
    } else if (c.y >= r.y + r.h) {
        distance = static_cast<uint32_t>(c.y - (r.y + r.h) + 1);
    }
    // Also called with distance 0, and may answer several lines for one frame.
    const int32_t lines = callback_.Scroll().Step(distance);
    for (int32_t i = 0; i < lines && bar_; ++i) {
        const uint32_t page = static_cast<uint32_t>(linesPerPage_);
        // Room is tested before each step, so OnAutoScrollStep is not called once an end is
        // reached, even if lines are left to go.
        if (upwards && bar_->Position() > 0) {
            bar_->OnEvent(ViewNotification::Make(ViewNotify::Click, bar_->Id() + kScrollLineUp, d->Now()));
            OnAutoScrollStep(1);
        } else if (!upwards && bar_->Position() + page < bar_->Total()) {
            bar_->OnEvent(ViewNotification::Make(ViewNotify::Click, bar_->Id() + kScrollLineDown, d->Now()));
            OnAutoScrollStep(0);
        }
    }
}

namespace {
constexpr int32_t kMarkBarSet = 57, kMarkBarFirst = 669, kMarkBarLast = 671;
constexpr int32_t kMarkArrowPicture = 159;  // set 30, held by the list area
constexpr VxPoint kMarkArrowSize{12, 20};

// The picture mirrored left to right in place.
void MirrorSurface(CVexorSurface& s) {
    if (!s.pixels) return;
    for (int32_t y = 0; y < s.height; ++y) {
        // The pitch counts pixels here, as the pointer steps by 32-bit pixels. Just the visible
        // width is reversed, and padding at the row's end stays.
        uint32_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch;
        std::reverse(row, row + s.width);
    }
}
}  // namespace

void CListCtrlWin::CreateScrollMarks() {
    const int32_t h = listRect_.h;
    if (h - 90 <= 0) return;  // no room for the marks beside such a short list
    // Held just while the marks are built, since the bars are then in the marks' own surfaces. The
    // return above comes before the load, so load and release stay paired.
    LoadImageSet(kMarkBarSet);
    const VxPoint abs = area_.GetAbsolutePosition();
    // The order is that of the mark constants: two bars and an arrow for the left side, then the
    // same for the right. PlaceScrollMarks lists its points in the same order.
    const std::array<VxPoint, kScrollMarks> sizes{VxPoint{8, h - 86}, VxPoint{8, h - 70}, kMarkArrowSize,
                                                  VxPoint{8, h - 86}, VxPoint{8, h - 70}, kMarkArrowSize};
    for (int32_t k = 0; k < kScrollMarks; ++k) {
        Mark& m = marks_[static_cast<size_t>(k)];
        const VxPoint size = sizes[static_cast<size_t>(k)];
        m.made = m.sprite.CreateSurface(allocator_, abs, priority0_ + 2, size, this, true) != 0;
        if (!m.made) continue;
        CVexorSurface* surface = m.sprite.OwnSurface();
        surface->Clear();
        if (k == kLeftArrow || k == kRightArrow) {
            DrawImageById(kMarkArrowPicture, {0, 0, size.x, size.y}, surface);
            if (k == kRightArrow) MirrorSurface(*surface);
        } else {
            // The bar is built into the mark's own surface; the hover frames in Create start from
            // null and receive a new one.
            CVexorSurface* holder = surface;
            BuildFramedSurface(kMarkBarFirst, kMarkBarLast, &holder, {0, 0, size.x, size.y}, FrameLayout::Auto,
                               allocator_);
        }
        MarkSurfaceWritten(*surface);
        m.sprite.SetOperator(kSpriteOpAlphaBlend);
        m.sprite.SetVisible(false);
        m.sprite.AddToCurrentScreen();
    }
    ReleaseImageSet(kMarkBarSet);
}

void CListCtrlWin::PlaceScrollMarks() {
    const VxPoint abs = area_.GetAbsolutePosition();
    const int32_t h = listRect_.h;
    const int32_t scrollW = listRect_.w - firstWidth_;
    // The left marks stand just right of the fixed column, the right ones 30 pixels in from the
    // list's edge. With a fixed width of 100 and a list 500 wide they are at 104 and 470.
    const int32_t x1 = abs.x + firstWidth_ + 4, x2 = abs.x + firstWidth_ + scrollW - 30, yT = abs.y + 35;
    // Centres the arrow of 20 pixels: for a height of 320 it starts at 35 + 115 = 150 and ends at
    // 170, around the middle at 160.
    const int32_t arrowY = yT + (h - 90) / 2;
    const std::array<VxPoint, kScrollMarks> at{VxPoint{x1, yT + 8}, VxPoint{x1 + 5, yT}, VxPoint{x1, arrowY},
                                               VxPoint{x2 + 5, yT + 8}, VxPoint{x2, yT}, VxPoint{x2, arrowY}};
    const bool shown = HasFlag(kViewShown);
    for (int32_t k = 0; k < kScrollMarks; ++k) {
        Mark& m = marks_[static_cast<size_t>(k)];
        if (!m.made) continue;
        const CVexorSurface* surface = m.sprite.OwnSurface();
        m.sprite.SetRect({at[static_cast<size_t>(k)].x, at[static_cast<size_t>(k)].y, surface->width, surface->height});
        m.sprite.SetVisible(shown && m.on);
        m.sprite.Invalidate();
    }
}

// Each side takes 0 to 2: 1 shows its first bar, 2 shows both. The arrows are switched apart from
// this by SetScrollArrows.
void CListCtrlWin::ShowScrollMarks(int32_t leftState, int32_t rightState) {
    markState_ = {std::clamp(leftState, 0, 2), std::clamp(rightState, 0, 2)};
    marks_[kLeftBar1].on = markState_[0] >= 1;
    marks_[kLeftBar2].on = markState_[0] >= 2;
    marks_[kRightBar1].on = markState_[1] >= 1;
    marks_[kRightBar2].on = markState_[1] >= 2;
    PlaceScrollMarks();
}

void CListCtrlWin::SetScrollArrows(bool left, bool right) {
    marks_[kLeftArrow].on = left;
    marks_[kRightArrow].on = right;
    PlaceScrollMarks();
}

CImageSprite* CListCtrlWin::ScrollMarkSprite(int32_t mark) const {
    if (mark < 0 || mark >= kScrollMarks || !marks_[static_cast<size_t>(mark)].made) return nullptr;
    return const_cast<CImageSprite*>(&marks_[static_cast<size_t>(mark)].sprite);
}

void CListCtrlWin::StartPageSlide(int32_t kind) {
    // Kinds 3 and 4 are refused because they repeat in OnFrame and never reach
    // FinishColumnAnimation, so the pane would not be put back.
    if (!created_ || (kind != 1 && kind != 2)) return;
    // The slide is drawn from pane 1, beginning at column 0. pageSlide_ records that pane 0 has to
    // return at the end.
    if (drawer_) drawer_->SetPane(1);
    pageSlide_ = true;
    firstColumn_ = 0;
    callback_.SetColumns(0, 0);
    callback_.Start(kind);
}

void CListCtrlWin::FinishColumnAnimation() {
    // An ordinary column animation has not touched the pane, so it is put back after a page slide
    // alone, and before the hook below runs.
    if (pageSlide_) {
        pageSlide_ = false;
        if (drawer_) drawer_->SetPane(0);
    }
    OnColumnAnimationEnd();
}

void CListCtrlWin::SetHeaderColumns(int32_t oldFirst, int32_t newFirst) {
    if (headerMade_) header_.SetColumns(oldFirst, newFirst);
}

void CListCtrlWin::SetHeaderFirstColumn(int32_t column) {
    // A negative column keeps the present one, but header and lines are still drawn again.
    if (column >= 0) firstColumn_ = column;
    if (headerMade_) header_.SetColumns(firstColumn_, -1);
    // The slots keep their line numbers when the columns change, so the ring alone would find
    // nothing to draw.
    redrawAll_ = true;
    Redraw(false);
}

void CListCtrlWin::SetFirstVisibleColumn(int32_t column) { SetHeaderFirstColumn(std::clamp(column, 0, LastFirstColumn())); }

void CListCtrlWin::RedrawLine(int32_t line, int32_t flag) {
    // The line's slot is drawn again when it is on the page.
    for (int32_t slot = 0; slot < ring_.SlotCount(); ++slot)
        if (ring_.LineOfSlot(slot) == line) DrawSlot(slot, flag);
    // A flag of 2 draws the line in the decided colour and leaves the selection frame as it was; 0
    // is the ordinary redraw, which also moves the frame to this line.
    if (flag == 0 && selectionEnabled_) DrawSelectionFrame(line);
}

void CListCtrlWin::DrawSelectionFrame(int32_t line) {
    if (!created_) return;
    // A row equal to linesPerPage_ is allowed, as that line can be partly in view below the page.
    const int32_t row = line - static_cast<int32_t>(top_);
    const bool shows = line >= 0 && line < ClampCount(lineCount_) && row >= 0 && row <= linesPerPage_ &&
                       ShowsSelectionFrame(line) != 0;
    // Reset first, so that a line without a frame also takes away the frame of the line before it.
    selFrameRow_ = -1;
    if (shows && !selFrameMade_) {
        const VxPoint frameSize{listRect_.w + 32, lineHeight_ + 12};
        // Made when first needed, one priority below the slots, so the frame lies behind the text.
        // It uses the same picture as the highlight of style 1.
        selFrameMade_ = selFrame_.CreateSurface(allocator_, area_.GetAbsolutePosition(), priority0_ + 1, frameSize,
                                                this, true) != 0;
        if (selFrameMade_) {
            CVexorSurface* s = selFrame_.OwnSurface();
            s->Clear();
            if (CVexorSurface* f = highlightFrames_[1]) s->Copy(f, {0, 0, f->width, f->height}, 0, 0);
            MarkSurfaceWritten(*s);
            selFrame_.AddToCurrentScreen();
        }
    }
    if (shows && selFrameMade_) selFrameRow_ = row;
    PlaceSelectionFrame();
}

void CListCtrlWin::PlaceSelectionFrame() {
    if (!selFrameMade_) return;
    if (selFrameRow_ < 0 || !HasFlag(kViewShown)) {
        selFrame_.SetVisible(false);
        return;
    }
    // Where the hover frame of the same row stands, fixed to the row it was drawn at.
    const VxPoint abs = area_.GetAbsolutePosition();
    const int32_t w = selFrame_.OwnSurface()->width, h = selFrame_.OwnSurface()->height;
    selFrame_.SetRect({abs.x - 43, abs.y + lineHeight_ * selFrameRow_ - 6, w, h});
    selFrame_.SetVisible(true);
    selFrame_.Invalidate();
}

void CListCtrlWin::SortByColumn(int32_t column) {
    if (!drawer_) return;
    const bool descending = sort_.Next(column, drawer_->GetSortKey(), drawer_->SortsDescendingFirst(column, 0));
    // Sorting waits until the button is up, so the press on the header cannot go on over the lines
    // in their new order.
    WaitMouseButtonsUp();
    PlayWidgetSound(1);
    int32_t currentLine = current_;
    // The current line goes in and comes back at its place after sorting. When the sort is
    // refused, current_, the header mark and the rows all stay as they were.
    if (!drawer_->Sort(column, descending, &currentLine)) return;
    current_ = currentLine;
    if (linked_) linked_->RefreshButtons();
    if (headerMade_) header_.SetSortState(column, descending);
    // Sorting changes what a line number shows but not the numbers in the slots, so a full redraw
    // is needed.
    redrawAll_ = true;
    Redraw(false);
}

// Shared end of select all and clear all. Rows and buttons are refreshed even when nothing
// changed, while the current line is chosen again just after a real change.
void CListCtrlWin::AfterSelectionCommand(bool changed) {
    redrawAll_ = true;
    Redraw(false);
    UpdateButtons();
    if (changed) CurrentFromSelection();
    SetHintText("");
    if (linked_) linked_->RefreshButtons();
}

// Answers whether the point hit a line, not whether the selection changed. A closed or hidden
// list, a point off the rows and a row past the last line give false.
bool CListCtrlWin::ClickLineAt(VxPoint p) {
    if (!created_ || closed_ || !HasFlag(kViewShown)) return false;
    const int32_t row = RowAtPoint(p);
    if (row < 0) return false;
    const int32_t line = static_cast<int32_t>(top_) + row;
    if (line >= ClampCount(lineCount_)) return false;
    if (selectionEnabled_ && drawer_) {
        // The answers of the visible lines before the click (up to 32 lines).
        const int32_t n = std::min({32, ClampCount(lineCount_) - ring_.Base(), linesPerPage_ + 2});
        std::array<bool, 32> before{};
        // A click can change which other lines may be selected. If the drawer stops at three
        // lines, the third pick shuts out the rest, and they have to be drawn differently; the
        // comparison after the click finds this.
        for (int32_t i = 0; i < n; ++i) before[static_cast<size_t>(i)] = drawer_->CanSelectLine(ring_.Base() + i);
        const listctl::ClickOutcome o = listctl::ClickLine(*drawer_, line);
        PlayWidgetSound(o.sound);
        // Set even when the click was refused, so the current line is the one last clicked.
        current_ = line;
        if (o.changed) {
            bool same = true;
            for (int32_t i = 0; i < n; ++i)
                same = same && before[static_cast<size_t>(i)] == drawer_->CanSelectLine(ring_.Base() + i);
            if (same)
                changed_ = true;
            else
                redrawAll_ = true;
            if (drawer_->RedrawAllOnSelect() && drawer_->HasCheckColumn()) redrawAll_ = true;
            // Renders the clicked line at once, whatever its look, and moves the selection frame
            // to it. The Redraw after it handles the hovered line or, if other answers changed,
            // the whole page.
            RedrawLine(line, 0);
            Redraw(false);
            CurrentFromSelection();
            UpdateButtons();
        }
    } else {
        // Without selection a click just names the line; no sound is played and nothing is
        // redrawn.
        current_ = line;
    }
    return true;
}

void CListCtrlWin::OnEvent(const ViewNotification& n) {
    // The base class scrolls first, so top_ is up to date when a click is turned into a line. The
    // tests below are repeated because its early return does not stop this method.
    CListWindow::OnEvent(n);
    if (!created_ || !n.Is(ViewNotify::Click) || closed_ || IgnoresNotifications(n)) return;
    if (n.id == listctl::kCmdLineClick) {
        ClickLineAt(n.pos);
        return;
    }
    if (const std::optional<listctl::ListCommandEffect> e = listctl::EndingCommand(n.id)) {
        if (e->sound >= 0) PlayWidgetSound(e->sound);
        if (!e->keepsCurrent) current_ = -1;
        // A command that keeps the current line answers with it, which is -1 if no line was ever
        // current; the others answer -1. closed_ then blocks further clicks and commands.
        ModalResult = e->keepsCurrent ? current_ : -1;
        if (e->aborts) ModalAbort = 1;
        GetListContextHolder().RequestAction(e->action);
        closed_ = true;
        return;
    }
    switch (n.id) {
        case listctl::kCmdSelectAll:
            // The command may change current_ through the pointer; AfterSelectionCommand then
            // corrects it from the selection if something changed.
            if (drawer_) AfterSelectionCommand(listctl::SelectAll(*drawer_, ClampCount(lineCount_), &current_));
            break;
        case listctl::kCmdClearAll:
            if (drawer_) AfterSelectionCommand(listctl::ClearAll(*drawer_, ClampCount(lineCount_), &current_));
            break;
        case listctl::kCmdPageLeft:
        case listctl::kCmdPageRight:
            if (drawer_) {
                // Both directions get the fixed and the full width, as the number of columns to
                // page by depends on the room they have.
                const int32_t first =
                    n.id == listctl::kCmdPageRight
                        ? listctl::PageColumnsRight(*drawer_, 0, firstColumn_, LastFirstColumn(), firstWidth_, listRect_.w)
                        : listctl::PageColumnsLeft(*drawer_, 0, firstColumn_, firstWidth_, listRect_.w);
                SetHeaderFirstColumn(first);
            }
            break;
        case listctl::kCmdHeaderClick:
            if (headerMade_) {
                const int32_t c = header_.ColumnAt(n.pos);
                // A click beside the columns gives a negative number and sorts nothing.
                if (c >= 0) SortByColumn(c);
            }
            break;
        default:
            break;
    }
}

// Opens the list, waits for an ending and closes it before answering. The result is the line index
// or -1; an uncreated list answers -1 without opening.
int32_t CListCtrlWin::DoModal() {
    if (!created_) return -1;
    Open();
    const int32_t r = WaitModalResult(1);
    Close();
    return r;
}

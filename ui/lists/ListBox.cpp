/*
 * Puts a scrolling list control into a modal box: a framed panel, a row of buttons on its lower
 * plate, smaller buttons under the rows and a hint plate. Create paints the frame first, since
 * that computes the plate the buttons are placed on, and raises an input mode flag that Release
 * takes back. Mouse and touch drags change the selection through the drawer, after which the lines
 * are redrawn and the buttons tested again. A click that decides stores the line in ModalResult,
 * requests an action from the shared list context and sets closed_; from then on events go
 * straight to the list control underneath.
 */
#include "ui/lists/ListBox.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "engine/MemoryAllocator.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/ButtonSkin.h"
#include "platform/KeyCodes.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/ScrollBars.h"
#include "ui/widgets/WidgetSounds.h"

namespace {

constexpr int32_t kBoxSets[] = {83, 85, 170};
constexpr int32_t kFrameFirst = 596, kListFrameFirst = 605;  // sets 44 and 45
// Needed while DrawFrame paints and given back at its end; kBoxSets stay held until Release.
constexpr int32_t kFrameSets[] = {44, 45, 229};
constexpr VxPoint kButtonSize{76, 56};
constexpr VxPoint kSmallButtonSize{64, 36};

std::array<int32_t, kButtonStates> States(const listbox::ButtonPictures& p) {
    return {p[0], p[1], p[2], p[3], p[4], p[4]};
}

}  // namespace

// dx and dy carry the end point itself, not a distance, and the end of the drag is a bit in id.
// OnEvent reads the record back the same way.
ViewNotification CListBox::TouchDrag(VxPoint start, VxPoint end, bool ending, uint32_t time) {
    ViewNotification n;
    n.kind = kNotifyTouchDrag;
    n.id = ending ? static_cast<int32_t>(kGestureEnd) : 0;
    n.time = time;
    n.pos = start;
    n.dx = end.x;
    n.dy = end.y;
    return n;
}

CListBox::~CListBox() { CListBox::Release(); }

CVexorNarButton* CListBox::MakeButton(ButtonSlot slot, int32_t id, const VxRect& rect,
                                      const listbox::ButtonPictures* pictures, int32_t plainSkin) {
    // The box owns the button and gives it back to this allocator in Release. If the allocation
    // fails the slot is not filled, which is why users of Button(slot) test for null.
    auto* b = zngl::New<CVexorNarButton>(*allocator_);
    if (!b) return nullptr;
    b->SetAllocator(allocator_);
    InitViewInParent(b, id, priority0_ + 1, this, rect);
    if (pictures)
        b->SetImages(States(*pictures));
    else
        SetPlainButtonSkin(b, plainSkin);
    if (id == listctl::kCmdCancel || id == listctl::kCmdCancelAlt) b->SetSounds(kSoundCancel, kSoundRefused);
    buttons_[static_cast<size_t>(slot)] = b;
    return b;
}

void CListBox::DrawFrame() {
    for (int32_t set : kFrameSets) LoadImageSet(set);
    // Centred and at most 1184 wide: a view 1280 wide gives a panel from x 48. It reaches 25
    // pixels beyond the rows above and below.
    const int32_t w = std::min(1184, rect_.w);
    const VxRect panel{(rect_.w - w) / 2, listRect_.y - 25, w, listRect_.h + 50};
    if (background_) {
        CVexorSurface* s = background_;
        BuildFramedSurface(kFrameFirst, kFrameFirst + 8, &s, panel, FrameLayout::Auto, allocator_);
        const int32_t fixedW = headerMade_ ? header_.FixedWidthMinus57() : firstWidth_;
        BuildFramedSurface(kListFrameFirst, kListFrameFirst + 8, &s,
                           {listRect_.x - 57, listRect_.y - 32, fixedW + 60, listRect_.h + 32}, FrameLayout::Auto,
                           allocator_);
    }
    // Computed with or without a background, because Create places the buttons and the hint by
    // bottomPlate_.
    const int32_t plateKind = UsesWidePlates() ? 2 : 1;
    topPlate_ = GetTopPlateRect(panel, plateKind);
    bottomPlate_ = GetBottomPlateRect(panel, plateKind);
    if (background_) {
        ListContextHolder& context = GetListContextHolder();
        const int32_t title = context.TitlePicture();
        if (title >= 0) DrawImageById(title, topPlate_, background_);
        MarkSurfaceWritten(*background_);
    }
    for (int32_t set : kFrameSets) ReleaseImageSet(set);
}

// A created box may be created again, as the old one is released first. If the list control cannot
// be made, the box is released once more and the result is false.
bool CListBox::Create(zngl::IMemoryAllocator* allocator, const VxRect& listRect, const VxRect& frameRect,
                      int32_t priority, const ListBoxRecord& record, CDrawListLine* drawer) {
    Release();
    // The list control's creation starts by releasing the box, its sets with it: a hold of
    // its own keeps them through it, and the box holds them from then on.
    CImageSetHold making;
    making.Hold(kBoxSets);
    kind_ = record.kind;
    style_ = record.style;
    hasCancel_ = listbox::HasCancel(style_);
    if (!CListCtrlWin::Create(allocator, priority, frameRect, listRect, record.lineCount, record.lineHeight,
                              kind_ != listbox::kViewOnly, drawer)) {
        Release();
        return false;
    }
    for (int32_t set : kBoxSets) LoadImageSet(set);
    setsHeld_ = true;
    if (record.firstColumn > 0) SetFirstVisibleColumn(record.firstColumn);
    DrawFrame();
    ListContextHolder& context = GetListContextHolder();
    const int32_t depth = context.GetCurrentDepth();
    const bool hasDecide = listbox::HasDecide(kind_, depth);
    const int32_t thirdPicture = context.OptionalButtonPicture(listctl::kCmdDecideAlt);
    const listbox::ButtonPlaces places = listbox::PlaceButtons(hasDecide, hasCancel_, thirdPicture >= 0);
    auto at = [&](int32_t offset) {
        return VxRect{bottomPlate_.x + offset, bottomPlate_.y + 7, kButtonSize.x, kButtonSize.y};
    };
    if (hasCancel_) {
        const listbox::ButtonPictures p = listbox::CancelPictures(style_, depth);
        MakeButton(kCancelButton, listbox::CancelButtonId(depth), at(places.cancel), &p, 0);
    }
    if (hasDecide) {
        const listbox::ButtonPictures p = listbox::DecidePictures(depth);
        MakeButton(kDecideButton, listbox::DecideButtonId(depth), at(places.decide), &p, 0);
    }
    if (thirdPicture >= 0) MakeButton(kThirdButton, listctl::kCmdDecideAlt, at(places.third), nullptr, thirdPicture);
    const int32_t belowY = listRect.y + listRect.h + 7;
    // Running x of the small buttons. With select all at 70 and clear all at 134 the next one
    // stands at 198; without the pair it stands at 70 itself.
    int32_t smallX = 70;
    if (drawer && drawer->HasCheckColumn() && drawer->GetSelectionLimit() > 1 && !context.ForbidsSelectAll()) {
        const listbox::ButtonPictures all = listbox::SelectAllPictures(), none = listbox::ClearAllPictures();
        MakeButton(kSelectAllButton, listctl::kCmdSelectAll, {smallX, belowY, kSmallButtonSize.x, kSmallButtonSize.y},
                   &all, 0);
        MakeButton(kClearAllButton, listctl::kCmdClearAll,
                   {smallX + kSmallButtonSize.x, belowY, kSmallButtonSize.x, kSmallButtonSize.y}, &none, 0);
        smallX += 2 * kSmallButtonSize.x;
    }
    if (context.ShowsCloseButton()) {
        MakeButton(kContextButton, listctl::kCmdClose, {smallX, belowY, kSmallButtonSize.x, kSmallButtonSize.y},
                   nullptr, context.OptionalButtonPicture(listctl::kCmdClose) >= 0
                                ? context.OptionalButtonPicture(listctl::kCmdClose)
                                : 839);
        smallX += kSmallButtonSize.x;
        const int32_t further = context.OptionalButtonPicture(listctl::kCmdCloseAlt);
        if (further >= 0)
            MakeButton(kFurtherButton, listctl::kCmdCloseAlt,
                       {smallX, belowY, kSmallButtonSize.x, kSmallButtonSize.y}, nullptr, further);
    }
    // The hint plate and its text, hidden until a hint is set.
    const VxPoint abs = GetAbsolutePosition();
    const VxPoint platePos{abs.x + bottomPlate_.x + places.hint, abs.y + bottomPlate_.y + 15};
    // Both sprites are hidden before they join the screen, so no empty plate shows up ahead of the
    // first hint.
    if (hintPlate_.CreateSurface(allocator_, platePos, priority + 1, kHintPlateSize, this, true)) {
        DrawImageById(kHintPlatePicture, {0, 0, kHintPlateSize.x, kHintPlateSize.y}, hintPlate_.OwnSurface());
        MarkSurfaceWritten(*hintPlate_.OwnSurface());
        hintPlate_.SetOperator(kSpriteOpAlphaBlendMax);
        hintPlate_.SetVisible(false);
        hintPlate_.AddToCurrentScreen();
    }
    if (hintText_.CreateSurface(allocator_, {platePos.x + 42, platePos.y + 10}, priority + 1, kHintTextSize, this)) {
        hintText_.SetVisible(false);
        hintText_.AddToCurrentScreen();
    }
    current_ = drawer ? listbox::InitialCurrentLine(*drawer, static_cast<int32_t>(record.lineCount)) : -1;
    UpdateButtons();
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // True when the flag was still clear, that is when this box is the one to raise it.
        // Release clears the flag in that case alone, so a box opened over another leaves the
        // outer one's flag standing.
        inputModeSet_ = (d->InputModeFlags() & kInputModeListBox) == 0;
        d->SetInputModeFlags(kInputModeListBox, true);
    }
    // OnEvent passes events to the list control until this is set, so it comes after the buttons
    // and sprites are in place.
    boxCreated_ = true;
    Open();
    return true;
}

void CListBox::Release() {
    const bool wasCreated = boxCreated_;
    boxCreated_ = false;
    // ---- row hints ----
    rowHintShown_ = false;
    // ---- end of row hints ----
    CListCtrlWin::Release();
    if (inputModeSet_) {
        if (CVexorDisplayManager* d = GetDisplayManager()) d->SetInputModeFlags(kInputModeListBox, false);
        inputModeSet_ = false;
    }
    for (CVexorNarButton*& b : buttons_) {
        if (!b) continue;
        // The parent and the display manager must both drop their pointers before the memory goes.
        RemoveChild(b);
        b->Release();
        if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(b);
        zngl::Delete(*allocator_, b);
        b = nullptr;
    }
    hintText_.ReleaseSurface();
    hintPlate_.ReleaseSurface();
    if (setsHeld_) {
        for (int32_t set : kBoxSets) ReleaseImageSet(set);
        setsHeld_ = false;
    }
    (void)wasCreated;
}

void CListBox::SetActive(bool on) {
    CListCtrlWin::SetActive(on);
    // 20 lines on a page of 20 leave nothing to scroll, so the bar stays disabled.
    if (ScrollBar()) ScrollBar()->SetEnabled(on && LineCount() > static_cast<uint32_t>(linesPerPage_));
    if (on)
        if (CVexorDisplayManager* d = GetDisplayManager()) d->SetModalView(this);
}

void CListBox::RaiseButtonsBelowRows(int32_t priority) {
    for (ButtonSlot slot : {kSelectAllButton, kClearAllButton, kContextButton, kFurtherButton}) {
        CVexorNarButton* b = Button(slot);
        if (!b) continue;
        // The button and its sprite hold a priority apiece, so both are set.
        b->SetPriority(priority);
        if (CVexorSprite* s = b->Sprite()) s->SetPriority(priority);
    }
}

void CListBox::SetHintText(const char* text) {
    std::string shown = text ? text : "";
    // An empty text does not simply mean no hint: when the selection is full, say 3 of 3, the
    // context's limit text takes its place. A limit of 0 has no such text.
    if (shown.empty() && drawer_ && drawer_->GetSelectionLimit() > 0 &&
        drawer_->GetSelectedCount() >= drawer_->GetSelectionLimit())
        shown = GetListContextHolder().LimitText();
    CopySjisString(hint_.data(), hint_.size(), shown.c_str());
    const bool on = hint_[0] != '\0' && HasFlag(kViewShown);
    hintPlate_.SetVisible(on);
    if (on && hintText_.OwnSurface()) {
        SpriteLabel label;
        SetSpriteLabelText(label, &hintText_, hint_.data());
    }
    hintText_.SetVisible(on);
}

// ---- row hints ----
void CListBox::OnHoveredLineChanged(int32_t line) {
    // A line below 0 or a missing drawer counts as no row. rowHintShown_ marks a hint that came
    // from a row, so leaving the row clears that one and not a hint set by another caller.
    const ListItem* row = drawer_ && line >= 0 ? drawer_->GetLineItem(line) : nullptr;
    const std::string hint = row ? GetListContextHolder().GetRowHint(*row) : std::string();
    if (!hint.empty()) {
        SetHintText(hint.c_str());
        rowHintShown_ = true;
    } else if (rowHintShown_) {
        rowHintShown_ = false;
        SetHintText("");
    }
}
// ---- end of row hints ----

void CListBox::UpdateButtons() {
    ListContextHolder& context = GetListContextHolder();
    if (CVexorNarButton* b = Button(kDecideButton)) {
        // An empty optional means the context has no say, which counts as yes here and for the two
        // buttons below. Without a drawer the decide button stays disabled.
        const std::optional<bool> test = context.TestButton(ListButtonTest::kDecide);
        b->SetEnabled(drawer_ && listbox::DecideEnabled(*drawer_, test.value_or(true)));
    }
    if (CVexorNarButton* b = Button(kCancelButton))
        b->SetEnabled(context.TestButton(ListButtonTest::kCancel).value_or(true));
    if (CVexorNarButton* b = Button(kThirdButton))
        b->SetEnabled(context.TestButton(ListButtonTest::kThird).value_or(true));
    // ---- the buttons' narrations ----
    // The context's narration of a button stands for it enabled or not.
    constexpr std::array<std::pair<ButtonSlot, ListButtonTest>, 3> kNarrated{
        {{kDecideButton, ListButtonTest::kDecide}, {kCancelButton, ListButtonTest::kCancel}, {kThirdButton, ListButtonTest::kThird}}};
    for (const auto& [slot, which] : kNarrated)
        if (CVexorNarButton* b = Button(slot))
            if (const std::string text = context.ButtonNarration(which); !text.empty()) b->SetNarrations(text.c_str(), text.c_str());
    // ---- end of the buttons' narrations ----
}

void CListBox::CurrentFromSelection() {
    if (drawer_) current_ = listbox::CurrentFromSelection(*drawer_, static_cast<int32_t>(LineCount()));
    // Not a plain clear: with a full selection this brings up the limit text.
    SetHintText("");
}

void CListBox::ToggleLines(int32_t first, int32_t last) {
    if (!drawer_) return;
    const int32_t toggled = listbox::ToggleRange(*drawer_, first, last, static_cast<int32_t>(LineCount()),
                                                 [this](int32_t line) { return IsLineDecidable(line); });
    if (toggled >= 0) current_ = toggled;
}

void CListBox::OnLButtonDown(VxPoint p) {
    CListCtrlWin::OnLButtonDown(p);
    // Rows count from the top of the page, lines from the top of the list; top_ is the difference.
    // A lastDragRow_ of -1 means the drag has not taken a step yet.
    dragAnchorRow_ = RowAtPoint(p);
    lastDragRow_ = -1;
    mouseDragged_ = false;
}

void CListBox::OnDragOverLines() {
    if (!drawer_ || kind_ != listbox::kMultiple || drawer_->GetSelectionLimit() <= 1 || dragAnchorRow_ < 0) return;
    const int32_t row = pendingRow_;
    // Small moves within one row are dropped, since toggling again would undo the step.
    if (row < 0 || row == (lastDragRow_ < 0 ? dragAnchorRow_ : lastDragRow_)) return;
    // The first step takes the pressed line along; later steps the lines after the last.
    const int32_t from = lastDragRow_ < 0 ? dragAnchorRow_ : (lastDragRow_ < row ? lastDragRow_ + 1 : lastDragRow_ - 1);
    ToggleLines(static_cast<int32_t>(top_) + from, static_cast<int32_t>(top_) + row);
    lastDragRow_ = row;
    mouseDragged_ = true;
    ForceRedrawAll();
    Redraw(false);
    UpdateButtons();
}

void CListBox::OnAutoScrollStep(int32_t upwards) {
    if (!drawer_ || kind_ != listbox::kMultiple || drawer_->GetSelectionLimit() <= 1) return;
    const int32_t line = upwards ? static_cast<int32_t>(top_) : static_cast<int32_t>(top_) + linesPerPage_ - 1;
    ToggleLines(line, line);
    ForceRedrawAll();
    Redraw(false);
    UpdateButtons();
}

// Returns true only when the click closed the box; false covers the end of a drag, a line that may
// not be decided and the kinds not handled here.
bool CListBox::HandleLineClick(const ViewNotification& n) {
    const int32_t row = RowAtPoint(n.pos);
    dragAnchorRow_ = -1;
    if (mouseDragged_) {
        mouseDragged_ = false;  // the release that ends a drag selection is no click
        return false;
    }
    if (!ClickLineAt(n.pos)) return false;
    const int32_t line = current_;
    if (kind_ == listbox::kSingleByClick || kind_ == listbox::kSingleWithDecide) {
        const listbox::ClickDecision d =
            listbox::DecideByClick(kind_, row >= 0 && row < linesPerPage_, line, line >= 0 && IsLineDecidable(line));
        if (!d.decides) return false;
        ModalResult = line;
        GetListContextHolder().RequestAction(d.action);
        closed_ = true;
        return true;
    }
    if (kind_ == listbox::kDrillDown || kind_ == listbox::kDrillDownAlt) {
        if (line < 0 || !IsLineDecidable(line)) return false;
        ModalResult = line;
        GetListContextHolder().RequestAction(7);
        GetListContextHolder().TellChosenLine(line);
        closed_ = true;
        return true;
    }
    return false;
}

void CListBox::OnEvent(const ViewNotification& n) {
    // Before creation is done and after a decision the box's own handling is off, so a second
    // click cannot decide again.
    if (!boxCreated_ || closed_) {
        CListCtrlWin::OnEvent(n);
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        if (n.id == listctl::kCmdLineClick && dragApplying_) {
            dragApplying_ = false;  // the click that ends a touch drag is no line click
            return;
        }
        if (n.id == listctl::kCmdLineClick) {
            if (!touchScrolling_) HandleLineClick(n);
            return;  // the click was the list control's line click
        }
    } else if (n.Is(ViewNotify::RightClick) ||
               (n.Is(ViewNotify::Key) && n.id == static_cast<int32_t>(platform::vk::Escape))) {
        // Escape does what a right click does: back from a drilled level, else cancel.
        const int32_t depth = GetListContextHolder().GetCurrentDepth();
        CVexorNarButton* cancel = Button(kCancelButton);
        switch (listbox::OnRightClick(depth, cancel != nullptr, cancel && cancel->IsEnabled())) {
            // Going back ends with result -1 and ModalAbort 1, while the cancel case leaves the
            // outcome to Cancel.
            case listbox::RightClick::kBack:
                PlayWidgetSound(kSoundCancel);
                ModalResult = -1;
                ModalAbort = 1;
                GetListContextHolder().RequestAction(3);
                closed_ = true;
                return;
            case listbox::RightClick::kCancel:
                PlayWidgetSound(kSoundCancel);
                Cancel();
                return;
            case listbox::RightClick::kNothing:
                return;
        }
    } else if (n.kind == kNotifyTouchDrag) {
        if (!drawer_ || drawer_->GetSelectionLimit() <= 1) return;
        const bool ending = (static_cast<uint32_t>(n.id) & kGestureEnd) != 0;
        // The points may come in either order: a drag from row 5 up to row 2 gives the range 2 to
        // 5 through min and max. If one of them hits no row, this step sets no new range.
        const int32_t a = RowAtPoint(n.pos), b = RowAtPoint({n.dx, n.dy});
        if (a >= 0 && b >= 0) SetDragRange(std::min(a, b), std::max(a, b));
        // Until the drag ends, just the range is shown and the selection stays untouched, so
        // moving back and forth toggles nothing. The mouse drag differs: it toggles as it enters a
        // new row.
        if (!ending) {
            dragSelect_ = true;
            MarkChanged();
            Redraw(false);
            return;
        }
        dragSelect_ = false;
        dragApplying_ = true;
        if (a >= 0 && b >= 0)
            ToggleLines(static_cast<int32_t>(top_) + std::min(a, b), static_cast<int32_t>(top_) + std::max(a, b));
        SetDragRange(-1, -1);
        ForceRedrawAll();
        // Runs after the toggling, so the current line comes from the new selection and the limit
        // hint matches it.
        CurrentFromSelection();
        UpdateButtons();
        Redraw(false);
        return;
    }
    // Events not taken above, clicks of the box's buttons among them, end here.
    CListCtrlWin::OnEvent(n);
}

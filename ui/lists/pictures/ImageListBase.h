// CImageListBase: the engine of every picture list. It shows a caller's ListItem array as
// a strip of pictures and lets the player scroll it by wheel, drag (touch gestures) and
// the optional horizontal scroll bar, and select items.
//
// A fixed pool of B picture buttons (B <= 100) serves any number of items: each button
// sits at a strip offset in [0, pitch x M) and is re-bound to the item its slot shows as
// the strip scrolls. The scroll offset glides towards its target on a 50 ms view timer
// (60 % of the remaining distance a step), snapping onto a slot after a wheel or drag.
// Slots 0 and B - 1 are the spare buttons that scroll in and out and are never shown.
//
// The two layouts derive from it: the scrolled strip (CImageListCtrl) and the overlapped
// stack (CLappedImageList); the per-kind lists only add their button factory
// (CreateButton) and call Create at the end of their constructor.
//
// Button notifications reach the owner through the list; a hover from a button carries
// kButtonIdBase + the item the button shows instead of the button's id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/view/View.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/lists/LinkedPictureList.h"

class CHScrollBar;
class CImageListBtn;
class CVexorSurface;

class CImageListBase : public CView, public ILinkedPictureList {
public:
    static constexpr int32_t kMaxButtons = 100;
    // Picture buttons carry kButtonIdBase + their pool index.
    static constexpr int32_t kButtonIdBase = 428085254;  // 0x19841006
    static constexpr uint32_t kTimerId = 109966862;
    static constexpr uint32_t kTimerIntervalMs = 50;
    static constexpr int32_t kTickSound = 8;
    // A drag step moves the strip at most this far.
    static constexpr int32_t kDragStepLimit = 60;
    // The most items a list takes.
    static constexpr int32_t kMaxItems = 1500;
    // The image sets a picture list holds while it exists (taken in this order).
    static constexpr std::array<int32_t, 11> kImageSets = {65, 53, 22, 23, 24, 25, 26, 38, 42, 52, 79};
    // The list's own frame (nine images).
    static constexpr int32_t kFrameFirstImage = 699;

    ~CImageListBase() override;

    // ---- view slots ----
    // Releases the buttons' surfaces, stops the timer, destroys the buttons and the scroll
    // bar and frees the background and the sprite.
    void Release() override;
    // Shows or hides the list, its sprite and children; every button is evaluated again.
    void SetVisible(bool on) override;
    void SetInputEnabled(bool on) override;
    // Wheel (6), drag (17), the scroll bar's moves, and the records of the list's buttons.
    void OnEvent(const ViewNotification& n) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;

    // ---- operations ----
    // Makes the sprite, the background, the scroll bar, the buttons and starts the timer;
    // false when the list has no allocator.
    virtual bool Create();
    void SetItems(int32_t count, ListItem* items);
    void SetItemCount(int32_t count);
    // Selects or clears an item (see the rules in the source); indices outside 0 .. n - 1
    // only lay the strip out again.
    void SelectItem(int32_t index, bool select);
    void SelectItemById(const void* record);
    void ClearSelection();
    bool IsItemSelected(int32_t index) const;
    void RefreshButtons() override;
    void Relayout();
    // Glides the strip so that the item comes to the first visible slot (the middle of a stack).
    void ScrollToItem(int32_t item);
    void SetHoverLine(int32_t line) override { ScrollToItem(line); }
    // The list's rectangle or one of its shown pictures covers the point.
    bool LiesUnder(VxPoint rootPoint) const override;
    // The hit test at the point for the use reaches the list or one of its pictures.
    bool OwnsPointerAt(VxPoint rootPoint, bool scrolling) const override;
    // A list whose middle picture alone takes input lets the presses on the rest of its
    // rectangle through to what lies under it; the wheel and gestures there are its own.
    bool TakesPressAt(VxPoint /*rootPoint*/) const override { return !IsCentreOnlyInput(); }
    void LinkListWindow(ILinkedListWindow* window) { linkedListWindow_ = window; }
    ILinkedListWindow* LinkedListWindow() const { return linkedListWindow_; }
    // With a scroll bar: the strip jumps so that the item is in the first visible slot.
    virtual void SetScrollValue(int32_t topItem);
    // The scroll bar's value, 0 without one.
    virtual int32_t GetScrollValue() const;
    // Shows or hides only the background frame (the buttons stay). The view's own
    // SetVisible shows or hides the whole list.
    void SetFrameVisible(bool on);

    // Broadcasts to every button.
    void SetButtonsBalloonKind(int32_t kind);
    void SetButtonsBalloonFlag();
    void SetButtonsTarget(const void* target);
    void SetButtonsValue(int32_t value);
    void SetButtonsKeepOutRect(const VxRect& rect);

    // ---- the clicks of the buttons ----
    virtual void OnButtonClicked(CImageListBtn* button);
    virtual void OnButtonIndexClicked(int32_t buttonIndex) = 0;
    // A button's record: its own handling done, the list rewrites a hover's id, handles
    // wheel and drag, and passes the record on to the owner.
    void OnButtonNotify(CImageListBtn* button, const ViewNotification& n);

    // ---- layout hooks ----
    virtual void ComputeLayout() = 0;
    // The rectangle, alpha and colour multiplier of a button at a strip offset; the
    // output stays untouched for an offset outside [0, pitch x M) or a null output.
    virtual void GetSlotRect(int32_t pos, VxRect* out) const = 0;
    virtual void GetSlotAlpha(int32_t pos, uint8_t* out) const = 0;
    virtual void GetSlotColour(int32_t pos, uint32_t* out) const = 0;
    virtual void GetContentRect(const VxRect* slot, VxRect* out) const = 0;
    // Each per-kind list makes its button i here (SetButton); nothing in the base.
    virtual void CreateButton(int32_t /*index*/) {}
    // Whether button offsets wrap over all B slots whatever the item count.
    virtual bool UsesAllSlots() const = 0;
    // Whether only the middle button takes input.
    virtual bool IsCentreOnlyInput() const = 0;

    // ---- the strip's arithmetic ----
    // x mapped into [0, m) (m <= 0 leaves x).
    static int64_t Wrap(int64_t x, int64_t m);
    // Floor division (d > 0).
    static int64_t FloorDiv(int64_t a, int64_t d);
    // The number of strip positions M: B when all slots are used, else min(n - V + B, B).
    int32_t SlotSpan() const;
    int32_t TopIndex(int32_t pos) const;
    int32_t ButtonBase(int32_t pos) const;
    int32_t SlotOfButton(int32_t i) const;
    int32_t ItemOfButton(int32_t i) const;
    // Keeps an offset within the items, allowing an overshoot of margin pixels; true when it clamped.
    bool Clamp(int32_t margin, int32_t* p) const;
    // Shows a button and gives it input by its slot k and item (-1 none).
    void UpdateButtonState(int32_t i, int32_t k, int32_t item);

    // ---- state ----
    int32_t BasePriority() const { return basePriority_; }
    // The middle picture's priority, the highest the list gives its views.
    int32_t TopPriority() const { return basePriority_ + 2 * (buttonCount_ / 2) + 2; }
    int32_t ItemCount() const { return itemCount_; }
    int32_t RecordCapacity() const { return recordCapacity_; }
    int32_t TopItem() const { return topItem_; }
    int32_t ButtonWidth() const { return buttonWidth_; }
    int32_t ButtonHeight() const { return buttonHeight_; }
    ListItem* Items() const { return items_; }
    int32_t SelectionLimit() const { return selectionLimit_; }
    void SetSelectionLocked(bool on) { selectionLocked_ = on; }
    bool SelectionLocked() const { return selectionLocked_; }
    CImageListBtn* Button(int32_t i) const;
    // The pool index of a button, -1 for one not in the pool.
    int32_t IndexOfButton(const CImageListBtn* button) const;
    int32_t ScrollPos() const { return scrollPos_; }
    int32_t ScrollTarget() const { return scrollTarget_; }
    int32_t FirstSlot() const { return firstSlot_; }
    int32_t LastSlot() const { return lastSlot_; }
    bool Dragging() const { return dragging_; }
    bool SnapPending() const { return snapPending_; }
    int32_t LastDirection() const { return lastDirection_; }
    bool TargetItemPending() const { return targetItemPending_; }
    int32_t TargetItem() const { return targetItem_; }
    const VxRect& Area() const { return area_; }
    int32_t Pitch() const { return pitch_; }
    int32_t ButtonCount() const { return buttonCount_; }
    int32_t VisibleCount() const { return visibleCount_; }
    bool Horizontal() const { return horizontal_; }
    CHScrollBar* ScrollBar() const { return scrollBar_.get(); }
    bool JumpScroll() const { return jumpScroll_; }
    bool FrameVisible() const { return frameVisible_; }
    int32_t SideMargin() const { return sideMargin_; }
    int32_t TopMargin() const { return topMargin_; }
    int32_t Spacing() const { return spacing_; }
    void SetTapClickDisabled(bool on) { tapClickDisabled_ = on; }
    bool TapClickDisabled() const { return tapClickDisabled_; }
    bool Created() const { return created_; }
    // The list is scrolling fast (more than V slots from its target) or very fast (more
    // than 2V): the buttons then draw cheaper pictures, or only a frame.
    bool ScrollsFast() const;
    bool ScrollsVeryFast() const;
    // The channel of the last tick sound, -1 none.
    int32_t TickChannel() const { return tickChannel_; }

protected:
    // The list's rectangle and the caller's parameters; the layouts set the pool and slots.
    CImageListBase(const VxRect& rect, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                   ListItem* items, int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator,
                   int32_t buttonWidth, int32_t buttonHeight);

    // Puts a per-kind button into slot i of the pool (from CreateButton).
    void SetButton(int32_t i, std::unique_ptr<CImageListBtn> button);
    // The visible count clamped so that the pool (V + extra) holds at most 100 buttons;
    // logged once per list.
    int32_t ClampVisibleCount(int32_t visible, int32_t extra);
    // Wheel steps, a drag, a hover from button i (-1: not from a button).
    void HandleWheel(int32_t steps);
    void HandleDrag(int32_t dx, int32_t dy, uint32_t flags);
    // After a wheel or drag: the scroll bar shows the clamped target's top item.
    void SyncScrollBar();
    // One animation step.
    void TimerStep();
    void PlayTick();

    int32_t basePriority_ = 0;
    int32_t itemCount_ = 0;
    int32_t recordCapacity_ = 0;
    int32_t topItem_ = 0;
    int32_t buttonWidth_ = 0;
    int32_t buttonHeight_ = 0;
    ListItem* items_ = nullptr;
    int32_t selectionLimit_ = 0;
    bool selectionLocked_ = false;
    std::array<std::unique_ptr<CImageListBtn>, kMaxButtons> buttons_;  // each empty until made
    int32_t scrollPos_ = 0;
    int32_t scrollTarget_ = 0;
    int32_t firstSlot_ = 0;
    int32_t lastSlot_ = 0;
    bool dragging_ = false;
    bool snapPending_ = false;
    int32_t lastDirection_ = 0;
    ILinkedListWindow* linkedListWindow_ = nullptr;
    bool targetItemPending_ = false;
    int32_t targetItem_ = 0;
    VxRect area_{};
    int32_t pitch_ = 0;
    int32_t buttonCount_ = 0;
    int32_t visibleCount_ = 0;
    bool horizontal_ = true;
    std::unique_ptr<CHScrollBar> scrollBar_;
    bool hasScrollBar_ = false;
    uint32_t timerId_ = kTimerId;
    bool jumpScroll_ = false;
    bool frameVisible_ = true;
    int32_t sideMargin_ = 48;
    int32_t topMargin_ = 6;
    int32_t spacing_ = 2;
    bool tapClickDisabled_ = false;

    CVexorSurface* background_ = nullptr;
    bool created_ = false;
    bool setsHeld_ = false;
    bool timerRunning_ = false;
    int32_t tickChannel_ = -1;
    bool poolClampLogged_ = false;
    bool badPitchLogged_ = false;
};

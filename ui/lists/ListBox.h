// CListBox: the modal list of the information lists. A list control inside a framed
// window with its standard buttons (decide, cancel or back, select all, clear all and the
// optional context buttons), a hint plate, click-to-decide rules by selection kind,
// right-click cancel, and drag selection over lines with the mouse or by touch (kind 21
// records). Its settings come from the current list context, which also hears the action
// that ends the list.
#pragma once

#include <array>
#include <cstdint>

#include "ui/lists/ListBoxRules.h"
#include "ui/lists/ListControl.h"
#include "ui/widgets/controls/Buttons.h"

// What a list box is made from beside its rectangles.
struct ListBoxRecord {
    uint32_t lineCount = 0;
    int32_t lineHeight = 32;
    int32_t style = 0;  // 3: no cancel button
    int32_t kind = listbox::kSingleByClick;
    int32_t firstColumn = 0;
};

// Kind 21: a touch drag over the lines (start and end points, active or ending).
inline constexpr int32_t kNotifyTouchDrag = 21;

class CListBox : public CListCtrlWin {
public:
    enum ButtonSlot { kDecideButton, kCancelButton, kThirdButton, kSelectAllButton, kClearAllButton,
                      kContextButton, kFurtherButton, kButtonSlots };
    static constexpr int32_t kHintPlatePicture = 861;
    static constexpr VxPoint kHintPlateSize{484, 40};
    static constexpr VxPoint kHintTextSize{400, 20};

    ~CListBox() override;
    // The box over the drawer: list rectangle inside the frame rectangle (root). Opens it.
    bool Create(zngl::IMemoryAllocator* allocator, const VxRect& listRect, const VxRect& frameRect, int32_t priority,
                const ListBoxRecord& record, CDrawListLine* drawer);
    void Release() override;
    void SetActive(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void SetHintText(const char* text) override;
    // The small buttons below the rows (select all, clear all and the two context buttons)
    // drawn and pressed at the priority given, so that a picture panel beside the rows that
    // reaches down past them on a narrow display lies behind them.
    void RaiseButtonsBelowRows(int32_t priority);
    // ---- row hints ----
    // The row under the pointer shows the current list context's hint for it in the hint
    // plate; a row without one, or no row, takes a row's hint away again.
    void OnHoveredLineChanged(int32_t line) override;
    bool RowHintShown() const { return rowHintShown_; }
    // ---- end of row hints ----
    // A narration button of the box puts its narration into the box's hint line.
    void SetHint(const char* text) override { SetHintText(text); }
    void OnAutoScrollStep(int32_t upwards) override;
    void OnDragOverLines() override;
    void OnLButtonDown(VxPoint p) override;
    void UpdateButtons() override;
    void CurrentFromSelection() override;
    // Whether the plates of kind 2 are used (no).
    virtual bool UsesWidePlates() const { return false; }
    // Whether a line may be decided; the information lists answer.
    virtual bool IsLineDecidable(int32_t /*line*/) const { return true; }

    CVexorNarButton* Button(ButtonSlot slot) const { return buttons_[static_cast<size_t>(slot)]; }
    int32_t Kind() const { return kind_; }
    const VxRect& TopPlate() const { return topPlate_; }
    const VxRect& BottomPlate() const { return bottomPlate_; }
    bool HintShown() const { return hintPlate_.IsVisible(); }
    const char* HintText() const { return hint_.data(); }
    // A touch drag record (kind 21) as the gesture handling sends it.
    static ViewNotification TouchDrag(VxPoint start, VxPoint end, bool ending, uint32_t time);

private:
    void DrawFrame();
    CVexorNarButton* MakeButton(ButtonSlot slot, int32_t id, const VxRect& rect, const listbox::ButtonPictures* pictures,
                                int32_t plainSkin);
    void ToggleLines(int32_t first, int32_t last);
    bool HandleLineClick(const ViewNotification& n);

    std::array<CVexorNarButton*, kButtonSlots> buttons_{};
    CFontSprite hintText_;
    CImageSprite hintPlate_;
    std::array<char, 256> hint_{};
    int32_t kind_ = 0;
    int32_t style_ = 0;
    bool hasCancel_ = true;
    VxRect topPlate_{}, bottomPlate_{};
    int32_t lastDragRow_ = -1;
    int32_t dragAnchorRow_ = -1;  // the row pressed with the mouse
    bool mouseDragged_ = false;   // lines were toggled by dragging since the press
    bool dragApplying_ = false;
    bool inputModeSet_ = false;
    bool boxCreated_ = false;
    bool setsHeld_ = false;
    // ---- row hints ----
    bool rowHintShown_ = false;
    // ---- end of row hints ----
};

// The pop-up menu: a movable framed window with a column of text entries, an optional
// top row that cancels ("中止") or goes back ("戻る"), a vertical scroll bar when there
// are more entries than may be shown, cascading sub-menus for entries that have their
// own entries, and a modal run that returns the chosen entry's value (-1: cancelled).
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <vector>

#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/ScrollBars.h"
#include "ui/widgets/Windows.h"

class CVexorSurface;

// Flag bits of a menu description.
inline constexpr int32_t kMenuTopRow = 1 << 0;
inline constexpr int32_t kMenuRightCancelsAnywhere = 1 << 1;  // with the top row
inline constexpr int32_t kMenuBackRow = 1 << 7;               // the top row reads "戻る"
inline constexpr int32_t kMenuRowHeight = 36;
inline constexpr int32_t kMenuTopRowId = 0x100;
inline constexpr int32_t kMenuEntryIdBase = 0x1000;
inline constexpr int32_t kMenuImageSet = 79;
inline constexpr int32_t kMenuFrameFirst = 774;
inline constexpr int32_t kMenuFrameLast = 782;
inline constexpr int32_t kMenuSkin = 766;  // 766-769: normal, hovered, pressed, disabled

struct SubCommandMenuDesc {
    int32_t flags = 0;
    int32_t x = -1;  // -1 centres on the display
    int32_t y = -1;
    int32_t minWidth = 0;
    int32_t count = 0;  // negative counts read as empty
    int32_t maxRows = 13;
    int32_t priority = 0x80000;
    const char* (*textOf)(int32_t id) = nullptr;  // used when texts is null
    const char* const* texts = nullptr;
    const char* const* extras = nullptr;
    const int32_t* values = nullptr;   // default: the index
    const int32_t* ids = nullptr;      // handed to textOf; default: the index
    const int32_t* enabled = nullptr;  // default: all enabled
    const int32_t* visible = nullptr;  // entries with 0 are left out
    const SubCommandMenuDesc* const* subMenus = nullptr;
};

void InitSubCommandMenuDesc(SubCommandMenuDesc& desc);
void InitSubCommandMenuDescFromArray(SubCommandMenuDesc& desc, const char* const* texts, int32_t count);
// Width of the entries of texts whose longest is `bytes` long (escapes not counted).
int32_t MenuEntryWidth(int32_t longestBytes, int32_t minWidth, bool topRow);

class CSubCommandWindow : public CMoveWindow {
public:
    ~CSubCommandWindow() override;
    bool Create(const SubCommandMenuDesc& desc, CSubCommandWindow* parentMenu, zngl::IMemoryAllocator* allocator);
    void Close() override;
    // Showing the menu shows only the entries in the scrolled-to rows.
    void SetVisible(bool on) override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;

    int32_t EntryCount() const { return static_cast<int32_t>(rows_.size()); }
    int32_t VisibleRows() const { return visibleRows_; }
    int32_t FirstRow() const { return firstRow_; }
    int32_t EntryWidth() const { return entryWidth_; }
    int32_t HoverRow() const { return hoverRow_; }
    CVScrollBar* ScrollBar() { return scroll_.get(); }
    CSubCommandWindow* OpenSubMenu() const { return sub_; }
    CVexorStrButton& Entry(int32_t row) { return *rows_[static_cast<size_t>(row)].button; }
    // The entry's top-left point on the display (rows outside the shown ones too).
    VxPoint RowPosition(int32_t row) const;
    void ScrollTo(int32_t firstRow);

private:
    struct Row {
        std::unique_ptr<CVexorStrButton> button;
        int32_t value = 0;
        int32_t id = 0;
        bool enabled = true;
        const SubCommandMenuDesc* sub = nullptr;
    };
    void LayoutRows();
    int32_t RowAt(VxPoint p) const;
    void CloseSubMenu();
    int32_t RowsTop() const { return 16 + (topRow_ ? kMenuRowHeight : 0); }

    std::vector<Row> rows_;
    CVexorStrButton top_;
    std::unique_ptr<CVScrollBar> scroll_;
    CVexorSurface* frame_ = nullptr;
    CSubCommandWindow* sub_ = nullptr;
    CSubCommandWindow* parentMenu_ = nullptr;
    CView* previousActive_ = nullptr;
    zngl::IMemoryAllocator* alloc_ = nullptr;
    int32_t visibleRows_ = 0;
    int32_t firstRow_ = 0;
    int32_t hoverRow_ = -1;
    int32_t pressedRow_ = -1;
    int32_t entryWidth_ = 0;
    bool topRow_ = false;
    bool rightCancelsAnywhere_ = false;
    bool created_ = false;
};

// Builds the menu, waits until every key and button is up, runs the modal wait and
// returns the chosen value, -1 when cancelled. An empty menu returns -1 at once.
int32_t RunSubCommandMenu(const SubCommandMenuDesc& desc);
// Returns once no mouse button and no key is down, the main window is inactive, a close
// request is queued, or there is no main window (each poll pumps and rests 1 ms).
void WaitAllInputUp();
// Lines a wheel notch scrolls (the platform's value: 3).
int32_t WheelScrollLines();

// The pull-down button and its list: a text button that, when run, opens a list of
// rows directly above or below itself (rows 28 pixels apart), waits modally for a
// choice and returns the chosen row's index, or -1 when the list was cancelled. The
// list can be plain captions (the button may then show the chosen caption) or item
// records with an enabled flag and two narrations per row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "graphics/view/Window.h"
#include "ui/widgets/controls/Buttons.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

// A row of the record form. The narrations are fixed fields that need not be terminated.
struct PullDownItem {
    const char* caption = nullptr;
    int32_t enabled = 1;
    char narration[81] = {};
    char disabledNarration[83] = {};
};

// A row: a disabled row still reports a release over it, so that the list can treat
// the click as a cancel rather than swallow it.
class CPullDownRow : public CVexorNarButton {
public:
    void OnLButtonUp(VxPoint p) override;
};

// Told the row under the pointer and its rectangle on the display; row -1 when the
// pointer left the rows.
using PullDownRowHover = std::function<void(int row, const VxRect& rowRect)>;

class CPullDownWindow : public CWindow {
public:
    static constexpr int kMaxRows = 63;
    static constexpr int kRowSlots = 64;
    static constexpr int32_t kRowHeight = 32;
    static constexpr int32_t kRowStep = 28;

    ~CPullDownWindow() override;
    // Builds the frame and the rows from captions or items (one of them; neither: false).
    bool Create(zngl::IMemoryAllocator* allocator, const char* const* captions, const PullDownItem* items,
                bool opensBelow, int32_t id, int32_t priority, CView* parent, const VxRect& rect, int count);
    // Opens, waits for a choice and closes; true when a row was chosen (its index in
    // the modal result `chosen`).
    bool Run(int32_t& chosen);
    // Frees the rows and the frame.
    void Release() override;
    void Open() override;
    void Close() override;
    void OnEvent(const ViewNotification& n) override;
    // While the list takes input it counts as shown only while its button does too, so
    // a button hidden under an open list leaves nothing to click but the cancel.
    bool IsShown() const override;

    int RowCount() const { return count_; }
    bool Decided() const { return decided_; }
    void SetRowHover(PullDownRowHover hover) { hover_ = std::move(hover); }
    CPullDownRow& Row(int i) { return rows_[static_cast<size_t>(i)]; }

private:
    CVexorSurface* frame_ = nullptr;
    std::array<std::array<CVexorSurface*, kButtonStates>, kRowSlots> states_{};
    std::array<CPullDownRow, kRowSlots> rows_;
    int count_ = 0;
    bool decided_ = false;
    bool opensBelow_ = false;
    bool created_ = false;
    int32_t width_ = 0;
    CView* previousActive_ = nullptr;
    PullDownRowHover hover_;
};

class CPullDownButton : public CVexorMarkerNarButton {
public:
    bool Create(CView* parent, int32_t id, int32_t priority, const VxRect& rect, bool opensBelow, bool showsChoice,
                zngl::IMemoryAllocator* allocator = nullptr);
    // The chosen index or -1. A null list or a count below 1 returns -1 without opening.
    int RunList(const char* const* captions, int count);
    int RunItemList(const PullDownItem* items, int count);
    // Where the list opens relative to the button, for `count` rows (at most 63).
    VxRect ListRect(int count) const;
    // Keeps the list inside a display of that height (0: off): below the button, else
    // above it, else ending at the display's bottom with its top at least 0.
    void SetDisplayHeight(int32_t height) { displayHeight_ = height; }
    bool OpensBelow() const { return opensBelow_; }
    bool ShowsChoice() const { return showsChoice_; }
    // The next lists tell the row under the pointer (empty: nobody is told).
    void SetRowHover(PullDownRowHover hover) { hover_ = std::move(hover); }

private:
    int Run(const char* const* captions, const PullDownItem* items, int count);
    bool opensBelow_ = false;
    bool showsChoice_ = false;
    int32_t displayHeight_ = 0;
    PullDownRowHover hover_;
};

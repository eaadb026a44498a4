// The plain list window of a code that has no list window of its own: the list box over
// the column set's plain drawer, on the level's page table and page, with the
// selection's mode, limit and display kind. Its buttons follow the running context's
// level, as the list box reads it when the window opens.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/Geometry.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/selection/ListViews.h"
#include "ui/lists/ListBox.h"

class CStandInListWindow {
public:
    static constexpr int32_t kLineHeight = 32;
    static constexpr int32_t kMaxLines = 14;
    static constexpr int32_t kDefaultPriority = 0x50000;
    static constexpr uint32_t kRowText = 0xFFE8E0D0u, kHoveredRowText = 0xFFF0D070u;

    CStandInListWindow() = default;
    ~CStandInListWindow() { Close(); }
    CStandInListWindow(const CStandInListWindow&) = delete;
    CStandInListWindow& operator=(const CStandInListWindow&) = delete;

    // The window's frame on a screen of the size.
    static VxRect FrameOn(int32_t width, int32_t height);
    // The list's rectangle inside a frame (relative to it).
    static VxRect ListIn(const VxRect& frame);

    // Builds the window in the frame (not yet open); false for a code without a set or
    // when the box cannot be built.
    bool Create(const ListWindowArgs& args, const VxRect& frame);
    // Shows it without waiting (a gallery page).
    void Show();
    // Runs it modally: the index of the first selected row, the count when none, the
    // row of a details request, -1 when cancelled.
    int32_t RunModal();
    void Close();

    CListBox& Box() { return box_; }
    ColumnPageModel* Model() { return model_.get(); }
    const VxRect& Frame() const { return frame_; }
    const VxRect& List() const { return list_; }

private:
    ListWindowArgs args_;
    std::unique_ptr<ColumnPageModel> model_;
    std::unique_ptr<CColumnListDrawer> drawer_;
    CListBox box_;
    VxRect frame_{}, list_{};
    bool created_ = false;
};

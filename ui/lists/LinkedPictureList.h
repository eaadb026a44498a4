// The two sides of the link between a list window and the picture list shown beside its
// rows. The rows and the pictures stand for one ListItem array, so a row number is an
// item index.
//
// ILinkedPictureList is what the list window asks of its picture list: follow the hovered
// line, lay the pictures out again after the rows' selection or order changed, and say
// whether the pictures lie under the cursor and whether the pointer's records there are
// theirs (the window then leaves those notifications to them). ILinkedListWindow is what
// the picture list asks of its list window when the middle picture of a stack is clicked
// or the stack comes to rest.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

class ILinkedPictureList {
public:
    virtual ~ILinkedPictureList() = default;
    // The window's hovered line: the pictures glide until that item rests in the middle.
    virtual void SetHoverLine(int32_t line) = 0;
    // Lays the pictures out again and redraws them with the items' selected flags.
    virtual void RefreshButtons() = 0;
    // Whether a shown picture list covers the point (root coordinates).
    virtual bool LiesUnder(VxPoint /*rootPoint*/) const { return false; }
    // Whether the pointer's records at the point are the pictures' own: the wheel and
    // gestures (scrolling) or the moves and presses reach the picture list or one of its
    // pictures there.
    virtual bool OwnsPointerAt(VxPoint /*rootPoint*/, bool /*scrolling*/) const { return false; }
};

class ILinkedListWindow {
public:
    virtual ~ILinkedListWindow() = default;
    // The window's button set and behaviour: 0 a plain choice, 1 and 2 several rows,
    // 3 a drill-down list whose rows open their details, 4 one whose rows open an editor.
    virtual int32_t DisplayKind() const = 0;

    // ---- the window's line drawer; without one the row queries are not asked ----
    virtual bool HasLineDrawer() const = 0;
    virtual int32_t RowCount() const = 0;
    // A row's flags (false for a row outside 0 .. RowCount() - 1).
    virtual bool IsRowEnabled(int32_t row) const = 0;
    virtual bool IsRowSelected(int32_t row) const = 0;
    // Sets or clears a row's selected flag through the drawer (which keeps the selected
    // count and, in a single choice, clears the old row).
    virtual void SetRowSelected(int32_t row, bool on) = 0;
    // The caller's selection mode (0 or 1), the most rows that may be selected (1: a
    // single choice) and the rows selected now.
    virtual int32_t SelectionMode() const = 0;
    virtual int32_t SelectionLimit() const = 0;
    virtual int32_t SelectedCount() const = 0;

    // Draws the visible lines again (after a selection the pictures made).
    virtual void RedrawLines() = 0;
    // Scrolls the page, when needed, so that the row is visible.
    virtual void BringRowIntoView(int32_t row) = 0;
    // Whether the window itself is being scrolled (wheel, bar or touch).
    virtual bool IsBeingScrolled() const = 0;
    // While the window is being scrolled the window leads: the picture list hands it the
    // follow-up (the window tells the pictures its line when it comes to rest).
    virtual void TakeFollowUp() {}
    // Ends the window's modal wait with the result (a row index).
    virtual void EndWait(int32_t result) = 0;
};

// The list control's rules apart from its sprites: the row under a point, column paging,
// the sort direction of repeated header clicks, selection by click, select all and clear
// all, the commands that end the list's wait, the automatic scroll while the button is
// held outside the list, and the ring of line slots that decides which slots a redraw
// must draw again. CListCtrlWin applies them to its views; tests check them headless.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CDrawListLine;

namespace listctl {

constexpr int32_t kDefaultLineHeight = 32;
constexpr int32_t kRightMargin = 32;  // the area's rightmost pixels are no line
constexpr int32_t kLineSlots = 16;    // a page holds at most kLineSlots - 2 lines
constexpr int32_t kMaxRingSlots = 64;  // the scroll view's line sprites

// Command codes the list control handles.
enum : int32_t {
    kCmdDecide = 0x10000,
    kCmdCancel = 0x10001,
    kCmdDecideAlt = 0x10002,
    kCmdSelectAll = 0x10003,
    kCmdClearAll = 0x10004,
    kCmdClose = 0x10005,
    kCmdHeaderClick = 0x10006,
    kCmdCancelAlt = 0x10007,
    kCmdDecideAbort = 0x10008,
    kCmdCloseAlt = 0x10009,
    kCmdLineClick = 0x1001,
    kCmdPageLeft = 0xe00d,
    kCmdPageRight = 0xe00e,
};

// The row of the page under a point (absolute), -1 for none: left of or above the area,
// in its rightmost 32 pixels, below it, a line height of 0, or a row past the one under
// the page. The row equal to linesPerPage is the partly visible line under the page.
int32_t RowAt(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, int32_t lineHeight,
              int32_t linesPerPage, int32_t px, int32_t py, int32_t fineOffset);

// How many columns fit from column `from`: 8 pixels per width unit added to the fixed x
// offset while the sum stays within the area's width (at least 1 so paging moves).
int32_t ColumnsFitting(const CDrawListLine& drawer, int32_t part, int32_t from, int32_t fixedX, int32_t areaWidth);
int32_t PageColumnsRight(const CDrawListLine& drawer, int32_t part, int32_t first, int32_t lastFirst, int32_t fixedX,
                         int32_t areaWidth);
int32_t PageColumnsLeft(const CDrawListLine& drawer, int32_t part, int32_t first, int32_t fixedX, int32_t areaWidth);

// Repeated clicks on one column alternate ascending and descending while the drawer's
// sort key stays the same; a column that sorts descending first inverts the direction.
class SortToggle {
public:
    // The direction of the next sort (true: descending).
    bool Next(int32_t column, int32_t sortKey, bool descendingFirst);
    int32_t LastColumn() const { return lastColumn_; }

private:
    int32_t lastColumn_ = -1;
    int32_t lastKey_ = -1;
};

// What ending a list's wait does.
struct ListCommandEffect {
    int32_t code;
    int32_t sound;       // -1 none
    bool keepsCurrent;   // false: current line and ModalResult become -1
    bool aborts;         // ModalAbort raised
    int32_t action;      // given to the current list context
};
// The effect of an ending command; empty for any other code.
std::optional<ListCommandEffect> EndingCommand(int32_t code);

// Select all: lines taking part are selected in order until the drawer's limit is
// reached; a line then selected becomes the current line. Answers whether anything changed.
bool SelectAll(CDrawListLine& drawer, int32_t lineCount, int32_t* currentLine);
// Clear all: lines are unselected until nothing is selected; the current line becomes 0.
bool ClearAll(CDrawListLine& drawer, int32_t lineCount, int32_t* currentLine);

// A click on a line with selection enabled: the sound to play (1 or 5) and whether the
// selection changed.
struct ClickOutcome {
    int32_t sound = 1;
    bool changed = false;
};
ClickOutcome ClickLine(CDrawListLine& drawer, int32_t line);

// The automatic scroll while the button is held above or below the list: the distance
// accumulates and every 128 pixels past 127 give one line.
class AutoScroll {
public:
    // The cursor's distance outside the list (0 inside: clears the accumulator); answers
    // the lines to scroll now.
    int32_t Step(uint32_t distance);
    uint32_t Accumulated() const { return accumulator_; }
    void Reset() { accumulator_ = 0; }

private:
    uint32_t accumulator_ = 0;
};

// The ring of line slots: which line each slot shows, and which slots a change of the top
// line draws again. Slot k of the ring (from the ring start) shows line base - 1 + k.
class LineRing {
public:
    // The list control's ring for a page size and line count (page at most 14 lines);
    // resets the ring so the next update draws everything.
    void Configure(int32_t linesPerPage, int32_t lineCount);
    // Any ring: its slots (at most 64), the reusable span (a move by this many lines or
    // more draws every slot again) and the line count.
    void ConfigureSlots(int32_t slotCount, int32_t span, int32_t lineCount);
    int32_t ReusableSpan() const { return span_; }
    int32_t SlotCount() const { return slots_; }
    int32_t RingStart() const { return start_; }
    int32_t Base() const { return base_; }
    // Moves the ring to the top line (forced: redraw all); answers the slots whose line
    // changed and must be drawn again.
    std::vector<int32_t> Update(int32_t top, bool redrawAll);
    // The line a slot shows, -1 when none.
    int32_t LineOfSlot(int32_t slot) const;

private:
    int32_t span_ = 1, slots_ = 2, start_ = -1, base_ = 0, lineCount_ = 0;
    std::array<int32_t, kMaxRingSlots> lines_{};
};

}  // namespace listctl

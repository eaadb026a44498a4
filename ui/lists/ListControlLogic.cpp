/*
 * Stateless rules read or change the drawer they are given, while three small pieces of state
 * persist between calls: the last sorted column, the automatic scroll's remainder and the ring of
 * slots. The ring must be configured before it is updated; Update then moves it to a new top line
 * and answers the slots to draw, and LineOfSlot tells what each of them shows. Selection lives in
 * the drawer alone, so the selection functions ask it again as they go.
 */
#include "ui/lists/ListControlLogic.h"

#include <algorithm>

#include "ui/lists/ListLineDrawer.h"

namespace listctl {

// The fine offset is the part of a line already scrolled off the top. With 32-pixel lines, a point
// 70 pixels down is in row 2 at offset 0, but in row 3 at offset 30, since 100 / 32 is 3.
int32_t RowAt(int32_t areaX, int32_t areaY, int32_t areaWidth, int32_t areaHeight, int32_t lineHeight,
              int32_t linesPerPage, int32_t px, int32_t py, int32_t fineOffset) {
    if (lineHeight <= 0) return -1;
    if (px < areaX || py < areaY) return -1;
    if (px >= areaX + areaWidth - kRightMargin) return -1;
    if (py >= areaY + areaHeight) return -1;
    const int32_t row = (py - areaY + fineOffset) / lineHeight;
    return row > linesPerPage ? -1 : row;
}

// With a fixed x of 100, a width of 400 and columns of 15 units (120 pixels), the sums are 220,
// 340 and 460, so two columns fit.
int32_t ColumnsFitting(const CDrawListLine& drawer, int32_t part, int32_t from, int32_t fixedX, int32_t areaWidth) {
    const int32_t count = drawer.GetColumnCount(part);
    int32_t sum = fixedX, fitting = 0;
    for (int32_t c = std::max(0, from); c < count; ++c) {
        sum += drawer.GetWidthUnits(c, part) * 8;
        if (sum > areaWidth) break;
        ++fitting;
    }
    return std::max(1, fitting);
}

int32_t PageColumnsRight(const CDrawListLine& drawer, int32_t part, int32_t first, int32_t lastFirst, int32_t fixedX,
                         int32_t areaWidth) {
    const int32_t n = ColumnsFitting(drawer, part, first, fixedX, areaWidth);
    return first + n < lastFirst ? first + n : lastFirst;
}

// The step is measured on the columns shown from `first` on, not on those about to appear, so with
// uneven widths it need not mirror a page to the right.
int32_t PageColumnsLeft(const CDrawListLine& drawer, int32_t part, int32_t first, int32_t fixedX, int32_t areaWidth) {
    return std::max(0, first - ColumnsFitting(drawer, part, first, fixedX, areaWidth));
}

bool SortToggle::Next(int32_t column, int32_t sortKey, bool descendingFirst) {
    bool descending;
    if (column == lastColumn_ && sortKey == lastKey_) {
        descending = true;
        // Forgetting the column makes the third click count as a first one: clicks on one column
        // give ascending, descending, ascending, or the reverse with descendingFirst.
        lastColumn_ = -1;
    } else {
        descending = false;
        lastColumn_ = column;
    }
    lastKey_ = sortKey;
    return descendingFirst ? !descending : descending;
}

namespace {
// Entries are positional: code, sound, keepsCurrent, aborts, action.
constexpr ListCommandEffect kEndingCommands[] = {
    {kCmdDecide, 1, true, false, 0},      {kCmdCancel, 3, false, true, 1},
    {kCmdCancelAlt, 3, false, true, 1},   {kCmdDecideAlt, 1, true, false, 9},
    {kCmdClose, -1, false, true, 5},      {kCmdDecideAbort, 3, true, true, 3},
    {kCmdCloseAlt, -1, false, true, 12},
};
}  // namespace

std::optional<ListCommandEffect> EndingCommand(int32_t code) {
    for (const ListCommandEffect& e : kEndingCommands)
        if (e.code == code) return e;
    return std::nullopt;
}

bool SelectAll(CDrawListLine& drawer, int32_t lineCount, int32_t* currentLine) {
    bool changed = false;
    // The count is asked anew for each line because every selection can use up the limit; when it
    // is already reached on entry, the current line stays untouched.
    for (int32_t line = 0; line < lineCount && drawer.GetSelectedCount() < drawer.GetSelectionLimit(); ++line) {
        if (drawer.TakesPartInSelectAll(line) && !drawer.IsLineSelected(line)) {
            drawer.SetLineSelected(line, true);
            // Read back, since only a selection the drawer really took counts as a change.
            changed = changed || drawer.IsLineSelected(line);
        }
        // Lines that were selected before count here too, so the current line ends as the last
        // selected line the loop visited.
        if (drawer.IsLineSelected(line) && currentLine) *currentLine = line;
    }
    return changed;
}

bool ClearAll(CDrawListLine& drawer, int32_t lineCount, int32_t* currentLine) {
    bool changed = false;
    for (int32_t line = 0; line < lineCount && drawer.GetSelectedCount() > 0; ++line) {
        if (!drawer.IsLineSelected(line)) continue;
        drawer.SetLineSelected(line, false);
        changed = true;
    }
    if (currentLine) *currentLine = 0;
    return changed;
}

ClickOutcome ClickLine(CDrawListLine& drawer, int32_t line) {
    if (drawer.IsLineSelected(line) && !drawer.KeepsSelectedOnClick()) {
        drawer.SetLineSelected(line, false);
        return {1, true};
    }
    // A selected line gets here only when the drawer keeps it on click; selecting it again then
    // plays sound 1 but reports no change.
    if (drawer.CanSelectLine(line)) {
        const bool was = drawer.IsLineSelected(line);
        drawer.SetLineSelected(line, true);
        return {1, !was};
    }
    return {5, false};
}

int32_t AutoScroll::Step(uint32_t distance) {
    if (distance == 0) {
        accumulator_ = 0;
        return 0;
    }
    // Saturating, so a cursor held far away for long cannot wrap the sum.
    accumulator_ = distance > 0xffffffffu - accumulator_ ? 0xffffffffu : accumulator_ + distance;
    if (accumulator_ <= 127) return 0;
    // Take 128 off while above 127, leaving at most 127.
    const uint32_t lines = accumulator_ / 128;
    accumulator_ -= lines * 128;
    return static_cast<int32_t>(lines);
}

void LineRing::Configure(int32_t linesPerPage, int32_t lineCount) {
    linesPerPage = std::clamp(linesPerPage, 0, kLineSlots - 2);
    // The two extra slots hold the line above the page and the partly visible one below. A page of
    // 10 gets 12 slots; with 100 lines the span is 12, with 5 lines only 5.
    const int32_t span = std::max(1, std::min(lineCount, linesPerPage + 2));
    ConfigureSlots(std::max(linesPerPage + 2, span), span, lineCount);
}

void LineRing::ConfigureSlots(int32_t slotCount, int32_t span, int32_t lineCount) {
    lineCount_ = std::max(0, lineCount);
    slots_ = std::clamp(slotCount, 1, kMaxRingSlots);
    span_ = std::clamp(span, 1, slots_);
    // A negative start marks a ring not laid out yet: LineOfSlot answers -1 and the next Update
    // fills every slot.
    start_ = -1;
    base_ = 0;
    lines_.fill(-1);
}

int32_t LineRing::LineOfSlot(int32_t slot) const {
    if (slot < 0 || slot >= slots_ || start_ < 0) return -1;
    const int32_t line = lines_[static_cast<size_t>(slot)];
    // Update stores line numbers unchecked, such as -1 above the first line or numbers past the
    // last, so they are filtered here.
    return line >= 0 && line < lineCount_ ? line : -1;
}

std::vector<int32_t> LineRing::Update(int32_t top, bool redrawAll) {
    std::vector<int32_t> drawn;
    const int32_t delta = top - base_;
    if (start_ < 0 || redrawAll || delta >= span_ || -delta >= span_) {
        base_ = top;
        start_ = 0;
        for (int32_t k = 0; k < slots_; ++k) {
            lines_[static_cast<size_t>(k)] = base_ - 1 + k;
            drawn.push_back(k);
        }
        return drawn;
    }
    // An unchanged top draws nothing; changed line contents need redrawAll.
    if (delta == 0) return drawn;
    start_ = ((slots_ + start_ + delta) % slots_ + slots_) % slots_;
    base_ = top;
    for (int32_t k = 0; k < slots_; ++k) {
        const int32_t slot = (start_ + k) % slots_;
        const int32_t line = base_ - 1 + k;
        if (lines_[static_cast<size_t>(slot)] == line) continue;
        lines_[static_cast<size_t>(slot)] = line;
        drawn.push_back(slot);
    }
    return drawn;
}

}  // namespace listctl

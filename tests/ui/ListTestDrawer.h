// A line drawer over a small table for the list tests.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ui/lists/ColumnDescriptor.h"
#include "ui/lists/ListLineDrawer.h"

namespace listtest {

// A drawer over a small table: columns of given widths, optional check column, a
// selection with a limit, lines that may be selected unless listed.
class TableDrawer : public CDrawListLine {
public:
    std::vector<ColumnDescriptor> columns;
    std::vector<std::vector<std::string>> cells;  // [line][column * textLines + textLine]
    // Must match the layout of cells, since GetCellText multiplies the column by it.
    int32_t textLines = 1;
    // Its size is the number of lines, fixed by the constructor; cells is filled separately and
    // may be shorter.
    std::vector<bool> selected;
    // Line numbers for the first two, column numbers for descendingFirst.
    std::set<int32_t> refused, outOfSelectAll, descendingFirst;
    // Reported to the caller and not enforced here: SetLineSelected goes past it without
    // complaint.
    int32_t limit = 0;
    bool check = false, keep = false;
    int32_t key = 0;

    explicit TableDrawer(int32_t lines = 0) : selected(static_cast<size_t>(lines), false) {}
    int32_t GetColumnCount(int32_t) const override { return static_cast<int32_t>(columns.size()); }
    // The pointer leads into the columns vector, so it holds until that vector is changed.
    const ColumnDescriptor* GetColumnDescriptor(int32_t c, int32_t) const override {
        return c >= 0 && c < static_cast<int32_t>(columns.size()) ? &columns[static_cast<size_t>(c)] : nullptr;
    }
    std::string GetCellText(int32_t line, int32_t column, int32_t*, int32_t textLine) const override {
        if (line < 0 || line >= static_cast<int32_t>(cells.size())) return {};
        const size_t i = static_cast<size_t>(column * textLines + textLine);
        return i < cells[static_cast<size_t>(line)].size() ? cells[static_cast<size_t>(line)][i] : std::string();
    }
    int32_t GetSelectionLimit() const override { return limit; }
    int32_t GetSelectedCount() const override {
        int32_t n = 0;
        for (bool s : selected) n += s ? 1 : 0;
        return n;
    }
    bool HasCheckColumn() const override { return check; }
    bool KeepsSelectedOnClick() const override { return keep; }
    bool CanSelectLine(int32_t line) const override { return refused.count(line) == 0; }
    // Unlike the cell lookup, a line out of range throws here through at().
    bool IsLineSelected(int32_t line) const override { return selected.at(static_cast<size_t>(line)); }
    void SetLineSelected(int32_t line, bool on) override { selected.at(static_cast<size_t>(line)) = on; }
    bool TakesPartInSelectAll(int32_t line) const override { return outOfSelectAll.count(line) == 0; }
    bool SortsDescendingFirst(int32_t c, int32_t) const override { return descendingFirst.count(c) != 0; }
    int32_t GetSortKey() const override { return key; }
};

}  // namespace listtest

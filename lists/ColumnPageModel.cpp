/*
 * Turns a page position into cell text, sort keys and row order: the current page maps the
 * position to a column number of the set, the set's column function gives its descriptor, and that
 * descriptor reads the row's record. The rows are a view of the caller's array, which must outlive
 * the model; a sort reorders that array, so a row number may name another record afterwards.
 */
#include "lists/ColumnPageModel.h"

#include "frame/system/Log.h"
#include "lists/ListRegistry.h"
#include "lists/columns/SelectionColumns.h"
#include "rules/sorting/ObjectSort.h"

namespace {

// The selection column sorts by column 0 of the selection set.
const ColumnDescriptor* SelectionColumn(int32_t) { return GetSelectColumnDescriptor(0); }

}  // namespace

ColumnPageModel::ColumnPageModel(const ListRegistryEntry& set, ListPageTable pages, std::span<ListItem> rows)
    : set_(&set), pages_(pages) {
    SetRows(rows);
}

void ColumnPageModel::SetRows(std::span<ListItem> rows) {
    rows_ = rows;
    if (set_->beginPass) set_->beginPass();
    foreignRows_ = 0;
    for (const ListItem& item : rows_)
        if (!IsRowOfSet(*set_, item.record)) ++foreignRows_;
    if (foreignRows_ > 0)
        GetErrLog().Writef("list %d: %d rows of another kind than the set's show as missing\n",
                          static_cast<int>(set_->listCode), static_cast<int>(foreignRows_));
}

void ColumnPageModel::SetPage(int32_t page) {
    if (page >= 0 && page < PageCount()) page_ = page;
    if (set_->beginPass) set_->beginPass();
}

const ListPage* ColumnPageModel::PageAt(int32_t page) const {
    if (page < 0 || page >= PageCount()) return nullptr;
    // The range check comes first, so with an empty page table even a replacement page 0 is never
    // returned.
    return page == 0 && pageZero_ ? pageZero_ : &pages_[static_cast<std::size_t>(page)];
}

int32_t ColumnPageModel::ColumnCount() const {
    const ListPage* p = CurrentPage();
    return p ? ListPageColumnCount(*p) : 0;
}

int32_t ColumnPageModel::SetColumnOf(int32_t column) const {
    const ListPage* p = CurrentPage();
    if (!p || column < 0 || column >= ColumnCount()) return -1;
    const int32_t c = p->columns[column];
    return c < set_->ColumnCount() ? c : -1;
}

const ColumnDescriptor* ColumnPageModel::Descriptor(int32_t column) const {
    // With three page columns, positions 0 to 2 are the page's own and 3 is the selection column.
    // The page check matters because without a page ColumnCount() is 0, and position 0 would
    // otherwise pass for the selection column.
    if (column == ColumnCount() && CurrentPage()) return GetSelectColumnDescriptor(0);
    const int32_t c = SetColumnOf(column);
    return c >= 0 && set_->column ? set_->column(c) : nullptr;
}

std::string ColumnPageModel::CellText(int32_t row, int32_t column) const {
    if (row < 0 || row >= RowCount()) return {};
    return ColumnText(Descriptor(column), rows_[static_cast<std::size_t>(row)].record);
}

int32_t ColumnPageModel::CellKey(int32_t row, int32_t column) const {
    if (row < 0 || row >= RowCount()) return -1;
    return ColumnKey(Descriptor(column), rows_[static_cast<std::size_t>(row)].record);
}

bool ColumnPageModel::SortRows(int32_t column, bool ascending) {
    if (set_->beginPass) set_->beginPass();
    if (column == ColumnCount() && CurrentPage()) {
        // SelectionColumn ignores the number it is handed, so the 0 here only fills the parameter.
        SortListByCallback(rows_, 0, &SelectionColumn, ascending);
        return true;
    }
    const int32_t c = SetColumnOf(column);
    if (c < 0 || !set_->column) return false;
    SortListByCallback(rows_, c, set_->column, ascending);
    return true;
}

int32_t ColumnPageModel::RowStyle(int32_t row) const {
    const ListPage* p = CurrentPage();
    int32_t style = 0;
    if (p && p->rowStyle && row >= 0 && row < RowCount()) p->rowStyle(rows_[static_cast<std::size_t>(row)].record, style);
    return style;
}

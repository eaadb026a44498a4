/*
 * Answers the list box's questions about rows, columns and selection straight from the shared
 * ListData, keeping only the current row's style and the plain colour itself. Each column question
 * goes from pane to page to column set, so the same calls serve the page shown and the one sliding
 * in. Sorting and selecting write to the items in place, which means that row numbers are
 * positions and change their meaning after a sort.
 */
#include "lists/windows/ListBaseDL.h"

#include "graphics/text/TextStyle.h"
#include "lists/columns/SelectionColumns.h"
#include "rules/sorting/ObjectSort.h"

namespace {



// Ignores the column id, so the selection sort can use the same callback form as the page columns.
const ColumnDescriptor* SelectedColumn(int32_t) { return GetSelectColumnDescriptor(0); }

}  // namespace

int32_t CListBaseDL::PageOfPane(int32_t pane) const {
    if (!data_) return 0;
    return pane == 1 ? data_->targetPage : data_->shownPage;
}

const ListPage* CListBaseDL::PageForPane(int32_t pane) const {
    if (!data_) return nullptr;
    const int32_t page = PageOfPane(pane);
    return ListPageAt(data_->pageTable, page);
}

int32_t CListBaseDL::GetColumnCount(int32_t pane) const {
    const ListPage* p = PageForPane(pane);
    return p ? ListPageColumnCount(*p) : 0;
}

// The bounds test uses the sum, not the column alone: on a page of 5 columns, column 3 with offset
// 1 is valid and with offset 2 gives null.
const ColumnDescriptor* CListBaseDL::GetColumnDescriptorAt(int32_t column, int32_t pane, int32_t offset) const {
    const ListPage* p = PageForPane(pane);
    if (!p || !data_->columnGetter) return nullptr;
    const int32_t index = column + offset;
    if (index < 0 || index >= ListPageColumnCount(*p)) return nullptr;
    return data_->columnGetter(p->columns[index]);
}

// The attribute is written only when the column has a style provider, so the caller must preset
// it.
std::string CListBaseDL::GetCellTextAt(int32_t row, int32_t column, int32_t* attribute, int32_t pane,
                                       int32_t offset) const {
    const ListItem* item = GetRowItem(row);
    const ColumnDescriptor* d = GetColumnDescriptorAt(column, pane, offset);
    if (!item || !d || !d->text) return {};
    if (attribute && d->style) *attribute = d->style(item->record);
    return ColumnText(d, item->record);
}

std::string CListBaseDL::GetCellText(int32_t line, int32_t column, int32_t* colour, int32_t textLine) const {
    if (textLine != 0) return {};
    // Stays -1 when no style provider answers, and then the caller's colour is left untouched.
    int32_t attribute = -1;
    std::string text = GetCellTextAt(line, column, &attribute, Pane(), 0);
    // A cell with a style of its own takes that style's colour.
    if (colour && attribute >= 0) *colour = static_cast<int32_t>(GetTextStyle(attribute).text[0]);
    return text;
}

bool CListBaseDL::SortRows(int32_t column, bool ascending, int32_t pane) {
    if (!data_ || !data_->items || data_->count == 0) return false;
    const ListPage* p = PageForPane(pane);
    if (!p) return false;
    const int32_t n = ListPageColumnCount(*p);
    std::span<ListItem> rows(data_->items, data_->count);
    if (data_->beginPass) data_->beginPass();
    // On a page of 5 columns, 0 to 4 sort by their set column, 5 sorts by the selected flag and 6
    // is refused below.
    if (column == n) {
        SortListByCallback(rows, 0, &SelectedColumn, ascending);
        return true;
    }
    if (column < 0 || column > n || !data_->columnGetter) return false;
    SortListByCallback(rows, p->columns[column], data_->columnGetter, ascending);
    return true;
}

bool CListBaseDL::Sort(int32_t column, bool descending, int32_t* currentLine) {
    // The current line stays on its row.
    const ListItem* current = currentLine ? GetRowItem(*currentLine) : nullptr;
    // Copied by value, because the sort moves items within the array and the pointer would then
    // show whichever row landed there.
    const ListItem kept = current ? *current : ListItem{};
    if (!SortRows(column, !descending, Pane())) return false;
    if (current)
        for (int32_t r = 0; r < RowCount(); ++r) {
            const ListItem& item = data_->items[r];
            // Rows have no identity of their own, so all three fields are compared; among equal
            // rows the first one becomes the current line.
            if (item.record == kept.record && item.enabled == kept.enabled && item.selected == kept.selected) {
                *currentLine = r;
                break;
            }
        }
    return true;
}

bool CListBaseDL::SortsDescendingFirst(int32_t column, int32_t pane) const {
    const ColumnDescriptor* d = GetColumnDescriptorAt(column, pane, 0);
    // One past the page's last column is the selection column, which has no entry in the page
    // table.
    if (!d && column == GetColumnCount(pane)) d = GetSelectColumnDescriptor(0);
    return d && d->ascendingFirst == 0;
}

bool CListBaseDL::ColumnHasText(int32_t column, int32_t pane) const {
    const ColumnDescriptor* d = GetColumnDescriptorAt(column, pane, 0);
    return d && d->text;
}

const ListItem* CListBaseDL::GetRowItem(int32_t row) const {
    if (!data_ || !data_->items || row < 0 || row >= RowCount()) return nullptr;
    return &data_->items[row];
}

// With a limit of 3 and 3 rows selected, this refuses every row, selected ones included. A single
// choice skips that test, since a new pick replaces the old one.
bool CListBaseDL::CanSelectRow(int32_t row) const {
    const ListItem* item = GetRowItem(row);
    if (!item) return false;
    if (data_->selectedCount >= data_->selectionLimit && !IsSingleChoice()) return false;
    return item->enabled != 0;
}

bool CListBaseDL::IsRowSelected(int32_t row) const {
    const ListItem* item = GetRowItem(row);
    return item && item->selected != 0;
}

// Does not check the limit, so callers ask CanSelectRow first. A disabled row is left as it is,
// even when it is to be deselected.
void CListBaseDL::SetRowSelected(int32_t row, bool on) {
    if (!GetRowItem(row) || !data_->items[row].enabled) return;
    ListItem& item = data_->items[row];
    if (item.selected && !on) --data_->selectedCount;
    if (!item.selected && on) ++data_->selectedCount;
    // Example: row 2 is selected and row 5 is picked. The count has just gone from 1 to 2, the
    // loop clears row 2 and brings it back to 1, and row 5 gets its flag at the end.
    if (IsSingleChoice()) {
        // A single choice keeps one row: the earlier ones are cleared first.
        for (int32_t r = 0; r < RowCount() && data_->selectedCount > 1; ++r) {
            if (r == row || !data_->items[r].selected) continue;
            data_->items[r].selected = 0;
            --data_->selectedCount;
        }
    }
    item.selected = on ? 1 : 0;
}

int32_t CListBaseDL::GetRowStyle(int32_t row, bool isCursor, bool pressed) {
    SetTextColour(kPlainRowColour);
    const ListItem* item = GetRowItem(row);
    // Tested before CanSelectRow, which also refuses selected rows once the limit is reached; in
    // the other order they would look refused.
    if (item && item->selected)
        style_ = isCursor ? kStyleSelectedCursor : kStyleSelected;
    else if (!CanSelectRow(row))
        style_ = kStyleRefused;
    else if (isCursor)
        style_ = pressed ? kStylePressed : kStyleCursor;
    else {
        style_ = 0;
        const ListPage* p = PageForPane(Pane());
        // Reached only by a selectable, unselected row away from the cursor, so the page's hook
        // cannot override the styles above.
        if (p && p->rowStyle && item) p->rowStyle(item->record, style_);
    }
    return style_;
}

void CListBaseDL::PrepareLine(int32_t line, bool highlighted, int32_t style) {
    const int32_t s = GetRowStyle(line, highlighted, style == 1);
    // Replaces the colour GetRowStyle has just set; a row left at style 0 is drawn in
    // plainColour_.
    SetTextColour(s > 0 ? GetTextStyle(s).text[0] : plainColour_);
}

// A list's rows seen through one page of a column set: the page's column count, each
// column's descriptor, a cell's text copied at once out of the provider (a ring text
// never outlives the call) and the sort by a page column. The column one past the
// page's last is the selection column: it sorts by column 0 of the selection set.
//
// A model opens with one page table of its set and, for that opening only, may put a
// page of its own in place of page 0; the table itself is never written.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

struct ListRegistryEntry;

class ColumnPageModel {
public:
    ColumnPageModel(const ListRegistryEntry& set, ListPageTable pages, std::span<ListItem> rows = {});

    // The rows (sorted in place). Rows whose record is of another kind than the set's
    // show as missing, with one log line for the list.
    void SetRows(std::span<ListItem> rows);
    std::span<ListItem> Rows() const { return rows_; }
    int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
    // The number of rows of another kind than the set's.
    int32_t ForeignRows() const { return foreignRows_; }

    // This opening's page 0 (null: the table's own page 0).
    void SetPageZero(const ListPage* page) { pageZero_ = page; }
    int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
    // A page outside the table is ignored.
    void SetPage(int32_t page);
    int32_t Page() const { return page_; }
    // Page n as this opening shows it; null outside the table.
    const ListPage* PageAt(int32_t page) const;
    const ListPage* CurrentPage() const { return PageAt(page_); }

    const ListRegistryEntry& Set() const { return *set_; }
    int32_t ColumnCount() const;
    // The set's column number of a page column; -1 outside the page.
    int32_t SetColumnOf(int32_t column) const;
    // The descriptor of a page column, the selection column's for the one past the
    // last; null outside.
    const ColumnDescriptor* Descriptor(int32_t column) const;
    // The cell's text as its provider gives it, copied; empty outside the rows or columns.
    std::string CellText(int32_t row, int32_t column) const;
    // The cell's key; -1 outside the rows or columns.
    int32_t CellKey(int32_t row, int32_t column) const;
    // Sorts the rows by a page column (or the selection column); false for a column
    // outside the page.
    bool SortRows(int32_t column, bool ascending);
    // The style the page's row style hook gives the row (0 without a hook).
    int32_t RowStyle(int32_t row) const;

private:
    const ListRegistryEntry* set_;
    ListPageTable pages_;
    const ListPage* pageZero_ = nullptr;
    int32_t page_ = 0;
    std::span<ListItem> rows_;
    int32_t foreignRows_ = 0;
};

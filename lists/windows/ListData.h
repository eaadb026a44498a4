// ListData: what a list window works on. The caller's rows (shown, selected and sorted
// in place), the page shown and the page sliding in, the selection's mode, limit and
// count, the list box's display kind, the allocator, and the column set (its getter and
// page table). The launcher that opens the window owns it, on its stack.
#pragma once

#include <cstdint>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

namespace zngl {
class IMemoryAllocator;
}

// A column of the set by its index; null for a column the set does not have.
using ListColumnGetter = const ColumnDescriptor* (*)(int32_t column);

// The most pages a page table gives a window (its tabs); a longer table is cut, logged.
inline constexpr int32_t kMaxListPages = 32;

struct ListData {
    ListItem* items = nullptr;
    uint32_t count = 0;
    int32_t shownPage = 0;
    int32_t targetPage = 0;  // valid while a page change runs
    int32_t selectionMode = 0;
    int32_t selectionLimit = 1;  // 1: a single choice
    int32_t selectedCount = 0;
    int32_t multiple = 0;  // the limit exceeds 1, or the display kind is 1
    int32_t displayKind = 0;
    zngl::IMemoryAllocator* allocator = nullptr;  // null until bound
    ListColumnGetter columnGetter = nullptr;
    ListPageTable pageTable;
    // Called before a pass over the rows (a sort, a page shown) for the sets whose
    // columns share a table built per pass; null for the others.
    void (*beginPass)() = nullptr;
};

// Fills the record: no pages shown or sliding, nothing counted, no allocator bound. Null
// items with a count give no rows (logged).
void InitListData(ListData& data, ListItem* items, uint32_t count, int32_t selectionMode, int32_t selectionLimit,
                  int32_t displayKind, bool multiple, ListColumnGetter columnGetter, ListPageTable pageTable);
// Binds the allocator (the system allocator for null) and counts the selected rows.
void CountSelectedListItems(ListData& data, zngl::IMemoryAllocator* allocator);
// Once bound: the shown page becomes the holder's remembered page, and the rows are let go.
void ReleaseListData(ListData& data);

// The pages of a table up to its end entry (one without columns), at most 32; a longer
// table is logged (the quiet count only cuts).
int32_t CountListPages(ListPageTable table);
int32_t CountListPagesQuiet(ListPageTable table);
// The page at an index of the table; null outside its pages.
const ListPage* ListPageAt(ListPageTable table, int32_t page);

/*
 * Sets up, counts and lets go of the record a list window works on, and measures page tables.
 * InitListData overwrites the whole record, so whatever else is set on it, the allocator included,
 * must come after. CountSelectedListItems binds that allocator, and ReleaseListData does nothing
 * until one is bound.
 */
#include "lists/windows/ListData.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "ui/ListContextHolder.h"

void InitListData(ListData& data, ListItem* items, uint32_t count, int32_t selectionMode, int32_t selectionLimit,
                  int32_t displayKind, bool multiple, ListColumnGetter columnGetter, ListPageTable pageTable) {
    if (!items && count > 0) {
        GetErrLog().Writef("list window: %u rows without items are shown as none\n", static_cast<unsigned>(count));
        count = 0;
    }
    data = ListData{};
    data.items = items;
    data.count = count;
    data.selectionMode = selectionMode;
    data.selectionLimit = selectionLimit;
    data.displayKind = displayKind;
    data.multiple = multiple ? 1 : 0;
    data.columnGetter = columnGetter;
    data.pageTable = pageTable;
}

void CountSelectedListItems(ListData& data, zngl::IMemoryAllocator* allocator) {
    // Bound before the check for no rows, so that releasing an empty list still remembers its
    // page.
    data.allocator = allocator ? allocator : &zngl::GetDefaultAllocator();
    data.selectedCount = 0;
    if (data.count == 0 || !data.items) return;
    for (uint32_t i = 0; i < data.count; ++i) data.selectedCount += data.items[i].selected != 0 ? 1 : 0;
}

void ReleaseListData(ListData& data) {
    if (!data.allocator) return;
    GetListContextHolder().SetRememberedPage(data.shownPage);
    data.items = nullptr;
    data.count = 0;
}

namespace {
// Stops at the table's end or at the first entry without columns: filled, filled, empty, filled
// gives 2.
int32_t PagesBeforeEnd(ListPageTable table) {
    int32_t n = 0;
    while (static_cast<std::size_t>(n) < table.size() && table[static_cast<std::size_t>(n)].columns) ++n;
    return n;
}
}  // namespace

int32_t CountListPagesQuiet(ListPageTable table) { return std::min(PagesBeforeEnd(table), kMaxListPages); }

int32_t CountListPages(ListPageTable table) {
    int32_t n = PagesBeforeEnd(table);
    if (n > kMaxListPages) {
        GetErrLog().Writef("list window: a table of %d pages is cut to %d\n", static_cast<int>(n),
                           static_cast<int>(kMaxListPages));
        n = kMaxListPages;
    }
    return n;
}

// Goes by the quiet count, so a lookup logs nothing: with 40 filled pages, 31 is the last index
// that gives a page.
const ListPage* ListPageAt(ListPageTable table, int32_t page) {
    if (page < 0 || page >= CountListPagesQuiet(table)) return nullptr;
    return &table[static_cast<std::size_t>(page)];
}

// A page (view) of a list: the columns of its set in display order, ended by -1, the
// page's name as its tab shows it, and an optional row style hook, asked for each row
// with the row's record and the row's style, which it may set. Pages come in constexpr
// tables, one per screen that shows the set; a list opens with one table and may put a
// page of its own in place of page 0 for that one opening (a command dialog's view),
// so no opening changes a table another screen reads.
#pragma once

#include <cstdint>
#include <span>

using ListRowStyleHook = void (*)(const void* record, int32_t& style);

struct ListPage {
    const int32_t* columns = nullptr;  // ended by -1
    const char* name = "";
    ListRowStyleHook rowStyle = nullptr;
};

using ListPageTable = std::span<const ListPage>;

// The number of columns of a page before its -1 (0 for a page without columns).
inline int32_t ListPageColumnCount(const ListPage& page) {
    int32_t n = 0;
    if (page.columns)
        while (page.columns[n] >= 0) ++n;
    return n;
}

// ColumnDescriptor: one column of a list's column set, the only column record of the
// program. A column holds no data, only small functions (providers) that turn a row's
// record into a cell text, an integer key or an order between two rows. The list line
// drawer and its header read the alignment, width and caption; the list sort
// (SortListByCallback) reads the comparators, or the row values when the column has
// them; the message store, the details panels and the data editor use a column's
// caption and text outside the lists.
//
// A column set is a plain array of descriptors indexed by column number, ended by a
// record of width -1 (IsColumnSetEnd) that is not a column. Texts are Shift-JIS bytes.
// The header depends on nothing but <cstdint>, so rules and ui both include it.
#pragma once

#include <cstdint>

// One row of every list and list selection: the row's record object (a city, a corps,
// a battle unit, ...; null for none), whether it may be selected, whether it is.
struct ListItem {
    const void* record = nullptr;
    int32_t enabled = 1;
    int32_t selected = 0;
};
// Empties the row's flags; the record stays.
inline void InitListItem(ListItem& item) {
    item.enabled = 1;
    item.selected = 0;
}

// An id row of the move command's officer choice (a record id, enabled and selected
// flags); the lists themselves use ListItem.
struct SortListEntry {
    int32_t value = 0;
    int32_t enabled = 1;
    int32_t selected = 0;
};
static_assert(sizeof(SortListEntry) == 12);

// The row's record as Shift-JIS text; never null, the empty text for a null record. A
// text from the ring of temporary strings must be drawn or copied at once. The record is
// of the kind the column's set names.
using ColumnTextProvider = const char* (*)(const void* record);
// The column's value for the row; -1 means no value.
using ColumnKeyProvider = int32_t (*)(const void* record);
// Negative when a's row goes first, 0 when equal, positive when b's goes first.
using ColumnComparator = int (*)(const ListItem& a, const ListItem& b);
// A text style for the cell, -1 for the list's own.
using ColumnStyleProvider = int32_t (*)(const void* record);

// What a generated column sorts by, taken once per row before a sort: a number (the
// key or the compared field), a group that orders before it (0 when unused), a text
// bounded by its record field (never a ring text: it must outlive the sort) and whether
// the record or the text's look-up is missing.
struct ColumnSortValue {
    int32_t number = 0;
    int32_t group = 0;
    const char* text = nullptr;
    uint32_t length = 0;
    bool missing = false;
    // The text has been replaced by its collation key (the list sort does so once per
    // row, frame/text/Collation.h); keys compare byte by byte in the same order.
    bool collated = false;
};
using ColumnValueProvider = ColumnSortValue (*)(const void* record);
// -1, 0 or +1, in the same sense as a comparator.
using ColumnValueComparator = int (*)(const ColumnSortValue& a, const ColumnSortValue& b);
// An order over row values: ascending, and descending or none (then the ascending
// answer with its sign reversed).
struct ColumnValueOrder {
    ColumnValueComparator ascending = nullptr;
    ColumnValueComparator descending = nullptr;
};

struct ColumnDescriptor {
    int32_t cellAlignment = 0;     // 0 left, 1 centred, 2 right
    int32_t captionAlignment = 0;  // same codes
    int32_t width = 0;             // pixels, 10 per Shift-JIS byte; -1 ends a set
    const char* caption = nullptr;
    ColumnTextProvider text = nullptr;
    ColumnComparator ascending = nullptr;
    ColumnComparator descending = nullptr;  // none: the ascending one with its sign reversed
    ColumnKeyProvider key = nullptr;
    ColumnStyleProvider style = nullptr;  // none in every set
    int32_t ascendingFirst = 0;           // 1: the first click on the caption sorts ascending
    // Generated columns: the row value and its order, which give exactly the order of
    // the comparators above; the sort takes each row's value once. None: the sort calls
    // the comparators.
    ColumnValueProvider sortValue = nullptr;
    const ColumnValueOrder* valueOrder = nullptr;
};

// Whether the record ends a column set (width -1) rather than being a column.
constexpr bool IsColumnSetEnd(const ColumnDescriptor& d) { return d.width == -1; }

// The column's caption; the empty text for a missing column or caption.
inline const char* ColumnCaption(const ColumnDescriptor* d) { return d && d->caption ? d->caption : ""; }

// The column's text for a record; the empty text for a missing column or provider (and
// should a provider break its contract and return null).
inline const char* ColumnText(const ColumnDescriptor* d, const void* record) {
    const char* t = d && d->text ? d->text(record) : nullptr;
    return t ? t : "";
}

// The column's key for a record; -1 without a column or key provider.
inline int32_t ColumnKey(const ColumnDescriptor* d, const void* record) {
    return d && d->key ? d->key(record) : -1;
}

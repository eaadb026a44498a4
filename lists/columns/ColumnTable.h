// The table form of a column set: one constexpr row per column, in column order, that
// says what the column shows and how it sorts; the descriptors (text, key, comparators,
// row value) are generated from the rows at compile time, one small function per column.
//
// A row names
//   - its caption, width, cell and caption alignment and ascending-first flag;
//   - its value: a field or a landed query of the row's record (value), the key when it
//     differs (key), a composed text (text) or an enumeration's names (names);
//   - its cell form: a number, ○/×, ○/empty, a text, an enumeration name or nothing, and
//     what a row without a value (key below 0) shows instead: the form's own text, the
//     empty text or "－";
//   - its order: the comparison kind (rules/sorting/ColumnOrder.h) over the key, over a
//     number of its own (orderNumber), over a bounded record text (orderText), after a
//     group (orderGroup).
// A row whose record is missing (null, or a record of another kind than the set's) shows
// the empty text ("×" for ○/×, "－" when the row shows "－" without a value), has the key
// noRecordKey (-1 unless the column says otherwise) and sorts as the kind places a row
// without a value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "rules/sorting/ColumnDescriptor.h"
#include "rules/sorting/ColumnOrder.h"

namespace columns {

enum class Align : int32_t { L = 0, C = 1, R = 2 };

enum class Cell : uint8_t {
    Number,     // FormatNumber of the value
    MarkCross,  // "○" when the value is not 0, else "×"
    MarkBlank,  // "○" when the value is not 0, else the empty text
    Text,       // the row's text function
    Name,       // the names function applied to the value
    Empty,      // the empty text
};

// What a row whose key is below 0 shows.
enum class NoKey : uint8_t { Show, Empty, Dash };

// A text read from a record field (bounded by it, never a ring text), and whether the
// record that holds it was found.
struct OrderText {
    std::string_view text;
    bool found = false;
};

template <class Record>
struct Column {
    const char* caption = "";
    int32_t width = 0;
    Align cell = Align::L;
    Align head = Align::L;
    bool ascendingFirst = false;
    Cell form = Cell::Number;
    NoKey noKey = NoKey::Show;
    int32_t (*value)(const Record&) = nullptr;  // the number, flag or name index shown
    int32_t (*key)(const Record&) = nullptr;    // null: the value
    const char* (*text)(const Record&) = nullptr;
    const char* (*names)(int) = nullptr;
    ColumnOrderKind order = ColumnOrderKind::Key;
    int32_t (*orderNumber)(const Record&) = nullptr;  // null: the key
    OrderText (*orderText)(const Record&) = nullptr;
    int32_t (*orderGroup)(const Record&) = nullptr;
    int32_t noRecordKey = -1;
};

// How a set's rows reach their record from a row pointer: null for a row of another kind.
template <class Record>
struct RowRecord;

// --- the shared evaluation of a row (one instance per record type) --------------------------

template <class Record>
int32_t KeyOf(const Column<Record>& c, const Record& r) {
    if (c.key) return c.key(r);
    return c.value ? c.value(r) : -1;
}

const char* NumberText(int32_t value);
const char* MarkText(bool cross, int32_t value);
inline constexpr const char* kEmptyText = "";
const char* DashText();

template <class Record>
const char* CellTextOf(const Column<Record>& c, const Record* r) {
    if (!r) {
        if (c.noKey == NoKey::Dash) return DashText();
        return c.form == Cell::MarkCross ? MarkText(true, 0) : kEmptyText;
    }
    if (c.noKey != NoKey::Show && KeyOf(c, *r) < 0) return c.noKey == NoKey::Dash ? DashText() : kEmptyText;
    const auto value = [&] { return c.value ? c.value(*r) : KeyOf(c, *r); };
    switch (c.form) {
        case Cell::Number: return NumberText(value());
        case Cell::MarkCross: return MarkText(true, value());
        case Cell::MarkBlank: return MarkText(false, value());
        case Cell::Text: return c.text ? c.text(*r) : kEmptyText;
        case Cell::Name: return c.names ? c.names(value()) : kEmptyText;
        case Cell::Empty: return kEmptyText;
    }
    return kEmptyText;
}

template <class Record>
ColumnSortValue SortValueOf(const Column<Record>& c, const Record* r) {
    ColumnSortValue v;
    if (!r) {
        v.number = c.order == ColumnOrderKind::Mark ? 0 : c.noRecordKey;
        v.missing = true;
        return v;
    }
    v.number = c.orderNumber ? c.orderNumber(*r) : KeyOf(c, *r);
    if (c.orderGroup) v.group = c.orderGroup(*r);
    if (c.orderText) {
        const OrderText t = c.orderText(*r);
        v.text = t.text.data();
        v.length = static_cast<uint32_t>(t.text.size());
        v.missing = !t.found;
    }
    return v;
}

// --- the generated providers of column I of a table -------------------------------------------

template <class Record, const auto& Table, std::size_t I>
struct Generated {
    static constexpr const Column<Record>& Row() { return Table[I]; }
    static const char* Text(const void* p) { return CellTextOf(Row(), RowRecord<Record>::From(p)); }
    static int32_t Key(const void* p) {
        const Record* r = RowRecord<Record>::From(p);
        return r ? KeyOf(Row(), *r) : Row().noRecordKey;
    }
    static ColumnSortValue Value(const void* p) { return SortValueOf(Row(), RowRecord<Record>::From(p)); }
    static int Ascending(const ListItem& a, const ListItem& b) {
        return kColumnValueOrders[static_cast<std::size_t>(Row().order)].ascending(Value(a.record), Value(b.record));
    }
    static int Descending(const ListItem& a, const ListItem& b) {
        return kColumnValueOrders[static_cast<std::size_t>(Row().order)].descending(Value(a.record), Value(b.record));
    }
};

template <class Record, const auto& Table, std::size_t I>
constexpr ColumnDescriptor Describe() {
    using G = Generated<Record, Table, I>;
    constexpr const Column<Record>& row = Table[I];
    ColumnDescriptor d;
    d.cellAlignment = static_cast<int32_t>(row.cell);
    d.captionAlignment = static_cast<int32_t>(row.head);
    d.width = row.width;
    d.caption = row.caption;
    d.text = &G::Text;
    d.ascending = &G::Ascending;
    d.descending = HasOwnDescending(row.order) ? &G::Descending : nullptr;
    d.key = &G::Key;
    d.ascendingFirst = row.ascendingFirst ? 1 : 0;
    d.sortValue = &G::Value;
    d.valueOrder = &kColumnValueOrders[static_cast<std::size_t>(row.order)];
    return d;
}

// The record that ends every set: width -1, the empty caption, no providers.
inline constexpr ColumnDescriptor kSetEnd{0, 0, -1, ""};

template <class Record, const auto& Table, std::size_t... I>
constexpr std::array<ColumnDescriptor, sizeof...(I) + 1> DescribeAll(std::index_sequence<I...>) {
    return {{Describe<Record, Table, I>()..., kSetEnd}};
}

// The descriptors of a table, with the end record after the last column.
template <class Record, const auto& Table>
constexpr auto DescribeTable() {
    return DescribeAll<Record, Table>(std::make_index_sequence<std::size(Table)>{});
}

// --- row helpers the tables use ------------------------------------------------------------

// A row of a text form ordered by a record text.
template <class Record>
constexpr Column<Record> TextColumn(const char* caption, int32_t width, Align cell, Align head, bool ascendingFirst,
                                    const char* (*text)(const Record&), int32_t (*key)(const Record&),
                                    ColumnOrderKind order, OrderText (*orderText)(const Record&)) {
    Column<Record> c;
    c.caption = caption;
    c.width = width;
    c.cell = cell;
    c.head = head;
    c.ascendingFirst = ascendingFirst;
    c.form = Cell::Text;
    c.text = text;
    c.key = key;
    c.order = order;
    c.orderText = orderText;
    return c;
}

// A row that shows a number (or a mark) of the record, right-aligned unless told.
template <class Record>
constexpr Column<Record> ValueColumn(const char* caption, int32_t width, Cell form, int32_t (*value)(const Record&),
                                     ColumnOrderKind order, Align align = Align::R, bool ascendingFirst = false) {
    Column<Record> c;
    c.caption = caption;
    c.width = width;
    c.cell = align;
    c.head = align;
    c.ascendingFirst = ascendingFirst;
    c.form = form;
    c.value = value;
    c.order = order;
    return c;
}

// The same row with a change made by `edit` (designated fields of a copy).
template <class Record, class Edit>
constexpr Column<Record> With(Column<Record> c, Edit edit) {
    edit(c);
    return c;
}

}  // namespace columns

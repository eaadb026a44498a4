// The comparison kinds of the list columns, over row values (ColumnSortValue). Every
// kind answers -1, 0 or +1 from comparisons (never by subtracting, so INT32_MIN and
// INT32_MAX compare as numbers), and texts are compared with CompareCollated over their
// bounded bytes. The generated comparators of a column call its kind on the two rows'
// values, and the row-values sort merges on the same kind, so both give one order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "rules/sorting/ColumnDescriptor.h"

enum class ColumnOrderKind : int32_t {
    // A stored count: a negative value goes first; two negative values are equal.
    Value,
    // A key: rows without a value (negative) go last ascending; descending reverses
    // the ascending answer, so they come first.
    Key,
    // A key whose rows without a value stay last in both directions.
    KeyNoneLast,
    // A flag: flagged rows first ascending.
    Mark,
    // A text of the row's record: a row whose record (or look-up) is missing goes last
    // ascending; descending reverses the ascending answer.
    Text,
    // The same ascending; descending compares the texts the other way and keeps the
    // missing rows last.
    TextNoneLast,
    // A text in which a missing record and an empty text both count as empty: empty
    // texts go last ascending, descending reverses the ascending answer.
    TextEmptyLast,
    // The same ascending; descending compares the texts the other way and keeps the
    // empty ones last.
    TextEmptyLastBothWays,
    // The plain numeric order of the number (the differences and signs of the sets).
    Number,
    // The plain numeric order reversed.
    ReversedNumber,
    // A group first (ascending in both directions), then TextEmptyLastBothWays.
    GroupThenText,
    // Rows without a record first (two of them equal), then the texts in reverse
    // collation; descending reverses the ascending answer (the lists' "later first"
    // orders of names and readings).
    ReversedTextMissingFirst,
    // The larger group first, then Key over the number; descending puts the smaller
    // group first and then KeyNoneLast's descending order.
    GroupReversedThenKey,
    // The group (ascending, reversed descending), then TextEmptyLast within one group;
    // descending compares the texts the other way and keeps the empty ones last.
    GroupThenTextBothWays,
    // Value over the number ascending; descending is KeyNoneLast's descending order
    // over the group (a second number, for columns that count a value differently
    // in the two directions).
    ValueThenGroupNoneLast,
    // Every row equals every other.
    AllEqual,
};

// The value comparators of the kinds (-1, 0 or +1).
namespace column_order {
int ValueAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int KeyAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int KeyDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b);
int MarkAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int TextAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int TextDescending(const ColumnSortValue& a, const ColumnSortValue& b);
int EmptyLastAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int EmptyLastDescending(const ColumnSortValue& a, const ColumnSortValue& b);
int NumberAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int NumberReversed(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupDescending(const ColumnSortValue& a, const ColumnSortValue& b);
int ReversedTextMissingFirst(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupReversedThenKey(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupThenKeyDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupThenTextAscending(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupReversedThenTextDescending(const ColumnSortValue& a, const ColumnSortValue& b);
int GroupDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b);
int AllEqual(const ColumnSortValue& a, const ColumnSortValue& b);
}  // namespace column_order

// The value orders, indexed by kind; a descending order of null means the ascending
// answer with its sign reversed.
inline constexpr ColumnValueOrder kColumnValueOrders[] = {
    {&column_order::ValueAscending, nullptr},                            // Value
    {&column_order::KeyAscending, nullptr},                              // Key
    {&column_order::KeyAscending, &column_order::KeyDescendingNoneLast},  // KeyNoneLast
    {&column_order::MarkAscending, nullptr},                             // Mark
    {&column_order::TextAscending, nullptr},                             // Text
    {&column_order::TextAscending, &column_order::TextDescending},        // TextNoneLast
    {&column_order::EmptyLastAscending, nullptr},                        // TextEmptyLast
    {&column_order::EmptyLastAscending, &column_order::EmptyLastDescending},  // TextEmptyLastBothWays
    {&column_order::NumberAscending, nullptr},                           // Number
    {&column_order::NumberReversed, nullptr},                            // ReversedNumber
    {&column_order::GroupAscending, &column_order::GroupDescending},      // GroupThenText
    {&column_order::ReversedTextMissingFirst, nullptr},                  // ReversedTextMissingFirst
    {&column_order::GroupReversedThenKey, &column_order::GroupThenKeyDescendingNoneLast},  // GroupReversedThenKey
    {&column_order::GroupThenTextAscending, &column_order::GroupReversedThenTextDescending},  // GroupThenTextBothWays
    {&column_order::ValueAscending, &column_order::GroupDescendingNoneLast},  // ValueThenGroupNoneLast
    {&column_order::AllEqual, nullptr},                                  // AllEqual
};
static_assert(std::size(kColumnValueOrders) == static_cast<std::size_t>(ColumnOrderKind::AllEqual) + 1);

// The value order of a kind (never null).
const ColumnValueOrder* GetColumnValueOrder(ColumnOrderKind kind);

// Whether the kind has a descending comparator of its own.
constexpr bool HasOwnDescending(ColumnOrderKind kind) {
    return kind == ColumnOrderKind::KeyNoneLast || kind == ColumnOrderKind::TextNoneLast ||
           kind == ColumnOrderKind::TextEmptyLastBothWays || kind == ColumnOrderKind::GroupThenText ||
           kind == ColumnOrderKind::GroupReversedThenKey || kind == ColumnOrderKind::GroupThenTextBothWays ||
           kind == ColumnOrderKind::ValueThenGroupNoneLast;
}

// The collated order of two bounded texts: -1, 0 or +1.
int CompareSortTexts(const ColumnSortValue& a, const ColumnSortValue& b);

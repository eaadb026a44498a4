// The comparison kinds of the list columns over row values, and the list sort over them:
// every kind over present values, -1, missing rows and the 32-bit extremes, in both
// directions; stable sorts that move rows without a value where their kind says.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frame/text/Collation.h"
#include "rules/sorting/ColumnOrder.h"
#include "rules/sorting/ObjectSort.h"

namespace column_order_test {

ColumnSortValue N(int32_t n) {
    ColumnSortValue v;
    v.number = n;
    return v;
}
ColumnSortValue G(ColumnSortValue v, int32_t group) {
    v.group = group;
    return v;
}
ColumnSortValue Missing() {
    ColumnSortValue v;
    v.number = -1;
    v.missing = true;
    return v;
}
ColumnSortValue T(const char* text, int32_t group = 0) {
    ColumnSortValue v;
    v.text = text;
    v.length = static_cast<uint32_t>(std::strlen(text));
    v.group = group;
    return v;
}

// The answer of a direction: the kind's own descending comparator, or the ascending one
// with its sign reversed, as the list sort applies them.
int Answer(ColumnOrderKind kind, bool ascending, const ColumnSortValue& a, const ColumnSortValue& b) {
    const ColumnValueOrder* o = GetColumnValueOrder(kind);
    if (ascending) return o->ascending(a, b);
    return o->descending ? o->descending(a, b) : -o->ascending(a, b);
}

struct Case {
    const char* what;
    ColumnOrderKind kind;
    ColumnSortValue a, b;
    int ascending, descending;
};

TEST(ColumnOrderKinds, EveryKindOverPresentNoneMissingAndExtremes) {
    using enum ColumnOrderKind;
    const Case cases[] = {
        // A stored count: negative values first ascending, last descending.
        {"value: present", Value, N(5), N(7), -1, 1},
        {"value: equal", Value, N(5), N(5), 0, 0},
        {"value: -1 before a count", Value, N(-1), N(5), -1, 1},
        {"value: a count after -1", Value, N(5), N(-1), 1, -1},
        {"value: two negatives are equal", Value, N(-1), N(INT_MIN), 0, 0},
        {"value: missing row as -1", Value, Missing(), N(0), -1, 1},
        {"value: INT_MIN first", Value, N(INT_MIN), N(INT_MAX), -1, 1},
        {"value: INT_MAX against 0", Value, N(INT_MAX), N(0), 1, -1},
        // A key: no value last ascending, first descending.
        {"key: present", Key, N(5), N(7), -1, 1},
        {"key: -1 last", Key, N(-1), N(5), 1, -1},
        {"key: a value before -1", Key, N(5), N(-1), -1, 1},
        {"key: two without value", Key, N(-1), Missing(), 0, 0},
        {"key: INT_MIN has no value", Key, N(INT_MIN), N(INT_MAX), 1, -1},
        {"key: INT_MAX and 0 compare, not subtract", Key, N(INT_MAX), N(0), 1, -1},
        // A key whose rows without a value stay last both ways.
        {"key, none last: present", KeyNoneLast, N(5), N(7), -1, 1},
        {"key, none last: -1 last both ways", KeyNoneLast, N(-1), N(5), 1, 1},
        {"key, none last: a value first both ways", KeyNoneLast, N(5), N(-1), -1, -1},
        {"key, none last: missing last both ways", KeyNoneLast, Missing(), N(INT_MAX), 1, 1},
        {"key, none last: extremes", KeyNoneLast, N(INT_MAX), N(0), 1, -1},
        // A flag: set rows first ascending.
        {"mark: set first", Mark, N(1), N(0), -1, 1},
        {"mark: both set", Mark, N(1), N(1), 0, 0},
        {"mark: both clear", Mark, N(0), N(0), 0, 0},
        {"mark: missing row unmarked", Mark, N(0), N(1), 1, -1},
        // Texts of records: missing records last ascending.
        {"text: syllabary order", Text, T("\xB1"), T("\xB2"), -1, 1},
        {"text: missing last", Text, Missing(), T("\xB1"), 1, -1},
        {"text: both missing", Text, Missing(), Missing(), 0, 0},
        {"text, none last: swapped texts", TextNoneLast, T("\xB1"), T("\xB2"), -1, 1},
        {"text, none last: missing last both ways", TextNoneLast, Missing(), T("\xB1"), 1, 1},
        {"text, none last: present first both ways", TextNoneLast, T("\xB2"), Missing(), -1, -1},
        // Empty texts count as missing.
        {"empty last: empty after a text", TextEmptyLast, T(""), T("\xB1"), 1, -1},
        {"empty last: empty and missing equal", TextEmptyLast, T(""), Missing(), 0, 0},
        {"empty last both ways: swapped texts", TextEmptyLastBothWays, T("\xB1"), T("\xB2"), -1, 1},
        {"empty last both ways: empty last", TextEmptyLastBothWays, T(""), T("\xB2"), 1, 1},
        // Differences and signs are plain numeric orders, negative values included.
        {"number: extremes", Number, N(INT_MIN), N(INT_MAX), -1, 1},
        {"number: negative before positive", Number, N(-5), N(3), -1, 1},
        {"reversed number", ReversedNumber, N(1), N(2), 1, -1},
        {"reversed number: extremes", ReversedNumber, N(INT_MAX), N(INT_MIN), -1, 1},
        // A group first in both directions, then texts with empty last.
        {"group: held first both ways", GroupThenText, T("\xB2", 0), T("\xB1", 1), -1, -1},
        {"group: texts inside a group", GroupThenText, T("\xB1", 0), T("\xB2", 0), -1, 1},
        {"group: empty text last inside the group", GroupThenText, T("", 1), T("\xB2", 1), 1, 1},
        // Later texts first, rows without a record before them; descending the exact reverse.
        {"reversed text", ReversedTextMissingFirst, T("\xB1"), T("\xB2"), 1, -1},
        {"reversed text: missing first", ReversedTextMissingFirst, Missing(), T("\xB1"), -1, 1},
        {"reversed text: two missing", ReversedTextMissingFirst, Missing(), Missing(), 0, 0},
        // More in the group first, then the key; descending fewer first, none still last.
        {"group reversed: more first", GroupReversedThenKey, G(N(9), 2), G(N(1), 1), -1, 1},
        {"group reversed: key inside", GroupReversedThenKey, G(N(1), 1), G(N(9), 1), -1, 1},
        {"group reversed: none last both ways", GroupReversedThenKey, G(N(-1), 1), G(N(9), 1), 1, 1},
        // The group reversed descending; empty texts last inside a group both ways.
        {"group and text: group", GroupThenTextBothWays, T("\xB2", 0), T("\xB1", 1), -1, 1},
        {"group and text: texts", GroupThenTextBothWays, T("\xB1", 0), T("\xB2", 0), -1, 1},
        {"group and text: empty last", GroupThenTextBothWays, T("", 0), T("\xB2", 0), 1, 1},
        // Value over the number ascending, the group with none last descending.
        {"value then group: ascending", ValueThenGroupNoneLast, G(N(500000), 0), G(N(3), 3), 1, 1},
        {"value then group: negative", ValueThenGroupNoneLast, G(N(-2), -2), G(N(3), 3), -1, 1},
        {"all equal", AllEqual, N(INT_MIN), N(INT_MAX), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Answer(c.kind, true, c.a, c.b), c.ascending) << c.what << " (ascending)";
        EXPECT_EQ(Answer(c.kind, false, c.a, c.b), c.descending) << c.what << " (descending)";
    }
}

TEST(ColumnOrderKinds, OwnDescendingComparatorsAreTheKindsThatKeepNoneLast) {
    using enum ColumnOrderKind;
    for (ColumnOrderKind k : {Value, Key, KeyNoneLast, Mark, Text, TextNoneLast, TextEmptyLast, TextEmptyLastBothWays,
                              Number, ReversedNumber, GroupThenText, ReversedTextMissingFirst, GroupReversedThenKey,
                              GroupThenTextBothWays, ValueThenGroupNoneLast, AllEqual})
        EXPECT_EQ(GetColumnValueOrder(k)->descending != nullptr, HasOwnDescending(k)) << static_cast<int>(k);
}

TEST(ColumnOrderKinds, TextsCompareWithinTheirBounds) {
    // A text cut by its field's end compares as the bytes inside the field.
    const char field[] = {'\xB1', '\xB2', '\xB3'};
    ColumnSortValue a;
    a.text = field;
    a.length = 2;
    EXPECT_EQ(CompareSortTexts(a, T("\xB1\xB2")), 0);
    EXPECT_EQ(CompareSortTexts(a, T("\xB1\xB2\xB3")), -1);
}

// The keys the list sort compares in place of texts order them as the texts.
TEST(ColumnOrderKinds, CollationKeysOrderAsTheirTexts) {
    const char* texts[] = {"", "\xB1", "\xB1\xB2", "\xB6", "\xB6\xDE", "\xB6\xDF", "\xB7", "\xB6\xDE\xB1",
                           "\xB6\xB2", "A", "a", "\x83\xDE", "\x83\xDF", "\x93\x73\x8E\x73", "\xDC", "\xA6"};
    for (const char* a : texts)
        for (const char* b : texts) {
            std::vector<uint8_t> ka, kb;
            AppendCollationKey(a, ka);
            AppendCollationKey(b, kb);
            ColumnSortValue va, vb;
            va.text = reinterpret_cast<const char*>(ka.data());
            va.length = static_cast<uint32_t>(ka.size());
            va.collated = true;
            vb.text = reinterpret_cast<const char*>(kb.data());
            vb.length = static_cast<uint32_t>(kb.size());
            vb.collated = true;
            const int texts = CompareCollated(a, b);
            EXPECT_EQ(CompareSortTexts(va, vb), (texts > 0) - (texts < 0)) << '"' << a << "\" vs \"" << b << '"';
            EXPECT_EQ(CompareSortTexts(T(a), T(b)), (texts > 0) - (texts < 0));
        }
}

// --- the sort over row values ----------------------------------------------------------------

struct Record {
    int32_t number;
    int32_t tag;
};
ColumnSortValue ValueOf(const void* r) {
    return r ? N(static_cast<const Record*>(r)->number) : Missing();
}

// A column with row values of a kind, and the same column through its comparators only.
template <ColumnOrderKind Kind>
int Ascending(const ListItem& a, const ListItem& b) {
    return GetColumnValueOrder(Kind)->ascending(ValueOf(a.record), ValueOf(b.record));
}
template <ColumnOrderKind Kind>
int Descending(const ListItem& a, const ListItem& b) {
    return GetColumnValueOrder(Kind)->descending(ValueOf(a.record), ValueOf(b.record));
}
template <ColumnOrderKind Kind>
constexpr ColumnDescriptor ByValues() {
    ColumnDescriptor d;
    d.ascending = &Ascending<Kind>;
    d.descending = HasOwnDescending(Kind) ? &Descending<Kind> : nullptr;
    d.sortValue = &ValueOf;
    d.valueOrder = &kColumnValueOrders[static_cast<std::size_t>(Kind)];
    return d;
}
template <ColumnOrderKind Kind>
constexpr ColumnDescriptor ByComparators() {
    ColumnDescriptor d = ByValues<Kind>();
    d.sortValue = nullptr;
    d.valueOrder = nullptr;
    return d;
}
const ColumnDescriptor kColumns[] = {
    ByValues<ColumnOrderKind::Key>(),         ByComparators<ColumnOrderKind::Key>(),
    ByValues<ColumnOrderKind::KeyNoneLast>(), ByComparators<ColumnOrderKind::KeyNoneLast>(),
    ByValues<ColumnOrderKind::Value>(),       ByComparators<ColumnOrderKind::Value>(),
};
const ColumnDescriptor* Column(int32_t c) { return c >= 0 && c < 6 ? &kColumns[c] : nullptr; }

std::vector<int32_t> Tags(const std::vector<ListItem>& rows) {
    std::vector<int32_t> out;
    for (const ListItem& r : rows) out.push_back(r.record ? static_cast<const Record*>(r.record)->tag : -9);
    return out;
}

class ColumnSort : public ::testing::Test {
protected:
    // Ties (3 twice, 1 twice), rows without a value and a missing record, in a known order.
    std::vector<Record> records{{3, 0}, {-1, 1}, {1, 2}, {3, 3}, {INT_MAX, 4}, {1, 5}, {-1, 6}};
    std::vector<ListItem> Rows() {
        std::vector<ListItem> rows;
        for (const Record& r : records) rows.push_back({&r});
        rows.insert(rows.begin() + 3, ListItem{nullptr});
        return rows;
    }
    std::vector<int32_t> Sorted(int32_t column, bool ascending) {
        std::vector<ListItem> rows = Rows();
        SortListByCallback(rows, column, &Column, ascending);
        return Tags(rows);
    }
};

TEST_F(ColumnSort, RowsWithoutValueLandWhereTheirKindSaysAndTiesKeepTheirOrder) {
    struct Expect {
        const char* what;
        int32_t column;
        bool ascending;
        std::vector<int32_t> tags;  // -9 the missing record
    };
    const Expect cases[] = {
        {"key ascending: none last, in their order", 0, true, {2, 5, 0, 3, 4, 1, -9, 6}},
        // Without a descending comparator only unequal rows change places.
        {"key descending: none first, ties in order", 0, false, {1, -9, 6, 4, 0, 3, 2, 5}},
        {"key, none last, ascending", 2, true, {2, 5, 0, 3, 4, 1, -9, 6}},
        {"key, none last, descending: none still last", 2, false, {4, 0, 3, 2, 5, 1, -9, 6}},
        {"value ascending: negatives first", 4, true, {1, -9, 6, 2, 5, 0, 3, 4}},
        {"value descending", 4, false, {4, 0, 3, 2, 5, 1, -9, 6}},
    };
    for (const Expect& e : cases) EXPECT_EQ(Sorted(e.column, e.ascending), e.tags) << e.what;
}

TEST_F(ColumnSort, TheRowValuesSortGivesTheComparatorsOrder) {
    for (int32_t column : {0, 2, 4})
        for (bool ascending : {true, false})
            EXPECT_EQ(Sorted(column, ascending), Sorted(column + 1, ascending)) << column << " " << ascending;
}

TEST_F(ColumnSort, ShortListsAndMissingColumnsAreLeftAsTheyAre) {
    std::vector<ListItem> one = {ListItem{&records[0]}};
    SortListByCallback(one, 0, &Column, true);
    EXPECT_EQ(one[0].record, &records[0]);
    std::vector<ListItem> none;
    SortListByCallback(none, 0, &Column, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Sorted(6, true), Tags(Rows())) << "a column outside the set";
}

}  // namespace column_order_test

/*
 * Orders two list rows by values taken from them beforehand. Numbers go through Compare and texts
 * through CompareSortTexts, while comparators that combine a group with a text or key settle the
 * group first. GetColumnValueOrder hands out the ascending and descending pair of a kind; without
 * a descending function the caller negates the ascending answer, which also moves empty rows to
 * the other end. Nothing here keeps state between calls.
 */
#include "rules/sorting/ColumnOrder.h"

#include <cstring>
#include <string_view>

#include "frame/text/Collation.h"

namespace {

int Compare(int32_t a, int32_t b) { return (a > b) - (a < b); }

std::string_view TextOf(const ColumnSortValue& v) { return v.text ? std::string_view(v.text, v.length) : std::string_view(); }
// A missing row or an empty text; an empty text's collation key is its lone zero byte.
bool IsEmpty(const ColumnSortValue& v) {
    if (v.missing) return true;
    const std::string_view t = TextOf(v);
    return t.empty() || t.front() == '\0';
}

}  // namespace

namespace column_order {

// The size of a negative number is ignored: -5 and -1 tie, and both go before 0.
int ValueAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    const bool na = a.number < 0, nb = b.number < 0;
    if (na || nb) return na && nb ? 0 : (na ? -1 : 1);
    return Compare(a.number, b.number);
}

int KeyAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    const bool ha = a.number >= 0, hb = b.number >= 0;
    if (ha && hb) return Compare(a.number, b.number);
    if (ha) return -1;
    return hb ? 1 : 0;
}
int KeyDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b) {
    // Only two real keys are compared the other way round. Any pair with a negative key falls
    // through to the ascending rule, so 3, -1, 7 becomes 7, 3, -1.
    if (a.number >= 0 && b.number >= 0) return Compare(b.number, a.number);
    return KeyAscending(a, b);
}

int MarkAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    // Any nonzero number counts as a mark, negative ones included.
    const bool ma = a.number != 0, mb = b.number != 0;
    if (ma == mb) return 0;
    return ma ? -1 : 1;
}

namespace {
// Missing records last; two present ones by their texts (swapped when `reversed`).
int TextMissingLast(const ColumnSortValue& a, const ColumnSortValue& b, bool reversed) {
    // Reversing swaps the two texts instead of negating the result, so the missing-row rules below
    // hold in both directions.
    if (!a.missing && !b.missing) return reversed ? CompareSortTexts(b, a) : CompareSortTexts(a, b);
    if (!a.missing) return -1;
    return b.missing ? 0 : 1;
}
}  // namespace
int TextAscending(const ColumnSortValue& a, const ColumnSortValue& b) { return TextMissingLast(a, b, false); }
int TextDescending(const ColumnSortValue& a, const ColumnSortValue& b) { return TextMissingLast(a, b, true); }

namespace {
// Empty (or missing) texts last; two others by their texts.
int TextEmptyLast(const ColumnSortValue& a, const ColumnSortValue& b, bool reversed) {
    const bool ea = IsEmpty(a), eb = IsEmpty(b);
    if (!ea && !eb) return reversed ? CompareSortTexts(b, a) : CompareSortTexts(a, b);
    if (!ea) return -1;
    return eb ? 0 : 1;
}
}  // namespace
int EmptyLastAscending(const ColumnSortValue& a, const ColumnSortValue& b) { return TextEmptyLast(a, b, false); }
int EmptyLastDescending(const ColumnSortValue& a, const ColumnSortValue& b) { return TextEmptyLast(a, b, true); }

int NumberAscending(const ColumnSortValue& a, const ColumnSortValue& b) { return Compare(a.number, b.number); }
int NumberReversed(const ColumnSortValue& a, const ColumnSortValue& b) { return Compare(b.number, a.number); }

int GroupAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    const int g = Compare(a.group, b.group);
    return g != 0 ? g : TextEmptyLast(a, b, false);
}
int GroupDescending(const ColumnSortValue& a, const ColumnSortValue& b) {
    // The group is compared as in GroupAscending; only the texts within a group turn round.
    const int g = Compare(a.group, b.group);
    return g != 0 ? g : TextEmptyLast(a, b, true);
}

int ReversedTextMissingFirst(const ColumnSortValue& a, const ColumnSortValue& b) {
    if (a.missing || b.missing) return a.missing && b.missing ? 0 : (a.missing ? -1 : 1);
    return CompareSortTexts(b, a);
}

int GroupReversedThenKey(const ColumnSortValue& a, const ColumnSortValue& b) {
    const int g = Compare(b.group, a.group);
    return g != 0 ? g : KeyAscending(a, b);
}
int GroupThenKeyDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b) {
    const int g = Compare(a.group, b.group);
    return g != 0 ? g : KeyDescendingNoneLast(a, b);
}

int GroupThenTextAscending(const ColumnSortValue& a, const ColumnSortValue& b) {
    const int g = Compare(a.group, b.group);
    return g != 0 ? g : TextEmptyLast(a, b, false);
}
int GroupReversedThenTextDescending(const ColumnSortValue& a, const ColumnSortValue& b) {
    // Here the group turns round as well, so group 2 goes before group 1, yet empty texts still
    // end their own group.
    const int g = Compare(b.group, a.group);
    return g != 0 ? g : TextEmptyLast(a, b, true);
}

int GroupDescendingNoneLast(const ColumnSortValue& a, const ColumnSortValue& b) {
    // The groups are moved into the number field of two temporaries so that the key rule can be
    // reused; the rows' own numbers play no part.
    ColumnSortValue x, y;
    x.number = a.group;
    y.number = b.group;
    return KeyDescendingNoneLast(x, y);
}

int AllEqual(const ColumnSortValue&, const ColumnSortValue&) { return 0; }

}  // namespace column_order

int CompareSortTexts(const ColumnSortValue& a, const ColumnSortValue& b) {
    if (a.collated && b.collated) {
        // Collation keys: byte order, the shorter first when one begins the other.
        const uint32_t n = a.length < b.length ? a.length : b.length;
        // With no common bytes memcmp is skipped, since a text pointer may be null even for a
        // length of 0.
        const int c = n ? std::memcmp(a.text, b.text, n) : 0;
        // memcmp promises only a sign, so the result is reduced to -1 or +1.
        if (c != 0) return (c > 0) - (c < 0);
        return (a.length > b.length) - (a.length < b.length);
    }
    const int c = CompareCollated(TextOf(a), TextOf(b));
    return (c > 0) - (c < 0);
}

const ColumnValueOrder* GetColumnValueOrder(ColumnOrderKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // A negative kind turns into a huge index, so this one upper bound catches both ends and falls
    // back to AllEqual.
    return &kColumnValueOrders[i < std::size(kColumnValueOrders) ? i : static_cast<std::size_t>(ColumnOrderKind::AllEqual)];
}

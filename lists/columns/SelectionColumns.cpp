/*
 * Builds a table of descriptors whose cells stay empty; the work lies in the comparators, which
 * read the list item's own words and never the record behind it.
 */
#include "lists/columns/SelectionColumns.h"

#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"

namespace {

// Rows whose word is set go after the others.
int CompareWords(int32_t a, int32_t b) {
    // Both words are cut down to set or unset first, so 1 and 5 tie.
    const bool sa = a != 0, sb = b != 0;
    if (sa == sb) return 0;
    return sa ? 1 : -1;
}

int32_t NoKey(const void*) { return NoColumnKey(); }

constexpr ColumnDescriptor Selection(ColumnComparator compare) {
    ColumnDescriptor d;
    d.width = 40;
    d.caption = SJ("選択");
    d.text = &GetEmptyText;
    d.ascending = compare;
    d.key = &NoKey;
    return d;
}

// The last entry closes the table: SelectionColumns spans it as a third element, while
// GetSelectColumnDescriptor stops short of it.
constexpr ColumnDescriptor kSelectionColumns[] = {
    Selection(&CompareListItemSelected),
    Selection(&CompareListItemEnabled),
    ColumnDescriptor{0, 0, -1, ""},
};
static_assert(std::size(kSelectionColumns) == kSelectionColumnCount + 1, "the selection set has 2 columns");

}  // namespace

int CompareListItemSelected(const ListItem& a, const ListItem& b) { return CompareWords(a.selected, b.selected); }
int CompareListItemEnabled(const ListItem& a, const ListItem& b) { return CompareWords(a.enabled, b.enabled); }

std::span<const ColumnDescriptor> SelectionColumns() { return kSelectionColumns; }

const ColumnDescriptor* GetSelectColumnDescriptor(int32_t column) {
    return column >= 0 && column < kSelectionColumnCount ? &kSelectionColumns[column] : nullptr;
}

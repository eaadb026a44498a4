// The selection column set: two columns that show nothing and sort the rows by their
// own list-item words, column 0 by the selected flag (unselected rows first when
// ascending) and column 1 by the enabled flag (disabled rows first). A list's selection
// mark column, one past its page's last column, sorts by column 0; its ascending-first
// flag is 0, so the first click puts the selected rows first.
#pragma once

#include <cstdint>
#include <span>

#include "rules/sorting/ColumnDescriptor.h"

inline constexpr int32_t kSelectionColumnCount = 2;

std::span<const ColumnDescriptor> SelectionColumns();
// Column 0 or 1 of the set; null otherwise.
const ColumnDescriptor* GetSelectColumnDescriptor(int32_t column);

int CompareListItemSelected(const ListItem& a, const ListItem& b);
int CompareListItemEnabled(const ListItem& a, const ListItem& b);

// The column texts the screens read outside the lists (the balloon's cards): a record,
// its list and a column's caption give the cell's text as the list would show it, from
// the registered column set of the list. The list's context becomes the set's reference
// while the text is made (the city list's: the reference city of the execution periods).
// Every list a card reads (officers, cities, forces, troop types, tactics) has its set.
#pragma once

#include <string>
#include <string_view>

#include "rules/sorting/ColumnTexts.h"

struct ListRegistryEntry;

class CListColumnTexts : public IColumnTextSource {
public:
    std::string ColumnText(ColumnList list, std::string_view caption, const void* record,
                           const void* context) override;

    // The registered set of a list.
    static const ListRegistryEntry* SetOf(ColumnList list);
    // The column of the set a caption names (the card's column where two share the
    // caption); -1 when none does.
    static int32_t ColumnOfCaption(ColumnList list, std::string_view caption);
};

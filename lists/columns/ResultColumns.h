// The monthly facility results set: columns 0-3 (and the editor columns) describe one
// result record, columns 4-15 one city's totals over a district's results, which
// BuildDistrictResultTotals writes into one shared table before the list opens.
#pragma once

#include <cstdint>
#include <span>

#include "lists/ListPage.h"
#include "rules/sorting/ColumnDescriptor.h"

class CGameData;

inline constexpr int32_t kResultColumnCount = 18;
inline constexpr int32_t kResultTotalsCapacity = 40;

// One city's sums over the month's results of one district.
struct DistrictResultTotals {
    int32_t city = -1;
    int32_t gold = 0;
    int32_t food = 0;
    int32_t troops = 0;
    int32_t catapults = 0;
    int32_t rams = 0;
    int32_t fame = 0;
    int32_t equipment[5] = {};  // equipment kinds 2 to 6
};

std::span<const ColumnDescriptor> ResultColumns();
const ColumnDescriptor* GetResultColumn(int32_t column);
// The information window's one view ("成果") over the totals records.
ListPageTable ResultViews();

// Fills the shared totals table with one record per city of the district, in the
// district's city order, and returns their number (0 when the district is not found).
// A city's results are its facility slots city x 12 up to its used-slot count, at most
// the 12 slots a city has; a missing result, an empty facility or a result counted for
// another district adds nothing.
int32_t BuildDistrictResultTotals(CGameData& db, int32_t district);
// The table's records as the last build left them.
std::span<const DistrictResultTotals> DistrictResultTotalsTable();
// Whether a row points into the shared totals table (so it is no result record). A row
// past the records the last build wrote shows as a missing row.
bool IsDistrictResultTotalsRow(const void* row);

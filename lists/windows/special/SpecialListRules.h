// The selection rules and the counts of the special list windows, apart from their
// windows so that the drawers, the panels and the tests read one body of code:
//   - facilities within a budget: a row costs its upgrade, and a facility may join
//     the selection only while the budget left covers it;
//   - the city editor's technologies: at most one technology of kind 2;
//   - the officer editor's secret plans: at most three plans of group 2, three of
//     group 3, and three of groups 0 and 1 together;
//   - the gauges' fills, empty whenever the whole they measure against is 0;
//   - the encyclopedia's record counts of secret plans and officers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "rules/sorting/ColumnDescriptor.h"

class CGameData;

namespace speciallist {

// ---- facilities ----
// A facility row's cost in the budget: the gold its upgrade to the next level takes
// (the figure the upgrade choice's confirmation and the upgrade itself use); -1 when
// the row has no facility or the facility stands at its top level.
int32_t FacilityCost(const void* record);
// The sum of the costs of the selected rows (a row without a cost adds nothing).
int32_t SumSelectedCosts(std::span<const ListItem> rows);
// Whether the facility row may be selected beside the rows selected now: it has a
// facility and budget - (the selected rows' costs) is at least its own cost.
bool FacilityFitsBudget(std::span<const ListItem> rows, std::size_t row, int32_t budget);

// ---- the city editor's technologies ----
// Technologies of this kind may be held once.
inline constexpr int32_t kSingleTechnologyKind = 2;
// The kind byte of a technology row, -1 without a record.
int32_t TechnologyKind(const void* record);
// Whether the technology row may be selected beside the other selected rows: it has a
// record; a kind-2 technology only while no other selected row holds one. A row without
// a record met while walking the others refuses too.
bool CityTechAllowed(std::span<const ListItem> rows, std::size_t row);

// ---- the officer editor's secret plans ----
inline constexpr int32_t kPlansPerGroup = 3;
// The group of a plan row (its 4-bit field), -1 without a record.
int32_t PlanGroup(const void* record);
// Whether the plan row may be selected beside the other selected rows: groups 2 and 3
// while fewer than three other plans of the group are selected; groups 0 and 1 while
// fewer than three plans of groups 0 and 1 together are; other groups always.
bool EditorPlanAllowed(std::span<const ListItem> rows, std::size_t row);

// ---- gauges ----
// The filled width of a gauge `full` pixels wide at share / whole, at most `full`; 0 for
// a whole of 0 or less (nothing to measure against) and for a share of 0 or less.
int32_t GaugeFill(int32_t full, int32_t share, int32_t whole);

// ---- encyclopedia records ----
struct RecordCounts {
    int32_t achieved = 0;  // plans activated, officers revealed
    int32_t total = 0;
};
inline constexpr int32_t kCountedPlans = 60;
// Plan group left out of the plan records.
inline constexpr int32_t kUncountedPlanGroup = 3;
// The secret plans that count (valid, group not 3), and of those the ones the system
// record has seen activated at least once.
RecordCounts CountPlanRecords(CGameData& db);
// The activation count the plan records show: the system record's best count or the
// current game's, at most `cap` (a cap of 0 or less leaves the count as it is).
int32_t PlanActivationCount(CGameData& db, bool systemValues, int32_t cap);
// The officers that count (valid among ids 0-899 and 1300-1349, ids 750-785 left out)
// and of those the ones revealed.
RecordCounts CountOfficerRecords(CGameData& db);

// ---- facility panels' texts (escape-coded for the text formatter) ----
// The technique institutes' line: levels (at most 99), research shortening and the
// points to the next step; at or above `threshold` levels the level and shortening in
// colour 41 and the rest as "-".
std::string InstituteLevelText(int32_t levels, int32_t shortening, int32_t toNext, int32_t threshold);
// The strategy offices' line: levels (at most 99) and the plan point recovery, both in
// colour 41 once the recovery reaches `limit`.
std::string StrategyOfficeText(int32_t levels, int32_t recovery, int32_t limit);

}  // namespace speciallist

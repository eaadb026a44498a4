// Sorting id lists by numbered sort keys (rules/sorting/SortKeys.h). Each entry takes
// the ids (sorted in place), the key list and one direction flag per key
// position (non-zero ascending, 0 descending), and returns 1.
//
// Every key of every element is evaluated once, before sorting, into a key
// column; the stable merge sort (rules/sorting/MergeSort.h) then compares columns
// only, so a key that scans every officer costs one scan per element, not one
// per comparison. Values are compared as numbers (never by subtracting), so
// the none value 2147483647 sorts above every negative value. Equal keys keep
// the input order. Lists of fewer than two ids are left alone.
#pragma once

#include <cstdint>
#include <span>

#include "rules/sorting/ColumnDescriptor.h"
#include "rules/sorting/SortKeys.h"

class CGameData;
struct PersonSortKey;
struct RuleHooks;

// The generic entry: family, ids, keys, directions (empty: all descending),
// officer key parameters per key position (empty: -1 each) and the officer
// named for officer key 34 (-1 none). Ids that name no record stay in the list
// and take the family's missing-record values.
int32_t SortObjectList(CGameData& db, SortFamily family, std::span<int32_t> ids, std::span<const int32_t> keys,
                       std::span<const int32_t> ascending, std::span<const int32_t> parameters = {},
                       int32_t namedPerson = -1);

// Officers: directions may be omitted (all descending).
int32_t SortPersonList(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                       std::span<const int32_t> ascending = {}, std::span<const int32_t> parameters = {},
                       int32_t namedPerson = -1);
// Officers by the (key, ascending) pairs the rule hooks pass.
int32_t SortPersonListByKeys(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys);
// Action units: fills the staff values of the listed units first.
int32_t SortActionUnitList(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                           std::span<const int32_t> ascending);
// The lists of one family with no preparation of their own: the generic entry
// with the family's keys and directions. Treasures and technology entities
// sort by the first two keys given; court ranks and city technologies by the
// first key; the others by every key.
template <SortFamily Family>
struct FamilyListSort {
    int32_t operator()(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys,
                       std::span<const int32_t> ascending) const;
};
inline constexpr FamilyListSort<SortFamily::Force> SortForceList{};
inline constexpr FamilyListSort<SortFamily::ForeignForce> SortForeignForceList{};
inline constexpr FamilyListSort<SortFamily::City> SortCityList{};
inline constexpr FamilyListSort<SortFamily::House> SortHouseList{};
inline constexpr FamilyListSort<SortFamily::Hisaku> SortHisakuList{};
inline constexpr FamilyListSort<SortFamily::Item> SortItemList{};
inline constexpr FamilyListSort<SortFamily::Rank> SortRankList{};
inline constexpr FamilyListSort<SortFamily::CityTech> SortCityTechList{};
inline constexpr FamilyListSort<SortFamily::CityTechEntity> SortCityTechEntityList{};

// Fills the action-unit staff values (SortState::actionUnitStaff) of the
// listed units: the value of the officer working in the facility of the
// unit's member task for that facility's design (0 when either is missing).
void FillActionUnitStaffValues(CGameData& db, std::span<const int32_t> units);

// Installs SortPersonList and SetPersonSortKey as the person sort and the
// score setter of a rule-hook set (the records' rules reach the sort there).
void InstallObjectSortHooks(RuleHooks& hooks);

// --- list rows ------------------------------------------------------------------------------------
// The rows (ListItem) and comparators (ColumnComparator) are the column record's.
// The column of a column key; null when there is none.
using ListColumnLookup = const ColumnDescriptor* (*)(int32_t columnKey);

// Sorts the rows in place by a list column, stably: rows that compare equal keep the
// order they had. A generated column (one with row values) takes each row's value once
// and merges on the values; any other column is sorted by its comparators. Descending
// uses the column's descending order, or the ascending one with its sign reversed, so
// that only unequal rows change places. Nothing happens when the column (or both its
// value order and its ascending comparator) is missing. Not reentrant: the work space
// is shared (main thread only).
void SortListByCallback(std::span<ListItem> items, int32_t columnKey, ListColumnLookup lookup, bool ascending);

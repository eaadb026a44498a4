// The player's choice of facilities to upgrade in one city (through the list
// selection and a yes/no question), and two text helpers of the screens: a
// text cut to a byte limit with an ellipsis, and the date of an online record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/text/TextCuts.h"
#include "lists/columns/ItemColumns.h"
#include "rules/sorting/ObjectSort.h"

class CGameData;

// The city's facility slots that may be upgraded with the district's funds:
// a type, in operation, no upgrade running, not at the top level, and a cost
// within the funds. *funds: the district's gold (0 without a district).
std::vector<int32_t> ListFacilityUpgradeCandidates(CGameData& db, int32_t city, int32_t* funds);
// The sum of the upgrade costs of the slots (64-bit).
int64_t SumFacilityUpgradeCosts(CGameData& db, std::span<const int32_t> slots);

// Runs the choice for the city: the candidates (the preselected facility
// starts selected), sorted by the facility list's columns 0, then 1, then 7 (a
// stable sort by 7, 1 and 0 in turn; another look-up may stand in for the set); each
// selection is confirmed with 10482 (the count and the funds left) and a no
// asks again; a cancel ends it. On yes each chosen upgrade starts, in list
// order, while the funds cover it, then sound 31.
void RunFacilityUpgradeSelection(CGameData& db, int32_t preselected, int32_t city,
                                 ListColumnLookup lookup = &GetFacilityColumn);

// The two text helpers of the online screens live with the ring texts.

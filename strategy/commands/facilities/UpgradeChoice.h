// The player's choice of facilities to upgrade in one city (through the list
// selection and a yes/no question), and two text helpers of the screens: a
// text cut to a byte limit with an ellipsis, and the date of an online record.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rules/sorting/ObjectSort.h"

class CGameData;

// The city's facility slots that may be upgraded with the district's funds:
// a type, in operation, no upgrade running, not at the top level, and a cost
// within the funds. *funds: the district's gold (0 without a district).
std::vector<int32_t> ListFacilityUpgradeCandidates(CGameData& db, int32_t city, int32_t* funds);
// The sum of the upgrade costs of the slots (64-bit).
int64_t SumFacilityUpgradeCosts(CGameData& db, std::span<const int32_t> slots);

// Runs the choice for the city: the candidates (the preselected facility
// starts selected), sorted by the list columns when a look-up is given; each
// selection is confirmed with 10482 (the count and the funds left) and a no
// asks again; a cancel ends it. On yes each chosen upgrade starts, in list
// order, while the funds cover it, then sound 31.
void RunFacilityUpgradeSelection(CGameData& db, int32_t preselected, int32_t city, ListColumnLookup lookup = nullptr);

// A text within limit bytes (2..128): longer texts keep their first limit - 2
// bytes (never half a double-byte character) and end in the ellipsis
// (0x81 0x63); others are copied, at most 128 bytes. The empty text for a null
// text or a limit outside 2..128. The result is a text of the shared ring.
const char* CutTextWithEllipsis(const char* text, int32_t limit);
// The date of an online record: at most 11 bytes of the text at byte 5, with
// its third byte made '/' (a text of the shared ring; empty for a record too short).
const char* FormatOnlineRecordDate(std::span<const uint8_t> record);

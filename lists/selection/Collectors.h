// The drill-down collectors: the rows of the list one level below a record (the cities
// of a force, the officers of a city, the treasures of an officer, ...), gathered from
// the game data and put in the order the game's list sorts give them.
//
// Each collector clears `out` and fills it with one row per related record (flags as a
// new row has them, the record set). An empty relation, a missing parent or a pair of
// codes without a collector leaves `out` empty and allocates nothing; a related id the
// data does not find leaves a row with a null record.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"

class CGameData;

// The rows of the child list `childCode` under the parent record of the list
// `parentCode`; returns their number.
//   28 cities    -> 78 officers, 193 city technologies
//   35 districts -> 28 cities, 78 officers
//   43 forces    -> 28 cities, 35 districts, 61 treasures, 78 officers, 81 court ranks
//   78 officers  -> 61 treasures
//   186 tribes   -> 78 officers, 61 treasures
int32_t CollectChildList(CGameData& db, const void* parentRecord, int32_t parentCode, int32_t childCode,
                         std::vector<ListItem>& out);

// One row with the city of that id; none for an id that names no city (-1 included).
int32_t CollectRelatedCity(CGameData& db, int32_t relatedCity, std::vector<ListItem>& out);

// The collectors by name (the parent must be of the collector's record kind).
int32_t CollectForceDistricts(CGameData& db, const void* force, std::vector<ListItem>& out);
int32_t CollectForceCities(CGameData& db, const void* force, std::vector<ListItem>& out);
int32_t CollectDistrictCities(CGameData& db, const void* district, std::vector<ListItem>& out);
// Ruler first, then district leaders and governors, then other officers; officers of
// other forces present in the cities follow by force id.
int32_t CollectForceOfficers(CGameData& db, const void* force, std::vector<ListItem>& out);
int32_t CollectDistrictOfficers(CGameData& db, const void* district, std::vector<ListItem>& out);
// The serving officers, then the prisoners, then the free officers, each group with
// its governor first.
int32_t CollectCityOfficers(CGameData& db, const void* city, std::vector<ListItem>& out);
// The technologies of the city's facility slots, in slot order; writes each one's
// state into the city technology lists' state table: 1 requirements not met, else
// 2 when secret plan 24 holds the city's force back, else 0.
int32_t CollectCityTechnologies(CGameData& db, const void* city, std::vector<ListItem>& out);
// Treasures by kind, then id.
int32_t CollectForceItems(CGameData& db, const void* force, std::vector<ListItem>& out);
int32_t CollectOfficerItems(CGameData& db, const void* officer, std::vector<ListItem>& out);
int32_t CollectForeignTribeItems(CGameData& db, const void* tribe, std::vector<ListItem>& out);
int32_t CollectForeignTribeOfficers(CGameData& db, const void* tribe, std::vector<ListItem>& out);
// The ranks the force's officers hold and its ruler's, by rank id; the force becomes
// the court-rank columns' reference force.
int32_t CollectForceCourtRanks(CGameData& db, const void* force, std::vector<ListItem>& out);

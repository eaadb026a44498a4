// Whether a city can send an army out and where it could go, and the two
// small cost rules of the facility production commands.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// Why a sortie is refused (written to the reason argument).
enum class SortieRefusal : int32_t {
    NoDistrict = 0,   // the city has no district
    NoTarget = 1,     // no target city (type 0) / no army or tribe at the city (foreign, type 2)
    NoOfficer = 2,    // no officer can take the command
    NoFood = 3,       // the district's food is below the sortie's cost
    NoTroops = 4,     // the city's troops are below parameter 31
    NotHostile = 5,   // the target force is allied or under ceasefire / an army is already marching on the city
};

// The officers of a city (type 4: of every city of the force holding it) that
// may take a command of the type; types other than 0 and 2 leave out officers
// who have acted this turn. At most out.size() are written; returns the count.
int32_t ListCityOfficersForCommand(CGameData& db, int32_t city, int32_t type, std::span<int32_t> out);
// 1 allowed, 0 refused with *reason (may be null) set; on success the reason is not written.
int32_t CheckSortieAllowed(CGameData& db, int32_t targetForce, int32_t city, int32_t* reason, int32_t type);
int32_t CheckForeignSortieAllowed(CGameData& db, int32_t city, int32_t* reason, int32_t tribe, int32_t type);
// 1 when a sortie of the kind from the departure city is under secret plan 6:
// kinds 0 and 1 when the departure city's force runs it, kind 3 when the
// departure or the target city's force does; other kinds and unknown cities 0.
int32_t IsSortieUnderHisaku6(CGameData& db, int32_t departureCity, int32_t kind, int32_t targetCity);
// Neighbours the force holding the city may march on that no army of the force
// targets already, in id order.
int32_t ListSortieTargets(CGameData& db, int32_t city, std::span<int32_t> out);
// The targets of every city of the force, each once, in order of first appearance.
int32_t ListForceSortieTargets(CGameData& db, int32_t force, std::span<int32_t> out);
// The cities (other than this one) that the armies of the force holding the city march on, in id order.
int32_t ListArmyTargetCities(CGameData& db, int32_t city, std::span<int32_t> out);
// The durations of the seven production kinds (parameters 311, 312, 780-784),
// one shorter for an officer whose facility-type-15 value reaches parameter 313.
void ComputeCommandCostTable(CGameData& db, std::span<int32_t, 7> out, int32_t officer);
// f = 23 - 3 x level; first = f x parameter 309 / 20, second = f x parameter 310 / 20.
void ComputeFacilityCommandCosts(int32_t level, int32_t* first, int32_t* second);

// The serving roster of a city (its officer list 0) and its governor: officers
// come and go through these operations, which decide the governor again when
// the roster changes; the governors of a whole force are re-decided at once.
#pragma once

#include <cstdint>
#include <span>

class CCity;
class CDistrict;
class CGameData;
struct RuleHooks;

// Either span may be empty; -1 entries are skipped. Unless quiet, the
// governor is re-decided when ids were added, or when the governor left; under
// a running officer batch (rules/officers/OfficerBatch.h) a departure marks the
// city for the batch's end instead.
void UpdateCityOfficerRoster(CGameData& db, int32_t city, std::span<const int32_t> added,
                             std::span<const int32_t> removed, int32_t quiet);
void AddOfficerToCity(CGameData& db, int32_t officer, int32_t city, int32_t quiet);
void RemoveOfficerFromCity(CGameData& db, int32_t officer, int32_t city, int32_t quiet);

// The person roster of foreign city 0-5 (no governor).
void UpdateForeignCityPersons(CGameData& db, int32_t foreignCity, std::span<const int32_t> added,
                              std::span<const int32_t> removed);
void AddPersonToForeignCity(CGameData& db, int32_t person, int32_t foreignCity);
void RemovePersonFromForeignCity(CGameData& db, int32_t person, int32_t foreignCity);

// -1 stores none, 0 and below 0, above 1499 1499.
void SetCityGovernor(CCity& city, int32_t id);

// The ruler standing in the city, else its viceroy, else the best leader of
// the roster; an empty roster has no governor. A ruler who becomes governor
// makes his district re-decide a viceroy who is not a ruler.
void RefreshCityGovernor(CGameData& db, int32_t city);
// Every city of a force with a ruler; forces 36-39 (the user-made forces).
void RefreshForceGovernors(CGameData& db, int32_t force);
void RefreshNewForceGovernors(CGameData& db);

// Whether the city's governor is a serving ruler standing in it whom a
// decision after an arrival of officers who are not rulers keeps, leaving the
// district's viceroy alone (a ruler too, or none). district gets the city's
// district, whose force's list such a decision rebuilds (null: none is).
bool RulerGovernorStays(CGameData& db, const CCity& city, CDistrict** district);
// Whether the hook set's roster operations are the ones InstallCityRuleHooks
// puts there.
bool CityRosterHooksInstalled(const RuleHooks& hooks);

// Installs the roster operations (and the city queries the records call)
// into a hook set.
void InstallCityRuleHooks(RuleHooks& hooks);
// Installs, once at start-up, everything the city rules offer to the layers
// below: the roster and city-query operations of the rule hooks, the
// structure maxima of the record hooks, the city gold balance of the district
// totals and the city-technology test of the distance rules.
void InstallCityRules();

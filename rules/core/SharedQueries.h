// Officer, force and district values that the leader, roster, city, economy,
// negotiation and command rules read. Where the operation that owns a value
// is reachable through the rule hooks (data/RuleHooks.h) and installed, the
// hook answers; otherwise these functions compute it themselves from the
// records, by the same rule, so the rules above work on their own.
#pragma once

#include <cstdint>
#include <span>

class CCity;
class CForce;
class CGameData;
class CHouse;
class CDistrict;
class CPerson;
struct RuleHooks;

// Ability kinds: 0 leadership, 1 war, 2 intelligence, 3 politics.
inline constexpr int kAbilityKinds = 4;

bool PersonExists(CGameData& db, int32_t id);
CPerson* FindPerson(CGameData& db, int32_t id);  // null when missing or not valid
CCity* FindCity(CGameData& db, int32_t id);      // null outside 0..39
// The city's place in the cities (0..39: the row of a per-city table, the id
// FindCity finds it by) when its record holds that place as its id; -1 for a
// record that holds another (a database no load check passed: the rows of
// such a city are not its id's, and the callers leave it out) or a city
// wrapper of another database.
int32_t CityIndex(CGameData& db, const CCity& city);
CForce* FindForce(CGameData& db, int32_t id);    // null when missing or without a ruler
CDistrict* FindDistrict(CGameData& db, int32_t id);  // null outside 0..39 or not in use

// The officer values of the officer record (CPerson::GetRawAbility,
// GetBaseAbility, GetAbility, GetBestTreasureBonus, GetMaxTroops,
// GetYearsOfService, HasSkill), by ability kind.
int32_t PersonRawAbility(const CPerson& p, int kind);
int32_t PersonBaseAbility(const CPerson& p, int kind);
int32_t PersonAbility(CGameData& db, const CPerson& p, int kind);
// The best effectValue among his treasures of an effect kind (0 without one).
int32_t PersonBestTreasureBonus(const CPerson& p, int32_t effectKind);
// Troops he may lead: -1 without a force and foreign force, at most 30000.
int32_t PersonMaxTroops(CGameData& db, const CPerson& p);
// Current year - serviceStartYear + 1; -1 without a force and for the ruler.
int32_t PersonYearsOfService(CGameData& db, const CPerson& p);
// His stipend as paid: 0 unless serving, 0 for the ruler and his close kin.
int32_t PersonStipend(CGameData& db, const CPerson& p);
// (Whether he meets a technique's requirements is CanResearchTechnology, rules/officers/OfficerRules.h.)

// A force's technique value (index 0-34; 0 above), lowered by P 806 while
// plan 23 is in force against it.
int32_t ForceTechValue(CGameData& db, const CForce& f, int32_t index);
// A force's fame 0-9999.
int32_t ForceLevel(CGameData& db, const CForce& f);
// The same two computed here, whatever is installed.
int32_t ForceTechValueHere(CGameData& db, const CForce& f, int32_t index);
int32_t ForceLevelHere(CGameData& db, const CForce& f);
// Installs the force technique value, fame and city count computed here into
// a hook set (until the force queries install their own, and for tests).
void InstallForceValueHooks(RuleHooks& hooks);
// Troops of the force's cities (with wounded and transports on the road) and
// of its districts' armies in the field (with their units' wounded).
int32_t ForceTotalTroops(CGameData& db, int32_t force);
// The ids of the force's cities, district by district in the order of the
// force's district list, by city id inside a district; returns the count.
int32_t ListForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out);
int32_t CountForceCities(CGameData& db, int32_t force);
// The target of the force's research unit equals the technique.
bool ForceIsResearchingTechnique(CGameData& db, const CForce& f, int32_t tech);
// Sum of the levels of the finished technique institutes of the force's cities.
int32_t ForceSumInstituteLevels(CGameData& db, int32_t force);
// The research level reached for institute points (P 498-507).
int32_t GetLevelForPoints(int32_t points);
// Court ranks below the ruler's that no officer of the force holds; flags[i]
// is set for a vacant rank. Returns the number of vacancies.
int32_t ForceVacantRanks(CGameData& db, const CForce& f, std::span<int32_t, 82> flags, int32_t armyOnly);

// Whether an officer can take a new command, and the officers of a city's
// serving roster that can (out may be empty to count only); the installed
// officer-list operation answers the second when there is one.
int32_t IsOfficerAvailable(CGameData& db, int32_t officer, int32_t allowKind6, int32_t excludeKinds7And8,
                           int32_t excludeKind3);
int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3);
// The facility has a type and its officer stands in an action unit.
bool IsHouseWorkerInActionUnit(CGameData& db, const CHouse& house);
// Foreign tribe 0-5 counts the city as its own.
bool ForeignerHoldsCity(CGameData& db, int32_t tribe, int32_t city);
// Secret plans a force's districts may hand over (the hand-over marks of the
// plan-use record): a plan is marked for hand-over only when the secret-plan
// availability check holds, and that check answers 0 for every plan.
int32_t DistrictsCanHandOverPlan(CGameData& db, int32_t force, int32_t plan);
// The district re-decides its viceroy among its cities' serving governors.
void ChooseDistrictViceroy(CGameData& db, int32_t district);

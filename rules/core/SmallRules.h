// Small operations many rules share: the officer value that drives a
// facility, clamped growth and city setters, action-unit predicates, a
// district's ruler, starting values of districts and cities, free force
// colours, facility result queries and ability labels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CActionUnit;
class CCity;
class CGameData;
class CHouseDesign;
class CPerson;

// The officer value a facility design reads (0 leadership, 1 war, 2
// intelligence, 3 politics, 4 loyalty, 6 troop type, 7 tactic); 0 when the
// design names none.
int32_t GetOfficerStatValue(const CPerson& officer, const CHouseDesign& design);
// The value for the design of the facility slot the officer works in; 0 without one.
int32_t GetOfficerFacilityValue(CGameData& db, int32_t officer);
// Adds delta to the growth byte of ability type 0-3 (leadership, war,
// intelligence, politics), kept in 0..120; returns the stored value (0 for another type).
int32_t AddAbilityGrowth(CPerson& officer, int32_t type, int32_t delta);
// Public order within 0..1000.
void SetCityPublicOrderClamped(CCity& city, int32_t value);
// With flag: balance parameter 510 troops (0..999999); without: 0.
void SetCityStartingTroops(CCity& city, int32_t flag);
// The amount limit of goods that city technologies 35 and 36 raise.
int32_t CityTechAmountLimit(CGameData& db, int32_t cityA, int32_t cityB, int32_t flag);

// Command kinds 10-13 (diplomacy, transport, move, return).
int32_t IsUnitCommandDue(const CActionUnit* unit);
// Command kinds 2-9.
int32_t IsUnitWorkCommand(const CActionUnit* unit);
// Command kinds 3, 5 and 6.
int32_t IsUnitProductionCommand(const CActionUnit* unit);
// The leader has no district, or his district belongs to the force.
int32_t IsUnitOfForce(CGameData& db, const CActionUnit* unit, int32_t force);
int32_t IsUnitOfDistrict(const CActionUnit* unit, int32_t district);
// Kinds 0-4 and 6-9.
int32_t IsPlainCommandKind(int32_t kind);
// The facility slot's worker becomes none.
void ResetFacilityOfficer(CGameData& db, int32_t slot);

// The ruler of the force owning the district, -1 when that force is missing.
int32_t GetDistrictRulerId(CGameData& db, int32_t district);
// Gold min(P511, P512 + P513 x n), food min(P514, P515 + P516 x n), each 0..10000000.
void SetDistrictStartingFunds(CGameData& db, int32_t district, int32_t n);
// The secret-plan effect links between forces, rebuilt from the executed plans.
void RecomputeForceDependencies(CGameData& db);
// The colour slots 0..34 (5..34 with flag) no valid force uses, ascending.
int32_t ListFreeForceColours(CGameData& db, std::span<int32_t> out, int32_t flag);

// Facility result queries of a result slot.
enum class FacilityResultQuery : int32_t {
    Kind0Value, Kind1Value, Kind2Value, Kind3FlagA, Kind3FlagB,
    Kind3Value2, Kind3Value3, Kind3Value4, Kind3Value5, Kind3Value6, FinishedOrKind7Value,
};
int32_t QueryFacilityResult(CGameData& db, int32_t slot, FacilityResultQuery query);

// Officer sort key of ability kind 0-3 (12, 14, 13, 15), -1 otherwise.
int32_t AbilitySortKey(int32_t kind);
// The ability's name (Shift-JIS), empty for other kinds.
std::string_view AbilityKindName(int32_t kind);

// Installs the officer-value rule hook.
void InstallSmallRules();

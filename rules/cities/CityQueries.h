// The questions every screen, command, AI step and month-end step asks about a
// city: who holds it, what lies next to it, which facilities and city
// technologies it has, how many soldiers it can bring to bear, whether a
// foreign tribe is there. They read only, except CityAddTroopsUpTo and
// CityRefreshGovernor.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class CCity;
class CForeignerForce;
class CForeignerGunzei;
class CGameData;
class CHouse;

// --- ownership -------------------------------------------------------------------
int32_t CityForceId(CGameData& db, const CCity& city);
// The governor is a valid officer id and the holding force's ruler.
bool CityIsRulerSeat(CGameData& db, const CCity& city, int32_t* force = nullptr);
bool CityIsPlayerCity(CGameData& db, const CCity& city, int32_t* force = nullptr);
// The city's district is a player district led by its force's ruler.
bool CityIsInRulerDistrict(CGameData& db, const CCity& city);
std::string_view CityTypeName(CGameData& db, const CCity& city);
// Re-chooses the governor when the city has a district (0-39).
void CityRefreshGovernor(CGameData& db, const CCity& city);

// --- neighbours --------------------------------------------------------------------
bool CityIsNeighbour(CGameData& db, const CCity& city, int32_t other, int32_t* slot = nullptr);
// Neighbour ids (all with force -1, else those held by the force); a -1
// follows when fewer than six are written.
int32_t CityGetNeighbours(CGameData& db, const CCity& city, std::span<int32_t, 6> out, int32_t force);
bool CityBordersDistrict(CGameData& db, const CCity& city, int32_t district);
bool CityBordersForce(CGameData& db, const CCity& city, int32_t force);
// front: a neighbour the holding force may attack; effectiveFront: also a
// neighbour whose treaty ends within P 489 months, or an ownerless one.
void CityFindHostileNeighbour(CGameData& db, const CCity& city, int32_t* front, int32_t* effectiveFront);
// A front city: the holding force may attack one of its neighbours (front 1).
bool CityHasHostileNeighbour(CGameData& db, const CCity& city);
int32_t CityListAttackableNeighbours(CGameData& db, const CCity& city, std::span<int32_t, 6> out, int32_t exclude);
int32_t CityFindStrongestHostileNeighbour(CGameData& db, const CCity& city, int32_t* outCity, int32_t exclude);
// The neighbours of the target (other than this city) that may join an
// action against it. Nothing is written when the target is missing.
void CityListSupportCities(CGameData& db, const CCity& city, int32_t target, int32_t fromAnyAlly,
                           std::span<int32_t, 6> out, int32_t* count);
bool CityCanSpareOfficer(CGameData& db, const CCity& city);

// --- foreign tribes -------------------------------------------------------------------
int32_t CityForeignerGunzeiIndex(CGameData& db, const CCity& city);
CForeignerGunzei* CityForeignerGunzei(CGameData& db, const CCity& city);
int32_t CityForeignerForceId(CGameData& db, const CCity& city);
CForeignerForce* CityForeignerForce(CGameData& db, const CCity& city);
int32_t CityForeignerPresence(CGameData& db, const CCity& city);
int32_t CityForeignerOwner(CGameData& db, const CCity& city);

// --- facilities ----------------------------------------------------------------------------
int32_t CityFacilitySlotIndex(const CCity& city, int32_t slot);
// The facility of slot 0..slotCount-1, null outside.
CHouse* CityFacility(CGameData& db, const CCity& city, int32_t slot);
bool FacilityIsFinished(const CHouse& house);
// A facility with a type in operation (build state exactly 1).
bool IsHouseActive(const CHouse& house);
// An active facility whose officer (if any) leads no action unit: free to take
// a new work order.
bool IsFacilityFreeForWork(const CHouse& house);
// The same by facility id (city x 12 + slot); false for an id naming no facility.
bool IsFacilityFreeForWork(CGameData& db, int32_t facility);
int32_t CityCountFacilities(CGameData& db, const CCity& city, int32_t onlyFinished);
// skill -1: any officer.
int32_t CityCountFacilitiesOfKind(CGameData& db, const CCity& city, int32_t kind, int32_t onlyFinished,
                                  int32_t skill = -1);
int32_t CitySumFacilityLevels(CGameData& db, const CCity& city, int32_t kind, int32_t onlyFinished);
int32_t CitySumBuiltBaseLevels(CGameData& db, const CCity& city);
bool CityFindEmptyFacilitySlot(CGameData& db, const CCity& city, int32_t* slot);
int32_t CityCountEmptySlots(CGameData& db, const CCity& city, int32_t* slotCount);
int32_t CityCountExtendableFacilities(CGameData& db, const CCity& city);
// Facility indices (city x 12 + slot) sharing the highest base level in minLevel..5.
int32_t CityListBestFacilities(CGameData& db, const CCity& city, std::span<int32_t, 12> out, int32_t minLevel);
bool CityIsFacilityActive(CGameData& db, const CHouse& house);
bool CityHasActiveRecruitmentOffice(CGameData& db, const CCity& city);
bool CityHasActiveFacilityKind(CGameData& db, const CCity& city, int32_t kind);

// --- city technologies (0-36) ---------------------------------------------------------------
bool CityHasCityTechSlot(const CCity& city, int32_t tech);
bool CityMeetsCityTechRequirements(CGameData& db, const CCity& city, int32_t tech);
bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech);
// The public order a patrol office of the level (1-5) restores in the city with an
// officer of that war ability: p + war x p x p / P907 with p = P902..P906 by level
// (P902 for any other level), plus P908 where the city may use city technology 8.
int32_t ComputeSecurityRecovery(CGameData& db, int32_t level, const CCity& city, int32_t war);
// -1 no entity, 0 usable, 1 not usable, 2 held back only by secret plan 24.
int32_t CityGetCityTechState(CGameData& db, const CCity& city, int32_t slot);
int32_t CityGetCityTechShortfall(CGameData& db, const CCity& city, int32_t kind, int32_t tech, int32_t* missingLevels);

// --- troops and research ------------------------------------------------------------------------
int32_t CityTroopStrength(CGameData& db, const CCity& city);
// CityTroopStrength of every city 0-39 (0 for a missing city) with one pass
// over the action units, for callers that need many cities at once.
void CityTroopStrengths(CGameData& db, std::span<int32_t, 40> out);
int32_t CityDeployableTroops(CGameData& db, const CCity& city, int32_t capPerOfficer);
bool CityIsForceUnderHisaku6(CGameData& db, const CCity& city);
int32_t CityResearchCost(CGameData& db, const CCity& city, int32_t index);
int32_t CityTechResearchTurns(CGameData& db, const CCity& city, int32_t index);
int32_t GetHisakuDevelopTurns(CGameData& db, int32_t hisakuId);
int32_t CityAddTroopsUpTo(CCity& city, int32_t n);
// Troops and goods a transport with the officer (-1 none) would carry from
// this city to the target; false when it cannot go.
bool CityPlanTransport(CGameData& db, const CCity& city, int32_t target, int32_t officer, int32_t* troops,
                       std::span<int32_t, 7> amounts);

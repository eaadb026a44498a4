// Record queries the negotiation rules read (diplomatic checks, term worths,
// goods lists, counter-offers), in one place: force values, treaties and
// requests, totals, officer values, the district admission test and the
// sortie targets. Most forward to the modules that own them; the few whose
// owners are not reachable from here follow the rule of the operation named
// next to them.
#pragma once

#include <cstdint>
#include <span>

class CCity;
class CDistrict;
class CForce;
class CGameData;
class CPerson;

namespace NegotiationQuery {

inline constexpr int32_t kTradeableItemCap = 300;
inline constexpr int32_t kPrisonerListCap = 1300;

// --- look-ups (null when missing) --------------------------------------------------------
CForce* Force(CGameData& db, int32_t id);      // ids 0-39 whose ruler is not 4095
CPerson* Person(CGameData& db, int32_t id);    // valid officers 0-1499
CCity* City(CGameData& db, int32_t id);        // cities 0-39
CDistrict* District(CGameData& db, int32_t id);  // districts in use
// The force's ruler as an officer, null when missing.
CPerson* Ruler(CGameData& db, int32_t force);
// CForce::GetRulerDistrictId: the force's district whose viceroy is the ruler, -1 when none.
int32_t RulerDistrictId(CGameData& db, int32_t force);
// The force holding a city (through its district), -1 when none.
int32_t CityForce(CGameData& db, int32_t city);

// --- force values ------------------------------------------------------------------------
int32_t ForceLevel(CGameData& db, int32_t force);
// techLevels[index] as stored (0 outside 0-34 and for a missing force).
int32_t ForceValue(CGameData& db, int32_t force, int32_t index);
// techLimits[index] (0 outside 0-34).
int32_t ForceCap(CGameData& db, int32_t force, int32_t index);
// CForce::GetRelationValue (i): 0 outside 0-39, 100 towards a force executing plan 7.
int32_t RelationValue(CGameData& db, int32_t force, int32_t other);
int32_t AllianceMonths(CGameData& db, int32_t force, int32_t other);   // 0 outside 0-39
int32_t CeasefireMonths(CGameData& db, int32_t force, int32_t other);  // 0 outside 0-39
bool IsPlayerForce(CGameData& db, int32_t force);
// The coalition flag of the force state record (false for a missing force).
bool InCoalition(CGameData& db, int32_t force);
// The help request a force holds: the requesting force and the target city (-1 none).
int32_t RequestForce(CGameData& db, int32_t force);
int32_t RequestTargetCity(CGameData& db, int32_t force);
// ForcesAreHostile: CanTargetForce on b's record for a, else on a's record for b, else 0.
bool ForcesAreHostile(CGameData& db, int32_t a, int32_t b);
// The city ids of the force, district by district in the force's district
// order, by id inside a district; returns the count.
int32_t ForceCities(CGameData& db, int32_t force, std::span<int32_t, 40> out);
int32_t CountForceCities(CGameData& db, int32_t force);
// CDistrict::GetTotalTroops (excludeWounded): city troops (+ wounded) and
// pending troops, plus the armies with a leader in the district: their own
// troops and their units' soldiers (+ wounded).
int32_t DistrictTotalTroops(CGameData& db, int32_t district, bool excludeWounded);
// CForce::GetTotalTroops: the districts' totals (wounded included).
int32_t ForceTotalTroops(CGameData& db, int32_t force);
// CForce::SumDistrictValue0 / 1: gold and food of its districts.
int64_t ForceGold(CGameData& db, int32_t force);
int64_t ForceFood(CGameData& db, int32_t force);
// CForce::IsResearchingTechnique: the research unit exists and aims at the technique.
bool IsResearchingTechnique(CGameData& db, int32_t force, int32_t technique);
// The target of the secret-plan development unit, -1 when there is none.
int32_t HisakuDevTarget(CGameData& db, int32_t force);
// The force has a secret-plan development unit (word 74 not none).
bool IsDevelopingPlan(CGameData& db, int32_t force);
// The force of the progress record's word 66 bits 12-18, -1 for none.
int32_t CoalitionTarget(CGameData& db);

// --- officer values -------------------------------------------------------------------------
int32_t Ability(CGameData& db, const CPerson& p, int32_t kind);
int32_t AbilitySum(CGameData& db, const CPerson& p);  // CPerson::GetAbilitySum
int32_t MaxAbility(CGameData& db, const CPerson& p);  // CPerson::GetMaxAbility
bool HasSkill(CGameData& db, const CPerson& p, int32_t skill);
// GetOfficerBestAbilityWithBonus: politics, plus parameter 545 while his
// force executes plan 7 proposed and boosted; 0 for a missing officer.
int32_t NegotiationAbility(CGameData& db, int32_t officer);
// GetOfficerAffinityBand: 0-4 from the gap of the compatibility values.
int32_t AffinityBand(CGameData& db, int32_t a, int32_t b);
// GetForceAiLevel: 0-3.
int32_t ForceAiLevel(CGameData& db, int32_t force);

// --- districts -----------------------------------------------------------------------------
int32_t DistrictGoldBalance(CGameData& db, int32_t district);
int32_t DistrictFoodIncome(CGameData& db, int32_t district);
// CDistrict::CanAdmitOfficer (officer).
bool CanAdmitOfficer(CGameData& db, int32_t district, int32_t officer);

// The goods a force can hand over, the force standing and the border test are
// the negotiation rules' own (rules/diplomacy/Negotiation.h); the sortie targets are the
// sortie checks' (rules/military/SortieChecks.h).

// --- officer sort ----------------------------------------------------------------------------
// The officer sort by keys with a reference officer and district (at most 16 keys).
void SortOfficers(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys, std::span<const bool> ascending,
                  int32_t referenceOfficer, int32_t referenceDistrict);

}  // namespace NegotiationQuery

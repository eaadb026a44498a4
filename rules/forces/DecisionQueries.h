// The record queries that the recruitment, foreign-deal and sortie decisions
// read: effective officer values, skill tests, troops an officer leads, plan
// costs, a force's fame and technique values, city technologies, defence
// ratings and district questions.
//
// Most of them forward to the query's home (the officer record, the shared
// force and city queries); where the owning operation is installed in the
// rule hooks (data/RuleHooks.h) the hook answers first. The secret-plan cost,
// the facility value of an officer and the city technology amount limit are
// computed here from the records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

class CCity;
class CDistrict;
class CForce;
class CGameData;
class CHouseDesign;
class CPerson;

namespace decision {

// Look-ups that answer null for a missing, out-of-range or unused record.
CPerson* FindOfficer(CGameData& db, int32_t id);
CCity* FindCity(CGameData& db, int32_t id);
CForce* FindForce(CGameData& db, int32_t id);
CDistrict* FindDistrict(CGameData& db, int32_t id);

// --- officer values -----------------------------------------------------------------------
// Effective ability (CPerson::GetLeadership / GetWar / GetIntelligence /
// GetPolitics): kind 0 leadership, 1 war, 2 intelligence, 3 politics.
int32_t Ability(CGameData& db, const CPerson& p, int kind);
// CPerson::HasSkill.
bool HasSkill(CGameData& db, const CPerson& p, int32_t skill);
// CPerson::GetMaxTroops: -1 without a force and a foreign force, at most 30000.
int32_t MaxTroops(CGameData& db, const CPerson& p);
// CPerson::GetIntelligenceGrade: 0-5.
int32_t IntelligenceGrade(CGameData& db, const CPerson& p);
// The plan cost of an officer is GetHisakuCost (rules/officers/OfficerRules.h); the
// officer values of facilities are GetOfficerStatValue and
// GetOfficerFacilityValue (rules/core/SmallRules.h).
// Troop types 12-17.
bool HasTroopType12To17(const CPerson& p);

// --- forces ---------------------------------------------------------------------------------
// CForce::ComputeLevel: the force's fame 0-9999 (0 for a missing force).
int32_t ForceLevel(CGameData& db, int32_t force);
// CForce::GetTechValue (0 for a missing force or an index above 34).
int32_t ForceTechValue(CGameData& db, int32_t force, int32_t index);
// The force's cities, district by district in the order of its district list
// (by city id inside a district); returns the count.
int32_t ForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out);
int32_t ForceCityCount(CGameData& db, int32_t force);

// --- cities and districts ---------------------------------------------------------------
// CCity::CanUseCityTech.
bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech);
// (The city technology amount limit is CityTechAmountLimit, rules/core/SmallRules.h.)
// CCity::GetDefencePercent: -1 without any structure.
int32_t DefencePercent(CGameData& db, const CCity& city);
// CCity::IsForceUnderHisaku6.
bool CityForceUnderHisaku6(CGameData& db, const CCity& city);
// CDistrict::IsRulerDistrict: a player district whose viceroy is the force's ruler.
bool IsRulerDistrict(CGameData& db, int32_t district);
// ListCityOfficers (city, out, allowKind6, excludeKinds7And8, excludeKind3):
// the serving officers who may take a command; out may be empty to count.
int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3);

// --- ordering ---------------------------------------------------------------------------------
// One key of an id ordering: the key's value for an id, ascending or descending.
struct IdKey {
    int64_t (*value)(void* context, int32_t id) = nullptr;
    bool ascending = true;
};
// Stable sort of ids by the keys in turn (each key evaluated once per id);
// equal ids keep their order.
void SortIds(std::span<int32_t> ids, std::initializer_list<IdKey> keys, void* context);

}  // namespace decision

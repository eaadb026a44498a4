// Record queries that the sort keys read and that have no home of their own in
// the tree yet: the stipend an officer deserves and his satisfaction with it,
// the officer value a facility names, district and force totals, the force's
// fame, the technique cost, a few city questions and the facility tests. Each
// one follows the rule of the query it is named after; when that query gets its real home (CPerson,
// CDistrict, CForce, CCity, the rule modules), the sort keys switch to it and
// the copy here goes away.
#pragma once

#include <array>
#include <cstdint>

class CCity;
class CDistrict;
class CForce;
class CGameData;
class CHouse;
class CHouseDesign;
class CPerson;

namespace SortQuery {

// --- officer values ---------------------------------------------------------------------
// CPerson::ComputeDeservedStipend (force -1 means his own): *out the deserved
// stipend; returns whether he is eligible.
bool DeservedStipend(CGameData& db, const CPerson& p, int32_t force, int32_t flag, int32_t* out);
// CPerson::GetStipendSatisfaction: 0 paid more than deserved, 1 exactly, 2 less, -1 not eligible.
int32_t StipendSatisfaction(CGameData& db, const CPerson& p, int32_t* steps);
// GetOfficerStatValue: the officer value a facility design names.
int32_t OfficerStatValue(CGameData& db, const CPerson& p, const CHouseDesign& design);
// HasTroopType12To17.
bool HasTroopType12To17(const CPerson& p);
// The secret-plan aptitude test (ruler or skill 18, then intelligence grade
// above 0 or skill 19, else one of his five plans of category 2).
bool HasSecretPlanAptitude(CGameData& db, const CPerson& p);

// --- districts and forces -------------------------------------------------------------------
// CDistrict::IsSuitableViceroy with the force's skills already collected
// (CDistrict::CollectForceSkills), so that a sort collects them once.
bool SuitableViceroy(const std::array<uint8_t, 20>& forceSkills, const CPerson& p);
// CDistrict::GetTotalTroops.
int32_t DistrictTotalTroops(CGameData& db, int32_t district, bool excludeWounded);
// CForce::GetTotalTroops: the total of its districts.
int32_t ForceTotalTroops(CGameData& db, int32_t force);
// CForce::CountCities.
int32_t ForceCityCount(CGameData& db, int32_t force);
// CForce::ComputeLevel: the force's fame 0-9999.
int32_t ForceLevel(CGameData& db, int32_t force);
// ComputeTechniqueCost: the technique's base cost plus the surcharge of the force's level in it.
int32_t TechniqueCost(CGameData& db, int32_t technique, int32_t force);

// --- cities and facilities -----------------------------------------------------------------------
// IsHouseActive: a design and a stage other than 0.
bool HouseActive(const CHouse& h);
// CCity::SumFacilityLevels.
int32_t SumFacilityLevels(CGameData& db, int32_t city, int32_t kind, bool onlyFinished);
// CCity::CountFacilitiesOfKind (without the skill filter).
int32_t CountFacilitiesOfKind(CGameData& db, int32_t city, int32_t kind, bool onlyFinished);
// CCity::FindEmptyFacilitySlot.
bool HasEmptyFacilitySlot(CGameData& db, int32_t city);
// CCity::CanUseCityTech.
bool CanUseCityTech(CGameData& db, int32_t city, int32_t tech);
// CCity::FindHostileNeighbour: both outputs stay as given when the city's
// district names no existing force.
void FindHostileNeighbour(CGameData& db, int32_t city, int32_t* front, int32_t* effectiveFront);
// CCity::IsRulerSeat and CCity::IsPlayerCity.
bool IsRulerSeat(CGameData& db, int32_t city);
bool IsPlayerCity(CGameData& db, int32_t city);
// CCity::GetDefencePercent: -1 without any structure.
int32_t DefencePercent(CGameData& db, int32_t city);
// IsOfficerAvailable and ListCityOfficers (count only).
bool OfficerAvailable(CGameData& db, const CPerson* p, bool allowKind6, bool excludeKinds7And8, bool excludeKind3);
int32_t CountAvailableCityOfficers(CGameData& db, int32_t city, bool allowKind6, bool excludeKinds7And8,
                                   bool excludeKind3);

}  // namespace SortQuery

// Record queries that the sort keys read and that have no home of their own in
// the tree yet: the stipend an officer deserves and his satisfaction with it,
// the officer value a facility names, the secret-plan aptitude test, the
// viceroy test with the force's skills collected once per sort, and the
// facility activity test. Each one follows the rule of the query it is named
// after; when that query gets its real home (or settles there) (CPerson, CDistrict, the rule
// modules), the sort keys switch to it and the copy here goes away.
#pragma once

#include <array>
#include <cstdint>

class CCity;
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
int32_t OfficerStatValue(const CPerson& p, const CHouseDesign& design);
// HasTroopType12To17.
bool HasTroopType12To17(const CPerson& p);
// The secret-plan aptitude test (ruler or skill 18, then intelligence grade
// above 0 or skill 19, else one of his five plans of category 2).
bool HasSecretPlanAptitude(CGameData& db, const CPerson& p);

// --- districts and forces -------------------------------------------------------------------
// CDistrict::IsSuitableViceroy with the force's skills already collected
// (CDistrict::CollectForceSkills), so that a sort collects them once.
bool SuitableViceroy(const std::array<uint8_t, 20>& forceSkills, const CPerson& p);

// --- facilities ----------------------------------------------------------------------------------
// IsHouseActive: a design and a stage other than 0.
bool HouseActive(const CHouse& h);

// --- cities ---------------------------------------------------------------------------------------
// IsOfficerAvailable: whether an officer can take a new command.
bool OfficerAvailable(CGameData& db, const CPerson* p, bool allowKind6, bool excludeKinds7And8, bool excludeKind3);
// ListCityOfficers (count only, every filter off): the city's serving officers who can take a command.
int32_t CountAvailableCityOfficers(CGameData& db, const CCity& city);

}  // namespace SortQuery

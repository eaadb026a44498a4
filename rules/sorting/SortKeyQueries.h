// Record queries that the sort keys read and that have no home of their own in
// the tree yet: the secret-plan aptitude test and the facility activity test.
// (The stipends, officer values, viceroy test and available officers come from
// the officer rules, the small rules, CDistrict and the officer lists.)
#pragma once

class CGameData;
class CHouse;
class CPerson;

namespace SortQuery {

// The secret-plan aptitude test (ruler or skill 18, then intelligence grade
// above 0 or skill 19, else one of his five plans of category 2).
bool HasSecretPlanAptitude(CGameData& db, const CPerson& p);

// IsHouseActive (the city queries): a design in operation (build state 1).
bool HouseActive(const CHouse& h);

}  // namespace SortQuery

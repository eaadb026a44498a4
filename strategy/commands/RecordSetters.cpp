/*
 * Changes single amounts in game records and holds the result inside a fixed range. Each setter
 * looks its record up, does the arithmetic in 64 bits and narrows the value only after clamping.
 * Because nothing is reported back, a caller that needs to know whether an amount was fully
 * covered must test it beforehand.
 */
#include "strategy/commands/RecordSetters.h"

#include <algorithm>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"

namespace {

constexpr int64_t kMaxStock = 10000000;
constexpr int64_t kMaxTroops = 999999;

// Clamping before the cast is what keeps a large sum from wrapping. The upper limit has to fit in
// 32 bits itself.
int32_t Clamp(int64_t v, int64_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, hi)); }

}  // namespace

// Taking 500 from 300 stores 0, and the missing 200 is not reported. A negative amount adds gold,
// up to the limit.
void SubtractDistrictGold(CGameData& db, int32_t district, int64_t amount) {
    if (CDistrict* d = FindDistrict(db, district))
        d->Set(DistrictField::gold, Clamp(d->Get(DistrictField::gold) - amount, kMaxStock));
}
void SetDistrictGold(CGameData& db, int32_t district, int64_t amount) {
    if (CDistrict* d = FindDistrict(db, district)) d->Set(DistrictField::gold, Clamp(amount, kMaxStock));
}
void AddDistrictFood(CGameData& db, int32_t district, int64_t amount) {
    if (CDistrict* d = FindDistrict(db, district))
        d->Set(DistrictField::food, Clamp(d->Get(DistrictField::food) + amount, kMaxStock));
}
void SubtractDistrictFood(CGameData& db, int32_t district, int64_t amount) {
    if (CDistrict* d = FindDistrict(db, district))
        d->Set(DistrictField::food, Clamp(d->Get(DistrictField::food) - amount, kMaxStock));
}
void SetDistrictFood(CGameData& db, int32_t district, int64_t amount) {
    if (CDistrict* d = FindDistrict(db, district)) d->Set(DistrictField::food, Clamp(amount, kMaxStock));
}
void SubtractCityTroops(CGameData& db, int32_t city, int64_t amount) {
    if (CCity* c = FindCity(db, city)) c->Set(CityField::troops, Clamp(c->Get(CityField::troops) - amount, kMaxTroops));
}
void SetCityTroops(CGameData& db, int32_t city, int64_t amount) {
    if (CCity* c = FindCity(db, city)) c->Set(CityField::troops, Clamp(amount, kMaxTroops));
}
void AddCitySecondTroops(CGameData& db, int32_t city, int64_t amount) {
    if (CCity* c = FindCity(db, city))
        c->Set(CityField::wounded, Clamp(c->Get(CityField::wounded) + amount, kMaxTroops));
}
void SetCitySecondTroops(CGameData& db, int32_t city, int64_t amount) {
    if (CCity* c = FindCity(db, city)) c->Set(CityField::wounded, Clamp(amount, kMaxTroops));
}
void AddForceHisakuTurns(CGameData& db, int32_t force, int32_t amount) {
    CForce* f = FindForce(db, force);
    if (!f) return;
    // 10 turns plus 5 are stored as 12, and a negative amount shortens the plan down to 0.
    f->Set(ForceField::hisakuTurns, Clamp(static_cast<int64_t>(f->Get(ForceField::hisakuTurns)) + amount, 12));
    // The target's plan effects keep the longest turns of their sources.
    RecomputeForceDependencies(db);
}
void AddOfficerLoyalty(CGameData& db, int32_t officer, int32_t amount) {
    if (CPerson* p = FindPerson(db, officer))
        p->Set(PersonField::loyalty, Clamp(static_cast<int64_t>(p->Get(PersonField::loyalty)) + amount, 255));
}
// Negating INT32_MIN would overflow, so INT32_MAX stands in for it. The result is the same, since
// either amount lifts loyalty to the limit of 255.
void SubtractOfficerLoyalty(CGameData& db, int32_t officer, int32_t amount) {
    AddOfficerLoyalty(db, officer, amount == INT32_MIN ? INT32_MAX : -amount);
}

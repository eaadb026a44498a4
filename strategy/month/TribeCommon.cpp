/*
 * Turns the ids stored in game records into checked pointers or ids, so that the tribe rules can
 * chain look-ups without testing each step themselves. A foreign force id leads to its force
 * record, from there to the tribe's record, and from that to the tribe's army and foreign city;
 * the ruler and his foreign district are reached from the same force record. A missing link comes
 * out as null or -1, which the next look-up accepts as input. The remaining functions read or
 * change standings, write the contract target and the army marker, fill message tags and fit the
 * background picture.
 */
#include "strategy/month/TribeCommon.h"

#include <algorithm>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "rules/officers/OfficerLists.h"

namespace tribe {

CForeignerForce* ForeignForce(CGameData& db, int32_t foreignForce) {
    if (foreignForce < 0 || foreignForce >= kForeignTribeCount) return nullptr;
    CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(foreignForce));
    return f && f->IsValid() ? f : nullptr;
}

// The tribe's record sits at the entry named in the force's state, which need not equal the force
// id, so the id must not be used as the index directly.
CForeigner* Tribe(CGameData& db, int32_t foreignForce) {
    const CForeignerForce* f = ForeignForce(db, foreignForce);
    if (!f) return nullptr;
    const int32_t entry = f->GetState(ForceStateField::tribeEntry);
    if (entry >= kForeignTribeCount) return nullptr;  // an unsigned field
    return db.GetForeignerElement().GetForeigner(static_cast<uint32_t>(entry));
}

int32_t ArmyId(CGameData& db, int32_t foreignForce) {
    const CForeigner* t = Tribe(db, foreignForce);
    if (!t) return -1;
    const int32_t a = t->Get(ForeignerField::armyId);
    return a >= 0 && a < kForeignTribeCount ? a : -1;
}

CForeignerGunzei* Army(CGameData& db, int32_t foreignForce) {
    const int32_t a = ArmyId(db, foreignForce);
    return a < 0 ? nullptr : db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a));
}

int32_t ArmyForce(CGameData& db, const CForeignerGunzei& army) {
    const int32_t f = army.GetForeignForceId(db);
    return f >= 0 && f < kForeignTribeCount ? f : -1;
}

CForeignerDistrict* ForeignDistrict(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForeignTribeCount) return nullptr;
    CForeignerDistrict* d = db.GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

int32_t ForeignCity(CGameData& db, int32_t foreignForce) {
    const CForeigner* t = Tribe(db, foreignForce);
    if (!t) return -1;
    const int32_t c = t->Get(ForeignerField::foreignCityId);
    return c >= 0 && c < kForeignTribeCount ? c : -1;
}

// The stored id counts only if the officer look-up finds a record for it, so a result of 0 or more
// can be given to Officer again.
int32_t Ruler(CGameData& db, int32_t foreignForce) {
    const CForeignerForce* f = ForeignForce(db, foreignForce);
    if (!f) return -1;
    const int32_t r = f->Get(ForceField::ruler);
    return Officer(db, r) ? r : -1;
}

int32_t RulerForeignDistrict(CGameData& db, int32_t foreignForce) {
    // With no ruler the inner call gives -1, which Officer turns into null, so one test covers
    // both cases.
    const CPerson* r = Officer(db, Ruler(db, foreignForce));
    if (!r) return -1;
    const int32_t d = r->Get(PersonField::foreignDistrict);
    return ForeignDistrict(db, d) ? d : -1;
}

CCity* City(CGameData& db, int32_t city) {
    if (city < 0 || city >= kTribeCityCount) return nullptr;
    return db.GetCityElement().GetCity(static_cast<uint32_t>(city));
}

CPerson* Officer(CGameData& db, int32_t officer) {
    if (officer < 0 || officer >= static_cast<int32_t>(CPersonElement::kCapacity)) return nullptr;
    return db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
}

int32_t CityForce(CGameData& db, int32_t city) {
    const CCity* c = City(db, city);
    return c ? c->GetForceId() : -1;
}

int32_t FacilityValue(const CCity& city) { return city.Get(CityField::publicOrder); }

CDistrict* CityDistrict(CGameData& db, const CCity& city) {
    const int32_t d = city.Get(CityField::district);
    if (d < 0 || d >= static_cast<int32_t>(CDistrictElement::kCapacity)) return nullptr;
    CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
    return district && district->IsValid() ? district : nullptr;
}

int32_t ArmyCity(const CForeignerGunzei& army) {
    const int32_t c = army.Get(ForeignerGunzeiField::cityId);
    return c >= 0 && c < kTribeCityCount ? c : -1;
}

bool IsActive(const CForeignerGunzei& army) { return army.IsInField(); }

bool IsTribeOfficer(int32_t officer) { return officer >= kTribeOfficerFirst && officer <= kTribeOfficerLast; }

int32_t PlayerForce(CGameData& db) { return GetPlayerForceId(db); }

bool IsPlayerCity(CGameData& db, int32_t city) {
    const int32_t p = PlayerForce(db);
    // Without the p >= 0 test, a city held by nobody (-1) would count as the player's in a game
    // without a player force (also -1).
    return p >= 0 && CityForce(db, city) == p;
}

void TagForeignForce(CGameData& db, RuleRequest& request, int32_t foreignForce, int32_t slot) {
    const CForeignerForce* f = ForeignForce(db, foreignForce);
    // A missing foreign force still fills the slot, with -1.
    request.Tag(RecordKind::Kingdom, f ? f->Get(ForceField::kingdom) : -1, slot);
}

void TagArmy(CGameData& db, RuleRequest& request, const CForeignerGunzei& army, int32_t slot) {
    TagForeignForce(db, request, ArmyForce(db, army), slot);
}

}  // namespace tribe

namespace {

// Raising and lowering both end here. The 64-bit delta keeps the sum from overflowing before the
// clamp: 95 + 10 stores 100, and 4 - 9 stores 0.
void ChangeStanding(CForeigner* tribe, int32_t force, int64_t delta) {
    if (!tribe || force < 0 || force >= kTribeCityCount) return;
    const int64_t v = std::clamp<int64_t>(tribe->Get(ForeignerField::standing, force) + delta, 0, 100);
    tribe->Set(ForeignerField::standing, static_cast<int32_t>(v), force);
}

}  // namespace

void RaiseTribeStanding(CForeigner* tribe, int32_t force, int32_t amount) { ChangeStanding(tribe, force, amount); }
void LowerTribeStanding(CForeigner* tribe, int32_t force, int32_t amount) {
    // Widened before the minus sign, because negating the smallest 32-bit value would overflow.
    ChangeStanding(tribe, force, -static_cast<int64_t>(amount));
}

int32_t GetTribeStanding(const CForeigner& tribe, int32_t force) {
    if (force < 0 || force >= kTribeCityCount) return 0;
    // Clamped on reading too, so prices and haggling work with 0-100 whatever the record holds.
    return std::clamp(tribe.Get(ForeignerField::standing, force), 0, 100);
}

void SetContractTargetCity(CGameData& db, int32_t foreignForce, int32_t city) {
    CForeignerForce* f = tribe::ForeignForce(db, foreignForce);
    if (!f) return;
    // An id out of range overwrites the earlier target with -1 instead of leaving it in place.
    f->SetState(ForceStateField::requestTargetCity, city >= 0 && city < kTribeCityCount ? city : -1);
}

void SetArmyMarker(CGameData& db, int32_t army, int32_t value) {
    if (army < 0 || army >= kForeignTribeCount) return;
    db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(army))->Set(ForeignerGunzeiField::marker,
                                                                                        value);
}

BackgroundRect NegotiationBackgroundRect(int32_t screenWidth, int32_t screenHeight) {
    constexpr int64_t kW = 1280, kH = 960;
    // Negative sizes count as 0, and the 64-bit type leaves room for the products below.
    const int64_t w = std::max(0, screenWidth), h = std::max(0, screenHeight);
    BackgroundRect r;
    // Compares the two aspect ratios by cross-multiplying, which avoids a division. A 1024 x 1024
    // screen gives 983040 < 1310720, so the height stays 1024, the width becomes 1365 and x is
    // -170.
    if (w * kH < h * kW) {
        // Taller than the picture: full height, cut left and right.
        r.height = static_cast<int32_t>(h);
        r.width = static_cast<int32_t>(h * kW / kH);
        r.x = static_cast<int32_t>((w - r.width) / 2);
    } else {
        // The screen is as wide as the picture or wider: full width, cut above and below. For 1920
        // x 1080 the height becomes 1440 and y is -180; a 4:3 screen gets an offset of 0.
        r.width = static_cast<int32_t>(w);
        r.height = static_cast<int32_t>(w * kH / kW);
        r.y = static_cast<int32_t>((h - r.height) / 2);
    }
    return r;
}

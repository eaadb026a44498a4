#include "data/records/Army.h"

#include <algorithm>
#include <cstdint>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "engine/Saturate.h"

namespace {

constexpr int32_t kPlanFastReturn = 4;

}  // namespace

// --- owners ------------------------------------------------------------------------------

int32_t CGunzei::GetForceId() const {
    const int32_t d = Get(GunzeiField::districtId);
    const CDistrict* district = d >= 0 ? Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    if (!district) return -1;
    const int32_t f = district->Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

CForce* CGunzei::GetForce() const {
    const int32_t f = GetForceId();
    CForce* force = f >= 0 ? Db().GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    return force && force->IsValid() ? force : nullptr;
}

int32_t CGunzei::GetForeignForceId() const {
    const int32_t d = Get(GunzeiField::foreignDistrictId);
    const CForeignerDistrict* district =
        d >= 0 ? Db().GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(d)) : nullptr;
    if (!district) return -1;
    const int32_t f = district->Get(ForeignerDistrictField::force);
    return Db().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) ? f : -1;
}

CForeignerForce* CGunzei::GetForeignForce() const {
    const int32_t f = GetForeignForceId();
    return f >= 0 ? Db().GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(f)) : nullptr;
}

const char* CGunzei::GetLeaderName() const {
    const int32_t leader = Get(GunzeiField::leaderId);
    const CPerson* p = leader >= 0 ? Db().GetPersonElement().GetPerson(static_cast<uint32_t>(leader)) : nullptr;
    return p ? p->GetFullName() : "";
}

// --- units -------------------------------------------------------------------------------

int32_t CGunzei::CountUnits() const {
    int32_t n = 0;
    for (int s = 0; s < kArmyUnitSlots; ++s)
        if (GetUnitId(s) != -1) ++n;
    return n;
}

int32_t CGunzei::CountUnitsOfHeika(int32_t heika) const {
    int32_t n = 0;
    CButaiElement& units = Db().GetButaiElement();
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        const int32_t u = GetUnitId(s);
        const CButai* unit = u >= 0 ? units.GetButai(static_cast<uint32_t>(u)) : nullptr;
        if (unit && unit->Get(ButaiField::heikaId) == heika) ++n;
    }
    return n;
}

int32_t CGunzei::AddUnit(int32_t unitId) {
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        if (GetUnitId(s) != -1) continue;
        Set(GunzeiField::unitIds, unitId, s);
        CGameData& db = Db();
        const CButai* unit = unitId >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(unitId)) : nullptr;
        const int32_t leader = unit ? unit->Get(ButaiField::leaderId) : -1;
        if (CPerson* p = leader >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(leader)) : nullptr)
            p->SetLocationArmy(index_);
        return s;
    }
    return -1;
}

void CGunzei::Reset() {
    CButaiElement& units = Db().GetButaiElement();
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        const int32_t u = GetUnitId(s);
        if (CButai* unit = u >= 0 ? units.GetButai(static_cast<uint32_t>(u)) : nullptr) unit->ResetForArmy();
        Set(GunzeiField::unitIds, -1, s);
    }
    ClearRecord();
    Set(GunzeiField::adjutantId, -1);
    Set(GunzeiField::foreignDistrictId, -1);
    for (int i = 0; i < GunzeiField::counters.count; ++i) Set(GunzeiField::counters, 0, i);
    armyLink_ = 0;
}

void CButai::ResetForArmy() {
    Set(ButaiField::heikaId, 0);
    Set(ButaiField::troops, 0);
    Set(ButaiField::wounded, 0);
    Set(ButaiField::unitMorale, 100);
    Set(ButaiField::unitState, -1);
    Set(ButaiField::unitArmyLink, -1);
    Set(ButaiField::unitFlag, 0);
}

void CGunzei::ClearRecord() {
    for (int s = 0; s < kArmyUnitSlots; ++s) Set(GunzeiField::unitIds, -1, s);
    Set(GunzeiField::leaderId, -1);
    Set(GunzeiField::districtId, -1);
    Set(GunzeiField::cityId, -1);
    Set(GunzeiField::targetCityId, -1);
    Set(GunzeiField::amount12, 0);
    Set(GunzeiField::reserveTroops, 0);
    Set(GunzeiField::amount14, 0);
    Set(GunzeiField::requestCityId, -1);
    Set(GunzeiField::routeStepA, -1);
    Set(GunzeiField::routeStepB, -1);
}

void CGunzei::SubtractReserveTroops(int32_t n) {
    const int64_t v = static_cast<int64_t>(Get(GunzeiField::reserveTroops)) - n;
    Set(GunzeiField::reserveTroops, zngl::SaturateToInt32(std::clamp<int64_t>(v, 0, kArmyReserveMax)));
}

// --- the collection ------------------------------------------------------------------------

CGunzei* CGunzeiElement::FindFreeGunzei() {
    for (uint32_t i = 0; i < kCapacity; ++i)
        if (objects_[i].IsFree()) return &objects_[i];
    return nullptr;
}

void CGunzeiElement::Reset() {
    TRecordElement::Reset();
    NumberArmies();
    for (auto& g : objects_) {
        g.SetArmyFlag(1);
        g.SetArmyLink(0);
    }
}

// --- force rate ------------------------------------------------------------------------------

int32_t GetForceRate(CGameData& db, int32_t forceId, int32_t rateFlag, int32_t planFlag) {
    const CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
    if (!force || !force->IsValid()) return 0;
    const int64_t t = RuleForceTechValue(*force, 10);
    const int64_t b = GetAdjustParamValue(290);
    const int64_t d = planFlag ? GetAdjustParamValue(633) : GetAdjustParamValue(314);
    const int64_t e = rateFlag ? GetAdjustParamValue(431) : 100;
    const int64_t f = planFlag ? GetAdjustParamValue(441) : 100;
    return zngl::SaturateToInt32(f * ((100 - t * d) * b * e / 100) / 100);
}

int32_t ScaleByForceRate(CGameData& db, int32_t a, int32_t forceId, int32_t planFlag, int32_t rateFlag) {
    if (a == 0) return 0;
    int64_t ok = 1;
    const CForce* force = forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
    if (planFlag && force && force->IsValid() && force->GetActiveHisaku() == kPlanFastReturn &&
        force->Get(ForceField::hisakuBoosted) != 0)
        ok = 0;
    const int64_t v = static_cast<int64_t>(a) * GetForceRate(db, forceId, rateFlag, planFlag) / 100 * ok;
    return zngl::SaturateToInt32(std::max(v, ok));
}

int32_t GetObjectIndex(const CObject* object, const CObject* first, std::size_t stride) {
    if (!object || !first || stride == 0 || object->GetKind() != first->GetKind()) return 0;
    const auto a = reinterpret_cast<std::uintptr_t>(object);
    const auto b = reinterpret_cast<std::uintptr_t>(first);
    const std::intptr_t distance = static_cast<std::intptr_t>(a - b);
    return static_cast<int32_t>(distance / static_cast<std::intptr_t>(stride));
}

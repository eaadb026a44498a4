#include "rules/military/ActionUnitEnd.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/text/SjisTexts.h"
#include "rules/cities/CityQueries.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"

namespace {

constexpr int32_t kDisbandMessageProduction = 5038;
constexpr int32_t kDisbandMessagePlan = 5039;
constexpr int32_t kDisbandMessageResearch = 5040;
constexpr int32_t kPlanRefundGold = 3;

CActionUnit* FindUnit(CGameData& db, int32_t id) {
    return id >= 0 ? db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(id)) : nullptr;
}
CDistrict* FindDistrictRecord(CGameData& db, int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(CDistrictElement::kCapacity)) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}
CCity* CityOrNull(CGameData& db, int32_t id) { return id >= 0 && id < kCityCount ? FindCity(db, id) : nullptr; }

// A place code as the officer record stores it: a city id, or nowhere when
// there is no such city.
int32_t CityPlace(const CCity* city) { return city ? city->GetId() : -1; }

// Removes the officer from the officer lists of the city he resolves to (the
// serving roster through the roster operation).
void LeaveCityLists(CPerson& p, CCity& city, int32_t quiet) {
    const int32_t id = p.GetId();
    if (city.IsServingHere(id)) RuleRemoveOfficerFromCity(p, city, quiet);
    for (CityOfficerList list : {CityOfficerList::Prisoners, CityOfficerList::Free, CityOfficerList::Undiscovered})
        if (city.ListHasOfficer(list, id)) city.RemoveOfficerFromList(list, id);
}

// The member stands at the place (a city id or -1). The place field is
// written as it is when he already resolves to that city (a member of a unit
// of that city); when he resolves to another city the status operation moves
// him there with his lists, so the run-time lists stay as a rebuild gives them.
void PlaceMember(CGameData& db, int32_t officer, int32_t place, int32_t quiet) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    const int32_t before = GetOfficerCityId(db, officer);
    const int32_t beforeForeign = GetOfficerForeignCityId(db, officer);
    const int32_t status = p->GetStatus();
    const bool listed = before >= 0 || beforeForeign >= 0;
    if (!listed || (before == place && place >= 0)) {
        p->Set(PersonField::location, place);
        return;
    }
    if (place >= 0) {
        SetOfficerStatus(db, officer, status, place, quiet);
        // A status whose step keeps the place (none of 1-4) still gets the place.
        if (p->Get(PersonField::location) != place && status != 5) p->Set(PersonField::location, place);
        return;
    }
    // Nowhere: out of the lists of the city he stood in.
    if (CCity* old = CityOrNull(db, before)) LeaveCityLists(*p, *old, quiet);
    if (beforeForeign >= 0 && p->IsServing()) RuleRemovePersonFromForeignCity(*p, beforeForeign);
    p->Set(PersonField::location, -1);
}

std::array<int32_t, kActionUnitMembers> MembersOf(const CActionUnit& unit) {
    std::array<int32_t, kActionUnitMembers> m{};
    for (int i = 0; i < kActionUnitMembers; ++i) m[static_cast<std::size_t>(i)] = unit.GetMemberId(i);
    return m;
}

// The member stands in another group than this unit: an army he was lent to
// (the unit waits suspended for him) or another unit. That group still lists
// him, so ending this unit leaves him where he is; he comes back with it.
bool StandsInAnotherGroup(CGameData& db, const CActionUnit& unit, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return false;
    int32_t index = -1;
    switch (ClassifyPlaceCode(p->Get(PersonField::location), &index)) {
        case PlaceKind::Army:
        case PlaceKind::ForeignArmy: return true;
        case PlaceKind::ActionUnit: return index != unit.GetIndex();
        default: return false;
    }
}

void PlaceMembersAndRelease(CGameData& db, CActionUnit& unit, int32_t place, int32_t quiet) {
    for (int32_t m : MembersOf(unit))
        if (m >= 0 && !StandsInAnotherGroup(db, unit, m)) PlaceMember(db, m, place, quiet);
    unit.Release();
}

bool IsPlayerForce(const CForce* f) { return f && f->Get(ForceField::isPlayer) != 0; }

// The 20-bit carried amounts of an army read as signed values.
int32_t ArmyCarried(const CGunzei& army, int i) {
    const int32_t raw = army.Get(GunzeiField::counters, i);
    return raw >= (1 << 19) ? raw - (1 << 20) : raw;
}

void AddWounded(CCity& city, int64_t n) {
    const int64_t v = std::clamp<int64_t>(static_cast<int64_t>(city.Get(CityField::wounded)) + n, 0, 999999);
    city.Set(CityField::wounded, static_cast<int32_t>(v));
}

void AddTroopsClamped(CCity& city, int64_t n) {
    const int64_t v = std::clamp<int64_t>(static_cast<int64_t>(city.Get(CityField::troops)) + n, 0, 999999);
    city.Set(CityField::troops, static_cast<int32_t>(v));
}

}  // namespace

void DisbandActionUnit(CGameData& db, int32_t unitId, int32_t quiet) {
    CActionUnit* unit = FindUnit(db, unitId);
    if (!unit) return;
    // 1.
    CCity* city = CityOrNull(db, unit->Get(ActionUnitField::homeCity));
    const int32_t place = CityPlace(city);
    CDistrict* district = FindDistrictRecord(db, unit->Get(ActionUnitField::district));
    // 2.
    if (!district) {
        PlaceMembersAndRelease(db, *unit, place, quiet);
        return;
    }
    const int32_t command = unit->GetCommand();
    const int32_t target = unit->Get(ActionUnitField::target);
    // 3. What the player's district hears.
    const CForce* force = FindForce(db, district->Get(DistrictField::force));
    if (!quiet && IsPlayerForce(force)) {
        RuleRequest request;
        if (command == kCommandMakeWeapons) {
            const char* what = nullptr;
            if (unit->Get(ActionUnitField::amount01, 0) > 0) what = SJ("衝車");
            else if (unit->Get(ActionUnitField::amount01, 1) > 0) what = SJ("投石");
            if (what) {
                request.Init(kDisbandMessageProduction);
                request.Tag(RecordKind::City, place, 0).Text(0, what);
            }
        } else if (command == kCommandDevelopHisaku) {
            request.Init(kDisbandMessagePlan);
            request.Tag(RecordKind::City, place, 0).Tag(RecordKind::Hisaku, target, 0);
        } else if (command == kCommandResearch) {
            request.Init(kDisbandMessageResearch);
            request.Tag(RecordKind::City, place, 0).Tag(RecordKind::Technology, target, 0);
        }
        if (request.messageId >= 0) ShowRuleRequest(db, request);
    }
    // 4. Refunds and returns.
    if (city) {
        switch (command) {
            case kCommandDevelopHisaku: {
                const bool plan = target >= 0 && db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(target));
                district->Add(DistrictField::gold, plan ? kPlanRefundGold : 0);
                break;
            }
            case kCommandResearch:
                district->Add(DistrictField::gold, CityResearchCost(db, *city, target));
                break;
            case kCommandTransport:
            case kCommandReturn:
                // A "none" (-1) cargo brings nothing back.
                AddCityTroops(*city, std::max(unit->Get(ActionUnitField::troops), 0));
                for (int k = 0; k < kActionUnitAmountKinds; ++k) city->AddAmount(k, std::max(unit->GetAmount(k), 0));
                break;
            default: break;
        }
    }
    // 5.
    PlaceMembersAndRelease(db, *unit, place, quiet);
}

void UnloadArmyGoods(CGameData& db, CGunzei& army, CCity* city) {
    if (!city) city = CityOrNull(db, army.Get(GunzeiField::cityId));
    if (!city) return;
    for (int i = 0; i < GunzeiField::counters.count; ++i) city->AddAmount(2 + i, ArmyCarried(army, i));
}

void ReturnArmyToCity(CGameData& db, int32_t armyId, int32_t targetCity, int32_t quiet) {
    // 1.
    CGunzei* army = armyId >= 0 ? db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(armyId)) : nullptr;
    if (!army) return;
    CCity* own = CityOrNull(db, army->Get(GunzeiField::cityId));
    if (!own) return;
    CCity* target = CityOrNull(db, targetCity);
    CButaiElement& troopUnits = db.GetButaiElement();
    std::array<CButai*, kArmyUnitSlots> units{};
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        const int32_t u = army->GetUnitId(s);
        units[static_cast<std::size_t>(s)] = u >= 0 ? troopUnits.GetButai(static_cast<uint32_t>(u)) : nullptr;
    }

    // 2. Troops, wounded, siege engines and goods.
    int64_t unitTroops = 0;
    int64_t unitWounded = 0;
    for (const CButai* b : units) {
        if (!b) continue;
        unitTroops += b->Get(ButaiField::troops);
        unitWounded += b->Get(ButaiField::wounded);
    }
    CCity& into = target ? *target : *own;
    AddTroopsClamped(into, army->Get(GunzeiField::amount12));
    AddTroopsClamped(into, unitTroops);
    AddWounded(into, army->Get(GunzeiField::reserveTroops));
    AddWounded(into, unitWounded);
    into.AddAmount(0, army->CountUnitsOfHeika3());
    into.AddAmount(1, army->CountUnitsOfHeika4());
    UnloadArmyGoods(db, *army, target);

    // 3. The unit leaders stand in the army's own city.
    std::vector<int32_t> listed;
    const int32_t ownId = own->GetId();
    for (CButai* b : units) {
        if (!b) continue;
        const int32_t officer = b->Get(ButaiField::leaderId);
        if (officer < 0 || officer >= kPersonCount) continue;
        if (CPerson* p = FindPerson(db, officer)) {
            listed.push_back(officer);
            SetOfficerStatus(db, officer, p->GetStatus(), ownId, quiet);
        }
        b->Set(ButaiField::troops, 0);
        b->Set(ButaiField::wounded, 0);
    }
    // 4. The second officer of the army (the record's word 15).
    const int32_t second = army->Get(GunzeiField::adjutantId);
    if (second >= 0 && second < kPersonCount)
        if (CPerson* p = FindPerson(db, second)) {
            listed.push_back(second);
            SetOfficerStatus(db, second, p->GetStatus(), ownId, quiet);
        }
    // 5.
    army->Set(GunzeiField::leaderId, -1);
    RestoreSuspendedUnits(db, ownId);
    // Units of other cities that lent officers to this army cannot take them
    // back here: they end, or they would still list officers standing elsewhere.
    ReleaseSuspendedUnitsOf(db, listed, ownId);
    // 6. Units taken back in the own city do not go on to another target city.
    if (target && target != own) {
        for (int32_t officer : listed) {
            const CPerson* p = FindPerson(db, officer);
            int32_t index = -1;
            if (!p || ClassifyPlaceCode(p->Get(PersonField::location), &index) != PlaceKind::ActionUnit) continue;
            if (CActionUnit* unit = FindUnit(db, index)) PlaceMembersAndRelease(db, *unit, ownId, quiet);
        }
    }
    // 7. On into the target city. A target that is the army's own city is
    // reached already: moving the officers again would take the members of
    // the units restored in step 5 back out of them.
    if (target && target != own) {
        const int32_t targetDistrict = target->Get(CityField::district);
        const bool otherDistrict = targetDistrict != own->Get(CityField::district);
        for (int32_t officer : listed) {
            const CPerson* p = FindPerson(db, officer);
            if (!p) continue;
            const int32_t status = p->GetStatus();
            if (otherDistrict) RuleMoveOfficer(db, status, officer, targetDistrict, target->GetId(), 0, 0, 0, -1);
            else SetOfficerStatus(db, officer, status, target->GetId(), 0);
        }
    }
    // 8. The troop units go idle and the slot is cleared.
    army->Reset();
}

void DissolveArmyOfEndingForce(CGameData& db, int32_t armyId, int32_t quiet) {
    const CGunzei* army = armyId >= 0 ? db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(armyId)) : nullptr;
    CCity* city = army ? CityOrNull(db, army->Get(GunzeiField::cityId)) : nullptr;
    if (!city) return;
    const int32_t troops = city->Get(CityField::troops);
    const int32_t wounded = city->Get(CityField::wounded);
    ReturnArmyToCity(db, armyId, -1, quiet);
    city->Set(CityField::troops, troops);
    city->Set(CityField::wounded, wounded);
}

void ReleaseSuspendedUnitsOf(CGameData& db, std::span<const int32_t> officers, int32_t keepCity) {
    if (officers.empty()) return;
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t i = 0; i < CActionUnitElement::kCapacity; ++i) {
        CActionUnit* unit = units.GetActionUnit(i);
        if (!unit || !unit->InUse() || !unit->Get(ActionUnitField::suspended)) continue;
        const int32_t home = unit->Get(ActionUnitField::homeCity);
        if (keepCity >= 0 && home == keepCity) continue;
        const auto members = MembersOf(*unit);
        const bool lent = std::any_of(members.begin(), members.end(), [&](int32_t m) {
            return m >= 0 && std::find(officers.begin(), officers.end(), m) != officers.end();
        });
        if (!lent) continue;
        // The members who stayed with the unit stand in its city again.
        const int32_t code = PlaceCode::kActionUnit + unit->GetIndex();
        for (int32_t m : members) {
            CPerson* p = m >= 0 ? FindPerson(db, m) : nullptr;
            if (p && p->Get(PersonField::location) == code) PlaceMember(db, m, CityPlace(CityOrNull(db, home)), 1);
        }
        unit->Release();
    }
}

void TakeOfficerOutOfArmy(CGameData& db, int32_t officer, int32_t quiet) {
    CPerson* p = FindPerson(db, officer);
    if (!p) return;
    int32_t index = -1;
    if (ClassifyPlaceCode(p->Get(PersonField::location), &index) != PlaceKind::Army) return;
    CGunzei* army = index >= 0 ? db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index)) : nullptr;
    if (!army || army->IsFree()) return;
    // His soldiers march on without him: they come back with the army.
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        if (army->GetUnitId(s) != officer) continue;
        if (CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(officer))) {
            const auto add = [&](const FieldSpec& f, int32_t n) {
                const int64_t v = int64_t{army->Get(f)} + std::max(n, 0);
                army->Set(f, static_cast<int32_t>(std::clamp<int64_t>(v, 0, kArmyReserveMax)));
            };
            add(GunzeiField::amount12, unit->Get(ButaiField::troops));
            add(GunzeiField::reserveTroops, unit->Get(ButaiField::wounded));
            unit->ResetForArmy();
        }
        army->RemoveUnitAt(s, quiet, 0);
    }
    if (army->Get(GunzeiField::adjutantId) == officer) army->RemoveAdjutant(0);
    // He stands in the army's city (whose roster keeps him while he marches).
    PlaceMember(db, officer, CityPlace(CityOrNull(db, army->Get(GunzeiField::cityId))), 1);
    // A unit that lent him waits for him no longer.
    const int32_t lent[1] = {officer};
    ReleaseSuspendedUnitsOf(db, lent, -1);
    // An army without units or a leader ends in its own city (one without
    // a city of its own is cleared where it is).
    const auto end = [&] {
        ReturnArmyToCity(db, index, -1, quiet);
        if (army->IsFree()) return;
        army->RemoveAdjutant(1);
        army->Reset();
    };
    if (army->CountUnits() == 0) {
        end();
        return;
    }
    if (army->Get(GunzeiField::leaderId) != officer) return;
    std::array<int32_t, kArmyUnitSlots> leaders{};
    std::size_t n = 0;
    for (int s = 0; s < kArmyUnitSlots; ++s) {
        const int32_t u = army->GetUnitId(s);
        const CButai* unit = u >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(u)) : nullptr;
        const int32_t leader = unit ? unit->Get(ButaiField::leaderId) : -1;
        if (leader >= 0 && FindPerson(db, leader)) leaders[n++] = leader;
    }
    const int32_t next = PickBestLeader(db, std::span<const int32_t>(leaders.data(), n), 1);
    if (next >= 0) army->Set(GunzeiField::leaderId, next);
    else end();
}

void EndCityWorkOfOtherForces(CGameData& db, int32_t cityId, int32_t newForce, int32_t quiet) {
    if (!CityOrNull(db, cityId)) return;
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t i = 0; i < CActionUnitElement::kCapacity; ++i) {
        CActionUnit* unit = units.GetActionUnit(i);
        if (!unit || !unit->InUse() || unit->Get(ActionUnitField::homeCity) != cityId) continue;
        const int32_t command = unit->GetCommand();
        if (command < kCommandRaiseGold || command > kCommandFame) continue;
        const int32_t force = unit->GetForceId();
        if (force >= 0 && force == newForce) continue;
        RuleDisbandActionUnit(db, unit->GetIndex(), quiet);
    }
}

void EndUnitOfOfficerLeavingForce(CGameData& db, int32_t officer, int32_t newForce, int32_t quiet) {
    const CPerson* p = FindPerson(db, officer);
    const CActionUnit* unit = p ? p->GetActionUnit() : nullptr;
    if (!unit || !unit->InUse()) return;
    const int32_t force = unit->GetForceId();
    if (force >= 0 && force == newForce) return;
    RuleDisbandActionUnit(db, unit->GetIndex(), quiet);
}

void RestoreSuspendedUnits(CGameData& db, int32_t cityId) {
    CCity* city = CityOrNull(db, cityId);
    if (!city) return;
    // 1. A unit one of whose members still marches with an army stays
    // suspended: that army has not come back yet (another army of the same
    // battle may return to the city first), and taking the member back now
    // would leave him listed by the army and, once it returns, standing in
    // the city while the unit still lists him.
    const auto withAnArmy = [&](const CActionUnit& unit) {
        for (int32_t m : MembersOf(unit)) {
            const CPerson* p = m >= 0 ? FindPerson(db, m) : nullptr;
            if (p && ClassifyPlaceCode(p->Get(PersonField::location)) == PlaceKind::Army) return true;
        }
        return false;
    };
    std::vector<CActionUnit*> listed;
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t i = 0; i < CActionUnitElement::kCapacity; ++i) {
        CActionUnit* unit = units.GetActionUnit(i);
        if (!unit || !unit->InUse() || unit->Get(ActionUnitField::homeCity) != cityId) continue;
        if (!unit->Get(ActionUnitField::suspended) || withAnArmy(*unit)) continue;
        unit->Set(ActionUnitField::suspended, 0);
        listed.push_back(unit);
    }
    // 2.
    const int32_t cityForce = city->GetForceId();
    for (CActionUnit* unit : listed) {
        const auto members = MembersOf(*unit);
        // A member serving another force than the city's cannot go back into
        // the unit: the unit ends as when a member is missing, or it would
        // list an officer who stands in the city.
        bool allServing = true;
        for (int32_t m : members) {
            if (m < 0) continue;
            const CPerson* p = FindPerson(db, m);
            if (!city->IsServingHere(m) || !p || p->GetForceId() != cityForce) allServing = false;
        }
        if (!allServing) {
            for (int32_t m : members)
                if (m >= 0 && city->IsServingHere(m)) PlaceMember(db, m, cityId, 1);
            unit->Release();
            continue;
        }
        for (int32_t m : members) {
            CPerson* p = m >= 0 ? FindPerson(db, m) : nullptr;
            if (p && p->GetForceId() == cityForce)
                p->Set(PersonField::location, PlaceCode::kActionUnit + unit->GetIndex());
        }
    }
}

void InstallActionUnitEndHooks(RuleHooks& hooks) {
    hooks.disbandActionUnit = [](CGameData& db, int32_t unit, int32_t quiet) { DisbandActionUnit(db, unit, quiet); };
}

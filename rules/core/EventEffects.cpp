/*
 * Applies large changes to forces, cities and officers by combining the shared district, transfer
 * and officer operations, without a force map. Ids and rosters are copied before the operations
 * that alter them, and units are disbanded before their officers change place. Founding a force is
 * the longest path: it first settles the districts that would lose their leader or city, then
 * moves the city and its founder into a new district, and finally refreshes the links and cut-off
 * marks that depend on ownership.
 */
#include "rules/core/EventEffects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityTransfer.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/Distances.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"

namespace {

constexpr int32_t kDistricts = 40;
// A district record with this value in its force field is free to be taken for a new district.
constexpr int32_t kFreeDistrict = 127;

// The district operations as the events use them: quietly, without a map.
void Reassign(CGameData& db, int32_t removed, int32_t kept) { ReassignDistrictCities(db, removed, kept); }
void Dissolve(CGameData& db, int32_t district) { DissolveDistrict(db, district, 1, nullptr); }
// The 0 means the city's officers do not go along with it but flee or are captured; the last 1
// marks a part of a larger operation, so the isolation update is left out.
void Transfer(CGameData& db, int32_t city, int32_t district) { TransferCityToDistrict(db, city, district, 1, 0, 1, nullptr); }
void CancelTargets(CGameData& db, std::span<const int32_t> cities) { CancelDistrictTargets(db, cities, {}, 0, 1); }

// The district of the officer's place when he stands in a city of it.
int32_t CityDistrict(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? c->Get(CityField::district) : -1;
}

// Returns ids rather than walking the live roster, so that callers can move officers while they
// loop.
std::vector<int32_t> ServingOf(const CCity& city) {
    std::vector<int32_t> ids;
    const int32_t n = city.GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < n; ++i)
        if (const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i)) ids.push_back(p->GetId());
    return ids;
}

void DisbandUnitOf(CGameData& db, const CPerson& p) {
    if (const CActionUnit* unit = p.GetActionUnit(); unit && unit->InUse())
        RuleDisbandActionUnit(db, unit->GetIndex(), 1);
}

// The district of the city where the force's ruler stands; -1 when he stands in no city.
int32_t RulerDistrict(CGameData& db, const CForce& f) {
    const CPerson* r = FindPerson(db, f.Get(ForceField::ruler));
    return r ? CityDistrict(db, r->GetCityId()) : -1;
}

// Takes the officer out of his city's officer list (the roster through the
// roster operation) and out of his district's captive list.
void LeaveLists(CGameData& db, CPerson& p) {
    CCity* city = p.GetCity();
    // An officer who stands in no city is left as he is; the captive list of his district is not
    // looked at either.
    if (!city) return;
    const int32_t id = p.GetId();
    if (city->IsServingHere(id)) RuleRemoveOfficerFromCity(p, *city, 1);
    for (CityOfficerList list : {CityOfficerList::Prisoners, CityOfficerList::Free, CityOfficerList::Undiscovered})
        if (city->ListHasOfficer(list, id)) city->RemoveOfficerFromList(list, id);
    if (p.IsPrisoner())
        if (CDistrict* d = FindDistrict(db, p.Get(PersonField::district)); d && d->HasCapturedOfficer(id))
            RuleRemoveCapturedOfficer(*d, id);
}

}  // namespace

void EndForceByEvent(CGameData& db, int32_t force, int32_t district) {
    CForce* f = FindForce(db, force);
    CDistrict* d = FindDistrict(db, district);
    if (!f || !d) return;
    int32_t count = 0;
    CDistrict* const* list = f->GetDistricts(&count);
    // The ids are collected first because reassigning a district changes the force's list. Once
    // the others have been merged into the given district, dissolving that one ends the force's
    // last holding.
    std::vector<int32_t> others;
    for (int32_t i = 0; i < count && list && list[i]; ++i)
        if (list[i]->GetId() != district) others.push_back(list[i]->GetId());
    for (int32_t other : others) Reassign(db, other, district);
    Dissolve(db, district);
    f->RebuildDistricts();
}

void AbandonCityByEvent(CGameData& db, int32_t cityId) {
    SettleDeferredDistricts(db);  // districts change below
    const CCity* city = FindCity(db, cityId);
    if (!city) return;
    // Force and district are read now, since the city no longer tells them once it is abandoned.
    const int32_t force = city->GetForceId();
    const int32_t district = city->Get(CityField::district);
    // A force on its last city ends as a whole. An ownerless city has no force to find and takes
    // the path below.
    if (FindForce(db, force) && CountForceCities(db, force) <= 1) {
        // Its groups dissolve into the city, then the city is abandoned.
        EndForceByEvent(db, force, district);
        return;
    }
    // Has to run while the force still holds the city, because it picks another city of the same
    // force as the new home.
    KeepAwayGroupsOfAbandonedCity(db, cityId);
    AbandonCity(db, cityId);
    // The district is dissolved only if this was its last city; otherwise it carries on with the
    // rest.
    if (const CDistrict* d = FindDistrict(db, district); d && FindForce(db, force) && d->GetCityCount() == 0)
        Dissolve(db, district);
}

void FoundForceByEvent(CGameData& db, int32_t force, int32_t officer, int32_t cityId, int32_t gold, int32_t food,
                       int32_t troops) {
    CPerson* o = FindPerson(db, officer);
    CCity* city = FindCity(db, cityId);
    CForce* f = force >= 0 && force < kForceCount ? db.GetForceElement().GetForce(static_cast<uint32_t>(force)) : nullptr;
    if (!o || !city || !f) return;

    // The city's holder keeps its districts led from the ruler's district.
    if (CDistrict* cd = FindDistrict(db, city->Get(CityField::district)))
        if (const CForce* holder = FindForce(db, cd->GetForceId())) {
            const CPerson* r = FindPerson(db, holder->Get(ForceField::ruler));
            const CCity* rc = r ? r->GetCity() : nullptr;
            if (rc && rc->Get(CityField::district) != cd->GetId())
                Reassign(db, cd->GetId(), rc->Get(CityField::district));
        }
    // The founder is about to leave the district he leads, so it is merged into his ruler's
    // district first. Nothing happens if he is in the ruler's district already or the ruler stands
    // in no city.
    if (o->IsViceroy())
        if (const CForce* own = o->GetForce()) {
            const int32_t rd = RulerDistrict(db, *own);
            if (rd >= 0 && rd != o->Get(PersonField::district)) Reassign(db, o->Get(PersonField::district), rd);
        }
    if (CForce* own = o->GetForce()) {
        const CPerson* r = FindPerson(db, own->Get(ForceField::ruler));
        const CDistrict* rd = r ? FindDistrict(db, r->Get(PersonField::district)) : nullptr;
        // The founder's own ruler stands in this city and it is his district's only one, so losing
        // it would leave that district empty while the force has others. One of those is merged in
        // first: if neighbouring city 9 belongs to the force's district 4, district 4 joins the
        // ruler's.
        if (r && rd && r->GetCityId() == cityId && rd->GetCityCount() == 1 && own->GetDistrictCount() > 1) {
            int32_t merged = -1;
            for (int k = 0; k < 6 && merged < 0; ++k) {
                const CCity* n = FindCity(db, city->Get(CityField::neighbours, k));
                if (n && n->GetForceId() == own->GetId() && n->Get(CityField::district) != rd->GetId())
                    merged = n->Get(CityField::district);
            }
            // No neighbouring city qualified, so the first district not led by the ruler is taken.
            if (merged < 0) {
                int32_t count = 0;
                CDistrict* const* list = own->GetDistricts(&count);
                for (int32_t i = 0; i < count && list && list[i] && merged < 0; ++i)
                    if (!list[i]->IsLedByRuler()) merged = list[i]->GetId();
            }
            if (merged >= 0) Reassign(db, merged, rd->GetId());
        }
    }
    const std::vector<int32_t> serving = ServingOf(*city);
    for (int32_t id : serving)
        if (const CPerson* p = FindPerson(db, id)) DisbandUnitOf(db, *p);
    // The founder is handled separately because he need not serve in this city.
    DisbandUnitOf(db, *o);

    if (const CForce* holder = FindForce(db, city->GetForceId())) {
        // Former officers go to their ruler's city, or, if he stands here or nowhere, to the first
        // of the force's other cities after sorting. With no other city the home stays this one.
        int32_t home = cityId;
        const CPerson* r = FindPerson(db, holder->Get(ForceField::ruler));
        const int32_t rulerCity = r ? r->GetCityId() : -1;
        if (rulerCity >= 0 && rulerCity != cityId) {
            home = rulerCity;
        } else {
            std::array<int32_t, 40> ids{};
            const int32_t n = ListForceCityIds(db, holder->GetId(), ids);
            std::vector<int32_t> others;
            for (int32_t i = 0; i < n; ++i)
                if (ids[static_cast<std::size_t>(i)] != cityId) others.push_back(ids[static_cast<std::size_t>(i)]);
            if (!others.empty()) {
                // The sort takes no reference district as an argument, so it is set beforehand; -1
                // stands for a missing ruler.
                SetSortReferenceDistrict(r ? r->Get(PersonField::district) : -1);
                static constexpr int32_t kKeys[] = {32, 0};
                static constexpr int32_t kAscending[] = {0, 1};
                SortCityList(db, others, kKeys, kAscending);
                home = others.front();
            }
        }
        // A founder serving here is sent off with the others and brought back by the move further
        // down.
        for (int32_t id : ServingOf(*city)) SetOfficerStatus(db, id, 3, home, 0);
    }

    f->Set(ForceField::ruler, std::clamp(officer, 0, 1499));
    // Both sides keep their own record of a relation, so each pair is reset in both directions.
    // The force's entry for itself is reset too, before the loop skips on.
    for (int32_t i = 0; i < kForceCount; ++i) {
        f->SetRelationValue(50, i);
        f->SetAllianceMonths(0, i);
        f->SetCeasefireMonths(0, i);
        CForce* other = db.GetForceElement().GetForce(static_cast<uint32_t>(i));
        if (!other || i == force) continue;
        other->SetRelationValue(50, force);
        other->SetAllianceMonths(0, force);
        other->SetCeasefireMonths(0, force);
    }

    int32_t slot = -1;
    for (int32_t d = 0; d < kDistricts && slot < 0; ++d) {
        const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
        if (district && district->Get(DistrictField::force) == kFreeDistrict) slot = d;
    }
    if (slot < 0) return;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(slot));
    // The record may have been used before, so its fields are rewritten and its lists emptied
    // before the new city goes in.
    d->Set(DistrictField::id, slot);
    d->Set(DistrictField::force, force);
    d->Set(DistrictField::viceroy, officer);
    d->Set(DistrictField::gold, gold);
    d->Set(DistrictField::food, food);
    d->Set(DistrictField::conquestPolicy, 0);
    d->Set(DistrictField::transportPolicy, 0);
    d->Set(DistrictField::conquestTarget, -1);
    d->Set(DistrictField::transportTarget, -1);
    for (int i = 0; i < DistrictField::orders.count; ++i) d->Set(DistrictField::orders, 0, i);
    d->ClearCities();
    d->ClearCapturedOfficers();
    f->AddDistrict(slot);

    // The old district must drop the city before the next line overwrites the field that leads to
    // it.
    if (CDistrict* old = FindDistrict(db, city->Get(CityField::district))) old->RemoveCity(cityId);
    city->Set(CityField::district, std::clamp(slot, 0, 39));
    d->AddCity(cityId);
    city->Set(CityField::troops, std::clamp(troops, 0, 999999));

    // The city already belongs to the new district here, so the founder's district and place
    // agree.
    RuleMoveOfficer(db, 3, officer, slot, cityId, 0, 1, 1, -1);
    o->Set(PersonField::loyalty, 100);

    const int32_t changed[] = {cityId};
    CancelTargets(db, changed);
    RefreshCityLinks(db);
    // Marks are cleared for every city before each force recomputes its own, so that none remains
    // from the former ownership.
    for (int32_t c = 0; c < kCityCount; ++c)
        if (CCity* each = FindCity(db, c)) each->SetCutOff(0);
    for (int32_t i = 0; i < kForceCount; ++i)
        if (FindForce(db, i)) UpdateForceCutOffCities(db, i);
}

void EvacuateCity(CGameData& db, int32_t fromCity, int32_t toCity) {
    CCity* a = FindCity(db, fromCity);
    CCity* b = FindCity(db, toCity);
    if (!a || !b) return;
    // Disbanding comes before the roster is read and the stocks are moved, so no unit keeps its
    // home in the emptied city.
    for (int32_t u = 0; u < 1300; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(u));
        if (unit && unit->InUse() && unit->Get(ActionUnitField::homeCity) == fromCity) RuleDisbandActionUnit(db, u, 1);
    }
    const int32_t d = a->Get(CityField::district);
    // Nothing is needed if both cities share a district. Otherwise the district is reassigned,
    // with -1 instead of a named receiver, only if another of its cities still has serving
    // officers.
    if (FindDistrict(db, d) && d != b->Get(CityField::district)) {
        bool othersServe = false;
        for (int32_t c = 0; c < kCityCount && !othersServe; ++c) {
            const CCity* other = FindCity(db, c);
            othersServe = other && c != fromCity && other->Get(CityField::district) == d &&
                          other->GetOfficerCount(CityOfficerList::Serving) > 0;
        }
        if (othersServe) Reassign(db, d, -1);
    }
    for (int32_t id : ServingOf(*a)) SetOfficerStatus(db, id, 3, toCity, 0);
    auto move = [&](const FieldSpec& field) {
        // Summed in 64 bits and capped at the field's maximum. With a maximum of 999999, 600000
        // joining 500000 gives 999999; the excess is lost, since the source is set to 0
        // regardless.
        const int64_t sum = static_cast<int64_t>(b->Get(field)) + a->Get(field);
        b->Set(field, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, field.maxValue)));
        a->Set(field, 0);
    };
    move(CityField::troops);
    move(CityField::wounded);
    for (const FieldSpec* f : kCityAmountFields) move(*f);
}

void ReplacePlayerOfficer(CGameData& db, int32_t officer) {
    const int32_t previous = db.GetProgress(ProgressField::emperor);
    CPerson* o = FindPerson(db, officer);
    CPerson* p = FindPerson(db, previous);
    if (o) {
        // Status 6 has no column in the status changes' table: the officer
        // first leaves every list of his city and district the way those
        // changes keep them, then takes status 6 and the old player officer's place.
        LeaveLists(db, *o);
        o->Set(PersonField::status, static_cast<int32_t>(PersonStatus::None));
        if (p) {
            // The place has to be copied before the previous officer is set to dead below, which
            // sends him to nowhere.
            const int32_t place = p->Get(PersonField::location);
            if (place != PlaceCode::kNowhere) o->SetLocation(std::clamp(place, 0, 2304));
        }
    }
    if (p) SetOfficerStatus(db, previous, static_cast<int32_t>(PersonStatus::Dead), PlaceCode::kNowhere, 1);
    // A negative id is stored as -1, even though no new officer was found above; the previous one
    // has still been retired.
    db.SetProgress(ProgressField::emperor, officer < 0 ? -1 : std::clamp(officer, 0, 1499));
}

void MarryOfficers(CGameData& db, int32_t officerA, int32_t officerB) {
    CPerson* a = FindPerson(db, officerA);
    CPerson* b = FindPerson(db, officerB);
    if (!a || !b) return;
    // Searches the three places from the last to the first, so an officer with only place 0 taken
    // gets place 2; -1 means all are filled.
    auto lastFree = [](const CPerson& p) {
        for (int s = 2; s >= 0; --s)
            if (p.Get(PersonField::spouses, s) == -1) return s;
        return -1;
    };
    const int sa = lastFree(*a);
    const int sb = lastFree(*b);
    // Both places are found before either is written, so a full record on one side leaves both
    // officers unchanged and no marriage is one-sided.
    if (sa < 0 || sb < 0) return;
    b->Set(PersonField::spouses, std::clamp(officerA, 0, 1499), sb);
    a->Set(PersonField::spouses, std::clamp(officerB, 0, 1499), sa);
}

void MoveOfficerToCityByEvent(CGameData& db, int32_t cityId, int32_t officer) {
    CCity* city = FindCity(db, cityId);
    CPerson* o = FindPerson(db, officer);
    if (!city || !o) return;
    DisbandUnitOf(db, *o);
    if (o->IsViceroy() && !o->GetGunzei()) {
        const int32_t own = o->Get(PersonField::district);
        const int32_t standing = CityDistrict(db, o->GetCityId());
        // Leadership matters only when a viceroy who is not with an army leaves for another
        // district. A ruler draws the target city into his own district; any other viceroy hands
        // his district to a successor, or it is reassigned when none is found.
        if (standing >= 0 && standing != city->Get(CityField::district)) {
            if (o->IsRuler()) {
                Transfer(db, cityId, own);
            } else {
                std::vector<uint8_t> excluded(kPersonCount, 0);
                // The departing officer is excluded so that he cannot be picked to succeed
                // himself.
                excluded[static_cast<std::size_t>(officer)] = 1;
                const int32_t successor = PickDistrictSuccessor(db, own, excluded);
                CDistrict* d = FindDistrict(db, own);
                if (successor >= 0 && d) d->Set(DistrictField::viceroy, successor);
                else Reassign(db, own, -1);
            }
        }
    }
    // The move comes last because the checks above depend on where he stood before; he keeps his
    // current status.
    SetOfficerStatus(db, officer, o->GetStatus(), cityId, 0);
}

#include "rules/cities/CityTransfer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "rules/cities/CityRosters.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "rules/core/Relink.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/SortKeys.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/military/ActionUnitEnd.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"

namespace {

// The month of the city's last change of owner.
constexpr FieldSpec kOwnerChangeMonth = CityField::ownerChangeMonth;
// Facility result words.
constexpr FieldSpec kResultDistrict = Bits(0, 10, 16).Max(39).None().Name("resultDistrict");
constexpr FieldSpec kResultDesign = Bits(0, 17, 23).Max(39).None().Name("resultDesign");
constexpr FieldSpec kResultLevel = Bits(0, 24, 27).Max(5).Name("resultLevel");
constexpr FieldSpec kResultOfficer = Bits(1, 0, 11).Max(1499).None().Name("resultOfficer");
constexpr FieldSpec kResultState = Bits(1, 12, 16).Max(15).None().Name("resultState");
constexpr FieldSpec kResultValue = Word(2).Range(-1, 999999).Name("resultValue");
constexpr FieldSpec kResultValue2 = Word(3).Range(-1, 999999).Name("resultValue2");

constexpr int32_t kMessagePrisonerReleased = 5032;
constexpr int32_t kMessageCityCutOff = 5074;
constexpr int32_t kMessageCityReconnected = 5075;
constexpr int32_t kMessagePlayerOfficerDies = 5076;
constexpr int32_t kMessagePlayerOfficerMeetsHolder = 5077;
constexpr int32_t kKingdomThatKillsThePlayerOfficer = 36;
constexpr int32_t kCitiesForRecollection = 21;
constexpr int32_t kAreaRecollectionKinds[6] = {1, 2, 5, 3, 4, 6};

CDistrict* ValidDistrict(CGameData& db, int32_t id) {
    if (id < 0 || id >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

int32_t ForceOfDistrict(CGameData& db, const CDistrict* d) {
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    return FindForce(db, f) ? f : -1;
}

std::vector<int32_t> ListCopy(const CCity& city, CityOfficerList list) {
    std::vector<int32_t> ids;
    const int32_t n = city.GetOfficerCount(list);
    for (int32_t i = 0; i < n; ++i)
        if (const CPerson* p = city.GetOfficer(list, i)) ids.push_back(p->GetId());
    return ids;
}

// CCity::RefreshGovernor: only a city with a district has a governor decided.
void RefreshGovernor(CGameData& db, const CCity& city) {
    if (ValidDistrict(db, city.Get(CityField::district))) RefreshCityGovernor(db, city.GetId());
}

bool InUnit(const CPerson& p) {
    const int32_t place = p.Get(PersonField::location);
    return place >= PlaceCode::kActionUnit && place <= PlaceCode::kActionUnitLast;
}

void CancelTargets(CGameData& db, int32_t city, int32_t quiet) {
    const std::array<int32_t, 1> one = {city};
    const std::span<const int32_t> cities(one);
    CancelDistrictTargets(db, cities, {}, 0, quiet);
}

// Runs the effect refresh of every technology slot the city may use.
void RefreshCityTechs(CGameData& db, const CCity& city, int32_t form) {
    for (int i = 0; i < CityField::cityTechs.count; ++i) {
        const int32_t tech = city.Get(CityField::cityTechs, i);
        if (tech < 0 || tech > 36 || !CityCanUseTech(db, city, tech)) continue;
        // Form 1 works on the city (kinds 11, 16, 17), form 2 also on its
        // neighbours (11, 28, 29).
        if (form == 1) RemoveCityTechEffect(db, tech, city.GetId());
        else ApplyCityTechEffect(db, city.GetId(), tech);
    }
}

// The best city of the holder's force that the city reaches through its own
// territory, null when it reaches none. The route row is the one worked out
// at the last refresh of the routes: a city handed over since (an event's
// peaceful handover refreshes no route) may still stand in it, and is no
// refuge of the holder's.
CCity* PickRefuge(CGameData& db, const CCity& city) {
    const int32_t holder = city.GetForceId();
    if (holder < 0) return nullptr;
    std::vector<int32_t> refuges;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (city.GetRouteDistance(c) > 0 && FindCity(db, c)->GetForceId() == holder) refuges.push_back(c);
    if (refuges.empty()) return nullptr;
    const SortReferences saved = GetSortState().refs;
    SetSortReferenceCity(city.GetId());
    const int32_t keys[] = {31, 33, 24, 0};
    const int32_t directions[] = {0, 1, 0, 1};
    SortCityList(db, refuges, keys, directions);
    GetSortState().refs = saved;
    return FindCity(db, refuges.front());
}

// The refuge of a city that changes hands, picked the first time it is asked
// for: the old holder's groups away from the city make it their home, and the
// leavers flee to it. What the pick reads (the city's route row, the
// candidates' districts and seats) does not change between the two.
class RefugeOf {
public:
    RefugeOf(CGameData& db, const CCity& city) : db_(db), city_(city) {}
    CCity* Get() {
        if (!picked_) refuge_ = PickRefuge(db_, city_);
        picked_ = true;
        return refuge_;
    }

private:
    CGameData& db_;
    const CCity& city_;
    bool picked_ = false;
    CCity* refuge_ = nullptr;
};

// The leavers of a conquered city flee to the refuge, each in his own return
// unit; without one they are captured.
void SettleLeavers(CGameData& db, CCity& city, const std::vector<int32_t>& leavers, RefugeOf& refugeOf) {
    CCity* refuge = refugeOf.Get();
    if (!refuge) {
        for (int32_t id : leavers) SetOfficerStatus(db, id, 4, city.GetId(), 1);
        RefreshGovernor(db, city);
        return;
    }
    const int32_t rid = refuge->GetId();
    for (int32_t id : leavers) SetOfficerStatus(db, id, 3, rid, 1);
    RefreshGovernor(db, *refuge);
    const int32_t step = std::max(GetAdjustParamValue(48), 1);
    const int32_t distance = city.GetRouteDistance(rid);
    const int32_t turns = (distance + step - 1) / step;
    for (int32_t id : leavers) {
        CActionUnit* unit = db.GetActionUnitElement().FindFreeActionUnit();
        if (!unit) break;
        unit->Clear();
        const std::array<int32_t, 5> members = {id, -1, -1, -1, -1};
        unit->SetupWithHouse(13, members, refuge->Get(CityField::district), rid, rid, turns, 0, 0, -1, -1, -1, -1);
    }
}

// The city that becomes home to the old holder's groups away from a city it
// loses: the refuge of its leavers, else the city where its ruler stands, else
// its first city; -1 when the force keeps no other city.
int32_t HomeForAwayGroups(CGameData& db, const CCity& city, int32_t oldForce, int32_t oldRuler, RefugeOf& refugeOf) {
    if (const CCity* refuge = refugeOf.Get()) return refuge->GetId();
    const CCity* rulerCity = FindCity(db, GetOfficerCityId(db, oldRuler));
    if (rulerCity && rulerCity != &city && rulerCity->GetForceId() == oldForce) return rulerCity->GetId();
    for (int32_t c = 0; c < kCityCount; ++c)
        if (c != city.GetId() && FindCity(db, c)->GetForceId() == oldForce) return c;
    return -1;
}

// A city changes force while groups of its old force are away from it: its
// armies out in the field and the units (an envoy, a move, a transport) whose
// leader marches with an army or stands elsewhere. They are the old force's:
// handed to the city's new district with it, a losers' envoy would negotiate
// and a losers' army fight for the winners. They keep their district and
// make another city of their force their home, the one they return to. An
// army's officers stand on its city's roster, so they change rosters with it.
// With keepOfficers the city's officers go with it, and so do its armies and
// the units of those officers. A force that keeps no other city has no home
// for them: they end with it before (EndAwayGroupsWithForce).
void KeepAwayGroupsWithOldForce(CGameData& db, CCity& city, int32_t oldForce, int32_t oldRuler,
                                int32_t keepOfficers, RefugeOf& refugeOf) {
    if (oldForce < 0) return;
    const int32_t cityId = city.GetId();
    std::vector<CGunzei*> armies;
    CGunzeiElement& armyElement = db.GetGunzeiElement();
    if (!keepOfficers)
        for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a)
            if (CGunzei* army = armyElement.Get(a);
                army && !army->IsFree() && army->Get(GunzeiField::cityId) == cityId && army->GetForceId() == oldForce)
                armies.push_back(army);
    std::vector<CActionUnit*> units;
    CActionUnitElement& unitElement = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = unitElement.GetActionUnit(u);
        if (!unit || !unit->InUse() || unit->Get(ActionUnitField::homeCity) != cityId) continue;
        if (unit->GetForceId() != oldForce) continue;
        const CPerson* leader = unit->GetLeader();
        if (!leader || leader->GetForceId() != oldForce) continue;
        // A leader on this city's roster goes with the city, unless he marches
        // with one of the armies that stay with the old force.
        const CGunzei* with = leader->GetGunzei();
        const bool staysAway = !city.IsServingHere(leader->GetId()) ||
                               std::find(armies.begin(), armies.end(), with) != armies.end();
        if (staysAway) units.push_back(unit);
    }
    if (armies.empty() && units.empty()) return;
    const int32_t home = HomeForAwayGroups(db, city, oldForce, oldRuler, refugeOf);
    if (home < 0) return;
    for (CGunzei* army : armies) {
        const int32_t code = PlaceCode::kArmy + army->GetIndex();
        std::vector<int32_t> officers;
        for (int32_t id : ListCopy(city, CityOfficerList::Serving))
            if (const CPerson* p = FindPerson(db, id); p && p->Get(PersonField::location) == code) officers.push_back(id);
        for (int32_t id : officers) RemoveOfficerFromCity(db, id, cityId, 0);
        army->Set(GunzeiField::cityId, home);
        for (int32_t id : officers) AddOfficerToCity(db, id, home, 1);
    }
    for (CActionUnit* unit : units) unit->Set(ActionUnitField::homeCity, home);
}

// The force holds a city other than this one.
bool ForceKeepsAnotherCity(CGameData& db, const CCity& city, int32_t force) {
    for (int32_t c = 0; c < kCityCount; ++c)
        if (c != city.GetId() && FindCity(db, c)->GetForceId() == force) return true;
    return false;
}

// A city is taken from a force that keeps no other: the force ends with it
// and its groups away from the city have no city to come back to. Handed to
// the city's new district, its armies would fight and its envoys negotiate
// for the winners. They end here, before the city changes hands: each army
// of the force out of the city is dissolved into it, its soldiers and wounded
// scattering with their force (the city keeps what it held), and each unit
// of the force whose leader stands away from the city is ended. Their
// officers then stand in the city and are taken with its other officers.
void EndAwayGroupsWithForce(CGameData& db, CCity& city, int32_t oldForce, int32_t quiet) {
    const int32_t cityId = city.GetId();
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = armies.Get(a);
        if (!army || army->IsFree() || army->Get(GunzeiField::cityId) != cityId || army->GetForceId() != oldForce)
            continue;
        DissolveArmyOfEndingForce(db, static_cast<int32_t>(a), 1);
    }
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = units.GetActionUnit(u);
        if (!unit || !unit->InUse() || unit->Get(ActionUnitField::homeCity) != cityId) continue;
        if (unit->GetForceId() != oldForce) continue;
        const CPerson* leader = unit->GetLeader();
        if (!leader || leader->GetForceId() != oldForce || city.IsServingHere(leader->GetId())) continue;
        RuleDisbandActionUnit(db, static_cast<int32_t>(u), quiet);
    }
}

// Re-reports the city's facilities for their new holder.
void ReportCityFacilities(CGameData& db, const CCity& city) {
    const int32_t id = city.GetId();
    for (int32_t s = 0; s < city.Get(CityField::facilitySlotCount); ++s) {
        const int32_t slot = id * 12 + s;
        CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
        CResult* r = db.GetResultElement().GetResult(static_cast<uint32_t>(slot));
        if (!h || !r) continue;
        const int32_t kind = h->GetHouseKind();
        const CActionUnit* unit = h->GetOfficerActionUnit();
        const bool working = unit && unit->InUse();
        int32_t state = -1;
        if (kind != -1 && h->Get(HouseField::buildState) != 0)
            state = working ? 1 : (h->Get(HouseField::buildState) == 1 ? 0 : 1);
        int32_t value = -1;
        if (kind == 3 && working) value = unit->Get(ActionUnitField::target) != 3 ? 1 : 0;
        else if (kind == 5 && working) value = unit->Get(ActionUnitField::target);
        WriteFacilityResult(db, slot, state, -1, -1);
        r->Set(kResultState, state < 0 ? -1 : std::min(state, 15));
        r->Set(kResultValue, value < 0 ? -1 : std::min(value, 999999));
        r->Set(kResultValue2, -1);
    }
}

// The fall of the force whose last city this was, recorded.
void RecordFall(CGameData& db, int32_t newForce, const CPerson* oldRuler, const CDistrict* target) {
    const CForce* nf = target ? FindForce(db, target->Get(DistrictField::force)) : nullptr;
    const CPerson* newRuler = nf ? FindPerson(db, nf->Get(ForceField::ruler)) : nullptr;
    const std::string name = newRuler ? newRuler->GetFullName() : "";
    const int32_t kind = oldRuler && oldRuler->Get(PersonField::grade) == 3 ? 10 : 11;
    RecordRecollection(db, kind, newForce, oldRuler ? GetOfficerCityId(db, oldRuler->GetId()) : -1,
                       oldRuler ? oldRuler->GetId() : -1, target && target->IsPlayerDistrict() ? 1 : 0, 0,
                       name.c_str(), nullptr, nullptr);
}

// An area, or 21 cities, held whole by the new force.
void RecordConquests(CGameData& db, const CCity& city, int32_t newForce) {
    const CForce* f = FindForce(db, newForce);
    if (!f) return;
    const int32_t ruler = f->Get(ForceField::ruler);
    const int32_t flag = f->Get(ForceField::isPlayer) ? -1 : 0;
    const int32_t area = city.Get(CityField::region);
    bool whole = true;
    for (int32_t c = 0; c < kCityCount && whole; ++c) {
        const CCity* other = FindCity(db, c);
        if (other->Get(CityField::region) == area && other->GetForceId() != newForce) whole = false;
    }
    if (whole && area >= 0 && area < 6)
        RecordRecollection(db, kAreaRecollectionKinds[area], newForce, city.GetId(), ruler, flag, 0, nullptr, nullptr,
                           nullptr);
    if (CountForceCities(db, newForce) == kCitiesForRecollection)
        RecordRecollection(db, 7, newForce, city.GetId(), ruler, flag, 0, nullptr, nullptr, nullptr);
}

// The district's viceroy stands in one of its cities.
bool ViceroyStandsInDistrict(CGameData& db, const CDistrict& d, int32_t viceroy) {
    const CCity* c = FindCity(db, GetOfficerCityId(db, viceroy));
    return c && c->Get(CityField::district) == d.GetId();
}

// The force's ruler stands in the serving roster of one of the district's cities.
bool RulerServesInDistrict(CGameData& db, int32_t district, int32_t ruler) {
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (city->Get(CityField::district) == district && city->IsServingHere(ruler)) return true;
    }
    return false;
}

}  // namespace

void KeepAwayGroupsOfAbandonedCity(CGameData& db, int32_t cityId) {
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    const int32_t force = city->GetForceId();
    const CForce* f = FindForce(db, force);
    if (!f || !ForceKeepsAnotherCity(db, *city, force)) return;
    RefugeOf refuge(db, *city);
    KeepAwayGroupsWithOldForce(db, *city, force, f->Get(ForceField::ruler), 0, refuge);
}

void TransferCityToDistrict(CGameData& db, int32_t cityId, int32_t district, int32_t quiet, int32_t keepOfficers,
                            int32_t batch, IForceMap* map) {
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    // 1. What the city leaves and where it goes.
    const int32_t oldDistrictId = city->Get(CityField::district);
    CDistrict* oldDistrict = ValidDistrict(db, oldDistrictId);
    const int32_t oldForce = ForceOfDistrict(db, oldDistrict);
    CDistrict* target = ValidDistrict(db, district);
    const int32_t newForce = ForceOfDistrict(db, target);
    const int32_t oldViceroy = oldDistrict ? oldDistrict->Get(DistrictField::viceroy) : -1;
    const CForce* oldForceRecord = FindForce(db, oldForce);
    const int32_t oldRulerId = oldForceRecord ? oldForceRecord->Get(ForceField::ruler) : -1;
    const CPerson* oldRuler = FindPerson(db, oldRulerId);
    const bool forceChanged = oldForce != newForce;

    // 2. A change of holder.
    if (forceChanged) {
        ReleaseCityPrisoners(db, cityId, newForce, quiet);
        if (!keepOfficers && oldForce >= 0 && !ForceKeepsAnotherCity(db, *city, oldForce))
            EndAwayGroupsWithForce(db, *city, oldForce, quiet);
        std::vector<int32_t> leavers;
        for (int32_t id : ListCopy(*city, CityOfficerList::Serving)) {
            CPerson* p = FindPerson(db, id);
            if (!p) continue;
            if (InUnit(*p))
                if (const CActionUnit* unit = p->GetActionUnit(); unit && unit->InUse())
                    RuleDisbandActionUnit(db, unit->GetIndex(), quiet);
            const int32_t place = p->Get(PersonField::location);
            if (!keepOfficers && place >= 0 && place < PlaceCode::kCityEnd) leavers.push_back(id);
        }
        // The former holders' work in the city ends also when its members are away
        // (lent to an army): it would otherwise go on for the new holder.
        EndCityWorkOfOtherForces(db, cityId, newForce, quiet);
        // Before the city's roster and its groups join the target district;
        // one refuge serves both, picked before the leavers arrive in it.
        RefugeOf refuge(db, *city);
        KeepAwayGroupsWithOldForce(db, *city, oldForce, oldRulerId, keepOfficers, refuge);
        if (!leavers.empty()) SettleLeavers(db, *city, leavers, refuge);
        const int32_t month = db.GetProgress(ProgressField::monthCounter);
        for (int32_t id : ListCopy(*city, CityOfficerList::Prisoners))
            if (CPerson* p = FindPerson(db, id)) p->Set(PersonField::statusMonth, std::clamp(month, 0, 32767));
        city->SetCutOff(0);
        city->Set(kOwnerChangeMonth, std::clamp(month, 0, 2047));
        for (int32_t f = 0; f < kForceCount; ++f) {
            const CForce* force = FindForce(db, f);
            if (force && newForce >= 0 && force->GetState(ForceStateField::requestForce) == newForce &&
                force->GetState(ForceStateField::requestTargetCity) == cityId)
                EndHelpRequest(db, f, 0, 0);
        }
        ReportCityFacilities(db, *city);
    }
    // 3. The officers still serving here join the target district.
    for (int32_t id : ListCopy(*city, CityOfficerList::Serving))
        ChangeOfficerDistrict(db, id, district, keepOfficers, batch, -1);
    // 4. Units and armies standing in the city.
    MoveUnitsAndArmiesToDistrict(db, ActionUnitField::homeCity, GunzeiField::cityId, cityId, district);
    // 5-7. Technologies around the change of district.
    RefreshCityTechs(db, *city, 1);
    city->Set(CityField::district, district);
    if (oldDistrictId >= 0 && oldDistrictId < 40)
        db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(oldDistrictId))->RemoveCity(cityId);
    if (target) target->AddCity(cityId);
    if (map) map->ReloadOwners(-1);
    RefreshCityTechs(db, *city, 2);
    // 8. The old district: dissolved when empty, else its viceroy checked.
    if (oldForce >= 0 && oldDistrict && oldDistrict->GetCityCount() == 0) {
        CForce* of = FindForce(db, oldForce);
        int32_t ownDistricts = 0;
        for (int32_t d = 0; d < 40; ++d)
            if (const CDistrict* x = ValidDistrict(db, d); x && x->Get(DistrictField::force) == oldForce) ++ownDistricts;
        if (of && ownDistricts == 1 && !batch) RecordFall(db, newForce, oldRuler, target);
        DissolveDistrict(db, oldDistrictId, batch, nullptr);
    } else if (oldDistrict && oldDistrict->IsValid() &&
               (oldViceroy == FieldNoneValue(DistrictField::viceroy) ||
                !ViceroyStandsInDistrict(db, *oldDistrict, oldViceroy))) {
        DecideDistrictViceroy(db, oldDistrictId, map, batch);
    }
    // 9. The target district follows its ruler.
    if (target && target->IsValid()) {
        if (const CForce* nf = FindForce(db, newForce)) {
            const int32_t ruler = nf->Get(ForceField::ruler);
            if (target->Get(DistrictField::viceroy) != ruler && RulerServesInDistrict(db, district, ruler))
                DecideDistrictViceroy(db, district, nullptr, batch);
        }
    }
    // 10-11. Follow-ups of a change of holder.
    const bool oldForceGone = oldForce >= 0 && !FindForce(db, oldForce);
    if (forceChanged) {
        if (!keepOfficers || oldForceGone) ResolvePlayerOfficerCity(db, cityId, quiet);
        CancelTargets(db, cityId, quiet);
        if (!batch && (!keepOfficers || oldForceGone)) {
            // Also while the old holder's ruler is held prisoner: the routes and
            // cut-off flags left stale until the month end differ from the ones
            // a loaded game rebuilds, and the month end would then charge a
            // cut-off loss that a game loaded in between never charges.
            UpdateCityIsolation(db);
            UpdateSecretPlansForAllForces(db);
        }
    }
    // 12. Conquest milestones.
    RecordConquests(db, *city, newForce);
    // 13.
    if (oldForce >= 0) db.GetForceElement().GetForce(static_cast<uint32_t>(oldForce))->RebuildDistricts();
    if (CForce* nf = FindForce(db, newForce)) nf->RebuildDistricts();
}

void ReleaseCityPrisoners(CGameData& db, int32_t cityId, int32_t newForce, int32_t quiet) {
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    const CForce* nf = FindForce(db, newForce);
    for (int32_t id : ListCopy(*city, CityOfficerList::Prisoners)) {
        CPerson* p = FindPerson(db, id);
        if (!p) continue;
        const CDistrict* d = ValidDistrict(db, p->Get(PersonField::district));
        const int32_t theirs = d ? d->Get(DistrictField::force) : -1;
        if (theirs != newForce || theirs < 0) {
            if (!d || theirs < 0 || theirs >= kForceCount || !nf) continue;
            if (nf->Get(ForceField::allianceMonths, theirs) <= 0) continue;
        }
        if (!quiet && d && d->IsRulerDistrict())
            ShowRuleMessage(db, RuleMessage(kMessagePrisonerReleased).Tag(RecordKind::Person, id, 0).Tag(
                                    RecordKind::City, cityId, 0));
        UpdateOfficerAllegiance(db, id, 0);
    }
}

void ResolvePlayerOfficerCity(CGameData& db, int32_t cityId, int32_t quiet) {
    const int32_t officer = db.GetProgress(ProgressField::emperor);
    const CPerson* p = FindPerson(db, officer);
    if (!p || p->IsDead() || GetProgressOfficerCityId(db) != cityId) return;
    const CCity* city = FindCity(db, cityId);
    const int32_t holder = city ? city->GetForceId() : -1;
    CForce* f = FindForce(db, holder);
    if (!f) return;
    if (f->Get(ForceField::kingdom) == kKingdomThatKillsThePlayerOfficer) {
        if (!quiet) {
            PlaySound(18);
            ShowRuleMessage(db, RuleMessage(kMessagePlayerOfficerDies).Tag(RecordKind::Force, holder, 0));
        }
        db.SetProgress(ProgressField::emperor, -1);
        // Through the status change, so his city's lists let him go.
        SetOfficerStatus(db, officer, 5, -1, quiet);
        return;
    }
    if (!quiet) {
        PlaySound(f->Get(ForceField::isPlayer) ? 20 : 18);
        ShowRuleMessage(db, RuleMessage(kMessagePlayerOfficerMeetsHolder).Tag(RecordKind::Force, holder, 0));
    }
    AddForcePoints(db, holder, 0, quiet ? 0 : 1);
}

void UpdateCityIsolation(CGameData& db) {
    RefreshCityLinks(db);
    std::array<int32_t, 40> before{};
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        before[static_cast<std::size_t>(c)] = city->IsCutOff();
        city->SetCutOff(0);
    }
    for (int32_t f = 0; f < kForceCount; ++f)
        if (FindForce(db, f)) UpdateForceCutOffCities(db, f);
    std::vector<int32_t> changed;
    for (int32_t c = 0; c < kCityCount; ++c)
        if ((FindCity(db, c)->IsCutOff() != 0) != (before[static_cast<std::size_t>(c)] != 0)) changed.push_back(c);
    if (changed.size() > 1) {
        const int32_t keys[] = {27, 0};
        const int32_t directions[] = {1, 1};
        SortCityList(db, changed, keys, directions);
    }
    for (int32_t c : changed) {
        CCity* city = FindCity(db, c);
        if (!city) continue;
        const int32_t holder = city->GetForceId();
        const CForce* f = FindForce(db, holder);
        const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
        const int32_t rc = ruler ? GetOfficerCityId(db, ruler->GetId()) : -1;
        if (!f || !ruler || !FindCity(db, rc)) continue;
        if (city->IsCutOff()) {
            const int32_t troops = city->Get(CityField::troops);
            int32_t loss = 0;
            if (troops >= 1) {
                const int64_t l = static_cast<int64_t>(troops) * GetAdjustParamValue(492) / 100;
                loss = static_cast<int32_t>(std::clamp<int64_t>(l, 1, INT32_MAX));
                city->Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(
                                                 static_cast<int64_t>(troops) - loss, 0, 999999)));
            }
            if (GetGameState() == 0)
                ShowRuleMessage(db, RuleMessage(kMessageCityCutOff)
                                        .Tag(RecordKind::City, c, 0)
                                        .Tag(RecordKind::City, rc, 1)
                                        .Number(loss));
        } else if (f->Get(ForceField::isPlayer) && GetGameState() == 0) {
            ShowRuleMessage(db,
                            RuleMessage(kMessageCityReconnected).Tag(RecordKind::City, c, 0).Tag(RecordKind::City, rc, 1));
        }
    }
}

void WriteFacilityResult(CGameData& db, int32_t slot, int32_t state, int32_t value, int32_t value2) {
    if (slot < 0 || slot >= static_cast<int32_t>(CHouseElement::kCapacity)) return;
    const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
    CResult* r = db.GetResultElement().GetResult(static_cast<uint32_t>(slot));
    if (!h || !r) return;
    r->Set(kResultDistrict, h->GetDistrictId());
    const bool empty = h->IsEmpty();
    r->Set(kResultDesign, empty ? -1 : h->Get(HouseField::designId));
    r->Set(kResultLevel, empty ? 0 : std::clamp(h->GetBaseLevel(), 0, 5));
    r->Set(kResultOfficer, h->WorkerId());
    if (state != -1) r->Set(kResultState, std::clamp(state, 0, 15));
    if (value != -1) r->Set(kResultValue, value < 0 ? -1 : std::min(value, 999999));
    if (value2 != -1) r->Set(kResultValue2, value2 < 0 ? -1 : std::min(value2, 999999));
}

void MoveUnitsAndArmiesToDistrict(CGameData& db, const FieldSpec& unitField, const FieldSpec& armyField,
                                  int32_t value, int32_t district) {
    CActionUnitElement& units = db.GetActionUnitElement();
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit* unit = units.GetActionUnit(u);
        if (unit && unit->InUse() && unit->Get(unitField) == value) unit->SetDistrict(district);
    }
    CGunzeiElement& armies = db.GetGunzeiElement();
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        CGunzei* army = armies.Get(a);
        if (army && army->Get(GunzeiField::leaderId) != -1 && army->Get(armyField) == value)
            army->Set(GunzeiField::districtId, district);
    }
}

/*
 * Derives ownership lists and cut-off flags from fields the records carry themselves: a district
 * names its force, a city its district, an officer his place. Each list rebuild empties the
 * owners' lists over the whole capacity, then offers the members in ascending id order. The
 * cut-off pass reads the force's district list and the districts' city lists, so both must be
 * rebuilt before it runs. InstallRelinkRules registers the steps as database hooks, and the order
 * of the calls is left to whoever runs those hooks.
 */
#include "rules/core/Relink.h"

#include <algorithm>
#include <array>
#include <climits>

#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/sorting/SortKeys.h"

void RebuildForceDistrictLists(CGameData& db) {
    CForceElement& forces = db.GetForceElement();
    CForeignerForceElement& foreign = db.GetForeignerForceElement();
    // Emptying has to finish for both kinds of force before the first add. Without it a second
    // rebuild would work on top of the entries of the previous one.
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) forces.Slot(f)->ClearDistricts();
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f) foreign.Slot(f)->ClearDistricts();
    CDistrictElement& districts = db.GetDistrictElement();
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        const CDistrict* district = districts.GetDistrict(d);
        if (!district) continue;
        // The district's own force field decides. A district whose lookup gives null, for example
        // one that belongs to no force, ends up in no list.
        if (CForce* force = forces.GetForce(static_cast<uint32_t>(district->Get(DistrictField::force))))
            force->AddDistrict(static_cast<int32_t>(d));
    }
    CForeignerDistrictElement& foreignDistricts = db.GetForeignerDistrictElement();
    for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d) {
        const CForeignerDistrict* district = foreignDistricts.GetForeignerDistrict(d);
        if (!district) continue;
        if (CForeignerForce* force =
                foreign.GetForeignerForce(static_cast<uint32_t>(district->Get(ForeignerDistrictField::force))))
            force->AddDistrict(db, static_cast<int32_t>(d));
    }
}

void RebuildDistrictCityLists(CGameData& db) {
    CDistrictElement& districts = db.GetDistrictElement();
    CForeignerDistrictElement& foreignDistricts = db.GetForeignerDistrictElement();
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) districts.Slot(d)->ClearCities();
    for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d) foreignDistricts.Slot(d)->ClearCities();
    CCityElement& cities = db.GetCityElement();
    // Cities are taken by slot without a validity test, so the district field alone settles
    // membership, and a city whose district lookup gives null stays unlisted.
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c)
        if (CDistrict* d = districts.GetDistrict(static_cast<uint32_t>(cities.Slot(c)->Get(CityField::district))))
            d->AddCity(static_cast<int32_t>(c));
    CForeignerCityElement& foreignCities = db.GetForeignerCityElement();
    for (uint32_t c = 0; c < CForeignerCityElement::kCapacity; ++c) {
        const int32_t d = foreignCities.Slot(c)->Get(ForeignerCityField::foreignDistrict);
        if (CForeignerDistrict* fd = foreignDistricts.GetForeignerDistrict(static_cast<uint32_t>(d)))
            fd->AddCity(db, static_cast<int32_t>(c));
    }
}

void RebuildDistrictPrisonerLists(CGameData& db) {
    CDistrictElement& districts = db.GetDistrictElement();
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) districts.Slot(d)->ClearCapturedOfficers();
    CPersonElement& persons = db.GetPersonElement();
    // The prisoner lists cover the scenario and created officers 0-1299 only.
    for (uint32_t id = 0; id < CPersonElement::kCreatedFirst + CPersonElement::kCreatedCount; ++id) {
        const CPerson* p = persons.GetPerson(id);
        if (!p || !p->IsPrisoner()) continue;
        // The key is the district in the prisoner's own record, so he is listed under the side he
        // belongs to and not under the district that holds him.
        if (CDistrict* d = districts.GetDistrict(static_cast<uint32_t>(p->Get(PersonField::district))))
            d->AddCapturedOfficer(static_cast<int32_t>(id));
    }
}

void RebuildOfficerLinks(CGameData& db) {
    CCityElement& cities = db.GetCityElement();
    CForeignerCityElement& foreignCities = db.GetForeignerCityElement();
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) cities.Slot(c)->ClearOfficerLists();
    for (uint32_t c = 0; c < CForeignerCityElement::kCapacity; ++c) foreignCities.Slot(c)->ClearOfficers();
    CPersonElement& persons = db.GetPersonElement();
    // Unlike the prisoner lists of the districts, this walk covers the whole person capacity.
    // Officers who fail IsValid are left out of all city lists.
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        CPerson* p = persons.GetPerson(id);
        if (!p || !p->IsValid()) continue;
        const int32_t officer = static_cast<int32_t>(id);
        if (CCity* city = p->GetCity()) {
            // The tests form a chain, so an officer enters at most one of the four lists and the
            // first status that matches wins. One who matches none is at the city but unlisted.
            if (p->IsFree()) city->AddOfficerToList(CityOfficerList::Free, officer);
            else if (p->IsUndiscovered()) city->AddOfficerToList(CityOfficerList::Undiscovered, officer);
            else if (p->IsPrisoner()) city->AddOfficerToList(CityOfficerList::Prisoners, officer);
            else if (p->IsServing()) city->AddOfficerToList(CityOfficerList::Serving, officer);
        } else if (CForeignerCity* fc = foreignCities.GetForeignerCity(static_cast<uint32_t>(p->GetForeignCityId()))) {
            // A foreign city is looked up only for an officer without an ordinary city, and it
            // keeps serving officers only.
            if (p->IsServing()) fc->AddOfficer(db, officer);
        }
    }
}

// Picks a reference city for the force and flags each listed city that has no route from it. When
// the force, its ruler or the ruler's city cannot be found it returns early and leaves the flags
// as they were.
void UpdateForceCutOffCities(CGameData& db, int32_t forceId) {
    CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(forceId));
    if (!force || !force->IsValid()) return;
    const int32_t rulerId = force->Get(ForceField::ruler);
    const CPerson* ruler = db.GetPersonElement().GetPerson(static_cast<uint32_t>(rulerId));
    if (!ruler) return;
    CCityElement& cities = db.GetCityElement();
    const CCity* rulerCity = cities.GetCity(static_cast<uint32_t>(GetOfficerCityId(db, rulerId)));
    if (!rulerCity) return;

    // The force's cities, district by district.
    std::array<CCity*, kCityCount> own{};
    int32_t ownCount = 0;
    int32_t districtCount = 0;
    CDistrict* const* districts = force->GetDistricts(&districtCount);
    // The walk ends at the first null district entry, and the city count is capped at kCityCount
    // so that the fixed array cannot be overrun.
    for (int32_t d = 0; d < districtCount && districts[d]; ++d)
        for (int32_t i = 0; i < districts[d]->GetCityCount() && ownCount < kCityCount; ++i)
            own[static_cast<std::size_t>(ownCount++)] = districts[d]->GetCity(i);

    const CCity* reference = rulerCity;
    // A captive ruler sits in a city that is normally not his force's, so the reference moves to
    // one of its own. With no cities the prison city stays the reference and the last loop has
    // nothing to do.
    if (ruler->IsPrisoner() && ownCount > 0) {
        // The force's city nearest to his prison: city score = the prison's
        // route distance (unreachable last), sorted by keys 29 ascending,
        // 38 descending and 0 ascending.
        std::array<int32_t, kCityCount> ids{};
        for (int32_t i = 0; i < ownCount; ++i) {
            const int32_t id = own[static_cast<std::size_t>(i)]->GetId();
            const int32_t d = rulerCity->GetRouteDistance(id);
            // A negative distance means no route and would otherwise sort first. Distances 3, -1
            // and 2 become 3, 2147483647 and 2, so the third city leads the list.
            SetCitySortKey(d < 0 ? INT32_MAX : d, id);
            ids[static_cast<std::size_t>(i)] = id;
        }
        static constexpr int32_t kKeys[] = {29, 38, 0};
        static constexpr int32_t kAscending[] = {1, 0, 1};
        // The span covers only the filled part of ids. The rest of the array holds zeros, which
        // would compete as city 0.
        SortCityList(db, std::span<int32_t>(ids.data(), static_cast<std::size_t>(ownCount)), kKeys, kAscending);
        reference = db.GetCityElement().GetCity(static_cast<uint32_t>(ids[0]));
        if (!reference) reference = rulerCity;
    }
    // Both values are written, so a city that has regained its route loses an old flag here. A
    // distance of 4 stores 0, a distance of -1 stores 1.
    for (int32_t i = 0; i < ownCount; ++i)
        own[static_cast<std::size_t>(i)]->SetCutOff(reference->GetRouteDistance(own[static_cast<std::size_t>(i)]->GetId()) < 0 ? 1 : 0);
}

void UpdateAllCutOffCities(CGameData& db) {
    for (int32_t f = 0; f < kForceCount; ++f) UpdateForceCutOffCities(db, f);
}

void RebuildCutOffFlags(CGameData& db) {
    // The update below touches only cities listed under a valid force. Clearing all of them first
    // keeps a city that left such a force from holding on to its old flag.
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) db.GetCityElement().Slot(c)->SetCutOff(0);
    UpdateAllCutOffCities(db);
}

namespace {
void HookForceDependencies(CGameData& db) { db.GetForceElement().RebuildHisakuEffects(); }
void AddCapturedOfficerHook(CDistrict& d, int32_t officer) { d.AddCapturedOfficer(officer); }
void RemoveCapturedOfficerHook(CDistrict& d, int32_t officer) { d.RemoveCapturedOfficer(officer); }
}  // namespace

bool CapturedOfficerHooksInstalled(const RuleHooks& hooks) {
    // Compares function addresses, and both must match. Replacing either hook, even with one that
    // does the same work, makes this false.
    return hooks.addCapturedOfficer == &AddCapturedOfficerHook && hooks.removeCapturedOfficer == &RemoveCapturedOfficerHook;
}

void InstallRelinkRules() {
    SetGameDataHook(GameDataHook::RebuildOfficerLinks, &RebuildOfficerLinks);
    SetGameDataHook(GameDataHook::RebuildDistrictCityLists, &RebuildDistrictCityLists);
    SetGameDataHook(GameDataHook::RebuildDistrictPrisonerLists, &RebuildDistrictPrisonerLists);
    SetGameDataHook(GameDataHook::RebuildForceDistrictLists, &RebuildForceDistrictLists);
    SetGameDataHook(GameDataHook::RecomputeForceDependencies, &HookForceDependencies);
    // This hook is the variant that does not clear, so whoever runs it must reset the flags
    // beforehand, as RebuildCutOffFlags does.
    SetGameDataHook(GameDataHook::UpdateCutOffCities, &UpdateAllCutOffCities);
    RuleHooks& hooks = GetRuleHooks();
    hooks.addCapturedOfficer = &AddCapturedOfficerHook;
    hooks.removeCapturedOfficer = &RemoveCapturedOfficerHook;
}

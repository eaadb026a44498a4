/*
 * Edits the officer lists of cities and foreign cities and keeps a city's governor in step with
 * its list. The single-officer calls wrap one id in an array and pass through
 * UpdateCityOfficerRoster, which edits the list first and then decides the governor, because
 * RefreshCityGovernor reads the list as it stands. While an officer batch runs, that decision may
 * be postponed to the batch or skipped for a ruler who would keep the seat. A governor decision
 * can go on to change the district's viceroy and rebuild the force's district list. The install
 * functions at the end hand these operations to the hook sets as plain function pointers.
 */
#include "rules/cities/CityRosters.h"

#include <array>

#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "rules/officers/DistrictPosts.h"
#include "rules/officers/Leaders.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/core/SharedQueries.h"

namespace {

bool Contains(std::span<const int32_t> ids, int32_t id) {
    for (int32_t v : ids)
        if (v == id) return true;
    return false;
}

// Under a batch: the governor is a serving ruler standing in the city and
// nobody arriving is a ruler, so deciding again would keep him and leave the
// district's viceroy alone (he is a ruler too, or there is none). Only the
// force's district list is rebuilt, as the decision would.
bool KeepRulerGovernor(CGameData& db, const CCity& city, std::span<const int32_t> added) {
    CDistrict* district = nullptr;
    // (All reads: the cheap tests first.)
    if (!RulerGovernorStays(db, city, &district)) return false;
    // One arriving ruler calls for the full decision, since RefreshCityGovernor would find two
    // rulers on the roster. Ids that name no person are passed over.
    for (const int32_t id : added)
        if (const CPerson* p = FindPerson(db, id); p && p->IsRuler()) return false;
    if (district) RebuildForceDistricts(db, district->Get(DistrictField::force));
    return true;
}

// The hook receives records while the roster functions take ids; the database is the one the city
// belongs to.
void AddOfficerToCityHook(CPerson& officer, CCity& city, int32_t quiet) {
    AddOfficerToCity(city.Db(), officer.GetId(), city.GetId(), quiet);
}
void RemoveOfficerFromCityHook(CPerson& officer, CCity& city, int32_t quiet) {
    RemoveOfficerFromCity(city.Db(), officer.GetId(), city.GetId(), quiet);
}

}  // namespace

// district is cleared first and filled just before the last return. True with a null district
// therefore means the city has none, and false always comes with null.
bool RulerGovernorStays(CGameData& db, const CCity& city, CDistrict** district) {
    *district = nullptr;
    const CPerson* g = FindPerson(db, city.Get(CityField::governor));
    // Being named in the governor field is not enough: his own record must also place him in this
    // city.
    if (!g || !g->IsServing() || g->GetCityId() != city.GetId() || !g->IsRuler()) return false;
    const int32_t districtId = city.Get(CityField::district);
    // The range test comes before the cast, which would turn a district of -1 into a huge unsigned
    // index.
    CDistrict* d = districtId >= 0 && districtId < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId))
                                                     : nullptr;
    if (!d) return true;
    // A viceroy who is the governor rules: he was asked above.
    const CPerson* v = FindPerson(db, d->Get(DistrictField::viceroy));
    if (v && v != g && !v->IsRuler()) return false;
    *district = d;
    return true;
}

// Compares the two roster pointers only; the other hooks of the set have no influence on the
// answer.
bool CityRosterHooksInstalled(const RuleHooks& hooks) {
    return hooks.addOfficerToCity == &AddOfficerToCityHook && hooks.removeOfficerFromCity == &RemoveOfficerFromCityHook;
}

void UpdateCityOfficerRoster(CGameData& db, int32_t cityId, std::span<const int32_t> added,
                             std::span<const int32_t> removed, int32_t quiet) {
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    // A governor decision the batch defers sees the departures before it, not
    // an arrival: it is taken before the arrival is listed. (The pick among
    // the officers left does not depend on an officer who leaves later
    // without being picked, so later departures need not settle it.)
    COfficerBatchIndex* batch = COfficerBatchIndex::Active(db);
    if (batch && !added.empty()) batch->SettleGovernor(cityId);
    // Arrivals are listed before departures are taken off, so an id given in both spans ends up
    // removed.
    for (int32_t id : added)
        if (id != -1) city->AddOfficerToList(CityOfficerList::Serving, id);
    for (int32_t id : removed)
        if (id != -1) city->RemoveOfficerFromList(CityOfficerList::Serving, id);
    // A quiet change edits the list alone. The governor field may still name an officer who has
    // just left, until a later decision.
    if (quiet) return;
    // Arrivals are looked at first, and their decision also covers a governor who leaves in the
    // same call. The span is tested, not its ids: one holding just -1 still leads to a decision.
    if (!added.empty()) {
        if (batch && KeepRulerGovernor(db, *city, added)) return;
        RefreshCityGovernor(db, cityId);
    } else if (!removed.empty() && Contains(removed, city->Get(CityField::governor))) {
        if (batch) batch->DeferGovernor(cityId);
        else RefreshCityGovernor(db, cityId);
    }
}

void AddOfficerToCity(CGameData& db, int32_t officer, int32_t city, int32_t quiet) {
    const int32_t ids[1] = {officer};
    UpdateCityOfficerRoster(db, city, ids, {}, quiet);
}

void RemoveOfficerFromCity(CGameData& db, int32_t officer, int32_t city, int32_t quiet) {
    const int32_t ids[1] = {officer};
    UpdateCityOfficerRoster(db, city, {}, ids, quiet);
}

void UpdateForeignCityPersons(CGameData& db, int32_t foreignCity, std::span<const int32_t> added,
                              std::span<const int32_t> removed) {
    // Tested before the cast to unsigned, where -1 would become 4294967295.
    if (foreignCity < 0) return;
    CForeignerCity* city = db.GetForeignerCityElement().GetForeignerCity(static_cast<uint32_t>(foreignCity));
    if (!city) return;
    for (int32_t id : added)
        if (id != -1) city->AddOfficer(db, id);
    for (int32_t id : removed)
        if (id != -1) city->RemoveOfficer(id);
}

void AddPersonToForeignCity(CGameData& db, int32_t person, int32_t foreignCity) {
    const int32_t ids[1] = {person};
    UpdateForeignCityPersons(db, foreignCity, ids, {});
}

void RemovePersonFromForeignCity(CGameData& db, int32_t person, int32_t foreignCity) {
    const int32_t ids[1] = {person};
    UpdateForeignCityPersons(db, foreignCity, {}, ids);
}

void SetCityGovernor(CCity& city, int32_t id) { city.Set(CityField::governor, id); }

// One walk over the list notes the ruler, the viceroy and all persons found; the seat is then
// filled in that order of rank.
void RefreshCityGovernor(CGameData& db, int32_t cityId) {
    CCity* city = FindCity(db, cityId);
    if (!city) return;
    const int32_t count = city->GetOfficerCount(CityOfficerList::Serving);
    std::array<int32_t, kCityOfficerListCapacity> roster;
    std::size_t listed = 0;
    int32_t ruler = -1;
    int32_t viceroy = -1;
    CDistrictPosts posts(db);
    // count is the length of the list, listed the persons actually found; the second condition
    // keeps the walk within the array.
    for (int32_t i = 0; i < count && listed < roster.size(); ++i) {
        const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
        if (!p) continue;
        roster[listed++] = p->GetId();
        // An entry who is not serving has already been put among the candidates for the pick
        // below, but cannot claim the seat as ruler or viceroy.
        if (!p->IsServing()) continue;
        const CDistrictPosts::Posts held = posts.PostsOf(*p);
        if (held.ruler) ruler = p->GetId();
        if (held.viceroy) viceroy = p->GetId();
    }
    if (count <= 0) {
        SetCityGovernor(*city, -1);
    } else if (ruler >= 0) {
        SetCityGovernor(*city, ruler);
    } else if (viceroy >= 0) {
        SetCityGovernor(*city, viceroy);
    } else {
        // The walk above found no serving ruler on the roster.
        const int32_t best = PickBestLeaderWithoutRuler(db, std::span<const int32_t>(roster.data(), listed));
        // When the pick names no existing person the field is not written, so the previous
        // governor stays.
        if (PersonExists(db, best)) SetCityGovernor(*city, best);
    }

    // Read back from the city, because the branches above may have left the field as it was.
    const CPerson* governor = FindPerson(db, city->Get(CityField::governor));
    const int32_t districtId = city->Get(CityField::district);
    CDistrict* district = districtId >= 0 && districtId < 40
                              ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId))
                              : nullptr;
    if (!governor || !district) return;
    if (posts.IsRuler(*governor)) {
        const CPerson* v = FindPerson(db, district->Get(DistrictField::viceroy));
        if (v && !v->IsRuler()) {
            // Postponed district decisions are settled before a new viceroy is chosen, and the
            // force's list is rebuilt after both so that it reflects the result.
            SettleDeferredDistricts(db);
            ChooseDistrictViceroy(db, districtId);
        }
    }
    RebuildForceDistricts(db, district->Get(DistrictField::force));
}

void RefreshForceGovernors(CGameData& db, int32_t force) {
    if (!FindForce(db, force)) return;
    // The ids are copied out first, as each refresh may rebuild the force's districts during the
    // loop.
    std::array<int32_t, 40> ids{};
    const int32_t n = ListForceCityIds(db, force, ids);
    for (int32_t i = 0; i < n; ++i) RefreshCityGovernor(db, ids[static_cast<std::size_t>(i)]);
}

void RefreshNewForceGovernors(CGameData& db) {
    for (int32_t f = 36; f <= 39; ++f) RefreshForceGovernors(db, f);
}

// The roster hooks are named functions so that CityRosterHooksInstalled can compare their
// addresses. The others are lambdas without captures, which convert to plain pointers.
void InstallCityRuleHooks(RuleHooks& hooks) {
    hooks.addOfficerToCity = &AddOfficerToCityHook;
    hooks.removeOfficerFromCity = &RemoveOfficerFromCityHook;
    hooks.addPersonToForeignCity = [](CPerson& person, int32_t foreignCity) {
        AddPersonToForeignCity(person.Db(), person.GetId(), foreignCity);
    };
    hooks.removePersonFromForeignCity = [](CPerson& person, int32_t foreignCity) {
        RemovePersonFromForeignCity(person.Db(), person.GetId(), foreignCity);
    };
    hooks.cityCanUseTech = [](const CCity& city, int32_t tech) { return CityCanUseTech(city.Db(), city, tech); };
    hooks.cityHeadroom = [](const CCity& city, int32_t kind) { return CityHeadroom(city.Db(), city, kind); };
    hooks.cityHasActiveFacilityKind = [](const CCity& city, int32_t kind) {
        return CityHasActiveFacilityKind(city.Db(), city, kind);
    };
    hooks.cityResource = [](const CCity& city, int32_t type, int32_t* techId, int32_t* maximum) {
        return CityGetResource(city, type, techId, nullptr, maximum);
    };
}

void InstallCityRules() {
    InstallCityRuleHooks(GetRuleHooks());
    InstallCityEconomyRecordHooks(GetRecordHooks());
    // The current set is fetched, one member replaced and the whole written back, so the other
    // district services keep their values.
    DistrictServices district = GetDistrictServices();
    district.cityGoldBalance = [](const CCity& city) { return CityGoldBalance(city.Db(), city); };
    SetDistrictServices(district);
}

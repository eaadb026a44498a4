/*
 * Turns one parent record, such as a force, district, city, officer or tribe, into the rows of a
 * child list for drilling down. CollectChildList picks a collector by a pair of list codes; the
 * collector empties the output, casts and checks the parent, gathers ids or record pointers, and
 * writes one row per entry. Collectors that gather ids pass them through Fill, usually after a
 * sort, while the district and city technology collectors keep pointers in the order found. The
 * return value is the number of rows, with 0 for a missing parent or an empty result. Some
 * collectors also set state kept elsewhere: the reference forces for officer sorting and rank
 * lists, and the state of each listed city technology.
 */
#include "lists/selection/Collectors.h"

#include <array>
#include <span>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "lists/columns/CellTexts.h"
#include "lists/columns/RankColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"

namespace {

using columns::RecordOf;

// List codes of the drill-down pairs.
constexpr int32_t kCities = 28, kDistricts = 35, kForces = 43, kItems = 61, kOfficers = 78, kRanks = 81,
                  kTribes = 186, kCityTechs = 193;

// Serves as both the scan limit and the buffer size of the item collectors. They add each slot at
// most once, so their buffers cannot overflow.
constexpr int32_t kItemSlots = 300;
constexpr int32_t kSecretPlanHoldingBack = 24;

// Officer sort keys: force (0 for the reference force, else force id + 1), office
// (ruler 256, leaders 128, ...), governor.
constexpr int32_t kForceKey = 45, kOfficeKey = 32, kGovernorKey = 54;
// City, treasure and rank keys: id; treasure kind.
constexpr int32_t kIdKey = 0, kItemKindKey = 2;

// Ids gathered for one collection, in a fixed buffer of the collection's size.
template <std::size_t N>
struct Ids {
    // Left uninitialised: only the first count entries hold ids, so read it through Span() or up
    // to count.
    std::array<int32_t, N> id;
    std::size_t count = 0;
    // Ids past the capacity N are dropped silently, and duplicates are kept.
    void Add(int32_t v) {
        if (count < N) id[count++] = v;
    }
    // Covers the filled part only and refers to the buffer itself, so sorting the span reorders
    // the ids that Fill reads next.
    std::span<int32_t> Span() { return {id.data(), count}; }
};

// One allocation of the exact size; none for an empty collection.
template <std::size_t N, class Lookup>
int32_t Fill(Ids<N>& ids, std::vector<ListItem>& out, Lookup lookup) {
    // Returns without touching out, so the caller must have cleared it first or old rows would
    // remain.
    if (ids.count == 0) return 0;
    out.resize(ids.count);
    for (std::size_t i = 0; i < ids.count; ++i) {
        InitListItem(out[i]);
        // Set after InitListItem so that initialising the row cannot overwrite it. An id whose
        // lookup gives null still takes up a row, with a null record.
        out[i].record = lookup(ids.id[i]);
    }
    return static_cast<int32_t>(ids.count);
}

// The range is tested while the id is still signed; a negative id such as -1 would become a huge
// index once cast to unsigned.
const void* PersonRecord(CGameData& db, int32_t id) {
    return id >= 0 && id < kPersonCount ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}
const void* CityRecord(CGameData& db, int32_t id) {
    return id >= 0 && id < 40 ? db.GetCityElement().GetCity(static_cast<uint32_t>(id)) : nullptr;
}
const void* ItemRecord(CGameData& db, int32_t id) {
    return id >= 0 && id < kItemSlots ? db.GetItemElement().GetItem(static_cast<uint32_t>(id)) : nullptr;
}

void AddCityList(Ids<kPersonCount>& ids, const CCity& city, CityOfficerList list) {
    for (int32_t i = 0; i < city.GetOfficerCount(list); ++i)
        if (const CPerson* p = city.GetOfficer(list, i)) ids.Add(p->GetId());
}
// A district's officers: each city's serving officers and prisoners, then the
// district's own list of officers held captive elsewhere.
void AddDistrictOfficers(Ids<kPersonCount>& ids, const CDistrict& d) {
    for (int32_t c = 0; c < d.GetCityCount(); ++c) {
        const CCity* city = d.GetCity(c);
        if (!city) continue;
        AddCityList(ids, *city, CityOfficerList::Serving);
        AddCityList(ids, *city, CityOfficerList::Prisoners);
    }
    // These are already ids rather than person pointers, so they are added without a null check.
    // An id outside the person range ends up as a row with a null record.
    for (int32_t i = 0; i < d.GetCapturedCount(); ++i) ids.Add(d.GetCapturedOfficer(i));
}
// The reference force must be set before the sort, because the force key depends on it. With
// reference force 3, its officers get key 0 while those of force 0 get key 1, so the ascending
// order puts force 3 ahead. The office key runs descending, which places a ruler (256) before
// leaders (128).
int32_t SortAndFillOfficers(CGameData& db, int32_t force, Ids<kPersonCount>& ids, std::vector<ListItem>& out) {
    SetSortReferenceForce(force);
    static constexpr int32_t kKeys[] = {kForceKey, kOfficeKey};
    static constexpr int32_t kAscending[] = {1, 0};
    SortPersonList(db, ids.Span(), kKeys, kAscending);
    return Fill(ids, out, [&](int32_t id) { return PersonRecord(db, id); });
}

int32_t SortAndFillItems(CGameData& db, Ids<kItemSlots>& ids, std::vector<ListItem>& out) {
    static constexpr int32_t kKeys[] = {kItemKindKey, kIdKey};
    static constexpr int32_t kAscending[] = {1, 1};
    SortItemList(db, ids.Span(), kKeys, kAscending);
    return Fill(ids, out, [&](int32_t id) { return ItemRecord(db, id); });
}
int32_t SortAndFillCities(CGameData& db, Ids<40>& ids, std::vector<ListItem>& out) {
    static constexpr int32_t kKeys[] = {kIdKey};
    static constexpr int32_t kAscending[] = {1};
    SortCityList(db, ids.Span(), kKeys, kAscending);
    return Fill(ids, out, [&](int32_t id) { return CityRecord(db, id); });
}

// Folds a null record and an invalid one into a single null result, so callers need one test
// before using the force.
const CForce* ForceOf(const void* r) {
    const CForce* f = RecordOf<CForce>(r);
    return f && f->IsValid() ? f : nullptr;
}
const CDistrict* DistrictOf(const void* r) {
    const CDistrict* d = RecordOf<CDistrict>(r);
    return d && d->IsValid() ? d : nullptr;
}

// Visits the districts in the force's own order and skips null entries; GetDistricts supplies the
// length through n.
template <class Visit>
void ForEachDistrict(const CForce& f, Visit visit) {
    int32_t n = 0;
    CDistrict* const* list = f.GetDistricts(&n);
    for (int32_t i = 0; i < n; ++i)
        if (list[i]) visit(*list[i]);
}
// Walks two levels, districts and then their cities, skipping null entries at both, so the visitor
// always receives a real city.
template <class Visit>
void ForEachTribeCity(const CForeignerForce& t, Visit visit) {
    int32_t n = 0;
    CForeignerDistrict* const* list = t.GetDistricts(&n);
    for (int32_t i = 0; i < n; ++i) {
        if (!list[i]) continue;
        for (int32_t c = 0; c < list[i]->GetCityCount(); ++c)
            if (const CForeignerCity* city = list[i]->GetCity(c)) visit(*city);
    }
}

}  // namespace

// Rows keep the force's district order and point straight at the district records, so no id lookup
// or sort is involved.
int32_t CollectForceDistricts(CGameData&, const void* force, std::vector<ListItem>& out) {
    out.clear();
    const CForce* f = ForceOf(force);
    if (!f) return 0;
    std::vector<const void*> districts;
    ForEachDistrict(*f, [&](const CDistrict& d) { districts.push_back(&d); });
    if (districts.empty()) return 0;
    out.resize(districts.size());
    for (std::size_t i = 0; i < districts.size(); ++i) {
        InitListItem(out[i]);
        out[i].record = districts[i];
    }
    return static_cast<int32_t>(out.size());
}

int32_t CollectForceCities(CGameData& db, const void* force, std::vector<ListItem>& out) {
    out.clear();
    const CForce* f = ForceOf(force);
    if (!f) return 0;
    Ids<40> ids;
    ForEachDistrict(*f, [&](const CDistrict& d) {
        for (int32_t c = 0; c < d.GetCityCount(); ++c)
            if (const CCity* city = d.GetCity(c)) ids.Add(city->GetId());
    });
    return SortAndFillCities(db, ids, out);
}

int32_t CollectDistrictCities(CGameData& db, const void* district, std::vector<ListItem>& out) {
    out.clear();
    const CDistrict* d = DistrictOf(district);
    if (!d) return 0;
    Ids<40> ids;
    for (int32_t c = 0; c < d->GetCityCount(); ++c)
        if (const CCity* city = d->GetCity(c)) ids.Add(city->GetId());
    return SortAndFillCities(db, ids, out);
}

int32_t CollectForceOfficers(CGameData& db, const void* force, std::vector<ListItem>& out) {
    out.clear();
    const CForce* f = ForceOf(force);
    if (!f) return 0;
    Ids<kPersonCount> ids;
    ForEachDistrict(*f, [&](const CDistrict& d) { AddDistrictOfficers(ids, d); });
    return SortAndFillOfficers(db, f->GetId(), ids, out);
}

// Uses the district's owning force as the sort reference, so its officers lead the list as they do
// in the list for the whole force.
int32_t CollectDistrictOfficers(CGameData& db, const void* district, std::vector<ListItem>& out) {
    out.clear();
    const CDistrict* d = DistrictOf(district);
    if (!d) return 0;
    Ids<kPersonCount> ids;
    AddDistrictOfficers(ids, *d);
    return SortAndFillOfficers(db, d->Get(DistrictField::force), ids, out);
}

int32_t CollectCityOfficers(CGameData& db, const void* city, std::vector<ListItem>& out) {
    out.clear();
    const CCity* c = RecordOf<CCity>(city);
    if (!c) return 0;
    static constexpr CityOfficerList kGroups[] = {CityOfficerList::Serving, CityOfficerList::Prisoners,
                                                  CityOfficerList::Free};
    static constexpr int32_t kKeys[] = {kGovernorKey};
    static constexpr int32_t kDescending[] = {0};
    Ids<kPersonCount> ids;
    for (CityOfficerList group : kGroups) {
        // Marks where this group starts so that only its own ids are sorted. With 5 serving
        // officers and 2 prisoners, the second sort covers 2 ids from position 5, and the groups
        // stay in the order serving, prisoners, free. One sort over the whole buffer would mix
        // them.
        const std::size_t first = ids.count;
        AddCityList(ids, *c, group);
        SortPersonList(db, std::span<int32_t>(ids.id.data() + first, ids.count - first), kKeys, kDescending);
    }
    return Fill(ids, out, [&](int32_t id) { return PersonRecord(db, id); });
}

int32_t CollectCityTechnologies(CGameData& db, const void* city, std::vector<ListItem>& out) {
    out.clear();
    const CCity* c = RecordOf<CCity>(city);
    if (!c) return 0;
    // May be null for a city without a force; the secret plan test below is then skipped.
    const CForce* force = FindForce(db, c->GetForceId());
    std::vector<const void*> rows;
    for (int32_t slot = 0; slot < kHouseSlotsPerCity; ++slot) {
        const int32_t index = CityFacilitySlotIndex(*c, slot);
        const CCityTechEntity* e =
            index >= 0 ? db.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(index)) : nullptr;
        if (!e) continue;
        const int32_t tech = e->Get(CityTechEntityField::techId);
        // Technology ids up to and including 36 are listed; entries with higher ids get neither a
        // row nor a state.
        if (tech > 36) continue;
        int32_t state = 0;
        // Unmet requirements take precedence: a city that fails them gets state 1 even while its
        // force is under the secret plan. State 2 means the requirements are met but the plan
        // applies, and 0 means neither holds.
        if (!CityMeetsCityTechRequirements(db, *c, tech))
            state = 1;
        else if (force && force->IsUnderHisaku(kSecretPlanHoldingBack))
            state = 2;
        // The state is stored under the entity index, not in the row, so collecting a city's list
        // also refreshes the states of its listed entries.
        SetCityTechListState(index, state);
        rows.push_back(e);
    }
    if (rows.empty()) return 0;
    out.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        InitListItem(out[i]);
        out[i].record = rows[i];
    }
    return static_cast<int32_t>(out.size());
}

int32_t CollectForceItems(CGameData& db, const void* force, std::vector<ListItem>& out) {
    out.clear();
    const CForce* f = ForceOf(force);
    if (!f) return 0;
    const int32_t id = f->GetId();
    Ids<kItemSlots> ids;
    for (int32_t i = 0; i < kItemSlots; ++i) {
        const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(i));
        if (!item || !item->IsValid()) continue;
        const CPerson* owner = FindPerson(db, item->GetOwnerId());
        // The owner's force decides whenever the owner is found; the item's own force field counts
        // only for an item without one. An item owned by an officer of force 5 is therefore listed
        // for force 5, even if its own field says 2.
        const bool listed = owner ? owner->GetForceId() == id : item->Get(ItemField::ownerForceId) == id;
        if (listed) ids.Add(i);
    }
    return SortAndFillItems(db, ids, out);
}

int32_t CollectOfficerItems(CGameData& db, const void* officer, std::vector<ListItem>& out) {
    out.clear();
    const CPerson* p = RecordOf<CPerson>(officer);
    if (!p) return 0;
    Ids<kItemSlots> ids;
    for (int32_t i = 0; i < kItemSlots; ++i) {
        const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(i));
        if (item && item->IsValid() && item->GetOwnerId() == p->GetId()) ids.Add(i);
    }
    return SortAndFillItems(db, ids, out);
}

int32_t CollectForeignTribeItems(CGameData& db, const void* tribe, std::vector<ListItem>& out) {
    out.clear();
    const CForeignerForce* t = RecordOf<CForeignerForce>(tribe);
    if (!t) return 0;
    // Flags indexed by person id let the item scan test each owner directly instead of walking the
    // tribe's cities for every item. They must start false, since only serving officers are
    // marked.
    std::array<bool, kPersonCount> serving{};
    ForEachTribeCity(*t, [&](const CForeignerCity& city) {
        for (int32_t i = 0; i < city.GetOfficerCount(); ++i)
            if (const CPerson* p = city.GetOfficer(i); p && p->IsServing() && p->GetId() >= 0 && p->GetId() < kPersonCount)
                serving[static_cast<std::size_t>(p->GetId())] = true;
    });
    Ids<kItemSlots> ids;
    for (int32_t i = 0; i < kItemSlots; ++i) {
        const CItem* item = db.GetItemElement().GetItem(static_cast<uint32_t>(i));
        // Empty and invalid item slots get owner -1, which the range test below rejects before the
        // flags are indexed.
        const int32_t owner = item && item->IsValid() ? item->GetOwnerId() : -1;
        if (owner >= 0 && owner < kPersonCount && serving[static_cast<std::size_t>(owner)]) ids.Add(i);
    }
    return SortAndFillItems(db, ids, out);
}

// Officers appear unsorted, in district and city order, and those not serving are included, unlike
// in the tribe's item list.
int32_t CollectForeignTribeOfficers(CGameData& db, const void* tribe, std::vector<ListItem>& out) {
    out.clear();
    const CForeignerForce* t = RecordOf<CForeignerForce>(tribe);
    if (!t) return 0;
    Ids<kPersonCount> ids;
    ForEachTribeCity(*t, [&](const CForeignerCity& city) {
        for (int32_t i = 0; i < city.GetOfficerCount(); ++i)
            if (const CPerson* p = city.GetOfficer(i)) ids.Add(p->GetId());
    });
    return Fill(ids, out, [&](int32_t id) { return PersonRecord(db, id); });
}

int32_t CollectForceCourtRanks(CGameData& db, const void* force, std::vector<ListItem>& out) {
    out.clear();
    const CForce* f = ForceOf(force);
    if (!f) return 0;
    SetRankListReferenceForce(f->GetId());
    // One flag per rank, so a rank held by the ruler and also marked by MarkHeldRanks is still
    // listed once.
    std::array<uint8_t, kRankCount> held{};
    MarkHeldRanks(db, f->GetId(), held);
    if (const CPerson* ruler = FindPerson(db, f->Get(ForceField::ruler))) {
        const int32_t r = ruler->Get(PersonField::courtRank);
        // A rank value outside the table, such as -1, sets no flag.
        if (r >= 0 && r < kRankCount) held[static_cast<std::size_t>(r)] = 1;
    }
    Ids<kRankCount> ids;
    for (int32_t r = 0; r < kRankCount; ++r) {
        const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(r));
        if (held[static_cast<std::size_t>(r)] && rank && rank->IsValid()) ids.Add(r);
    }
    static constexpr int32_t kKeys[] = {kIdKey};
    static constexpr int32_t kAscending[] = {1};
    SortRankList(db, ids.Span(), kKeys, kAscending);
    return Fill(ids, out, [&](int32_t id) { return db.GetRankElement().GetRank(static_cast<uint32_t>(id)); });
}

// Takes a city id rather than a parent record, so it is not in the pair table and must be called
// directly. The list has one row, or none if the city is not found or is invalid.
int32_t CollectRelatedCity(CGameData& db, int32_t relatedCity, std::vector<ListItem>& out) {
    out.clear();
    const CCity* city = FindCity(db, relatedCity);
    if (!city || !city->IsValid()) return 0;
    out.resize(1);
    InitListItem(out[0]);
    out[0].record = city;
    return 1;
}

// The parent is untyped, and parentCode alone decides which record type it is cast to, so the two
// must match. Codes 43 and 61, for example, run CollectForceItems on a force.
int32_t CollectChildList(CGameData& db, const void* parent, int32_t parentCode, int32_t childCode,
                         std::vector<ListItem>& out) {
    using Collector = int32_t (*)(CGameData&, const void*, std::vector<ListItem>&);
    struct Pair {
        int32_t parent, child;
        Collector collect;
    };
    static constexpr Pair kPairs[] = {
        {kCities, kOfficers, &CollectCityOfficers},       {kCities, kCityTechs, &CollectCityTechnologies},
        {kDistricts, kCities, &CollectDistrictCities},    {kDistricts, kOfficers, &CollectDistrictOfficers},
        {kForces, kCities, &CollectForceCities},          {kForces, kDistricts, &CollectForceDistricts},
        {kForces, kItems, &CollectForceItems},            {kForces, kOfficers, &CollectForceOfficers},
        {kForces, kRanks, &CollectForceCourtRanks},       {kOfficers, kItems, &CollectOfficerItems},
        {kTribes, kOfficers, &CollectForeignTribeOfficers}, {kTribes, kItems, &CollectForeignTribeItems},
    };
    // The collectors clear the list themselves, but a null parent or an unlisted pair reaches none
    // of them, and the result must still be empty.
    out.clear();
    for (const Pair& p : kPairs)
        if (p.parent == parentCode && p.child == childCode) return parent ? p.collect(db, parent, out) : 0;
    return 0;
}

#include "rules/officers/OfficerBatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/core/FixedList.h"
#include "rules/core/KeyBuckets.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Succession.h"

namespace {

// The active batch indexes; a batch inside a batch on the same database
// stacks its index over the outer one.
COfficerBatchIndex* g_active = nullptr;
COfficerOneByOne* g_oneByOne = nullptr;
// The ended index deciding its deferred governors, while it does: their
// district rebuilds wait as under the batch, until the last is decided.
COfficerBatchIndex* g_settling = nullptr;

bool IdOk(int32_t id) { return id >= 0 && id < kPersonCount; }

// Each officer one tie field of p names; the field is fixed at compile time
// so the reads unroll over its entries.
template <const FieldSpec& F, class Step>
void ForEachTie(const CPerson& p, Step&& step) {
    for (int k = 0; k < F.count; ++k)
        if (const int32_t v = p.Get(F, k); IdOk(v)) step(v);
}

}  // namespace

static_assert(CItemElement::kCapacity == kOwnedItemRoom);

// Forces whose district list can wait: one entry per force (a list already
// waiting is not entered again).
inline constexpr std::size_t kDeferredForceRoom = CForceElement::kCapacity;

struct COfficerBatchIndex::Tables {
    std::vector<int32_t> tieStart, tieList;
    std::vector<int32_t> childStart, childList;
    std::vector<int32_t> groupStart, groupList;
    // The (group, officer) pairs of the group build.
    std::vector<std::pair<int32_t, int32_t>> groupPairs;
    // The treasures of each owner as chains: the first place of an owner's
    // chain (-1 none), and per place its treasure and the next place. An
    // owner's chain runs in the order of the pairs it was built from. Only the
    // heads are set when the chains are built.
    std::array<int32_t, kPersonCount> itemHead;
    std::vector<int32_t> itemAt, itemNext;
    // The treasure pairs of the treasure build.
    std::vector<std::pair<int32_t, int32_t>> itemPairs;
    std::vector<int32_t> cursor;
    // The answer of GroupMembers.
    std::vector<int32_t> groupOut;
    // Members added to groups after the build: (group, officer), and the
    // groups that have any (one flag per officer id a group is named by).
    std::vector<std::pair<int32_t, int32_t>> groupExtra;
    std::array<uint8_t, kPersonCount> groupExtended{};
    // The officers ClearTiesNaming has cleared the ties to (1 each).
    std::vector<uint8_t> tiesCleared;
    bool anyTiesCleared = false;
    // Cities whose governor waits for the batch to settle, in marking order,
    // and one flag per city id of the game for the question whether one waits
    // (asked at every departure; an id past the cities is looked for in the list).
    FixedList<int32_t, kCityCount> deferredGovernors;
    std::array<uint8_t, kCityCount> governorWaits{};
    static bool CityRoom(int32_t city) { return city >= 0 && city < kCityCount; }
    bool GovernorWaits(int32_t city) const {
        if (CityRoom(city)) return governorWaits[static_cast<std::size_t>(city)] != 0;
        return std::find(deferredGovernors.begin(), deferredGovernors.end(), city) != deferredGovernors.end();
    }
    // False when the list has no room left.
    bool DeferGovernor(int32_t city) {
        if (!deferredGovernors.push_back(city)) return false;
        if (CityRoom(city)) governorWaits[static_cast<std::size_t>(city)] = 1;
        return true;
    }
    void UndeferGovernor(int32_t city) {
        deferredGovernors.erase_if([city](int32_t c) { return c == city; });
        if (CityRoom(city)) governorWaits[static_cast<std::size_t>(city)] = 0;
    }
    void ClearGovernors() {
        for (const int32_t c : deferredGovernors)
            if (CityRoom(c)) governorWaits[static_cast<std::size_t>(c)] = 0;
        deferredGovernors.clear();
    }
    // Forces whose district list waits for a rebuild.
    FixedList<int32_t, kDeferredForceRoom> deferredDistricts;

    void ForgetClearedTies() {
        if (anyTiesCleared) std::fill(tiesCleared.begin(), tiesCleared.end(), uint8_t{0});
        anyTiesCleared = false;
    }
    void ForgetGroupExtras() {
        for (const auto& [g, o] : groupExtra) groupExtended[static_cast<std::size_t>(g)] = 0;
        groupExtra.clear();
    }
    void Reset() {
        ForgetClearedTies();
        ForgetGroupExtras();
        ClearGovernors();
        deferredDistricts.clear();
    }
};

namespace {
// The kept tables, one record per nesting level of the indexes alive.
std::array<std::unique_ptr<COfficerBatchIndex::Tables>, COfficerBatchIndex::kKeptLevels> g_keptTables;
int32_t g_level = 0;
}  // namespace

COfficerBatchIndex::COfficerBatchIndex(CGameData& db) : db_(db), previous_(g_active) {
    const int32_t level = g_level++;
    if (level < kKeptLevels) {
        auto& kept = g_keptTables[static_cast<std::size_t>(level)];
        if (!kept) kept = std::make_unique<Tables>();
        tables_ = kept.get();
    } else {
        tables_ = new Tables();
        ownsTables_ = true;
    }
    tables_->Reset();
    if (COfficerOneByOne::On(db)) return;
    g_active = this;
}

COfficerBatchIndex::~COfficerBatchIndex() {
    if (g_active == this) {  // else never made active (one by one)
        g_active = previous_;
        // The batch has ended: its deferred governors are decided with the index
        // gone, so a roster change they cause is handled as outside the batch.
        // The district lists first: nothing they read has changed since they
        // were deferred.
        SettleDistricts();
        const FixedList<int32_t, kCityCount> cities = tables_->deferredGovernors;
        tables_->ClearGovernors();
        // Each decision ends in a rebuild of its force's district list; they
        // wait (a list read, or a change of what it depends on, settles them
        // first, as under the batch) and each waiting list is rebuilt once
        // after the last decision. An outer batch takes them itself.
        COfficerBatchIndex* const settling = g_settling;
        const bool collect = !Active(db_) && !COfficerOneByOne::On(db_);
        if (collect) g_settling = this;
        for (const int32_t c : cities) RefreshCityGovernor(db_, c);
        if (collect) {
            g_settling = settling;
            SettleDistricts();
        }
    }
    tables_->Reset();
    if (ownsTables_) delete tables_;
    --g_level;
}

COfficerBatchIndex* COfficerBatchIndex::Active(const CGameData& db) {
    if (!g_active) return nullptr;  // no batch runs (most asks outside the decisions)
    if (COfficerOneByOne::On(db)) return nullptr;
    for (COfficerBatchIndex* i = g_active; i; i = i->previous_)
        if (&i->db_ == &db) return i;
    return nullptr;
}

void COfficerBatchIndex::DeferGovernor(int32_t city) {
    // A city past the room (no city of the game) is decided at once.
    if (!GovernorDeferred(city) && !tables_->DeferGovernor(city)) RefreshCityGovernor(db_, city);
}

bool COfficerBatchIndex::GovernorDeferred(int32_t city) const { return tables_->GovernorWaits(city); }

bool COfficerBatchIndex::AnyGovernorDeferred() const { return !tables_->deferredGovernors.empty(); }

void COfficerBatchIndex::SettleGovernor(int32_t city) {
    if (!GovernorDeferred(city)) return;
    tables_->UndeferGovernor(city);
    RefreshCityGovernor(db_, city);
}

void COfficerBatchIndex::SettleGovernors() {
    auto& list = tables_->deferredGovernors;
    while (!list.empty()) {
        const int32_t city = list[0];
        tables_->UndeferGovernor(city);
        RefreshCityGovernor(db_, city);
    }
    SettleDeferredDistricts(db_);
}

void COfficerBatchIndex::SettleDistricts() {
    const FixedList<int32_t, kDeferredForceRoom> forces = tables_->deferredDistricts;
    tables_->deferredDistricts.clear();
    // Every waiting list is rebuilt in one walk over the districts instead of
    // one walk per force: each list is cleared, and each valid district joins
    // the list of the force its force field names (the rebuild compares it
    // with the force record's id field) in id order. Adding them one at a
    // time gives the rebuild's list (its own comment); a rebuild reads only
    // the districts and its force's ruler and writes only its own list, so
    // the lists do not depend on each other. A force whose id field is out of
    // range or another waiting force's rebuilds on its own.
    std::array<CForce*, CForceElement::kCapacity> byId{};
    bool any = false;
    for (const int32_t f : forces) {
        CForce* force = db_.GetForceElement().GetForce(static_cast<uint32_t>(f));
        if (!force || !force->DistrictsStale()) continue;
        const auto me = static_cast<uint32_t>(force->GetId());
        if (me < byId.size() && !byId[me]) {
            force->ClearDistricts();
            byId[me] = force;
            any = true;
        } else {
            force->RebuildDistricts();
        }
    }
    if (!any) return;
    CDistrictElement& districts = db_.GetDistrictElement();
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        const CDistrict* district = districts.GetDistrict(d);
        const auto f = static_cast<uint32_t>(district->Get(DistrictField::force));
        if (f < byId.size() && byId[f] && district->IsValid()) byId[f]->AddDistrict(static_cast<int32_t>(d));
    }
}

void RebuildForceDistricts(CGameData& db, int32_t forceId) {
    CForce* force = FindForce(db, forceId);
    if (!force) return;
    COfficerBatchIndex* batch = COfficerBatchIndex::Active(db);
    if (!batch && g_settling && &g_settling->db_ == &db && !COfficerOneByOne::On(db)) batch = g_settling;
    if (!batch) {
        force->RebuildDistricts();
        return;
    }
    if (force->DistrictsStale()) return;
    // A force still listed (its list was read and rebuilt since) is not
    // listed again; one past the room (none of the game's) rebuilds at once.
    auto& waiting = batch->tables_->deferredDistricts;
    if (std::find(waiting.begin(), waiting.end(), forceId) == waiting.end() && !waiting.push_back(forceId)) {
        force->RebuildDistricts();
        return;
    }
    force->DeferRebuildDistricts();
}

void SettleDeferredDistricts(CGameData& db) {
    // Every batch running on db: a list an outer batch deferred stays stale
    // while an inner one runs.
    for (COfficerBatchIndex* i = g_active; i; i = i->previous_)
        if (&i->db_ == &db) i->SettleDistricts();
    if (g_settling && &g_settling->db_ == &db) g_settling->SettleDistricts();
}

COfficerOneByOne::COfficerOneByOne(const CGameData& db) : db_(db), previous_(g_oneByOne) { g_oneByOne = this; }

COfficerOneByOne::~COfficerOneByOne() { g_oneByOne = previous_; }

bool COfficerOneByOne::On(const CGameData& db) {
    for (const COfficerOneByOne* o = g_oneByOne; o; o = o->previous_)
        if (&o->db_ == &db) return true;
    return false;
}

void COfficerBatchIndex::Rebuild() {
    SettleGovernors();
    personsBuilt_ = groupsBuilt_ = itemsBuilt_ = false;
    // What happened since may have named the officers again: their removals
    // clear their ties themselves.
    tables_->ForgetClearedTies();
    tables_->ForgetGroupExtras();
}

namespace {

// start[key + 1] becomes the first place of the key, the cursor of the fill;
// once filled it has moved to the key's end, the start of the next.
void PrefixCounts(std::vector<int32_t>& start, std::vector<int32_t>& list) {
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    list.assign(static_cast<std::size_t>(start.back()), 0);
    for (std::size_t k = start.size() - 1; k > 0; --k) start[k] = start[k - 1];
    start[0] = 0;
}

// The two steps of a counting sort with no pair list in between: counts at
// start[key + 1], then each value placed after those of lower ids.
void CountStep(std::vector<int32_t>& start, std::vector<int32_t>&, int32_t key, int32_t) {
    ++start[static_cast<std::size_t>(key) + 1];
}
void PlaceStep(std::vector<int32_t>& start, std::vector<int32_t>& list, int32_t key, int32_t q) {
    list[static_cast<std::size_t>(start[static_cast<std::size_t>(key) + 1]++)] = q;
}

}  // namespace

void COfficerBatchIndex::BuildPersons() const {
    // Two passes over the officers, the first counting per key, the second
    // placing each officer after those of lower ids.
    const CPersonElement& persons = db_.GetPersonElement();
    Tables& t = *tables_;
    t.tieStart.assign(static_cast<std::size_t>(kPersonCount) + 1, 0);
    t.childStart.assign(static_cast<std::size_t>(kPersonCount) + 1, 0);
    auto place = [&](auto&& step) {
        for (int32_t q = 0; q < kPersonCount; ++q) {
            const CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
            if (!p) continue;
            ForEachTie<PersonField::spouses>(*p, [&](int32_t v) { step(t.tieStart, t.tieList, v, q); });
            ForEachTie<PersonField::liked>(*p, [&](int32_t v) { step(t.tieStart, t.tieList, v, q); });
            ForEachTie<PersonField::disliked>(*p, [&](int32_t v) { step(t.tieStart, t.tieList, v, q); });
            ForEachTie<PersonField::father>(*p, [&](int32_t v) { step(t.childStart, t.childList, v, q); });
            ForEachTie<PersonField::mother>(*p, [&](int32_t v) { step(t.childStart, t.childList, v, q); });
        }
    };
    place(CountStep);
    PrefixCounts(t.tieStart, t.tieList);
    PrefixCounts(t.childStart, t.childList);
    place(PlaceStep);
    personsBuilt_ = true;
}

void COfficerBatchIndex::BuildGroups() const {
    // The sworn groups alone: one field an officer, so a batch that only
    // hands groups over reads no tie. One pass reads the field and lists the
    // members (in ascending ids); a counting sort over the groups up to the
    // highest one named (a look-up past it finds no member) keeps that order.
    const CPersonElement& persons = db_.GetPersonElement();
    Tables& t = *tables_;
    t.groupPairs.clear();
    int32_t highest = -1;
    for (int32_t q = 0; q < kPersonCount; ++q) {
        const CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
        if (!p) continue;
        const int32_t g = p->Get(PersonField::swornGroup);
        if (IsFieldNone(PersonField::swornGroup, g)) continue;
        t.groupPairs.emplace_back(g, q);
        highest = std::max(highest, g);
    }
    BucketPairs(t.groupPairs, highest + 1, t.groupStart, t.groupList, t.cursor);
    groupsBuilt_ = true;
}

void COfficerBatchIndex::ChainItems(std::span<const std::pair<int32_t, int32_t>> owners) const {
    // A chain a pass over the owners long instead of a counting sort over
    // every officer id: the heads are cleared as one block, and each pair,
    // taken from the last, goes in front of its owner's chain.
    Tables& t = *tables_;
    std::fill(t.itemHead.begin(), t.itemHead.end(), -1);
    const std::size_t n = owners.size();
    t.itemAt.resize(n);
    t.itemNext.resize(n);
    for (std::size_t i = n; i-- > 0;) {
        const auto [owner, item] = owners[i];
        if (!IdOk(owner)) continue;
        int32_t& head = t.itemHead[static_cast<std::size_t>(owner)];
        t.itemAt[i] = item;
        t.itemNext[i] = head;
        head = static_cast<int32_t>(i);
    }
    itemsBuilt_ = true;
}

void COfficerBatchIndex::BuildItems() const {
    std::vector<std::pair<int32_t, int32_t>>& items = tables_->itemPairs;
    items.clear();
    const CItemElement& store = db_.GetItemElement();
    for (uint32_t t = 0; t < CItemElement::kCapacity; ++t) {
        const CItem* item = store.GetItem(t);
        if (!item || !item->IsValid()) continue;
        if (const int32_t owner = item->Get(ItemField::ownerPersonId); IdOk(owner))
            items.emplace_back(owner, static_cast<int32_t>(t));
    }
    ChainItems(items);
}

void COfficerBatchIndex::AdoptGroups(std::span<const std::pair<int32_t, int32_t>> members) {
    Tables& t = *tables_;
    int32_t highest = -1;
    for (const auto& [g, q] : members) highest = std::max(highest, g);
    BucketPairs(members, highest + 1, t.groupStart, t.groupList, t.cursor);
    // Members added before are in the records, so in the table now.
    t.ForgetGroupExtras();
    groupsBuilt_ = true;
}

void COfficerBatchIndex::AdoptItemOwners(std::span<const std::pair<int32_t, int32_t>> owners) { ChainItems(owners); }

std::span<const int32_t> COfficerBatchIndex::TieReferrers(int32_t officer) const {
    if (!personsBuilt_) BuildPersons();
    return BucketOf(tables_->tieStart, tables_->tieList, officer);
}

std::span<const int32_t> COfficerBatchIndex::Children(int32_t officer) const {
    if (!personsBuilt_) BuildPersons();
    return BucketOf(tables_->childStart, tables_->childList, officer);
}

int32_t COfficerBatchIndex::FirstOwnedItemPlace(int32_t officer) const {
    if (!itemsBuilt_) BuildItems();
    return IdOk(officer) ? tables_->itemHead[static_cast<std::size_t>(officer)] : -1;
}

int32_t COfficerBatchIndex::OwnedItemAt(int32_t place) const { return tables_->itemAt[static_cast<std::size_t>(place)]; }

int32_t COfficerBatchIndex::NextOwnedItemPlace(int32_t place) const {
    return tables_->itemNext[static_cast<std::size_t>(place)];
}

std::span<const int32_t> COfficerBatchIndex::GroupMembers(int32_t group) const {
    if (!groupsBuilt_) BuildGroups();
    const std::span<const int32_t> built = BucketOf(tables_->groupStart, tables_->groupList, group);
    // The built list is in ascending ids already: it is the answer unless
    // members were added to the group since.
    if (!IdOk(group) || !tables_->groupExtended[static_cast<std::size_t>(group)]) return built;
    std::vector<int32_t>& out = tables_->groupOut;
    out.assign(built.begin(), built.end());
    for (const auto& [g, o] : tables_->groupExtra)
        if (g == group) out.push_back(o);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void COfficerBatchIndex::AddGroupMembers(int32_t group, std::span<const int32_t> members) {
    if (!IdOk(group)) return;
    for (const int32_t o : members) tables_->groupExtra.emplace_back(group, o);
    if (!members.empty()) tables_->groupExtended[static_cast<std::size_t>(group)] = 1;
}

bool COfficerBatchIndex::TiesCleared(int32_t officer) const {
    return tables_->anyTiesCleared && IdOk(officer) && tables_->tiesCleared[static_cast<std::size_t>(officer)] != 0;
}

bool ListTieTargets(CGameData& db, std::span<const int32_t> officers, std::span<uint8_t, kOfficerTableRoom> listed) {
    std::fill(listed.begin(), listed.end(), uint8_t{0});
    bool any = false;
    CPersonElement& persons = db.GetPersonElement();
    for (const int32_t o : officers)
        if (IdOk(o) && persons.GetPerson(static_cast<uint32_t>(o))) listed[static_cast<std::size_t>(o)] = any = true;
    return any;
}

void ListPostHolders(CGameData& db, std::span<uint8_t, kOfficerTableRoom> holders) {
    std::fill(holders.begin(), holders.end(), uint8_t{0});
    auto mark = [&](int32_t id) {
        if (IdOk(id)) holders[static_cast<std::size_t>(id)] = 1;
    };
    // Every slot, in use or not: the posts' own tests look a slot up by id.
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
        if (const CForce* force = db.GetForceElement().GetForce(f)) mark(force->Get(ForceField::ruler));
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f)
        if (const CForeignerForce* force = db.GetForeignerForceElement().GetForeignerForce(f)) mark(force->Get(ForceField::ruler));
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d)
        if (const CDistrict* district = db.GetDistrictElement().GetDistrict(d)) mark(district->Get(DistrictField::viceroy));
    for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d)
        if (const CForeignerDistrict* district = db.GetForeignerDistrictElement().GetForeignerDistrict(d))
            mark(district->Get(ForeignerDistrictField::viceroy));
}

void NoteTiesCleared(CGameData& db, std::span<const uint8_t, kOfficerTableRoom> listed) {
    COfficerBatchIndex* index = COfficerBatchIndex::Active(db);
    if (!index) return;
    COfficerBatchIndex::Tables& t = *index->tables_;
    t.tiesCleared.resize(static_cast<std::size_t>(kPersonCount), 0);
    // The flags join eight at a time (the table's entries are 0 or 1, as
    // ListTieTargets writes them; only whether an entry is 0 is read).
    uint8_t* cleared = t.tiesCleared.data();
    std::size_t o = 0;
    for (; o + sizeof(uint64_t) <= listed.size(); o += sizeof(uint64_t)) {
        uint64_t have = 0, add = 0;
        std::memcpy(&have, cleared + o, sizeof have);
        std::memcpy(&add, listed.data() + o, sizeof add);
        have |= add;
        std::memcpy(cleared + o, &have, sizeof have);
    }
    for (; o < listed.size(); ++o) cleared[o] |= listed[o];
    t.anyTiesCleared = true;
}

void ClearTiesNaming(CGameData& db, std::span<const int32_t> officers) {
    std::array<uint8_t, kPersonCount> listed;
    if (!ListTieTargets(db, officers, listed)) return;
    CPersonElement& persons = db.GetPersonElement();
    for (int32_t q = 0; q < kPersonCount; ++q)
        if (CPerson* p = persons.GetPerson(static_cast<uint32_t>(q))) ClearListedTiesOf(*p, q, listed);
    NoteTiesCleared(db, listed);
}

namespace {

// Each valid treasure the officer owns, in ascending ids: found through the
// index when one is given, else by walking the treasures. Inline: most
// officers a batch asks for own nothing, and the call would cost more than
// the look-up.
template <class F>
[[gnu::always_inline]] inline void ForEachOwnedItem(CGameData& db, const COfficerBatchIndex* index, int32_t officer, F&& f) {
    CItemElement& items = db.GetItemElement();
    auto take = [&](int32_t t) {
        CItem* item = items.GetItem(static_cast<uint32_t>(t));
        if (item && item->IsValid() && item->Get(ItemField::ownerPersonId) == officer) f(t, *item);
    };
    if (index) {
        for (int32_t at = index->FirstOwnedItemPlace(officer); at >= 0; at = index->NextOwnedItemPlace(at))
            take(index->OwnedItemAt(at));
    } else {
        for (int32_t t = 0; t < static_cast<int32_t>(CItemElement::kCapacity); ++t) take(t);
    }
}

}  // namespace

int32_t ListOwnedItems(CGameData& db, int32_t officer, std::span<int32_t, kOwnedItemRoom> out) {
    int32_t n = 0;
    ForEachOwnedItem(db, COfficerBatchIndex::Active(db), officer,
                     [&](int32_t t, CItem&) { out[static_cast<std::size_t>(n++)] = t; });
    return n;
}

namespace {

// SetOwnedItemsState with the active index (or none) given. A state is no
// part of what makes a treasure his, so each is set as it is found. Inline
// as the walk is.
[[gnu::always_inline]] inline void SetOwnedItemsStateThrough(CGameData& db, const COfficerBatchIndex* index, int32_t officer, int32_t state) {
    ForEachOwnedItem(db, index, officer, [&](int32_t, CItem& item) { item.Set(ItemField::state, state); });
}

}  // namespace

void SetOwnedItemsState(CGameData& db, int32_t officer, int32_t state) {
    SetOwnedItemsStateThrough(db, COfficerBatchIndex::Active(db), officer, state);
}

void SetOwnedItemsStateIn(CGameData& db, const COfficerBatchIndex& index, int32_t officer, int32_t state) {
    SetOwnedItemsStateThrough(db, &index, officer, state);
}

namespace {

// A batch form joins a batch already running on its database, else runs its own.
class CBatchScope {
public:
    explicit CBatchScope(CGameData& db) {
        if (!COfficerBatchIndex::Active(db)) own_.emplace(db);
    }

private:
    std::optional<COfficerBatchIndex> own_;
};

}  // namespace

void RemoveOfficers(CGameData& db, std::span<const int32_t> officers, int32_t quiet, int32_t keepRankEffects) {
    const CBatchScope batch(db);
    for (const int32_t o : officers) RemoveOfficer(db, o, -1, quiet, keepRankEffects);
}

namespace {

// One prisoner going back to serve in his ruler's city.
struct PrisonerReturn {
    CPerson* person;
    int32_t id;
    int32_t toCity;
    int32_t fromCity;    // the city whose prisoner list holds him, -1 none
    CCity* to;           // his ruler's city
    CDistrict* captive;  // the district whose captive list he leaves, null none
    int32_t captiveId;   // its id
    CDistrict* rebuild;  // the district whose force's list his arrival rebuilds, null none
};

// The room of ReturnPrisonersTogether, kept between batches.
struct PrisonerReturnWork {
    std::vector<PrisonerReturn> room;
    // Per officer: 1 + the city whose prisoner list he leaves (0 none,
    // cleared once he has left it).
    std::array<int16_t, kPersonCount> leaving{};
    FixedList<int32_t, kCityCount> fromCities;
    // The same for the captive lists: 1 + the district, and the districts.
    std::array<int16_t, kPersonCount> freed{};
    FixedList<int32_t, CDistrictElement::kCapacity> captiveDistricts;
    // The cities the prisoners go to (in the order of their first
    // arrivals), and the arrivals grouped by city, each city's in order.
    FixedList<int32_t, kCityCount> toCities;
    std::array<int32_t, kPersonCount> arrivals;
    std::array<uint8_t, kPersonCount> seen{};
    bool busy = false;
};

// UpdateOfficerAllegiance of each officer in turn when every officer named
// (each once; ids without a valid record are skipped as it skips them) is a
// prisoner who is no ruler, of a district of a force, of no foreign force and
// in no foreign city, whose ruler stands in a city that the ruler governs and
// keeps governing (RulerGovernorStays; no arrival is a ruler), with no
// governor decision waiting and the roster hooks this library's. Each then
// takes the same steps (status 3; out of the prisoner list of the city he is
// held in and out of his district's captive list; placed in his ruler's city;
// his treasures state 1; into its serving list, the kept governor's district
// list rebuilt), and none of them reads what another's writes: the ruler's
// place, the governors, the viceroys and the forces stay as they were, and the
// tests of whether an officer is listed already ask only for himself. So the
// records are written first, each prisoner list (and, with this library's
// captive-list hooks, each captive list) loses its officers in one pass and
// each serving list takes its arrivals last, in one merge, which ends as one
// officer at a time would, every list in the same order. False (nothing written) when
// an officer would take another path.
// Flattened: the look-ups it makes for each prisoner are a few reads each.
[[gnu::flatten]] bool ReturnPrisonersTogether(CGameData& db, std::span<const int32_t> officers) {
    COfficerBatchIndex* batch = COfficerBatchIndex::Active(db);
    if (!batch || batch->AnyGovernorDeferred() || !CityRosterHooksInstalled(GetRuleHooks())) return false;
    static PrisonerReturnWork work;
    if (work.busy) return false;
    // The room for every officer named (it only grows: the entries are
    // written before they are read).
    if (work.room.size() < officers.size()) work.room.resize(officers.size());
    std::size_t moveCount = 0;
    std::fill(work.seen.begin(), work.seen.end(), uint8_t{0});
    // Per city: 0 not asked yet, 1 the governor stays, 2 he may not.
    std::array<uint8_t, kCityCount> stays{};
    std::array<CDistrict*, kCityCount> rebuild{};
    // What the prisoners of one district share, asked for the first of them:
    // the district's force (its ruler decides where they go) and his city.
    // Nothing is written before every prisoner is checked, so the answers
    // hold for the others.
    struct DistrictWay {
        uint8_t known = 0;  // 0 not asked yet, 1 the way below, 2 no way
        const CForce* force = nullptr;
        int32_t ruler = -1;  // the force's ruler
        int32_t toCity = -1;
        CCity* to = nullptr;
        CDistrict* record = nullptr;
    };
    std::array<DistrictWay, CDistrictElement::kCapacity> ways{};
    CCityElement& cities = db.GetCityElement();
    CPersonElement& persons = db.GetPersonElement();
    for (const int32_t o : officers) {
        // FindPerson.
        CPerson* p = IdOk(o) ? persons.GetPerson(static_cast<uint32_t>(o)) : nullptr;
        if (!p || !p->CPerson::IsValid()) continue;
        uint8_t& seen = work.seen[static_cast<std::size_t>(o)];
        // (An id field that names another slot: the steps would name him by it.)
        // (The fields below are unsigned and read from the record in hand:
        // a valid officer has one.)
        const uint8_t* const record = p->Record();
        static_assert(!PersonField::id.isSigned && !PersonField::status.isSigned && !PersonField::district.isSigned &&
                      !PersonField::foreignDistrict.isSigned && !PersonField::location.isSigned);
        if (seen || static_cast<int32_t>(LoadFieldBits<PersonField::id>(record)) != o ||
            LoadFieldBits<PersonField::status>(record) != 4)  // IsPrisoner
            return false;
        seen = 1;
        const auto districtId = static_cast<int32_t>(LoadFieldBits<PersonField::district>(record));
        // (None, or past the districts: no district, so no force.)
        if (IsFieldNone(PersonField::district, districtId) || static_cast<uint32_t>(districtId) >= ways.size()) return false;
        DistrictWay& way = ways[static_cast<std::size_t>(districtId)];
        if (way.known == 0) {
            way.known = 2;
            const CDistrict* district = FindDistrict(db, districtId);
            way.force = district ? FindForce(db, district->Get(DistrictField::force)) : nullptr;
            if (way.force) {
                way.ruler = way.force->Get(ForceField::ruler);
                way.toCity = GetOfficerCityId(db, way.ruler);
                if (way.toCity >= 0 && way.toCity < kCityCount) {
                    way.to = cities.GetCity(static_cast<uint32_t>(way.toCity));
                    if (way.to && way.to->GetId() == way.toCity) way.known = 1;
                }
            }
            way.record = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
        }
        if (way.known != 1) return false;
        // IsRuler: his district and its force are the ones found above.
        if (way.ruler == o) return false;
        // GetForeignForceId: a foreign district slot past the element is none.
        if (LoadFieldBits<PersonField::foreignDistrict>(record) < CForeignerDistrictElement::kCapacity &&
            p->GetForeignForceId() >= 0)
            return false;
        // GetOfficerForeignCityId (a prisoner is in play) and GetCityId, the
        // place code read once: a city's code names no tribe and the city.
        const auto place = static_cast<int32_t>(LoadFieldBits<PersonField::location>(record));
        const bool inCity = place >= 0 && place < PlaceCode::kCityEnd;
        static_assert(PlaceCode::kCityEnd <= PlaceCode::kForeignCity);
        if (!inCity)
            if (const int32_t f = p->GetForeignCityId(); f >= 0 && f < 6) return false;
        const int32_t toCity = way.toCity;
        uint8_t& known = stays[static_cast<std::size_t>(toCity)];
        if (known == 0) known = RulerGovernorStays(db, *way.to, &rebuild[static_cast<std::size_t>(toCity)]) ? 1 : 2;
        if (known != 1) return false;
        int32_t fromCity = inCity ? place : p->GetCityId();
        if (fromCity < 0 || fromCity >= kCityCount || !cities.GetCity(static_cast<uint32_t>(fromCity))) fromCity = -1;
        work.room[moveCount++] = {p, o, toCity, fromCity, way.to, way.record, districtId, rebuild[static_cast<std::size_t>(toCity)]};
    }
    const std::span<const PrisonerReturn> moves(work.room.data(), moveCount);
    work.busy = true;
    work.fromCities.clear();
    work.captiveDistricts.clear();
    // Whether a city is in fromCities, toCities (each city once, in the order first named).
    std::array<uint8_t, kCityCount> listedFrom{}, listedTo{};
    std::array<uint8_t, CDistrictElement::kCapacity> listedCaptive{};
    // With this library's captive-list hooks a removal touches its list
    // alone: each list loses its officers in one pass below.
    const bool captiveTogether = CapturedOfficerHooksInstalled(GetRuleHooks());
    // The marks set for the passes below.
    std::size_t leavingMarks = 0, freedMarks = 0;
    // The status and the place are stored as their setters would store them:
    // status 3 and a city's code lie in their fields' ranges, so the clamp
    // keeps them (no read-back is wanted).
    static_assert(PersonField::status.mode == FieldMode::Clamp && PersonField::status.minValue <= 3 &&
                  3 <= PersonField::status.maxValue);
    static_assert(PersonField::location.mode == FieldMode::Clamp && PersonField::location.minValue <= 0 &&
                  kCityCount - 1 <= PersonField::location.maxValue);
    for (const PrisonerReturn& m : moves) {
        uint8_t* const record = m.person->Record();
        StoreFieldBits<PersonField::status>(record, 3);
        if (m.fromCity >= 0) {
            work.leaving[static_cast<std::size_t>(m.id)] = static_cast<int16_t>(m.fromCity + 1);
            ++leavingMarks;
            if (!listedFrom[static_cast<std::size_t>(m.fromCity)]) {
                listedFrom[static_cast<std::size_t>(m.fromCity)] = 1;
                work.fromCities.push_back(m.fromCity);
            }
        }
        if (m.captive && captiveTogether) {
            const auto d = static_cast<std::size_t>(m.captiveId);
            work.freed[static_cast<std::size_t>(m.id)] = static_cast<int16_t>(m.captiveId + 1);
            ++freedMarks;
            if (!listedCaptive[d]) {
                listedCaptive[d] = 1;
                work.captiveDistricts.push_back(m.captiveId);
            }
        } else if (m.captive) {
            RuleRemoveCapturedOfficer(*m.captive, m.id);
        }
        StoreFieldBits<PersonField::location>(record, m.toCity);  // SetLocation
        SetOwnedItemsStateThrough(db, batch, m.id, 1);
    }
    // Each city's prisoner list once, for all who leave it.
    // An entry is a leaving officer's when its record is his (an officer's id
    // names his slot here); the first one goes. The entry's slot is taken
    // from its place among the wrappers: a marked slot's officer has that id
    // (asked above), so it is the id the entry would read.
    CPerson* const firstSlot = persons.GetPerson(0);
    // Marks a pass does not meet are cleared after it (none when every
    // marked officer was met).
    std::size_t met = 0;
    for (const int32_t c : work.fromCities) {
        const int16_t mark = static_cast<int16_t>(c + 1);
        db.GetCityElement().GetCity(static_cast<uint32_t>(c))->RemoveOfficersFromListIf(
            CityOfficerList::Prisoners, [&](const CPerson* e) {
                const auto x = static_cast<std::size_t>(e - firstSlot);
                if (x >= static_cast<std::size_t>(kPersonCount)) return false;
                int16_t& leaves = work.leaving[x];
                if (leaves != mark) return false;
                leaves = 0;
                ++met;
                return true;
            });
    }
    if (met != leavingMarks)
        for (const PrisonerReturn& m : moves) work.leaving[static_cast<std::size_t>(m.id)] = 0;
    // Each captive list once: RemoveCapturedOfficer drops the first entry of
    // its officer, and the officers are apart, so one pass drops the first
    // entry of each.
    met = 0;
    for (const int32_t d : work.captiveDistricts) {
        const int16_t mark = static_cast<int16_t>(d + 1);
        db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d))->RemoveCapturedOfficersIf([&](int32_t x) {
            if (x < 0 || x >= kPersonCount) return false;
            int16_t& freed = work.freed[static_cast<std::size_t>(x)];
            if (freed != mark) return false;
            freed = 0;
            ++met;
            return true;
        });
    }
    if (met != freedMarks)
        for (const PrisonerReturn& m : moves) work.freed[static_cast<std::size_t>(m.id)] = 0;
    // Each city's serving list takes its arrivals at once, in their order (as
    // each in turn). The rebuilds between them only wait under the batch
    // (none reads a list), in the same order after them.
    // (The officers are apart and name records: no more than kPersonCount.)
    work.toCities.clear();
    std::array<int32_t, kCityCount + 1> start{};
    for (const PrisonerReturn& m : moves) {
        if (!listedTo[static_cast<std::size_t>(m.toCity)]) {
            listedTo[static_cast<std::size_t>(m.toCity)] = 1;
            work.toCities.push_back(m.toCity);
        }
        ++start[static_cast<std::size_t>(m.toCity) + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::array<int32_t, kCityCount> next;
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (const PrisonerReturn& m : moves) work.arrivals[static_cast<std::size_t>(next[static_cast<std::size_t>(m.toCity)]++)] = m.id;
    for (const int32_t c : work.toCities) {
        const auto from = static_cast<std::size_t>(start[static_cast<std::size_t>(c)]);
        const auto to = static_cast<std::size_t>(start[static_cast<std::size_t>(c) + 1]);
        db.GetCityElement().GetCity(static_cast<uint32_t>(c))->AddOfficersToList(
            CityOfficerList::Serving, std::span<const int32_t>(work.arrivals.data() + from, to - from));
    }
    // A rebuild waiting already takes no other: one for each city, in the
    // order of their first arrivals, asks for every force the arrivals would.
    for (const int32_t c : work.toCities)
        if (const CDistrict* d = rebuild[static_cast<std::size_t>(c)]) RebuildForceDistricts(db, d->Get(DistrictField::force));
    work.busy = false;
    return true;
}

}  // namespace

void UpdateOfficersAllegiance(CGameData& db, std::span<const int32_t> officers, int32_t fleeFlag) {
    const CBatchScope batch(db);
    if (ReturnPrisonersTogether(db, officers)) return;
    for (const int32_t o : officers) UpdateOfficerAllegiance(db, o, fleeFlag);
}

void FleeToNeighbourCities(CGameData& db, std::span<const int32_t> officers, int32_t force, int32_t quiet) {
    const CBatchScope batch(db);
    COfficerBatchIndex* index = COfficerBatchIndex::Active(db);
    if (!index) {
        for (const int32_t o : officers)
            if (CPerson* p = FindPerson(db, o)) FleeToNeighbourCity(db, *p, force, quiet);
        return;
    }
    // The free-list arrivals wait and join at the end, each city's at once;
    // their room stays between batches (a flight inside a flight, none of
    // the game's, takes its own).
    static FreeListArrivals kept;
    static bool busy = false;
    std::optional<FreeListArrivals> own;
    FreeListArrivals& arrivals = busy ? own.emplace() : kept;
    const bool mine = !busy;
    busy = true;
    arrivals.clear();
    CPersonElement& persons = db.GetPersonElement();
    for (const int32_t o : officers) {
        // FindPerson.
        CPerson* p = IdOk(o) ? persons.GetPerson(static_cast<uint32_t>(o)) : nullptr;
        if (p && p->CPerson::IsValid()) FleeToNeighbourCityInBatch(db, *index, *p, force, quiet, arrivals);
    }
    JoinFreeLists(db, arrivals);
    if (mine) busy = false;
}

#include "strategy/commands/personnel/Punishment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/FixedList.h"
#include "rules/core/ForceLevelMemo.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerBatch.h"
#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/officers/Succession.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/PersonKeyValues.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"

namespace {

constexpr int32_t kPersons = static_cast<int32_t>(CPersonElement::kCapacity);
constexpr int32_t kRecruitCommand = 8;
constexpr int32_t kFameKind = 7;  // facility kind that brings fame

int32_t P(int i) { return GetAdjustParamValue(i); }
bool IdOk(int32_t id) { return id >= 0 && id < kPersons; }

// Per officer id, what the decision lists him as (the bits below).
using PersonFlags = std::array<uint8_t, kOfficerTableRoom>;
constexpr uint8_t kListed = 1, kPrisoner = 2, kNotPrisoner = 4;

// The work room of a decision, kept in one static record whose room stays
// between decisions (a decision allocates nothing once one has run). A
// decision started while one runs (none of the game's do) takes its own.
template <class W>
class CKeptWork {
public:
    CKeptWork() : own_(Busy() ? std::make_unique<W>() : nullptr), work_(own_ ? own_.get() : &Kept()) {
        if (!own_) Busy() = true;
    }
    ~CKeptWork() {
        if (!own_) Busy() = false;
    }
    CKeptWork(const CKeptWork&) = delete;
    CKeptWork& operator=(const CKeptWork&) = delete;
    W& operator*() { return *work_; }
    W* operator->() { return work_; }

private:
    static W& Kept() {
        static W work;
        return work;
    }
    static bool& Busy() {
        static bool busy = false;
        return busy;
    }
    std::unique_ptr<W> own_;
    W* work_;
};

// ExecutePunishment's lists: the officers in order and the room of their sort.
struct DecisionWork {
    FixedList<int32_t, static_cast<std::size_t>(kPunishmentCapacity)> ids;
    std::array<uint32_t, static_cast<std::size_t>(kPunishmentCapacity)> rows{};
    // Each listed officer's grade (from the lowest, 0-7), written and read
    // for the listed ones only.
    std::array<uint8_t, kOfficerTableRoom> gradeOf{};
    // The executed whose ties a plain execution clears.
    std::array<uint8_t, kOfficerTableRoom> tieTargets{};
    // The ids named as a ruler or viceroy.
    std::array<uint8_t, kOfficerTableRoom> postHolders{};
    // The tables gathered for the batch index: (sworn group, officer) and
    // (owner, treasure) pairs.
    std::vector<std::pair<int32_t, int32_t>> groupMembers, itemOwners;
    // Each officer's listing bits (PersonFlags).
    std::array<uint8_t, kOfficerTableRoom> flags{};
};

// MarkExecutorHatedByAll's tables.
struct HatredWork {
    std::vector<uint8_t> isExecuted, family, group, near;
    std::vector<int8_t> parentInFamilyMemo;
    std::vector<std::pair<int32_t, int32_t>> byGroup;
    // The executed officers of each family id: familyHead[id] is 1 + the
    // entry of its latest, each entry (officer, 1 + the entry before; 0 ends).
    std::vector<int32_t> familyHead;
    std::vector<std::pair<int32_t, int32_t>> familyEntries;
};

// Every value the sworn-group field can hold (12 bits), none included.
constexpr int32_t kGroupKeys = 1 << PersonField::swornGroup.width;

bool IsPlayerForce(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}
using decision::IsRulerDistrict;

// The stored bits of an unsigned field (or a whole word) of a record, as
// ReadField gives them: the walks over every officer read several fields of
// each record this way.
template <const FieldSpec& F>
[[gnu::always_inline]] inline uint32_t RecordBits(const uint8_t* record, int i = 0) {
    static_assert(!F.isSigned || F.width == 32);
    return LoadFieldBits<F>(record, i);
}

// The officer's own id, parents, spouses and grandparents: two officers of
// close kin (band 2-4) always share one of these, or a sworn group.
// Read from the records in hand (a valid officer has one; the fields as the
// getters give them).
template <class F>
void ForEachFamilyId(CGameData& db, const CPerson& p, F&& f) {
    if (const uint8_t* record = p.Record()) {
        constexpr auto kIds = static_cast<uint32_t>(kPersons);
        f(static_cast<int32_t>(RecordBits<PersonField::id>(record)));
        for (const uint32_t parent : {RecordBits<PersonField::father>(record), RecordBits<PersonField::mother>(record)}) {
            if (parent >= kIds) continue;
            f(static_cast<int32_t>(parent));
            if (const CPerson* pp = FindPerson(db, static_cast<int32_t>(parent)))
                for (const uint32_t g : {RecordBits<PersonField::father>(pp->Record()), RecordBits<PersonField::mother>(pp->Record())})
                    if (g < kIds) f(static_cast<int32_t>(g));
        }
        static_assert(PersonField::spouses.count == 3);
        for (int i = 0; i < PersonField::spouses.count; ++i)
            if (const uint32_t v = RecordBits<PersonField::spouses>(record, i); v < kIds) f(static_cast<int32_t>(v));
        return;
    }
    f(p.GetId());
    for (const FieldSpec* parentField : {&PersonField::father, &PersonField::mother}) {
        const int32_t parent = p.Get(*parentField);
        if (!IdOk(parent)) continue;
        f(parent);
        if (const CPerson* pp = FindPerson(db, parent))
            for (const FieldSpec* g : {&PersonField::father, &PersonField::mother})
                if (IdOk(pp->Get(*g))) f(pp->Get(*g));
    }
    for (int i = 0; i < PersonField::spouses.count; ++i)
        if (IdOk(p.Get(PersonField::spouses, i))) f(p.Get(PersonField::spouses, i));
}

// Whether pred holds for one of the ids ForEachFamilyId gives (an own id
// field naming no officer left out), asked in its order up to the first that
// does.
template <class F>
bool AnyFamilyId(CGameData& db, const CPerson& p, F&& pred) {
    // Read from the records in hand, as ForEachFamilyId.
    if (const uint8_t* record = p.Record()) {
        constexpr auto kIds = static_cast<uint32_t>(kPersons);
        if (const uint32_t me = RecordBits<PersonField::id>(record); me < kIds && pred(static_cast<int32_t>(me))) return true;
        for (const uint32_t parent : {RecordBits<PersonField::father>(record), RecordBits<PersonField::mother>(record)}) {
            if (parent >= kIds) continue;
            if (pred(static_cast<int32_t>(parent))) return true;
            if (const CPerson* pp = FindPerson(db, static_cast<int32_t>(parent)))
                for (const uint32_t g : {RecordBits<PersonField::father>(pp->Record()), RecordBits<PersonField::mother>(pp->Record())})
                    if (g < kIds && pred(static_cast<int32_t>(g))) return true;
        }
        for (int i = 0; i < PersonField::spouses.count; ++i)
            if (const uint32_t v = RecordBits<PersonField::spouses>(record, i); v < kIds && pred(static_cast<int32_t>(v))) return true;
        return false;
    }
    if (IdOk(p.GetId()) && pred(p.GetId())) return true;
    for (const FieldSpec* parentField : {&PersonField::father, &PersonField::mother}) {
        const int32_t parent = p.Get(*parentField);
        if (!IdOk(parent)) continue;
        if (pred(parent)) return true;
        if (const CPerson* pp = FindPerson(db, parent))
            for (const FieldSpec* g : {&PersonField::father, &PersonField::mother})
                if (IdOk(pp->Get(*g)) && pred(pp->Get(*g))) return true;
    }
    for (int i = 0; i < PersonField::spouses.count; ++i)
        if (IdOk(p.Get(PersonField::spouses, i)) && pred(p.Get(PersonField::spouses, i))) return true;
    return false;
}

// Whether every spouse, liked and disliked slot of the record names nobody
// (all ones), read as the 64-bit pairs of words that lie side by side (an
// all-ones test reads the same in either byte order).
[[gnu::always_inline]] inline bool NamesNoTie(const uint8_t* record) {
    using namespace PersonField;
    static_assert(spouses.count == 3 && liked.count == 5 && disliked.count == 5);
    static_assert(spouses.ByteOffset(1) == spouses.ByteOffset(0) + 4 && spouses.ByteOffset(2) == spouses.ByteOffset(0) + 8 &&
                  liked.ByteOffset(4) == liked.ByteOffset(0) + 16 && disliked.ByteOffset(0) == liked.ByteOffset(0) + 20 &&
                  disliked.ByteOffset(4) == liked.ByteOffset(0) + 36);
    auto pair = [&](std::size_t at) {
        uint64_t v;
        std::memcpy(&v, record + at, sizeof v);
        return v;
    };
    uint64_t all = pair(spouses.ByteOffset(0)) & (uint64_t{LoadWordLE(record + spouses.ByteOffset(2))} | 0xFFFFFFFF00000000ull);
#pragma GCC unroll 5
    for (std::size_t k = 0; k < 10; k += 2) all &= pair(liked.ByteOffset(0) + 4 * k);
    return all == ~uint64_t{0};
}

// The executor (a valid id, which the setter's clamp keeps) goes into the last
// disliked slot and leaves every liked slot. The slots are whole words
// holding an id or none, so they are read and written as plain words.
void Hate(CPerson& q, int32_t executor) {
    static_assert(PersonField::liked.width == 32 && PersonField::liked.shift == 0 &&
                  PersonField::disliked.width == 32 && PersonField::disliked.shift == 0 &&
                  FieldNoneValue(PersonField::liked) == -1);
    uint8_t* record = q.Record();
    if (!record) return;  // as the setters: no record, nothing written
    const uint32_t word = static_cast<uint32_t>(executor);
    StoreWordLE(record + PersonField::disliked.ByteOffset(PersonField::disliked.count - 1), word);
#pragma GCC unroll 8
    for (int i = 0; i < PersonField::liked.count; ++i) {
        uint8_t* slot = record + PersonField::liked.ByteOffset(i);
        if (LoadWordLE(slot) == word) StoreWordLE(slot, ~0u);
    }
}

void TellAll(CGameData& db, int32_t messageId, int32_t officer, int32_t force, int32_t number) {
    RuleRequest r(messageId);
    if (officer >= 0) r.Tag(RecordKind::Person, officer, 0);
    r.Tag(RecordKind::Force, force, 0).Number(0, number);
    ShowRuleRequest(db, r, 1);
}

void SpeakToRuler(CGameData& db, int32_t messageId, int32_t officer, int32_t ruler) {
    RuleRequest r(messageId);
    r.Tag(RecordKind::Person, officer, 0).Tag(RecordKind::Person, ruler, 1);
    ShowRuleRequestBySpeaker(db, r, officer);
}

// Recruitment units of the force aimed at a listed officer lose their target.
// The walk reads the target word straight from the record block (each
// wrapper is bound to its own slot there, and every slot has one): a target
// below the officer room has its bits, masked in place, below the room's
// bits, and a none target (all ones) or any id past the officers is ruled
// out by that one compare, before the flag, command and force look-ups (all
// reads, so any order). Four units a step, passed over together when the
// least of their targets is past the room: nearly every unit goes no
// further. (Passing over a step when every target is none, the words joined,
// was tried: too many units name something past the officers.)
void DropRecruitTargets(CGameData& db, int32_t force, const PersonFlags& flags) {
    static_assert(!ActionUnitField::target.isSigned && ActionUnitField::target.width < 32 && ActionUnitField::target.count == 1);
    constexpr uint32_t kMask = ActionUnitField::target.Mask() << ActionUnitField::target.shift;
    constexpr uint32_t kRoom = static_cast<uint32_t>(kPersons) << ActionUnitField::target.shift;
    static_assert(static_cast<uint64_t>(kPersons) <= ActionUnitField::target.Mask());
    constexpr std::size_t kAt = ActionUnitField::target.ByteOffset();
    constexpr std::size_t kBytes = CActionUnitElement::kRecordBytes;
    CActionUnitElement& units = db.GetActionUnitElement();
    const uint8_t* const block = units.Block().data();
    auto word = [&](uint32_t u) {
        uint32_t w;
        std::memcpy(&w, block + u * kBytes + kAt, sizeof w);
        return w & kMask;
    };
    auto visit = [&](uint32_t u, uint32_t bits) {
        if (bits >= kRoom || !(flags[bits >> ActionUnitField::target.shift] & kListed)) return;
        CActionUnit* unit = units.GetActionUnit(u);
        if (unit->GetCommand() != kRecruitCommand || unit->GetForceId() != force) return;
        unit->Set(ActionUnitField::target, -1);
        unit->Set(ActionUnitField::extraFlag, 0);
    };
    static_assert(CActionUnitElement::kCapacity % 4 == 0);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; u += 4) {
        const uint32_t a = word(u), b = word(u + 1), c = word(u + 2), d = word(u + 3);
        if (std::min(std::min(a, b), std::min(c, d)) >= kRoom) continue;
        visit(u, a);
        visit(u + 1, b);
        visit(u + 2, c);
        visit(u + 3, d);
    }
}

// Items held by an officer whose flags have a bit of holders go to the force's store. The walk lists the
// (owner, treasure) pairs of the valid treasures left with an officer, in
// ascending treasure ids, into owners: the batch index's table of them (a
// return changes only its own treasure).
//
// The walk reads each record straight from the block (each wrapper is bound
// to its own slot there): a treasure is valid when its name's first byte is
// set, and its owner is an officer when the owner bits, read as the signed
// field reads them, lie below the officer room (none and the negative values
// have the top bits set). A return reads the treasure again afterwards.
void ReturnItems(CGameData& db, int32_t force, const PersonFlags& flags, uint8_t holders,
                 std::vector<std::pair<int32_t, int32_t>>& owners) {
    static_assert(ItemField::ownerPersonId.isSigned && ItemField::ownerPersonId.width < 32 &&
                  static_cast<uint32_t>(kPersons) < (1u << (ItemField::ownerPersonId.width - 1)));
    owners.clear();
    CItemElement& items = db.GetItemElement();
    const uint8_t* const block = items.Block().data();
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        const uint8_t* record = block + i * CItemElement::kRecordBytes;
        if (record[4] == 0) continue;  // CItem::IsValid
        const uint32_t owner = LoadFieldBits<ItemField::ownerPersonId>(record);
        if (owner >= static_cast<uint32_t>(kPersons)) continue;
        if (!(flags[owner] & holders)) {
            owners.emplace_back(static_cast<int32_t>(owner), static_cast<int32_t>(i));
            continue;
        }
        const CItem* item = items.GetItem(i);
        ResetItemOwner(db, -1, force, static_cast<int32_t>(i), 0);
        if (!item->IsValid()) continue;
        if (const int32_t now = item->Get(ItemField::ownerPersonId); IdOk(now)) owners.emplace_back(now, static_cast<int32_t>(i));
    }
}

// The decision's steps that reach the treasures and the action units, one
// walk over each table against the officers' flags: the treasures of the
// officers with a bit of holders go to the force's store (owners: the batch
// index's table of the treasures left with an officer), and the force's
// recruitment units aimed at a listed officer lose their target. The two
// write apart (treasures, units), so their order is of no account.
void ReturnHoldings(CGameData& db, int32_t force, const PersonFlags& flags, uint8_t holders,
                    std::vector<std::pair<int32_t, int32_t>>& owners) {
    ReturnItems(db, force, flags, holders, owners);
    DropRecruitTargets(db, force, flags);
}

// Whether removing the officers reaches no succession and no unit: none of
// them is a ruler or a viceroy or stands in a unit in use, and the single
// forms are not asked for. Their removals then read no tie of anyone before
// the batch settles, so the ties to all of them may be cleared first.
//
// The posts are asked of the officers the table of post holders names, the
// others hold none. Asked of each officer (a valid record) in the walk that
// lists them, after Start (any order: all reads).
class CPlainExecutions {
public:
    CPlainExecutions(CGameData& db, bool asked, std::span<uint8_t, kOfficerTableRoom> posts)
        : plain_(asked && !COfficerOneByOne::On(db)), posts_(posts) {
        if (plain_) ListPostHolders(db, posts_);
    }
    void Ask(const CPerson& p) {
        if (!plain_) return;
        if (const int32_t me = p.GetId(); (!IdOk(me) || posts_[static_cast<std::size_t>(me)]) && (p.IsRuler() || p.IsViceroy()))
            plain_ = false;
        else if (const CActionUnit* unit = p.GetActionUnit(); unit && unit->InUse())
            plain_ = false;
    }
    bool Plain() const { return plain_; }

private:
    bool plain_;
    std::span<uint8_t, kOfficerTableRoom> posts_;
};

// The person sort by grade (officer key 50), then id (key 0), both
// ascending. The ids are distinct, so the two keys order them fully: the ids
// taken in ascending order (a walk over a bit an id) and dealt to the eight
// grades (3 bits with their sign) by a counting sort, which keeps their order
// within a grade, give the stable key sort's order.
void SortByGradeThenId(CGameData& db, DecisionWork& work) {
    constexpr int32_t kLowestGrade = -4;
    constexpr std::size_t kGrades = 8;
    constexpr std::size_t kWords = (static_cast<std::size_t>(kPersons) + 63) / 64;
    std::array<uint64_t, kWords> present{};
    std::array<uint32_t, kGrades + 1> start{};
    for (const int32_t o : work.ids) {
        const int32_t grade = PersonGradeSortValue(*db.GetPersonElement().GetPerson(static_cast<uint32_t>(o)));
        const auto g = static_cast<uint8_t>(grade - kLowestGrade);
        work.gradeOf[static_cast<std::size_t>(o)] = g;
        ++start[static_cast<std::size_t>(g) + 1];
        present[static_cast<std::size_t>(o) / 64] |= uint64_t{1} << (static_cast<unsigned>(o) % 64);
    }
    for (std::size_t g = 1; g <= kGrades; ++g) start[g] += start[g - 1];
    for (std::size_t w = 0; w < kWords; ++w)
        for (uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
            const auto o = static_cast<int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
            work.rows[start[work.gradeOf[static_cast<std::size_t>(o)]]++] = static_cast<uint32_t>(o);
        }
    for (std::size_t i = 0; i < work.ids.size(); ++i) work.ids[i] = static_cast<int32_t>(work.rows[i]);
}

}  // namespace

// --- candidates and previews ----------------------------------------------------------------

PunishmentCandidates CollectPunishmentCandidates(CGameData& db, int32_t cityId) {
    PunishmentCandidates out;
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return out;
    const int32_t forceId = force->GetId();
    const int32_t ruler = force->Get(ForceField::ruler);
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, forceId, cities);
    std::vector<bool> viceroy(static_cast<std::size_t>(kPersons), false);
    for (int32_t d = 0; d < force->GetDistrictCount(); ++d) {
        const int32_t v = force->GetDistricts()[d]->Get(DistrictField::viceroy);
        if (IdOk(v)) viceroy[static_cast<std::size_t>(v)] = true;
    }
    std::vector<int32_t> ids(static_cast<std::size_t>(kPersons));
    for (int32_t i = 0; i < n; ++i) {
        const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!c) continue;
        for (int32_t k = 0; k < c->GetOfficerCount(CityOfficerList::Prisoners); ++k) {
            const CPerson* p = c->GetOfficer(CityOfficerList::Prisoners, k);
            if (p && p->IsPrisoner() && out.prisoners.size() < kPunishmentCapacity) out.prisoners.push_back(p->GetId());
        }
        const int32_t m = ListCityOfficers(db, *c, ids, 0, 0, 0);
        for (int32_t k = 0; k < m; ++k) {
            const int32_t o = ids[static_cast<std::size_t>(k)];
            if (!IdOk(o) || viceroy[static_cast<std::size_t>(o)] || GetOfficerKinship(db, o, ruler, 1) > 1) continue;
            if (out.subordinates.size() < kPunishmentCapacity) out.subordinates.push_back(o);
        }
    }
    const PersonSortKey prisonerKeys[] = {{71, false}, {4, true}, {0, true}};
    const PersonSortKey subordinateKeys[] = {{4, true}, {0, true}};
    SortPersonListByKeys(db, out.prisoners, prisonerKeys);
    SortPersonListByKeys(db, out.subordinates, subordinateKeys);
    return out;
}

int32_t CheckShobatsuCommand(CGameData& db, int32_t city, CommandReason* reason) {
    if (!FindCity(db, city)) return 0;
    const PunishmentCandidates c = CollectPunishmentCandidates(db, city);
    if (c.prisoners.empty() && c.subordinates.empty()) return RefuseCommand(db, reason, 10596);
    return 1;
}

int32_t GetOfficerFacilityFame(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    const int32_t id = p->Get(PersonField::house);
    if (IsFieldNone(PersonField::house, id) || id >= static_cast<int32_t>(CHouseElement::kCapacity)) return 0;
    const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
    if (!h) return 0;
    // A built facility: no type (all ones) or any state bit set.
    const bool noType = IsFieldNone(HouseField::designId, h->Get(HouseField::designId));
    if (!(noType || h->Get(HouseField::buildState) != 0) || h->GetHouseKind() != kFameKind) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(h->GetLevel()) * P(391), INT32_MIN, INT32_MAX));
}

int32_t PreviewForceLevel(CGameData& db, int32_t forceId, int64_t points) {
    const CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    // The level is the fame points plus what the force holds; only the points change.
    const int64_t rest = static_cast<int64_t>(ForceLevel(db, *force)) - force->Get(ForceField::credit);
    return static_cast<int32_t>(std::clamp<int64_t>(rest + std::clamp<int64_t>(points, 0, 9999), 0, 9999));
}

PunishmentPreview PreviewPunishment(CGameData& db, int32_t cityId, bool subordinates, std::span<const int32_t> selected) {
    PunishmentPreview out;
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return out;
    const int64_t n = static_cast<int64_t>(selected.size());
    const int64_t points = force->Get(ForceField::credit);
    int64_t facilityFame = 0;
    for (const int32_t o : selected) facilityFame += GetOfficerFacilityFame(db, o);
    out.level = ForceLevel(db, *force);
    if (subordinates) {
        out.executed = static_cast<int32_t>(PreviewForceLevel(db, force->GetId(), points + n * P(50)) - facilityFame);
        out.released = static_cast<int32_t>(out.level - facilityFame);
    } else {
        out.executed = out.level;
        out.released = PreviewForceLevel(db, force->GetId(), points + n * P(51));
    }
    auto trend = [&](int32_t v) { return v > out.level ? 2 : (v < out.level ? 1 : 0); };
    out.executedTrend = trend(out.executed);
    out.releasedTrend = trend(out.released);
    return out;
}

int32_t FindEmptiedCities(CGameData& db, std::span<const int32_t> selected, int32_t* first) {
    std::array<int32_t, 40> leaving{};
    for (const int32_t o : selected)
        if (const CPerson* p = FindPerson(db, o); p && p->GetCityId() >= 0 && p->GetCityId() < 40)
            ++leaving[static_cast<std::size_t>(p->GetCityId())];
    int32_t count = 0;
    if (first) *first = -1;
    std::vector<int32_t> ids(static_cast<std::size_t>(kPersons));
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || !city->IsValid() || leaving[static_cast<std::size_t>(c)] == 0) continue;
        int32_t front = -1, effective = -1;
        CityFindHostileNeighbour(db, *city, &front, &effective);
        if (front < 0) continue;
        if (ListCityOfficers(db, *city, ids, 1, 0, 0) - leaving[static_cast<std::size_t>(c)] > 0) continue;
        if (count++ == 0 && first) *first = c;
    }
    return count;
}

// --- hatred -------------------------------------------------------------------------------------

void MarkExecutorHated(CGameData& db, int32_t executor, int32_t executed) {
    const int32_t one[] = {executed};
    MarkExecutorHatedByAll(db, executor, one);
}

namespace {

// MarkExecutorHatedByAll; with clearTies (only when no batch runs) its pass
// over every officer also clears each officer's ties to the listed officers
// (ClearTiesNaming's step) right after his hatred, as the hatred of all and
// then the clearing would: each step writes only the officer's own record;
// his hatred reads his own ties before they are cleared, and of the records
// cleared before his it reads only whether an executed officer's spouse slot
// names him, which no clearing touches (an officer who is looked at for
// kinship is not executed, so not listed).
//
// The same walk lists the (sworn group, officer) pair of every record whose
// group is set into groupMembers, as the batch index's own walk would (neither
// step changes a group).
void HateExecutor(CGameData& db, int32_t executor, std::span<const int32_t> executed,
                  const std::array<uint8_t, kOfficerTableRoom>* clearTies,
                  std::vector<std::pair<int32_t, int32_t>>* groupMembers) {
    if (!IdOk(executor)) return;
    CPersonElement& persons = db.GetPersonElement();
    auto valid = [&](int32_t id) -> CPerson* {
        CPerson* p = persons.GetPerson(static_cast<uint32_t>(id));
        return p && p->CPerson::IsValid() ? p : nullptr;  // CPerson's own test, inline
    };
    // Each family id (and sworn group) with the executed officers who carry it.
    CKeptWork<HatredWork> work;
    std::vector<uint8_t>& isExecuted = work->isExecuted;
    isExecuted.assign(static_cast<std::size_t>(kPersons), 0);
    std::vector<std::pair<int32_t, int32_t>>& byGroup = work->byGroup;
    byGroup.clear();
    // Each family id's executed officers in a list of its own, the latest
    // first (their order within an id is of no account: a look-up only asks
    // whether one of them is close kin, and the kinship only reads); the few
    // sworn groups by a plain sort.
    std::vector<uint8_t>& family = work->family;
    family.assign(static_cast<std::size_t>(kPersons), 0);
    std::vector<int32_t>& familyHead = work->familyHead;
    familyHead.assign(static_cast<std::size_t>(kPersons), 0);
    // The entries are written by place into room for them all: ForEachFamilyId
    // gives at most ten ids an officer (his own, two parents, four
    // grandparents, three spouses), and each officer is taken once. The room
    // only grows; only the first `entries` are written and read.
    std::vector<std::pair<int32_t, int32_t>>& familyEntries = work->familyEntries;
    constexpr std::size_t kFamilyIdsEach = 10;
    if (familyEntries.size() < executed.size() * kFamilyIdsEach) familyEntries.resize(executed.size() * kFamilyIdsEach);
    std::pair<int32_t, int32_t>* const entryRoom = familyEntries.data();
    int32_t entries = 0;
    for (const int32_t o : executed) {
        const CPerson* p = FindPerson(db, o);
        if (!p || isExecuted[static_cast<std::size_t>(o)]) continue;
        isExecuted[static_cast<std::size_t>(o)] = 1;
        ForEachFamilyId(db, *p, [&](int32_t id) {
            if (!IdOk(id)) return;  // a record whose id field names no officer
            int32_t& head = familyHead[static_cast<std::size_t>(id)];
            entryRoom[entries++] = {o, head};
            head = entries;
            family[static_cast<std::size_t>(id)] = 1;
        });
        if (!IsFieldNone(PersonField::swornGroup, p->Get(PersonField::swornGroup)))
            byGroup.emplace_back(p->Get(PersonField::swornGroup), o);
    }
    std::sort(byGroup.begin(), byGroup.end());
    std::vector<uint8_t>& group = work->group;
    group.assign(static_cast<std::size_t>(kGroupKeys), 0);
    for (const auto& [g, o] : byGroup) group[static_cast<std::size_t>(g)] = 1;
    auto inFamily = [&](int32_t id) { return IdOk(id) && family[static_cast<std::size_t>(id)] != 0; };
    // Whether an officer (a valid record) has a parent among the family ids:
    // an officer's grandparent is a family id exactly when his parent has.
    // Read once per parent, when first asked.
    std::vector<int8_t>& parentInFamilyMemo = work->parentInFamilyMemo;
    parentInFamilyMemo.assign(static_cast<std::size_t>(kPersons), -1);
    auto parentInFamily = [&](int32_t x) {
        int8_t& known = parentInFamilyMemo[static_cast<std::size_t>(x)];
        if (known < 0) {
            const CPerson* p = valid(x);
            known = p && (inFamily(p->Get(PersonField::father)) || inFamily(p->Get(PersonField::mother))) ? 1 : 0;
        }
        return known != 0;
    };
    // Whether an id that ForEachFamilyId gives for p, or his sworn group, is
    // carried by an executed officer; without one he is no close kin of them.
    // Each field is named as a constant, so a read is a load, a shift and a
    // mask: this runs for every officer.
    auto parentShares = [&](int32_t parent) {
        return IdOk(parent) && (family[static_cast<std::size_t>(parent)] || parentInFamily(parent));
    };
    auto sharesAny = [&](const CPerson& p) {
        if (inFamily(p.GetId()) || parentShares(p.Get(PersonField::father)) || parentShares(p.Get(PersonField::mother)))
            return true;
        static_assert(PersonField::spouses.count == 3);
        if (inFamily(p.Get(PersonField::spouses, 0)) || inFamily(p.Get(PersonField::spouses, 1)) ||
            inFamily(p.Get(PersonField::spouses, 2)))
            return true;
        const int32_t g = p.Get(PersonField::swornGroup);
        return !IsFieldNone(PersonField::swornGroup, g) && group[static_cast<std::size_t>(g)] != 0;
    };
    // Hatred changes only the hating officer's own slots, which no test here
    // reads, so the officers may be taken in any order.
    // An officer (status 1-4, not executed) who shares an id with them hates
    // the executor when he is close kin (band 2-4) of one of them; close kin
    // always share a family id or a sworn group. The kinship only reads, so
    // the executed are asked in any order, and the first close kin found
    // ends the asking.
    auto hateIfCloseKin = [&](int32_t q, CPerson& p) {
        auto closeKin = [&](int32_t o) {
            const int32_t band = GetOfficerKinship(db, q, o, 1);
            return band >= 2 && band <= 4;
        };
        const int32_t g = p.Get(PersonField::swornGroup);
        bool close = false;
        for (auto it = std::lower_bound(byGroup.begin(), byGroup.end(), std::pair<int32_t, int32_t>{g, INT32_MIN});
             !close && it != byGroup.end() && it->first == g; ++it)
            close = closeKin(it->second);
        close = close || AnyFamilyId(db, p, [&](int32_t id) {
                    if (!family[static_cast<std::size_t>(id)]) return false;
                    for (int32_t e = familyHead[static_cast<std::size_t>(id)]; e != 0;
                         e = familyEntries[static_cast<std::size_t>(e - 1)].second)
                        if (closeKin(familyEntries[static_cast<std::size_t>(e - 1)].first)) return true;
                    return false;
                });
        if (close) Hate(p, executor);
    };
    auto consider = [&](int32_t q) {
        CPerson* p = valid(q);
        if (!p) return;
        if (isExecuted[static_cast<std::size_t>(q)]) {
            Hate(*p, executor);
            return;
        }
        const int32_t status = p->GetStatus();
        if (status >= 1 && status <= 4 && sharesAny(*p)) hateIfCloseKin(q, *p);
    };
    const COfficerBatchIndex* index = COfficerBatchIndex::Active(db);
    if (!index) {
        // Every officer.
        if (!clearTies) {
            for (int32_t q = 0; q < kPersons; ++q) consider(q);
            return;
        }
        groupMembers->clear();
        // Each record is looked up once and read from its bytes for the
        // three steps: consider(q), the clearing and the group's listing.
        // The fields are read from the record pointer in hand (never null
        // here), so each read is a load, a shift and a mask.
        const uint8_t* const executedFlags = isExecuted.data();
        const uint8_t* const listed = clearTies->data();
        const uint8_t* const families = family.data();
        const uint8_t* const groups = group.data();
        auto inFamilyAt = [&](uint32_t id) { return id < static_cast<uint32_t>(kPersons) && families[id] != 0; };
        auto parentSharesAt = [&](uint32_t parent) {
            return parent < static_cast<uint32_t>(kPersons) &&
                   (families[parent] || parentInFamily(static_cast<int32_t>(parent)));
        };
        // sharesAny(p) read from p's record, each field by one word load (an
        // unsigned field) and its shift and mask, or the whole word.
        auto sharesAnyAt = [&](const uint8_t* record) {
            if (inFamilyAt(RecordBits<PersonField::id>(record)) || parentSharesAt(RecordBits<PersonField::father>(record)) ||
                parentSharesAt(RecordBits<PersonField::mother>(record)))
                return true;
            static_assert(PersonField::spouses.count == 3);
            if (inFamilyAt(RecordBits<PersonField::spouses>(record, 0)) || inFamilyAt(RecordBits<PersonField::spouses>(record, 1)) ||
                inFamilyAt(RecordBits<PersonField::spouses>(record, 2)))
                return true;
            const uint32_t g = RecordBits<PersonField::swornGroup>(record);
            return g != static_cast<uint32_t>(FieldNoneValue(PersonField::swornGroup)) && groups[g] != 0;
        };
        for (int32_t q = 0; q < kPersons; ++q) {
            CPerson* p = persons.GetPerson(static_cast<uint32_t>(q));
            if (!p) continue;
            uint8_t* record = p->Record();
            if (!record) {
                // Not valid and no tie to clear; the group field reads 0.
                if (const int32_t g = p->Get(PersonField::swornGroup); !IsFieldNone(PersonField::swornGroup, g))
                    groupMembers->emplace_back(g, q);
                continue;
            }
            const bool isValid = record[4] != 0 || record[9] != 0;  // CPerson::IsValid
            if (isValid) {
                if (executedFlags[q]) {
                    Hate(*p, executor);
                } else if (const uint32_t status = RecordBits<PersonField::status>(record);
                           status - 1u < 4u && sharesAnyAt(record)) {
                    hateIfCloseKin(q, *p);
                }
            }
            // A packed test that all 13 tie slots name nobody, to skip the
            // slot loop, does not pay for every record: about two records in
            // three name somebody (the benchmark's world), and a slot costs
            // ~2.4 instructions as it is. It pays for the records not in
            // use, which name nobody as a rule (all of them there): a record
            // whose slots all name nobody has none to clear.
            if (isValid || !NamesNoTie(record)) {
                officer_batch_detail::ClearListedTies<PersonField::spouses>(record, q, listed);
                officer_batch_detail::ClearListedTies<PersonField::liked>(record, q, listed);
                officer_batch_detail::ClearListedTies<PersonField::disliked>(record, q, listed);
            }
            if (const uint32_t g = RecordBits<PersonField::swornGroup>(record);
                g != static_cast<uint32_t>(FieldNoneValue(PersonField::swornGroup)))
                groupMembers->emplace_back(static_cast<int32_t>(g), q);
        }
        return;
    }
    // Under a batch, only the officers who may be close kin of an executed
    // one are looked at, found through the index: his parents, grandparents,
    // siblings, children, grandchildren, spouses (both ways) and sworn group.
    std::vector<uint8_t>& near = work->near;
    near.assign(static_cast<std::size_t>(kPersons), 0);
    auto mark = [&](int32_t id) {
        if (IdOk(id)) near[static_cast<std::size_t>(id)] = 1;
    };
    auto markAll = [&](std::span<const int32_t> ids) {
        for (const int32_t id : ids) mark(id);
    };
    for (int32_t o = 0; o < kPersons; ++o) {
        if (!isExecuted[static_cast<std::size_t>(o)]) continue;
        const CPerson& e = *persons.GetPerson(static_cast<uint32_t>(o));
        mark(o);
        for (const FieldSpec* parentField : {&PersonField::father, &PersonField::mother}) {
            const int32_t parent = e.Get(*parentField);
            if (!IdOk(parent)) continue;
            mark(parent);
            markAll(index->Children(parent));
            const CPerson& pp = *persons.GetPerson(static_cast<uint32_t>(parent));
            mark(pp.Get(PersonField::father));
            mark(pp.Get(PersonField::mother));
        }
        for (const int32_t child : index->Children(o)) {
            mark(child);
            if (IdOk(child)) markAll(index->Children(child));
        }
        for (int i = 0; i < PersonField::spouses.count; ++i) mark(e.Get(PersonField::spouses, i));
        markAll(index->TieReferrers(o));
        if (const int32_t g = e.Get(PersonField::swornGroup); !IsFieldNone(PersonField::swornGroup, g))
            markAll(index->GroupMembers(g));
    }
    for (int32_t q = 0; q < kPersons; ++q)
        if (near[static_cast<std::size_t>(q)]) consider(q);
}

}  // namespace

void MarkExecutorHatedByAll(CGameData& db, int32_t executor, std::span<const int32_t> executed) {
    HateExecutor(db, executor, executed, nullptr, nullptr);
}

// --- the decision -------------------------------------------------------------------------------

namespace {

// The force that holds the decision's city, when the kind is known and the
// city, its district and the force exist (else null).
CForce* DecisionForce(CGameData& db, const PunishmentResult& result, CDistrict** district) {
    if (result.kind != 0 && result.kind != 1) return nullptr;
    const CCity* city = FindCity(db, result.city);
    *district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    return *district ? force : nullptr;
}

}  // namespace

void ReturnPunishedHoldings(CGameData& db, const PunishmentResult& result) {
    CDistrict* district = nullptr;
    const CForce* force = DecisionForce(db, result, &district);
    if (!force) return;
    CKeptWork<DecisionWork> work;
    PersonFlags& flags = work->flags;
    flags.fill(0);
    const int32_t count = std::clamp(result.count, 0, kPunishmentCapacity);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t o = result.ids[static_cast<std::size_t>(i)];
        if (const CPerson* p = FindPerson(db, o))
            flags[static_cast<std::size_t>(o)] = kListed | (p->IsPrisoner() ? kPrisoner : kNotPrisoner);
    }
    ReturnHoldings(db, force->GetId(), flags, result.kind == 1 ? kListed : kNotPrisoner, work->itemOwners);
}

void ExecutePunishment(CGameData& db, const PunishmentResult& result) {
    CDistrict* district = nullptr;
    CForce* force = DecisionForce(db, result, &district);
    if (!force) return;
    const int32_t forceId = force->GetId();

    // The officers, each once, where he first appears, and which of them are
    // prisoners (read here, with each record in hand: nothing before the
    // decision's steps writes an officer).
    int32_t prisoners = 0;
    CKeptWork<DecisionWork> work;
    PersonFlags& flags = work->flags;
    flags.fill(0);
    FixedList<int32_t, static_cast<std::size_t>(kPunishmentCapacity)>& ids = work->ids;
    ids.clear();
    // Executions that reach no succession and no unit (plain ones) clear the
    // ties to all the executed in one pass.
    CPlainExecutions plainExecutions(db, result.kind == 1, work->postHolders);
    const int32_t count = std::clamp(result.count, 0, kPunishmentCapacity);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t o = result.ids[static_cast<std::size_t>(i)];
        const CPerson* p = FindPerson(db, o);
        if (!p || (flags[static_cast<std::size_t>(o)] & kListed)) continue;
        ids.push_back(o);
        plainExecutions.Ask(*p);
        const bool isPrisoner = p->IsPrisoner();
        flags[static_cast<std::size_t>(o)] = kListed | (isPrisoner ? kPrisoner : kNotPrisoner);
        prisoners += isPrisoner ? 1 : 0;
    }
    if (ids.empty()) return;
    SortByGradeThenId(db, *work);
    const int32_t first = ids[0];
    const CPerson* firstPerson = FindPerson(db, first);
    const int32_t n = static_cast<int32_t>(ids.size());
    const int32_t ruler = force->Get(ForceField::ruler);
    const bool rulerDistrict = IsRulerDistrict(db, district->GetId());
    const bool firstIsPlayers = IsPlayerForce(db, firstPerson->GetForceId());
    // The fame before, for the player's notice at the end. Nothing a decision
    // runs makes a force the player's, so another force's fame is read only
    // under a memo, which keeps what it reads for the readers after.
    const bool noticeAtEnd = force->Get(ForceField::isPlayer) != 0 || CForceLevelMemo::For(db);
    const int32_t level0 = noticeAtEnd ? ForceLevel(db, *force) : 0;

    if (result.kind == 1) {
        // Executions that reach no succession and no unit (plain ones) clear
        // the ties to all the executed in one pass; the others find them
        // through the batch index, which also serves the hatred.
        const bool plain = plainExecutions.Plain();
        std::optional<COfficerBatchIndex> index;
        if (!plain) index.emplace(db);
        if (rulerDistrict) {
            PlaySound(25);
            PlayOfficerVoiceTo(db, firstPerson, FindPerson(db, ruler), firstIsPlayers ? 14 : 13);
            SpeakToRuler(db, 10599, first, ruler);
            TellAll(db, 10602, first, forceId, n);
        } else if (firstIsPlayers) {
            PlaySound(25);
            for (const int32_t o : ids) TellAll(db, 10603, o, forceId, 0);
        }
        AddForcePoints(db, forceId, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(n - prisoners) * P(50), INT32_MAX)), 0);
        // Plain executions outside a batch clear the ties to the executed in
        // the hatred's own pass over the officers.
        std::array<uint8_t, kOfficerTableRoom>& tieTargets = work->tieTargets;
        const bool fused = plain && IdOk(ruler) && !COfficerBatchIndex::Active(db) &&
                           ListTieTargets(db, ids.span(), tieTargets);
        if (fused) HateExecutor(db, ruler, ids.span(), &tieTargets, &work->groupMembers);
        else MarkExecutorHatedByAll(db, ruler, ids.span());
        if (plain) {
            // The hatred has tied its officers to the ruler, none of the
            // executed: the ties to clear are all there now.
            index.emplace(db);
            if (fused) {
                NoteTiesCleared(db, tieTargets);
                index->AdoptGroups(work->groupMembers);
            } else {
                ClearTiesNaming(db, ids.span());
            }
        } else if (IdOk(ruler) && (flags[static_cast<std::size_t>(ruler)] & kListed)) {
            // The hatred tied officers to the ruler; were he among the executed,
            // his removal would need them: the index reads the ties again.
            index->Rebuild();
        }
        ReturnHoldings(db, forceId, flags, kListed, work->itemOwners);
        // The treasures' owners as the removals find them.
        index->AdoptItemOwners(work->itemOwners);
        RemoveOfficers(db, ids.span(), 0, 0);
    } else {
        if (rulerDistrict) {
            PlaySound(23);
            SpeakToRuler(db, 10608, first, ruler);
            TellAll(db, 10612, first, forceId, n);
        } else if (firstIsPlayers) {
            PlaySound(20);
            TellAll(db, 10613, first, forceId, n);
        }
        AddForcePoints(db, forceId, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(prisoners) * P(51), INT32_MAX)),
                       force->Get(ForceField::isPlayer) ? 1 : 0);
        // A released prisoner keeps his items.
        ReturnHoldings(db, forceId, flags, kNotPrisoner, work->itemOwners);
        // One batch index for the whole decision.
        COfficerBatchIndex index(db);
        index.AdoptItemOwners(work->itemOwners);
        if (prisoners == n) {
            // Only prisoners: the batch form, which may move them together.
            UpdateOfficersAllegiance(db, ids.span(), 0);
        } else if (prisoners == 0) {
            // Only subordinates: the batch form of the flight, whose free
            // lists take their arrivals together.
            FleeToNeighbourCities(db, ids.span(), forceId, 1);
        } else {
            for (const int32_t o : ids) {
                CPerson* p = FindPerson(db, o);
                if (!p) continue;
                if (flags[static_cast<std::size_t>(o)] & kPrisoner) UpdateOfficerAllegiance(db, o, 0);
                else FleeToNeighbourCity(db, *p, forceId, 1);
            }
        }
    }

    if (noticeAtEnd && force->Get(ForceField::isPlayer)) {
        const int32_t level = ForceLevel(db, *force);
        if (level < level0) TellAll(db, 5036, -1, forceId, level0 - level);
    }
}

/*
 * Sorts officer ids by numbered keys and keeps the state that some of those keys read.
 * SortOfficerIds hands the list to the person sort in the rule hooks or, without one, to
 * SortOfficerIdsHere, which asks OfficerSortKeyValue for each key, sorts the resulting entries and
 * writes the ids back. The score table behind key 55 and the two references behind keys 62 to 65
 * are file-wide and last until overwritten, so callers set them before the sort that needs them.
 */
#include "rules/OfficerOrder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/CommandCandidates.h"
#include "rules/MergeSort.h"
#include "rules/SharedQueries.h"
#include "rules/SortKeys.h"

namespace {

constexpr int32_t kNone = 2147483647;
constexpr int kMaxKeys = 4;

std::array<int32_t, kPersonCount> g_scoreA{};
int32_t g_refTechnology = -1;
int32_t g_refForce = -1;

// One officer and his key values, each already turned so that a smaller
// value sorts first (descending keys are negated in 64 bits).
struct Entry {
    int64_t keys[kMaxKeys];
    int32_t id;
    // Repeated in each entry because the comparator is given no context of its own.
    int32_t keyCount;
};

int CompareEntries(void*, const void* a, const void* b) {
    const Entry& x = *static_cast<const Entry*>(a);
    const Entry& y = *static_cast<const Entry*>(b);
    for (int i = 0; i < x.keyCount; ++i) {
        if (x.keys[i] < y.keys[i]) return -1;
        if (x.keys[i] > y.keys[i]) return 1;
    }
    // Full ties are not broken by id, so such officers keep the order in which the caller passed
    // them.
    return 0;
}

// Without a valid force or technology the threshold is one that no ordinary ability reaches, so
// keys 62 to 65 then give 1601 throughout.
int32_t Threshold62(CGameData& db) {
    const CForce* force = FindForce(db, g_refForce);
    if (!force || g_refTechnology < 0) return kNone;
    return ComputeTechniqueCost(db, g_refTechnology, g_refForce) + GetAdjustParamValue(34);
}

}  // namespace

void SetOfficerSortScoreHere(int32_t value, int32_t officer) {
    if (officer >= 0 && officer < kPersonCount) g_scoreA[static_cast<std::size_t>(officer)] = value;
}

void SetOfficerSortScore(CGameData& db, int32_t value, int32_t officer) {
    // Setter and sort each look at their own hook. Install both or neither, or the scores land in
    // a table that the sort does not read.
    if (GetRuleHooks().setPersonSortKey) RuleSetPersonSortKey(db, value, officer);
    else SetOfficerSortScoreHere(value, officer);
}

void InstallOfficerOrderHooks(RuleHooks& hooks) {
    // The hooks call the Here forms because SortOfficerIds and SetOfficerSortScore would dispatch
    // straight back to the hooks.
    hooks.sortPersonList = [](CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
        SortOfficerIdsHere(db, ids, keys);
    };
    hooks.setPersonSortKey = [](CGameData&, int32_t value, int32_t officer) { SetOfficerSortScoreHere(value, officer); };
}

void SetOfficerSortReferences(int32_t technology, int32_t force) {
    g_refTechnology = technology;
    g_refForce = force;
    // The program's object sort reads the same two references.
    SetSortReferenceTechnology(technology);
    SetSortReferenceForce(force);
}

int32_t OfficerSortKeyValue(CGameData& db, int32_t officer, int32_t key) {
    if (key == 0) return officer;
    const CPerson* p = FindPerson(db, officer);
    // A score can be read without a person record, since the table is indexed by id alone; the
    // other keys from here on give 0.
    if (!p) return key == 55 && officer >= 0 && officer < kPersonCount ? g_scoreA[static_cast<std::size_t>(officer)] : 0;
    auto adj = [&](int kind) { return PersonAbility(db, *p, kind); };
    switch (key) {
        case 2: return p->Get(PersonField::sex);
        // Sum of the two highest of three abilities: 70, 90 and 80 sort to 70, 80, 90 and give
        // 170.
        case 11: {
            std::array<int32_t, 3> v = {adj(0), adj(2), adj(3)};
            std::sort(v.begin(), v.end());
            return v[1] + v[2];
        }
        case 12: return adj(0);
        // Keys 13 and 14 take kinds 2 and 1 in crossed order, as do 21 and 22, while 62 to 65 run
        // straight through kinds 0 to 3.
        case 13: return adj(2);
        case 14: return adj(1);
        case 15: return adj(3);
        case 20: return PersonBaseAbility(*p, 0);
        case 21: return PersonBaseAbility(*p, 2);
        case 22: return PersonBaseAbility(*p, 1);
        case 23: return PersonBaseAbility(*p, 3);
        case 31: {
            const int32_t t = PersonMaxTroops(db, *p);
            return t < 0 ? kNone : t;
        }
        case 40: {
            const int32_t place = p->Get(PersonField::location);
            return place >= PlaceCode::kActionUnit && place <= PlaceCode::kActionUnitLast ? 1 : 0;
        }
        case 48: return p->Get(PersonField::birthYear);
        case 55: return g_scoreA[static_cast<std::size_t>(officer)];
        case 62:
        case 63:
        case 64:
        case 65: {
            static constexpr int kKinds[4] = {0, 1, 2, 3};
            const int32_t v = adj(kKinds[key - 62]);
            // With a threshold of 85, an ability of 85 stays 85 and one of 84 becomes 1601.
            // Ascending order thus starts with the lowest ability that still suffices.
            return v >= Threshold62(db) ? v : 1601;
        }
        case 72: return PersonBaseAbility(*p, 0) + PersonBaseAbility(*p, 2);
        case 73: return PersonRawAbility(*p, 3) + PersonRawAbility(*p, 2);
        default: return kNone;
    }
}

void SortOfficerIds(CGameData& db, std::span<int32_t> ids, std::initializer_list<PersonSortKey> keys) {
    if (ids.size() < 2 || keys.size() == 0) return;
    const std::span<const PersonSortKey> list(keys.begin(), keys.size());
    if (GetRuleHooks().sortPersonList) RuleSortPersonList(db, ids, list);
    else SortOfficerIdsHere(db, ids, list);
}

void SortOfficerIdsHere(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys) {
    if (ids.size() < 2 || keys.empty()) return;
    // Keys after the fourth are dropped, which keeps the writes inside the fixed array of Entry.
    const int keyCount = static_cast<int>(std::min<std::size_t>(keys.size(), kMaxKeys));
    std::vector<Entry> entries(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Entry& e = entries[i];
        e.id = ids[i];
        e.keyCount = keyCount;
        int k = 0;
        for (const PersonSortKey& key : keys) {
            if (k >= keyCount) break;
            const int64_t v = OfficerSortKeyValue(db, ids[i], key.key);
            e.keys[k++] = key.ascending ? v : -v;
        }
    }
    MergeSortWithComparator(entries.data(), entries.size(), sizeof(Entry), &CompareEntries, nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = entries[i].id;
}

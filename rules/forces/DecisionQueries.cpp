/*
 * Gives the decision code one set of queries, most of which pass straight on to the shared
 * functions or the record's own methods. The force queries taking an id resolve it first and
 * answer 0 for a missing force. SortIds is the part with logic of its own: it evaluates all keys
 * once into a table, sorts positions against that table and then rearranges the ids.
 */
#include "rules/forces/DecisionQueries.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/MergeSort.h"

namespace decision {

// The look-ups of the shared queries.
CPerson* FindOfficer(CGameData& db, int32_t id) { return ::FindPerson(db, id); }
// The leading :: is essential in these look-ups: without it the name would resolve to the function
// itself in this namespace and recurse without end.
CCity* FindCity(CGameData& db, int32_t id) { return ::FindCity(db, id); }
CForce* FindForce(CGameData& db, int32_t id) { return ::FindForce(db, id); }

CDistrict* FindDistrict(CGameData& db, int32_t id) { return ::FindDistrict(db, id); }

// --- officer values ---------------------------------------------------------------------------

int32_t Ability(CGameData& db, const CPerson& p, int kind) {
    (void)db;
    return p.GetAbility(kind);
}

bool HasSkill(CGameData& db, const CPerson& p, int32_t skill) {
    (void)db;
    return p.HasSkill(skill);
}

int32_t MaxTroops(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetMaxTroops();
}

int32_t IntelligenceGrade(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetIntelligenceGrade();
}

bool HasTroopType12To17(const CPerson& p) {
    const int32_t t = p.Get(PersonField::troopType);
    return t >= 12 && t <= 17;
}

// --- forces -----------------------------------------------------------------------------------------

int32_t ForceLevel(CGameData& db, int32_t force) {
    const CForce* f = decision::FindForce(db, force);
    return f ? ::ForceLevel(db, *f) : 0;
}

int32_t ForceTechValue(CGameData& db, int32_t force, int32_t index) {
    const CForce* f = decision::FindForce(db, force);
    // The index is checked here before the shared query sees it; 0-34 is accepted.
    return f && index >= 0 && index <= 34 ? ::ForceTechValue(db, *f, index) : 0;
}

int32_t ForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    return ListForceCityIds(db, force, out);
}

int32_t ForceCityCount(CGameData& db, int32_t force) {
    std::array<int32_t, 40> ids{};
    return ForceCityIds(db, force, ids);
}

// --- cities and districts ---------------------------------------------------------------------------

bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech) {
    // An installed hook takes precedence; the shared query answers only when there is none.
    if (GetRuleHooks().cityCanUseTech) return RuleCityCanUseTech(city, tech);
    return ::CityCanUseTech(db, city, tech);
}

int32_t DefencePercent(CGameData& db, const CCity& city) { return CityDefencePercent(db, city); }

bool CityForceUnderHisaku6(CGameData& db, const CCity& city) { return CityIsForceUnderHisaku6(db, city); }

bool IsRulerDistrict(CGameData& db, int32_t district) {
    const CDistrict* d = decision::FindDistrict(db, district);
    return d && d->IsRulerDistrict();
}

int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3) {
    return ::ListCityOfficers(db, city, out, allowKind6, excludeKinds7And8, excludeKind3);
}

// --- ordering ---------------------------------------------------------------------------------------------

namespace {

// Lists up to a full person table with up to four keys sort in fixed room on
// the stack (the AI sorts inside its run, which allocates nothing); longer
// lists or more keys take growable room.
constexpr std::size_t kFixedIds = 1500;
// With 1500 ids and 4 keys the fixed buffers take 48000 bytes for the values and 18000 for the
// three index arrays, so raising either limit costs stack.
constexpr std::size_t kFixedKeys = 4;

// Each buffer must hold at least n entries, and values n times the number of keys. They may be
// longer and uninitialised, as only the parts written here are read.
void SortIdsIn(std::span<int32_t> ids, std::initializer_list<IdKey> keys, void* context, std::span<int64_t> values,
               std::span<int32_t> order, std::span<int32_t> work, std::span<int32_t> sorted) {
    const std::size_t k = keys.size();
    const std::size_t n = ids.size();
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = static_cast<int32_t>(i);
        std::size_t j = 0;
        for (const IdKey& key : keys) {
            const int64_t v = key.value ? key.value(context, ids[i]) : 0;
            // Descending keys are stored negated so that the comparison needs one direction only:
            // 90 and 70 become -90 and -70, and 90 comes first. A key without a function gives 0
            // throughout and decides nothing.
            values[i * k + j++] = key.ascending ? v : -v;
        }
    }
    // Positions are sorted instead of ids because a row of values belongs to the original
    // position. With 3 keys, position 2 has its values at 6, 7 and 8.
    StableSortWithBuffer(order.first(n),
                         [&](int32_t a, int32_t b) {
                             const auto ra = static_cast<std::size_t>(a) * k;
                             const auto rb = static_cast<std::size_t>(b) * k;
                             for (std::size_t j = 0; j < k; ++j)
                                 if (values[ra + j] != values[rb + j]) return values[ra + j] < values[rb + j] ? -1 : 1;
                             // Equality on all keys must give 0, which lets the stable sort keep
                             // the incoming order.
                             return 0;
                         },
                         work.first(n));
    // Goes through a second buffer, since writing into ids directly would overwrite entries still
    // to be read.
    for (std::size_t i = 0; i < n; ++i) sorted[i] = ids[static_cast<std::size_t>(order[i])];
    std::copy(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n), ids.begin());
}

}  // namespace

void SortIds(std::span<int32_t> ids, std::initializer_list<IdKey> keys, void* context) {
    // Without keys, or with fewer than two ids, the order stays as it is and no key function is
    // called.
    if (ids.size() < 2 || keys.size() == 0) return;
    const std::size_t n = ids.size();
    if (n <= kFixedIds && keys.size() <= kFixedKeys) {
        std::array<int64_t, kFixedIds * kFixedKeys> values;
        std::array<int32_t, kFixedIds> order;
        std::array<int32_t, kFixedIds> work;
        std::array<int32_t, kFixedIds> sorted;
        SortIdsIn(ids, keys, context, values, order, work, sorted);
        return;
    }
    std::vector<int64_t> values(n * keys.size());
    std::vector<int32_t> order(n), work(n), sorted(n);
    SortIdsIn(ids, keys, context, values, order, work, sorted);
}

}  // namespace decision

// Rankings the AI's algorithms share: the best assignee for a task, officers
// by their cities' scores in one direction, foreign tribes by their reach.
#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/Foreigner.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
constexpr int32_t kEnvoySkill = 9;
constexpr int32_t kForeignForces = 6;

// A column shorter than the officer list reads as 0 past its end, so a missing kind counts as kind
// 0 and a missing cost as 0.
int32_t Entry(std::span<const int32_t> v, std::size_t i) { return i < v.size() ? v[i] : 0; }

}  // namespace

// Copies the caller's scores into the shared person sort keys, sorts the officers that pass and
// returns the first. With filter set, CanForceAffordOfficer decides who passes; without it, the
// force's points must cover the entry's own cost. The result is -1 when the force is not found or
// nobody passes.
int32_t PickBestAssignee(CGameData& db, int32_t forceId, int32_t kind, const AiAssigneeEntries& e, bool filter) {
    const CForce* force = FindForce(db, forceId);
    if (!force) return -1;
    const int32_t points = force->GetState(ForceStateField::hisakuPoints);
    std::array<int32_t, 1500> ids{};
    std::size_t n = 0;
    const std::size_t count = std::min<std::size_t>(e.officers.size(), ids.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t officer = e.officers[i];
        if (Entry(e.kinds, i) != kind || !FindPerson(db, officer)) continue;
        if (filter ? !CanForceAffordOfficer(db, forceId, officer, kind) : points < Entry(e.costs, i)) continue;
        SetPersonSortKey(Entry(e.primary, i), officer);
        // For kind 0 the second score is levelled, so a tie on the first goes straight to key 86.
        SetPersonSortKeyB(kind == 0 ? 0 : Entry(e.secondary, i), officer);
        ids[n++] = officer;
    }
    if (n == 0) return -1;
    static constexpr AiSortOrder kBest{4, {55, 56, 86, 0}, {0, 0, 0, 1}, {-1, -1, -1, -1}};
    SortAiPersons(db, std::span<int32_t>(ids).first(n), kBest);
    return ids[0];
}

// Scores holds 40 cities per row, so row 2 and city 5 read entry 85. The lowest score comes first,
// and higher politics decides a tie.
void RankOfficersForCityTask(CGameData& db, int32_t row, std::span<int32_t> ids, std::span<const int32_t> scores) {
    for (const int32_t id : ids) {
        const CPerson* p = FindPerson(db, id);
        const int32_t city = p ? p->GetCityId() : -1;
        // This is computed before the checks and means nothing for a city of -1; it is read only
        // once the person, city and row have been accepted.
        const std::size_t at = static_cast<std::size_t>(row) * 40 + static_cast<std::size_t>(city);
        if (!p || !p->IsValid() || !FindCity(db, city) || row < 0 || at >= scores.size()) {
            // Unusable officers stay in the list. The second key sorts downwards, so INT32_MIN
            // puts them behind an officer with the same first key.
            SetPersonSortKey(kSortKeyNone, id);
            SetPersonSortKeyB(INT32_MIN, id);
            continue;
        }
        SetPersonSortKey(scores[at], id);
        // The skill weighs as much as ten points of politics: 75 with it beats 84 without.
        SetPersonSortKeyB(p->GetPolitics() + (p->HasSkill(kEnvoySkill) ? 10 : 0), id);
    }
    static constexpr AiSortOrder kNearestAble{3, {55, 56, 0}, {1, 0, 1}, {-1, -1, -1, -1}};
    SortAiPersons(db, ids, kNearestAble);
}

// Only cells for the force's own cities are written to reach; the others keep what the caller put
// there. Tribe 2 and city 7 use cell 87.
void RankForeignForcesByReach(CGameData& db, int32_t forceId, std::span<int32_t> foreignForces,
                              std::span<int32_t, 240> reach) {
    for (const int32_t ff : foreignForces) {
        CForeignerForce* f =
            ff >= 0 && ff < kForeignForces ? db.GetForeignerForceElement().GetForeignerForce(At(ff)) : nullptr;
        const CForeigner* tribe = f ? db.GetForeignerElement().GetForeigner(At(ff)) : nullptr;
        if (!f || !f->IsValid() || !tribe || !FindForce(db, forceId)) {
            SetForeignForceSortKeyA(kSortKeyNone, ff);
            SetForeignForceSortKeyB(kSortKeyNone, ff);
            continue;
        }
        int32_t nearest = kSortKeyNone;
        for (int32_t c = 0; c < 40; ++c) {
            const CCity* city = FindCity(db, c);
            if (!city || city->GetForceId() != forceId) continue;
            const int32_t r = ForeignerCanReachCity(db, *f, c);
            reach[At(ff) * 40 + At(c)] = r;
            nearest = std::min(nearest, r);
        }
        SetForeignForceSortKeyA(nearest, ff);
        SetForeignForceSortKeyB(tribe->Get(ForeignerField::standing, forceId), ff);
    }
    // At equal reach the lower standing comes first.
    static constexpr AiSortOrder kNearest{3, {2, 3, 0}, {1, 1, 1}, {-1, -1, -1, -1}};
    SortAiList(db, SortFamily::ForeignForce, foreignForces, kNearest);
}

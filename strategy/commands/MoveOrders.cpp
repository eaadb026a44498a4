/*
 * Finds who may leave a city and where they can go, warns when a border city would be emptied, and
 * queues the march units. The route row of a city decides what is reachable: an entry above 0 is a
 * reachable city, anything else is not. Viceroys are the special case through most of the steps,
 * since they may only move within their own district. IssueMoveOrders does not repeat the viceroy
 * or reachability tests, so callers have to apply them while the choice is being made.
 */
#include "strategy/commands/MoveOrders.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/forces/Distances.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/SortKeys.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"

namespace {

constexpr int32_t kNobodyToMove = 10275;
constexpr int32_t kNowhereToGo = 10276;

// A city that exists in the scenario.
CCity* FindValidCity(CGameData& db, int32_t id) {
    CCity* city = FindCity(db, id);
    return city && city->IsValid() ? city : nullptr;
}

bool IsRulerDistrictId(CGameData& db, int32_t id) {
    const CDistrict* district = FindDistrict(db, id);
    return district && district->IsRulerDistrict();
}

// A viceroy whose only reachable cities lie in other districts cannot go.
bool ViceroyCanGo(CGameData& db, CCity& source, const CPerson& viceroy) {
    // The viceroy's own district is compared, not that of the city he stands in. One reachable
    // city in it is enough; the search stops there.
    const int32_t district = viceroy.Get(PersonField::district);
    const auto row = source.RouteDistanceRow();
    for (int32_t j = 0; j < kCityCount; ++j) {
        if (row[static_cast<std::size_t>(j)] <= 0) continue;
        const CCity* target = FindValidCity(db, j);
        if (target && target->Get(CityField::district) == district) return true;
    }
    return false;
}

}  // namespace

// The whole list is sorted before it is cut to the caller's span, so a short span receives the
// first officers in sort order and not merely the first ones found. With 12 officers and room for
// 5, the best 5 are written and 5 is returned.
int32_t ListSortedCityOfficers(CGameData& db, int32_t city, std::span<int32_t> out, std::span<const int32_t> keys,
                               std::span<const int32_t> ascending) {
    if (!FindValidCity(db, city)) return 0;
    std::array<int32_t, kPersonCount> all{};
    const auto n = static_cast<std::size_t>(std::min<int32_t>(ListCityOfficers(db, city, all, 0, 0, 0), kPersonCount));
    SortPersonList(db, std::span<int32_t>(all).first(n), keys, ascending);
    const std::size_t kept = std::min(n, out.size());
    std::copy_n(all.begin(), kept, out.begin());
    return static_cast<int32_t>(kept);
}

int32_t CheckIdouCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    CCity* city = FindValidCity(db, cityId);
    if (!city) return 0;
    // Two slots are enough: the id is needed only when there is exactly one officer, and the count
    // tells whether there are more.
    std::array<int32_t, 2> first{};
    const int32_t officers = ListCityOfficers(db, cityId, first, 0, 0, 0);
    if (officers == 0) return RefuseCommand(db, reason, kNobodyToMove);
    const auto row = city->RouteDistanceRow();
    if (std::none_of(row.begin(), row.end(), [](int32_t d) { return d > 0; }))
        return RefuseCommand(db, reason, kNowhereToGo);
    // With two or more officers the viceroy test is skipped here, because somebody else may be
    // able to go. MoveTargetExcludesOfficer then bars the viceroy once a target is chosen.
    if (officers == 1) {
        const CPerson* only = FindPerson(db, first[0]);
        if (only && only->IsViceroy() && !ViceroyCanGo(db, *city, *only)) return RefuseCommand(db, reason, kNowhereToGo);
    }
    return 1;
}

int32_t ListMoveOfficers(CGameData& db, int32_t city, std::span<int32_t> out) {
    // In an action unit (ascending: free first), ability sum (descending), id.
    constexpr std::array<int32_t, 3> keys{40, 51, 0};
    constexpr std::array<int32_t, 3> ascending{1, 0, 1};
    return ListSortedCityOfficers(db, city, out, keys, ascending);
}

int32_t ListMoveTargets(CGameData& db, int32_t cityId, std::span<int32_t, 40> out) {
    CCity* city = FindValidCity(db, cityId);
    if (!city) return 0;
    const auto row = city->RouteDistanceRow();
    int32_t n = 0;
    for (int32_t j = 0; j < kCityCount; ++j) {
        if (row[static_cast<std::size_t>(j)] <= 0) continue;
        // The march turns have to be stored for each listed city before the sort, since sort key
        // 29 reads these stored values.
        SetCitySortKey(MarchTurnsBetweenCities(db, cityId, j), j);
        out[static_cast<std::size_t>(n++)] = j;
    }
    // March turns (the external city key), then id.
    constexpr std::array<int32_t, 2> keys{29, 0};
    constexpr std::array<int32_t, 2> ascending{1, 1};
    SortCityList(db, std::span<int32_t>(out).first(static_cast<std::size_t>(n)), keys, ascending);
    return n;
}

// An unknown city or officer gives false, so with no target chosen (-1) nobody is excluded.
bool MoveTargetExcludesOfficer(CGameData& db, int32_t sourceCity, int32_t targetCity, int32_t officer) {
    const CCity* source = FindValidCity(db, sourceCity);
    const CCity* target = FindValidCity(db, targetCity);
    const CPerson* p = FindPerson(db, officer);
    if (!source || !target || !p) return false;
    return target->Get(CityField::district) != source->Get(CityField::district) && p->IsViceroy();
}

int32_t ApplyMoveTarget(CGameData& db, int32_t sourceCity, int32_t targetCity, std::span<SortListEntry> officers) {
    int32_t excluded = 0;
    for (SortListEntry& entry : officers) {
        const bool out = MoveTargetExcludesOfficer(db, sourceCity, targetCity, entry.value);
        // Entries are switched on again when a new target allows them, but a selection removed by
        // an earlier target does not come back.
        entry.enabled = out ? 0 : 1;
        if (out) {
            entry.selected = 0;
            ++excluded;
        }
    }
    return excluded;
}

// Two conditions must hold before officers are counted: the order comes from the ruler district
// and a hostile force is adjacent. With 3 officers present, sending 3 leaves 0 and gives true,
// while sending 2 leaves 1 and gives false.
bool LeavesCityUnguarded(CGameData& db, int32_t cityId, int32_t district, int32_t leaving) {
    const CCity* city = FindValidCity(db, cityId);
    if (!city || !IsRulerDistrictId(db, district)) return false;
    int32_t front = 0, effective = 0;
    CityFindHostileNeighbour(db, *city, &front, &effective);
    if (!front) return false;
    return ListCityOfficers(db, cityId, {}, 1, 0, 0) - leaving <= 0;
}

bool MoveLeavesCityUnguarded(CGameData& db, int32_t sourceCity, int32_t selected) {
    const CCity* city = FindValidCity(db, sourceCity);
    return city && LeavesCityUnguarded(db, sourceCity, city->Get(CityField::district), selected);
}

bool IssueMoveOrders(CGameData& db, std::span<const int32_t> officers, int32_t targetCity, int32_t turns,
                     int32_t quiet) {
    if (!FindValidCity(db, targetCity)) return false;
    // Anything past the capacity is dropped without failing the order; the officers at the front
    // of the list are kept.
    if (officers.size() > static_cast<std::size_t>(kMoveDecisionCapacity))
        officers = officers.first(static_cast<std::size_t>(kMoveDecisionCapacity));
    std::vector<int32_t> moved;
    std::bitset<kPersonCount> seen;
    // Officers are handled one by one, and a failure for one does not undo the others. Of five ids
    // with one repeated and one refused by CreateMoveCommand, three units remain, the notice says
    // 3 and the result is true.
    for (int32_t id : officers) {
        const CPerson* p = FindPerson(db, id);
        // The record test has to come before the bitset test, because bitset::test throws on an
        // index out of range.
        if (!p || seen.test(static_cast<std::size_t>(id))) continue;
        seen.set(static_cast<std::size_t>(id));
        // District and source city come from the officer's own record, so the list may hold
        // officers from different cities.
        const MoveRequest request{id, p->Get(PersonField::district), p->GetCityId(), targetCity, turns};
        if (CreateMoveCommand(db, request)) moved.push_back(id);
    }
    if (moved.empty()) return false;
    const int32_t count = static_cast<int32_t>(moved.size());
    std::vector<int32_t> group = moved;
    const CPerson* speaker = FindPerson(db, PickSeniorOfficer(db, group));
    // The units already exist at this point, so leaving out the notice still returns true.
    if (!speaker || quiet || !IsRulerDistrictId(db, speaker->Get(PersonField::district))) return true;
    PlayOfficerVoice(db, speaker, kOrderGivenVoice);
    PlaySound(kOrderGivenSound);
    RuleRequest request(kMoveNoticeMessage);
    request.Tag(RecordKind::Person, speaker->GetId(), 0);
    request.Tag(RecordKind::Person, speaker->GetRulerId(), 1);
    request.Tag(RecordKind::City, targetCity, 0);
    request.Number(0, count);
    ShowRuleRequestBySpeaker(db, request, speaker->GetId());
    return true;
}

bool IssueMoveOrders(CGameData& db, const MoveDecision& decision) {
    // A negative count becomes 0, which creates no unit and returns false. A count above the
    // capacity is cut so that the span stays inside the array.
    const auto count = static_cast<std::size_t>(std::clamp(decision.count, 0, kMoveDecisionCapacity));
    return IssueMoveOrders(db, std::span<const int32_t>(decision.officers).first(count), decision.targetCity,
                           decision.turns, decision.quiet);
}

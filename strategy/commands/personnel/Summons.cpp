/*
 * Calls officers into one city from the other cities its route distances reach, in the steps
 * check, list, confirm and execute. CheckYobiyoseCommand and ListSummonsCandidates walk the same
 * source cities and both draw on ListSummonableOfficers, so they agree on who can be called.
 * ConfirmSummons uses FindSummonsRisk to count what the picks take from each city, and asks the
 * player only when a city is at risk. ExecuteYobiyoseCommand repeats neither that question nor the
 * eligibility test; it checks that the records exist and requests one move order per officer.
 */
#include "strategy/commands/personnel/Summons.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "frame/system/Log.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"

namespace {

CCity* FindValidCity(CGameData& db, int32_t id) {
    CCity* city = FindCity(db, id);
    return city && city->IsValid() ? city : nullptr;
}

bool InRulerDistrict(CGameData& db, const CCity& city) {
    const CDistrict* d = FindDistrict(db, city.Get(CityField::district));
    return d && d->IsRulerDistrict();
}

// The cities the target reaches through its force's cities (not itself).
template <typename F>
void ForEachSourceCity(CGameData& db, CCity& target, F&& f) {
    // Only positive distances count, so an entry of 0 or below is passed over without looking the
    // city up.
    const auto row = target.RouteDistanceRow();
    for (int32_t i = 0; i < kCityCount; ++i)
        if (row[static_cast<std::size_t>(i)] > 0 && FindValidCity(db, i)) f(i);
}

}  // namespace

int32_t ListSummonableOfficers(CGameData& db, int32_t sourceCity, int32_t targetCity, std::span<int32_t> out) {
    const CCity* source = FindValidCity(db, sourceCity);
    const CCity* target = FindValidCity(db, targetCity);
    if (!source || !target) return 0;
    std::array<int32_t, kPersonCount> all{};
    // The result is clamped before it becomes an unsigned size; a negative count would otherwise
    // turn into a huge loop bound.
    const auto n = static_cast<std::size_t>(std::clamp(ListCityOfficers(db, sourceCity, all, 0, 0, 0), 0, kPersonCount));
    // A viceroy stays in his district.
    int32_t viceroy = -1;
    // When both cities share a district, viceroy keeps its -1 and the filter below drops nobody.
    if (source->Get(CityField::district) != target->Get(CityField::district))
        if (const CDistrict* d = FindDistrict(db, source->Get(CityField::district)); d && !IsFieldNone(DistrictField::viceroy, d->Get(DistrictField::viceroy)))
            viceroy = d->Get(DistrictField::viceroy);
    std::size_t written = 0;
    // The room in out is tested on every pass, so a span of one element stops at the first officer
    // who qualifies. CheckYobiyoseCommand relies on this to learn cheaply whether there is anyone
    // at all.
    for (std::size_t i = 0; i < n && written < out.size(); ++i)
        if (all[i] != viceroy) out[written++] = all[i];
    return static_cast<int32_t>(written);
}

int32_t CheckYobiyoseCommand(CGameData& db, int32_t targetCity, CommandReason* reason) {
    CCity* target = FindValidCity(db, targetCity);
    if (!target) return 0;
    bool anySource = false, anyone = false;
    std::array<int32_t, 1> one{};
    ForEachSourceCity(db, *target, [&](int32_t i) {
        anySource = true;
        // The walk has no early exit, so this test spares the remaining cities the officer listing
        // once somebody is found.
        if (!anyone) anyone = ListSummonableOfficers(db, i, targetCity, one) > 0;
    });
    // Reach is tested first: without a source city anyone is false as well, and the other reason
    // would be reported instead.
    if (!anySource) return RefuseCommand(db, reason, kSummonsNoSource);
    if (!anyone) return RefuseCommand(db, reason, kSummonsNobody);
    return 1;
}

int32_t ListSummonsCandidates(CGameData& db, int32_t targetCity, std::span<int32_t, kSummonsCapacity> out) {
    CCity* target = FindValidCity(db, targetCity);
    if (!target) return 0;
    std::size_t n = 0;
    ForEachSourceCity(db, *target, [&](int32_t i) {
        const int32_t turns = MarchTurnsBetweenCities(db, targetCity, i);
        // Each city writes behind the officers already found: with 12 in the list, the next city's
        // first officer goes to element 12.
        const std::span<int32_t> room = std::span<int32_t>(out).subspan(n);
        const auto found = static_cast<std::size_t>(ListSummonableOfficers(db, i, targetCity, room));
        // The turns must be stored on the officers before the sort below, which reads them as its
        // first key.
        for (std::size_t k = 0; k < found; ++k) SetPersonSortKey(turns, room[k]);
        n += found;
    });
    if (n > 0) {
        // March turns, the officer's city, the ability sum (descending), id.
        constexpr std::array<int32_t, 4> keys{55, 46, 51, 0};
        constexpr std::array<int32_t, 4> ascending{1, 1, 0, 1};
        SortPersonList(db, std::span<int32_t>(out).first(n), keys, ascending);
    }
    return static_cast<int32_t>(n);
}

int32_t SummonsDecideReason(int32_t selected) { return selected > 0 ? 0 : kSummonsNothingChosen; }

SummonsRisk FindSummonsRisk(CGameData& db, int32_t targetCity, std::span<const int32_t> selected) {
    SummonsRisk risk;
    const CCity* target = FindValidCity(db, targetCity);
    // A target outside the ruler district returns the default risk of 0 cities, so ConfirmSummons
    // goes ahead without asking.
    if (!target || !InRulerDistrict(db, *target)) return risk;
    // Picks are totalled per home city first, because what matters is how many leave together:
    // three picks from city 5 lead to one test of city 5 with n = 3.
    std::array<int32_t, kCityCount> leaving{};
    for (int32_t id : selected)
        if (const CPerson* p = FindPerson(db, id); p && p->GetCityId() >= 0 && p->GetCityId() < kCityCount)
            ++leaving[static_cast<std::size_t>(p->GetCityId())];
    const int32_t district = target->Get(CityField::district);
    for (int32_t c = 0; c < kCityCount; ++c) {
        const int32_t n = leaving[static_cast<std::size_t>(c)];
        if (n == 0 || !LeavesCityUnguarded(db, c, district, n)) continue;
        // The old count is compared, so firstCity keeps the lowest id at risk: cities 4 and 9 give
        // cities = 2 and firstCity = 4.
        if (risk.cities++ == 0) risk.firstCity = c;
    }
    return risk;
}

bool ConfirmSummons(CGameData& db, const SummonsCommand& command) {
    // first(count) requires a count within the array, so the command's own number is not used
    // unclamped.
    const auto count = static_cast<std::size_t>(std::clamp(command.count, 0, kSummonsCapacity));
    const SummonsRisk risk = FindSummonsRisk(db, command.targetCity, std::span<const int32_t>(command.officers).first(count));
    if (risk.cities == 0) return true;
    RuleRequest question(kSummonsEmptiesCity);
    question.Tag(RecordKind::City, risk.firstCity, 0).Number(0, risk.cities);
    return AskRuleRequestYesNo(db, question) != 0;
}

int32_t ExecuteYobiyoseCommand(CGameData& db, const SummonsCommand& command) {
    const CCity* target = FindValidCity(db, command.targetCity);
    if (!target) return 0;
    int32_t count = std::max(command.count, 0);
    if (count > kSummonsCapacity) {
        GetErrLog().Writef("summons into city %d: %d officers, the first %d are called\n", command.targetCity, count,
                           kSummonsCapacity);
        count = kSummonsCapacity;
    }
    std::vector<int32_t> ids;
    std::bitset<kPersonCount> seen;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = command.officers[static_cast<std::size_t>(i)];
        const CPerson* p = FindPerson(db, id);
        // The person lookup comes before the bitset, since seen.test throws for an index outside
        // kPersonCount. An id without a person is dropped before it gets there.
        if (!p || seen.test(static_cast<std::size_t>(id))) continue;
        const int32_t home = p->GetCityId();
        if (!FindValidCity(db, home)) continue;
        seen.set(static_cast<std::size_t>(id));
        // The officer enters ids whether or not a unit is made for him, so the speaker is chosen
        // among the accepted picks, not among the units.
        ids.push_back(id);
        // A unit that cannot be had (all in use) leaves this officer at home.
        const MoveRequest request{id, p->Get(PersonField::district), home, command.targetCity,
                                  MarchTurnsBetweenCities(db, command.targetCity, home)};
        CreateMoveCommand(db, request);
    }
    const CPerson* speaker = FindPerson(db, PickSeniorOfficer(db, ids));
    // The move orders are already made here; what follows is presentation, and returning 0 undoes
    // nothing.
    if (!speaker || !InRulerDistrict(db, *target)) return 0;
    PlayOfficerVoice(db, speaker, kOrderGivenVoice);
    PlaySound(kOrderGivenSound);
    RuleRequest notice(kSummonsNoticeMessage);
    notice.Tag(RecordKind::Person, speaker->GetId(), 0);
    notice.Tag(RecordKind::Person, speaker->GetRulerId(), 1);
    notice.Tag(RecordKind::City, command.targetCity, 0);
    notice.Number(0, count);
    ShowRuleRequestBySpeaker(db, notice, speaker->GetId());
    return 1;
}

/*
 * Carries a diplomacy order from the check through the candidate lists to the unit that travels.
 * The check and both lists read the city's current state, the duration and the two warnings inform
 * the choice, and IssueDiplomacyOrder turns the finished decision into an action unit. That last
 * step looks up the records again but does not repeat the check, so a caller has to run
 * CheckGaikouCommand itself.
 */
#include "strategy/commands/DiplomacyOrders.h"

#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"

namespace {

constexpr int32_t kNotPlayerDistrict = 10208;
constexpr int32_t kNoEnvoy = 10285;
constexpr int32_t kNoForceToAddress = 10286;

}  // namespace

int32_t CheckGaikouCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 0;
    const int32_t player = GetPlayerDistrictId(db);
    // Tested before the officers and the forces, so a city of another district gets this reason
    // even when it also lacks an envoy. A negative player district is refused here too, so it can
    // never match a city's district field.
    if (player < 0 || city->Get(CityField::district) != player) return RefuseCommand(db, reason, kNotPlayerDistrict);
    if (ListCityOfficers(db, cityId, {}, 0, 0, 0) == 0) return RefuseCommand(db, reason, kNoEnvoy);
    // The list itself is thrown away; only whether it is empty matters here.
    std::array<int32_t, 40> targets{};
    if (!FindForce(db, city->GetForceId()) || ListForcesOpenToDiplomacy(db, city->GetForceId(), targets) == 0)
        return RefuseCommand(db, reason, kNoForceToAddress);
    return 1;
}

int32_t ListEnvoyCandidates(CGameData& db, int32_t city, std::span<int32_t> out) {
    // Politics (descending), then id.
    constexpr std::array<int32_t, 2> keys{15, 0};
    constexpr std::array<int32_t, 2> ascending{0, 1};
    return ListSortedCityOfficers(db, city, out, keys, ascending);
}

int32_t ListDiplomacyTargets(CGameData& db, int32_t cityId, std::span<int32_t, 40> out) {
    const CCity* city = FindCity(db, cityId);
    if (!city || !FindForce(db, city->GetForceId())) return 0;
    const int32_t n = ListForcesOpenToDiplomacy(db, city->GetForceId(), out);
    // Turns from the city to the force's ruler (the list windows' reference
    // city), then id.
    SetListReferenceCity(cityId);
    constexpr std::array<int32_t, 2> keys{9, 0};
    constexpr std::array<int32_t, 2> ascending{1, 1};
    // Only the n entries just written are sorted. Key 9 measures from the reference city, which
    // therefore has to be set before this call, and it stays set after the return.
    SortForceList(db, std::span<int32_t>(out).first(static_cast<std::size_t>(n)), keys, ascending);
    return n;
}

int32_t DiplomacyDuration(CGameData& db, int32_t city, int32_t forceId) {
    const CForce* force = FindForce(db, forceId);
    if (!force || !FindCity(db, city)) return 0;
    // The journey is measured to the city where the ruler is now, so the result changes when he
    // moves.
    return TransportTurnsFromTable(db, GetOfficerCityId(db, force->Get(ForceField::ruler)), city, 0);
}

int32_t DiplomacyOfferObstacle(CGameData& db, int32_t envoy, int32_t targetForce) {
    const CPerson* p = FindPerson(db, envoy);
    if (!p || !FindForce(db, targetForce) || !FindForce(db, p->GetForceId())) return 0;
    int32_t reason = 0;
    // A 0 from this function therefore has two meanings, an offer without obstacle or a missing
    // record; callers cannot tell them apart.
    if (EvaluateAllianceOffer(db, p->GetForceId(), targetForce, envoy, &reason) != 0) return 0;
    return reason;
}

bool EnvoyLeavesCityUnguarded(CGameData& db, int32_t envoy, int32_t city) {
    const CPerson* p = FindPerson(db, envoy);
    return p && LeavesCityUnguarded(db, city, p->Get(PersonField::district), 1);
}

bool IssueDiplomacyOrder(CGameData& db, const DiplomacyDecision& decision) {
    const CPerson* envoy = FindPerson(db, decision.envoy);
    // The district comes from the envoy's own record, not from the source city, and it decides
    // below whether the order counts as the player's.
    const CDistrict* district = envoy ? FindDistrict(db, envoy->Get(PersonField::district)) : nullptr;
    if (!district || !FindCity(db, decision.sourceCity) || !FindForce(db, decision.targetForce)) return false;
    // Looked for only after the records are verified, and cleared only once found, so a refusal
    // leaves every unit as it was.
    CActionUnit* unit = db.GetActionUnitElement().FindFreeActionUnit();
    if (!unit) return false;
    const bool player = district->IsPlayerDistrict();
    // A in the unit's first deal value, B in its third, C in its second.
    const int32_t a = player ? -1 : decision.valueA;
    // Values A 3, B 7 and C 2 reach the unit as 3, 2, 7 for a computer-run force and as -1, 2, -1
    // for a player district.
    const int32_t b = player ? -1 : decision.valueB;
    const std::array<int32_t, kActionUnitMembers> members{decision.envoy, -1, -1, -1, -1};
    const std::array<int32_t, kActionUnitMembers> houses{-1, -1, -1, -1, -1};
    unit->Clear();
    unit->Setup(kCommandDiplomacy, members, district->GetId(), decision.sourceCity, decision.targetForce,
                decision.duration, 0, 0, 0, houses, a, decision.valueC, b);
    // The unit is complete at this point; what follows is only sound and message, which a
    // computer-run force's order skips.
    if (!player) return true;
    PlaySound(kOrderGivenSound);
    PlayOfficerVoice(db, envoy, kOrderGivenVoice);
    RuleRequest request(kDiplomacyNoticeMessage);
    request.Tag(RecordKind::Person, decision.envoy, 0);
    // The ruler takes person slot 1 because the envoy holds slot 0; the force is numbered within
    // its own kind and starts at 0 again.
    request.Tag(RecordKind::Person, envoy->GetRulerId(), 1);
    request.Tag(RecordKind::Force, decision.targetForce, 0);
    ShowRuleRequestBySpeaker(db, request, decision.envoy);
    return true;
}

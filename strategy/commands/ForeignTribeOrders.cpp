/*
 * Decides whether a city can send an envoy to a foreign tribe, lists the tribes by travel time and
 * turns the final decision into a diplomacy unit. Check, list and order look up their records
 * again on their own, so an order does not depend on an earlier check. Only issuing an order
 * changes game records; listing changes the reference city that the list sorting shares.
 */
#include "strategy/commands/ForeignTribeOrders.h"

#include <array>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"

namespace {

constexpr int32_t kNotPlayerDistrict = 10208;
constexpr int32_t kNoEnvoy = 10285;
constexpr int32_t kNoTribeToAddress = 10197;
constexpr int32_t kTribes = 6;

// A tribe an envoy can be sent to: slots 1-5 that hold a tribe (slot 0 is no tribe).
const CForeignerForce* FindTribe(CGameData& db, int32_t id) {
    if (id < 0 || id >= kTribes) return nullptr;
    const CForeignerForce* tribe = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(id));
    // The id test keeps the empty slot 0 out even if its record counts as valid, so an order aimed
    // at tribe 0 is refused.
    return tribe && tribe->IsValid() && tribe->GetId() != 0 ? tribe : nullptr;
}

}  // namespace

int32_t CheckIminzokuCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 0;
    const int32_t player = GetPlayerDistrictId(db);
    // The player test comes before the officer and tribe tests, so a city outside the player's
    // district gets that reason even if it also has no envoy.
    if (player < 0 || city->Get(CityField::district) != player) return RefuseCommand(db, reason, kNotPlayerDistrict);
    if (!FindForce(db, city->GetForceId())) return 0;
    // The output span is empty because only the number of officers matters here.
    if (ListCityOfficers(db, cityId, {}, 0, 0, 0) == 0) return RefuseCommand(db, reason, kNoEnvoy);
    std::array<int32_t, kTribes> tribes{};
    if (ListForeignForcesOpenToDiplomacy(db, city->GetForceId(), tribes) == 0)
        return RefuseCommand(db, reason, kNoTribeToAddress);
    return 1;
}

int32_t ListForeignTribeTargets(CGameData& db, int32_t cityId, std::span<int32_t, 6> out) {
    const CCity* city = FindCity(db, cityId);
    if (!city || !FindForce(db, city->GetForceId())) return 0;
    const int32_t n = ListForeignForcesOpenToDiplomacy(db, city->GetForceId(), out);
    // Months to reach the list windows' reference city, then the tribe.
    SetListReferenceCity(cityId);
    // Key 1 measures from the reference city, so that city has to be set before the sort.
    // Otherwise the order would follow whichever city was used last.
    constexpr std::array<int32_t, 2> keys{1, 0};
    constexpr std::array<int32_t, 2> ascending{1, 1};
    SortForeignForceList(db, std::span<int32_t>(out).first(static_cast<std::size_t>(n)), keys, ascending);
    return n;
}

// An unknown tribe, an unknown city and an unreachable city all give 0, so a caller cannot tell
// them apart by the result.
int32_t ForeignTribeMonths(CGameData& db, int32_t city, int32_t tribe) {
    const CForeignerForce* force = FindTribe(db, tribe);
    return force && FindCity(db, city) ? ForeignerCanReachCity(db, *force, city) : 0;
}

// The lookups and the search for a free unit come first, so a refusal leaves the unit table as it
// was. The months are taken from the decision as given and are not worked out again here.
bool IssueForeignTribeOrder(CGameData& db, const ForeignTribeDecision& decision) {
    const CPerson* officer = FindPerson(db, decision.officer);
    const CDistrict* district = officer ? FindDistrict(db, officer->Get(PersonField::district)) : nullptr;
    if (!district || !FindCity(db, decision.city) || !FindTribe(db, decision.tribe)) return false;
    CActionUnit* unit = db.GetActionUnitElement().FindFreeActionUnit();
    if (!unit) return false;
    const bool player = district->IsPlayerDistrict();
    // The envoy travels alone: he takes the first member slot, and -1 marks the other slots as
    // unused.
    const std::array<int32_t, kActionUnitMembers> members{decision.officer, -1, -1, -1, -1};
    const std::array<int32_t, kActionUnitMembers> houses{-1, -1, -1, -1, -1};
    unit->Clear();
    // The tribe is stored as a target code, not as its plain id. For a player district the first
    // extra value is forced to -1, whatever the decision holds, while the second passes through
    // unchanged.
    unit->Setup(kCommandDiplomacy, members, district->GetId(), decision.city, ForeignerToTargetCode(decision.tribe),
                decision.months, 0, 0, 0, houses, player ? -1 : decision.extraA, decision.extraB, -1);
    if (player) {
        PlaySound(kOrderGivenSound);
        PlayOfficerVoice(db, officer, kOrderGivenVoice);
        // FindTribe can be dereferenced here because the same id was already found at the top.
        const CForeignerForce& tribe = *FindTribe(db, decision.tribe);
        RuleRequest request(kTribeNoticeMessage);
        request.Tag(RecordKind::Person, decision.officer, 0);
        request.Tag(RecordKind::Person, officer->GetRulerId(), 1);
        request.Tag(RecordKind::Kingdom, tribe.Get(ForceField::kingdom), 0);
        ShowRuleRequestBySpeaker(db, request, decision.officer);
    }
    // This runs after the unit is set up, for player and computer forces alike, and is left out
    // when there is no AI manager.
    if (StrategyAiManager* manager = GetStrategyAiManager())
        SumForeignTribeDeals(db, manager->WorkRecord(), officer->GetForceId());
    return true;
}

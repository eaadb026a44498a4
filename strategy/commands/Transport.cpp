/*
 * Prices the food of a transport and turns a transport decision into a queued unit with the
 * matching bookkeeping. ExecuteTransportCommand limits the request to the city's stocks, has the
 * unit created, and only then changes the district's food and the city's goods, so its early
 * returns leave both untouched. The food price is not worked out again on execution: it is taken
 * from the command as the caller filled it in.
 */
#include "strategy/commands/Transport.h"

#include <algorithm>

#include "data/ActionUnit.h"
#include "data/Army.h"
#include "data/City.h"
#include "data/District.h"
#include "data/Force.h"
#include "data/GameData.h"
#include "data/Person.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"

namespace {

constexpr int32_t kOrderVoice = 3;
constexpr int64_t kTreasuryMax = 10000000;
constexpr int32_t kCityTroopsMax = 999999;

// Stops at the 32-bit limits instead of wrapping, so a large sum keeps its sign.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t TransportFoodCost(CGameData& db, int32_t destination, int32_t source, int32_t troops) {
    const CCity* from = FindCity(db, source);
    if (!from || !FindCity(db, destination) || troops < 1) return 0;
    // The turns already count 1 while the source's force runs plan 4.
    const int32_t turns = TransportTurnsBetweenCities(db, destination, source);
    if (turns <= 0) return 0;
    // No city holds more troops than its field does.
    const int32_t sent = std::min(troops, kCityTroopsMax);
    // The product is formed in 64 bits and cut to 32 only on return. At 3 turns and 400 food a
    // turn the result is 1200.
    const int64_t perTurn = ScaleByForceRate(db, sent, from->GetForceId(), 0, 0);
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(turns) * perTurn));
}

CActionUnit* ExecuteTransportCommand(CGameData& db, const TransportCommand& command) {
    const CPerson* officer = FindPerson(db, command.officer);
    CCity* source = FindCity(db, command.source);
    CDistrict* district = source ? FindDistrict(db, source->Get(CityField::district)) : nullptr;
    if (!officer || !source || !district || !FindCity(db, command.destination)) return nullptr;

    // What leaves the city is what it holds at most.
    TransportRequest request;
    request.leader = command.officer;
    // An order for 5000 troops from a city with 3000 sends 3000, and a negative order sends 0. The
    // bookkeeping below must use these limited values, not those of the command.
    request.troops = std::clamp(command.troops, 0, source->Get(CityField::troops));
    request.homeCity = command.source;
    request.targetCity = command.destination;
    for (int k = 0; k < kCityAmountKinds; ++k)
        request.amounts[static_cast<std::size_t>(k)] =
            std::clamp(command.equipment[static_cast<std::size_t>(k)], 0, source->GetAmount(k));
    request.turns = command.turns;
    // The sense is reversed here: an officer who stays (1) does not turn back (0).
    request.turnBack = command.enterFlag ? 0 : 1;
    CActionUnit* unit = CreateTransportCommand(db, request);
    if (!unit) return nullptr;

    if (district->IsRulerDistrict()) {
        PlaySound(kTransportOrderSound);
        PlayOfficerVoice(db, officer, kOrderVoice);
        RuleRequest notice(kTransportNoticeMessage);
        notice.Tag(RecordKind::Person, officer->GetId(), 0);
        notice.Tag(RecordKind::Person, officer->GetRulerId(), 1);
        notice.Tag(RecordKind::City, command.destination, 0);
        ShowRuleRequestBySpeaker(db, notice, officer->GetId());
    }

    // A negative cost counts as 0 and so cannot add food. A cost of 500 against a store of 300
    // leaves 0.
    const int64_t food = district->Get(DistrictField::food) - static_cast<int64_t>(std::max(command.foodCost, 0));
    district->Set(DistrictField::food, static_cast<int32_t>(std::clamp<int64_t>(food, 0, kTreasuryMax)));
    source->Set(CityField::troops, source->Get(CityField::troops) - request.troops);
    source->SetPendingTroops(Clamp32(static_cast<int64_t>(source->GetPendingTroops()) + request.troops));
    for (int k = 0; k < kCityAmountKinds; ++k) {
        const int32_t sent = request.amounts[static_cast<std::size_t>(k)];
        source->SubAmount(k, sent);
        source->AddPendingAmount(sent, k);
    }
    return unit;
}

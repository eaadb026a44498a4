/*
 * Plans, checks and issues an order that carries troops and goods from one city to another. A
 * TransportCommand passes through the steps: PreviewTransport cuts its amounts to the limits and
 * fills in turns and food cost, ConfirmTransport asks about the risks, and ExecuteTransportCommand
 * creates the unit and then charges the district's food and the city's stocks. Execution takes
 * turns and foodCost as it finds them, so they must be up to date by then. Limits and chosen
 * amounts share one index, with troops at 0 and the goods from 1 on.
 */
#include "strategy/commands/facilities/Transport.h"

#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"

namespace {

constexpr int32_t kOrderVoice = 3;
constexpr int64_t kTreasuryMax = 10000000;
constexpr int32_t kCityTroopsMax = 999999;

// Holds a 64-bit result to the int32_t range, so that a large sum stops at the limit and does not
// wrap round.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// The cost is the turns of the journey times the food the troops eat in one turn, at the rate of
// the source city's force: 3 turns at 200 a turn cost 600. A load of goods without troops costs
// nothing.
int32_t TransportFoodCost(CGameData& db, int32_t destination, int32_t source, int32_t troops) {
    const CCity* from = FindCity(db, source);
    if (!from || !FindCity(db, destination) || troops < 1) return 0;
    // The turns already count 1 while the source's force runs plan 4.
    const int32_t turns = TransportTurnsBetweenCities(db, destination, source);
    if (turns <= 0) return 0;
    // No city holds more troops than its field does.
    const int32_t sent = std::min(troops, kCityTroopsMax);
    const int64_t perTurn = ScaleByForceRate(db, sent, from->GetForceId(), 0, 0);
    return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(turns) * perTurn));
}

CActionUnit* ExecuteTransportCommand(CGameData& db, const TransportCommand& command) {
    const CPerson* officer = FindPerson(db, command.officer);
    CCity* source = FindCity(db, command.source);
    CDistrict* district = source ? FindDistrict(db, source->Get(CityField::district)) : nullptr;
    // Everything the order needs is looked up before the first change, so a null result here
    // leaves the game data as it was.
    if (!officer || !source || !district || !FindCity(db, command.destination)) return nullptr;

    // What leaves the city is what it holds at most.
    TransportRequest request;
    request.leader = command.officer;
    // A command for 5000 troops from a city holding 3200 sends 3200. The deductions further down
    // use these request amounts and not the command's, so stock and unit agree.
    request.troops = std::clamp(command.troops, 0, source->Get(CityField::troops));
    request.homeCity = command.source;
    request.targetCity = command.destination;
    for (int k = 0; k < kCityAmountKinds; ++k)
        request.amounts[static_cast<std::size_t>(k)] =
            std::clamp(command.equipment[static_cast<std::size_t>(k)], 0, source->GetAmount(k));
    request.turns = command.turns;
    // The two flags have opposite senses: a unit that is to enter the destination does not turn
    // back.
    request.turnBack = command.enterFlag ? 0 : 1;
    // The unit is created before anything is charged. If that fails, the city keeps its stocks and
    // the district its food.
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

    // A negative cost counts as 0, so an order never adds food. A district with 400 food and a
    // cost of 600 ends at 0.
    const int64_t food = district->Get(DistrictField::food) - static_cast<int64_t>(std::max(command.foodCost, 0));
    district->Set(DistrictField::food, static_cast<int32_t>(std::clamp<int64_t>(food, 0, kTreasuryMax)));
    source->Set(CityField::troops, source->Get(CityField::troops) - request.troops);
    // The troops taken from the stock are added to the city's pending count, so both steps must
    // use the same amount.
    source->SetPendingTroops(Clamp32(static_cast<int64_t>(source->GetPendingTroops()) + request.troops));
    for (int k = 0; k < kCityAmountKinds; ++k) {
        const int32_t sent = request.amounts[static_cast<std::size_t>(k)];
        source->SubAmount(k, sent);
        // The amount comes first and the kind second here, the reverse of SubAmount.
        source->AddPendingAmount(sent, k);
    }
    return unit;
}

namespace {

CCity* FindValidCity(CGameData& db, int32_t id) {
    CCity* city = FindCity(db, id);
    return city && city->IsValid() ? city : nullptr;
}

CDistrict* DistrictOfCity(CGameData& db, const CCity& city) { return FindDistrict(db, city.Get(CityField::district)); }

// The boosted plan 4 carries troops without food.
bool CarriesWithoutFood(const CForce* force) {
    return force && force->GetActiveHisaku() == 4 && force->Get(ForceField::hisakuBoosted);
}

// Only the first result decides; the second is there because the call fills both.
bool BordersHostileCity(CGameData& db, const CCity& city) {
    int32_t front = 0, effective = 0;
    CityFindHostileNeighbour(db, city, &front, &effective);
    return front != 0;
}

// Index 0 is the troops and index k the goods of kind k - 1, so index 3 reads kind 2. Chosen and
// TransportAmounts follow the same layout and must change together with this.
int32_t Stock(const CCity& city, std::size_t k) {
    return k == 0 ? city.Get(CityField::troops) : city.GetAmount(static_cast<int>(k - 1));
}

// Returns a reference, so callers change the command itself through it.
int32_t& Chosen(TransportCommand& c, std::size_t k) { return k == 0 ? c.troops : c.equipment[k - 1]; }

}  // namespace

// The order of the tests decides which reason the player sees: nobody to send, then nothing to
// send, then nowhere to go. A city that is not valid, or one without a district or force, gives 0
// without a reason.
int32_t CheckYusouCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    CCity* city = FindValidCity(db, cityId);
    if (!city) return 0;
    if (ListCityOfficers(db, cityId, {}, 0, 0, 0) == 0) return RefuseCommand(db, reason, kTransportNobody);
    const CDistrict* district = DistrictOfCity(db, *city);
    const CForce* force = FindForce(db, city->GetForceId());
    if (!district || !force) return 0;
    // Troops need at least 1 food in the district unless the force carries them without food.
    // Goods have no such condition, so a city with equipment but no food passes.
    const bool troopsCanGo =
        city->Get(CityField::troops) >= 1 && (district->Get(DistrictField::food) >= 1 || CarriesWithoutFood(force));
    bool goods = false;
    for (int k = 0; k < kCityAmountKinds; ++k) goods = goods || city->GetAmount(k) > 0;
    if (!troopsCanGo && !goods) return RefuseCommand(db, reason, kTransportNothingToSend);
    std::array<int32_t, 40> targets{};
    if (ListTransportTargets(db, cityId, targets) == 0) return RefuseCommand(db, reason, kTransportNowhere);
    return 1;
}

TransportAmounts ComputeTransportLimits(CGameData& db, int32_t sourceId, int32_t destination, int32_t officer) {
    TransportAmounts limits{};
    const CCity* source = FindValidCity(db, sourceId);
    if (!source || !FindValidCity(db, destination)) return limits;
    std::array<int32_t, 7> goods{};
    // Returns fresh zeros and not limits, since the call was handed limits[0] and may have written
    // to it before failing.
    if (!CityPlanTransport(db, *source, destination, officer, &limits[0], goods)) return TransportAmounts{};
    std::copy(goods.begin(), goods.end(), limits.begin() + 1);
    // A destination holding more than its room takes nothing, never a negative amount.
    for (int32_t& v : limits) v = std::max(v, 0);
    return limits;
}

// The result is a table indexed by city id, in which a value above 0 marks a target.
// ListTransportTargetCities turns it into a packed list of ids.
int32_t ListTransportTargets(CGameData& db, int32_t source, std::span<int32_t, 40> out) {
    if (!FindValidCity(db, source)) {
        std::fill(out.begin(), out.end(), -1);
        return 0;
    }
    return ListTransportDestinations(db, source, out);
}

int32_t ListTransportTargetCities(CGameData& db, int32_t source, std::span<int32_t, 40> out) {
    std::array<int32_t, 40> marks{};
    if (ListTransportTargets(db, source, marks) == 0) return 0;
    std::array<std::pair<int32_t, int32_t>, 40> rows{};
    std::size_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (marks[static_cast<std::size_t>(c)] > 0) rows[n++] = {TransportTurnsBetweenCities(db, c, source), c};
    // Pairs compare by turns and then by city id: city 7 at 2 turns, city 12 at 1 and city 3 at 2
    // come out as 12, 3, 7. Only the first n rows are sorted, because the unused ones hold zeros
    // and would move to the front.
    std::sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < n; ++i) out[i] = rows[i].second;
    return static_cast<int32_t>(n);
}

int32_t ListTransportOfficers(CGameData& db, int32_t source, std::span<int32_t> out) {
    // In an action unit (ascending: free first), maximum troops (descending), id.
    constexpr std::array<int32_t, 3> keys{40, 31, 0};
    constexpr std::array<int32_t, 3> ascending{1, 0, 1};
    return ListSortedCityOfficers(db, source, out, keys, ascending);
}

TransportPreview PreviewTransport(CGameData& db, TransportCommand& command) {
    TransportPreview v;
    const CCity* source = FindValidCity(db, command.source);
    const CCity* destination = FindValidCity(db, command.destination);
    const CPerson* officer = FindPerson(db, command.officer);
    v.limits = ComputeTransportLimits(db, command.source, command.destination, officer ? command.officer : -1);
    bool any = false, belowStock = false;
    for (std::size_t k = 0; k < v.limits.size(); ++k) {
        int32_t& amount = Chosen(command, k);
        // The amounts are cut before the food cost is worked out, so the cost fits the troops that
        // can really go. A wish for 8000 under a limit of 5000 becomes 5000 in the caller's
        // command.
        amount = std::clamp(amount, 0, v.limits[k]);
        any = any || amount != 0;
        belowStock = belowStock || (source && amount < Stock(*source, k));
    }
    command.turns = source && destination ? TransportTurnsBetweenCities(db, command.destination, command.source) : 0;
    command.foodCost = TransportFoodCost(db, command.destination, command.source, command.troops);
    const CDistrict* district = source ? DistrictOfCity(db, *source) : nullptr;
    // This may be negative to show a shortage: 300 food and a cost of 450 give -150, while the
    // order itself stops at 0.
    v.foodLeft = Clamp32(static_cast<int64_t>(district ? district->Get(DistrictField::food) : 0) - command.foodCost);
    if (officer)
        v.carryable = Clamp32(static_cast<int64_t>(GetAdjustParamValue(382)) * std::max(0, officer->GetMaxTroops()));
    // The first obstacle in this order is reported, and 0 means the order can be given.
    v.decideReason = !officer ? kTransportNoOfficer : !destination ? kTransportNoDestination : !any ? kTransportNothingChosen : 0;
    v.bulkReason = officer ? 0 : kTransportNoOfficer;
    v.allMinimum = officer && any;
    v.allMaximum = officer && belowStock;
    // The source district's viceroy does not stay in another district's city.
    if (officer && source && destination && destination->Get(CityField::district) != source->Get(CityField::district) &&
        district && district->Get(DistrictField::viceroy) == command.officer) {
        v.enterReason = kTransportViceroyStays;
        command.enterFlag = 0;
    }
    return v;
}

// Only the amounts change. Turns and food cost keep their old values until PreviewTransport runs
// again.
void SetTransportToMaximum(CGameData& db, TransportCommand& command) {
    const TransportAmounts limits =
        ComputeTransportLimits(db, command.source, command.destination, FindPerson(db, command.officer) ? command.officer : -1);
    for (std::size_t k = 0; k < limits.size(); ++k) Chosen(command, k) = limits[k];
}

bool ConfirmTransport(CGameData& db, const TransportCommand& command) {
    const CCity* source = FindValidCity(db, command.source);
    const CDistrict* district = source ? DistrictOfCity(db, *source) : nullptr;
    if (!source || !district) return false;
    const int32_t floor = GetAdjustParamValue(443);
    // With a floor of 1000, food of 1500 and a cost of 600 the district would keep 900, so the
    // question is asked.
    if (static_cast<int64_t>(district->Get(DistrictField::food)) - command.foodCost < floor) {
        RuleRequest q(kTransportFoodQuestion);
        q.Number(0, floor);
        if (!AskRuleRequestYesNo(db, q)) return false;
    }
    // The remaining questions concern only a city of the ruler's district that borders a hostile
    // one; elsewhere the order is confirmed here.
    if (!district->IsRulerDistrict() || !BordersHostileCity(db, *source)) return true;
    // Sending 2500 of 3000 troops leaves 500 and asks; sending 2000 leaves exactly 1000 and does
    // not. A no to either question ends the order.
    if (static_cast<int64_t>(source->Get(CityField::troops)) - command.troops < 1000 &&
        !AskRuleRequestYesNo(db, RuleRequest(kTransportTroopsQuestion)))
        return false;
    if (ListCityOfficers(db, command.source, {}, 1, 0, 0) <= 1 &&
        !AskRuleRequestYesNo(db, RuleRequest(kTransportOfficersQuestion)))
        return false;
    return true;
}

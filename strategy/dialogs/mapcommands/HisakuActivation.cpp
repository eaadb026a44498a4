/*
 * Decides whether a force can start a secret plan, lists the plans with their users and costs, and
 * prepares the map data for choosing a target. An order is made from a list row without a target;
 * BuildHisakuOwnArea fills in the acting force, while for the target map the caller sets the
 * picked force before ConfirmHisakuTarget. Arrays of 40 are indexed by force for chances and
 * picks, but by city for tints and blocked marks. Nothing here carries an order out.
 */
#include "strategy/dialogs/mapcommands/HisakuActivation.h"

#include <span>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "ui/MessageService.h"

namespace {

constexpr std::array<int32_t, 4> kActivationKinds{1, 1, 0, 0};  // plans of kinds 0 and 1

const CHisaku* PlanOf(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= 60) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}
int32_t RunningPlan(const CForce& force) { return force.Get(ForceField::activeHisaku); }

}  // namespace

int32_t CheckHisakuActivation(CGameData& db, int32_t cityId, CommandReason* reason) {
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, NegotiationQuery::CityForce(db, cityId)) : nullptr;
    if (!force) return 0;
    std::array<int32_t, 60> values{}, users{};
    // The 0 counts only plans whose cost the force's points cover, whereas the list below passes 1
    // to get the others too. This test comes before the plan 8 test, so its reason wins when both
    // apply.
    if (CollectHisakuCandidates(db, force->GetId(), values, users, 0, kActivationKinds, {}) == 0)
        return RefuseCommand(db, reason, 10218);
    if (force->IsUnderHisaku(8)) return RefuseCommand(db, reason, 10220);
    return 1;
}

std::vector<HisakuPlanEntry> ListHisakuActivationPlans(CGameData& db, int32_t forceId) {
    std::vector<HisakuPlanEntry> rows;
    const CForce* force = FindForce(db, forceId);
    if (!force) return rows;
    std::array<int32_t, 60> values{}, users{};
    CollectHisakuCandidates(db, forceId, values, users, 1, kActivationKinds, {});
    const int32_t points = force->GetState(ForceStateField::hisakuPoints);
    for (int32_t plan = 0; plan < 60; ++plan) {
        const int32_t user = users[static_cast<std::size_t>(plan)];
        // A plan without a user, or with an invalid record, gets no row, so later code can look up
        // each row's plan without a null test.
        if (user < 0 || user >= 1500 || !PlanOf(db, plan)) continue;
        const int32_t cost = values[static_cast<std::size_t>(plan)];
        // Points equal to the cost are enough: with 300 points a cost of 300 is enabled and 301 is
        // listed disabled.
        rows.push_back({plan, user, cost, points >= cost});
    }
    return rows;
}

HisakuOrder MakeHisakuOrder(int32_t force, const HisakuPlanEntry& entry) {
    HisakuOrder order;
    order.plan = entry.plan;
    order.acting = force;
    order.target = -1;
    order.user = entry.user;
    order.cost = entry.cost;
    return order;
}

std::array<uint8_t, 40> HisakuBlockedCities(CGameData& db, const HisakuOrder& order) {
    std::array<uint8_t, 40> blocked{};
    if (order.plan != 8) return blocked;
    std::array<uint8_t, 40> hostile{};
    ListHostileForces(db, order.acting, hostile);
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t f = NegotiationQuery::CityForce(db, c);
        const CForce* force = FindForce(db, f);
        // The force is tested before hostile is indexed, so a city whose force is not found never
        // supplies a bad index.
        if (force && hostile[static_cast<std::size_t>(f)] && RunningPlan(*force) == 8) blocked[static_cast<std::size_t>(c)] = 1;
    }
    return blocked;
}

bool BuildHisakuOwnArea(CGameData& db, HisakuOrder& order, HisakuMapInfo& info) {
    const CForce* force = FindForce(db, order.acting);
    // The target is set before the checks, so it is changed even when the function returns false.
    order.target = order.acting;
    if (!force || !PlanOf(db, order.plan)) return false;
    info = HisakuMapInfo{};
    info.plan = order.plan;
    info.acting = order.acting;
    info.user = order.user;
    HisakuAreaTints tints{};
    BuildHisakuAreaTints(db, tints, order.acting, order.plan, force->GetState(ForceStateField::hisakuTargetForce), 0, 0);
    info.colour = tints;
    return true;
}

bool BuildHisakuTargetMap(CGameData& db, const HisakuOrder& order, HisakuMapInfo& info,
                          std::array<uint8_t, 40>& pickable) {
    // Cleared before the checks, so a failed call leaves no force to pick.
    pickable.fill(0);
    if (!FindForce(db, order.acting) || !PlanOf(db, order.plan)) return false;
    info = HisakuMapInfo{};
    info.plan = order.plan;
    info.acting = order.acting;
    info.user = order.user;
    std::array<uint8_t, 40> hostile{};
    ListHostileForces(db, order.acting, hostile);
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = FindForce(db, f);
        if (!force || !hostile[static_cast<std::size_t>(f)]) continue;
        // The condition covers both tests: only plan 8 against a force already running plan 8
        // gives 0. For another plan the same force can be picked.
        pickable[static_cast<std::size_t>(f)] = order.plan == 8 && RunningPlan(*force) == 8 ? 0 : 1;
        info.failChance[static_cast<std::size_t>(f)] = GetHisakuFailChance(db, f, order.plan, order.user);
    }
    // Relies on the loop above having filled failChance. A hostile force at 100 cannot counter and
    // its cities get the plan area tint; at 99 they get the countering tint.
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t f = NegotiationQuery::CityForce(db, c);
        const CForce* force = FindForce(db, f);
        uint32_t tint = kNoCityTint;
        if (force && hostile[static_cast<std::size_t>(f)]) {
            if (order.plan == 8 && RunningPlan(*force) == 8)
                tint = kBlockedCityTint;
            else
                tint = info.failChance[static_cast<std::size_t>(f)] == 100 ? kPlanAreaTint : kCounteringTargetTint;
        }
        info.colour[static_cast<std::size_t>(c)] = tint;
    }
    info.blocked = HisakuBlockedCities(db, order);
    return true;
}

int32_t ConfirmHisakuTarget(CGameData& db, const HisakuOrder& order) {
    switch (order.plan) {
        case 6: case 8: case 20: case 22: case 23: case 24: break;
        default: return 1;
    }
    // The first force that matches settles the answer, so the player is asked at most once however
    // many forces run the same plan at the target.
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = FindForce(db, f);
        if (!force || RunningPlan(*force) != order.plan) continue;
        if (force->GetState(ForceStateField::hisakuTargetForce) != order.target || force->IsUnderHisaku(8)) continue;
        const CForce* target = FindForce(db, order.target);
        RuleRequest request(10213);
        // A target force that is not found only leaves out the ruler's tag; the question is still
        // asked.
        if (target) request.Tag(RecordKind::Person, target->Get(ForceField::ruler), 0);
        request.Tag(RecordKind::Hisaku, order.plan, 0);
        return AskYesNo(RuleRequestText(db, request).c_str()) != 0 ? 1 : 0;
    }
    return 1;
}

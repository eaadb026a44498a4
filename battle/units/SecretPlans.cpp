// Secret plans in battle, the withdrawal and surrender commands and the end
// of a unit's leader step, as the unit manager carries them out.
#include <algorithm>
#include <vector>

#include "battle/core/BattleDirections.h"
#include "battle/core/BattleState.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "frame/system/Log.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/RuleTables.h"

namespace battle {

namespace {

// Plan 14's sharing of a budget among shortfalls: every unit filled when the
// budget covers them, else rounds of the smallest shortfall, the last round
// split evenly (the largest shortfalls taking the remainder).
int64_t ShareBudget(std::vector<std::pair<int64_t, CUnitFormation*>>& list, int64_t budget) {
    // Needs are summed in 64 bits so that many large shortfalls cannot overflow. With shortfalls
    // 10, 30 and 50 and a budget of 61, the first round gives 10 to each of the three and leaves
    // 31. The second would need 2 * 20 = 40, so the 31 is split: 16 to the unit still short 40, 15
    // to the one short 20.
    int64_t total = 0, spent = 0;
    for (const auto& [need, u] : list) total += need;
    auto give = [](CUnitFormation& u, int64_t n) { u.troops = Sat32(std::min<int64_t>(int64_t{u.troops} + n, u.maximumTroops)); };
    // Returns the sum of the needs, not the budget, so the caller is charged for what was handed
    // out and keeps the rest.
    if (budget >= total) {
        for (auto& [need, u] : list) give(*u, need);
        return total;
    }
    while (budget > 0 && !list.empty()) {
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const int64_t e = list.front().first, k = static_cast<int64_t>(list.size());
        if (budget < e * k) {
            // Largest first, because the units at the front take one more while i < budget % k. As
            // budget < e * k, even budget / k + 1 is at most e, so nobody gets more than it lacks.
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (int64_t i = 0; i < k; ++i) give(*list[static_cast<std::size_t>(i)].second, budget / k + (i < budget % k ? 1 : 0));
            spent += budget;
            budget = 0;
            break;
        }
        for (auto& [need, u] : list) {
            give(*u, e);
            need -= e;
        }
        spent += e * k;
        budget -= e * k;
        // The front unit is now full and leaves the list. Others with the same shortfall stay with
        // a need of 0 and drop out in rounds that cost nothing. What remains at the end is what
        // the caller finds in its list.
        list.erase(list.begin());
    }
    return spent;
}

}  // namespace

// Applies the side's chosen plan at once. A side gets one plan per battle: planUsed is set before
// the effects, so a second call returns early, and a plan that finds nothing to act on is spent
// all the same.
void UnitManager::ActivateSecretPlan(int32_t s, int32_t duration) {
    Disturb();
    if (!scene_ || s < 0 || s > 1) return;
    BattleState& st = *scene_;
    const std::size_t i = static_cast<std::size_t>(s);
    const int32_t plan = st.secretPlan[i];
    if (st.planUsed[i] || plan < 0) return;
    st.planUsed[i] = 1;
    st.activePlan[i] = plan;
    st.planTimer[i] = st.planDuration[i] = duration;
    // Plan 10 touches no unit or pool here. It works by standing in activePlan, where
    // RequestSecretPlan reads it and refuses the other side's request.
    if (plan == 10) return;
    const int32_t other = 1 - s;
    auto sideUnits = [&](int32_t side, auto f) {
        for (BtlNode* n = sideLists_[side].Head(); n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
    };
    switch (plan) {
    case 12: sideUnits(s, [](CUnitFormation& u) { u.flags |= kUnitHidden; }); break;
    case 14: {
        // At most nine tenths of the pool can be spent, multiplied before dividing: a pool of 1005
        // gives a budget of 904, so at least 101 stay.
        int64_t budget = int64_t{st.reservePool[i]} * 9 / 10;
        std::vector<std::pair<int64_t, CUnitFormation*>> list;
        // Army slots run ten to a side, so 10 * s is the side's slot 0; units of its other armies
        // take no share.
        for (BtlNode* n = armyLists_[10 * s].Head(); n; n = n->next) {
            auto& u = *static_cast<CUnitFormation*>(n->item);
            if (IsStationaryOrder(u.OrderState()) || u.troops >= u.maximumTroops) continue;
            list.emplace_back(int64_t{u.maximumTroops} - u.troops, &u);
        }
        // Leaving here also skips the loop below, which would otherwise cut the maximum of every
        // listed unit down to its present troops without giving it anything.
        if (budget <= 0) break;  // nothing to share: nothing changes
        st.reservePool[i] = Sat32(st.reservePool[i] - ShareBudget(list, budget));
        // When the budget ran short, ShareBudget has removed units it filled, so those still
        // listed below strength have their maximum lowered to the troops they now hold. When it
        // covered all needs, troops and maximum are already equal.
        for (const auto& [need, u] : list)
            if (u->troops > 0) u->maximumTroops = u->troops;
        break;
    }
    case 15: {
        const CBtlObjHeadQuarters* h = context_.objects ? context_.objects->headquartersBySide[i] : nullptr;
        sideUnits(s, [&](CUnitFormation& u) {
            // Without a headquarters for the side no unit moves, though the plan counts as used.
            if (IsStationaryOrder(u.OrderState()) || !h) return;
            // Both partial routes, the route and the order queue are emptied around the placing,
            // so that nothing left from the old position leads the unit away from the
            // headquarters.
            u.ClearRouteA();
            u.ClearRouteB();
            u.ClearRoute();
            u.PlaceAt(h->position, u.facing, true);
            u.flags |= kUnitHasMoveTarget;
            if (u.orders) u.orders->Clear();
        });
        break;
    }
    // Drains the other side's slot 0 army: all wounded go to that side's second pool and a
    // percentage of the troops to its reserve. What leaves a unit is added to a pool, so the two
    // steps must use the same amount.
    case 30: {
        const std::size_t o = static_cast<std::size_t>(other);
        for (BtlNode* n = armyLists_[10 * other].Head(); n; n = n->next) {
            auto& u = *static_cast<CUnitFormation*>(n->item);
            const int32_t st6 = u.OrderState();
            if (st6 == kOrderAtHome || st6 == kOrderRetreat) continue;
            st.secondPool[o] = Sat32(int64_t{st.secondPool[o]} + u.wounded);
            u.wounded = 0;
            // The product is taken in 64 bits before the division, which drops the fraction: 1005
            // troops at 30 percent would move 301.
            const int32_t moved = Sat32(int64_t{u.troops} * Param(728) / 100);
            u.troops -= moved;
            st.reservePool[o] = Sat32(int64_t{st.reservePool[o]} + moved);
        }
        break;
    }
    case 32:
        for (int32_t k = 0; k < 10; ++k) {
            int32_t& up = st.gauge[static_cast<std::size_t>(10 * s + k)];
            // The gauge ends within 0 to 120 whatever the parameter: 110 raised by 20 would stop
            // at 120.
            up = std::clamp(Sat32(int64_t{up} + Param(1156)), 0, std::max(up, 120));
            up = std::min(up, 120);
            int32_t& down = st.gauge[static_cast<std::size_t>(10 * other + k)];
            // The opposing slot with the same number loses its own amount, not what the first
            // gained, and stops at 0.
            down = std::max(0, Sat32(int64_t{down} - Param(1157)));
        }
        break;
    case 33: {
        sideUnits(s, [&](CUnitFormation& u) {
            // Units that are out or already have a fate get nobody back.
            if (u.flags & (kUnitOut | kUnitFateMask)) return;
            const int32_t h = Sat32(int64_t{u.wounded} * Param(731) / 100);
            u.wounded -= h;
            u.troops = Sat32(int64_t{u.troops} + h);
        });
        // The same kind of move between the side's own pools, with its own percentage; the amount
        // taken from one is the amount added to the other.
        const int32_t moved = Sat32(int64_t{st.secondPool[i]} * Param(732) / 100);
        st.secondPool[i] -= moved;
        st.reservePool[i] = Sat32(int64_t{st.reservePool[i]} + moved);
        break;
    }
    default: break;
    }
}

// Gives 0 for a missing database, a negative plan or an unknown record, and raises a negative
// duration to 0, so callers need no check.
int32_t UnitManager::PlanDuration(int32_t plan) const {
    if (!context_.db || plan < 0) return 0;
    const CHisaku* h = const_cast<CGameData*>(context_.db)->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h ? std::max(0, h->Get(HisakuField::duration)) : 0;
}

// Posts the command and changes no plan state itself; ActivateSecretPlan tests planUsed again, so
// two requests posted before either runs still spend one plan.
int32_t UnitManager::RequestSecretPlan() {
    if (!scene_) return 0;
    const int32_t side = GetPlayerSide(*scene_);
    const std::size_t i = static_cast<std::size_t>(side & 1);
    if (scene_->planUsed[i] || scene_->secretPlan[i] < 0 || scene_->activePlan[1 - i] == 10) return 0;
    const int32_t args[2] = {side, scene_->secretPlan[i]};
    return PostPlayerCommand(kCmdSecretPlan, args, side) ? 1 : 0;
}

void UnitManager::EndHidingPlan(int32_t side) {
    Disturb();
    if (!allUnits_ || side < 0 || side > 1) return;
    for (BtlNode* n = sideLists_[side].Head(); n; n = n->next) {
        auto& u = *static_cast<CUnitFormation*>(n->item);
        // Units with skill 19 stay hidden, since their hiding does not depend on the plan.
        if (!u.HasSkill(19)) u.flags &= ~kUnitHidden;
    }
}

void MarkBattleOver(BattleState& s) {
    s.quick = 1;
    s.quickAtStart = 1;
    s.battleEnded = 1;
}

// The range test comes first because side indexes the arrays, and SurrenderSide relies on it too.
// A side whose opponent has already surrendered cannot give up; otherwise few troops or a low
// clock is enough.
bool CanSideGiveUp(const BattleState& s, int32_t side) {
    if (side < 0 || side > 1 || s.surrenderWon[static_cast<std::size_t>(side)]) return false;
    return s.totalTroops[static_cast<std::size_t>(side)] < Param(415) || s.clock < Param(488);
}

// A result of 0 means there is nothing to ask. The code holds the side in its tens and the army in
// its units: 13 is army 3 of side 1 and gives 5340, while 0 and 10 withdraw a whole side and go on
// to the later tests, whose order decides the message.
int32_t WithdrawQuestionMessage(const BattleState& s, int32_t code, const WithdrawQuestionFacts& facts) {
    if (code < 0 || code >= 20) return 0;
    const int32_t side = code / 10;
    if (!((s.playerSideMask >> side) & 1u)) return 0;
    if (code % 10 != 0) return 5340;
    if (IsPracticeBattle(s)) return 6781;
    if (s.kind != 0) return 6532;
    if (side == 0) return 5337;
    if (facts.defenderCall) return 6442;
    return facts.cityForceEntry ? 5337 : 5339;
}

const CCity* FindBattleCity(CGameData& db, int32_t mapCode) {
    for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        if (city && (city->Get(CityField::battlefieldA) == mapCode || city->Get(CityField::battlefieldB) == mapCode))
            return city;
    }
    return nullptr;
}

WithdrawQuestionFacts GatherWithdrawQuestionFacts(const BattleState& s, const CGameData* db) {
    WithdrawQuestionFacts facts;
    facts.defenderCall = s.foreignAttacker != 0;
    const CCity* city = db ? FindBattleCity(*const_cast<CGameData*>(db), s.mapCode) : nullptr;
    // One positive route distance settles the answer and ends the loop; with no city the fact
    // keeps its default.
    for (int32_t c = 0; city && c < kCityCount && !facts.cityForceEntry; ++c) facts.cityForceEntry = city->GetRouteDistance(c) > 0;
    return facts;
}

bool UnitManager::PostWithdrawal(int32_t code, int32_t side, bool paused, int32_t frame) {
    if (!scene_ || code < 0 || code >= 20) return false;
    // The question comes before posting, so a refusal, or having no way to ask, leaves no command
    // behind. A message of 0 posts without asking.
    if (const int32_t message = WithdrawQuestionMessage(*scene_, code, GatherWithdrawQuestionFacts(*scene_, context_.db)))
        if (!(askWithdraw_ && askWithdraw_(askUser_, message))) return false;
    const int32_t args[1] = {code};
    return PostBattleCommandAt(kCmdWithdraw, args, side, paused, frame < 0 ? scene_->stepCount : frame) != nullptr;
}

void UnitManager::WithdrawArmy(int32_t code) {
    Disturb();
    if (!scene_ || IsOnlineKind(scene_->kind) || code < 0 || code >= 20) return;
    BattleState& s = *scene_;
    const int32_t side = code / 10, other = 1 - side;
    const bool owned = (s.playerSideMask >> side) & 1u;
    IBattleDirections* d = context_.directions;
    // The player was asked when the command was posted (PostWithdrawal): nothing is asked here.
    if (code % 10 == 0) {
        s.withdrawnSides |= 1u << side;
        if (d) {
            d->PostBtlDirection(kDirWait, 1000, 0, 0);
            d->PostBattleEndReason(s.kind != 0 ? 5 : side == 1 ? 4 : 3);
            if (!owned) d->PostBtlDirection(kDirWin, s.kind != 0 ? other * 16 : -1, 0, 0);
            else d->PostBtlDirection(kDirLose, other, side, 0);
        }
        // The result is set whether or not directions exist. If side 1 withdraws, other is 0 and
        // winner becomes {1, 0}.
        s.winner = {other == 0 ? 1 : 0, other == 1 ? 1 : 0};
        s.battleFlags &= ~kBattleRunning;
        s.battleEnded = 1;
        return;
    }
    const BtlList* army = GetArmyUnitList(code);
    // The units are copied out first, so the walk does not depend on the army list staying
    // unchanged while each unit is moved and its decisions run.
    std::vector<CUnitFormation*> units;
    for (BtlNode* n = army ? army->Head() : nullptr; n; n = n->next) units.push_back(static_cast<CUnitFormation*>(n->item));
    for (CUnitFormation* u : units) {
        if (u->flags & (kUnitKilled | kUnitEscaped)) continue;
        bool held = false;
        // A captured unit found in an active unit's captured list stays a captive and is passed
        // over. If no one holds it, the flag is cleared and it withdraws like the rest.
        if (u->flags & kUnitCaptured)
            for (int32_t i = 0; i < kUnitSlots && !held; ++i)
                if (CUnitFormation* v = GetActiveUnit(i); v && v->contactLists && v->contactLists[kListCaptured].FindItem(u))
                    held = true;
        if (held) continue;
        u->flags &= ~kUnitCaptured;
        const int32_t fate = DecideLeaderFate(*u, false, false);
        u->flags |= static_cast<uint32_t>(fate) | kUnitOut;
        // Any fate but escape hands the unit to the enemy leader's unit, provided that one has no
        // fate of its own. If there is none, the unit enters no captured list.
        if (fate != kFateEscaped && s.setup)
            for (BtlNode* n = sideLists_[other].Head(); n; n = n->next) {
                auto* v = static_cast<CUnitFormation*>(n->item);
                if (!(v->flags & kUnitFateMask) && v->entry && v->entry->officer == s.setup->leader[other] && v->contactLists) {
                    v->contactLists[kListCaptured].Add(0, u, false);
                    break;
                }
            }
        u->PlaceAt(u->HomePoint(), u->facing, false);
        u->ClearRoute();
        u->approachObject = nullptr;
        for (int l = 0; u->contactLists && l < kContactLists; ++l)
            if (l != kListCaptured) u->contactLists[l].Clear();
        if (u->orders) u->orders->Clear();
        u->RunOrderDecisions();
    }
    // Cleared after the loop; from here no side counts as the player's, so WithdrawQuestionMessage
    // returns 0.
    s.playerSideMask = 0;
    MarkBattleOver(s);
}

// Tests kindAtStart, where WithdrawArmy tests the present kind. CanSideGiveUp also proves side is
// 0 or 1 before it is used as an index below.
void UnitManager::SurrenderSide(int32_t side) {
    Disturb();
    if (!scene_ || !IsOnlineKind(scene_->kindAtStart) || !CanSideGiveUp(*scene_, side)) return;
    BattleState& s = *scene_;
    const int32_t other = 1 - side;
    s.surrenderWon[static_cast<std::size_t>(other)] = 1;
    if (IBattleDirections* d = context_.directions) {
        d->PostBtlDirection(kDirWait, 500, 0, 0);
        d->PostBattleEndReason(((s.playerSideMask >> side) & 1u) ? 5 : 6);
        d->PostBtlDirection(kDirWait, 500, 0, 0);
        if (s.groupOfSlotKind[static_cast<std::size_t>(2 * side)] == 0)
            d->PostBtlDirection(kDirLose, side, other, 0);
        else
            d->PostBtlDirection(kDirWin, other * 16, 0, 0);
    }
    s.battleFlags &= ~kBattleRunning;
}

}  // namespace battle

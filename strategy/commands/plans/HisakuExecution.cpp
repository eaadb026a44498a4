/*
 * Carries out a plan order from the counter attempt to the bookkeeping, and supplies the force
 * setters, message builders and notices that go with it. ExecuteHisaku looks up its records, lets
 * the target force try a counter, presents the outcome and sets the running plan only if no
 * counter succeeded; the acting force pays either way. The notices and the setters for plan,
 * target and points look their ids up first, and a missing force ends the call without a change.
 * gLastRecord is the only state kept here, and ExecuteHisaku writes it for orders of the player's
 * force.
 */
#include "strategy/commands/plans/HisakuExecution.h"

#include <algorithm>
#include <array>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/SecretPlanUse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "strategy/MapPresentation.h"

namespace {

// Plan kinds: 0 acts on the acting force's own side, 1 against another force.
constexpr int32_t kKindOwnSide = 0;
constexpr int32_t kKindAgainstForce = 1;
// The ceiling SubtractForceHisakuPoints puts on what is left after a change.
constexpr int32_t kMaxPlanPoints = 2000;
constexpr int32_t kTechSlotsOfPlan24 = 9;  // city technology slots 0-8
constexpr int32_t kMusicFadeMs = 2000;
constexpr int kCounterNoticeCue = 52;  // the counter notice to a third force's player

// A single record for the whole program: each order of the player's force that ExecuteHisaku
// carries out overwrites it, countered or not, while other forces' orders leave it alone.
LastHisakuRecord gLastRecord;

CForce* ForceOrNull(CGameData& db, int32_t id) {
    // The range is tested before the cast, because -1 as an unsigned index would become a very
    // large number.
    if (id < 0 || id >= kForceCount) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}
CPerson* PersonOrNull(CGameData& db, int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(CPersonElement::kCapacity)) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}
const CHisaku* PlanOrNull(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= kHisakuCount) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}
bool IsPlayer(const CForce& f) { return f.Get(ForceField::isPlayer) != 0; }
// A missing force gives -1, which PersonOrNull turns into null and Start leaves out as a tag, so
// the result can be passed on without a test.
int32_t RulerOf(const CForce* f) { return f ? f->Get(ForceField::ruler) : -1; }
int32_t Points(const CForce& f) { return f.GetState(ForceStateField::hisakuPoints); }

RecordTag PersonTag(int32_t id) { return {RecordKind::Person, id, 0}; }
RecordTag PlanTag(int32_t plan) { return {RecordKind::Hisaku, plan, 0}; }

// Sets the message id and adds the tags. One with a negative id is left out, so callers may pass a
// person who does not exist as -1. The same request is returned so that Number can be chained onto
// it.
RuleRequest& Start(RuleRequest& request, int32_t id, std::initializer_list<RecordTag> tags) {
    request.Init(id);
    for (const RecordTag& t : tags)
        if (t.id >= 0) request.Tag(t.kind, t.id, t.slot);
    return request;
}

void SpeakPerson(CGameData& db, const RuleRequest& request, int32_t speaker) {
    ShowRuleRequestBySpeaker(db, request, speaker);
}

}  // namespace

const LastHisakuRecord& GetLastHisakuRecord() { return gLastRecord; }
void ClearLastHisakuRecord() { gLastRecord = LastHisakuRecord{}; }

// --- force fields -------------------------------------------------------------------------

void SetForceRunningHisaku(CGameData& db, int32_t force, int32_t plan) {
    // -1 is kept apart from the clamp, which would turn it into plan 0. A plan above 59 is stored
    // as 59.
    if (CForce* f = ForceOrNull(db, force)) f->Set(ForceField::activeHisaku, plan == -1 ? -1 : std::clamp(plan, 0, 59));
}

void SetForceHisakuTarget(CGameData& db, int32_t force, int32_t target) {
    if (CForce* f = ForceOrNull(db, force))
        f->SetState(ForceStateField::hisakuTargetForce, target == -1 ? -1 : std::clamp(target, 0, kForceCount - 1));
}

void SubtractForceHisakuPoints(CGameData& db, int32_t force, int32_t amount) {
    CForce* f = ForceOrNull(db, force);
    if (!f) return;
    // Computed in 64 bits so that an extreme amount cannot overflow before the clamp. 300 points
    // less 500 gives -200 and stores 0; a negative amount adds points, up to 2000.
    const int64_t left = static_cast<int64_t>(Points(*f)) - amount;
    f->SetState(ForceStateField::hisakuPoints, static_cast<int32_t>(std::clamp<int64_t>(left, 0, kMaxPlanPoints)));
}

void SuspendForceCityTechs(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(cities[static_cast<std::size_t>(i)]));
        if (!city || !city->IsValid()) continue;
        const int32_t c = city->GetId();
        for (int32_t slot = 0; slot < kTechSlotsOfPlan24; ++slot) {
            // A slot in any other state is passed over, so neither the effects nor the orders of
            // its technology are touched.
            if (CityGetCityTechState(db, *city, slot) != 2) continue;
            // The two calls below take the technology id stored in the slot, not the slot number.
            const int32_t tech = city->Get(CityField::cityTechs, slot);
            RemoveCityTechEffect(db, tech, c);
            CancelCityTechOrders(db, c, tech);
        }
    }
}

void RestoreForceCityTechs(CGameData& db, int32_t force) { ReapplyForceCityTechs(db, force); }

// Returns the position in kOrder, which the notices send as their number 0, and not the plan
// number: plan 3 gives 2, plan 2 gives 3 and plan 20 gives 10. An unlisted plan gives 0, the same
// as plan 0, so the result cannot tell the two apart. Reordering kOrder changes what the notices
// send.
int32_t HisakuPlanIndex(int32_t plan) {
    static constexpr std::array<int32_t, 15> kOrder = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24};
    const auto it = std::find(kOrder.begin(), kOrder.end(), plan);
    return it == kOrder.end() ? 0 : static_cast<int32_t>(it - kOrder.begin());
}

// --- message builders -------------------------------------------------------------------------

RuleRequest& BuildMessageWithThreeRecordsAndNumber(int32_t id, RuleRequest& request, const RecordTag& a,
                                                   const RecordTag& b, const RecordTag& c, int32_t n) {
    // The slot inside each incoming tag is ignored; the position decides. c starts again at slot
    // 0, so it should be of another kind than a, or both would carry the same kind and slot.
    return Start(request, id, {{a.kind, a.id, 0}, {b.kind, b.id, 1}, {c.kind, c.id, 0}}).Number(0, n);
}

RuleRequest& BuildMessageWithFourRecords(int32_t id, RuleRequest& request, const RecordTag& a, const RecordTag& b,
                                         const RecordTag& c, const RecordTag& d) {
    // The first three records take slots 0 to 2 and the last starts again at 0. The counter notice
    // passes three persons and then the plan, giving persons 0, 1, 2 and plan 0.
    return Start(request, id, {{a.kind, a.id, 0}, {b.kind, b.id, 1}, {c.kind, c.id, 2}, {d.kind, d.id, 0}});
}

RuleRequest& BuildMessageWithFiveRecords(int32_t id, RuleRequest& request, const RecordTag& a, const RecordTag& b,
                                         const RecordTag& c, const RecordTag& d, const RecordTag& e) {
    // The same pattern with one record more: a to d take slots 0 to 3 and e, the plan in the
    // counter notice, takes slot 0 of its own kind.
    return Start(request, id,
                 {{a.kind, a.id, 0}, {b.kind, b.id, 1}, {c.kind, c.id, 2}, {d.kind, d.id, 3}, {e.kind, e.id, 0}});
}

RuleRequest& BuildHisakuCounterQuestion(RuleRequest& request, int32_t defender, int32_t plan, int32_t chance,
                                        int32_t cost, int32_t points) {
    // ExecuteHisaku passes the points held before any payment, since the attempt is charged only
    // in its step 7.
    return Start(request, 10520, {PersonTag(defender), PlanTag(plan)}).Number(0, chance).Number(1, cost).Number(2, points);
}

// --- notices ------------------------------------------------------------------------------------

void ShowHisakuEffectNotice(CGameData& db, int32_t target, int32_t acting, int32_t plan) {
    const CForce* actingForce = ForceOrNull(db, acting);
    // The acting ruler must exist because the message is built around him as person 0. The
    // target's ruler is optional: without a target force his id is -1 and the tag is left out.
    if (!PlanOrNull(db, plan) || !actingForce || !PersonOrNull(db, RulerOf(actingForce))) return;
    RuleRequest r;
    Start(r, 10528, {PersonTag(RulerOf(actingForce)), {RecordKind::Person, RulerOf(ForceOrNull(db, target)), 1},
                     PlanTag(plan)})
        .Number(0, HisakuPlanIndex(plan));
    ShowRuleRequest(db, r);
}

void ShowHisakuCounterNotice(CGameData& db, int32_t user, int32_t target, int32_t defender, int32_t plan,
                             int32_t acting, int32_t attempted, int32_t countered) {
    const CHisaku* h = PlanOrNull(db, plan);
    const CForce* targetForce = ForceOrNull(db, target);
    const CForce* actingForce = ForceOrNull(db, acting);
    // Only an attempted counter is reported here. A plan that met no attempt is left to
    // ShowHisakuResultNotice, which tests for that case.
    if (!h || h->Get(HisakuField::hisakuCategory) != kKindAgainstForce || !attempted) return;
    if (!PersonOrNull(db, defender) || !targetForce || !actingForce) return;
    const int32_t targetRuler = RulerOf(targetForce);
    const int32_t actingRuler = RulerOf(actingForce);
    if (!PersonOrNull(db, targetRuler) || !PersonOrNull(db, actingRuler)) return;
    RuleRequest r;
    // The target's side is tested before the acting side. In both branches sound 19 marks the
    // outcome that favours the player and the officer's voice 10 the one that does not, which is
    // why the two branches test countered the opposite way round.
    if (IsPlayer(*targetForce)) {
        if (countered) PlaySound(19);
        else PlayOfficerVoice(db, PersonOrNull(db, defender), 10);
        BuildMessageWithFourRecords(countered ? 10522 : 10523, r, PersonTag(defender), PersonTag(targetRuler),
                                    PersonTag(user), PlanTag(plan));
        SpeakPerson(db, r, defender);
    } else if (IsPlayer(*actingForce)) {
        if (countered) PlayOfficerVoice(db, PersonOrNull(db, user), 10);
        else PlaySound(19);
        BuildMessageWithFourRecords(countered ? 10524 : 10525, r, PersonTag(user), PersonTag(actingRuler),
                                    PersonTag(defender), PlanTag(plan));
        SpeakPerson(db, r, user);
    } else {
        // Neither force is the player's here, so the notice is addressed to the player's ruler; in
        // a game without one there is nobody to tell.
        const int32_t playerRuler = GetPlayerRulerId(db);
        if (!PersonOrNull(db, playerRuler)) return;
        // Sound cue 52: the sound module draws which of its variants plays.
        PlaySoundCue(kCounterNoticeCue);
        BuildMessageWithFiveRecords(countered ? 10526 : 10527, r, PersonTag(kNoAdvisor), PersonTag(playerRuler),
                                    PersonTag(user), PersonTag(defender), PlanTag(plan));
        ShowRuleRequestByPersonId(db, r, kNoAdvisor);
    }
}

void ShowHisakuResultNotice(CGameData& db, int32_t user, int32_t target, int32_t plan, int32_t acting,
                            int32_t defender, int32_t attempted) {
    const CHisaku* h = PlanOrNull(db, plan);
    const CForce* targetForce = ForceOrNull(db, target);
    const CForce* actingForce = ForceOrNull(db, acting);
    if (!h || !targetForce || !actingForce) return;
    const int32_t targetRuler = RulerOf(targetForce);
    const int32_t actingRuler = RulerOf(actingForce);
    if (!PersonOrNull(db, targetRuler) || !PersonOrNull(db, actingRuler)) return;
    const int32_t kind = h->Get(HisakuField::hisakuCategory);
    const int32_t index = HisakuPlanIndex(plan);
    RuleRequest r;
    if (IsPlayer(*actingForce)) {
        // An own-side plan is reported by its user, and a plan that met no counter attempt by the
        // target's ruler. With an attempt neither block runs, because ShowHisakuCounterNotice
        // covers it.
        if (kind == kKindOwnSide) {
            PlayOfficerVoice(db, PersonOrNull(db, user), 9);
            Start(r, 10512, {PersonTag(user), {RecordKind::Person, actingRuler, 1}}).Number(0, index);
            SpeakPerson(db, r, user);
        }
        if (kind == kKindAgainstForce && !attempted) {
            PlayOfficerVoice(db, PersonOrNull(db, targetRuler), 15);
            Start(r, 10510, {PersonTag(targetRuler)}).Number(0, index);
            SpeakPerson(db, r, targetRuler);
        }
    } else if (IsPlayer(*targetForce) && kind == kKindAgainstForce && !PersonOrNull(db, defender)) {
        // Reached only when the player's force had no defender to speak for it, so its advisor
        // brings the news instead.
        const int32_t advisor = GetForceAdvisorId(db, target);
        PlayOfficerVoice(db, PersonOrNull(db, advisor), 10);
        Start(r, 10514, {PersonTag(advisor), {RecordKind::Person, targetRuler, 1}, {RecordKind::Person, actingRuler, 2}})
            .Number(0, index);
        ShowRuleRequestByPersonId(db, r, advisor);
    }
}

// --- the execution -----------------------------------------------------------------------------

void ExecuteHisaku(CGameData& db, HisakuOrder& order, IForceMap* map) {
    const CHisaku* plan = PlanOrNull(db, order.plan);
    CForce* acting = ForceOrNull(db, order.acting);
    if (!plan || !acting) return;
    const int32_t kind = plan->Get(HisakuField::hisakuCategory);
    // An own-side plan without a usable target is aimed at the acting force. The order is held by
    // reference, so the caller sees the new target too, and the lookups and effects below depend
    // on it.
    if (kind == kKindOwnSide && (order.target < 0 || order.target >= kForceCount)) order.target = order.acting;
    CForce* target = ForceOrNull(db, order.target);
    const CPerson* actingRuler = PersonOrNull(db, RulerOf(acting));
    const CPerson* user = PersonOrNull(db, order.user);
    // Up to this point nothing has been shown, charged or set on a force, so an order with a
    // missing record ends here at no cost to either side.
    if (!target || !actingRuler || !user) return;

    ISecretPlanPresentation& view = GetSecretPlanPresentation();
    const bool actingIsPlayer = IsPlayer(*acting);
    const bool targetIsPlayer = IsPlayer(*target);
    const bool against = kind == kKindAgainstForce;
    // Steps 1 and 3 test this same flag, which keeps BeginActivation and EndActivation paired. An
    // own-side plan is not animated, even when it is the player's.
    const bool animated = against && (actingIsPlayer || targetIsPlayer);
    const int32_t playerFlag = actingIsPlayer ? 1 : 0;

    // 1. Opening of the animation.
    if (animated) {
        StopBgm(kMusicFadeMs);
        // Defender, chance, attempt and outcome are not known yet, so they go in as -1 and 0.
        // PlayActivationResult sends the same seven values again once step 2 has settled them.
        view.BeginActivation({order.user, -1, order.plan, 0, playerFlag, 0, 0});
        if (targetIsPlayer) view.HideActivation();
    }

    // 2. The target force's counter attempt.
    int32_t defender = -1;
    bool attempted = false;
    bool countered = false;
    int32_t chance = 0;
    if (against) {
        // The counter uses the same plan: the defender is the officer found as its user in the
        // target force, and the attempt costs the plan's own price. Without such an officer no
        // attempt is possible.
        defender = FindHisakuUser(db, order.target, order.plan);
        const CPerson* defenderPerson = PersonOrNull(db, defender);
        if (!defenderPerson) defender = -1;
        // Taken before any payment; the affordability tests, the question and the roll below all
        // use this value.
        const int32_t targetPoints = Points(*target);
        const int32_t planCost = plan->GetCost();
        if (targetIsPlayer) {
            view.FocusPlayerCity();
            if (defenderPerson) {
                RuleRequest r;
                Start(r, 0, {PersonTag(defender), {RecordKind::Person, RulerOf(acting), 1}, PlanTag(order.plan)});
                // A player short of points hears only the defender's remark and is not asked, so
                // attempted stays false. At a cost of 300, 299 points are too few and 300 are
                // enough.
                if (targetPoints < planCost) {
                    PlaySound(21);
                    r.messageId = 10211;
                    SpeakPerson(db, r, defender);
                } else {
                    PlayOfficerVoice(db, defenderPerson, 8);
                    r.messageId = 10212;
                    SpeakPerson(db, r, defender);
                    // This value is only shown in the question. The chance that decides is worked
                    // out again below with the same arguments, in the block shared with forces the
                    // player does not lead.
                    const int32_t offered = CanInvokeHisaku(db, order.target, order.plan, order.user);
                    RuleRequest question;
                    BuildHisakuCounterQuestion(question, defender, order.plan, offered, planCost, targetPoints);
                    attempted = AskRuleRequestYesNo(db, question) != 0;
                }
            }
            StopBgm(kMusicFadeMs);
        } else {
            // A force the player does not lead attempts the counter whenever it has a defender and
            // the points, and does not weigh the chance first.
            attempted = defenderPerson && planCost <= targetPoints;
        }
        if (attempted) {
            chance = CanInvokeHisaku(db, order.target, order.plan, order.user);
            // The roll is fed both sides' points as they stand before step 7 charges them, so
            // moving the payments ahead of this line would change its inputs.
            const int32_t roll = SeededRandom(db, 99, order.acting, order.plan, Points(*acting), targetPoints);
            // The counter must beat the roll: a chance equal to it does not counter.
            countered = chance > roll;
        }
    }
    // Also true when no counter was tried and for own-side plans, since countered can become true
    // only inside an attempt.
    const bool wentThrough = !countered;

    // 3. Result phase of the animation.
    if (animated) {
        view.PlayActivationResult({order.user, defender, order.plan, chance, playerFlag, attempted ? 1 : 0,
                                   wentThrough ? 1 : 0});
        view.EndActivation();
        if (attempted && countered) view.FocusPlayerCity();
    }

    // 4. The player's own plan that went through: its movie.
    if (actingIsPlayer && wentThrough) {
        // For the player's own-side plan this is the first place the music stops, because steps 1
        // and 2 do nothing for that kind.
        StopBgm(kMusicFadeMs);
        PlaySound(129);
        view.PlayPlanMovie(order.plan, actingRuler->GetFullName());
        view.FocusPlayerCity();
    }

    // 5. Another force's plan is announced to the player (nothing in a game
    // without a player's ruler).
    if (!actingIsPlayer && GetPlayerRuler(db)) {
        RuleRequest r;
        // Own-side plans and plans between two other forces have a message each. A plan aimed at
        // the player has none here, since steps 1 to 3 have already presented it.
        if (kind == kKindOwnSide) {
            Start(r, 10509, {PersonTag(actingRuler->GetId()), PlanTag(order.plan)});
            ShowRuleRequest(db, r);
        } else if (!targetIsPlayer) {
            Start(r, 10521, {PersonTag(order.user), {RecordKind::Person, RulerOf(target), 1}, PlanTag(order.plan)});
            ShowRuleRequest(db, r);
        }
    }
    // Runs for countered plans as well; without a map only this announcement is dropped and the
    // effects and costs below still follow.
    if (!actingIsPlayer && map)
        view.AnnounceOnMap(db, *map,
                           {order.target, order.plan, order.acting, order.user, defender, attempted ? 1 : 0,
                            countered ? 1 : 0});

    // 6. Effects.
    if (wentThrough) {
        // Plan, duration and target are all in place before RecomputeForceDependencies, so the
        // recomputation runs on the new state and not on the previous plan.
        SetForceRunningHisaku(db, order.acting, order.plan);
        acting->SetPlanTurnsLeft(plan->Get(HisakuField::duration));
        SetForceHisakuTarget(db, order.acting, order.target);
        RecomputeForceDependencies(db);
        // Plan 24 also acts at once on the target force's cities, beyond the fields set on the
        // acting force.
        if (order.plan == 24) SuspendForceCityTechs(db, order.target);
    }

    // 7. Costs: the acting force pays its order, the target pays for any attempt.
    SubtractForceHisakuPoints(db, order.acting, order.cost);
    // Written whether the plan went through or was countered; the last value marks the record as
    // filled.
    if (actingIsPlayer)
        gLastRecord = {order.target, order.plan, order.user, defender, attempted ? 1 : 0, countered ? 1 : 0, true};
    // The attempt costs the plan's full price even if it failed: 450 points at a cost of 300 leave
    // 150 either way. The acting force is charged order.cost instead, the amount its order
    // carries.
    if (attempted) SubtractForceHisakuPoints(db, order.target, plan->GetCost());

    // 8. Plan 4 hurries the acting force's transports and moves.
    if (wentThrough && order.plan == 4) {
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            // Units are not grouped by force here, so each slot is tested for being in use and for
            // its owner before its command is read.
            CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
            if (!unit || !unit->InUse() || unit->GetForceId() != order.acting) continue;
            const int32_t command = unit->GetCommand();
            // The remaining turns are set, not reduced: a unit with 6 turns left and one with 2
            // both end at 1.
            if (command == 11 || command == 12) unit->Set(ActionUnitField::turnsLeft, 1);
        }
    }

    // Only a plan that took effect counts as used; a countered one has cost its points but is not
    // recorded here.
    if (wentThrough) RecordSecretPlanUse(db, order.plan, order.acting);
}

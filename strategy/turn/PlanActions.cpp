// Secret plan development: a team works on one plan for a number of turns;
// the finished plan joins the force's three developed plans (for the player
// with the plan card and, when he holds three already, his choice of the plan
// to give up).
#include <algorithm>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "frame/Game.h"
#include "rules/core/SeededRandom.h"
#include "rules/officers/AbilityGrowth.h"
#include "sound/SoundService.h"
#include "strategy/CommandDialogService.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/CommandActionsShared.h"
#include "ui/PictureService.h"

using namespace command_actions;

namespace {

constexpr int32_t kMessagePlanDeveloped = 10125;
constexpr int32_t kMessageAllPlansDeveloped = 10127;
constexpr int32_t kMessageFourthPlan = 10303;
constexpr int32_t kMessagePlanGivenUp = 10305;
// While the force is under this plan, ExecutePlanDevelopment does not count its units down.
constexpr int32_t kPlanSealing = 8;
// Plan ids run from 0 to 59; the same bound checks the dialog's answer and drives the count of
// developed plans.
constexpr int32_t kPlanCount = 60;
constexpr int32_t kUnlockedOfficers[] = {1159, 1160, 1161};

// Only Cancelled makes the caller ask again. Decided and Stop both end the question, and Stop
// leaves the held plans unchanged.
enum class Choice { Decided, Cancelled, Stop };

// Asks which plan to give up, the new one included. Choosing the new plan leaves the held ones as
// they are.
Choice ChooseDevelopedPlanToKeep(CGameData& db, int32_t plan, CForce& force) {
    Show(db, RuleRequest(kMessageFourthPlan).Tag(RecordKind::Hisaku, plan, 0));
    const int chosen = GetCommandDialogService().ChooseDevelopedPlan(force.GetId(), plan);
    if (chosen == kPlanChoiceClosing) return Choice::Stop;
    // A plan the force does not hold counts as a cancel.
    if (chosen < 0 || chosen >= kPlanCount || (chosen != plan && !force.HasSecretPlan(chosen))) return Choice::Cancelled;
    Show(db, RuleRequest(kMessagePlanGivenUp).Tag(RecordKind::Hisaku, chosen, 0));
    if (chosen != plan) {
        // The old plan goes first to make room; adding before removing would meet the same full
        // list that led to this question.
        force.RemoveSecretPlan(chosen);
        force.AddSecretPlan(plan);
    }
    return Choice::Decided;
}

// The music is muted while the sound and the leader's message play. The volume is read before it
// is set to 0, so that the same value can be put back at the end.
void ShowPlanDevelopedCard(CGameData& db, int32_t plan, const CPerson& leader) {
    ShowPlanCard(plan);
    const int volume = GetBgmVolume();
    SetBgmVolume(0);
    const int channel = PlaySound(125);
    const int32_t id = leader.GetId();
    // The message's number is the plan's own id.
    Say(db,
        RuleRequest(kMessagePlanDeveloped)
            .Tag(RecordKind::Person, id, 0)
            .Tag(RecordKind::Person, leader.GetRulerId(), 1)
            .Tag(RecordKind::Hisaku, plan, 0)
            .Number(0, plan),
        id);
    RemovePlanCard();
    StopSoundChannel(channel, 500);
    SetBgmVolume(volume);
}

// Gives one healthy member who can still grow ability 2 a single point of it, if the draw falls
// below the parameter. Without a valid plan, district or force nothing happens.
void GrantDevelopmentExperience(CGameData& db, CActionUnit& unit) {
    const int32_t plan = TargetOf(unit);
    const CDistrict* district = DistrictOf(db, unit.Get(ActionUnitField::district));
    const CForce* force = ForceOf(db, unit.GetForceId());
    if (plan < 0 || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) || !district || !force) return;
    if (SeededRandom(db, 99, unit.GetIndex(), force->Get(ForceField::credit), 0, 0) >= P(478)) return;
    std::vector<int32_t> candidates;
    for (int i = 0; i < kActionUnitMembers; ++i) {
        const CPerson* m = unit.GetMember(i);
        if (m && m->Get(PersonField::injury) == 0 && m->CanGrowAbility(2)) candidates.push_back(m->GetId());
    }
    if (candidates.empty()) return;
    std::size_t index = 0;
    // A lone candidate needs no draw and keeps index 0. With more, the result is clamped to the
    // list, so three candidates give an index from 0 to 2.
    if (candidates.size() > 1) {
        const int32_t count = static_cast<int32_t>(candidates.size());
        index = static_cast<std::size_t>(std::clamp(
            SeededRandom(db, count - 1, unit.GetIndex(), district->Get(DistrictField::gold), 0, 0), 0, count - 1));
    }
    // Growth is applied for any force, but the display flags are set only for the player's.
    const int32_t show = IsPlayerForce(force) ? 1 : 0;
    ApplyOfficerGrowth(db, candidates[index], 4, 2, 1, -1, show, show);
}

}  // namespace

// Called again while turns remain, returning under way each time. A finished unit is released
// through CancelUnit just as an invalid one is; the return value tells the two apart.
int32_t ExecutePlanDevelopment(CommandActionTable&, CGameData& db, CActionUnit& unit, IForceMap*) {
    // 1. A unit without its plan or its leader could never end: it is cancelled.
    const int32_t plan = TargetOf(unit);
    CPerson* leader = unit.GetLeader();
    // The sign is tested before the cast, as a negative id would turn into a huge unsigned index.
    if (plan < 0 || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) || !leader) {
        CancelUnit(db, unit);
        return kCommandNothing;
    }
    // 2.-3.
    CForce* force = ForceOf(db, leader->GetForceId());
    // Under sealing the remaining turns stand still: a unit with 2 left still has 2 when the
    // sealing ends.
    if (force && !force->IsUnderHisaku(kPlanSealing)) CountDownDelay(unit);
    if (unit.Get(ActionUnitField::turnsLeft) > 0) return kCommandUnderWay;
    if (force && IsPlayerForce(force)) {
        // 4.
        ShowPlanDevelopedCard(db, plan, *leader);
        // A false result means the plan was not added, and the player must choose. The question
        // repeats on a cancel, but stops once play is being left, so the loop cannot hold up the
        // exit.
        if (!force->AddSecretPlan(plan))
            while (!RecordIsLeavingPlay() && ChooseDevelopedPlanToKeep(db, plan, *force) == Choice::Cancelled) {
            }
        GrantDevelopmentExperience(db, unit);
        // Marked even if the player has just given the new plan up, and before the count below, so
        // that the last missing plan completes the set in this same call.
        MarkSecretPlanDeveloped(plan);
        int32_t developed = 0;
        for (int32_t p = 0; p < kPlanCount; ++p) developed += IsSecretPlanDeveloped(p) ? 1 : 0;
        const bool locked = std::any_of(std::begin(kUnlockedOfficers), std::end(kUnlockedOfficers),
                                        [](int32_t o) { return !IsSpecialPersonUnlocked(o); });
        // Requiring a locked officer keeps the unlocking and its message from repeating when a
        // plan is developed again after the set is complete.
        if (developed == kPlanCount && locked) {
            for (const int32_t o : kUnlockedOfficers) UnlockSpecialPerson(o);
            PlaySound(20);
            Show(db, RuleRequest(kMessageAllPlansDeveloped)
                         .Tag(RecordKind::Person, kUnlockedOfficers[0], 0)
                         .Tag(RecordKind::Person, kUnlockedOfficers[1], 1)
                         .Tag(RecordKind::Person, kUnlockedOfficers[2], 2));
        }
    } else {
        // 5.
        GrantDevelopmentExperience(db, unit);
        // Other forces get no question: the result is ignored, and a plan that could not be added
        // is dropped.
        if (force) force->AddSecretPlan(plan);
    }
    // 6.
    CancelUnit(db, unit);
    return kCommandDone;
}

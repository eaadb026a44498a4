/*
 * Counts a secret-plan use in the game progress, raises the stored best counts and hands out two
 * rewards, each of three officers and a content unlock. The per-plan counts feed a sum; the sum
 * drives the first milestone, the counts themselves the second. The lock state of the officers
 * marks a milestone as done, so they are unlocked before the check that may skip the announcement.
 * That early return in the first milestone also skips the second.
 */
#include "rules/forces/SecretPlanUse.h"

#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/RuleTables.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "sound/SoundService.h"

namespace {

constexpr int32_t kPlanCount = 60;
constexpr std::array<int32_t, 3> kTotalOfficers = {1162, 1163, 1164};
constexpr std::array<int32_t, 3> kEveryPlanOfficers = {1159, 1160, 1161};
constexpr int32_t kTotalContent = 980;
constexpr int32_t kEveryPlanContent = 981;
constexpr int32_t kTotalParam = 428;

// One locked officer is enough to keep a milestone due; once the three are unlocked this returns
// false and the reward is not granted again.
bool AnyLocked(const std::array<int32_t, 3>& ids) {
    for (int32_t id : ids)
        if (!IsSpecialPersonUnlocked(id)) return true;
    return false;
}

void UnlockAll(const std::array<int32_t, 3>& ids) {
    for (int32_t id : ids) UnlockSpecialPerson(id);
}

bool AllExist(CGameData& db, const std::array<int32_t, 3>& ids) {
    for (int32_t id : ids)
        if (!PersonExists(db, id)) return false;
    return true;
}

RuleRequest& TagThree(RuleRequest& r, const std::array<int32_t, 3>& ids) {
    for (int i = 0; i < 3; ++i) r.Tag(RecordKind::Person, ids[static_cast<std::size_t>(i)], i);
    return r;
}

}  // namespace

void RecordSecretPlanUse(CGameData& db, int32_t plan, int32_t force) {
    if (force >= 0 && force < static_cast<int32_t>(CForceElement::kCapacity)) {
        const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
        if (f && f->IsValid() && f->Get(ForceField::isPlayer) == 0) return;
    }
    if (plan >= 0 && plan < kPlanCount)
        db.SetProgress(ProgressField::hisakuUseCounts, db.GetProgress(ProgressField::hisakuUseCounts, plan) + 1, plan);

    // The best count of each plan across games.
    bool changed = false;
    int32_t total = 0;
    for (int32_t p = 0; p < kPlanCount; ++p) {
        const int32_t count = db.GetProgress(ProgressField::hisakuUseCounts, p);
        total += count;
        if (count > GetSecretPlanUseCount(p)) {
            SetSecretPlanUseCount(p, count);
            changed = true;
        }
    }
    if (changed) SaveSystemData();
    // The sum is replaced by what SetProgress returns, so the milestone below compares that value
    // and not the raw sum.
    total = db.SetProgress(ProgressField::hisakuUseTotal, total);

    // The total milestone, reached when the best total rises to the parameter.
    if (total > GetBestHisakuTotal()) {
        SetBestHisakuTotal(total);
        SaveSystemData();
        // Reached only while the best total is rising: a game whose total stays at or below the
        // stored best does not get here, even above the parameter.
        if (total >= GetAdjustParamValue(kTotalParam) && AnyLocked(kTotalOfficers)) {
            UnlockAll(kTotalOfficers);
            GrantContentUnlock(kTotalContent, 1);
            SaveSystemData();
            // Without the three officers in this scenario the announcement and
            // the every-plan check wait for the next use.
            if (!AllExist(db, kTotalOfficers)) return;
            RuleRequest r(5028);
            TagThree(r, kTotalOfficers).Number(0, GetAdjustParamValue(kTotalParam));
            ShowRuleRequest(db, r);
        }
    }

    // Every counted plan (valid, not of category 3) used at least once.
    CHisakuElement& plans = db.GetHisakuElement();
    for (int32_t p = 0; p < kPlanCount; ++p) {
        const CHisaku* h = plans.GetHisaku(static_cast<uint32_t>(p));
        if (!h || !h->IsValid() || h->Get(HisakuField::hisakuCategory) == 3) continue;
        // Reads this game's counts, not the best counts, so uses spread over different games do
        // not add up to this milestone. One counted plan still at 0 ends the call.
        if (db.GetProgress(ProgressField::hisakuUseCounts, p) <= 0) return;
    }
    if (!AnyLocked(kEveryPlanOfficers)) return;
    UnlockAll(kEveryPlanOfficers);
    GrantContentUnlock(kEveryPlanContent, 1);
    if (!AllExist(db, kEveryPlanOfficers)) return;
    PlaySound(20);
    RuleRequest r(5150);
    ShowRuleRequest(db, TagThree(r, kEveryPlanOfficers));
}

// The world's troop stage and coalition countdown, the forces' treaty,
// alliance and request countdowns with their warnings, the quarterly points
// of technology 21, the drain of secret plan 20, the turn order and the
// return of treasure 178.
#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"

namespace {

constexpr int32_t kNoCoalitionTarget = 127;
constexpr int32_t kTroopStageTech = 21;
constexpr int32_t kDrainPlan = 20;
constexpr uint32_t kDrainColour = 0x40301810u;
constexpr int32_t kReturningTreasure = 178;

CForce* LivingForce(CGameData& db, int32_t id) { return FindForce(db, id); }

bool HasCoalitionFlag(CGameData& db, int32_t id) {
    const CForce* f = LivingForce(db, id);
    return f && f->GetState(ForceStateField::inCoalition) != 0;
}

// One pair countdown (treaty or alliance) of force a towards b.
struct PairCountdown {
    // An array field with one entry per other force, so the months are kept separately for each
    // direction of a pair.
    const FieldSpec* field;
    int32_t warnParam;
    int32_t warnMessage;
    int32_t lastMonthMessage;
    int32_t endMessage;
    bool coalitionSpared;  // no one-month warning when both carry the coalition flag
    // Called once the entry reaches 0; RunPairCountdown passes 0 for quiet.
    void (*end)(CGameData& db, int32_t a, int32_t b, int32_t quiet);
};

constexpr PairCountdown kTreaty{&ForceField::ceasefireMonths, 547, 10020, 10013, 10014, true, EndForceCeasefire};
constexpr PairCountdown kAlliance{&ForceField::allianceMonths, 546, 10021, 10017, 10018, false, EndForceAlliance};

// UpdateForceCountdowns calls this for every ordered pair of living forces, so a's months towards
// b and b's towards a are separate steps. Since 0 returns at once, the end is handled only in the
// step from 1 to 0.
void RunPairCountdown(MonthEndContext& ctx, CForce& force, int32_t a, int32_t b, const PairCountdown& pc) {
    const int32_t left = force.Get(*pc.field, b);
    if (left <= 0) return;
    const int32_t now = std::clamp(left - 1, 0, 60);
    force.Set(*pc.field, now, b);
    const bool aIsPlayer = a == ctx.playerId;
    const int32_t warnAt = GetAdjustParamValue(pc.warnParam);
    // With a warning parameter of 3 the message appears when 4 becomes 3. Warnings go only to the
    // player as force a, while the end is also shown when the player is b.
    if (aIsPlayer && now == warnAt) MonthMessage(pc.warnMessage).Force(a).Force(b).Number(0, warnAt).Show(ctx.db);
    if (now == 1 && aIsPlayer && !(pc.coalitionSpared && HasCoalitionFlag(ctx.db, a) && HasCoalitionFlag(ctx.db, b))) {
        PlaySound(18);
        MonthMessage(pc.lastMonthMessage).Force(a).Force(b).Show(ctx.db);
    }
    if (now == 0) {
        if (aIsPlayer || b == ctx.playerId) {
            PlaySound(18);
            MonthMessage(pc.endMessage).Force(a).Force(b).Show(ctx.db);
        }
        pc.end(ctx.db, a, b, 0);
        // Comes after the end call, so both forces' city technologies are applied with the
        // relation already ended.
        ReapplyForceCityTechs(ctx.db, a);
        ReapplyForceCityTechs(ctx.db, b);
    }
}

// Counts down the request that force a has made to another force.
void RunJointRequest(MonthEndContext& ctx, CForce& force, int32_t a) {
    if (force.GetState(ForceStateField::requestMonths) <= 0) return;
    const int32_t asked = force.GetState(ForceStateField::requestForce);
    // If the asked force no longer lives, the months are set to 0 without a message and without
    // EndHelpRequest.
    if (!LivingForce(ctx.db, asked)) {
        force.SetState(ForceStateField::requestMonths, 0);
        return;
    }
    // A request addressed to the force itself is left as it is and does not count down.
    if (asked == a) return;
    const int32_t now = std::clamp(force.GetState(ForceStateField::requestMonths) - 1, 0, 60);
    force.SetState(ForceStateField::requestMonths, now);
    if (now == 1 && a == ctx.playerId) {
        PlaySound(18);
        MonthMessage(10015).Force(a).Force(asked).Show(ctx.db);
    }
    if (now == 0) {
        if (a == ctx.playerId || asked == ctx.playerId) {
            PlaySound(18);
            MonthMessage(10016).Force(a).Force(asked).Show(ctx.db);
        }
        EndHelpRequest(ctx.db, a, 0, 0);
    }
}

// Pays points in quarter months to a force that has the technology. The level is read before and
// after, because the message reports levels gained, not points.
void PayTechnology21(MonthEndContext& ctx, CForce& force, int32_t a) {
    const int32_t v = ForceTechValue(ctx.db, force, kTroopStageTech);
    if (v <= 0 || !IsQuarterMonth(ctx.db.GetCurrentMonth())) return;
    const int32_t before = ForceLevel(ctx.db, force);
    // Values above 5 count as 5, so the parameter index stays between 395 and 399: a value of 2
    // reads 396, a value of 7 reads 399.
    AddForcePoints(ctx.db, a, GetAdjustParamValue(394 + std::min(v, 5)), 0);
    const int32_t after = ForceLevel(ctx.db, force);
    if (a == ctx.playerId && after > before)
        MonthMessage(10019).Force(a).Technology(kTroopStageTech).Number(0, after - before).Show(ctx.db);
}

// A value of 0 is not written at all, so a finished countdown stays finished.
void CountDownState(CForce& force, const FieldSpec& field) {
    const int32_t v = force.GetState(field);
    if (v > 0) force.SetState(field, std::clamp(v - 1, 0, 60));
}

}  // namespace

// First the coalition countdown, then the troop stage. The stage part returns early when the stage
// is kept, so code added at the end would not run every month.
void UpdateTroopStage(MonthEndContext& ctx) {
    NoteMonthEndStep("UpdateTroopStage");
    CGameData& db = ctx.db;
    bool playerFlagged = false;
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = LivingForce(db, f);
        if (force && force->GetState(ForceStateField::inCoalition) != 0 && force->Get(ForceField::isPlayer) != 0)
            playerFlagged = true;
    }
    const int32_t target = db.GetProgress(ProgressField::coalitionTarget);
    const int32_t countdown = db.GetProgress(ProgressField::coalitionMonths);
    // A target without months left also enters: 0 - 1 is clamped to 0 and the coalition ends at
    // once.
    if (countdown > 0 || target != kNoCoalitionTarget || playerFlagged) {
        const int32_t now = std::clamp(countdown - 1, 0, 100);
        db.SetProgress(ProgressField::coalitionMonths, now);
        const bool targetLives = LivingForce(db, target) != nullptr;
        if (now == 1 && playerFlagged && targetLives) MonthMessage(10007).Force(target).Show(db);
        if (now <= 0) {
            const int32_t shown = GetAdjustParamValue(30) - 1;
            if (targetLives) {
                PlaySound(18);
                MonthMessage(10008).Force(target).Number(0, shown).Show(db);
            }
            // Runs even when the target no longer lives; only the sound and message depend on
            // that.
            db.UpdateForcePairs(0);
        }
    }

    std::array<int64_t, 6> p{};
    // Parameters 4 to 6 are the totals for rising to stages 1 to 3, and 7 to 9 the totals for
    // keeping them.
    for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(i)] = GetAdjustParamValue(4 + i);
    const int64_t up1 = p[0], up2 = p[1], up3 = p[2], keep1 = p[3], keep2 = p[4], keep3 = p[5];
    int64_t total = 0;
    for (int32_t f = 0; f < 40; ++f)
        if (LivingForce(db, f)) total += ForceTotalTroops(db, f);
    const int32_t stage = db.GetProgress(ProgressField::difficultyCode);
    // The thresholds for keeping a stage are separate, so a total moving near a limit need not
    // switch the stage each month. With rising totals 100, 200, 300 and keeping totals 80, 160,
    // 240, stage 2 stays at 170 but falls to 1 at 150. A stage outside 0 to 3 is left untouched.
    switch (stage) {
        case 0: if (total < up1) return; break;
        case 1: if (keep1 < total && total < up2) return; break;
        case 2: if (keep2 < total && total < up3) return; break;
        case 3: if (total > keep3) return; break;
        default: return;
    }
    // The new stage comes from the rising totals alone, so stages can be skipped: from stage 0 a
    // total of 250 leads straight to 2.
    const int32_t next = total >= up3 ? 3 : total >= up2 ? 2 : total >= up1 ? 1 : 0;
    if (ctx.player) {
        PlaySound(18);
        MonthMessage(10009).Person(kMessenger).Person(GetPlayerRulerId(db)).Number(0, stage).Number(1, next).Say(db,
                                                                                                         kMessenger);
    }
    db.SetProgress(ProgressField::difficultyCode, std::clamp(next, 0, 3));
}

// Each force runs through its treaties, request, alliances, points and single countdowns before
// its drain. The steps for all forces are finished before the cut-off cities are worked out.
void UpdateForceCountdowns(MonthEndContext& ctx) {
    NoteMonthEndStep("UpdateForceCountdowns");
    CGameData& db = ctx.db;
    for (int32_t a = 0; a < 40; ++a) {
        CForce* force = LivingForce(db, a);
        if (!force) continue;
        for (int32_t b = 0; b < 40; ++b)
            if (b != a && LivingForce(db, b)) RunPairCountdown(ctx, *force, a, b, kTreaty);
        RunJointRequest(ctx, *force, a);
        for (int32_t b = 0; b < 40; ++b)
            if (b != a && LivingForce(db, b)) RunPairCountdown(ctx, *force, a, b, kAlliance);
        PayTechnology21(ctx, *force, a);
        CountDownState(*force, ForceStateField::infamyMonths);
        CountDownState(*force, ForceStateField::diplomacyLockMonths);
        ApplyHisaku20Drain(ctx, a);
    }
    // All marks are cleared first and then set anew, so none is left from last month.
    // UpdateCityTroops reads them for its bleeding.
    for (int32_t c = 0; c < 40; ++c)
        if (CCity* city = FindCity(db, c)) city->SetCutOff(0);
    UpdateAllCutOffCities(db);
    // Follows the drains, which still read the plan's effects from before this update.
    db.GetHisakuElement().UpdateForForces();
}

// Returns the force to name as the source of the plan, or -1 when none qualifies; n, if given,
// receives the number of all that qualify. UpdateCityTroops uses the same test to stop the
// recovery, so a change here affects both.
int32_t FindHisaku20Source(CGameData& db, int32_t force, int32_t playerId, int32_t* n) {
    if (n) *n = 0;
    const CForce* f = LivingForce(db, force);
    HisakuEffect effect;
    if (!f || !f->IsUnderHisaku(kDrainPlan, &effect)) return -1;
    int32_t source = -1;
    // Keeps the loop inside the sources array whatever count is stored.
    const int32_t count = std::clamp(effect.sourceCount, 0, static_cast<int32_t>(effect.sources.size()));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t s = effect.sources[static_cast<std::size_t>(i)];
        const CForce* sf = LivingForce(db, s);
        // A source counts only while it lives, is another force, may target this one and borders
        // it.
        if (!sf || s == force || !sf->CanTargetForce(force) || !ForceBordersForce(db, s, force)) continue;
        if (n) ++*n;
        // The player's force wins over all others. Otherwise the one with the most cities is
        // taken, and the earlier one on a tie: sources with 5, 8 and 8 cities give the second.
        if (source < 0 || s == playerId) source = s;
        else if (source != playerId && CountForceCities(db, s) > CountForceCities(db, source)) source = s;
    }
    return source;
}

// Lowers the reserve in every city of the force, whoever is involved; only the display is limited
// to the player.
void ApplyHisaku20Drain(MonthEndContext& ctx, int32_t force) {
    CGameData& db = ctx.db;
    int32_t n = 0;
    const int32_t source = FindHisaku20Source(db, force, ctx.playerId, &n);
    if (source < 0) return;
    std::array<int32_t, 40> ids{};
    const int32_t cityCount = ListForceCityIds(db, force, ids);
    const int64_t percent = GetAdjustParamValue(791);
    std::array<uint32_t, 40> colours{};
    colours.fill(kForceMapPlainColour);
    int32_t messageCity = -1;
    for (int32_t i = 0; i < cityCount; ++i) {
        // The colour row is the place FindCity found the city at.
        const int32_t id = ids[static_cast<std::size_t>(i)];
        CCity* city = FindCity(db, id);
        if (!city) continue;
        const int64_t reserve = city->Get(CityField::wounded);
        // At least 1 is taken, so small reserves also run dry: 3 percent of 30 rounds to 0 but
        // costs 1.
        const int64_t loss = std::max<int64_t>(1, reserve * percent / 100);
        const int32_t now = static_cast<int32_t>(std::clamp<int64_t>(reserve - loss, 0, 999999));
        // An empty reserve is clamped back to 0 and skipped, so the city is neither coloured nor
        // named.
        if (now == reserve) continue;
        city->Set(CityField::wounded, now);
        colours[static_cast<std::size_t>(id)] = kDrainColour;
        // The first drained city is named unless a drained ruler's seat follows and takes its
        // place.
        if (messageCity < 0 || CityIsRulerSeat(db, *city)) messageCity = id;
    }
    if (messageCity < 0 || (force != ctx.playerId && source != ctx.playerId)) return;
    ShowCityTints(ctx.map, colours, true);
    PlaySound(22);
    MonthMessage(10022)
        .Person(ForceRulerId(db, source))
        .Person(ForceRulerId(db, force))
        .City(messageCity)
        .Hisaku(kDrainPlan)
        .Number(0, n)
        .Number(1, cityCount)
        .Show(db);
    ReloadOwners(ctx.map, force);
}

// Dead forces are removed before the living ones are added, which frees their places.
void RebuildTurnOrder(CGameData& db) {
    const int n = ProgressField::forceOrder.count;
    // Goes from the last place to the first, so a removal that closes the gap does not shift
    // places still to be visited.
    for (int i = n - 1; i >= 0; --i) {
        const int32_t id = db.GetProgress(ProgressField::forceOrder, i);
        if (!IsFieldNone(ProgressField::forceOrder, id) && !LivingForce(db, id)) db.RemoveFromForceOrder(id);
    }
    for (int32_t f = 0; f < 40; ++f)
        if (LivingForce(db, f)) db.AddToForceOrder(f);
}

// Does nothing unless the treasure is valid, its state is 2 and the historical restraints are
// lifted; until then each call simply tests again.
void ReleaseTreasure178(CGameData& db) {
    CItem* item = db.GetItemElement().GetItem(kReturningTreasure);
    if (!item || !item->IsValid() || item->Get(ItemField::state) != 2) return;
    if (AreHistoricalRestraintsLifted(db, 1) == 0) return;
    ResetItemOwner(db, -1, -1, kReturningTreasure, 0);
}

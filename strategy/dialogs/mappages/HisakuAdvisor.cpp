/*
 * Weighs how likely the other forces are to counter a secret plan and has one officer say the
 * result. The figures come from the map info through MapInfoChance, are gathered in one pass over
 * the 40 forces and then choose one of three messages. A file-wide flag per plan keeps the comment
 * from being repeated, so the flags must be cleared when a new round of comments should begin.
 */
#include "strategy/dialogs/mappages/HisakuAdvisor.h"

#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"
#include "ui/MessageService.h"

namespace {

// Shared by all callers and kept between calls; a plan's entry stays 1 until
// ClearHisakuShownFlags.
std::array<int32_t, 60> gShown{};

// The troops of the force's cities (city word 31).
int64_t CityTroops(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = NegotiationQuery::ForceCities(db, force, cities);
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        if (const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)])) sum += c->Get(CityField::troops);
    return sum;
}

}  // namespace

int32_t GetHisakuShownFlag(int32_t plan) { return plan >= 0 && plan < 60 ? gShown[static_cast<std::size_t>(plan)] : 0; }
void SetHisakuShownFlag(int32_t plan) {
    if (plan >= 0 && plan < 60) gShown[static_cast<std::size_t>(plan)] = 1;
}
void ClearHisakuShownFlags() { gShown.fill(0); }

// n counts the forces that have a chance at all and m those whose counter chance is above 0.
// Comparing the two picks the message: m of 0, m equal to n, or something between.
HisakuAdvice ShowHisakuAdvisorComment(CGameData& db, const HisakuMapInfo& info) {
    HisakuAdvice advice;
    const CHisaku* plan = MapInfoPlan(db, info);
    if (!plan || plan->Get(HisakuField::hisakuCategory) != 1) return advice;
    const CPerson* user = FindPerson(db, info.user);
    if (!user) return advice;
    const CPerson* ruler = FindPerson(db, user->GetRulerId());
    if (!ruler) return advice;
    // A ruler who uses the plan himself does not speak; his force's advisor does.
    const int32_t speaker = user->IsRuler() ? GetForceAdvisorId(db, user->GetForceId()) : user->GetId();
    if (GetHisakuShownFlag(info.plan)) return advice;
    // Marked before the chances are looked at, so a plan that ends without a message still counts
    // as shown.
    SetHisakuShownFlag(info.plan);

    const int32_t p1 = GetAdjustParamValue(1122), p2 = GetAdjustParamValue(1123), p3 = GetAdjustParamValue(1124);
    int32_t n = 0, m = 0, best = 0, bestForce = -1;
    bool allLow = true, allHigh = true;
    for (int32_t i = 0; i < 40; ++i) {
        const CForce* force = FindForce(db, i);
        if (!force) continue;
        if (info.plan == 8 && force->Get(ForceField::activeHisaku) == 8) continue;
        const int32_t v = MapInfoChance(db, info, i);
        if (v == -1) continue;
        ++n;
        // A published value of 70 gives a counter chance of 30; a value of 100 gives 0, which
        // counts as a target but not in m.
        const int32_t r = 100 - v;
        if (r == 0) continue;
        if (r > p1) allLow = false;
        if (r < p2) allHigh = false;
        ++m;
        // Forces below the third parameter still count in m and in the two level flags, but cannot
        // be the one named.
        if (r < p3) continue;
        if (r > best) {
            best = r;
            bestForce = i;
        } else if (r == best && bestForce >= 0 && CityTroops(db, bestForce) < CityTroops(db, i)) {
            bestForce = i;
        }
    }
    advice.targets = n;
    if (n == 0) return advice;
    RuleRequest request;
    if (m == 0) {
        BuildMessageWithTwoRecordsAndNumber(10517, request, {RecordKind::Person, speaker, 0},
                                            {RecordKind::Person, ruler->GetId(), 1}, n);
        advice.message = 10517;
    } else if (m == n) {
        // allLow is tested first and wins if both hold. With parameters of 30 and 60, chances of
        // 10 and 25 give level 1, 70 and 80 give 3, and 10 and 80 give 2.
        advice.level = allLow ? 1 : allHigh ? 3 : 2;
        BuildMessageWithTwoRecordsAndTwoNumbers(request, 10515, OfficerRecord(speaker), OfficerRecord(ruler->GetId()),
                                                advice.level, n);
        advice.message = 10515;
    } else {
        const CForce* target = FindForce(db, bestForce);
        const CPerson* targetRuler = target ? FindPerson(db, target->Get(ForceField::ruler)) : nullptr;
        // Also ends here when no force reached the third parameter, as bestForce is then still -1;
        // the caller gets the target count and no message.
        if (!targetRuler) return advice;
        BuildMessageWithThreeRecords(10516, request, speaker, ruler->GetId(), targetRuler->GetId());
        advice.message = 10516;
        advice.force = bestForce;
    }
    advice.speaker = speaker;
    ShowMessageBySpeaker(RuleRequestText(db, request).c_str(), FindPerson(db, speaker));
    return advice;
}

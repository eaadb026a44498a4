/*
 * Looks up the records behind the talent event and answers -1 or null where an id leads nowhere,
 * so the talent steps test one value instead of each table's bounds. The month counter and the
 * last promotion stamp live in the game progress; the stamp written here is what the wait for the
 * next event is measured from. The shuffle takes its draws from SeededRandom with the caller's
 * key.
 */
#include "strategy/talent/TalentCommon.h"

#include <algorithm>
#include <utility>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"

CBattekiPerson* FindActiveCandidate(CGameData& db) {
    const int32_t slot = db.GetBattekiPersonElement().FindSelected();
    return slot >= 0 ? db.GetBattekiPersonElement().GetBattekiPerson(static_cast<uint32_t>(slot)) : nullptr;
}

int32_t CandidateOfficerId(const CBattekiPerson& candidate) {
    const int32_t id = candidate.Get(BattekiPersonField::personId);
    // The range is tested before the id is cast to unsigned, since a negative id would turn into a
    // huge index.
    return id >= 0 && id < static_cast<int32_t>(CPersonElement::kCapacity) ? id : -1;
}

CPerson* CandidateOfficer(CGameData& db, const CBattekiPerson& candidate) {
    const int32_t id = CandidateOfficerId(candidate);
    return id >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)) : nullptr;
}

int32_t MonthCounter(CGameData& db) { return db.GetProgress(ProgressField::monthCounter); }

void StampLastPromotionMonth(CGameData& db) { db.SetProgress(ProgressField::lastPromotionMonth, MonthCounter(db)); }

void EndCandidate(CGameData& db, CBattekiPerson& candidate) {
    candidate.ResetSelection();
    StampLastPromotionMonth(db);
}

int32_t ForceRulerId(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return -1;
    const int32_t ruler = f->Get(ForceField::ruler);
    return PersonExists(db, ruler) ? ruler : -1;
}

int32_t ForceAdvisor(CGameData& db, int32_t force) {
    const int32_t advisor = GetForceAdvisorId(db, force);
    return PersonExists(db, advisor) ? advisor : -1;
}

bool ForceIsPlayer(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}

int32_t OfficerRegion(CGameData& db, const CPerson& officer) {
    const CCity* city = FindCity(db, officer.GetCityId());
    if (!city) return -1;
    const int32_t region = city->Get(CityField::region);
    return region >= 0 && region <= 5 ? region : -1;
}

int32_t DrawRangeParam(int32_t index) { return std::max(GetAdjustParamValue(index), 0); }

void ShuffleIds(CGameData& db, std::span<int32_t> ids, int32_t key) {
    const int32_t count = static_cast<int32_t>(ids.size());
    if (count < 2) return;
    // Each draw j lies in 0 to i, so both swapped positions stay inside the span. With three ids
    // only i = 2 runs: position 1 changes places with 0, 1 or 2. Two ids need their own bound of
    // 1, or the loop would not run for them.
    const int32_t last = count == 2 ? 1 : 2;
    for (int32_t i = count - 1; i >= last; --i) {
        const int32_t j = SeededRandom(db, i, key, 0, 0, 0);
        std::swap(ids[static_cast<std::size_t>(i - 1)], ids[static_cast<std::size_t>(j)]);
    }
}

void Say(CGameData& db, const RuleRequest& request, int32_t speaker) {
    ShowRuleRequestBySpeaker(db, request, speaker);
}

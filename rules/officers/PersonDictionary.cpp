/*
 * Reveals the officers serving in the cities of the player's district and those the district holds
 * captive, then measures the collection and unlocks the special groups whose threshold is reached.
 * The order is fixed: reveal, count, unlock, save, announce. Reveal reports two things, whether an
 * officer qualified (the count goes on) and whether a new bit was set (a save is due).
 */
#include "rules/officers/PersonDictionary.h"

#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"

namespace {

struct UnlockGroup {
    std::array<int32_t, 3> officers;
    int32_t thresholdParam;  // -1: the whole collection
    int32_t content;
    int32_t message;
};
// Each row holds three officers, the threshold parameter, the content id and the message id. The
// last row has no parameter and needs every counted officer revealed.
constexpr UnlockGroup kGroups[] = {
    {{1150, 1151, 1152}, 426, 977, 5029},
    {{1153, 1154, 1155}, 427, 978, 5030},
    {{1156, 1157, 1158}, -1, 979, 5031},
};

bool InTalentRange(int32_t id) { return id >= 750 && id <= 785; }

// Reveals the officer when he may be; true when he qualified. *changed is
// raised when his bit was not set before.
bool Reveal(CGameData& db, int32_t id, bool* changed) {
    // An officer revealed earlier still returns true, so the thresholds are tested again even when
    // no bit changes.
    if (!FindPerson(db, id) || !MayRevealOfficer(id)) return false;
    if (!IsPersonRevealed(id)) {
        RevealPerson(id);
        *changed = true;
    }
    return true;
}

}  // namespace

// This range and the collection's differ at the top: 1150-1299 may be revealed but do not count,
// while 1300-1349 count but are refused here.
bool MayRevealOfficer(int32_t id) {
    return !InTalentRange(id) && ((id >= 0 && id <= 899) || (id >= 1150 && id <= 1299));
}

bool CountsTowardsCollection(int32_t id) {
    return !InTalentRange(id) && ((id >= 0 && id <= 899) || (id >= 1300 && id <= 1349));
}

void RecordMetOfficers(CGameData& db, int32_t force) {
    if (const CForce* f = FindForce(db, force); f && f->Get(ForceField::isPlayer) == 0) return;
    const CDistrict* district = FindDistrict(db, GetPlayerDistrictId(db));
    if (!district) return;
    bool qualified = false, changed = false;
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k)
            if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k))
                qualified |= Reveal(db, p->GetId(), &changed);
    }
    for (int32_t i = 0; i < district->GetCapturedCount(); ++i)
        qualified |= Reveal(db, district->GetCapturedOfficer(i), &changed);
    if (!qualified) return;

    int32_t total = 0, revealed = 0;
    for (int32_t id = 0; id <= 1349; ++id) {
        if (!CountsTowardsCollection(id)) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        // Records that are not valid stay out of the total as well, so the last group's threshold
        // follows the loaded data: with 600 valid counted records it is 600.
        if (!p || !p->IsValid()) continue;
        ++total;
        if (IsPersonRevealed(id)) ++revealed;
    }
    std::vector<const UnlockGroup*> unlocked;
    for (const UnlockGroup& g : kGroups) {
        const int32_t threshold = g.thresholdParam < 0 ? total : GetAdjustParamValue(g.thresholdParam);
        if (revealed < threshold) continue;
        bool allUnlocked = true;
        for (int32_t id : g.officers) allUnlocked = allUnlocked && IsSpecialPersonUnlocked(id);
        // Only a group with all three unlocked is skipped; if one is missing, the unlock is
        // repeated for all three.
        if (allUnlocked) continue;
        for (int32_t id : g.officers) UnlockSpecialPerson(id);
        GrantContentUnlock(g.content, 1);
        unlocked.push_back(&g);
    }
    // Saved before the first announcement, so the unlocks are stored by the time the messages
    // appear.
    if (changed || !unlocked.empty()) SaveSystemData();
    for (const UnlockGroup* g : unlocked) {
        bool allExist = true;
        for (int32_t id : g->officers) allExist = allExist && FindPerson(db, id);
        // The announcement names all three officers, so it is dropped when one has no record; the
        // unlock above stands.
        if (!allExist) continue;
        PlaySound(20);
        RuleRequest r(g->message);
        for (int i = 0; i < 3; ++i) r.Tag(RecordKind::Person, g->officers[static_cast<std::size_t>(i)], i);
        if (g->thresholdParam >= 0) r.Number(0, GetAdjustParamValue(g->thresholdParam));
        ShowRuleRequest(db, r);
    }
}

void InstallPersonDictionaryHook(RuleHooks& hooks) { hooks.updatePersonDictionary = &RecordMetOfficers; }

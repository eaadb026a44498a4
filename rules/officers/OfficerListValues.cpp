/*
 * Derives officer values from the game records for lists and rules that must agree on them. The
 * functions stand largely alone, and the file keeps no state between calls. A person's place code
 * decides whether his command comes from an army or an action unit. In the number-valued
 * functions, -1 stands for "no value", so real results are kept apart from it where the range is
 * bounded.
 */
#include "rules/officers/OfficerListValues.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/ActionUnit.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Kinship.h"

int32_t GetPersonAgeKey(CGameData& db, const CPerson* officer) {
    if (!officer) return -1;
    // Counts the birth year as age 1: born in 180, he is 21 in year 200. The subtraction runs in
    // 64 bits so it cannot overflow before the cast.
    return static_cast<int32_t>(static_cast<int64_t>(db.GetCurrentYear()) - officer->Get(PersonField::birthYear) + 1);
}

int32_t GetPersonLoyaltyKey(CGameData& db, const CPerson* officer) {
    if (!officer || officer->GetForceId() == -1 || officer->IsRuler()) return -1;
    if (GetRulerKinship(db, officer->GetId()) > 1) return -1;
    // A stored 120 reads as 100, while the -1 of the exempt officers sorts below a true loyalty of
    // 0.
    return std::min(officer->Get(PersonField::loyalty), 100);
}

bool GetOfficerCommandInfo(CGameData& db, int32_t officer, OfficerCommandInfo* info) {
    const CPerson* p = FindPerson(db, officer);
    if (!p || !info) return false;
    OfficerCommandInfo out;
    if (p->GetForceId() == -1 && !p->IsPrisoner()) {
        out.command = -1;
        out.turns = -1;
        out.target = -1;
        *info = out;
        return true;
    }
    // These defaults stand whenever the switch breaks early, for instance on a missing unit
    // record.
    out.targetKind = kNoTargetKind;
    out.target = 65535;
    out.turns = kEndlessTurns;
    int32_t index = -1;
    switch (ClassifyPlaceCode(p->Get(PersonField::location), &index)) {
        case PlaceKind::Army: {
            const CGunzei* g = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index));
            out.command = kCommandSortie;
            out.targetKind = 1;
            out.target = g ? g->Get(GunzeiField::targetCityId) : -1;
            break;
        }
        case PlaceKind::ActionUnit: {
            const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index));
            if (!u) break;
            const int32_t command = u->Get(ActionUnitField::command);
            out.command = command;
            // The target kind of each command; -1 for the commands without a target.
            static constexpr int32_t kTargetKinds[] = {-1, -1, -1, 3, -1, 4, 5, -1, 2, -1, 0, 1, 1, 1};
            if (command < 0 || command >= static_cast<int32_t>(std::size(kTargetKinds))) {
                // Command 14 lies just past the table (0-13) and keeps its number with the
                // defaults above. Anything outside 0-14 falls back to the struct's own defaults,
                // so target and turns become 0, not 65535 and 255.
                if (command < 0 || command > 14) out = OfficerCommandInfo{};
                break;
            }
            const int32_t kind = kTargetKinds[command];
            if (kind < 0) break;
            out.targetKind = kind;
            out.target = u->Get(ActionUnitField::target);
            if (command != kCommandRecruit) out.turns = u->Get(ActionUnitField::turnsLeft);
            break;
        }
        default: break;
    }
    *info = out;
    return true;
}

bool IsConsumablePlan(CGameData& db, int32_t plan) {
    const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    return h && h->Get(HisakuField::hisakuCategory) == 2;
}

int32_t GetConsumablePlanValue(CGameData& db, const CPerson& officer) {
    int64_t sum = 0;
    bool any = false;
    for (int slot = 0; slot < 5; ++slot) {
        const int32_t plan = officer.Get(PersonField::hisaku, slot);
        if (!IsConsumablePlan(db, plan)) continue;
        any = true;
        // The look-up needs no null test because IsConsumablePlan has just found the record. Base
        // costs of 100 and 50 add up to 356 + 306 = 662.
        sum += db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))->Get(HisakuField::baseCost) + 256;
    }
    return any ? static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)) : -1;
}

BiographySource GetPersonBiographySource(int32_t id) {
    using K = BiographySource;
    // Ids 786-799 match no range and get no source.
    if (id >= 0 && id <= 749) return {K::Message, 15000 + id};
    if (id >= 750 && id <= 785) return {K::BiographyRecord, id - 600};
    if (id >= 800 && id <= 899) return {K::Message, 14950 + id};
    if (id >= 900 && id <= 999) return {K::Message, 14889 + id};
    if (id >= 1000 && id <= 1149) return {K::MadeOfficer, id - 1000};
    if (id >= 1150 && id <= 1299) return {K::Message, 14704 + id};
    if (id >= 1300 && id <= 1349) return {K::Message, 14482 + id};
    return {};
}

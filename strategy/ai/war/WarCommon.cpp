/*
 * Supplies the arithmetic and the city choice on which an AI attack rests. A district's food
 * becomes a troop ceiling through the force's rate, and a month kept on the city record says when
 * the city may act again. FindJoiningCity brings these together: it filters the target's
 * neighbours and keeps the one with the most troops. StampAvailability is the one function here
 * that sets a record field.
 */
#include "strategy/ai/war/WarCommon.h"

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"

namespace war {

int64_t ForceRate(CGameData& db, int32_t force, int32_t flag) {
    // The floor of 1 keeps FoodInTroops from dividing by zero.
    return std::max<int64_t>(GetForceRate(db, force, flag, 0), 1);
}

int64_t DistrictFood(CGameData& db, int32_t district) {
    const CDistrict* d = FindDistrict(db, district);
    return d ? d->Get(DistrictField::food) : 0;
}

int64_t FoodInTroops(CGameData& db, int32_t district, int32_t force, int32_t rateFlag) {
    if (!FindDistrict(db, district)) return kNoLimit;
    // With 8000 food and a rate of 80, 8000 x 100 / 80 gives 10000 troops; dividing first would
    // lose the fraction.
    return DistrictFood(db, district) * 100 / ForceRate(db, force, rateFlag);
}

bool IsAvailable(CGameData& db, const CCity& city) {
    return db.GetProgress(ProgressField::monthCounter) >= city.Get(CityField::aiUnlockMonth);
}

void StampAvailability(CGameData& db, int32_t city, int64_t month) {
    // Clamped while still 64 bits wide, so the narrowing cannot wrap: month 2100 is stored as
    // 2047.
    if (CCity* c = FindCity(db, city)) c->Set(CityField::aiUnlockMonth, static_cast<int32_t>(std::clamp<int64_t>(month, 0, 2047)));
}

int32_t FreeOfficers(CGameData& db, int32_t city, int32_t kind, std::span<int32_t> out) {
    // The command's list counts only what it can write.
    std::array<int32_t, kMaxOfficers> room{};
    return ListCityOfficersForCommand(db, city, kind, out.empty() ? std::span<int32_t>(room) : out);
}

bool TreatyEnding(CGameData& db, int32_t force, int32_t other) {
    const CForce* f = FindForce(db, force);
    if (!f || other < 0 || other >= kCities || other == force || f->CanTargetForce(other)) return false;
    const int64_t m = std::max(f->Get(ForceField::ceasefireMonths, other), f->Get(ForceField::allianceMonths, other));
    // With a limit of 3, a ceasefire of 0 and an alliance of 2 months give true; 0 or 4 months
    // give false.
    return m > 0 && m <= P(489);
}

JoiningCity FindJoiningCity(CGameData& db, int32_t force, const CCity& source, const CCity& target,
                            std::span<const int32_t, kCities> excluded, const JoiningRules& rules) {
    JoiningCity best;
    const int32_t sourceDistrict = source.Get(CityField::district);
    const int64_t rate = ForceRate(db, force, 0);
    for (int k = 0; k < CityField::neighbours.count; ++k) {
        // The neighbour's place (FindCity finds it only there) indexes the
        // exclusions; a city whose record holds another id joins no one.
        const int32_t id = target.Get(CityField::neighbours, k);
        const CCity* c = FindCity(db, id);
        if (!c || CityIndex(db, *c) != id || c == &source || excluded[At(id)] || CityForceId(db, *c) != force)
            continue;
        if (!IsAvailable(db, *c) || c->Get(CityField::troops) < 2 * P(31)) continue;
        if (rules.skipForeignTarget && CityForeignerGunzei(db, *c)) continue;
        const int32_t district = c->Get(CityField::district);
        const bool other = district != sourceDistrict;
        if (other && DistrictFood(db, district) < rate * P(31) / 100) continue;
        if (FreeOfficers(db, id, rules.officerKind, {}) < 1) continue;
        int64_t troops = CityDeployableTroops(db, *c, 0);
        // A missing source district yields kNoLimit, so the minimum then leaves the troops as they
        // are.
        if (other || rules.boundOwnDistrict) troops = std::min(troops, FoodInTroops(db, district, force, 0));
        // The first candidate is taken even with 0 troops, so city -1 alone means that nobody
        // joins.
        if (best.city < 0 || troops > best.troops || (troops == best.troops && id < best.city)) {
            best.city = id;
            best.troops = troops;
        }
    }
    return best;
}

}  // namespace war

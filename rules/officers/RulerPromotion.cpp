/*
 * Answers two yes-or-no questions about a force ruler's court rank without changing it. Both look
 * up the ruler and compare rank classes through RankClass, and the second test passes only for a
 * ruler who already holds the first rank.
 */
#include "rules/officers/RulerPromotion.h"

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/SharedQueries.h"

namespace {

const CRank* FindRank(CGameData& db, int32_t rank) {
    if (rank < 0 || rank > 81) return nullptr;
    const CRank* r = db.GetRankElement().GetRank(static_cast<uint32_t>(rank));
    return r && r->IsValid() ? r : nullptr;
}

// The class of a rank; a rank without record has none.
bool RankClass(CGameData& db, int32_t rank, int32_t* out) {
    const CRank* r = FindRank(db, rank);
    if (!r) return false;
    *out = r->Get(RankField::grade);
    return true;
}

const CPerson* Ruler(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
}

}  // namespace

int32_t CanRulerTakeRank69(CGameData& db, int32_t force) {
    const CPerson* ruler = Ruler(db, force);
    if (!ruler) return 0;
    int32_t own = 0, target = 0;
    // A ruler whose rank has no record skips the comparison and needs only the province seat.
    if (RankClass(db, ruler->Get(PersonField::courtRank), &own)) {
        // Without a record of rank 69 the ruler's rank counts as not below it.
        if (!RankClass(db, kRulerRankFirst, &target) || own >= target) return 0;
    }
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (city && city->GetForceId() == force && city->Get(CityField::isProvinceSeat) != 0) return 1;
    }
    return 0;
}

int32_t CanRulerTakeRank56(CGameData& db, int32_t force) {
    const CPerson* ruler = Ruler(db, force);
    if (!ruler || ruler->Get(PersonField::courtRank) != kRulerRankFirst) return 0;
    int32_t first = 0, second = 0;
    if (!RankClass(db, kRulerRankFirst, &first) || !RankClass(db, kRulerRankSecond, &second)) return 0;
    // The second rank must have a strictly higher class number than the first, or no troop count
    // is enough.
    if (first >= second) return 0;
    return ForceTotalTroops(db, force) >= GetAdjustParamValue(390) ? 1 : 0;
}

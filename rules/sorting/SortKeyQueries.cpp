/*
 * Answers two yes-or-no questions about officers and facilities for the sort keys, from the
 * records' current fields.
 */
#include "rules/sorting/SortKeyQueries.h"

#include "data/GameData.h"
#include "rules/cities/CityQueries.h"

namespace SortQuery {

bool HasSecretPlanAptitude(CGameData& db, const CPerson& p) {
    if ((p.IsRuler() || p.HasSkill(18)) && (p.GetIntelligenceGrade() > 0 || p.HasSkill(19))) return true;
    // An empty slot (negative) or a plan id without a record is skipped.
    for (int i = 0; i < PersonField::hisaku.count; ++i) {
        const int32_t plan = p.Get(PersonField::hisaku, i);
        const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
        if (h && h->Get(HisakuField::hisakuCategory) == 2) return true;
    }
    return false;
}

bool HouseActive(const CHouse& h) { return IsHouseActive(h); }

}  // namespace SortQuery

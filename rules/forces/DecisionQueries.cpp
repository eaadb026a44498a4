#include "rules/forces/DecisionQueries.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"

namespace decision {

// The look-ups of the shared queries.
CPerson* FindOfficer(CGameData& db, int32_t id) { return ::FindPerson(db, id); }
CCity* FindCity(CGameData& db, int32_t id) { return ::FindCity(db, id); }
CForce* FindForce(CGameData& db, int32_t id) { return ::FindForce(db, id); }

CDistrict* FindDistrict(CGameData& db, int32_t id) { return ::FindDistrict(db, id); }

// --- officer values ---------------------------------------------------------------------------

int32_t Ability(CGameData& db, const CPerson& p, int kind) {
    (void)db;
    return p.GetAbility(kind);
}

bool HasSkill(CGameData& db, const CPerson& p, int32_t skill) {
    (void)db;
    return p.HasSkill(skill);
}

int32_t MaxTroops(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetMaxTroops();
}

int32_t IntelligenceGrade(CGameData& db, const CPerson& p) {
    (void)db;
    return p.GetIntelligenceGrade();
}

bool HasTroopType12To17(const CPerson& p) {
    const int32_t t = p.Get(PersonField::troopType);
    return t >= 12 && t <= 17;
}

// --- forces -----------------------------------------------------------------------------------------

int32_t ForceLevel(CGameData& db, int32_t force) {
    const CForce* f = decision::FindForce(db, force);
    return f ? ::ForceLevel(db, *f) : 0;
}

int32_t ForceTechValue(CGameData& db, int32_t force, int32_t index) {
    const CForce* f = decision::FindForce(db, force);
    return f && index >= 0 && index <= 34 ? ::ForceTechValue(db, *f, index) : 0;
}

int32_t ForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    return ListForceCityIds(db, force, out);
}

int32_t ForceCityCount(CGameData& db, int32_t force) {
    std::array<int32_t, 40> ids{};
    return ForceCityIds(db, force, ids);
}

// --- cities and districts ---------------------------------------------------------------------------

bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech) {
    if (GetRuleHooks().cityCanUseTech) return RuleCityCanUseTech(city, tech);
    return ::CityCanUseTech(db, city, tech);
}

int32_t DefencePercent(CGameData& db, const CCity& city) { return CityDefencePercent(db, city); }

bool CityForceUnderHisaku6(CGameData& db, const CCity& city) { return CityIsForceUnderHisaku6(db, city); }

bool IsRulerDistrict(CGameData& db, int32_t district) {
    const CDistrict* d = decision::FindDistrict(db, district);
    return d && d->IsRulerDistrict();
}

int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3) {
    return ::ListCityOfficers(db, city, out, allowKind6, excludeKinds7And8, excludeKind3);
}

// --- ordering ---------------------------------------------------------------------------------------------

void SortIds(std::span<int32_t> ids, std::initializer_list<IdKey> keys, void* context) {
    if (ids.size() < 2 || keys.size() == 0) return;
    const std::size_t k = keys.size();
    std::vector<int64_t> values(ids.size() * k);
    std::vector<std::size_t> order(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        order[i] = i;
        std::size_t j = 0;
        for (const IdKey& key : keys) {
            const int64_t v = key.value ? key.value(context, ids[i]) : 0;
            values[i * k + j++] = key.ascending ? v : -v;
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < k; ++j) {
            if (values[a * k + j] != values[b * k + j]) return values[a * k + j] < values[b * k + j];
        }
        return false;
    });
    std::vector<int32_t> sorted(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) sorted[i] = ids[order[i]];
    std::copy(sorted.begin(), sorted.end(), ids.begin());
}

}  // namespace decision

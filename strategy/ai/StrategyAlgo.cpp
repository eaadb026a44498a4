/*
 * Gives the AI's algorithms their shared questions about one district: whether the force may act
 * this month, what a player has delegated, and whether gold and goods suffice. The answers come
 * from the bound district and its force, so RunStrategyAlgo binds the district before it calls
 * Decide. The manager is optional and supplies gold already committed and goods on their way, both
 * counted as nothing without it. Most checks answer false when no district is bound.
 */
#include "strategy/ai/StrategyAlgo.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/commands/plans/HisakuExecution.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Holds a 64-bit result at the 32-bit limits, where a plain cast would change its value.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct MonthKeys {
    int32_t months = 0;
    int32_t salt = 0;
    int32_t option = 0;
};

MonthKeys ReadMonthKeys(CGameData& db) {
    return {db.GetProgress(ProgressField::monthCounter), db.GetProgress(ProgressField::gameSalt), GetAiOption(db)};
}

// A living player force whose ruler holds court rank 2 or higher (a lower number).
bool PlayerRulerHasHighRank(CGameData& db) {
    for (int32_t f = 0; f < kForceCount; ++f) {
        const CForce* force = FindForce(db, f);
        if (!force || !force->Get(ForceField::isPlayer)) continue;
        const CPerson* ruler = FindPerson(db, force->Get(ForceField::ruler));
        if (!ruler) continue;
        const int32_t rank = ruler->Get(PersonField::courtRank);
        // The none value is a number too, so a ruler without a rank has to be ruled out before the
        // comparison.
        if (!IsFieldNone(PersonField::courtRank, rank) && rank <= 2) return true;
    }
    return false;
}

int32_t CountLivingForces(CGameData& db) {
    int32_t n = 0;
    for (int32_t f = 0; f < kForceCount; ++f)
        if (FindForce(db, f)) ++n;
    return n;
}

}  // namespace

// Without a district the global game data serves, so callers get a database either way.
CGameData& CStrategyBaseAlgo::Db() const { return district_ ? district_->Db() : GetGameData(); }

// Null without a district, and also when the district's force has no record. The month gates treat
// both as a refusal.
CForce* CStrategyBaseAlgo::GetForce() const {
    return district_ ? FindForce(Db(), district_->GetForceId()) : nullptr;
}

int32_t CStrategyBaseAlgo::GetForceId() const {
    const CForce* f = GetForce();
    return f ? f->GetId() : -1;
}

bool CStrategyBaseAlgo::IsPlayerDistrict() const { return district_ && district_->IsPlayerDistrict(); }

// --- month gates -------------------------------------------------------------------------------
// The remainders are signed: a negative salt makes them negative, and the
// roll then passes. Nothing in play makes the salt negative.

bool CStrategyBaseAlgo::PassesActivityRoll() const {
    const CForce* force = GetForce();
    if (!force) return false;
    CGameData& db = Db();
    const MonthKeys k = ReadMonthKeys(db);
    if (PlayerRulerHasHighRank(db) || IsPlayerDistrict() || k.months == 0) return true;
    // The sum moves on by one each month, so forces with neighbouring ids get different months.
    // Force 5 with salt 4 in month 3 gives 12 % 3 = 0 and passes at option 0; in month 4 the
    // remainder is 1 and option 1 is needed. Option 2 passes every month.
    return k.option >= (force->GetId() + k.salt + k.months) % 3;
}

bool CStrategyBaseAlgo::PassesAiLevelRoll() const {
    const CForce* force = GetForce();
    if (!force) return false;
    CGameData& db = Db();
    const MonthKeys k = ReadMonthKeys(db);
    // With two or fewer living forces the roll is dropped, as it is for a player's district and in
    // month 0.
    if (CountLivingForces(db) <= 2 || IsPlayerDistrict() || k.months == 0) return true;
    // Level 0 passes in one month out of four, level 3 in all. Force 5 with salt 4 in month 5
    // gives 14 % 4 = 2, so level 2 is needed.
    return GetForceAiLevel(db, force->GetId()) >= (force->GetId() + k.salt + k.months) % 4;
}

bool CStrategyBaseAlgo::IsHisakuReady() const {
    const CForce* force = GetForce();
    if (!force) return false;
    CGameData& db = Db();
    const MonthKeys k = ReadMonthKeys(db);
    // Enough points make the force ready at once, whatever the month.
    if (force->GetState(ForceStateField::hisakuPoints) >= P(779)) return true;
    // Every earlier use puts the month off by one, each AI level brings it forward by two and each
    // option step by one. With 4 uses, level 2 and option 1 the force is ready from month 4 - 4 -
    // 1 + 9 = 8.
    const int64_t due = static_cast<int64_t>(force->GetState(ForceStateField::hisakuUses)) -
                        2 * static_cast<int64_t>(GetForceAiLevel(db, force->GetId())) - k.option + 9;
    return k.months >= due;
}

bool CStrategyBaseAlgo::IsHisakuCooldownOver() const {
    const CForce* force = GetForce();
    if (!force) return false;
    return Db().GetProgress(ProgressField::monthCounter) >= force->GetState(ForceStateField::hisakuUnlock);
}

// --- a player district's settings ---------------------------------------------------------------

bool CStrategyBaseAlgo::MatchesWarPolicy(bool f0, bool f1, bool f3) const {
    if (!district_) return false;
    // Policy 2 has no argument of its own and gives false, like any unknown value.
    switch (district_->Get(DistrictField::conquestPolicy)) {
        case 0: return f0;
        case 1: return f1;
        case 3: return f3;
        default: return false;
    }
}

bool CStrategyBaseAlgo::IsTaskDelegated(int32_t index) const {
    if (!district_) return false;
    // Asked before the index is checked, so in an AI district every index counts as delegated,
    // even one outside the orders.
    if (!IsPlayerDistrict()) return true;
    if (index < 0 || index >= DistrictField::orders.count) return false;
    return district_->Get(DistrictField::orders, index) != 0;
}

bool CStrategyBaseAlgo::IsBuildingDelegated(int32_t flag) const {
    if (!district_) return false;
    if (!IsPlayerDistrict()) return true;
    // The word numbers run 4 ahead of the orders field: word 6 is order 2, and words 12 to 16 are
    // orders 8 to 12.
    const auto word = [&](int32_t w) { return district_->Get(DistrictField::orders, w - 4) != 0; };
    // Words 6 and 7 count for flag 0 alone, while any of the words 12 to 16 is enough for every
    // flag.
    if (flag == 0 && (word(6) || word(7))) return true;
    for (int32_t w = 12; w <= 16; ++w)
        if (word(w)) return true;
    return false;
}

bool CStrategyBaseAlgo::MatchesTransportPolicy(int32_t value) const {
    if (!district_) return false;
    return !IsPlayerDistrict() || district_->Get(DistrictField::transportPolicy) == value;
}

// --- money ----------------------------------------------------------------------------------------

bool CStrategyBaseAlgo::HasDistrictMoney(int64_t amount) const {
    if (!district_) return false;
    // Gold promised in foreign deals is held back. With 1000 gold and 300 committed, an amount of
    // 700 passes and 701 does not.
    const int64_t committed = manager_ ? manager_->WorkRecord().foreignDealTotal : 0;
    return district_->Get(DistrictField::gold) >= amount + committed;
}

bool CStrategyBaseAlgo::HasMoneyWithIncome(int64_t income, int64_t amount) const {
    if (!district_) return false;
    // kNoIncome is a marker, not an amount: it asks for the district's own gold balance. Unlike
    // HasDistrictMoney, this check does not subtract committed gold.
    if (income == kNoIncome) income = NegotiationQuery::DistrictGoldBalance(Db(), district_->GetId());
    return income + district_->Get(DistrictField::gold) >= amount;
}

bool CStrategyBaseAlgo::HasResearchReserves() const {
    if (!district_) return false;
    int64_t officers = 0;
    int64_t troops = 0;
    for (int32_t i = 0; i < district_->GetCityCount(); ++i) {
        const CCity* city = district_->GetCity(i);
        if (!city) continue;
        officers += city->GetOfficerCount(CityOfficerList::Serving);
        troops += city->Get(CityField::troops);
    }
    // Enough serving officers settle the question alone; below that number gold, food and troops
    // must all reach their marks.
    if (officers >= P(116)) return true;
    if (district_->Get(DistrictField::gold) < P(117) || district_->Get(DistrictField::food) < P(118)) return false;
    return troops >= P(118);
}

// --- resource shortfalls ---------------------------------------------------------------------------

int32_t CStrategyBaseAlgo::GetCityResourceNeed(int32_t type, int32_t cityId, int32_t extra,
                                               const std::array<int32_t, 7>* extras) const {
    if (type < 0 || type > 6) return 0;
    CGameData& db = Db();
    const CCity* city = FindCity(db, cityId);
    std::array<int64_t, 7> own{};
    int64_t strength = 0;
    // For a missing city stock and strength stay 0, so the need is worked out from the parameters
    // and the extra troops alone. The city id also indexes the incoming table, so that is read
    // only for a city that was found.
    if (city) {
        for (int32_t k = 0; k < 7; ++k) {
            own[static_cast<std::size_t>(k)] = CityGetResource(*city, k, nullptr, nullptr, nullptr);
            if (manager_)
                own[static_cast<std::size_t>(k)] +=
                    manager_->WorkRecord().incoming[static_cast<std::size_t>(cityId)][static_cast<std::size_t>(k)];
        }
        strength = CityTroopStrength(db, *city);
    }
    const auto ex = [&](int32_t k) -> int64_t { return extras ? (*extras)[static_cast<std::size_t>(k)] : 0; };
    const auto o = [&](int32_t k) { return own[static_cast<std::size_t>(k)]; };
    // The equipment wanted is a percentage of present and extra strength together: with parameter
    // 909 at 120, extra 500 and strength 2000 it is 3000.
    const int64_t scaled = static_cast<int64_t>(P(909)) * (static_cast<int64_t>(extra) + strength) / 100;
    int64_t need = 0;
    switch (type) {
        // Type 0 also counts the stock of type 1, while type 1 counts only itself. Types 4 and 5
        // are paired in the same way.
        case 0: need = P(147) - o(0) - o(1); break;
        case 1: need = P(147) - o(1); break;
        case 2: {
            // The scarcest part limits the number of full sets. With 1000 of types 4 and 5
            // together, 800 of type 3 and 900 of type 6 there are 800 sets, so a strength of 3000
            // still needs 2200 less the stock of type 2.
            const int64_t armour = std::min({o(4) + o(5) + ex(4) + ex(5), o(3) + ex(3), o(6) + ex(6)});
            need = strength + extra - armour - o(2);
            break;
        }
        case 3: need = scaled - o(3); break;
        case 4: need = scaled - ex(5) - o(4) - o(5); break;
        case 5: need = scaled - o(5); break;
        case 6: need = scaled - o(6); break;
        default: break;
    }
    // A positive result is a shortfall; zero or less means the city has enough, which is why the
    // callers test for more than 0.
    return Clamp32(need);
}

bool CStrategyBaseAlgo::CityNeedsAnyResource(int32_t city) const {
    for (int32_t t = 0; t < 7; ++t)
        if (GetCityResourceNeed(t, city, 0, nullptr) > 0) return true;
    return false;
}

bool CStrategyBaseAlgo::ForceCityNeedsResource(int32_t force, int32_t type) const {
    CGameData& db = Db();
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cities[static_cast<std::size_t>(i)];
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        int32_t front = 0;
        CityFindHostileNeighbour(db, *city, &front, nullptr);
        // Only front cities count, so a shortfall behind the front does not make this true.
        if (front && GetCityResourceNeed(type, c, 0, nullptr) > 0) return true;
    }
    return false;
}

// --- binding and running ---------------------------------------------------------------------------

int32_t BindStrategyAlgo(StrategyAiManager* manager, CStrategyBaseAlgo* algo) {
    // The algorithm keeps the manager until another is set; if either is missing nothing changes
    // and the result is 0.
    if (!manager || !algo) return 0;
    algo->SetManager(manager);
    return 1;
}

int32_t RunStrategyAlgo(CStrategyBaseAlgo& algo, CDistrict* district, IForceMap* map) {
    // The district stays bound after the run, so a later call on the same object sees it until
    // another one is set.
    algo.SetDistrict(district);
    return algo.Decide(map);
}

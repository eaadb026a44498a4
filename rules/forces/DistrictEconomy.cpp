/*
 * Adds up per-city figures over a district's city list and combines them with balance parameters
 * into AI budget estimates. SumCities does the walking for nearly all totals, and its callers pass
 * in the figure wanted for one city. The two gold estimates share BaseBudget and Reserve, so a
 * change there moves both. Sums are kept in 64 bits, and the functions declared in the header
 * return 0 when the district record is not found.
 */
#include "rules/forces/DistrictEconomy.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/ForceQueries.h"

namespace {
constexpr int64_t kMaxTreasury = 10000000;
int64_t P(int i) { return GetAdjustParamValue(i); }
// A parameter used as a divisor counts as at least 1, so a value of 0 or below cannot cause a
// division by zero.
int64_t Divisor(int i) { return std::max<int64_t>(P(i), 1); }
CDistrict* DistrictOf(CGameData& db, int32_t d) { return db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)); }

// Null entries in the city list are skipped. The callers cast to 64 bits inside f so that the
// total does not overflow.
template <class F>
int64_t SumCities(CGameData& db, int32_t district, F f) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    int64_t n = 0;
    for (int32_t i = 0; i < d->GetCityCount(); ++i)
        if (const CCity* c = d->GetCity(i)) n += f(*c);
    return n;
}

// Houses are numbered in blocks, the city id times the slots per city plus the slot. Empty houses
// are passed on as well, so f has to test IsEmpty itself.
template <class F>
void ForEachCityHouse(CGameData& db, const CCity& city, F f) {
    const int32_t c = city.GetId();
    for (int32_t s = 0; s < kHouseSlotsPerCity; ++s)
        if (const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + s))) f(*h);
}

// The base AI budget of a district: min(P71 + cities x P70, P72).
int64_t BaseBudget(const CDistrict& d) {
    // With P71 = 1000, P70 = 500 and P72 = 3000, three cities give 2500, while five would give
    // 3500 and are held at 3000.
    return std::min(P(71) + static_cast<int64_t>(d.GetCityCount()) * P(70), P(72));
}

// The part of the AI's gold that the estimates subtract: gold 9000 with parameter 638 at 4 gives
// 2250. A player's district has no reserve.
int64_t Reserve(const CDistrict& d) { return d.IsPlayerDistrict() ? 0 : d.Get(DistrictField::gold) / Divisor(638); }
}  // namespace

int64_t SumDistrictCityResources(CGameData& db, int32_t district, int32_t kind) {
    return SumCities(db, district, [&](const CCity& c) { return static_cast<int64_t>(CityResourceWithFacilities(db, c, kind)); });
}

int64_t SumDistrictCityExpenses(CGameData& db, int32_t district, int32_t kind) {
    return SumCities(db, district, [&](const CCity& c) { return static_cast<int64_t>(CityExpense(db, c, kind)); });
}

int64_t GetDistrictFoodBalance(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    // The soldiers of every unit of the district's armies in the field.
    int64_t soldiers = 0;
    // Armies are found by walking all army slots; one without a leader counts as not in the field.
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army || army->Get(GunzeiField::leaderId) < 0 || army->Get(GunzeiField::districtId) != district) continue;
        for (int slot = 0; slot < GunzeiField::unitIds.count; ++slot)
            if (const CButai* u = db.GetButaiElement().GetButai(static_cast<uint32_t>(army->Get(GunzeiField::unitIds, slot))))
                soldiers += u->Get(ButaiField::troops);
    }
    // The soldiers are added in 64 bits but scaled as a 32-bit number, so the sum is cut to that
    // range before the cast. The balance goes negative when the armies eat more than the cities
    // bring in.
    const int32_t eaten = ScaleByForceRate(db, static_cast<int32_t>(std::min<int64_t>(soldiers, INT32_MAX)),
                                           d->GetForceId(), 0, 0);
    return SumDistrictCityResources(db, district, 1) - eaten;
}

int64_t GetDistrictExpectedFood(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    return std::min<int64_t>(d->Get(DistrictField::food) + SumDistrictCityResources(db, district, 1), kMaxTreasury);
}

int32_t CountDistrictFrontCities(CGameData& db, int32_t district) {
    return static_cast<int32_t>(SumCities(db, district, [&](const CCity& c) {
        int32_t front = 0, effective = 0;
        CityFindHostileNeighbour(db, c, &front, &effective);
        return front != 0 ? 1 : 0;
    }));
}

// Base budget plus stipends, less the reserve, the cities' gold income and the gain expected from
// markets still being built or upgraded. A negative result means that these cover the budget.
int64_t EstimateGoldShortfall(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    // The gold the next market level adds, from the market designs 0-4.
    std::array<int64_t, 5> inc{};
    // Each step is a difference between neighbouring designs, so one missing design spoils the
    // table. In that case only level 1 counts, with P73.
    bool all = true;
    for (uint32_t k = 0; k < 5; ++k) all = all && db.GetHouseDesignElement().GetHouseDesign(k) != nullptr;
    if (all) {
        for (uint32_t k = 0; k < 5; ++k) {
            // Outputs of 100, 180 and 300 become steps of 100, 80 and 120.
            const int64_t out = db.GetHouseDesignElement().GetHouseDesign(k)->Get(HouseDesignField::baseOutput);
            const int64_t prev = k ? db.GetHouseDesignElement().GetHouseDesign(k - 1)->Get(HouseDesignField::baseOutput) : 0;
            inc[k] = out - prev;
        }
    } else {
        inc = {P(73), 0, 0, 0, 0};
    }
    int64_t building = 0;
    // A single city without a type record drops the building gain of the whole district, not just
    // its own.
    bool typeMissing = false;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity& city = *d->GetCity(i);
        const CCityType* type = db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(city.Get(CityField::cityType)));
        if (!type) {
            typeMissing = true;
            continue;
        }
        int64_t sum = 0;
        ForEachCityHouse(db, city, [&](const CHouse& h) {
            if (h.IsEmpty() || h.GetHouseKind() != 0) return;
            // Level n reads inc[n - 1]; the range test keeps the index within 0 to 3.
            const bool pending = h.Get(HouseField::buildState) == 0 || h.Get(HouseField::upgradeTurns) > 0;
            const int32_t level = h.GetLevel();
            if (pending && level >= 1 && level <= 4) sum += inc[static_cast<std::size_t>(level - 1)];
        });
        // The city type's rate is a percentage on top: a sum of 300 at rate 20 counts as 360.
        building += sum * (type->Get(CityTypeField::goldRate) + 100) / 100;
    }
    if (typeMissing) building = 0;
    return BaseBudget(*d) + SumDistrictCityExpenses(db, district, 0) - Reserve(*d) -
           SumDistrictCityResources(db, district, 0) - building;
}

// Unlike EstimateGoldShortfall, this takes each city's estimated income and leaves pending
// buildings out. The reserve pointer may be null; otherwise it is written even when the district
// is missing.
int64_t EstimateGoldNeed(CGameData& db, int32_t district, int64_t* reserve) {
    const CDistrict* d = DistrictOf(db, district);
    if (reserve) *reserve = 0;
    if (!d) return 0;
    const int64_t r = Reserve(*d);
    if (reserve) *reserve = r;
    const int64_t income = SumCities(db, district, [&](const CCity& c) { return static_cast<int64_t>(CityEstimateGoldIncome(db, c)); });
    return BaseBudget(*d) + SumDistrictCityExpenses(db, district, 0) - r - income;
}

int64_t EstimateRecruitBudget(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    const int32_t force = d->GetForceId();
    const ForceTotals totals = GetForceTotals(db, force);
    const int64_t t = totals.totalTroops;
    const int64_t r = force >= 0 ? GetForceRate(db, force, 0, 0) : 0;
    const int64_t div = Divisor(77);
    const int64_t n = d->GetCityCount();
    const int64_t f = std::max<int64_t>(totals.cities, 1);
    // P79 divides the food stock further down, so 0 ends the estimate here.
    if (P(79) == 0) return 0;
    // The force's food after its troops' consumption, never below P76. Food 50000, 20000 troops,
    // rate 50 and P77 = 6 leave 50000 - 6 * 10000 / 10 = 44000.
    int64_t food = std::max(totals.food - div * (t * r / 100) / 10, P(76));
    const int64_t recruits = SumCities(db, district, [&](const CCity& c) { return static_cast<int64_t>(CityEstimateRecruits(db, c)); });
    const int64_t h = recruits * P(78) / 10 - food / P(79);
    const int64_t foodIncome = SumCities(db, district, [&](const CCity& c) { return static_cast<int64_t>(CityEstimateFoodIncome(db, c)); });
    // The district takes its share by city count: 2 of 8 cities with a capped value of 4000 get
    // 1000, less their own food income. The cap works only upwards, so the result can be negative.
    return n * std::min(P(80), h) / f - foodIncome;
}

int64_t EstimateBarracksNeeded(CGameData& db, int32_t district) {
    const CDistrict* d = DistrictOf(db, district);
    if (!d) return 0;
    int64_t barracks = 0, slots = 0;
    for (int32_t i = 0; i < d->GetCityCount(); ++i) {
        const CCity& city = *d->GetCity(i);
        slots += city.Get(CityField::facilitySlotCount);
        ForEachCityHouse(db, city, [&](const CHouse& h) {
            if (!h.IsEmpty() && h.GetHouseKind() == 2) ++barracks;
        });
    }
    const int64_t level = std::max<int64_t>(GetForceAiLevel(db, d->GetForceId()), 1);
    const int64_t phase = db.GetProgress(ProgressField::gamePhase) + 1;
    // With 40 slots, AI level 3, a stored phase of 1 and P68 = 20, this is 40 * 2 / 20 = 4. In a
    // district of 5 cities the target is then 5, at least one per city, and 3 existing barracks
    // leave 2 to build. A surplus gives a negative number.
    const int64_t c = slots * std::min(level, phase) / Divisor(68);
    return std::max<int64_t>(d->GetCityCount(), c) - barracks;
}

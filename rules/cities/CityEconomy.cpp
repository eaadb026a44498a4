/*
 * Works out what a city earns, spends and can still take in, and how strong its structures are and
 * may become. Income is the sum of the base income, the facilities' net production and the
 * technology bonus, and the gold balance subtracts the stipends from it; the CityEstimate
 * functions reach their figures separately, from facility counts and staffing. The structure
 * maxima build on the wall and keep bonuses and are offered to the record code through a hook.
 * Sums run in 64 bits and are clamped on return, and the city itself is never changed; the one
 * write is to the result records, when CityFacilityYieldBonus is asked for it.
 */
#include "rules/cities/CityEconomy.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"

namespace {

// Widened to 64 bits so that the long products below are not computed in 32 bits.
int64_t P(int index) { return GetAdjustParamValue(index); }
int64_t PDiv(int index) { return GetAdjustParamDivisor(index); }
int32_t ClampInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

constexpr FieldSpec kResultWord2 = Word(2).RawBits();
constexpr FieldSpec kResultWord3 = Word(3).RawBits();

const CCityType* TypeOf(CGameData& db, const CCity& city) {
    return db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(city.Get(CityField::cityType)));
}

CForce* HoldingForce(CGameData& db, const CCity& city) { return FindForce(db, CityForceId(db, city)); }

CDistrict* DistrictOf(CGameData& db, const CCity& city) {
    const int32_t d = city.Get(CityField::district);
    // The range test also turns the none values -1 and 127 into a null district.
    return d >= 0 && d < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
}

// 100 + the good harvest bonus - the locust loss.
int64_t FoodWeather(CGameData& db, const CCity& city) {
    int64_t w = 100;
    if (city.Get(CityField::goodHarvest)) w += P(285);
    // City technology 5 replaces the locust loss with another parameter. Harvest and locusts can
    // apply together: a bonus of 50 and a loss of 30 give 120 percent.
    if (city.Get(CityField::locusts)) w -= CityCanUseTech(db, city, 5) ? P(839) : P(284);
    return w;
}

// A50, A60, A40 of the holding force (all 0 without one).
void TechnologyRates(CGameData& db, const CCity& city, int64_t& a50, int64_t& a60, int64_t& a40) {
    a50 = a60 = a40 = 0;
    if (const CForce* f = HoldingForce(db, city)) {
        // A technology value of 2 gives 150, 180 and 120. A force with value 0 still gets 50, 60
        // and 40, unlike a city that nobody holds.
        const int64_t t = ForceTechValue(db, *f, 12);
        a50 = t * 50 + 50;
        a60 = t * 60 + 60;
        a40 = t * 40 + 40;
    }
}

// Calls fn with slot number and facility for each slot that has one. The slot count is capped, so
// a larger stored number does not lead past the city's slots.
template <class Fn>
void ForEachFacility(CGameData& db, const CCity& city, Fn fn) {
    const int32_t slots = std::min(city.Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s)
        if (CHouse* h = CityFacility(db, city, s)) fn(s, *h);
}

struct StructureCounts {
    int64_t gates = 0, keeps = 0, passes = 0, posts = 0, sum = 0;
    bool Any() const { return gates + keeps + passes + posts > 0; }
    // Full strength of the counted structures before bonuses, using the same 800, 300, 1200 and
    // 100 from which the maxima start. Three gates and one keep give 2700; the floor of 1 keeps it
    // usable as a divisor.
    int64_t Nominal() const { return std::max<int64_t>(1, gates * 800 + keeps * 300 + passes * 1200 + posts * 100); }
};

StructureCounts CountStructures(const CCity& city) {
    StructureCounts c;
    auto take = [&](int64_t v, int64_t& counter) {
        // A negative value means there is no such structure. Zero counts as one that stands at
        // nothing, which pulls the percentage down.
        if (v < 0) return;
        ++counter;
        c.sum += v;
    };
    // With 255 there is no battlefield on this side, and its defence fields are not read.
    if (city.Get(CityField::battlefieldA) != 255) {
        for (int i = 0; i < 3; ++i) take(city.Get(CityField::gateDefenceA, i), c.gates);
        take(city.Get(CityField::passDefenceA), c.passes);
        for (int i = 0; i < 5; ++i) take(city.Get(CityField::postDefenceA, i), c.posts);
        take(city.Get(CityField::keepDefenceA), c.keeps);
    }
    if (city.Get(CityField::battlefieldB) != 255) {
        for (int i = 0; i < 3; ++i) take(city.Get(CityField::gateDefenceB, i), c.gates);
        take(city.Get(CityField::passDefenceB), c.passes);
        for (int i = 0; i < 5; ++i) take(city.Get(CityField::postDefenceB, i), c.posts);
        take(city.Get(CityField::keepDefenceB), c.keeps);
    }
    return c;
}

// The first neighbour that may use the city technology and whose holder may
// attack this city's force.
bool HostileNeighbourWithTech(CGameData& db, const CCity& city, int32_t tech) {
    const int32_t own = CityForceId(db, city);
    for (int i = 0; i < 6; ++i) {
        const CCity* n = FindCity(db, city.Get(CityField::neighbours, i));
        if (!n || !CityCanUseTech(db, *n, tech)) continue;
        const CForce* other = HoldingForce(db, *n);
        // The direction matters: the neighbour's force must be able to target ours, not the other
        // way round.
        if (other && other->CanTargetForce(own)) return true;
    }
    return false;
}

// Facilities of a kind whose effective level is 1-5.
int64_t CountLevelled(CGameData& db, const CCity& city, int32_t kind) {
    // Goes by kind and level alone, whereas CityFacilityYieldBonus also skips facilities whose
    // worker is away in an action unit.
    int64_t n = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        const int32_t l = h.GetLevel();
        if (h.GetHouseKind() == kind && l >= 1 && l <= 5) ++n;
    });
    return n;
}

// Shared inputs of the three income estimates. The technology fields stay 0 without a holding
// force, so the terms built on them drop out.
struct EstimateTerms {
    int64_t slots10 = 0, div = 1, f = 0, s = 0, f1 = 1, w15 = 0, w18 = 0, w20 = 0, a50 = 0, a60 = 0, a40 = 0;
};

EstimateTerms Terms(CGameData& db, const CCity& city) {
    EstimateTerms t;
    t.slots10 = static_cast<int64_t>(city.Get(CityField::facilitySlotCount)) * 10;
    t.div = PDiv(289);
    t.f = CityCountFacilities(db, city, 0);
    // Officers beyond the number of facilities add nothing. As s / f1 this is the staffed share: 6
    // officers for 8 facilities give 6/8, 12 officers give 8/8.
    t.s = std::min<int64_t>(city.GetOfficerCount(CityOfficerList::Serving), t.f);
    // Divisor form of the facility count, so that a city without facilities does not divide by
    // zero.
    t.f1 = std::max<int64_t>(t.f, 1);
    if (const CForce* force = HoldingForce(db, city)) {
        t.w15 = force->Get(ForceField::techLevels, 15);
        t.w18 = force->Get(ForceField::techLevels, 18);
        t.w20 = force->Get(ForceField::techLevels, 20);
    }
    TechnologyRates(db, city, t.a50, t.a60, t.a40);
    return t;
}

}  // namespace

// The out pointers may each be null. An unknown type gives amount 0 and technique -1, as do types
// 0 to 2 for the technique; reserved is set to 0 in every case.
int32_t CityGetResource(const CCity& city, int32_t type, int32_t* techId, int32_t* reserved, int32_t* maximum) {
    static constexpr int32_t kTech[7] = {-1, -1, -1, 14, 15, 12, 13};
    const bool known = type >= 0 && type < 7;
    if (techId) *techId = known ? kTech[type] : -1;
    if (reserved) *reserved = 0;
    if (maximum) *maximum = CCity::AmountMaximum(type);
    return known ? city.GetAmount(type) : 0;
}

int32_t GetDistrictOrderForAmount(int32_t type) {
    // The orders are not consecutive, so they come from a table: type 3 gives 9. An unknown type
    // gives 0, which the table itself does not contain.
    static constexpr int32_t kOrder[7] = {2, 3, 8, 9, 10, 11, 12};
    return type >= 0 && type < 7 ? kOrder[type] : 0;
}

int32_t GetDifficultyFactor(CGameData& db) {
    const int32_t code = db.GetProgress(ProgressField::difficultyCode);
    // A percentage: codes 1 to 3 read parameters 281 to 283, and any other code gives the neutral
    // 100.
    return code >= 1 && code <= 3 ? static_cast<int32_t>(P(280 + code)) : 100;
}

int32_t CityBaseIncome(CGameData& db, const CCity& city, int32_t kind) {
    const int64_t slots10 = static_cast<int64_t>(city.Get(CityField::facilitySlotCount)) * 10;
    const int64_t div = PDiv(289);
    // Kinds other than 0 and 1 have no rate, so their base income is 0.
    const int64_t rate = kind == 0 ? P(2) : (kind == 1 ? P(3) : 0);
    int64_t typeRate = 100;
    if (const CCityType* t = TypeOf(db, city); t && (kind == 0 || kind == 1))
        typeRate = 100 + static_cast<int64_t>(t->Get(kind == 0 ? CityTypeField::goldRate : CityTypeField::foodRate));
    const int64_t weather = kind == 1 ? FoodWeather(db, city) : 100;
    // The district field reads -1 for its none value (127).
    const int32_t district = city.Get(CityField::district);
    const int64_t hasDistrict = district != -1 && district != 127 ? 1 : 0;
    // The divisions truncate one after another, so regrouping them changes results. A type rate of
    // 120, a rate of 5, 8 slots and a divisor of 10 give 48000 / 10 / 100 = 48, then times
    // weather. Without a district the last factor makes it 0.
    return ClampInt(typeRate * rate * slots10 / div / 100 * weather * hasDistrict / 100);
}

// Bonus that the holding force's technology adds for each working facility of the kind. With
// writeResults set it also fills the result record of each facility it counts; the records of
// skipped facilities are left as they were.
int32_t CityFacilityYieldBonus(CGameData& db, const CCity& city, int32_t kind, int32_t writeResults) {
    if (!HoldingForce(db, city) || kind < 0 || kind > 2) return 0;
    int64_t a50 = 0, a60 = 0, a40 = 0;
    TechnologyRates(db, city, a50, a60, a40);
    // The difficulty factor touches kind 2 alone: 120 at a factor of 110 becomes 132.
    const int64_t perFacility = kind == 0 ? a50 : (kind == 1 ? a60 : a40 * GetDifficultyFactor(db) / 100);
    int64_t count = 0;
    ForEachFacility(db, city, [&](int32_t s, CHouse& h) {
        if (h.GetHouseKind() != kind || h.IsUnbuilt() || IsHouseWorkerInActionUnit(db, h)) return;
        ++count;
        if (!writeResults) return;
        CResult* r = db.GetResultElement().Get(static_cast<uint32_t>(CityFacilitySlotIndex(city, s)));
        if (!r) return;
        r->SetRaw(ResultField::resultDesignId, static_cast<uint32_t>(std::min(h.Get(HouseField::designId), 39)));
        r->SetRaw(ResultField::resultState, 0);
        // The record gets the amount per facility before the city technology extra and the
        // weather, held to -1 below zero and 999999 at the top.
        const int64_t stored = perFacility < 0 ? -1 : (perFacility > 999998 ? 999999 : perFacility);
        r->SetRaw(kResultWord2, static_cast<uint32_t>(static_cast<int32_t>(stored)));
        r->SetRaw(kResultWord3, 0xFFFFFFFFu);
    });
    int64_t extra = 0;
    if (kind == 0 && CityCanUseTech(db, city, 6)) extra = P(840);
    if (kind == 1 && CityCanUseTech(db, city, 7)) extra = P(841);
    const int64_t weather = kind == 1 ? FoodWeather(db, city) : 100;
    // The extra is granted per facility, and weather scales the whole. Food with weather 80, extra
    // 10, 180 per facility and 3 facilities gives 80 x 190 x 3 / 100 = 456.
    return ClampInt(weather * (extra + perFacility) * count / 100);
}

int32_t CityResourceWithFacilities(CGameData& db, const CCity& city, int32_t kind) {
    if (!DistrictOf(db, city)) return 0;
    int64_t sum = CityBaseIncome(db, city, kind);
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        const int32_t v = h.GetNetProduction(nullptr, kind);
        // A facility with negative net production is left out, so it does not reduce the city's
        // income.
        if (v >= 0) sum += v;
    });
    // Passing 0 keeps this a pure query; the result records are not touched.
    return ClampInt(sum + CityFacilityYieldBonus(db, city, kind, 0));
}

int32_t CityExpense(CGameData& db, const CCity& city, int32_t kind) {
    if (kind == 0) {
        int64_t sum = 0;
        const int32_t n = city.GetOfficerCount(CityOfficerList::Serving);
        for (int32_t i = 0; i < n; ++i)
            if (const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i)) sum += PersonStipend(db, *p);
        return ClampInt(sum);
    }
    if (kind == 1) {
        // The wounded consume food like the fit troops.
        const int64_t soldiers = static_cast<int64_t>(city.Get(CityField::troops)) + city.Get(CityField::wounded);
        return ScaleByForceRate(db, ClampInt(soldiers), CityForceId(db, city), 0, 0);
    }
    return 0;
}

int32_t CityGoldBalance(CGameData& db, const CCity& city) {
    // Negative when the stipends exceed the income.
    return ClampInt(static_cast<int64_t>(CityResourceWithFacilities(db, city, 0)) - CityExpense(db, city, 0));
}

// Gold and food are held by the district and credit by the force, so cities that share one report
// the same headroom; troops are the city's own. A missing district or force counts as holding
// nothing and gives the full limit. An amount above its limit gives a negative result.
int32_t CityHeadroom(CGameData& db, const CCity& city, int32_t kind) {
    // In 64 bits: a stored amount far outside its range gives a headroom held
    // to 32 bits, never an overflow.
    const CDistrict* d = DistrictOf(db, city);
    switch (kind) {
        case 0: return ClampInt(int64_t{10000000} - (d ? d->Get(DistrictField::gold) : 0));
        case 1: return ClampInt(int64_t{10000000} - (d ? d->Get(DistrictField::food) : 0));
        case 2: return ClampInt(int64_t{999999} - city.Get(CityField::troops));
        case 3: {
            const CForce* f = HoldingForce(db, city);
            return ClampInt(int64_t{9999} - (f ? f->Get(ForceField::credit) : 0));
        }
        default: return 0;
    }
}

int32_t CityWallBonus(CGameData& db, const CCity& city) {
    if (!HoldingForce(db, city)) return 0;
    // Technology 17 takes the place of 16; the two do not add up.
    const int64_t base = CityCanUseTech(db, city, 17) ? P(859) : (CityCanUseTech(db, city, 16) ? P(858) : 0);
    // A neighbour with technology 29 outranks one with 28, but a zero parameter 861 lets the
    // weaker case below still apply.
    if (HostileNeighbourWithTech(db, city, 29) && P(861) != 0) return ClampInt(base + P(861));
    if (HostileNeighbourWithTech(db, city, 28)) return ClampInt(base + P(860));
    return ClampInt(base);
}

int32_t CityKeepBonus(CGameData& db, const CCity& city) {
    if (!HoldingForce(db, city)) return 0;
    const int64_t base = CityCanUseTech(db, city, 17) ? P(863) : 0;
    // Unlike the wall bonus, technologies 16 and 28 play no part here.
    if (HostileNeighbourWithTech(db, city, 29)) return ClampInt(base + P(865));
    return ClampInt(base);
}

int32_t CityGateMaximum(CGameData& db, const CCity& city) {
    // Parameter 850 is a floor under the total. A bonus of -100 gives 700, or 750 if the floor is
    // 750.
    return ClampInt(std::max<int64_t>(800 + static_cast<int64_t>(CityWallBonus(db, city)), P(850)));
}
int32_t CityPassMaximum(CGameData& db, const CCity& city) {
    return ClampInt(std::max<int64_t>(1200 + static_cast<int64_t>(CityWallBonus(db, city)), P(851)));
}
int32_t CityKeepMaximum(CGameData& db, const CCity& city) {
    // Keep and post share the keep bonus, gate and pass the wall bonus, each with a floor
    // parameter of its own.
    return ClampInt(std::max<int64_t>(300 + static_cast<int64_t>(CityKeepBonus(db, city)), P(852)));
}
int32_t CityPostMaximum(CGameData& db, const CCity& city) {
    return ClampInt(std::max<int64_t>(100 + static_cast<int64_t>(CityKeepBonus(db, city)), P(853)));
}

int32_t CityDefencePercent(CGameData& db, const CCity& city) {
    (void)db;
    const StructureCounts c = CountStructures(city);
    // -1 tells a city without structures from one whose structures are all down, which gives 0.
    if (!c.Any()) return -1;
    if (c.sum < 1) return 0;
    // Any remaining defence shows as at least 1: 5 points out of 2700 would otherwise truncate to
    // 0. There is no upper limit, so structures above their nominal strength can pass 100.
    return ClampInt(std::max<int64_t>(c.sum * 100 / c.Nominal(), 1));
}

// What the present structures could reach, on the same nominal scale as CityDefencePercent, so the
// two can be compared. Two gates with a maximum of 1000 each give 2000 x 100 / 1600 = 125.
int32_t CityDefenceCapacityPercent(CGameData& db, const CCity& city) {
    const StructureCounts c = CountStructures(city);
    if (!c.Any()) return -1;
    const int64_t max = c.posts * CityPostMaximum(db, city) + c.keeps * CityKeepMaximum(db, city) +
                        c.passes * CityPassMaximum(db, city) + c.gates * CityGateMaximum(db, city);
    if (max <= 0) return 0;
    return ClampInt(std::max<int64_t>(max * 100 / c.Nominal(), 1));
}

int32_t CityPatrolEffect(CGameData& db, const CCity& city, int32_t level, int32_t war) {
    // Levels outside 1 to 5 use the parameter of level 1.
    const int64_t base = level >= 1 && level <= 5 ? P(901 + level) : P(902);
    const int64_t tech = CityCanUseTech(db, city, 8) ? P(908) : 0;
    // The base enters squared, so higher levels profit more from the officer's war. Base 10, war
    // 80 and a divisor of 100 give 10 + 80 x 100 / 100 = 90, plus the technology.
    return ClampInt(base + static_cast<int64_t>(war) * base * base / PDiv(907) + tech);
}

int32_t CityPatrolTotal(CGameData& db, const CCity& city) {
    if (!HoldingForce(db, city)) return 0;
    int64_t sum = 0;
    ForEachFacility(db, city, [&](int32_t, CHouse& h) {
        if (h.GetHouseKind() != 7 || h.IsUnbuilt()) return;
        const CPerson* p = h.GetOfficer();
        // A built facility without an officer still patrols, with war 0. The technology part is
        // added once per facility.
        sum += CityPatrolEffect(db, city, h.GetLevel(), p ? PersonAbility(db, *p, 1) : 0);
    });
    return ClampInt(std::min<int64_t>(sum, 999));
}

int32_t CityEstimateGoldIncome(CGameData& db, const CCity& city) {
    const CCityType* type = TypeOf(db, city);
    if (!type) return 0;
    const EstimateTerms t = Terms(db, city);
    const int64_t rate = static_cast<int64_t>(type->Get(CityTypeField::goldRate)) + 100;
    const int64_t n0 = CountLevelled(db, city, 0);
    // Three parts: the land, the facilities weighted by the staffed share, and the technology per
    // facility. For the second, rate 120, 4 facilities, parameter 73 at 50 and 6 officers for 8
    // facilities give 144000 / 100 / 8 = 180.
    return ClampInt(rate * P(2) * t.slots10 / t.div / 100 + rate * n0 * P(73) * t.s / 100 / t.f1 +
                    n0 * (P(326) * t.w15 + t.a60));
}

int32_t CityEstimateFoodIncome(CGameData& db, const CCity& city) {
    const CCityType* type = TypeOf(db, city);
    if (!type) return 0;
    const EstimateTerms t = Terms(db, city);
    const int64_t rate = static_cast<int64_t>(type->Get(CityTypeField::foodRate)) + 100;
    const int64_t n1 = CountLevelled(db, city, 1);
    // Same build as the gold estimate plus a fourth part, which needs technique level 20 of the
    // holding force and is 0 without it. Weather is not considered.
    return ClampInt(rate * P(3) * t.slots10 / t.div / 100 + rate * n1 * P(74) * t.s / 100 / t.f1 +
                    n1 * (P(326) * t.w15 + t.a60) + n1 * (P(74) + t.a60) * P(338) * t.w20 / 100);
}

int32_t CityEstimateRecruits(CGameData& db, const CCity& city) {
    const CCityType* type = TypeOf(db, city);
    if (!type) return 0;
    const EstimateTerms t = Terms(db, city);
    const int64_t rate = static_cast<int64_t>(type->Get(CityTypeField::foodRate)) + 100;
    const int64_t n2 = CountLevelled(db, city, 2);
    const int64_t d = GetDifficultyFactor(db);
    // A third of the fame recruits goes in here. The difficulty factor is applied to the technique
    // 18 part alone, because CityFameRecruits has already applied it to its own result.
    return ClampInt(n2 * t.a40 + CityFameRecruits(db, city) / 3 +
                    (P(75) + t.a40) * n2 * P(338) * t.w18 / 100 * d / 100 + n2 * P(75) * rate * t.s / 100 / t.f1);
}

int32_t CityFameRecruits(CGameData& db, const CCity& city) {
    const CForce* f = HoldingForce(db, city);
    if (!f) return 0;
    const int64_t t14 = ForceTechValue(db, *f, 14);
    // Without technology value 14 there are no fame recruits, whatever value 21 holds.
    if (t14 <= 0) return 0;
    const int64_t t21 = ForceTechValue(db, *f, 21);
    const int64_t fame = ForceLevel(db, *f);
    // The early division by 20 truncates before the times 3. Fame 300, parameter 328 at 100, value
    // 14 at 1 and value 21 at 0 give 300 x 2 x 5 / 20 x 3 = 450.
    int64_t v = fame * P(328) / 100 * (t14 + 1) * 5 / 20 * 3 + t21 * P(641) * fame / 100;
    v = GetDifficultyFactor(db) * (v * P(402) / 100) / 100;
    // Recruits are spread over the force's cities, with the divisor limited by parameter 403: 450
    // with 2 cities gives 450 / 3 = 150.
    const int64_t o = std::min<int64_t>(P(403), CountForceCities(db, f->GetId()));
    // A parameter 403 of -1 would make the divisor below zero in value 0, so the amount is
    // returned undivided.
    if (o == -1) return ClampInt(v);
    return ClampInt(v / (o + 1));
}

void InstallCityEconomyRecordHooks(RecordHooks& hooks) {
    hooks.structureMaximum = [](const CCity& city, CityStructureKind kind) -> int32_t {
        // The hook receives just the city and the kind, so the database is taken from the city
        // record.
        CGameData& db = city.Db();
        switch (kind) {
            case CityStructureKind::Gate: return CityGateMaximum(db, city);
            case CityStructureKind::Pass: return CityPassMaximum(db, city);
            case CityStructureKind::Keep: return CityKeepMaximum(db, city);
            case CityStructureKind::Post: return CityPostMaximum(db, city);
        }
        // Reached for a kind outside the four cases.
        return 0;
    };
}

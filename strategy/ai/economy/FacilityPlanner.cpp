/*
 * Picks which facility of a city should make way for one of a wanted kind, and answers the
 * questions about technologies and facility counts behind that choice. PlanFacilityConstruction
 * lists the slots that do not hold the wanted kind, takes one snapshot of the city with Survey,
 * and passes the slots through a first filter, then through a stage-dependent second one only if
 * the first let nothing through. The survivors are scored and sorted, and the head of the list is
 * the answer; no facility is changed here. Technology needs come from the city's own slots and
 * from the AI work record, which is reached through the algorithm's manager and may be absent.
 */
#include "strategy/ai/economy/FacilityPlanner.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/ForceQueries.h"
#include "data/records/Army.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/StrategyAlgo.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
int32_t P(int i) { return GetAdjustParamValue(i); }
// Sums are done in 64 bits and saturate here, so large adjust parameters end at the int32 limits
// instead of wrapping to the other sign.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The kind byte of a city technology: 2 marks a technology the city wants.
constexpr FieldSpec kTechKindByte = Byte(72).Signed().Range(-128, 127);
constexpr int32_t kWantedTechKind = 2;
constexpr int32_t kTechniqueCount = 22;
// Facility sort keys.
constexpr int32_t kHouseKeyId = 0;
constexpr int32_t kHouseKeyLevel = 5;
constexpr int32_t kHouseKeyScoreA = 17;
// City sort keys.
constexpr int32_t kCityKeyId = 0;
constexpr int32_t kCityKeyType4Or5 = 7;
constexpr int32_t kCityKeyScore = 29;

// The stored slot count is forced into 0 to kHouseSlotsPerCity, so loops over it stay within one
// city's block of facility ids and the arrays of that size.
int32_t UsedSlots(const CCity& city) { return std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity); }

const AiWorkRecord* Work(const CStrategyBaseAlgo& algo) {
    return algo.GetManager() ? &algo.GetManager()->WorkRecord() : nullptr;
}

// Takes the table as a member pointer so one bounds check serves all of them. Without a work
// record, or for a city id outside the tables, the city counts as unmarked.
bool InTable(const AiWorkRecord* w, const std::array<int32_t, kAiCities> AiWorkRecord::*table, int32_t city) {
    return w && city >= 0 && city < kAiCities && (w->*table)[At(city)] != 0;
}

}  // namespace

int32_t CityTechKind(CGameData& db, int32_t tech) {
    const CCityTech* t = tech >= 0 && tech < kAiCityTechs ? db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech))
                                                          : nullptr;
    return t ? t->Get(kTechKindByte) : 0;
}

int32_t CityTechNeeds::MissingTotal() const {
    int32_t n = 0;
    for (const int32_t m : missing) n += m;
    return n;
}

// A missing city or an invalid technology returns tech -1 with all needs at zero, and callers use
// that -1 to tell "no such technology" from "nothing lacking". When every requirement is met, tech
// is set but the arrays stay zero.
CityTechNeeds EvaluateCityTechNeeds(CGameData& db, int32_t cityId, int32_t tech) {
    CityTechNeeds out;
    const CCity* city = FindCity(db, cityId);
    const CCityTech* t = tech >= 0 && tech < kAiCityTechs ? db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech))
                                                          : nullptr;
    if (!city || !t || !t->IsValid()) return out;
    out.tech = tech;
    for (int32_t i = 0; i < CityTechField::requiredKinds.count; ++i) {
        const int32_t kind = t->Get(CityTechField::requiredKinds, i);
        if (IsFieldNone(CityTechField::requiredKinds, kind) || kind < 0 || kind >= kFacilityKinds) continue;
        const int32_t level = t->Get(CityTechField::requiredLevels, i);
        if (CitySumFacilityLevels(db, *city, kind, 1) >= level) continue;
        // Rounds up to one facility per five levels: a level sum of 11 asks for (11 + 4) / 5 = 3
        // facilities, and 10 asks for 2.
        const int32_t asked = std::max<int32_t>(1, Clamp32((static_cast<int64_t>(level) + 4) / 5));
        const int32_t have = CityCountFacilitiesOfKind(db, *city, kind, 0);
        out.required[At(kind)] = std::max(out.required[At(kind)], asked);
        out.levels[At(kind)] = std::max(out.levels[At(kind)], level);
        // A kind can be needed with nothing missing. If 11 levels are asked and three level 1
        // facilities stand, the sum of 3 fails the test above, required is 3 and missing is 0.
        // Needs() looks at required, so such facilities still count as wanted. When two
        // requirements name the same kind, the larger values win and missing follows the merged
        // figure.
        out.missing[At(kind)] = std::max(0, out.required[At(kind)] - have);
    }
    return out;
}

int32_t FindEmptyFacilitySlot(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    int32_t slot = -1;
    if (!city || !CityFindEmptyFacilitySlot(db, *city, &slot)) return -1;
    return slot;
}

std::array<int32_t, kFacilityKinds> CountFacilitiesPerKind(CGameData& db, int32_t cityId) {
    std::array<int32_t, kFacilityKinds> out{};
    const CCity* city = FindCity(db, cityId);
    if (!city) return out;
    for (int32_t s = 0; s < UsedSlots(*city); ++s) {
        const CHouse* h = CityFacility(db, *city, s);
        const int32_t kind = h ? h->GetHouseKind() : -1;
        if (kind >= 0 && kind < kFacilityKinds) ++out[At(kind)];
    }
    return out;
}

// Integer division truncates toward zero, so the quota turns negative later than the formula
// suggests. With P704 = 10 and P705 = 50 the divisor is 50: two kind-4 facilities give (50 - 50 -
// 1) / 50 = 0, and only the third gives -51 / 50 = -1. Callers test for below zero, so that last
// step decides whether a facility is spare.
int32_t ComputeKind4FacilityQuota(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    int64_t kind4 = 0;
    for (int32_t i = 0; i < n; ++i) kind4 += CountFacilitiesPerKind(db, cities[At(i)])[4];
    const int64_t p704 = P(704);
    const int64_t divisor = std::max<int64_t>(p704 * 5, 1);
    return Clamp32((static_cast<int64_t>(P(705)) + (5 - 5 * kind4) * p704 - 1) / divisor);
}

int32_t GetDistrictBuildQuota(const CStrategyBaseAlgo& algo) {
    const CDistrict* d = algo.GetDistrict();
    if (!d) return 0;
    const int64_t forceCities = std::max<int64_t>(CountForceCities(algo.Db(), algo.GetForceId()), 1);
    // Multiplies before dividing to keep the fraction until the end. With 3 district cities, P75 x
    // P78 = 50 and 4 force cities this is 150 / 10 = 15, then 15 / 4 = 3.
    return Clamp32(static_cast<int64_t>(d->GetCityCount()) * P(75) * P(78) / 10 / forceCities);
}

// True means only that a wanted technology is listed, not that it lacks anything; its needs may be
// all zero. Just the head of the sorted list is evaluated, and out is left untouched on false.
bool GetWantedCityTech(CGameData& db, int32_t cityId, CityTechNeeds* out) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    std::array<int32_t, 12> list{};
    int32_t n = 0;
    for (int32_t i = 0; i < CityField::cityTechs.count; ++i) {
        const int32_t tech = city->Get(CityField::cityTechs, i);
        if (IsFieldNone(CityField::cityTechs, tech) || tech < 0 || tech >= kAiCityTechs) continue;
        const CCityTech* t = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
        if (!t || !t->IsValid() || t->Get(kTechKindByte) != kWantedTechKind) continue;
        list[At(n++)] = tech;
    }
    if (n == 0) return false;
    static constexpr std::array<int32_t, 2> kKeys{1, 1};
    static constexpr std::array<int32_t, 2> kUp{1, 1};
    SortCityTechList(db, std::span<int32_t>(list.data(), At(n)), kKeys, kUp);
    if (out) *out = EvaluateCityTechNeeds(db, cityId, list[0]);
    return true;
}

bool CityHasWantedTech(CGameData& db, int32_t city) { return GetWantedCityTech(db, city, nullptr); }

int32_t GetCityTechPriorities(const CStrategyBaseAlgo& algo, int32_t city, std::span<int32_t, 37> out) {
    const AiWorkRecord* w = Work(algo);
    int32_t count = 0;
    if (!w || city < 0 || city >= kAiCities) return 0;
    GetCityTechUsage(out, city, *w, &count);
    // The count comes from the work record and callers use it as a length, so it is held to the
    // size of the row.
    return std::clamp(count, 0, kAiCityTechs);
}

// Looks at the head of the list only. If that entry is no valid technology the answer is false,
// and the next entry is not tried.
bool GetPriorityCityTech(const CStrategyBaseAlgo& algo, int32_t city, CityTechNeeds* out) {
    std::array<int32_t, kAiCityTechs> list{};
    if (GetCityTechPriorities(algo, city, list) <= 0) return false;
    const CityTechNeeds needs = EvaluateCityTechNeeds(algo.Db(), city, list[0]);
    if (needs.tech < 0) return false;
    if (out) *out = needs;
    return true;
}

bool PlanCityTechFacilities(const CStrategyBaseAlgo& algo, int32_t city, bool onlyUsable, CityTechNeeds* out) {
    CityTechNeeds needs;
    if (!GetPriorityCityTech(algo, city, &needs)) return false;
    bool any = false;
    // Tests required rather than missing, so a technology that only needs higher levels in
    // facilities already standing still counts as planned.
    for (const int32_t r : needs.required) any = any || r > 0;
    if (!any) return false;
    if (onlyUsable) {
        const CForce* f = algo.GetForce();
        if (!f || f->IsUnderHisaku(24)) return false;
    }
    if (out) *out = needs;
    return true;
}

int32_t FindUnmetCityTech(CGameData& db, int32_t kind, int32_t cityId, std::span<const int32_t> techs) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 1;
    for (const int32_t tech : techs) {
        const CCityTech* t = tech >= 0 && tech < kAiCityTechs ? db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech))
                                                              : nullptr;
        // Technologies that use the kind are passed over, as are missing records; the first
        // remaining one whose requirements are met settles the answer as 0.
        if (!t || t->RequiresKind(kind)) continue;
        if (CityMeetsCityTechRequirements(db, *city, tech)) return 0;
    }
    return 1;
}

bool ForceTechniquesAtCap(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return false;
    for (int32_t i = 0; i < kTechniqueCount; ++i)
        if (f->Get(ForceField::techLevels, i) < f->Get(ForceField::techLimits, i)) return false;
    return true;
}

// The cheapest answer comes first: a flag of 0 or more is returned as it is, and a force at its
// technique caps passes even without a work record or in a front city. The level and border tests
// apply only after that.
bool CanAffordCityTech(const CStrategyBaseAlgo& algo, int32_t flag, int32_t city) {
    if (flag >= 0) return flag != 0;
    if (ForceTechniquesAtCap(algo.Db(), algo.GetForceId())) return true;
    const AiWorkRecord* w = Work(algo);
    if (!w) return false;
    return w->kind5LevelTotal >= static_cast<int64_t>(P(502)) + 5 && !InTable(w, &AiWorkRecord::hostileBorder, city);
}

bool BordersOtherForce(CGameData& db, int32_t force, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    for (int32_t k = 0; k < CityField::neighbours.count; ++k) {
        const CCity* n = FindCity(db, city->Get(CityField::neighbours, k));
        if (!n) continue;
        const int32_t holder = CityForceId(db, *n);
        // A neighbour whose holder is not an existing force does not count as a border, so a city
        // surrounded by unheld cities gives false.
        if (FindForce(db, holder) && holder != force) return true;
    }
    return false;
}

bool IsResearchCity(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    return city && CityCountFacilitiesOfKind(db, *city, 5, 1) >= 2;
}

// Uses two counts of kind 5: the one with flag 0 decides whether the city is listed, the one with
// flag 1 feeds the sort value. A front city without two built facilities gets 1, a city away from
// the front with two gets 2, and one with both gets 3.
int32_t ListCitiesWithManyKind5Facilities(const CStrategyBaseAlgo& algo, std::span<int32_t, 40> out) {
    const CDistrict* d = algo.GetDistrict();
    if (!d) return 0;
    CGameData& db = algo.Db();
    const AiWorkRecord* w = Work(algo);
    int32_t n = 0;
    for (int32_t i = 0; i < d->GetCityCount() && n < kAiCities; ++i) {
        const CCity* city = d->GetCity(i);
        if (!city || CityCountFacilitiesOfKind(db, *city, 5, 0) <= 1) continue;
        const int32_t id = city->GetId();
        const bool front = InTable(w, &AiWorkRecord::hostileBorder, id) || InTable(w, &AiWorkRecord::behindFront, id);
        const int32_t value = (front ? 1 : 0) + (CityCountFacilitiesOfKind(db, *city, 5, 1) > 1 ? 2 : 0);
        // Sort values are stored by city id outside the list, so each must be set before
        // SortCityList reads it.
        SetCitySortKey(value, id);
        out[At(n++)] = id;
    }
    static constexpr std::array<int32_t, 3> kKeys{kCityKeyScore, kCityKeyType4Or5, kCityKeyId};
    static constexpr std::array<int32_t, 3> kUp{1, 1, 1};
    SortCityList(db, out.first(At(n)), kKeys, kUp);
    return n;
}

bool AnyOfficerHasSkill(CGameData& db, std::span<const int32_t> officers, int32_t skill) {
    for (const int32_t id : officers) {
        const CPerson* p = FindPerson(db, id);
        if (p && p->HasSkill(skill)) return true;
    }
    return false;
}

int32_t ListCityOfficersWithSkill18Or19(CGameData& db, int32_t city) {
    std::array<int32_t, 1500> ids{};
    const int32_t n = ListCityOfficers(db, city, ids, 0, 0, 0);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = FindPerson(db, ids[At(i)]);
        // An officer with both skills counts once.
        if (p && (p->HasSkill(18) || p->HasSkill(19))) ++count;
    }
    return count;
}

// --- the planner ------------------------------------------------------------------------------------

namespace {

// What the planner knows about the city C it plans for.
struct CitySurvey {
    int32_t city = -1;
    int32_t wanted = -1;  // the kind the caller wants to build
    int32_t cityType = 0;
    bool front = false;
    bool behindFront = false;
    bool exposed = false;
    bool rearSupport = false;
    bool researchCity = false;
    int32_t researchCitiesNear = 0;  // the force's research cities within 2 march turns
    std::array<int32_t, kFacilityKinds> counts{};
    int32_t kind6Working = 0;  // kind-6 facilities whose officer works in an action unit
    // Per kind: the wanted, priority and planned technologies still ask for it.
    std::array<std::array<bool, 3>, kFacilityKinds> tables{};
    bool anyTableNeed = false;
    bool techFlag = false;  // CanAffordCityTech for C
};

bool NeededByTables(const CitySurvey& s, int32_t kind) {
    const auto& t = s.tables[At(kind)];
    return t[0] || t[1] || t[2];
}

// Reads the whole state of the city before any filter runs, including the march distances to the
// force's research cities, so these costly questions are not repeated for each slot.
CitySurvey Survey(const CStrategyBaseAlgo& algo, const CCity& city) {
    CGameData& db = algo.Db();
    const AiWorkRecord* w = Work(algo);
    CitySurvey s;
    s.city = city.GetId();
    s.cityType = city.Get(CityField::cityType);
    s.front = InTable(w, &AiWorkRecord::hostileBorder, s.city);
    s.behindFront = InTable(w, &AiWorkRecord::behindFront, s.city);
    s.exposed = InTable(w, &AiWorkRecord::tableB, s.city);
    s.rearSupport = InTable(w, &AiWorkRecord::tableA, s.city);
    s.researchCity = IsResearchCity(db, s.city);
    s.counts = CountFacilitiesPerKind(db, s.city);
    for (int32_t slot = 0; slot < UsedSlots(city); ++slot) {
        const CHouse* h = CityFacility(db, city, slot);
        if (h && h->GetHouseKind() == 6 && IsHouseWorkerInActionUnit(db, *h)) ++s.kind6Working;
    }
    const int32_t force = algo.GetForceId();
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t other = cities[At(i)];
        if (!IsResearchCity(db, other)) continue;
        // The city itself counts at distance 0, so a research city always sees at least one, and
        // "more than one near" means another lies within reach. A negative turn count is left out.
        const int32_t turns = other == s.city ? 0 : MarchTurnsBetweenCities(db, s.city, other);
        if (turns >= 0 && turns <= 2) ++s.researchCitiesNear;
    }
    CityTechNeeds wanted, priority, planned;
    const bool hasWanted = GetWantedCityTech(db, s.city, &wanted);
    const bool hasPriority = BordersOtherForce(db, force, s.city) && GetPriorityCityTech(algo, s.city, &priority);
    // Both this and the line above take the same head of the priority list, but the priority entry
    // also demands a border with another force. A kind marked as priority is therefore always
    // marked as planned too, and loses both weights in the score.
    const bool hasPlanned = PlanCityTechFacilities(algo, s.city, false, &planned);
    for (int32_t k = 0; k < kFacilityKinds; ++k) {
        s.tables[At(k)] = {hasWanted && wanted.Needs(k), hasPriority && priority.Needs(k), hasPlanned && planned.Needs(k)};
        s.anyTableNeed = s.anyTableNeed || NeededByTables(s, k);
    }
    s.techFlag = CanAffordCityTech(algo, -1, s.city);
    return s;
}


int32_t Kind2Allowance(const CStrategyBaseAlgo& algo) {
    return GetForceAiLevel(algo.Db(), algo.GetForceId()) >= P(1181) && GetAiOption(algo.Db()) >= 1 ? 2 : 1;
}

// The first filter: a slot no technology of the city asks for and whose
// facility the city can spare.
bool KeptByFirstFilter(const CStrategyBaseAlgo& algo, const CitySurvey& s, const CHouse& h, int32_t kind) {
    CGameData& db = algo.Db();
    if (NeededByTables(s, kind)) return false;
    const int32_t value = FindCity(db, s.city)->Get(CityField::publicOrder);
    switch (kind) {
        case 3:
            return !(s.front || s.rearSupport || s.counts[2] > 0 || (s.cityType > 2 && s.counts[3] <= P(896)));
        // A negative quota means the force as a whole has more kind-4 facilities than it needs; a
        // front city keeps its own regardless.
        case 4: return !(s.front || ComputeKind4FacilityQuota(db, algo.GetForceId()) >= 0);
        case 5: return !IsHouseWorkerInActionUnit(db, h) && s.techFlag;
        case 6: return s.counts[6] >= 2;
        case 7:
            // Public order decides how many kind-7 facilities can go: at 1000 even the only one is
            // spare, from P894 to 999 one of at least two, and below P894 none.
            return decision::ForceLevel(db, algo.GetForceId()) >= P(897) &&
                   ((value >= 1000 && s.counts[7] >= 1) || (value >= P(894) && value <= 999 && s.counts[7] >= 2));
        default: return false;
    }
}

// As in the first filter, true releases the slot. The stage b works through thresholds: most
// protections start only once b reaches their parameter, so a low stage releases facilities that a
// higher one holds back.
bool KeptBySecondFilter(const CStrategyBaseAlgo& algo, const CitySurvey& s, const CHouse& h, int32_t kind, int32_t b) {
    CGameData& db = algo.Db();
    const auto& t = s.tables[At(kind)];
    if (b >= P(877) && t[0]) return false;
    if ((b >= P(881) || b >= P(1150)) && (t[1] || t[2])) return false;
    // From stage P881 on, a city whose technologies ask for nothing gives up no slot at all
    // through this filter.
    if (b >= P(881) && !s.anyTableNeed) return false;
    const CDistrict* d = algo.GetDistrict();
    const int32_t did = d->GetId();
    const int64_t money = d->Get(DistrictField::gold);
    const int32_t value = FindCity(db, s.city)->Get(CityField::publicOrder);
    switch (kind) {
        case 0:
            // Outside a player district, enough gold releases the slot before the shortfall
            // estimate is made; a player district always goes through the estimate once the stage
            // is reached.
            if (b < P(878) || (!algo.IsPlayerDistrict() && money >= P(66))) return true;
            return P(81) + EstimateGoldShortfall(db, did) <= 0;
        case 1:
            if (b < P(880)) return true;
            return P(82) + (s.wanted == 2 ? GetDistrictBuildQuota(algo) : 0) + EstimateRecruitBudget(db, did) <= 0;
        case 2: {
            if (b >= P(874) && (s.exposed || s.rearSupport) && s.counts[2] <= Kind2Allowance(algo)) return false;
            const int32_t force = algo.GetForceId();
            // The product is formed in 64 bits and divided last: 20000 troops at a rate of 50 give
            // 10000 food. P67 caps this figure in the test below, so a very large army does not
            // demand an unbounded stock.
            const int64_t troopFood =
                ForceTotalTroops(db, force) * static_cast<int64_t>(GetForceRate(db, force, 0, 0)) / 100;
            return b < P(879) || EstimateBarracksNeeded(db, did) < 0 ||
                   d->Get(DistrictField::food) < std::min<int64_t>(troopFood, P(67)) || EstimateRecruitBudget(db, did) > 0;
        }
        case 3:
            if (b >= P(891) && s.counts[3] <= 1 && (s.front || s.rearSupport || s.counts[2] > 0)) return false;
            return b < P(888) || s.counts[3] > P(896);
        case 4:
            // Facilities are weighed against the skilled officers: 3 facilities and 2 such
            // officers leave 1, which protects the slot, while 4 and 2 leave 2 and it goes on to
            // the quota test.
            if (b >= P(883) && s.exposed && s.counts[4] - ListCityOfficersWithSkill18Or19(db, s.city) < 2) return false;
            if (b >= P(889) && ComputeKind4FacilityQuota(db, algo.GetForceId()) >= 0) return false;
            return true;
        case 5:
            if (IsHouseWorkerInActionUnit(db, h)) return false;
            if (b >= P(876) && s.front && s.counts[5] <= 2 && s.counts[2] == 0) return false;
            // Comes down to two ways out: another research city is near enough, or the stage is
            // below P892 and the technology flag is set.
            return (b < P(892) || s.researchCitiesNear > 1) && (s.researchCitiesNear > 1 || s.techFlag);
        case 6: return P(893) >= b || (s.kind6Working > 0 && b != P(892));
        case 7:
            if (b < P(875)) return true;
            if (value < P(894)) return false;
            if (s.counts[7] > 1) return true;
            return value == 1000;
        default: return false;
    }
}

}  // namespace

// Each row that holds adds its weight, and a row fails when its condition speaks against giving
// the facility up at this stage, so the highest sum is the first to go. A kind-0 facility below
// stage P878 loses 1 << 27, more than the rows of any other kind can take away together. Two rows
// share 1 << 14 and three share 1 << 8, so the sum is not a set of independent bits.
int32_t FacilityPriorityValue(const CStrategyBaseAlgo& algo, int32_t cityId, int32_t k, int32_t b,
                              const std::array<bool, 3>& tables) {
    CGameData& db = algo.Db();
    const CCity* city = FindCity(db, cityId);
    const AiWorkRecord* w = Work(algo);
    const int32_t type = city ? city->Get(CityField::cityType) : -1;
    const bool front = InTable(w, &AiWorkRecord::hostileBorder, cityId);
    const bool behind = InTable(w, &AiWorkRecord::behindFront, cityId);
    const bool exposed = InTable(w, &AiWorkRecord::tableB, cityId);
    const bool rear = InTable(w, &AiWorkRecord::tableA, cityId);
    const bool research = IsResearchCity(db, cityId);
    const bool type45 = type == 4 || type == 5;
    struct Row {
        int32_t value;
        bool holds;
    };
    const Row rows[] = {
        {1 << 27, b >= P(878) || k != 0},
        {1 << 26, b >= P(893) || k != 6},
        {1 << 25, b >= P(892) || k != 5},
        {1 << 24, b >= P(880) || k != 1},
        {1 << 23, b >= P(891) || k != 3},
        {1 << 22, b >= P(875) || k != 7},
        {1 << 21, b >= P(876) || k != 5},
        {1 << 20, b >= P(877) || !tables[0]},
        {1 << 19, b >= P(881) || !tables[1]},
        {1 << 18, b >= P(881) || !tables[2]},
        {1 << 17, b >= P(879) || k != 2},
        {1 << 16, b >= P(883) || k != 4},
        {1 << 15, b >= P(888) || k != 3},
        {1 << 14, b >= P(889) || k != 4},
        {1 << 14, !research || k != 5},
        {1 << 12, k != 0 || type != 2},
        {1 << 11, !(k == 1 && type == 1)},
        {1 << 8, k != 2 || exposed},
        {1 << 8, k != 2 || rear},
        {1 << 8, k != 2 || type != 0},
        {1 << 6, k != 3 || !front},
        {1 << 5, k != 3 || !behind},
        {1 << 4, k != 3 || !type45},
        {1 << 3, k != 7 || !type45},
        {1 << 2, k != 4 || (type != k && type != 5)},
        {1 << 1, k != 5 || (type != 4 && type != k)},
    };
    int64_t sum = 0;
    for (const Row& r : rows)
        if (r.holds) sum += r.value;
    // All rows together come to about 268 million, so the sum fits in int32 and the clamp only
    // narrows the type.
    return Clamp32(sum);
}

FacilityPlan PlanFacilityConstruction(const CStrategyBaseAlgo& algo, int32_t cityId, int32_t wanted, int32_t stage) {
    FacilityPlan plan;
    const CDistrict* d = algo.GetDistrict();
    CGameData& db = algo.Db();
    const CCity* city = FindCity(db, cityId);
    // Each early return hands back the default plan, with facility -1. The candidate count tells
    // the cases apart: 0 means no slot was considered, more than 0 that every slot was held back.
    if (!d || !algo.GetForce() || !city) return plan;
    if (algo.IsPlayerDistrict() && d->Get(DistrictField::orders, 0) == 0) return plan;

    std::array<int32_t, kHouseSlotsPerCity> candidates{};
    int32_t n = 0;
    for (int32_t s = 0; s < UsedSlots(*city); ++s) {
        const CHouse* h = CityFacility(db, *city, s);
        // The facility id is built from city and slot, so with 12 slots per city slot 4 of city 3
        // is 3 x 12 + 4 = 40. A slot whose kind lies outside 0 to 7 is counted here but skipped by
        // the filters.
        if (h && h->GetHouseKind() != wanted) candidates[At(n++)] = cityId * kHouseSlotsPerCity + s;
    }
    plan.candidates = n;
    if (n == 0) return plan;
    CitySurvey survey = Survey(algo, *city);
    survey.wanted = wanted;

    std::array<int32_t, kHouseSlotsPerCity> kept{};
    int32_t m = 0;
    const auto keep = [&](bool second) {
        for (int32_t i = 0; i < n; ++i) {
            const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(candidates[At(i)]));
            const int32_t kind = h ? h->GetHouseKind() : -1;
            if (kind < 0 || kind >= kFacilityKinds) continue;
            if (second ? KeptBySecondFilter(algo, survey, *h, kind, stage) : KeptByFirstFilter(algo, survey, *h, kind))
                kept[At(m++)] = candidates[At(i)];
        }
    };
    keep(false);
    // The second filter runs only when kept is still empty, so no slot can enter the list twice
    // and it cannot outgrow the slots of one city.
    if (m == 0) keep(true);
    if (m == 0) return plan;

    for (int32_t i = 0; i < m; ++i) {
        const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(kept[At(i)]));
        // No null check is needed, since the filter pass kept only ids whose record exists and
        // whose kind is a valid table index.
        const int32_t kind = h->GetHouseKind();
        SetHouseSortKeyA(FacilityPriorityValue(algo, cityId, kind, stage, survey.tables[At(kind)]), kept[At(i)]);
    }
    static constexpr std::array<int32_t, 3> kKeys{kHouseKeyScoreA, kHouseKeyLevel, kHouseKeyId};
    // Highest score first, then the lowest level so that the least investment is lost, then the
    // lowest id so that ties always end the same way.
    static constexpr std::array<int32_t, 3> kUp{0, 1, 1};
    SortHouseList(db, std::span<int32_t>(kept.data(), At(m)), kKeys, kUp);
    plan.facility = kept[0];
    return plan;
}

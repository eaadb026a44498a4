// Construction: for one district, new facilities in three phases while the
// money lasts: per city by the threats it faces (barracks, workshops, kind-7
// and research facilities, what its wanted technology asks for), then income
// facilities for the district, then by city type and technology plans.
#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "strategy/commands/facilities/FacilityBuilding.h"

namespace {

// A negative index would become a huge one, so callers must rule out -1 before using it.
constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
int32_t P(int i) { return GetAdjustParamValue(i); }

// Types run from 0 to 39, five levels for each of the kinds 0 to 7.
constexpr int32_t kDesignCount = 40;
// Tested between cities in phases A and C. Within one city the steps test the price of what they
// build, so a city can take the district below this sum.
constexpr int64_t kPhaseMoney = 3000;
// City sort keys.
constexpr int32_t kKeyId = 0;
constexpr int32_t kKeyEmptySlot = 1;
constexpr int32_t kKeyType0 = 2;
constexpr int32_t kKeyType1 = 3;
constexpr int32_t kKeyType2 = 4;
constexpr int32_t kKeyType4Or5 = 7;
constexpr int32_t kKeyNotExposed = 9;
constexpr int32_t kKeyRearSupport = 11;
constexpr int32_t kKeyFreeOfficers = 13;

// Type 17 is kind 3 and not level 1; type 15 is the level-1 type of that kind. The types ordered
// by name below (0, 5, 10, 15, 20, 25 and 35) are all level 1.
int32_t TypeKind(int32_t type) { return type / 5; }
bool IsLevel1(int32_t type) { return type % 5 == 0; }

// The run's state: the district, its net income and what each city was given.
class ConstructionRun {
public:
    // Dereferences the district, so callers must have checked that it exists. The income is filled
    // in at once because Affordable depends on it.
    ConstructionRun(CStrategyKensetsuAlgo& algo, ConstructionOrderRoutine routine)
        : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()), routine_(routine) {
        RefreshIncome();
    }

    // All phases spend the same gold, so an earlier phase has first claim on it and a later one
    // tests what is left.
    void Run() {
        PhaseA();
        PhaseB();
        PhaseC();
    }

    // One order; -1 when no slot or no progress.
    int32_t Order(int32_t city, int32_t type, int32_t stage) {
        const CCity* c = FindCity(db_, city);
        if (!c) return -1;
        int32_t facility = -1;
        // An empty slot is taken first. Just when the city has none does the planner choose a
        // facility for this kind, and its refusal shows as a negative number.
        const int32_t empty = FindEmptyFacilitySlot(db_, city);
        if (empty >= 0) {
            // Slots are numbered through all cities, kHouseSlotsPerCity for each, so the city
            // number and the slot fix the facility.
            facility = city * kHouseSlotsPerCity + empty;
        } else {
            facility = PlanFacilityConstruction(algo_, city, TypeKind(type), stage).facility;
        }
        CHouse* house = facility >= 0 ? db_.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
        if (!house) return -1;
        // Has to be read before the routine runs, because the order changes this same house
        // record.
        const int32_t replacedKind = house->GetHouseKind();
        const FacilityBuildOrder order{0, facility, type};
        if (!routine_(db_, order)) return -1;
        // No progress: the slot did not take the type.
        if (house->IsEmpty() || house->Get(HouseField::designId) != type) return -1;
        // Replacing a facility of kind 0 is the case in which the cached net income is worked out
        // again; after other orders the old figure stays in use.
        if (replacedKind == 0) RefreshIncome();
        // Callers compare this number with that of their previous order to notice that the same
        // slot was taken twice in a row.
        return facility;
    }

private:
    int64_t Money() const { return district_.Get(DistrictField::gold); }
    void RefreshIncome() { netIncome_ = NegotiationQuery::DistrictGoldBalance(db_, district_.GetId()); }
    // Two conditions: the money must be there now and must still cover the amount after the net
    // income. Gold of 3500 with a net income of -800 fails for 3000, since 2700 remains. A
    // positive income cannot make up for gold that is missing now.
    bool Affordable(int64_t amount) const { return algo_.HasDistrictMoney(amount) && Money() + netIncome_ >= amount; }
    bool PhaseMoney() const { return algo_.HasDistrictMoney(kPhaseMoney) && Money() + netIncome_ >= kPhaseMoney; }
    int64_t Cost(int32_t type) const {
        const CHouseDesign* d = db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(type));
        // An unknown design gets a price of about two billion, so the Affordable tests turn it
        // down without a special case.
        return d ? d->Get(HouseDesignField::cost) : INT32_MAX;
    }
    int64_t MoneyShortfall() const { return EstimateGoldShortfall(db_, district_.GetId()); }
    // The figure is the one EstimateRecruitBudget returns. Callers read a positive value as a
    // shortage of food and 0 or less as room to build.
    int64_t FoodShortfall() const { return EstimateRecruitBudget(db_, district_.GetId()); }
    bool NoShortfall() const { return MoneyShortfall() <= 0 && FoodShortfall() <= 0; }
    int64_t Quota() const { return GetDistrictBuildQuota(algo_); }
    // Counted afresh on every call, so the repeated conditions below see the orders just placed.
    std::array<int32_t, kFacilityKinds> Counts(int32_t city) const { return CountFacilitiesPerKind(db_, city); }
    const AiWorkRecord* Work() const { return algo_.GetManager() ? &algo_.GetManager()->WorkRecord() : nullptr; }
    // Takes the table as a member pointer, so one check of manager and range serves all three.
    // Without a manager every city reads as not exposed, not supporting and not at the front, and
    // the steps tied to those flags are skipped.
    bool Table(const std::array<int32_t, kAiCities> AiWorkRecord::*t, int32_t city) const {
        const AiWorkRecord* w = Work();
        return w && city >= 0 && city < kAiCities && (w->*t)[At(city)] != 0;
    }
    bool Exposed(int32_t c) const { return Table(&AiWorkRecord::tableB, c); }
    bool RearSupport(int32_t c) const { return Table(&AiWorkRecord::tableA, c); }
    bool Front(int32_t c) const { return Table(&AiWorkRecord::hostileBorder, c); }

    // Phases A and B ask for the same delegations directly by number (4 for type 10, building 0
    // for type 15, 5 for type 35), so a change here must be matched there.
    bool KindDelegated(int32_t kind) const {
        switch (kind) {
            case 0: return algo_.IsTaskDelegated(6);
            case 1: return algo_.IsTaskDelegated(7);
            case 2: return algo_.IsTaskDelegated(4);
            case 3: return algo_.IsBuildingDelegated(0);
            case 6: return algo_.IsTaskDelegated(1);
            case 7: return algo_.IsTaskDelegated(5);
            default: return !algo_.IsPlayerDistrict();  // kinds 4 and 5 have no delegation word
        }
    }

    int32_t DistrictCities(std::array<int32_t, 40>& out) const {
        int32_t n = 0;
        for (int32_t i = 0; i < district_.GetCityCount() && n < 40; ++i)
            if (const CCity* c = district_.GetCity(i)) out[At(n++)] = c->GetId();
        return n;
    }
    void Sort(std::span<int32_t> ids, std::span<const int32_t> keys, std::span<const int32_t> up) const {
        SortCityList(db_, ids, keys, up);
    }

    // Level-1 types of the kinds the needs ask for, each Affordable and
    // delegated, lowest type first; false when an order failed.
    bool BuildForNeeds(int32_t city, CityTechNeeds needs, int32_t stage, bool kind2OnlyWithFood, bool whileFoodQuota) {
        // needs is a copy, so counting it down does not touch the caller's. With one of kind 1 and
        // two of kind 3 missing, the orders are types 5, 15 and 15, money permitting.
        for (int32_t guard = 0; guard < kMaxOrdersPerCity; ++guard) {
            // Food is tested before each order. Running into a shortage counts as a normal end,
            // not as a failed order.
            if (whileFoodQuota && FoodShortfall() + Quota() >= 1) return true;
            int32_t type = -1;
            for (int32_t t = 0; t < kDesignCount && type < 0; ++t) {
                const int32_t k = TypeKind(t);
                if (!IsLevel1(t) || needs.missing[At(k)] <= 0 || !Affordable(Cost(t)) || !KindDelegated(k)) continue;
                // Barracks are passed over while food is short, and the search goes on to higher
                // types instead of ending.
                if (kind2OnlyWithFood && k == 2 && FoodShortfall() + Quota() > 0) continue;
                type = t;
            }
            if (type < 0) return true;
            if (Order(city, type, stage) < 0) return false;
            --needs.missing[At(TypeKind(type))];
            // Tested after the order, so one facility can still be built when gold is already
            // short on entry.
            if (MoneyShortfall() > 0) return true;
        }
        return true;
    }

    // Repeats orders of one type while the condition holds; false when an order failed.
    template <class Cond>
    bool Repeat(int32_t city, int32_t type, int32_t stage, Cond cond) {
        int32_t last = -1;
        // The condition is tested before each order; if it fails at once, nothing is built and the
        // result is still true. The guard ends the loop even if the condition would hold for good.
        for (int32_t guard = 0; guard < kMaxOrdersPerCity && cond(); ++guard) {
            const int32_t f = Order(city, type, stage);
            if (f < 0) return false;
            // The same slot twice running means that further orders would go on reworking it. This
            // is a normal end, so the caller continues with its next step.
            if (f == last) return true;
            last = f;
        }
        return true;
    }

    bool RoomTest(int32_t city, const CityTechNeeds& needs) const {
        const CCity* c = FindCity(db_, city);
        if (!c) return false;
        // One missing facility or a full set of slots passes at once. Otherwise the city must be
        // of type 0 to 2, and the force must own at least one city that is not at the front.
        if (needs.MissingTotal() <= 1 || c->Get(CityField::facilitySlotCount) == kHouseSlotsPerCity) return true;
        const int32_t type = c->Get(CityField::cityType);
        if (type < 0 || type > 2) return false;
        std::array<int32_t, 40> cities{};
        const int32_t n = ListForceCityIds(db_, algo_.GetForceId(), cities);
        for (int32_t i = 0; i < n; ++i)
            if (!Front(cities[At(i)])) return true;
        return false;
    }

    // --- phase A: per city --------------------------------------------------------------------
    void PhaseA() {
        if (!Affordable(Cost(0))) return;
        std::array<int32_t, 40> cities{};
        const int32_t n = DistrictCities(cities);
        static constexpr std::array<int32_t, 2> kKeys{kKeyNotExposed, kKeyId};
        static constexpr std::array<int32_t, 2> kUp{0, 0};
        Sort(std::span<int32_t>(cities.data(), At(n)), kKeys, kUp);
        // Walks the list from its end, so the city sorted last is served first. Read the key
        // directions above with that in mind; the money is tested again before every city.
        for (int32_t i = n - 1; i >= 0 && PhaseMoney(); --i) CityStepsA(cities[At(i)]);
    }

    void CityStepsA(int32_t c) {
        const CCity* city = FindCity(db_, c);
        if (!city) return;
        const CForce* force = algo_.GetForce();
        // a. barracks where the city is exposed or supports the front.
        if (Affordable(Cost(10)) && algo_.IsTaskDelegated(4) && (Exposed(c) || RearSupport(c))) {
            // Two barracks are allowed when the AI level reaches P(1181) and the option is above
            // 0, otherwise one. This is a ceiling: a single one is ordered here per visit.
            const int32_t allowed =
                GetForceAiLevel(db_, algo_.GetForceId()) >= P(1181) && GetAiOption(db_) > 0 ? 2 : 1;
            if (Counts(c)[2] < allowed && Order(c, 10, P(874)) < 0) return;
        }
        // b. a workshop.
        if (Affordable(Cost(15)) && algo_.IsBuildingDelegated(0) &&
            (Exposed(c) || RearSupport(c) || CityHasWantedTech(db_, c)) && Counts(c)[3] == 0 && NoShortfall()) {
            // As in the other steps, a failed order ends all further steps for this city in this
            // phase.
            if (Order(c, 15, P(891)) < 0) return;
        }
        // c. kind-7 facilities.
        const auto kind7 = [&] {
            if (!Affordable(Cost(35)) || !algo_.IsTaskDelegated(5) || !NoShortfall()) return false;
            const int32_t value = city->Get(CityField::publicOrder);
            const int32_t have = Counts(c)[7];
            // A first facility below 1000 public order skips both limits. With P(894) at 900 and
            // P(895) at 2: order 950 and none built gives yes, 950 and one built gives no, 850 and
            // two built gives yes if a slot is empty.
            if (have > 0 || value >= 1000) {
                if (P(894) <= value) return false;
                if (have >= P(895) && FindEmptyFacilitySlot(db_, c) < 0) return false;
            }
            return true;
        };
        if (!Repeat(c, 35, P(875), kind7)) return;
        // d. research facilities in a front city near a research city.
        if (!algo_.IsPlayerDistrict() && Front(c) && force && NearResearchCity(c)) {
            std::array<int32_t, 1500> officers{};
            // The list itself is not used; it just has to contain someone.
            if (ListForceEligibleOfficers(db_, algo_.GetForceId(), officers) > 0) {
                int32_t planned = 0;
                const auto research = [&] {
                    const auto counts = Counts(c);
                    int32_t used = 0;
                    for (const int32_t k : counts) used += k;
                    // The first research facility must be affordable twice over, so that a pair
                    // can follow. P(120) is kept on top in both cases.
                    const int64_t price = Cost(25) * (counts[5] == 0 ? 2 : 1) + P(120);
                    // Aims at two, and asks that free slots, existing and planned ones reach that
                    // number. Six slots with five used and one of kind 5 give 1 + 6 + 0 - 5 = 2
                    // and pass; with none of kind 5 the sum is 1 and nothing is started.
                    return Affordable(price) && counts[5] < 2 &&
                           counts[5] + city->Get(CityField::facilitySlotCount) + planned - used >= 2 && NoShortfall();
                };
                // The same stop on a repeated slot as in Repeat, written out because planned must
                // grow after each order and feeds the condition.
                int32_t last = -1;
                for (int32_t guard = 0; guard < kMaxOrdersPerCity && research(); ++guard) {
                    const int32_t f = Order(c, 25, P(876));
                    if (f < 0) return;
                    if (f == last) break;
                    last = f;
                    ++planned;
                }
            }
        }
        // e. what the wanted technology asks for.
        CityTechNeeds needs;
        // The order of the tests matters: needs is filled by GetWantedCityTech and is read after
        // that call succeeded. The result of the build can be ignored, since no step follows it.
        if (NoShortfall() && GetWantedCityTech(db_, c, &needs) && needs.MissingTotal() > 0)
            BuildForNeeds(c, needs, P(877), false, true);
    }

    bool NearResearchCity(int32_t c) {
        std::array<int32_t, 40> list{};
        const int32_t n = ListCitiesWithManyKind5Facilities(algo_, list);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t other = list[At(i)];
            // The city itself counts as 0 turns away, so a research city is near itself. Negative
            // turns are not taken as near.
            const int32_t turns = other == c ? 0 : MarchTurnsBetweenCities(db_, c, other);
            if (turns >= 0 && turns <= 1) return true;
        }
        return false;
    }

    // --- phase B: district income ----------------------------------------------------------------
    // Orders in the last city of the list while the condition holds; a failed
    // order (or a city that took its last order) drops the city.
    template <class Cond>
    void OrderInLastCity(std::span<int32_t> cities, int32_t type, int32_t stage, Cond cond) {
        // Dropping a city lowers this local count and leaves the list alone, so the next step of
        // phase B starts with all cities again.
        int32_t n = static_cast<int32_t>(cities.size());
        int32_t last = -1;
        int32_t inCity = 0;
        // Ends because each pass either uses up one of the city's limited orders or drops the
        // city. If the last city returns slots 8, 9 and 9, it is dropped after the third order and
        // the one before it continues.
        while (n > 0 && cond()) {
            const int32_t c = cities[At(n - 1)];
            // At the limit a failure is reported without placing an order, which sends the city
            // through the same drop path.
            const int32_t f = inCity < kMaxOrdersPerCity ? Order(c, type, stage) : -1;
            if (f < 0 || f == last) {
                --n;
                last = -1;
                inCity = 0;
                continue;
            }
            last = f;
            ++inCity;
        }
    }

    void PhaseB() {
        if (!Affordable(Cost(0))) return;
        std::array<int32_t, 40> cities{};
        const int32_t n = DistrictCities(cities);
        if (n == 0) return;
        const std::span<int32_t> list(cities.data(), At(n));
        // A player's district that has delegated this gets past whatever its gold; an AI district
        // must be below P(66).
        if (algo_.IsTaskDelegated(6) && (algo_.IsPlayerDistrict() || Money() < P(66))) {
            static constexpr std::array<int32_t, 5> kKeys{kKeyEmptySlot, kKeyType2, kKeyNotExposed, kKeyFreeOfficers, kKeyId};
            static constexpr std::array<int32_t, 5> kUp{1, 1, 1, 1, 0};
            Sort(list, kKeys, kUp);
            // Tests the gold at hand and leaves out the net income. With 1000 gold, a net income
            // of -600 and a price of 500, Affordable would refuse, as 400 is left, but the income
            // facility is still ordered.
            OrderInLastCity(list, 0, P(878), [&] { return MoneyShortfall() > 0 && algo_.HasDistrictMoney(Cost(0)); });
        }
        const int32_t force = algo_.GetForceId();
        // Covers the troops of the whole force, not just this district. 50000 troops at a rate of
        // 10 make 5000. The product is formed in 64 bits before the division, so it does not
        // overflow.
        const int64_t troopFood = static_cast<int64_t>(ForceTotalTroops(db_, force)) * GetForceRate(db_, force, 0, 0) / 100;
        // P(67) caps the demand, so a force with a very large army is not kept from building
        // barracks for good.
        if (algo_.IsTaskDelegated(4) && district_.Get(DistrictField::food) >= std::min<int64_t>(troopFood, P(67))) {
            static constexpr std::array<int32_t, 8> kKeys{kKeyEmptySlot, kKeyNotExposed, kKeyRearSupport, kKeyType0,
                                                          kKeyType4Or5,  kKeyNotExposed, kKeyFreeOfficers, kKeyId};
            static constexpr std::array<int32_t, 8> kUp{1, 1, 1, 1, 1, 1, 1, 0};
            Sort(list, kKeys, kUp);
            OrderInLastCity(list, 10, P(879), [&] {
                return Affordable(Cost(10)) && EstimateBarracksNeeded(db_, district_.GetId()) > 0 &&
                       FoodShortfall() + Quota() <= 0;
            });
        }
        if (algo_.IsTaskDelegated(7)) {
            static constexpr std::array<int32_t, 5> kKeys{kKeyEmptySlot, kKeyType1, kKeyNotExposed, kKeyFreeOfficers, kKeyId};
            static constexpr std::array<int32_t, 5> kUp{1, 1, 1, 1, 0};
            Sort(list, kKeys, kUp);
            OrderInLastCity(list, 5, P(880), [&] {
                // Both halves are tested again before each order, so building stops once the
                // shortage is covered, even if the stock is still below P(67).
                return Affordable(Cost(5)) && district_.Get(DistrictField::food) < P(67) && FoodShortfall() > 0;
            });
        }
    }

    // --- phase C: by city type and technology plans ---------------------------------------------
    void PhaseC() {
        if (!Affordable(kPhaseMoney)) return;
        std::array<int32_t, 40> cities{};
        const int32_t n = DistrictCities(cities);
        if (n == 0) return;
        static constexpr std::array<int32_t, 5> kKeys{kKeyNotExposed, kKeyType2, kKeyType1, kKeyType0, kKeyId};
        static constexpr std::array<int32_t, 5> kUp{0, 1, 1, 1, 0};
        Sort(std::span<int32_t>(cities.data(), At(n)), kKeys, kUp);
        // Again from the end of the sorted list, with the phase money checked before each city.
        for (int32_t i = n - 1; i >= 0 && PhaseMoney(); --i) CityStepsC(cities[At(i)]);
    }

    void CityStepsC(int32_t c) {
        const CCity* city = FindCity(db_, c);
        if (!city) return;
        const int32_t force = algo_.GetForceId();
        CityTechNeeds needs;
        // Passing true makes BuildForNeeds skip barracks while food is short; phase A and the plan
        // step below pass false there.
        if (BordersOtherForce(db_, force, c) && GetPriorityCityTech(algo_, c, &needs) && RoomTest(c, needs))
            if (!BuildForNeeds(c, needs, P(881), true, false)) return;
        if (PlanCityTechFacilities(algo_, c, false, &needs)) {
            const int32_t kindByte = CityTechKind(db_, needs.tech);
            // Technologies of kinds 3 and 4 must pass the room test; the others go straight to
            // building.
            if ((kindByte != 3 && kindByte != 4) || RoomTest(c, needs))
                if (!BuildForNeeds(c, needs, P(1150), false, false)) return;
        }
        if (Front(c)) {
            // One facility of kind 4 for each officer with one of these skills: three officers and
            // one facility allow two more.
            const int32_t skilled = ListCityOfficersWithSkill18Or19(db_, c);
            if (!Repeat(c, 20, P(883), [&] { return Affordable(Cost(20)) && Counts(c)[4] < skilled; })) return;
        }
        // The returned condition outlives this call, so type is captured by value; a reference to
        // the parameter would dangle.
        const auto affordable = [&](int32_t type) { return [this, type] { return Affordable(Cost(type)); }; };
        // The last step for the city, so the results of the closing Repeat calls are not needed.
        switch (city->Get(CityField::cityType)) {
            case 2: Repeat(c, 0, P(884), affordable(0)); break;
            case 1: Repeat(c, 5, P(885), affordable(5)); break;
            case 0:
                // AI districts at level 1 or below, or with the option at 0, put their money into
                // type 0. The rest, player districts included, build barracks as long as food
                // allows.
                if (!algo_.IsPlayerDistrict() && (GetForceAiLevel(db_, force) <= 1 || GetAiOption(db_) == 0))
                    Repeat(c, 0, P(886), affordable(0));
                else
                    Repeat(c, 10, P(887), [&] { return Affordable(Cost(10)) && FoodShortfall() + Quota() <= 0; });
                break;
            default:
                // Repeat also returns true when its condition fails at once, so a city that
                // already has enough workshops moves on to the next kind.
                if (!Repeat(c, 15, P(888), [&] { return Affordable(Cost(15)) && Counts(c)[3] < P(896); })) return;
                if (!Repeat(c, 20, P(889),
                            [&] { return Affordable(Cost(20)) && ComputeKind4FacilityQuota(db_, force) > 0; }))
                    return;
                Repeat(c, 35, P(890), affordable(35));
                break;
        }
    }

    CStrategyKensetsuAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    ConstructionOrderRoutine routine_;
    // A cached value, accurate as of the last RefreshIncome; Affordable adds it to gold that is
    // read live.
    int64_t netIncome_ = 0;
};

}  // namespace

// Returns the routine in force until now, with the default filled in, so the result is not null
// and can be passed back to restore it. Passing null brings the default back.
ConstructionOrderRoutine CStrategyKensetsuAlgo::SetOrderRoutine(ConstructionOrderRoutine routine) {
    const ConstructionOrderRoutine old = routine_ ? routine_ : &StartFacilityConstruction;
    routine_ = routine;
    return old;
}

int32_t CStrategyKensetsuAlgo::OrderFacility(int32_t city, int32_t type, int32_t stage) {
    if (!GetDistrict() || !GetForce()) return -1;
    // Places one order through the same path as a full run, but without the tests of price and
    // delegation, which are up to the caller.
    ConstructionRun run(*this, routine_ ? routine_ : &StartFacilityConstruction);
    return run.Order(city, type, stage);
}

int32_t CStrategyKensetsuAlgo::Decide(IForceMap*) {
    if (!GetDistrict() || !GetForce()) return 0;
    ConstructionRun run(*this, routine_ ? routine_ : &StartFacilityConstruction);
    run.Run();
    // The result is 0 whatever was built, so it says nothing about success. Player districts are
    // not turned away at the top either; the delegation tests in the steps decide for them.
    return 0;
}

// Manufacture: every free workshop (kind 3) of the district gets an officer
// and a product the city or the force lacks; front cities come first.
#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/commands/facilities/FacilityPosting.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
constexpr int32_t kWorkshopKind = 3;
constexpr int32_t kNoProduct = -1;
// Size of the officer buffer that ListCityOfficers fills for one city.
constexpr int32_t kMaxOfficers = 1500;

// Officer sort keys.
constexpr int32_t kKeyId = 0;
constexpr int32_t kKeyBestAbility = 3;
constexpr int32_t kKeyIntelligence = 13;
constexpr int32_t kKeyBrightEnough = 59;
// Facility sort keys.
constexpr int32_t kHouseKeyId = 0;
constexpr int32_t kHouseKeyLevel = 5;
// City sort keys.
constexpr int32_t kCityKeyId = 0;
constexpr int32_t kCityKeyScore = 29;

// The workshops and officers still free in one city. Only the first facilityCount and officerCount
// entries count; what lies behind them is left over from earlier use.
struct CityWork {
    std::array<int32_t, kHouseSlotsPerCity> facilities{};
    int32_t facilityCount = 0;
    std::array<int32_t, kMaxOfficers> officers{};
    int32_t officerCount = 0;

    void DropFacility(int32_t id) { Drop(facilities, facilityCount, id); }
    void DropOfficer(int32_t id) { Drop(officers, officerCount, id); }
    template <std::size_t N>
    static void Drop(std::array<int32_t, N>& list, int32_t& count, int32_t id) {
        for (int32_t i = 0; i < count; ++i)
            if (list[At(i)] == id) {
                // Closes the gap by shifting, which keeps the order of the rest. An id that is not
                // in the list changes nothing, so callers may drop an officer without checking
                // that he was listed.
                for (int32_t j = i + 1; j < count; ++j) list[At(j - 1)] = list[At(j)];
                --count;
                return;
            }
    }
};

class ManufactureRun {
public:
    // Dereferences the district at once, so the caller must have made sure there is one.
    explicit ManufactureRun(CStrategySeizouAlgo& algo) : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()) {}

    void Run() {
        std::array<int32_t, 40> cities{};
        int32_t n = 0;
        for (int32_t i = 0; i < district_.GetCityCount() && n < 40; ++i) {
            const CCity* c = district_.GetCity(i);
            // This first Collect only tests whether the city has work to do. Its lists are
            // overwritten by the next city, which is why each city is collected again before
            // WorkCity.
            if (!c || !Collect(*c, scratch_)) continue;
            cities[At(n++)] = c->GetId();
            SetCitySortKey(Front(c->GetId()) ? 0 : 1, c->GetId());
        }
        static constexpr std::array<int32_t, 2> kKeys{kCityKeyScore, kCityKeyId};
        static constexpr std::array<int32_t, 2> kUp{0, 0};
        SortCityList(db_, std::span<int32_t>(cities.data(), At(n)), kKeys, kUp);
        // The sort is descending and the walk goes backwards, so front cities (value 0) come first
        // and lower ids lead. With front cities 3 and 7 and rear city 1 the sorted list is 1, 7, 3
        // and the work order 3, 7, 1.
        for (int32_t i = n - 1; i >= 0; --i) {
            const CCity* c = FindCity(db_, cities[At(i)]);
            if (c && Collect(*c, scratch_)) WorkCity(*c, scratch_);
        }
    }

private:
    bool Front(int32_t city) const {
        const StrategyAiManager* m = algo_.GetManager();
        return m && city >= 0 && city < kAiCities && m->WorkRecord().hostileBorder[At(city)] != 0;
    }
    bool Delegated(int32_t product) const { return algo_.IsTaskDelegated(GetDistrictOrderForAmount(product)); }
    bool Allowed(const CCity& city, int32_t product) const {
        int32_t tech = -1;
        CityGetResource(city, product, &tech, nullptr, nullptr);
        // A product that names no technology keeps the -1 set above and is open to every city.
        return tech < 0 || CityCanUseTech(db_, city, tech);
    }
    bool Needs(int32_t city, int32_t product) const { return algo_.GetCityResourceNeed(product, city, 0, nullptr) > 0; }

    // The city's built workshops and free officers; false when either list is empty.
    bool Collect(const CCity& city, CityWork& w) {
        w.facilityCount = 0;
        const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db_, city, s);
            // A workshop still under construction has build state 0 and is left out.
            if (h && h->GetHouseKind() == kWorkshopKind && h->Get(HouseField::buildState) != 0)
                w.facilities[At(w.facilityCount++)] = city.GetId() * kHouseSlotsPerCity + s;
        }
        if (w.facilityCount == 0) return false;
        w.officerCount = ListCityOfficers(db_, city.GetId(), w.officers, 0, 1, 0);
        return w.officerCount > 0;
    }

    // A front city looks at its own needs, any other city mainly at those of the force, and
    // products 0 and 1 are made in front cities only. The first product in the fixed order that is
    // delegated, permitted and needed wins, with product 2 as the last resort.
    int32_t ChooseProduct(const CCity& city, bool allowProduct1) const {
        const int32_t c = city.GetId();
        static constexpr std::array<int32_t, 4> kGoods{5, 4, 3, 6};
        if (Front(c)) {
            const int32_t v9 = decision::ForceTechValue(db_, algo_.GetForceId(), 9);
            if (v9 > 2 && allowProduct1 && Delegated(1) && Needs(c, 1)) return 1;
            // With a value v9 of 1 or 2 product 0 is possible and product 1 is not. From 3 on
            // product 1 takes over, and product 0 remains only for a player district. At 0 both
            // are out.
            if ((algo_.IsPlayerDistrict() || v9 < 3) && v9 > 0 && Delegated(0) && Needs(c, 0)) return 0;
            for (const int32_t p : kGoods)
                if (Delegated(p) && Allowed(city, p) && Needs(c, p)) return p;
            if (Delegated(2) && Needs(c, 2)) return 2;
            return kNoProduct;
        }
        const int32_t force = algo_.GetForceId();
        for (const int32_t p : kGoods)
            if (Delegated(p) && Allowed(city, p) && algo_.ForceCityNeedsResource(force, p)) return p;
        if (Delegated(2) && algo_.ForceCityNeedsResource(force, 2)) return 2;
        const StrategyAiManager* m = algo_.GetManager();
        const bool rear = m && m->WorkRecord().tableA[At(c)] != 0;
        if (Delegated(2) && rear && Needs(c, 2)) return 2;
        return kNoProduct;
    }

    // Existing orders: one at the officer's current cost is released and the
    // workshop chosen anew; an older one stays.
    void ReviewOrders(CityWork& w) {
        // Runs backwards because DropFacility shifts the later entries down; those have been
        // visited already, so none is skipped.
        for (int32_t i = w.facilityCount - 1; i >= 0; --i) {
            const int32_t id = w.facilities[At(i)];
            const CHouse* h = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
            const CActionUnit* unit = h ? h->GetOfficerActionUnit() : nullptr;
            if (!unit || unit->GetCommand() != kCommandMakeWeapons) continue;
            const int32_t officer = h->WorkerId();
            const int32_t product = unit->Get(ActionUnitField::target);
            bool release = false;
            // The product indexes the cost table of 7 entries, so it is checked before use. If it
            // or the officer is not valid, release stays false and the order is left alone.
            if (!IsFieldNone(ActionUnitField::target, product) && product >= 0 && product < 7 && FindPerson(db_, officer)) {
                std::array<int32_t, 7> costs{};
                ComputeCommandCostTable(db_, costs, officer);
                // Turns left equal to the full cost means the order has not advanced yet. The cost
                // is limited to 0 to 31 before comparing, so a cost of 40 matches 31 turns left.
                release = unit->Get(ActionUnitField::turnsLeft) == std::clamp(costs[At(product)], 0, 31);
            }
            if (release) {
                // The order goes out with officer -1, and both workshop and officer stay in the
                // lists, so the loop in WorkCity can assign them afresh.
                IssueProductionOrder(db_, {id, -1, product, 0});
            } else {
                w.DropFacility(id);
                w.DropOfficer(officer);
            }
        }
    }

    // Orders are reviewed first so that workshops and officers in continuing production are gone
    // from the lists before anything is assigned. Each pass of the loop then uses up one workshop
    // and one officer, which bounds it by the shorter list.
    void WorkCity(const CCity& city, CityWork& w) {
        ReviewOrders(w);
        bool allowProduct1 = true;
        int32_t product = kNoProduct;
        bool choose = true;
        while (w.facilityCount > 0 && w.officerCount > 0) {
            if (choose) product = ChooseProduct(city, allowProduct1);
            if (product == kNoProduct) return;
            const bool cheap = product == 0 || product == 1;
            // The workshop: lowest level first for products 0 and 1, else highest.
            static constexpr std::array<int32_t, 2> kHouseKeys{kHouseKeyLevel, kHouseKeyId};
            const std::array<int32_t, 2> houseUp{cheap ? 1 : 0, 1};
            SortHouseList(db_, std::span<int32_t>(w.facilities.data(), At(w.facilityCount)), kHouseKeys, houseUp);
            const int32_t facility = w.facilities[0];
            // The officer: bright enough first, then the least able for 0 and
            // 1, else the most intelligent, then the lowest id.
            const std::array<int32_t, 3> keys{kKeyBrightEnough, cheap ? kKeyBestAbility : kKeyIntelligence, kKeyId};
            const std::array<int32_t, 3> up{0, cheap ? 1 : 0, 1};
            SortPersonList(db_, std::span<int32_t>(w.officers.data(), At(w.officerCount)), keys, up);
            const int32_t officer = w.officers[0];
            // A refused order ends the city's turn. Neither list has shrunk at this point, so
            // going on could pick the same pair again without end.
            if (!IssueProductionOrder(db_, {facility, officer, product, 0})) return;
            w.DropFacility(facility);
            w.DropOfficer(officer);
            // Only a front city that just made product 0 or 1 chooses again, this time without
            // product 1; in all other cases the product stays for the remaining workshops.
            // Example: the first workshop makes product 1, the second choice gives 5, and every
            // later workshop also makes 5.
            choose = Front(city.GetId()) && cheap;
            if (choose) allowProduct1 = false;
        }
    }

    CStrategySeizouAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    CityWork scratch_;
};

}  // namespace

int32_t CStrategySeizouAlgo::Decide(IForceMap*) {
    // Must come before the run is built, because its constructor relies on the district. The
    // result is 0 on every path, whether or not orders were issued.
    if (!GetDistrict() || !GetForce()) return 0;
    if (!IsBuildingDelegated(0) || !IsPastOpeningMonths(Db(), GetAdjustParamValue(113))) return 0;
    ManufactureRun run(*this);
    run.Run();
    return 0;
}

// Extension: raises facilities of the district one level at a time while the
// money lasts: money facilities when the district lacks money, then what the
// city types and technology plans call for, then front-line facilities.
#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
int32_t P(int i) { return GetAdjustParamValue(i); }

// Capacity of candidates_. Collect stops adding at this number, so further facilities are left out
// of the stage instead of overrunning the array.
constexpr int32_t kMaxCandidates = 480;
// Facility sort keys.
constexpr int32_t kKeySlot = 0;
constexpr int32_t kKeyHasWorker = 2;
constexpr int32_t kKeyLevel = 5;
constexpr int32_t kKeyLevel1 = 14;
constexpr int32_t kKeyMatch = 17;
constexpr int32_t kKeyNeed = 18;
// The facility key that marks each kind 0-7.
constexpr std::array<int32_t, kFacilityKinds> kKindKey{6, 7, 8, 13, 9, 11, 10, 12};

// True for a finished facility with no upgrade running and a base level of at most 4, so a
// facility at level 5 is never a candidate.
bool IsExtensible(const CHouse& h) {
    return !h.IsEmpty() && h.Get(HouseField::buildState) != 0 && h.Get(HouseField::upgradeTurns) == 0 &&
           h.GetBaseLevel() <= 4;
}

// State of a single decision, built afresh by each Decide. The three stages share candidates_, the
// quotas and the need and have tables, so what an earlier stage orders changes how a later one
// ranks and filters.
class ExtensionRun {
public:
    // Dereferences the district at once, so the caller must have checked that there is one.
    explicit ExtensionRun(CStrategyZouchikuAlgo& algo) : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()) {}

    int32_t Run() {
        if (!algo_.PassesActivityRoll() || !algo_.PassesAiLevelRoll()) return 0;
        // The tests here use kNoIncome because the district's balance is worked out only by
        // RefreshIncome further down.
        if (!algo_.HasDistrictMoney(std::max<int64_t>(P(125), Cost(1))) || !algo_.HasMoneyWithIncome(CStrategyBaseAlgo::kNoIncome, P(125)))
            return 0;
        std::array<int32_t, 1500> officers{};
        haveOfficers_ = ListForceEligibleOfficers(db_, algo_.GetForceId(), officers) > 0;
        const AiWorkRecord* w = Work();
        researchBelowCap_ = w && w->kind5LevelTotal < P(502);
        // Quotas, needs and income must all be ready before the first stage, since the filters and
        // the sorting read them.
        ComputeQuotas();
        ComputeNeeds();
        RefreshIncome();
        Stage1();
        if (Affordable(P(126))) Stage2();
        // A 0 here does not mean that nothing was ordered: the first two stages may already have
        // started upgrades. Likewise, 1 says only that the third stage was reached.
        if (!PassesBothMoneyTests(P(127))) return 0;
        Stage3();
        return 1;
    }

private:
    const AiWorkRecord* Work() const { return algo_.GetManager() ? &algo_.GetManager()->WorkRecord() : nullptr; }
    // Without a manager there is no work record, and no city counts as front line.
    bool Front(int32_t c) const {
        const AiWorkRecord* w = Work();
        return w && c >= 0 && c < kAiCities && w->hostileBorder[At(c)] != 0;
    }
    // An unknown type costs INT32_MAX, which puts it out of reach of ordinary funds. The 64-bit
    // result leaves room for Price to add a reserve without overflow.
    int64_t Cost(int32_t type) const {
        const CHouseDesign* d = type >= 0 && type < 40 ? db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(type)) : nullptr;
        return d ? d->Get(HouseDesignField::cost) : INT32_MAX;
    }
    void RefreshIncome() { netIncome_ = NegotiationQuery::DistrictGoldBalance(db_, district_.GetId()); }
    // Both tests must hold: the money in hand, and the money judged together with netIncome_. The
    // latter is only as fresh as the last RefreshIncome.
    bool Affordable(int64_t amount) const { return algo_.HasDistrictMoney(amount) && algo_.HasMoneyWithIncome(netIncome_, amount); }
    bool PassesBothMoneyTests(int64_t amount) const { return Affordable(amount); }
    // The next level is the design with the following id: a facility of design 12 is priced at the
    // cost of design 13. On top comes a reserve that has to remain, P(125) in the first stage and
    // P(126) in the others.
    int64_t Price(const CHouse& h, int32_t stage) const {
        return Cost(h.Get(HouseField::designId) + 1) + (stage == 1 ? P(125) : P(126));
    }

    // Counts over all cities of the force, not just this district's, so districts share the same
    // limits.
    void ComputeQuotas() {
        std::array<int32_t, 40> cities{};
        const int32_t n = ListForceCityIds(db_, algo_.GetForceId(), cities);
        int64_t kind4 = 0;
        int64_t kind5Pending = 0;
        for (int32_t i = 0; i < n; ++i) {
            const CCity* city = FindCity(db_, cities[At(i)]);
            const int32_t slots = city ? std::clamp(city->Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity) : 0;
            for (int32_t s = 0; s < slots; ++s) {
                const CHouse* h = CityFacility(db_, *city, s);
                if (!h || h->IsEmpty()) continue;
                const bool pending = h->Get(HouseField::buildState) == 0 || h->Get(HouseField::upgradeTurns) != 0;
                // A kind 4 facility under construction or upgrade counts 1 whatever its level; a
                // finished one counts its level. Finished ones at levels 2 and 1 plus one in
                // progress give 4, so with P(705) at 20 and P(704) at 3 the quota would be 20 - 3
                // * 4 = 8.
                if (h->GetHouseKind() == 4) kind4 += pending ? 1 : (h->Get(HouseField::buildState) != 0 ? h->GetBaseLevel() : 0);
                if (h->GetHouseKind() == 5 && pending) ++kind5Pending;
            }
        }
        const AiWorkRecord* w = Work();
        quota4_ = static_cast<int64_t>(P(705)) - static_cast<int64_t>(P(704)) * kind4;
        quota5_ = static_cast<int64_t>(P(502)) - kind5Pending - (w ? w->kind5LevelTotal : 0);
    }

    // Asked only for facilities that a technology need calls for. Kinds 4 and 5 have no task of
    // their own and fall to the default, which leaves them to the player in a player's district.
    bool KindDelegated(int32_t kind, bool b3) const {
        switch (kind) {
            case 0: return algo_.IsTaskDelegated(6);
            case 1: return algo_.IsTaskDelegated(7);
            case 2: return algo_.IsTaskDelegated(4);
            case 3: return b3;
            case 6: return algo_.IsTaskDelegated(1);
            case 7: return algo_.IsTaskDelegated(5);
            default: return !algo_.IsPlayerDistrict();
        }
    }

    // Need (level sums the technologies ask for) and have per city and kind,
    // once per run: have then rises with every extension ordered.
    void ComputeNeeds() {
        for (int32_t i = 0; i < district_.GetCityCount(); ++i) {
            const CCity* city = district_.GetCity(i);
            const int32_t c = city ? CityIndex(db_, *city) : -1;
            if (c < 0) continue;
            need_[At(c)].fill(0);
            CityTechNeeds wanted, priority, planned;
            const bool a = GetWantedCityTech(db_, c, &wanted);
            const bool b = GetPriorityCityTech(algo_, c, &priority);
            const bool p = PlanCityTechFacilities(algo_, c, false, &planned);
            for (int32_t k = 0; k < kFacilityKinds; ++k) {
                // The three sources overlap, so the largest demand counts and not their sum: 2, 3
                // and 1 levels give a need of 3. A source whose call returned false is ignored.
                int32_t v = 0;
                if (a) v = std::max(v, wanted.levels[At(k)]);
                if (b) v = std::max(v, priority.levels[At(k)]);
                if (p) v = std::max(v, planned.levels[At(k)]);
                need_[At(c)][At(k)] = v;
                have_[At(c)][At(k)] = CitySumFacilityLevels(db_, *city, k, 0);
            }
        }
    }

    // Refills candidates_ from the start with the district's facilities that pass pick.
    // IsExtensible is tested first, so a pick that keeps its own counts, as in Stage2, sees only
    // facilities that can be raised.
    template <class Pick>
    void Collect(Pick pick) {
        count_ = 0;
        for (int32_t i = 0; i < district_.GetCityCount(); ++i) {
            const CCity* city = district_.GetCity(i);
            const int32_t c = city ? CityIndex(db_, *city) : -1;
            if (c < 0) continue;
            const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
            for (int32_t s = 0; s < slots && count_ < kMaxCandidates; ++s) {
                const CHouse* h = CityFacility(db_, *city, s);
                // City and slot are packed into one facility id; Extend gets the city back by
                // dividing by kHouseSlotsPerCity.
                if (h && IsExtensible(*h) && pick(*city, *h)) candidates_[At(count_++)] = c * kHouseSlotsPerCity + s;
            }
        }
    }

    // Raises kind 0 only, and only while the district is estimated to run short of gold.
    void Stage1() {
        if (!algo_.IsTaskDelegated(6) || EstimateGoldShortfall(db_, district_.GetId()) <= 0) return;
        Collect([&](const CCity&, const CHouse& h) { return h.GetHouseKind() == 0 && Affordable(Price(h, 1)); });
        Extend(1);
    }

    void Stage2() {
        const bool d6 = algo_.IsTaskDelegated(6), d7 = algo_.IsTaskDelegated(7), d4 = algo_.IsTaskDelegated(4);
        const bool d5 = algo_.IsTaskDelegated(5);
        const bool b3 = algo_.IsBuildingDelegated(1);
        const bool q4 = quota4_ > 0;
        // Looser than Affordable: either money test is enough, and a player's district passes
        // regardless. Where m is false, kinds 0, 1 and 2 are raised only in cities of the matching
        // type.
        const bool m = algo_.IsPlayerDistrict() || algo_.HasDistrictMoney(P(127)) || algo_.HasMoneyWithIncome(netIncome_, P(127));
        if (!d6 && !d7 && !d4 && !haveOfficers_) return;
        std::array<int32_t, 40> list{};
        const int32_t listed5 = ListCitiesWithManyKind5Facilities(algo_, list);
        const auto inKind5List = [&](int32_t c) {
            for (int32_t i = 0; i < listed5; ++i)
                if (list[At(i)] == c) return true;
            return false;
        };
        // Levels already promised to earlier candidates, per city and kind. With a need of 3 and a
        // have of 1, the first two facilities of that kind enter here, and a third must qualify
        // through the switch below.
        std::array<std::array<int32_t, kFacilityKinds>, kAiCities> listed{};
        Collect([&](const CCity& city, const CHouse& h) {
            const int32_t c = CityIndex(db_, city);
            const int32_t k = h.GetHouseKind();
            if (c < 0 || k < 0 || k >= kFacilityKinds) return false;
            const int32_t type = city.Get(CityField::cityType);
            const bool type45 = type == 4 || type == 5;
            const bool w = CityHasWantedTech(db_, c) || type45;
            if (need_[At(c)][At(k)] - have_[At(c)][At(k)] - listed[At(c)][At(k)] > 0 && KindDelegated(k, b3)) {
                ++listed[At(c)][At(k)];
                return true;
            }
            switch (k) {
                case 0: return d6 && (m || type == 2);
                case 1: return d7 && (m || type == 1);
                case 2: return d4 && (m || type == 0);
                case 7: return d5 && city.Get(CityField::publicOrder) < P(894);
                case 4: return q4 && (Front(c) || type45);
                case 3: return b3 && (!m || w) && IsHouseWorkerInActionUnit(db_, h);
                case 5:
                    if (!haveOfficers_) return false;
                    // In a listed city the quota is not consulted, but facilities stop being
                    // candidates at level 3. Elsewhere the quota and the city type decide.
                    if (inKind5List(c)) return h.GetBaseLevel() < 3;
                    return quota5_ >= 1 && type45;
                default: return false;
            }
        });
        Extend(2);
    }

    void Stage3() {
        // The digits in f7, f6 and f5 are facility kinds, whereas d4 to d7 in Stage2 are task
        // numbers: kind 7 goes with task 5 and kind 6 with task 1.
        const bool f7 = algo_.IsTaskDelegated(5), f6 = algo_.IsTaskDelegated(1);
        const bool f5 = researchBelowCap_ && quota5_ != 0;
        const bool m = algo_.IsPlayerDistrict() || algo_.HasDistrictMoney(P(127)) || algo_.HasMoneyWithIncome(netIncome_, P(127));
        Collect([&](const CCity& city, const CHouse& h) {
            const int32_t c = CityIndex(db_, city);
            const int32_t type = city.Get(CityField::cityType);
            const bool out = IsHouseWorkerInActionUnit(db_, h);
            switch (h.GetHouseKind()) {
                case 7: return f7 && (m || type == 4 || type == 5) && (out || city.Get(CityField::publicOrder) < 1000);
                case 4: return Front(c) && out;
                case 6: return Front(c) && f6 && out;
                case 5: return Front(c) && f5 && out;
                default: return false;
            }
        });
        Extend(3);
    }

    // Orders the candidates and extends the last one until none is left.
    void Extend(int32_t stage) {
        while (count_ > 0) {
            // The keys are rewritten on every pass because have_ rises after an order, so a
            // facility that was needed a moment ago may no longer be.
            for (int32_t i = 0; i < count_; ++i) {
                const int32_t id = candidates_[At(i)];
                const CHouse* h = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(id));
                const int32_t c = id / kHouseSlotsPerCity;
                const CCity* city = FindCity(db_, c);
                const int32_t k = h ? h->GetHouseKind() : -1;
                const int32_t type = city ? city->Get(CityField::cityType) : -1;
                const bool match = (k == 0 && type == 2) || (k == 1 && type == 1) || (k == 2 && type == 0) ||
                                   ((k == 7 || k == 5) && (type == 4 || type == 5)) || (k == 3 && CityHasWantedTech(db_, c));
                const bool needed = k >= 0 && k < kFacilityKinds && need_[At(c)][At(k)] - have_[At(c)][At(k)] > 0;
                SetHouseSortKeyA(match ? 1 : 0, id);
                SetHouseSortKeyB(needed ? 1 : 0, id);
            }
            // Exactly large enough: five fixed keys, up to two quota keys, eight kinds and the
            // slot make 16. Another key needs larger arrays.
            std::array<int32_t, 16> keys{};
            std::array<int32_t, 16> up{};
            int32_t nk = 0;
            const auto add = [&](int32_t key, int32_t ascending) {
                keys[At(nk)] = key;
                up[At(nk++)] = ascending;
            };
            // The pick is taken from the end of the list, so an ascending key favours high values
            // and a descending one low values: needed facilities are preferred, and lower levels
            // over higher ones.
            add(kKeyNeed, 1);
            add(kKeyHasWorker, 1);
            add(kKeyLevel1, 1);
            add(kKeyMatch, 1);
            add(kKeyLevel, 0);
            // While its quota lasts, a kind is ranked ahead of the fixed order of kinds below.
            // Once the quota is spent, it keeps only its place in that order.
            if (quota4_ > 0) add(kKindKey[4], 1);
            if (quota5_ > 0) add(kKindKey[5], 1);
            for (const int32_t k : {0, 1, 2, 3, 7, 5, 6, 4}) add(kKindKey[At(k)], 1);
            add(kKeySlot, 0);
            SortHouseList(db_, std::span<int32_t>(candidates_.data(), At(count_)),
                          std::span<const int32_t>(keys.data(), At(nk)), std::span<const int32_t>(up.data(), At(nk)));
            const int32_t chosen = candidates_[At(count_ - 1)];
            // Shrinking the list before the refilter guarantees that the loop ends, as nothing in
            // it adds candidates.
            --count_;
            const CHouse* h = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(chosen));
            // Read before the order is given, so the counts below use the kind the facility had
            // when it was chosen.
            const int32_t k = h ? h->GetHouseKind() : -1;
            StartHouseUpgrade(db_, chosen);
            const int32_t c = chosen / kHouseSlotsPerCity;
            if (k >= 0 && k < kFacilityKinds) ++have_[At(c)][At(k)];
            if (k == 4) --quota4_;
            if (k == 5) --quota5_;
            RefreshIncome();
            // Compacts the list in place, keeping the candidates whose price still passes with the
            // money and income left after this order. Writing at kept is harmless because it never
            // runs ahead of i.
            int32_t kept = 0;
            for (int32_t i = 0; i < count_; ++i) {
                const CHouse* other = db_.GetHouseElement().GetHouse(static_cast<uint32_t>(candidates_[At(i)]));
                if (other && Affordable(Price(*other, stage))) candidates_[At(kept++)] = candidates_[At(i)];
            }
            count_ = kept;
        }
    }

    CStrategyZouchikuAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    bool haveOfficers_ = false;
    bool researchBelowCap_ = false;
    int64_t quota4_ = 0;
    int64_t quota5_ = 0;
    int64_t netIncome_ = 0;
    std::array<int32_t, kMaxCandidates> candidates_{};
    int32_t count_ = 0;
    // Indexed by city, then kind. Cities outside the district stay at 0 in both tables.
    std::array<std::array<int32_t, kFacilityKinds>, kAiCities> need_{};
    std::array<std::array<int32_t, kFacilityKinds>, kAiCities> have_{};
};

}  // namespace

int32_t CStrategyZouchikuAlgo::Decide(IForceMap*) {
    // ExtensionRun relies on the district being present, so this check has to come before it is
    // constructed.
    if (!GetDistrict() || !GetForce()) return 0;
    ExtensionRun run(*this);
    return run.Run();
}

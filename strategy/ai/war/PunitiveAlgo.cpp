// Punitive war: the district's cities on which a foreign army marches answer
// it, the strongest first, when their troops (with a joining neighbour of the
// force) suffice and the officers they would send outweigh the foreign army's.
#include <algorithm>
#include <array>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortiePlanning.h"
#include "rules/sorting/MergeSort.h"
#include "strategy/ai/war/WarAlgos.h"
#include "strategy/ai/war/WarCommon.h"
#include "strategy/commands/sortie/SortieLaunch.h"

using namespace war;

namespace {

constexpr int32_t kPunitiveOfficers = kSortieIntercept;  // officers free for an interception
constexpr int32_t kPlanKind = 3;
constexpr int64_t kFoodGate = 50000;

// Made for one Decide call. Run sets the force id, gathers the sources and tries Answer on each in
// order. The constructor dereferences the district, so the caller must check it first, and the
// stored references must outlive the object.
class PunitiveRun {
public:
    explicit PunitiveRun(CStrategyToubatsuAlgo& algo) : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()) {
        // Without a manager work_ stays null: no city then counts as front, and nothing is held
        // back for front troops.
        if (algo.GetManager()) work_ = &algo.GetManager()->WorkRecord();
        month_ = db_.GetProgress(ProgressField::monthCounter);
        sources_.fill(-1);
    }

    int32_t Run() {
        const CForce* force = algo_.GetForce();
        if (!force) return 0;
        fid_ = force->GetId();
        if (algo_.IsPlayerDistrict() && !algo_.MatchesWarPolicy(true, false, true)) return 0;
        // Example: a rate of 120 asks for 60000 food, 120 * 50000 / 100.
        if (DistrictFood(db_, district_.GetId()) < ForceRate(db_, fid_, 1) * kFoodGate / 100) return 0;
        CollectSources();
        int32_t launched = 0;
        for (int32_t i = 0; i < count_; ++i) {
            // Tested again because an earlier answer may have used this city as its joining
            // neighbour; its slot then reads -1.
            const CCity* c = FindCity(db_, sources_[At(i)]);
            if (c && IsSource(*c) && Answer(*c)) ++launched;
        }
        return launched;
    }

private:
    bool Front(int32_t c) const { return work_ && c >= 0 && c < kCities && work_->hostileBorder[At(c)] != 0; }
    int64_t Keep(int32_t c) const { return Front(c) ? P(31) : 0; }

    bool IsSource(const CCity& c) const {
        // Troops must reach P(96) after the front reserve is set aside, so Answer starts with at
        // least that many of its own.
        return CityForeignerGunzei(db_, c) && c.Get(CityField::troops) >= P(96) + Keep(c.GetId()) &&
               FreeOfficers(db_, c.GetId(), kPunitiveOfficers, {}) >= 1 && !CityIsForceUnderHisaku6(db_, c);
    }

    // The threatened cities, the most troops first, then the lower id.
    void CollectSources() {
        for (int32_t i = 0; i < district_.GetCityCount(); ++i)
            if (const CCity* c = district_.GetCity(i); c && IsSource(*c)) sources_[At(count_++)] = c->GetId();
        // The comparator dereferences FindCity unchecked; it relies on the list holding only ids
        // just taken from existing cities.
        StableSortBy(std::span<int32_t>(sources_.data(), At(count_)), [this](int32_t a, int32_t b) {
            const int64_t ta = FindCity(db_, a)->Get(CityField::troops), tb = FindCity(db_, b)->Get(CityField::troops);
            if (ta != tb) return ta > tb ? -1 : 1;
            return a < b ? -1 : (a > b ? 1 : 0);
        });
    }

    // The troops the district's food can still carry.
    int64_t FoodLimit() const {
        const int64_t front =
            work_ ? std::min(work_->forceFrontTroops[At(fid_)], work_->forceAttackableTroops[At(fid_)]) : 0;
        // Food needed by the front is deducted. Example: rate 100, front 20000 and P(93) of 50
        // take off 10000. The result may be negative.
        return FoodInTroops(db_, district_.GetId(), fid_, 1) - P(93) * (ForceRate(db_, fid_, 0) * front / 100) / 100;
    }

    // The combat value of the officers of the first `units` entries.
    static int64_t Strength(CGameData& db, std::span<const int32_t> officers) {
        int64_t sum = 0;
        for (const int32_t o : officers) sum += GetSortieRating(db, o, 0);
        return sum;
    }
    // Entries of unitIds outside the officer range are skipped and the rest packed together, so
    // empty slots add nothing to the sum.
    int64_t ForeignStrength(const CForeignerGunzei& army) const {
        std::array<int32_t, CForeignerGunzei::kUnitSlots> officers{};
        int32_t n = 0;
        for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s) {
            const int32_t unit = army.Get(ForeignerGunzeiField::unitIds, s);
            if (unit >= 0 && unit < kMaxOfficers) officers[At(n++)] = unit;
        }
        return Strength(db_, std::span<const int32_t>(officers.data(), At(n)));
    }

    // Every refusal comes before the stamps and the change to sources_, so a city that fails
    // leaves the list as it was.
    bool Answer(const CCity& c) {
        const CForeignerGunzei* army = CityForeignerGunzei(db_, c);
        if (!army) return false;
        const std::array<int32_t, kCities> excluded{};
        const JoiningCity joining = FindJoiningCity(db_, fid_, c, c, excluded, {false, true, 0});
        const int64_t limit = FoodLimit();
        const int64_t own = c.Get(CityField::troops) - Keep(c.GetId());
        // Example: own 10000, joining 5000 and limit 14000 give attack 14000 and alone 10000. The
        // joining troops help to pass the next test, but the units below are composed from alone.
        const int64_t attack = std::min(joining.troops + own, limit);
        const int64_t alone = std::min(own, limit);
        if (attack < P(802) * army->Get(ForeignerGunzeiField::amount14) / 100) return false;

        // Composition from the city's own troops.
        std::array<int32_t, kMaxOfficers> officers{};
        int32_t n = std::min(FreeOfficers(db_, c.GetId(), kPunitiveOfficers, officers), kMaxOfficers);
        if (n < 1) return false;
        const int64_t p96 = Divisor(96);
        const int64_t troops = std::max(alone, P(96));
        // Example: alone and troops 12000, p96 3000, three officers and P(53) of 5 give min(4, 4,
        // 3, 5) = 3 units. The outer max keeps one unit when food pushes alone below p96.
        const int64_t units =
            std::max<int64_t>(1, std::min({alone / p96, troops / p96, static_cast<int64_t>(n), P(53)}));
        SortiePlan plan;
        plan.unitCount = static_cast<int32_t>(std::min<int64_t>(units, kSortieUnitSlots));
        plan.troops = Clamp32(troops);
        PlanSortie(db_, &c, &n, kPlanKind, &c, std::span<int32_t>(officers.data(), At(n)), plan, 0, nullptr, 0);
        // The unit count is read back after PlanSortie and bounded by officers and slots, since it
        // sizes the reads of both arrays.
        const int32_t served = std::clamp(plan.unitCount, 0, std::min(n, kSortieUnitSlots));
        if (served <= 0) return false;
        const int64_t ours = Strength(db_, std::span<const int32_t>(officers.data(), At(served)));
        // Example: with P(1180) at 80 and a foreign strength of 500, ours must be at least 400.
        if (ours < P(1180) * ForeignStrength(*army) / 100) return false;

        PunitiveOrder order;
        InitPunitivePlan(order);
        for (int32_t i = 0; i < served; ++i)
            order.units[At(i)] = {officers[At(i)], plan.unitTypes[At(i)], plan.unitTroops[At(i)], 0};
        // Source and target are the same city: the army sets out to defend its own place.
        order.sourceCity = c.GetId();
        order.targetCity = c.GetId();
        order.reinforcementCity = joining.city;
        order.armyA = army->GetIndex();
        order.targetForce = army->GetForeignForceId(db_);
        order.reserveTroops = plan.reserve;
        order.strategist = plan.planUser;
        order.kind = kSortieIntercept;
        if (LaunchPunitiveExpedition(db_, order) < 0) return false;

        StampAvailability(db_, c.GetId(), month_);
        // The helper is stamped one month later than the answering city. Writing -1 over its
        // entry, without erasing it, keeps the positions Run is still looping over.
        if (joining.city >= 0) {
            StampAvailability(db_, joining.city, static_cast<int64_t>(month_) + 1);
            std::replace(sources_.begin(), sources_.end(), joining.city, -1);
        }
        return true;
    }

    CStrategyToubatsuAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    AiWorkRecord* work_ = nullptr;
    int32_t fid_ = -1;
    int32_t month_ = 0;
    std::array<int32_t, kCities> sources_{};
    int32_t count_ = 0;
};

}  // namespace

int32_t CStrategyToubatsuAlgo::Decide(IForceMap* /*map*/) {
    // PunitiveRun dereferences the district in its constructor, so this test has to come first.
    if (!GetDistrict()) return 0;
    PunitiveRun run(*this);
    return run.Run();
}

// Sets only the sortie and punitive war slots; the rest of the array is left untouched.
void CreateWarAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    out[kAlgoSortie] = std::make_unique<CStrategyShutsujinAlgo>();
    out[kAlgoPunitiveWar] = std::make_unique<CStrategyToubatsuAlgo>();
}

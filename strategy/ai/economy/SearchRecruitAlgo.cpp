// Search and recruitment: for one district, the talent facilities (kind 6)
// of each city with free officers are staffed to recruit the persons the
// city could win, to search for undiscovered persons or unowned treasures,
// or released when there is nothing to do; a city that has persons to win
// but no talent facility orders one. An AI district may first have its force
// start the recruitment plan, when someone worth winning is within reach.
#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/ForceLevelMemo.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/plans/HisakuExecution.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
int32_t P(int i) { return GetAdjustParamValue(i); }

constexpr int32_t kTalentKind = 6;
constexpr int32_t kTalentType = 30;
constexpr int32_t kMaxOfficers = 1500;
constexpr int32_t kRecruitSkill = 6;
constexpr int32_t kSearchSkill = 5;
constexpr int32_t kRecruitPlan = 0;
// Officer sort keys.
constexpr int32_t kKeyId = 0;
constexpr int32_t kKeyScore = 55;
constexpr int32_t kKeyJudgement = 57;
// Facility sort keys.
constexpr int32_t kHouseKeyId = 0;
constexpr int32_t kHouseKeyLevel = 5;

// What the talent facilities of a city are staffed for.
enum class StaffFor : int32_t { Search = 0, Treasures = 1, Skilled = 2, Recruit = 3 };

class SearchRecruitRun {
public:
    explicit SearchRecruitRun(CStrategyTouyouTansakuAlgo& algo)
        : algo_(algo), db_(algo.Db()), district_(*algo.GetDistrict()), force_(*algo.GetForce()) {
        admissible_.fill(-1);
    }

    int32_t Run(IForceMap* map) {
        std::array<int32_t, 40> cities{};
        int32_t n = 0;
        for (int32_t i = 0; i < district_.GetCityCount() && n < 40; ++i)
            if (const CCity* c = district_.GetCity(i); c && ListCityOfficers(db_, c->GetId(), {}, 0, 0, 0) > 0)
                cities[At(n++)] = c->GetId();
        if (n == 0) return 0;
        TryRecruitmentPlan(map);
        int32_t done = 0;
        for (int32_t i = n - 1; i >= 0; --i) done += WorkCity(cities[At(i)]);
        return done;
    }

private:
    // --- the recruitment plan ---------------------------------------------------------------------
    // Whether a serving officer of the force with the recruiting skill stands
    // in a city of the force next to the city.
    bool RecruiterNextTo(const CCity& city) const {
        for (int32_t k = 0; k < CityField::neighbours.count; ++k) {
            const CCity* n = FindCity(db_, city.Get(CityField::neighbours, k));
            if (!n || CityForceId(db_, *n) != force_.GetId()) continue;
            for (int32_t i = 0; i < n->GetOfficerCount(CityOfficerList::Serving); ++i)
                if (const CPerson* p = n->GetOfficer(CityOfficerList::Serving, i); p && p->HasSkill(kRecruitSkill))
                    return true;
        }
        return false;
    }

    bool NextToForceCity(const CCity& city) const {
        for (int32_t k = 0; k < CityField::neighbours.count; ++k) {
            const CCity* n = FindCity(db_, city.Get(CityField::neighbours, k));
            if (n && CityForceId(db_, *n) == force_.GetId()) return true;
        }
        return false;
    }

    bool RulerWins(int32_t ruler, int32_t person) const {
        int32_t score = 0;
        EvaluateRecruitChance(db_, ruler, person, &score, nullptr, 0);
        return score > 0;
    }

    // Someone the plan could win: a free person outside the district whom the
    // ruler would win and no recruiter of the force stands next to, an officer
    // of another force next to the force's cities whom the ruler would win, or
    // the officer the force may win over when it has the plan's skill; the
    // district must be able to take him, and he must be worth it unless the
    // force has points to spare.
    bool HasPlanTarget() {
        ForgetStipendTest();
        // Only reads: the forces' fame stays what it was.
        const CForceLevelMemo fame(db_);
        const int32_t fid = force_.GetId();
        const int32_t ruler = force_.Get(ForceField::ruler);
        const int32_t defector = ForceHasHisakuSkill(db_, kRecruitPlan, fid) ? FindDefectionCandidate(db_, fid) : -1;
        const bool rich = force_.GetState(ForceStateField::hisakuPoints) >= P(1166);
        for (uint32_t i = 0; i < CPersonElement::kCapacity; ++i) {
            const CPerson* p = db_.GetPersonElement().GetPerson(i);
            if (!p || p->IsDead()) continue;
            const CCity* city = FindCity(db_, p->GetCityId());
            if (!city) continue;
            const int32_t id = p->GetId();
            bool reachable = false;
            if (p->IsFree())
                reachable = city->Get(CityField::district) != district_.GetId() && !RecruiterNextTo(*city) &&
                            RulerWins(ruler, id);
            else if (p->IsServing() && p->GetForceId() != fid)
                reachable = id == defector || (NextToForceCity(*city) && RulerWins(ruler, id));
            if (!reachable || !CanAdmit(id)) continue;
            if (rich || IsValuableRecruit(db_, district_.GetId(), id)) return true;
        }
        return false;
    }

    void TryRecruitmentPlan(IForceMap* map) {
        const int32_t fid = force_.GetId();
        if (algo_.IsPlayerDistrict() || ClassifyForceStance(db_, fid, 0) != 0) return;
        if (!algo_.IsHisakuCooldownOver() || !algo_.IsHisakuReady()) return;
        std::array<int32_t, 60> values{};
        std::array<int32_t, 60> users{};
        CollectHisakuCandidates(db_, fid, values, users, 1, {1, 1, 1, 1}, {});
        const int32_t user = users[At(kRecruitPlan)];
        if (user < 0 || !HasPlanTarget()) return;
        const int64_t month = db_.GetProgress(ProgressField::monthCounter);
        if (!CanForceRunHisaku(db_, user, fid, kRecruitPlan)) {
            SetForceHisakuUnlock(db_, static_cast<int32_t>(std::clamp<int64_t>(month + 1, 0, 32767)), fid);
            return;
        }
        HisakuOrder order;
        order.plan = kRecruitPlan;
        order.acting = fid;
        order.target = -1;
        order.user = user;
        order.cost = values[At(kRecruitPlan)];
        ExecuteHisaku(db_, order, map);
        force_.SetLastPlanMonth(static_cast<int32_t>(std::clamp<int64_t>(month, 0, 32767)));
        algo_.RunForcePolicyPlan(kRecruitPlan);
    }

    bool PlanNotRecruiting() const { return force_.GetActiveHisaku() != 0; }

    // The district's admission test, kept per person for the run. Its
    // district half (the treasury carries one more stipend) sums every
    // city's balance: it is asked once per stretch in which nothing changes
    // (the plan's target search, one city's candidates) and forgotten by
    // ForgetStipendTest before the next.
    bool CanAdmit(int32_t person) {
        if (person < 0 || person >= kMaxOfficers) return false;
        int8_t& cached = admissible_[At(person)];
        if (cached < 0) {
            if (carries_ < 0) carries_ = district_.CanCarryAnotherStipend() ? 1 : 0;
            cached = carries_ == 1 && district_.AdmitsGivenStipend(person) ? 1 : 0;
        }
        return cached == 1;
    }
    void ForgetStipendTest() { carries_ = -1; }

    // The city's free officers and its built talent facilities (level
    // ascending, slot descending: the last is the highest level, lowest slot).
    void Collect(const CCity& city) {
        officerCount_ = ListCityOfficers(db_, city.GetId(), officers_, 0, 0, 0);
        facilityCount_ = 0;
        lastTalentDesign_ = kTalentType;
        const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db_, city, s);
            if (!h || h->GetHouseKind() != kTalentKind || h->Get(HouseField::buildState) == 0) continue;
            facilities_[At(facilityCount_++)] = city.GetId() * kHouseSlotsPerCity + s;
        }
        static constexpr std::array<int32_t, 2> kHouseKeys{kHouseKeyLevel, kHouseKeyId};
        static constexpr std::array<int32_t, 2> kHouseUp{1, 0};
        SortHouseList(db_, std::span<int32_t>(facilities_.data(), At(facilityCount_)), kHouseKeys, kHouseUp);
        if (facilityCount_ > 0) lastTalentDesign_ = House(facilities_[At(facilityCount_ - 1)])->Get(HouseField::designId);
    }

    const CHouse* House(int32_t id) const { return db_.GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }

    bool AnyOfficerHas(int32_t skill) const {
        for (int32_t i = 0; i < officerCount_; ++i)
            if (const CPerson* p = FindPerson(db_, officers_[At(i)]); p && p->HasSkill(skill)) return true;
        return false;
    }

    int32_t UnownedTreasures(int32_t city) const {
        int32_t n = 0;
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
            const CItem* item = db_.GetItemElement().GetItem(i);
            if (item && item->IsValid() && item->Get(ItemField::cityId) == city && item->Get(ItemField::state) == 0 &&
                IsFieldNone(ItemField::ownerPersonId, item->Get(ItemField::ownerPersonId)))
                ++n;
        }
        return n;
    }

    // Every talent facility of the city whose officer leads a unit loses it.
    void Release(const CCity& city) {
        const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db_, city, s);
            if (h && h->GetHouseKind() == kTalentKind && h->GetOfficerActionUnit())
                IssueTalentOrder(db_, {city.GetId() * kHouseSlotsPerCity + s, -1, kTalentRecruit, -1, 0});
        }
    }

    void OrderOrStaff(int32_t city, StaffFor what, bool p) {
        if (facilityCount_ == 0) {
            const int64_t cost = algo_.GetManager() ? algo_.GetManager()->WorkRecord().facilityCosts[kAiCostType30] : 0;
            if (!algo_.HasDistrictMoney(cost) || !algo_.HasMoneyWithIncome(CStrategyBaseAlgo::kNoIncome, cost)) return;
            CStrategyKensetsuAlgo builder;
            BindStrategyAlgo(algo_.GetManager(), &builder);
            builder.SetDistrict(algo_.GetDistrict());
            builder.OrderFacility(city, kTalentType, P(893));
            return;
        }
        Staff(what, p);
    }

    void Staff(StaffFor what, bool p) {
        for (int32_t i = 0; i < officerCount_; ++i) {
            const int32_t id = officers_[At(i)];
            const CPerson* person = FindPerson(db_, id);
            int32_t value = 0;
            if (person) {
                if (what == StaffFor::Skilled)
                    value = 4 * person->GetMaxAbility() + (person->HasSkill(kSearchSkill) ? 0 : 1600);
                if (what == StaffFor::Recruit && p && person->HasSkill(kRecruitSkill))
                    value += 1;
                else if (what == StaffFor::Treasures && person->HasSkill(kSearchSkill))
                    value += 2;
                else
                    value += 3;
            }
            SetPersonSortKey(value, id);
        }
        static constexpr std::array<int32_t, 3> kKeys{kKeyScore, kKeyJudgement, kKeyId};
        static constexpr std::array<int32_t, 3> kUp{0, 1, 0};
        SortPersonList(db_, std::span<int32_t>(officers_.data(), At(officerCount_)), kKeys, kUp);
        const int32_t mode = what == StaffFor::Recruit ? kTalentRecruit : kTalentSearch;
        while (officerCount_ > 0 && facilityCount_ > 0) {
            const int32_t officer = officers_[At(--officerCount_)];
            const int32_t facility = facilities_[At(--facilityCount_)];
            const CHouse* h = House(facility);
            if (h && h->WorkerId() == officer && h->GetOfficerActionUnit()) continue;
            IssueTalentOrder(db_, {facility, officer, mode, -1, 0});
        }
    }

    int32_t WorkCity(int32_t c) {
        const CCity* city = FindCity(db_, c);
        if (!city) return 0;
        Collect(*city);
        if (officerCount_ <= 0) return 0;
        const int32_t fid = force_.GetId();
        // 1. Enough officers stationed: nothing to win.
        if (PlanNotRecruiting() && city->GetOfficerCount(CityOfficerList::Serving) >= P(150)) {
            Release(*city);
            return 1;
        }
        // 2. Recruitment.
        const bool skill6 = AnyOfficerHas(kRecruitSkill);
        ForgetStipendTest();
        std::array<int32_t, kMaxOfficers> candidates{};
        int32_t n = CollectDistrictCityOfficers(db_, c, candidates, fid, skill6 ? 1 : 0, 0, 0);
        n = std::clamp(n, 0, kMaxOfficers);
        int32_t kept = 0;
        bool outsider = false;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = candidates[At(i)];
            if (!CanAdmit(id)) continue;
            candidates[At(kept++)] = id;
            const CPerson* p = FindPerson(db_, id);
            outsider = outsider || (p && p->GetStatus() == static_cast<int32_t>(PersonStatus::Free) && p->GetCityId() != c);
        }
        const bool p = PlanNotRecruiting() && outsider;
        if (kept > 0) {
            for (int32_t i = 0; i < officerCount_; ++i) {
                const CPerson* o = FindPerson(db_, officers_[At(i)]);
                SetPersonSortKey(p && o && o->HasSkill(kRecruitSkill) ? 0 : 1, officers_[At(i)]);
            }
            static constexpr std::array<int32_t, 3> kKeys{kKeyScore, kKeyJudgement, kKeyId};
            static constexpr std::array<int32_t, 3> kUp{0, 1, 0};
            SortPersonList(db_, std::span<int32_t>(officers_.data(), At(officerCount_)), kKeys, kUp);
            const int32_t examiner = officers_[At(officerCount_ - 1)];
            const CHouseDesign* design = db_.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(lastTalentDesign_));
            bool any = false;
            const CForceLevelMemo fame(db_);
            for (int32_t i = 0; i < kept && !any; ++i) {
                int32_t score = 0;
                EvaluateRecruitChance(db_, examiner, candidates[At(i)], &score, design, 0);
                any = score > 0;
            }
            if (any) {
                OrderOrStaff(c, StaffFor::Recruit, p);
                return 1;
            }
        }
        // 3. Persons not yet discovered in the city.
        if (city->GetOfficerCount(CityOfficerList::Undiscovered) > 0) {
            OrderOrStaff(c, StaffFor::Search, p);
            return 1;
        }
        // 4. Treasures lying in the city.
        const bool searcher = AnyOfficerHas(kSearchSkill);
        if (searcher && UnownedTreasures(c) > 0) {
            OrderOrStaff(c, StaffFor::Treasures, p);
            return 1;
        }
        // 5. An officer skilled at searching.
        if (searcher) {
            Staff(StaffFor::Skilled, p);
            return 1;
        }
        Release(*city);
        return 1;
    }

    CStrategyTouyouTansakuAlgo& algo_;
    CGameData& db_;
    CDistrict& district_;
    CForce& force_;
    std::array<int8_t, kMaxOfficers> admissible_{};
    int8_t carries_ = -1;  // the district half of CanAdmit: -1 not asked yet
    std::array<int32_t, kMaxOfficers> officers_{};
    int32_t officerCount_ = 0;
    std::array<int32_t, kHouseSlotsPerCity> facilities_{};
    int32_t facilityCount_ = 0;
    int32_t lastTalentDesign_ = kTalentType;
};

}  // namespace

int32_t CStrategyTouyouTansakuAlgo::Decide(IForceMap* map) {
    if (!GetDistrict() || !GetForce() || !IsTaskDelegated(1)) return 0;
    SearchRecruitRun run(*this);
    return run.Run(map);
}

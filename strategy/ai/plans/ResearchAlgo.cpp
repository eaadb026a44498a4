// Technique research for AI districts: the technique, a research city with
// two finished research facilities and two apt researchers, move orders for
// researchers standing elsewhere, and the research command; without a
// research city, construction orders for research facilities.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CommandQueue.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/facilities/FacilityBuilding.h"
#include "strategy/commands/Research.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kResearchKind = 5;
constexpr int32_t kResearchFacilityType = 25;  // kind 5, level 1

std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

// The officer's troop type shares the technique's lineage (or either is not set).
bool HasTechnologyAptitude(CGameData& db, const CPerson& p, const CTechnology& t) {
    const CHeika* techType = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t.Get(TechnologyField::troopType)));
    const CHeika* ownType = db.GetHeikaElement().GetHeika(static_cast<uint32_t>(p.Get(PersonField::troopType)));
    return !techType || !ownType || techType->Get(HeikaField::lineage) == ownType->Get(HeikaField::lineage);
}

// The city a moving or transporting officer is bound for, else his city.
int32_t DestinationCity(const CPerson& p) {
    // A target outside 0 to kCityCount - 1 falls through to the city he stands in.
    // ChooseResearchCity measures travel from this place, while ResearchOrGather asks for the city
    // he is in now, so an officer bound for the research city counts as near but still holds the
    // order back until he has arrived.
    if (const CActionUnit* unit = p.GetActionUnit()) {
        const int32_t command = unit->GetCommand();
        const int32_t target = unit->Get(ActionUnitField::target);
        if ((command == kCommandMove || command == kCommandTransport) && target >= 0 && target < kCityCount)
            return target;
    }
    return p.GetCityId();
}

// Free for a task: neither in an army nor in an action unit.
bool IsFreeForTask(const CPerson& p) { return !p.HasActionUnit() && !p.GetGunzei(); }

// The last argument is 1 here, while PlanResearchFacilities passes 0 for the same kind. The two
// counts serve different questions, research that can start now against slots already given to
// research, and must not be swapped.
int32_t FinishedResearchFacilities(CGameData& db, const CCity& city) {
    return CityCountFacilitiesOfKind(db, city, kResearchKind, 1);
}

}  // namespace

// Runs the cheap gates first, then lets PickFreeTechnology name a technique; returns its id, or -1
// when any step says no. As a side effect it fills available_ and availableCount_, which Decide
// and PlanResearchFacilities read, so it has to run before them.
int32_t CStrategyGihouKenkyuuAlgo::PrepareResearch() {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return -1;
    CGameData& db = Db();
    const int32_t self = force->GetId();
    if (!IsPastOpeningMonths(db, P(114))) return -1;
    const int64_t months = db.GetProgress(ProgressField::monthCounter);
    // In month 0 the waiting time is skipped altogether. Later the force waits until the due
    // month, which a higher AI level or AI option brings forward: with a techResearch state of 20,
    // level 3 and option 1, due is 20 - 6 - 1 + 9 = 23 - 1 = 22, so month 21 stops and month 22
    // goes on.
    if (months != 0) {
        const int64_t due = static_cast<int64_t>(force->GetState(ForceStateField::techResearch)) -
                            2 * static_cast<int64_t>(GetForceAiLevel(db, self)) - GetAiOption(db) + 9;
        if (months < due) return -1;
    }
    if (!HasDistrictMoney(P(120)) || !HasMoneyWithIncome(kNoIncome, P(120))) return -1;
    // One research at a time: a single technique already in progress for the force ends the
    // attempt.
    for (int32_t t = 0; t < kResearchTechniques; ++t)
        if (NegotiationQuery::IsResearchingTechnique(db, self, t)) return -1;
    if (!HasResearchReserves()) return -1;

    availableCount_ = 0;
    // The limit of 40 also protects PlanResearchFacilities, which copies these ids into an array
    // of 40. A city whose aiUnlockMonth lies in the future is left out, and with it its officers
    // and facilities.
    for (int32_t i = 0; i < district->GetCityCount() && availableCount_ < 40; ++i) {
        const CCity* city = district->GetCity(i);
        if (city && city->Get(CityField::aiUnlockMonth) <= months) available_[At(availableCount_++)] = city->GetId();
    }
    if (availableCount_ == 0) return -1;
    // One state per technique, gathered from the officers of the available cities just listed;
    // PickFreeTechnology makes its choice from these, so the collection has to come first.
    std::array<int32_t, 22> states{};
    CollectForceCityOfficers(db, std::span<const int32_t>(available_).first(At(availableCount_)), self, states, 1);
    const CTechnology* technique = PickFreeTechnology(db, states, self);
    if (!technique) return -1;
    const int32_t id = technique->Get(TechnologyField::id);
    // The id later serves as an index into the force's techLevels, so anything outside the
    // research range is turned into -1 here.
    return id >= 0 && id < kResearchTechniques ? id : -1;
}

// Ranks the available cities, then orders research facilities city by city until each has two, its
// room runs out, or the money does. Decide calls it when no city can host research yet; the
// research itself waits for a later run.
void CStrategyGihouKenkyuuAlgo::PlanResearchFacilities() {
    CGameData& db = Db();
    const CForce* force = GetForce();
    const AiWorkRecord* work = GetManager() ? &GetManager()->WorkRecord() : nullptr;
    if (!force || availableCount_ == 0) return;
    std::array<int32_t, 40> order{};
    const int32_t n = availableCount_;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = available_[At(i)];
        order[At(i)] = c;
        const CCity* city = FindCity(db, c);
        const int32_t type = city ? city->Get(CityField::cityType) : -1;
        // The weights 1, 2 and 4 give each combination its own value from 0 to 7. A hostile border
        // alone (4) outranks the other two together (3). Without a manager there is no work
        // record, and the value is just 0 or 1.
        int32_t value = (type == 4 || type == 5) ? 1 : 0;
        if (work && work->behindFront[At(c)]) value += 2;
        if (work && work->hostileBorder[At(c)]) value += 4;
        SetCitySortKey(value, c);
    }
    // This span is a view of order, so the sort below rearranges order itself and the loop further
    // down reads the sorted ids through it.
    const std::span<int32_t> cities = std::span<int32_t>(order).first(At(n));
    const std::array<int32_t, 3> keys{29, 20, 0};
    const std::array<int32_t, 3> up{1, 1, 0};
    SortCityList(db, cities, keys, up);

    const CHouseDesign* design = db.GetHouseDesignElement().GetHouseDesign(kResearchFacilityType);
    if (!design) return;
    // Walks from the end, so the city sorted last is served first. That matters because money may
    // run out before the others get their turn.
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t c = cities[At(i)];
        for (int32_t orders = 0; orders < kMaxOrdersPerCity; ++orders) {
            // City, counts and prices are read anew on each pass, since the order placed in the
            // pass before has changed them.
            const CCity* city = FindCity(db, c);
            if (!city) break;
            const int32_t slots = city->Get(CityField::facilitySlotCount);
            const int32_t own = CityCountFacilitiesOfKind(db, *city, kResearchKind, 0);
            // Room is what research could hold here: slots plus sites the planner would give up,
            // with research facilities added back because they already serve the goal. With 6
            // slots, 1 candidate, none of its own and 5 facilities it is 6 + 1 + 0 - 5 = 2, just
            // enough; a sixth facility makes it 1 and the city is passed over.
            const int64_t room = static_cast<int64_t>(slots) +
                                 PlanFacilityConstruction(*this, c, kResearchKind, P(892)).candidates + own -
                                 CityCountFacilities(db, *city, 0);
            if (room < 2) break;
            const int64_t cost = design->GetBuildCost(force);
            // The first facility is ordered only if the second can be paid too, as one alone
            // allows no research. At a cost of 500 and P(120) of 1000, a city with none needs 2000
            // and a city with one needs 1500.
            const int64_t price = (own == 0 ? 2 * cost : cost) + P(120);
            // Leaves the whole method, not just this city, so a lack of money for a better placed
            // city does not send the funds to a lesser one.
            if (!HasDistrictMoney(price) || !HasMoneyWithIncome(kNoIncome, price)) return;
            int32_t facility = -1;
            const int32_t empty = FindEmptyFacilitySlot(db, c);
            // An empty slot is preferred, and its facility number is the city's block start plus
            // the slot: slot 2 of city 3 is 3 * kHouseSlotsPerCity + 2. Without one, the planner
            // names the facility to use; a negative answer yields no house and ends this city.
            if (empty >= 0 && slots > 0) facility = c * kHouseSlotsPerCity + empty;
            else facility = PlanFacilityConstruction(*this, c, kResearchKind, P(892)).facility;
            CHouse* house = facility >= 0 ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility)) : nullptr;
            if (!house) break;
            const FacilityBuildOrder build{0, facility, kResearchFacilityType};
            // An order that did not take the slot makes no progress: the city is done.
            if (!StartFacilityConstruction(db, build) || house->Get(HouseField::designId) != kResearchFacilityType)
                break;
            if (CityCountFacilitiesOfKind(db, *city, kResearchKind, 0) >= 2) break;
        }
    }
}

// For each research city, finds the two able researchers who can be there soonest, then takes the
// city whose pair is complete first. On success it overwrites researchers_ with that pair, which
// ResearchOrGather and GatherResearchers expect in places 0 and 1; on -1 the list stays as it was.
int32_t CStrategyGihouKenkyuuAlgo::ChooseResearchCity(int32_t technique) {
    CGameData& db = Db();
    const CForce* force = GetForce();
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    if (!force || !t) return -1;
    const int32_t abilityKind = t->Get(TechnologyField::requirementAbility, 0);
    // The demand rises with the force's value for this technique: with P(34) at 60 and a value of
    // 5, an ability of 65 qualifies and 64 does not.
    const int64_t needed = static_cast<int64_t>(P(34)) + force->Get(ForceField::techLevels, technique);
    int32_t bestCity = -1;
    int64_t bestTime = 0;
    std::array<int32_t, 2> bestPair{-1, -1};
    for (int32_t r = 0; r < researchCityCount_; ++r) {
        const int32_t c = researchCities_[At(r)];
        // The two qualifying researchers who arrive soonest (the earlier listed on equal times).
        std::array<int32_t, 2> pair{-1, -1};
        // INT64_MAX stands for an empty place, so the first qualifying officers get in whatever
        // their travel time.
        std::array<int64_t, 2> times{INT64_MAX, INT64_MAX};
        for (int32_t i = 0; i < researcherCount_; ++i) {
            const CPerson* p = FindPerson(db, researchers_[At(i)]);
            if (!p || p->GetAbility(abilityKind) < needed) continue;
            const int32_t from = DestinationCity(*p);
            int64_t time = 0;
            // Officers in or bound for the city count as time 0 and skip these checks. The others
            // need a known origin, a route (a negative march means none) and a home city that can
            // spare them.
            if (from != c) {
                const CCity* origin = FindCity(db, from);
                const int32_t march = origin ? MarchTurnsBetweenCities(db, from, c) : -1;
                if (!origin || march < 0 || !CityCanSpareOfficer(db, *origin)) continue;
                time = march;
                // An officer tied up in an action unit has both of its turn fields added to the
                // march: a march of 3 with fields 4 and 2 counts as 9.
                if (const CActionUnit* unit = p->GetActionUnit())
                    time += unit->Get(ActionUnitField::turnsTotal) + unit->Get(ActionUnitField::turnsLeft);
            }
            // Keeps the two smallest times in one pass by moving the old first down to second.
            // Times 3, 1, 3 give (3, empty), then (1, 3), and the last 3 changes nothing because
            // the comparison is strict.
            if (time < times[0]) {
                times[1] = times[0];
                pair[1] = pair[0];
                times[0] = time;
                pair[0] = p->GetId();
            } else if (time < times[1]) {
                times[1] = time;
                pair[1] = p->GetId();
            }
        }
        if (pair[1] < 0) continue;
        // The second arrival decides, since research needs both officers on the spot: arrivals of
        // 0 and 5 lose to 3 and 4. On equal times the city listed earlier stays.
        if (bestCity < 0 || times[1] < bestTime) {
            bestCity = c;
            bestTime = times[1];
            bestPair = pair;
        }
    }
    // An officer who stood twice in the list could fill both places; such a pair is refused
    // because the order needs two different people.
    if (bestCity < 0 || bestPair[0] == bestPair[1]) return -1;
    researchers_[0] = bestPair[0];
    researchers_[1] = bestPair[1];
    researcherCount_ = 2;
    return bestCity;
}

// The price is P(120) on top of the force's value for the technique, and both the district's money
// and the money with income must cover it. The city must also still show two finished facilities.
bool CStrategyGihouKenkyuuAlgo::CanAffordResearchIn(int32_t technique, int32_t cityId) const {
    CGameData& db = Db();
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    const int64_t price = static_cast<int64_t>(P(120)) + NegotiationQuery::ForceValue(db, city->GetForceId(), technique);
    return HasDistrictMoney(price) && HasMoneyWithIncome(kNoIncome, price) && FinishedResearchFacilities(db, *city) > 1;
}

// False means that a researcher is elsewhere or busy, which tells Decide to gather them. True ends
// the matter for this run, whether the command was issued or had to be dropped for want of a
// person or a second facility.
bool CStrategyGihouKenkyuuAlgo::ResearchOrGather(int32_t cityId, int32_t technique) {
    CGameData& db = Db();
    const CPerson* a = FindPerson(db, researchers_[0]);
    const CPerson* b = FindPerson(db, researchers_[1]);
    if (!a || !b) return true;
    for (const CPerson* p : {a, b})
        if (p->GetCityId() != cityId || !IsFreeForTask(*p)) return false;
    ResearchOrder order;
    order.city = cityId;
    order.technology = technique;
    order.officers = {a->GetId(), b->GetId()};
    if (FindResearchFacilities(db, cityId, order.facilities) < 2 || order.facilities[1] < 0) return true;
    // The evaluation works out the duration from the city, technique, officers and facilities
    // already in the order, so those must be set before it, and the turns copied over before the
    // command is issued.
    ResearchEvaluation evaluation;
    EvaluateResearchOrder(db, order, evaluation);
    order.turns = evaluation.turns;
    IssueResearchCommand(db, order);
    return true;
}

// Sends each free researcher who is not yet in the city. One who is already travelling is not
// free, so repeated runs do not order him twice.
void CStrategyGihouKenkyuuAlgo::GatherResearchers(int32_t cityId) {
    CGameData& db = Db();
    for (int32_t i = 0; i < researcherCount_; ++i) {
        const CPerson* p = FindPerson(db, researchers_[At(i)]);
        if (!p || !IsFreeForTask(*p) || p->GetCityId() == cityId) continue;
        const int32_t from = p->GetCityId();
        const CCity* origin = FindCity(db, from);
        // Asked anew for each researcher, because the first move may already have drawn an officer
        // from the same city.
        if (!origin || !CityCanSpareOfficer(db, *origin)) continue;
        const MoveRequest request{p->GetId(), p->Get(PersonField::district), from, cityId,
                                  MarchTurnsBetweenCities(db, from, cityId)};
        CreateMoveCommand(db, request);
    }
}

// Clears the lists, then goes from technique to researchers to research cities to the final pair.
// It returns 0 when nothing fits or when facilities were planned instead, and 1 once a payable
// city and pair are found, even if this run just sends the officers on their way.
int32_t CStrategyGihouKenkyuuAlgo::Decide(IForceMap*) {
    researcherCount_ = 0;
    researchCityCount_ = 0;
    availableCount_ = 0;
    const int32_t technique = PrepareResearch();
    if (technique < 0) return 0;
    CGameData& db = Db();
    const CTechnology* t = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technique));
    if (!t) return 0;

    for (int32_t i = 0; i < availableCount_; ++i) {
        const CCity* city = FindCity(db, available_[At(i)]);
        for (int32_t k = 0; city && k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
            // The list is capped by the size of researchers_; when it is full, officers of cities
            // later in available_ are not considered.
            if (p && researcherCount_ < static_cast<int32_t>(researchers_.size()) && HasTechnologyAptitude(db, *p, *t))
                researchers_[At(researcherCount_++)] = p->GetId();
        }
    }
    static constexpr AiSortOrder kByKey13{1, {13}, {1}, {-1, -1, -1, -1}};
    // The sorted order still counts after this: ChooseResearchCity keeps the earlier listed
    // officer when two travel times are equal.
    SortAiPersons(db, std::span<int32_t>(researchers_).first(At(researcherCount_)), kByKey13);

    std::array<int32_t, 40> many{};
    const int32_t listed = ListCitiesWithManyKind5Facilities(*this, many);
    const std::span<const int32_t> available = std::span<const int32_t>(available_).first(At(availableCount_));
    for (int32_t i = 0; i < listed && i < 40 && researchCityCount_ < kMaxResearchCities; ++i) {
        const int32_t c = many[At(i)];
        const CCity* city = FindCity(db, c);
        // The ranking by facilities does not look at this run's unlock months, so each city is
        // checked against the available list as well as for two finished facilities.
        if (city && FinishedResearchFacilities(db, *city) > 1 &&
            std::find(available.begin(), available.end(), c) != available.end())
            researchCities_[At(researchCityCount_++)] = c;
    }
    if (researchCityCount_ == 0) {
        PlanResearchFacilities();
        return 0;
    }
    const int32_t city = ChooseResearchCity(technique);
    if (city < 0 || !CanAffordResearchIn(technique, city)) return 0;
    if (!ResearchOrGather(city, technique)) GatherResearchers(city);
    return 1;
}

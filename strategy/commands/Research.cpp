/*
 * Runs a city's technique research from the first check to the finished order. The check, the
 * facility search, the candidate list and the evaluation only gather what a choice needs;
 * IssueResearchCommand is the step that charges gold and ties up officers and facilities. Officers
 * and facilities come in pairs matched by position, and that match must survive until the workers
 * are assigned. IssueResearchCommand tests that the records exist and belong together but does not
 * ask again whether the officers are able to research the technique.
 */
#include "strategy/commands/Research.h"

#include <algorithm>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/AdjustParam.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerVoice.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/OfficerOrder.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"

namespace {

constexpr int32_t kResearchRunningReason = 10247;
// The reasons when every state lies in 1..2, 1..3, 1..4 or 1..5.
constexpr int32_t kStateReasons[] = {10248, 10249, 10250, 10251};
constexpr int32_t kResearchSpeech = 11041;
constexpr int32_t kResearchVoice = 5;
constexpr int32_t kResearchFacilityKind = 5;
constexpr int32_t kMaxFacilityPoints = 99;
constexpr int32_t kGoldLimit = 10'000'000;

const CTechnology* FindTechnology(CGameData& db, int32_t id) {
    return id >= 0 && id < kResearchTechniques ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(id))
                                               : nullptr;
}

// A city without a usable district gives null, which lets IssueResearchCommand refuse before it
// touches any gold.
CDistrict* CityDistrict(CGameData& db, const CCity& city) {
    const int32_t id = city.Get(CityField::district);
    if (id < 0 || id >= static_cast<int32_t>(CDistrictElement::kCapacity)) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

CHouse* FindFacility(CGameData& db, int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(CHouseElement::kCapacity)
               ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id))
               : nullptr;
}

bool IsResearchFacility(const CHouse& house) {
    return !house.IsEmpty() && house.GetHouseKind() == kResearchFacilityKind && house.Get(HouseField::buildState) == 1;
}

// The ability type the technique asks for (its first requirement), 0 outside 0-3.
int32_t TechniqueAbility(const CTechnology& t) {
    // The result is used to choose a sort key, so a value outside the four abilities falls back to
    // 0 instead of being passed on.
    const int32_t kind = t.Get(TechnologyField::requirementAbility, 0);
    return kind >= 0 && kind < 4 ? kind : 0;
}

}  // namespace

int32_t ComputeCityResearchStates(CGameData& db, int32_t city, std::span<int32_t, kResearchTechniques> states) {
    // Filling first means that an unknown city leaves a complete array of closed states, not
    // leftovers from the caller.
    std::fill(states.begin(), states.end(), kResearchClosed);
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    // The collector works on a list of cities; passing just this one limits the officers
    // considered to this city.
    const int32_t cities[] = {city};
    return CollectForceCityOfficers(db, cities, c->GetForceId(), states, 0);
}

// A set `always` skips the research and state tests, but the city and its force must still exist.
int32_t CheckKenkyuuCommand(CGameData& db, int32_t city, int32_t always, CommandReason* reason) {
    const CCity* c = FindCity(db, city);
    const CForce* force = c ? FindForce(db, c->GetForceId()) : nullptr;
    if (!force) return 0;
    if (always) return 1;
    for (int32_t t = 0; t < kResearchTechniques; ++t)
        if (ForceIsResearchingTechnique(db, *force, t)) return RefuseCommand(db, reason, kResearchRunningReason);
    std::array<int32_t, kResearchTechniques> states{};
    ComputeCityResearchStates(db, city, states);
    // The lowest state above 0 that bounds every state picks the reason.
    for (int32_t bound = kResearchAtMaximum; bound <= kResearchNoGold; ++bound) {
        if (std::all_of(states.begin(), states.end(), [bound](int32_t s) { return s >= 1 && s <= bound; }))
            return RefuseCommand(db, reason, kStateReasons[bound - kResearchAtMaximum]);
    }
    return 1;
}

// The result counts all finished research facilities in the city, while `out` takes at most two.
// Three facilities give 3 with two ids written; one gives 1 and leaves the second entry at -1.
int32_t FindResearchFacilities(CGameData& db, int32_t city, std::array<int32_t, 2>& out) {
    out = {-1, -1};
    if (!FindCity(db, city)) return 0;
    std::array<int32_t, kHouseSlotsPerCity> room{};
    std::size_t n = 0;
    for (int32_t slot = 0; slot < kHouseSlotsPerCity; ++slot) {
        // Facility ids are laid out in blocks per city, so the city and slot give the id directly.
        // The city check above keeps a bad city number out of this sum.
        const int32_t id = city * kHouseSlotsPerCity + slot;
        if (const CHouse* h = FindFacility(db, id); h && IsResearchFacility(*h)) room[n++] = id;
    }
    const std::span<int32_t> ids(room.data(), n);
    // The type id sorts downwards, so the facilities with the highest type id fill the two places,
    // and the lower id wins a tie.
    static constexpr int32_t kKeys[] = {3, 0};  // type id, then id
    static constexpr int32_t kAscending[] = {0, 1};
    if (ids.size() > 1) SortHouseList(db, ids, kKeys, kAscending);
    for (std::size_t i = 0; i < std::min<std::size_t>(2, ids.size()); ++i) out[i] = ids[i];
    return static_cast<int32_t>(ids.size());
}

// The return value is the number of suitable officers, which can be larger than the number
// written. Callers must not read past their own span on the strength of it.
int32_t ListResearchCandidates(CGameData& db, int32_t city, int32_t technology, std::span<int32_t> out) {
    const CCity* c = FindCity(db, city);
    const CTechnology* tech = FindTechnology(db, technology);
    if (!c || !tech) return 0;
    std::vector<int32_t> present(kPersonCount);
    const int32_t n = ListCityOfficers(db, city, present, 0, 0, 0);
    std::vector<int32_t> apt;
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = FindPerson(db, present[static_cast<std::size_t>(i)]);
        if (p && CanResearchTechnology(db, *p, technology)) apt.push_back(p->GetId());
    }
    // Sorting comes before the copy, so a short span still gets the leading candidates.
    SortDutyCandidates(db, apt, TechniqueAbility(*tech), c->GetForceId(), technology);
    const std::size_t written = std::min(apt.size(), out.size());
    std::copy_n(apt.begin(), written, out.begin());
    return static_cast<int32_t>(apt.size());
}

// The output is reset first, so an unknown city, force or technique leaves default values and
// nothing from an earlier evaluation. No record is changed, which lets it be called again whenever
// the choice changes.
void EvaluateResearchOrder(CGameData& db, const ResearchOrder& order, ResearchEvaluation& out) {
    out = ResearchEvaluation{};
    const CCity* c = FindCity(db, order.city);
    const CForce* force = c ? FindForce(db, c->GetForceId()) : nullptr;
    if (!force || !FindTechnology(db, order.technology)) return;
    out.level = force->Get(ForceField::techLevels, order.technology);
    out.cost = CityResearchCost(db, *c, order.technology);
    out.requirement = ComputeTechniqueCost(db, order.technology, force->GetId());
    ResearchPairResult pair;
    EvaluateResearchPair(db, pair, order.officers, order.city, order.technology);
    out.average = pair.average;
    out.threshold = pair.requirement;
    out.shortened = pair.qualified;
    out.turns = pair.turns;
    // The sum is capped before it is used: the level, the points to the next level and the top
    // flag all work from the capped value.
    out.facilityPoints = std::min(ForceSumInstituteLevels(db, force->GetId()), kMaxFacilityPoints);
    out.facilityTurns = GetLevelForPoints(out.facilityPoints);
    out.pointsToNext = GetPointsToNextLevel(out.facilityPoints);
    out.atTop = out.facilityPoints >= GetAdjustParamValue(502) ? 1 : 0;
}

bool IssueResearchCommand(CGameData& db, const ResearchOrder& order) {
    CCity* city = FindCity(db, order.city);
    const CTechnology* tech = FindTechnology(db, order.technology);
    if (!city || !tech) return false;
    CDistrict* district = CityDistrict(db, *city);
    CForce* force = FindForce(db, city->GetForceId());
    if (!district || !force) return false;
    // The loop resolves both pairs before anything is changed. A facility in another city refuses
    // the whole order, even when the other pair is fine.
    std::array<CHouse*, 2> houses{};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!FindPerson(db, order.officers[i])) return false;
        houses[i] = FindFacility(db, order.facilities[i]);
        if (!houses[i] || houses[i]->IsEmpty() || houses[i]->GetCityId() != order.city) return false;
    }
    // The same officer or facility given twice would pass the loop above, so the pairs are
    // compared separately.
    if (order.officers[0] == order.officers[1] || order.facilities[0] == order.facilities[1]) return false;
    // A free unit is required before the gold is taken; otherwise a full unit table would cost the
    // district gold for no research.
    if (!db.GetActionUnitElement().FindFreeActionUnit()) return false;

    if (force->Get(ForceField::isPlayer)) {
        // A copy is sorted to find the speaker. Sorting the order itself could swap the officers
        // and break their match with the facilities.
        std::array<int32_t, 2> pair = order.officers;
        // The officer stronger in the technique's ability speaks, and on a tie the one with the
        // lower id.
        SortOfficerIds(db, pair, {{AbilitySortKey(TechniqueAbility(*tech)), false}, {0, true}});
        PlayOfficerVoice(db, FindPerson(db, pair[0]), kResearchVoice);
        RuleRequest request(kResearchSpeech);
        request.Tag(RecordKind::Person, pair[0], 0);
        ShowRuleRequestBySpeaker(db, request, pair[0]);
    }
    // The cost is worked out again here, not taken from the evaluation. With 1000 gold and a cost
    // of 1500 the order still goes through and the district is left with 0.
    const int64_t gold = static_cast<int64_t>(district->Get(DistrictField::gold)) -
                         CityResearchCost(db, *city, order.technology);
    district->Set(DistrictField::gold, static_cast<int32_t>(std::clamp<int64_t>(gold, 0, kGoldLimit)));
    // Both officers are released from any earlier command before the new unit is created with them
    // as members.
    for (int32_t officer : order.officers) CancelOfficerCommand(db, officer);
    // The turns come from the order as given, so the caller has to fill them in, for example from
    // the evaluation.
    CActionUnit* unit = CreateResearchCommand(
        db, {order.city, order.technology, {order.officers[0], order.officers[1]}, order.turns, order.facilities});
    if (!unit) return false;  // not reached: a free unit was checked and releasing takes none
    // Officer 0 works in facility 0 and officer 1 in facility 1.
    for (std::size_t i = 0; i < 2; ++i) houses[i]->SetWorkerId(order.officers[i]);
    // The force keeps the index of the unit, which leads from the force record back to its
    // research.
    force->Set(ForceField::researchActionUnit, unit->GetIndex());
    return true;
}

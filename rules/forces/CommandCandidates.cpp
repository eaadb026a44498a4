/*
 * Prepares commands without carrying any out: each function reads the records through the shared
 * queries and hands its answer back in a span, a pointer or the return value. The two target lists
 * share one city scan and differ only in the test they pass to it. Officer orders come from
 * SortOfficerIds, which takes key numbers with an ascending flag. The research rating and the
 * court rank proposal both gather eligible officers first and then judge techniques or ranks
 * against that list.
 */
#include "rules/forces/CommandCandidates.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityQueries.h"
#include "rules/sorting/OfficerOrder.h"
#include "rules/officers/OfficerRules.h"
#include "rules/core/SharedQueries.h"

namespace {

int64_t P(int index) { return GetAdjustParamValue(index); }

// Three signed bits, hence -4 to 3. ProposeCourtRanks fills ranks of category 1, 2 or 3 only; for
// other values no officer enters the pool.
constexpr FieldSpec kRankCategory = Bits(7, 16, 18).Signed().Range(-4, 3);

// One value above 0 is enough, whether in one of the three gate slots or in the pass.
bool StandingGateOrPass(const CCity& city) {
    for (int i = 0; i < 3; ++i) {
        if (city.Get(CityField::gateDefenceA, i) > 0) return true;
        if (city.Get(CityField::gateDefenceB, i) > 0) return true;
    }
    return city.Get(CityField::passDefenceA) > 0 || city.Get(CityField::passDefenceB) > 0;
}

// Packs the matching ids at the front of out in ascending order. Entries from the returned count
// on are not written, so callers must read no further than the count.
template <class Test>
int32_t ListTargets(CGameData& db, std::span<int32_t, 40> out, int32_t force, Test test) {
    const CForce* f = FindForce(db, force);
    if (!f) return -1;
    const int32_t target = f->GetState(ForceStateField::hisakuTargetForce);
    int32_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        const int32_t holder = CityForceId(db, *city);
        // The test for a negative holder has to stay beside the comparison: a force with no target
        // may hold -1, which would otherwise match ownerless cities.
        if (holder < 0 || holder != target || !f->CanTargetForce(holder) || !test(*city)) continue;
        if (CityBordersForce(db, *city, force)) out[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

}  // namespace

int32_t ListStructureTargets(CGameData& db, std::span<int32_t, 40> out, int32_t force) {
    return ListTargets(db, out, force, [](const CCity& c) { return StandingGateOrPass(c); });
}

int32_t ListTroopTargets(CGameData& db, std::span<int32_t, 40> out, int32_t force) {
    return ListTargets(db, out, force, [](const CCity& c) { return c.Get(CityField::troops) > 0; });
}

// A duty outside 0-3 takes key 0 for both leading keys, which amounts to plain id order. Duty 2,
// for example, sorts by key 64 ascending, key 13 descending, key 40 ascending and last by id, so
// that ties end in a fixed order.
void SortDutyCandidates(CGameData& db, std::span<int32_t> ids, int32_t duty, int32_t referenceForce,
                        int32_t referenceTechnology) {
    static constexpr int32_t kKeys[4][2] = {{62, 12}, {63, 14}, {64, 13}, {65, 15}};
    const int32_t k = duty >= 0 && duty < 4 ? kKeys[duty][0] : 0;
    const int32_t l = duty >= 0 && duty < 4 ? kKeys[duty][1] : 0;
    // The references are state of the sorter rather than arguments of the sort, so they must be
    // set before the call below.
    SetOfficerSortReferences(referenceTechnology, referenceForce);
    SortOfficerIds(db, ids, {{k, true}, {l, false}, {40, true}, {0, true}});
}

// Sorts a copy, so the caller's list keeps its order.
int32_t PickBestByKey13(CGameData& db, std::span<const int32_t> ids) {
    if (ids.empty()) return -1;
    std::vector<int32_t> list(ids.begin(), ids.end());
    SortOfficerIds(db, list, {{13, false}, {0, true}});
    return list.front();
}

// An unknown technique costs 0. A missing force, or a technique id outside 0-34, counts as level 0
// and still pays parameter 315; level 3 pays parameter 318, and a level outside 0-4 pays no
// surcharge.
int32_t ComputeTechniqueCost(CGameData& db, int32_t technology, int32_t force) {
    const CTechnology* t =
        technology >= 0 ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technology)) : nullptr;
    if (!t) return 0;
    const CForce* f = FindForce(db, force);
    const int32_t index = t->Get(TechnologyField::id);
    const int32_t level = f && index >= 0 && index <= 34 ? f->Get(ForceField::techLevels, index) : 0;
    const int64_t surcharge = level >= 0 && level <= 4 ? P(315 + level) : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(t->Get(TechnologyField::effectBase, 0) + surcharge, INT32_MIN, INT32_MAX));
}

int32_t GetResearchCostBase(int32_t level) {
    return level >= 0 && level <= 4 ? static_cast<int32_t>(P(604 + level)) : -1;
}

int32_t CollectForceCityOfficers(CGameData& db, std::span<const int32_t> cities, int32_t force,
                                 std::span<int32_t, 22> states, int32_t admitAll) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    for (int32_t c : cities) {
        const CCity* city = FindCity(db, c);
        // One city that is missing or held by another force rejects the whole request, and states
        // is then left unwritten.
        if (!city || CityForceId(db, *city) != force) return 0;
    }
    std::array<int32_t, CPersonElement::kCapacity> listed;  // an officer stands in one city only
    std::size_t listedCount = 0;
    bool twoInstitutes = false;
    for (int32_t c : cities) {
        const CCity& city = *FindCity(db, c);
        // The two institutes must stand in the same city; two cities with one each do not qualify.
        twoInstitutes = twoInstitutes || CityCountFacilitiesOfKind(db, city, 5, 1) >= 2;
        const int32_t n = city.GetOfficerCount(CityOfficerList::Serving);
        for (int32_t i = 0; i < n; ++i) {
            const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
            if (!p) continue;
            bool take = admitAll != 0 || IsOfficerAvailable(db, p->GetId(), 0, 0, 0) != 0;
            if (!take) {
                const CActionUnit* unit = p->GetActionUnit();
                // An officer whose action unit carries command 6 counts even though
                // IsOfficerAvailable turned him down.
                take = unit && unit->GetCommand() == 6;
            }
            if (take && listedCount < listed.size()) listed[listedCount++] = p->GetId();
        }
    }
    const std::span<const int32_t> officers(listed.data(), listedCount);
    int32_t count = 0;
    for (int32_t i = 0; i < 22; ++i) {
        int32_t& state = states[static_cast<std::size_t>(i)];
        const int32_t cap = f->Get(ForceField::techLimits, i);
        int32_t apt = 0;
        for (int32_t id : officers) {
            // Two apt officers settle the question, so the search ends there.
            if (apt >= 2) break;
            if (const CPerson* p = FindPerson(db, id); p && CanResearchTechnology(db, *p, i)) ++apt;
        }
        // A cap of 0 must be tested first: level 0 would otherwise satisfy the comparison with the
        // cap and be reported as state 2.
        if (cap == 0) {
            state = 1;
        } else if (f->Get(ForceField::techLevels, i) >= cap) {
            state = 2;
        } else if (officers.empty() || apt < 2) {
            state = 3;
        } else if (admitAll) {
            // With admitAll neither institutes nor gold are asked for.
            state = 0;
        } else if (!twoInstitutes) {
            state = 4;
        } else {
            // State 5 stands unless the district of one listed city has the gold for that city's
            // own research cost.
            state = 5;
            for (int32_t c : cities) {
                const CCity& city = *FindCity(db, c);
                const int32_t d = city.Get(CityField::district);
                const CDistrict* district = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d));
                if (district && district->Get(DistrictField::gold) >= CityResearchCost(db, city, i)) {
                    state = 0;
                    break;
                }
            }
        }
        count += state == 0;
    }
    return count;
}

// Only a refusal by ComputeDeservedStipend gives 0; the stipend it computes is not used here. With
// value 100, a 10 and b 20 the result is 100 - 50 - 20 = 30. result may be null when just the
// verdict is wanted.
int32_t EvaluateReward(CGameData& db, int32_t officer, int32_t value, int32_t a, int32_t b, int32_t* result,
                       int32_t skipCheck) {
    if (!skipCheck) {
        const CPerson* p = FindPerson(db, officer);
        int32_t deserved = 0;
        if (p && !ComputeDeservedStipend(db, *p, &deserved, -1, 0)) {
            if (result) *result = 0;
            return 0;
        }
    }
    if (result)
        *result = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) - 5 * static_cast<int64_t>(a) - b,
                                                           INT32_MIN, INT32_MAX));
    return 1;
}

// The district only serves to find the force: candidates come from all cities the force holds, and
// ranks are offered in ascending order of their number.
int32_t ProposeCourtRanks(CGameData& db, int32_t districtId, int32_t reassignAll, std::span<int32_t, 82> out) {
    std::fill(out.begin(), out.end(), -1);
    const CDistrict* district =
        districtId >= 0 && districtId < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId)) : nullptr;
    const int32_t force = district ? district->Get(DistrictField::force) : -1;
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    std::array<int32_t, 82> vacant{};
    int32_t vacancies = ForceVacantRanks(db, *f, vacant, 0);
    const int32_t ruler = f->Get(ForceField::ruler);

    // The candidates and each rank's pool on the stack: the computer forces propose ranks
    // every month.
    std::array<int32_t, kPersonCount> candidateRoom{};
    std::size_t candidateCount = 0;
    for (int32_t id = 0; id < kPersonCount; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsServing() || id == ruler || p->GetForceId() != force) continue;
        const int32_t place = p->Get(PersonField::location);
        if (place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast) continue;
        const CCity* city = p->GetCity();
        if (!city || CityForceId(db, *city) != force) continue;
        const int32_t rank = p->Get(PersonField::courtRank);
        const bool holdsRank = rank >= 0 && rank < 82;
        if (holdsRank && !reassignAll) continue;
        // Under reassignAll a candidate's present rank becomes free again. The test for 0 keeps a
        // rank from being counted twice. Ranks of officers skipped above, such as those with an
        // army, are not freed.
        if (holdsRank && vacant[static_cast<std::size_t>(rank)] == 0) {
            vacant[static_cast<std::size_t>(rank)] = 1;
            ++vacancies;
        }
        candidateRoom[candidateCount++] = id;
    }

    int32_t proposals = 0;
    std::array<int32_t, kPersonCount> poolRoom{};
    for (int32_t r = 0; r < 82 && vacancies > 0 && candidateCount > 0; ++r) {
        if (!vacant[static_cast<std::size_t>(r)]) continue;
        const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(r));
        if (!rank || !rank->IsValid()) continue;
        const int32_t category = rank->Get(kRankCategory);
        std::size_t poolCount = 0;
        for (const int32_t id : std::span<const int32_t>(candidateRoom.data(), candidateCount)) {
            const CPerson* p = FindPerson(db, id);
            // The ability thresholds apply only under reassignAll; abilities 2 and 3 of 80 and 70
            // reach the 150 exactly and pass. Otherwise categories 1 and 2 admit every remaining
            // candidate, as category 3 does in both cases.
            if ((category == 1 && (!reassignAll || PersonBaseAbility(*p, 0) >= 75)) ||
                (category == 2 && (!reassignAll || PersonBaseAbility(*p, 2) + PersonBaseAbility(*p, 3) >= 150)) ||
                category == 3)
                poolRoom[poolCount++] = id;
        }
        const int32_t key = category == 1 ? 20 : (category == 2 ? 73 : 72);
        // The rank keeps its -1 and vacancies is not lowered, since only ranks given out reduce
        // it.
        if (poolCount == 0) continue;
        const std::span<int32_t> pool(poolRoom.data(), poolCount);
        SortOfficerIds(db, pool, {{key, false}});
        out[static_cast<std::size_t>(r)] = pool.front();
        const auto taken = std::find(candidateRoom.begin(), candidateRoom.begin() + static_cast<std::ptrdiff_t>(candidateCount), pool.front());
        // Closes the gap by shifting the rest down, which keeps the candidates in id order and
        // prevents a second rank for the same officer.
        std::copy(taken + 1, candidateRoom.begin() + static_cast<std::ptrdiff_t>(candidateCount), taken);
        --candidateCount;
        --vacancies;
        ++proposals;
    }
    return proposals;
}

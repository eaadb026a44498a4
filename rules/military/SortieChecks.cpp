/*
 * Decides whether a city may send out an army, lists the cities it may march on, and works out
 * some command costs from adjustable parameters. Both permission checks run their tests in a fixed
 * order and stop at the first failure, returning 0 and writing a reason if the caller gave a
 * pointer; on success they return 1 and leave the reason alone. They share the tests for officers,
 * food and troops. The target lists walk the cities by rising id and use the targets of the
 * force's own armies, either to leave those cities out or to list just them. Lists go into the
 * caller's span and are cut at its size.
 */
#include "rules/military/SortieChecks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/core/SmallRules.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// The state of an army (word 14 bits 28-30): 1 while it marches on its target.
constexpr FieldSpec kArmyState = Bits(14, 28, 30);

// Writes v at out[n] while there is room; the count grows either way up to the room.
void Put(std::span<int32_t> out, int32_t& n, int32_t v) {
    // When the span is full the value is dropped and n stays put, so n is the number of entries
    // written and does not reveal that some were left out.
    if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n++)] = v;
}

// Marks the target cities of the force's armies in use.
std::array<bool, kCityCount> ArmyTargets(CGameData& db, int32_t force) {
    std::array<bool, kCityCount> marked{};
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army || army->IsFree() || army->GetForceId() != force) continue;
        const int32_t t = army->Get(GunzeiField::targetCityId);
        // The range test protects the array index; an army whose target is no city id marks
        // nothing.
        if (t >= 0 && t < kCityCount) marked[static_cast<std::size_t>(t)] = true;
    }
    return marked;
}

// Steps 3 to 5 shared by both checks; 0 (reason written) when one fails.
int32_t CheckOfficersFoodTroops(CGameData& db, const CCity& city, const CDistrict& district, int32_t* reason,
                                int32_t type) {
    // One parameter serves twice: scaled by the force's rate it is the food needed, and unscaled
    // it is the least number of troops.
    const int32_t p = P(31);
    std::array<int32_t, kPersonCount> officers{};
    // The order of the tests decides which reason is reported: a city lacking officers and food
    // reports NoOfficer.
    if (ListCityOfficersForCommand(db, city.GetId(), type, officers) < 1) {
        if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoOfficer);
        return 0;
    }
    const int32_t rateFlag = type == 2 || type == 3 ? 1 : 0;
    // Food is held by the district but troops by the city, so cities of one district draw on the
    // same food here. Having exactly the required amount passes both tests.
    if (district.Get(DistrictField::food) < ScaleByForceRate(db, p, district.Get(DistrictField::force), 0, rateFlag)) {
        if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoFood);
        return 0;
    }
    if (city.Get(CityField::troops) < p) {
        if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoTroops);
        return 0;
    }
    return 1;
}

}  // namespace

// Kinds 0 and 1 look at the departure city alone, kind 3 accepts either end, and other kinds give
// 0. For kind 3 a missing target city just leaves the departure city to decide.
int32_t IsSortieUnderHisaku6(CGameData& db, int32_t departureCity, int32_t kind, int32_t targetCity) {
    const CCity* source = decision::FindCity(db, departureCity);
    if (!source) return 0;
    if (kind == 0 || kind == 1) return decision::CityForceUnderHisaku6(db, *source) ? 1 : 0;
    if (kind != 3) return 0;
    const CCity* target = decision::FindCity(db, targetCity);
    return decision::CityForceUnderHisaku6(db, *source) || (target && decision::CityForceUnderHisaku6(db, *target)) ? 1 : 0;
}

// Type 4 gathers officers from all cities of the city's force, the other types from this city
// alone. Types 0 and 2 keep officers who have already acted this turn's flag or not; types such as
// 1, 3 and 4 drop those with hasActed set.
int32_t ListCityOfficersForCommand(CGameData& db, int32_t city, int32_t type, std::span<int32_t> out) {
    const CCity* c = decision::FindCity(db, city);
    if (!c) return 0;
    // An officer stands in one city only, so the force's cities list each at most once.
    std::array<int32_t, kPersonCount> all;
    // The array above starts unset, so only its first allCount entries may be read. The buffer is
    // reused for each city, which is why its ids are copied out before the next listing.
    std::size_t allCount = 0;
    std::array<int32_t, kPersonCount> buffer{};
    auto listCity = [&](const CCity& from, int32_t allowKind6) {
        // The clamp keeps the copy loop inside the buffer whatever count comes back.
        const int32_t n = std::clamp<int32_t>(decision::ListCityOfficers(db, from, buffer, allowKind6, 0, 0), 0,
                                              static_cast<int32_t>(buffer.size()));
        for (int32_t i = 0; i < n && allCount < all.size(); ++i) all[allCount++] = buffer[static_cast<std::size_t>(i)];
    };
    if (type == 4) {
        std::array<int32_t, kCityCount> cities{};
        const int32_t n = decision::ForceCityIds(db, c->GetForceId(), cities);
        for (int32_t i = 0; i < n; ++i) listCity(*decision::FindCity(db, cities[static_cast<std::size_t>(i)]), 0);
    } else {
        listCity(*c, type != 0 ? 1 : 0);
    }
    int32_t n = 0;
    for (const int32_t id : std::span<const int32_t>(all.data(), allCount)) {
        const CPerson* p = decision::FindOfficer(db, id);
        if (!p) continue;
        if (type != 0 && type != 2 && p->Get(PersonField::hasActed) != 0) continue;
        Put(out, n, id);
    }
    return n;
}

// Type 0 needs at least one reachable target, and types 1 and 3 ask the target force about
// hostility. targetForce is ignored for other types.
int32_t CheckSortieAllowed(CGameData& db, int32_t targetForce, int32_t city, int32_t* reason, int32_t type) {
    const CCity* c = decision::FindCity(db, city);
    const CDistrict* d = c ? decision::FindDistrict(db, c->Get(CityField::district)) : nullptr;
    if (!d) {
        if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoDistrict);
        return 0;
    }
    if (type == 0) {
        std::array<int32_t, kCityCount> targets{};
        // The list is also empty when the city's force cannot be found, so that case is reported
        // as NoTarget too.
        if (ListSortieTargets(db, city, targets) < 1) {
            if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoTarget);
            return 0;
        }
    }
    if (!CheckOfficersFoodTroops(db, *c, *d, reason, type)) return 0;
    if (type == 1 || type == 3) {
        // The target force must be free to act against the district's force
        // (its own treaty months decide).
        const CForce* target = decision::FindForce(db, targetForce);
        // A targetForce that is not found raises no objection, and the check passes.
        if (target && !target->CanTargetForce(d->Get(DistrictField::force))) {
            if (reason) *reason = static_cast<int32_t>(SortieRefusal::NotHostile);
            return 0;
        }
    }
    return 1;
}

int32_t CheckForeignSortieAllowed(CGameData& db, int32_t city, int32_t* reason, int32_t tribe, int32_t type) {
    const CCity* c = decision::FindCity(db, city);
    const CDistrict* d = c ? decision::FindDistrict(db, c->Get(CityField::district)) : nullptr;
    if (!d) {
        if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoDistrict);
        return 0;
    }
    if (type == 2) {
        bool present = false;
        // Above 5 any foreign army in the field at this city will do; 0 to 5 picks the one army
        // with that index; a negative tribe finds none and is refused.
        if (tribe > 5) {
            for (uint32_t a = 0; a < CForeignerGunzeiElement::kCapacity && !present; ++a) {
                const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(a);
                present = army && army->IsInField() && army->Get(ForeignerGunzeiField::cityId) == city;
            }
        } else if (tribe >= 0) {
            const CForeignerGunzei* army = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(tribe));
            present = army && army->IsInField() && army->Get(ForeignerGunzeiField::cityId) == city;
        }
        if (!present) {
            if (reason) *reason = static_cast<int32_t>(SortieRefusal::NoTarget);
            return 0;
        }
    }
    if (!CheckOfficersFoodTroops(db, *c, *d, reason, type)) return 0;
    // Armies of every force count here: one already marching on this city blocks the sortie.
    // NotHostile is the reason for this case as well.
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (army && !army->IsFree() && army->Get(GunzeiField::targetCityId) == city && army->Get(kArmyState) == 1) {
            if (reason) *reason = static_cast<int32_t>(SortieRefusal::NotHostile);
            return 0;
        }
    }
    return 1;
}

int32_t ListSortieTargets(CGameData& db, int32_t city, std::span<int32_t> out) {
    const CCity* c = decision::FindCity(db, city);
    const CForce* f = c ? decision::FindForce(db, c->GetForceId()) : nullptr;
    if (!f) return 0;
    const std::array<bool, kCityCount> marked = ArmyTargets(db, f->GetId());
    int32_t n = 0;
    for (int32_t i = 0; i < kCityCount; ++i) {
        // A city that one of the force's armies is already heading for is not offered a second
        // time.
        if (i == city || marked[static_cast<std::size_t>(i)]) continue;
        const CCity* other = decision::FindCity(db, i);
        if (!other) continue;
        bool neighbour = false;
        // Adjacency is read from the other city's neighbour list, not from the departure city's
        // own, so that list is the one that has to name this city.
        for (int k = 0; k < CityField::neighbours.count && !neighbour; ++k)
            neighbour = other->Get(CityField::neighbours, k) == city;
        if (!neighbour) continue;
        // A city without a valid district counts as ownerless and is a target at once, without
        // asking CanTargetForce.
        const bool ownerless = !decision::FindDistrict(db, other->Get(CityField::district));
        if (ownerless || f->CanTargetForce(other->GetForceId())) Put(out, n, i);
    }
    return n;
}

int32_t ListForceSortieTargets(CGameData& db, int32_t force, std::span<int32_t> out) {
    std::array<int32_t, kCityCount> cities{};
    const int32_t count = decision::ForceCityIds(db, force, cities);
    std::array<bool, kCityCount> seen{};
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::array<int32_t, kCityCount> targets{};
        const int32_t t = ListSortieTargets(db, cities[static_cast<std::size_t>(i)], targets);
        for (int32_t k = 0; k < t; ++k) {
            const int32_t id = targets[static_cast<std::size_t>(k)];
            // Two cities of the force can border the same target. If the first reaches 5 and 9 and
            // the second 4 and 5, the result is 5, 9, 4: no repeats, but not sorted.
            if (seen[static_cast<std::size_t>(id)]) continue;
            seen[static_cast<std::size_t>(id)] = true;
            Put(out, n, id);
        }
    }
    return n;
}

// Gives the cities ListSortieTargets leaves out for being marked. No adjacency or treaty test
// applies, so distant targets are listed too.
int32_t ListArmyTargetCities(CGameData& db, int32_t city, std::span<int32_t> out) {
    const CCity* c = decision::FindCity(db, city);
    const CForce* f = c ? decision::FindForce(db, c->GetForceId()) : nullptr;
    if (!f) return 0;
    const std::array<bool, kCityCount> marked = ArmyTargets(db, f->GetId());
    int32_t n = 0;
    for (int32_t i = 0; i < kCityCount; ++i)
        if (i != city && marked[static_cast<std::size_t>(i)]) Put(out, n, i);
    return n;
}

void ComputeCommandCostTable(CGameData& db, std::span<int32_t, 7> out, int32_t officer) {
    int32_t s = 0;
    const CPerson* p = decision::FindOfficer(db, officer);
    const CHouseDesign* design = db.GetHouseDesignElement().GetHouseDesign(15);
    // The discount is a flat 1 on all seven costs, given when the officer's value for house design
    // 15 reaches parameter 313. An officer who is not found pays the full costs.
    if (p && design && GetOfficerStatValue(*p, *design) >= P(313)) s = 1;
    // The order of these indexes fixes the order of the output, and their number has to match the
    // span's fixed size of 7.
    static constexpr int kParams[7] = {311, 312, 780, 781, 782, 783, 784};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = P(kParams[i]) - s;
}

void ComputeFacilityCommandCosts(int32_t level, int32_t* first, int32_t* second) {
    // Level 1 gives 20/20, the plain parameter, and each further level takes off 3/20. At level 2
    // a parameter of 50 gives 17 * 50 / 20 = 42, the fraction being cut.
    const int64_t f = 23 - 3 * static_cast<int64_t>(level);
    const auto cost = [&](int param) {
        // The product is formed in 64 bits and clamped before the cast, so extreme levels or
        // parameters cannot wrap around.
        return static_cast<int32_t>(std::clamp<int64_t>(f * P(param) / 20, INT32_MIN, INT32_MAX));
    };
    if (first) *first = cost(309);
    if (second) *second = cost(310);
}

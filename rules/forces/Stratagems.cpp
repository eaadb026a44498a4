/*
 * Builds up to three stratagem proposals for a district whose force runs a secret plan, and finds
 * the officers and cities such a stratagem would act on. ComputeStratagemProposals first fills the
 * proposer slots from a sorted officer list, then settles the kind of each slot, and only then its
 * chance, cost and amount, because these depend on the kind. OwnStratagemCondition decides whether
 * the plan's own stratagem can be offered and relies on the same target pickers and city lists
 * that other code can call. Tunable numbers come through P from the adjust parameters.
 */
#include "rules/forces/Stratagems.h"

#include <algorithm>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"

namespace {

constexpr int32_t kStrategistSkill = 18;
constexpr int32_t kMaxTroops = 999999;
constexpr int64_t kMaxStock = 10000000;

int32_t P(int i) { return GetAdjustParamValue(i); }

CForce* ForceOrNull(CGameData& db, int32_t id) { return FindForce(db, id); }
CPerson* PersonOrNull(CGameData& db, int32_t id) { return FindPerson(db, id); }

// Position `key mod m` of a list, never negative.
std::size_t KeyPosition(int32_t key, std::size_t n, std::size_t cap) {
    // Needs n and cap above 0, since m is the divisor; pickAmong returns before calling it with an
    // empty list. The second modulo repairs negative keys: key -3 with n 5 and cap 11 gives m 5,
    // then -3 + 5 = 2, so position 2. The 64-bit type keeps the sum from overflowing.
    const int64_t m = static_cast<int64_t>(std::min(n, cap));
    return static_cast<std::size_t>(((static_cast<int64_t>(key) % m) + m) % m);
}

// A structure counts as present when its battlefield field holds something other than the field's
// none value.
bool StructurePresent(const CCity& city, bool second) {
    const FieldSpec& f = second ? CityField::battlefieldB : CityField::battlefieldA;
    return !IsFieldNone(f, city.Get(f));
}

// Calls f(field, index, capacity index) for the gate entries and the pass of each present
// structure. The last argument is 0 for gates and 1 for the pass and must match the order of caps
// in CityDefenceBelowCapacity. Fields of an absent structure are skipped, so their contents cannot
// influence the callers.
template <class F>
void ForEachDefenceField(const CCity& city, F&& f) {
    for (const bool second : {false, true}) {
        if (!StructurePresent(city, second)) continue;
        const FieldSpec& gates = second ? CityField::gateDefenceB : CityField::gateDefenceA;
        const FieldSpec& pass = second ? CityField::passDefenceB : CityField::passDefenceA;
        for (int i = 0; i < gates.count; ++i) f(gates, i, 0);
        f(pass, 0, 1);
    }
}

int32_t ProposalAbility(const CPerson& p) {
    return p.GetIntelligence() + (p.HasSkill(kStrategistSkill) ? P(517) : 0);
}

// Target cities of the force's plan: no treaty, bordering one of its cities.
template <class Keep>
int32_t ListTargetCities(CGameData& db, std::span<int32_t, 40> out, int32_t forceId, Keep&& keep) {
    // Without the force the answer is -1; a missing or untargetable plan target gives 0. Callers
    // that test for a count above 0 treat both alike. The city ids come out in ascending order.
    const CForce* force = ForceOrNull(db, forceId);
    if (!force) return -1;
    const int32_t target = force->GetState(ForceStateField::hisakuTargetForce);
    if (!ForceOrNull(db, target) || !force->CanTargetForce(target)) return 0;
    std::array<int32_t, 40> own{};
    const int32_t ownCount = ListForceCityIds(db, forceId, own);
    int32_t n = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != target || !keep(*city)) continue;
        bool borders = false;
        // The search stops at the first neighbour found among the force's own cities, so a city
        // bordering several of them is listed once.
        for (int i = 0; i < CityField::neighbours.count && !borders; ++i) {
            const int32_t nb = city->Get(CityField::neighbours, i);
            borders = std::find(own.begin(), own.begin() + ownCount, nb) != own.begin() + ownCount;
        }
        if (borders) out[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

// The skill id comes from the plan record, so it is checked against 0-30 before the officer is
// asked; an id outside that range means nobody has the skill.
bool HasSkill(const CPerson& p, int32_t skill) { return skill >= 0 && skill < 31 && p.HasSkill(skill); }

// Tells whether the plan's own stratagem would have something to work on right now. Plans without
// a case of their own are accepted unconditionally, so a new plan with a precondition needs a case
// here. The cities array is scratch space for the list functions.
bool OwnStratagemCondition(CGameData& db, int32_t plan, const CForce& force, const CDistrict& district) {
    const int32_t forceId = force.GetId();
    std::array<int32_t, 40> cities{};
    switch (plan) {
        // Plans 0 and 1 ask the real target pickers, so the stratagem is offered exactly when one
        // of them names an officer.
        case 0: return GetStratagemTargetOfficer(db, forceId) >= 0;
        case 1: return GetStratagemTargetOfficer2(db, forceId) >= 0;
        case 2: return ListTargetDefenceCities(db, cities, forceId) > 0;
        case 3: {
            const int32_t n = ListForceCityIds(db, forceId, cities);
            for (int32_t i = 0; i < n; ++i) {
                const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)]);
                // One city is enough, but the same city must have both wounded and room for more
                // troops.
                if (c && c->Get(CityField::wounded) > 0 && c->Get(CityField::troops) < kMaxTroops) return true;
            }
            return false;
        }
        case 5:
            return district.Get(DistrictField::gold) >= 10000 && district.Get(DistrictField::food) < kMaxStock;
        case 6:
        case 20: return ListTargetBorderCities(db, cities, forceId) > 0;
        case 7:
            for (int32_t f = 0; f < kForceCount; ++f)
                if (f != forceId && ForceOrNull(db, f) && NegotiationQuery::RelationValue(db, f, forceId) < 9999) return true;
            return false;
        case 9: {
            const int32_t ruler = force.Get(ForceField::ruler);
            for (uint32_t o = 0; o < CPersonElement::kCapacity; ++o) {
                const CPerson* p = PersonOrNull(db, static_cast<int32_t>(o));
                if (!p || !p->IsServing() || p->GetForceId() != forceId || p->GetId() == ruler) continue;
                // Officers for whom the kinship query with the ruler gives anything but 0 are
                // passed over, as is the ruler himself above.
                if (GetOfficerKinship(db, p->GetId(), ruler, 1) != 0) continue;
                // Loyalty above 100 is treated as 100, so just the values 1 to 99 count; 0 and
                // full loyalty do not.
                const int32_t loyalty = std::min(p->Get(PersonField::loyalty), 100);
                if (loyalty >= 1 && loyalty <= 99) return true;
            }
            return false;
        }
        case 21: {
            const int32_t n = ListForceCityIds(db, forceId, cities);
            for (int32_t i = 0; i < n; ++i) {
                const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)]);
                if (c && CityDefenceBelowCapacity(db, *c)) return true;
            }
            return false;
        }
        case 23: {
            const int32_t target = force.GetState(ForceStateField::hisakuTargetForce);
            for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
                const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
                // Looks for a unit on command 3 with a member whose house belongs to the plan's
                // target force. The none test on the house field comes before the house lookup,
                // because the value is used as an index there.
                if (!unit || unit->GetCommand() != 3 || unit->Get(ActionUnitField::target) <= 1) continue;
                for (int m = 0; m < ActionUnitField::members.count; ++m) {
                    const CPerson* p = PersonOrNull(db, unit->Get(ActionUnitField::members, m));
                    if (!p || IsFieldNone(PersonField::house, p->Get(PersonField::house))) continue;
                    const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(p->Get(PersonField::house)));
                    if (h && h->GetForceId() == target) return true;
                }
            }
            return false;
        }
        case 24: {
            const int32_t target = force.GetState(ForceStateField::hisakuTargetForce);
            for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) {
                const CHouse* house = db.GetHouseElement().GetHouse(h);
                if (!house || house->GetForceId() != target) continue;
                const int32_t level = house->GetBaseLevel();
                if (level >= 2 && level <= 5) return true;
            }
            return false;
        }
        default: return true;
    }
}

// Intelligence below 69 counts as 69, so without the skill bonus the base is at least 69 * 69 / 95
// = 50. Intelligence 80 gives 6400 / 95 = 67; 100 gives 5 + 105 = 110, cut to 100. The plan
// factors apply to the own stratagem alone and after that cut: from 67, plan 1 gets 44, plan 2
// gets 100 and plan 3 gets 33.
int32_t ProposalChance(const CPerson& p, int32_t kind, int32_t plan) {
    const int32_t a = std::max(p.GetIntelligence(), 69);
    int32_t chance = std::min(100, std::max(0, a - 95) + a * a / 95 + (p.HasSkill(kStrategistSkill) ? P(517) : 0));
    if (kind != kStratagemOwn) return chance;
    switch (plan) {
        case 1: case 8: case 20: case 21: case 22: return chance * 2 / 3;
        case 2: case 5: return std::min(100, chance * 3 / 2);
        case 3: return chance / 2;
        default: return chance;
    }
}

int32_t ProposalCost(const CPerson& p, int32_t kind, const CHisaku& plan) {
    // Intelligence 80 is the neutral point: below it the rebate turns negative and raises the
    // cost. With P(821) at 50, intelligence 90 takes 5 off and 70 adds 5.
    const int64_t rebate = static_cast<int64_t>(p.GetIntelligence() - 80) * P(821) / 100;
    // The own stratagem is priced from its own cost field and kept within 10-100. The other two
    // kinds take a percentage of the plan's base cost and have the same floor of 10, but no
    // ceiling of 100.
    if (kind == kStratagemOwn)
        return static_cast<int32_t>(std::clamp<int64_t>(plan.Get(HisakuField::stratagemCost) - rebate, 10, 100));
    const int64_t rate = kind == kStratagemExtend ? P(822) : P(823);
    const int64_t cost = rate * plan.Get(HisakuField::baseCost) / 100 - rebate;
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 10, INT32_MAX));
}

// Plans 1, 6 and 21 have fixed amounts. Otherwise the duration is divided by P(40), with a divisor
// of at least 1, and shifted by one turn for low or high intelligence. A duration of 30 with P(40)
// at 10 gives 3, or 2 below P(41) and 4 from P(42) on. The result is at least 1, so an extension
// is never empty.
int32_t ProposalAmount(const CPerson& p, int32_t plan, const CHisaku& record) {
    if (plan == 1 || plan == 6) return 1;
    if (plan == 21) return 3;
    int32_t turns = record.Get(HisakuField::duration) / std::max(1, P(40));
    if (p.GetIntelligence() < P(41)) --turns;
    if (p.GetIntelligence() >= P(42)) ++turns;
    return std::max(turns, 1);
}

}  // namespace

bool CityHasDefence(const CCity& city) {
    bool any = false;
    ForEachDefenceField(city, [&](const FieldSpec& f, int i, int) { any = any || city.Get(f, i) > 0; });
    return any;
}

bool CityDefenceBelowCapacity(CGameData& db, const CCity& city) {
    // Index 0 is the gate maximum and index 1 the pass maximum, as ForEachDefenceField numbers
    // them.
    const int32_t caps[2] = {CityGateMaximum(db, city), CityPassMaximum(db, city)};
    bool below = false;
    ForEachDefenceField(city, [&](const FieldSpec& f, int i, int cap) {
        const int32_t v = city.Get(f, i);
        // None values and negative values are not treated as damage. A city without a present
        // structure therefore yields false.
        below = below || (!IsFieldNone(f, v) && v >= 0 && v < caps[cap]);
    });
    return below;
}

int32_t ListTargetBorderCities(CGameData& db, std::span<int32_t, 40> out, int32_t force) {
    return ListTargetCities(db, out, force, [](const CCity& c) { return c.Get(CityField::troops) > 0; });
}

int32_t ListTargetDefenceCities(CGameData& db, std::span<int32_t, 40> out, int32_t force) {
    return ListTargetCities(db, out, force, [](const CCity& c) { return CityHasDefence(c); });
}

// Collects undiscovered officers who suit the force's ruler, do not dislike him and have not
// refused this force. An officer must also be in a city whose holder has a ruler, and be neither
// at compatibility distance 0 from that ruler nor fond of him. The pick is then drawn from the top
// of a list sorted by ability.
int32_t GetStratagemTargetOfficer(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOrNull(db, forceId);
    const CPerson* ruler = force ? PersonOrNull(db, force->Get(ForceField::ruler)) : nullptr;
    if (!ruler) return -1;
    std::vector<const CPerson*> list;
    for (int32_t o = 0; o < 1300; ++o) {
        const CPerson* p = PersonOrNull(db, o);
        if (!p || !p->IsUndiscovered()) continue;
        if (p->GetCompatibilityDistance(*ruler) > P(379) || p->Dislikes(ruler->GetId())) continue;
        if (p->Get(PersonField::refusedForce) == forceId) continue;
        const CCity* city = FindCity(db, p->GetCityId());
        const CForce* holder = city ? ForceOrNull(db, city->GetForceId()) : nullptr;
        const CPerson* holderRuler = holder ? PersonOrNull(db, holder->Get(ForceField::ruler)) : nullptr;
        if (!holderRuler || holderRuler->GetCompatibilityDistance(*p) == 0 || p->Likes(holderRuler->GetId())) continue;
        list.push_back(p);
    }
    if (list.empty()) return -1;
    // Highest single ability first, then ability sum. The id settles the remaining ties, so the
    // order, and with it the draw, does not depend on how std::sort treats equal elements.
    std::sort(list.begin(), list.end(), [](const CPerson* a, const CPerson* b) {
        if (a->GetMaxAbility() != b->GetMaxAbility()) return a->GetMaxAbility() > b->GetMaxAbility();
        if (a->GetAbilitySum() != b->GetAbilitySum()) return a->GetAbilitySum() > b->GetAbilitySum();
        return a->GetId() < b->GetId();
    });
    const int32_t n = static_cast<int32_t>(list.size());
    // The bound handed over is 4 for five or more candidates and 0 for a single one. The clamp
    // keeps the index inside the list whatever the draw returns.
    const int32_t at = SeededRandom(db, std::min(n, 5) - 1, ruler->GetId(), 0, 0, 0);
    return list[static_cast<std::size_t>(std::clamp(at, 0, n - 1))]->GetId();
}

// Gathers officers through the force's own cities and keeps those serving the plan's target force
// whose honour is below P(334) and whose loyalty is below 100. The answer is an id from the
// gathered list, -1 if the target is missing, may not be targeted or has no such officer.
int32_t GetStratagemTargetOfficer2(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOrNull(db, forceId);
    if (!force) return -1;
    const int32_t target = force->GetState(ForceStateField::hisakuTargetForce);
    if (!ForceOrNull(db, target) || !force->CanTargetForce(target)) return -1;
    std::array<int32_t, 40> cities{};
    const int32_t cityCount = ListForceCityIds(db, forceId, cities);
    std::vector<int32_t> gathered(CPersonElement::kCapacity);
    std::vector<bool> taken(CPersonElement::kCapacity, false);
    // Each officer by the place he was found at (the mark, the tie-break and
    // the answer), never by the id his record holds.
    struct Candidate {
        int32_t id;
        const CPerson* p;
    };
    std::vector<Candidate> list;
    for (int32_t i = 0; i < cityCount; ++i) {
        const int32_t n = CollectDistrictCityOfficers(db, cities[static_cast<std::size_t>(i)], gathered, forceId, 1, 0, 0);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t id = gathered[static_cast<std::size_t>(k)];
            const CPerson* p = PersonOrNull(db, id);
            // The same officer may turn up for more than one city. He is marked before the filters
            // below, so he is judged once and cannot enter the list twice and gain a double
            // chance.
            if (!p || taken[static_cast<std::size_t>(id)]) continue;
            taken[static_cast<std::size_t>(id)] = true;
            if (!p->IsServing() || p->GetForceId() != target) continue;
            if (p->Get(PersonField::honour) >= P(334) || p->Get(PersonField::loyalty) >= 100) continue;
            list.push_back({id, p});
        }
    }
    if (list.empty()) return -1;
    std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
        if (a.p->GetMaxAbility() != b.p->GetMaxAbility()) return a.p->GetMaxAbility() > b.p->GetMaxAbility();
        return a.id < b.id;
    });
    const int32_t n = static_cast<int32_t>(list.size());
    // Works as in GetStratagemTargetOfficer, but with a bound of up to 9 and without the ruler's
    // id among the arguments.
    const int32_t at = SeededRandom(db, std::min(n - 1, 9), 0, 0, 0, 0);
    return list[static_cast<std::size_t>(std::clamp(at, 0, n - 1))].id;
}

StratagemProposals ComputeStratagemProposals(CGameData& db, int32_t districtId, int32_t key) {
    StratagemProposals out;
    const CDistrict* district =
        districtId >= 0 && districtId < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId)) : nullptr;
    // From here on a missing district, force, ruler or plan returns the default result, with count
    // 0 and -1 in the proposer and kind slots.
    if (!district || !district->IsValid()) return out;
    const CForce* force = ForceOrNull(db, district->GetForceId());
    const CPerson* ruler = force ? PersonOrNull(db, force->Get(ForceField::ruler)) : nullptr;
    if (!ruler) return out;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    const CHisaku* record = plan >= 0 && plan < kHisakuCount ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    if (!record || !record->IsValid()) return out;

    // Candidates: the district's city officers (research units included), best proposer first.
    std::vector<const CPerson*> candidates;
    std::vector<int32_t> ids(CPersonElement::kCapacity);
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        const int32_t n = ListCityOfficers(db, *city, ids, 1, 0, 0);
        for (int32_t k = 0; k < n; ++k)
            if (const CPerson* p = PersonOrNull(db, ids[static_cast<std::size_t>(k)])) candidates.push_back(p);
    }
    if (candidates.empty()) return out;
    // Best proposer first: intelligence plus the skill bonus, then the smaller compatibility
    // distance to the ruler, then the lower id. The key-based picks below count positions in this
    // order, so changing it changes who proposes.
    std::sort(candidates.begin(), candidates.end(), [&](const CPerson* a, const CPerson* b) {
        const int32_t pa = ProposalAbility(*a), pb = ProposalAbility(*b);
        if (pa != pb) return pa > pb;
        const int32_t da = a->GetCompatibilityDistance(*ruler), dbb = b->GetCompatibilityDistance(*ruler);
        if (da != dbb) return da < dbb;
        return a->GetId() < b->GetId();
    });
    // std::unique drops only adjacent repeats, so it has to follow the sort, which brings repeated
    // entries of one officer together. Without it one officer could fill two slots.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    const int32_t skill = record->Get(HisakuField::stratagemSkill);
    // Moves a candidate into the next proposer slot. Erasing him shifts the later positions, so
    // positions gathered before a take must not be reused; pickAmong collects them anew on each
    // call.
    auto take = [&](std::size_t at) {
        out.proposers[static_cast<std::size_t>(out.count++)] = candidates[at]->GetId();
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // Takes one of the first cap qualifying candidates, chosen by the round's key. With key 25, 12
    // qualifiers and cap 11 the position is 25 mod 11 = 3, the fourth qualifier. Returns false and
    // takes nobody when none qualifies.
    auto pickAmong = [&](auto&& qualifies, std::size_t cap) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (qualifies(*candidates[i])) at.push_back(i);
        if (at.empty()) return false;
        take(at[KeyPosition(key, at.size(), cap)]);
        return true;
    };
    // The first slot goes to the top of the sorted list regardless of the key.
    take(0);
    // The second slot is tried with holders of the plan's stratagem skill. If there is none it
    // stays open and the loop below fills it.
    if (!candidates.empty() && SeededRandom(db, 100, 0, 0, 0, 0) < 100)
        pickAmong([&](const CPerson& p) { return HasSkill(p, skill); }, 11);
    // Each pass takes exactly one candidate, because the fallback accepts anybody, so the loop
    // ends with three proposers or an empty candidate list.
    while (out.count < 3 && !candidates.empty()) {
        if (!pickAmong([&](const CPerson& p) { return p.GetIntelligence() > P(518); }, 9))
            pickAmong([](const CPerson&) { return true; }, 11);
    }

    // Kinds, then chances, costs and amounts.
    const bool ownCondition = OwnStratagemCondition(db, plan, *force, *district);
    const bool supportAllowed = record->Get(HisakuField::hisakuFlag) != 0;
    std::array<bool, 3> given{};
    for (int32_t i = 0; i < out.count; ++i) {
        const CPerson& p = *PersonOrNull(db, out.proposers[static_cast<std::size_t>(i)]);
        // Tries the kinds in order of preference and skips those already given. A holder of skill
        // 18 prefers extending and then gets support without a draw; others are considered for
        // support first and extend if that fails. Returns -1 when nothing is left for this
        // officer.
        auto choose = [&](const std::array<bool, 3>& taken) {
            if (!taken[0] && HasSkill(p, skill) && ownCondition) return kStratagemOwn;
            if (!taken[1] && p.HasSkill(kStrategistSkill)) return kStratagemExtend;
            if (supportAllowed && !taken[2] &&
                (p.HasSkill(kStrategistSkill) || SeededRandom(db, 100, ruler->GetId(), 0, 0, 0) < 50))
                return kStratagemSupport;
            if (!taken[1]) return kStratagemExtend;
            return -1;
        };
        int32_t kind = choose(given);
        // When no unused kind fits, a kind is repeated. With nothing marked as taken, choose can
        // always fall back to extending, so kind is 0-2 and valid as an index below. Example:
        // without support and without the plan's skill, the first proposer extends and the second
        // gets -1, then extends as well.
        if (kind < 0) kind = choose({});
        given[static_cast<std::size_t>(kind)] = true;
        const std::size_t s = static_cast<std::size_t>(i);
        out.kinds[s] = kind;
        out.chances[s] = ProposalChance(p, kind, plan);
        out.costs[s] = ProposalCost(p, kind, *record);
        // The amount counts added turns, so the other two kinds keep 0.
        out.amounts[s] = kind == kStratagemExtend ? ProposalAmount(p, plan, *record) : 0;
    }
    return out;
}

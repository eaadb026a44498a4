/*
 * Chooses a battle plan and its user for a sortie, and tests whether an officer can serve as
 * strategist. ChooseSortiePlan builds a pool of possible users, thins it so that the strongest
 * likely unit leaders are not spent on a plan, and lists the battle plans the pool knows in weight
 * order. Each plan gets its best user before the force's points and a test per plan decide which
 * one is taken. The sort keys read their inputs from one Context, whose plan must be set before
 * users are sorted for that plan. If no plan passes, a strategist from the pool may still be
 * named.
 */
#include "rules/military/SortiePlanChoice.h"

#include <algorithm>
#include <climits>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/sorting/MergeSort.h"
#include "rules/core/FixedList.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerRules.h"
#include "rules/military/SortiePlanning.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kBattleCategory = 2;
// Stands in for a missing value in the sort keys. In an ascending sort it puts the officer behind
// those with a real value.
constexpr int32_t kNoValue = INT32_MAX;
// A plan's weights for field sorties (byte 110) and for other sorties (byte 111).
constexpr FieldSpec kFieldWeight = Byte(110).Signed().Range(-128, 127);
constexpr FieldSpec kOtherWeight = Byte(111).Signed().Range(-128, 127);

const CHisaku* BattlePlan(CGameData& db, int32_t plan) {
    // The range is tested before the cast, since a negative id would turn into a huge unsigned
    // one. An id out of range, an invalid record and a plan of another category all give null, so
    // callers need a single test.
    const CHisaku* h = plan >= 0 && plan < kHisakuCount ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan))
                                                         : nullptr;
    return h && h->IsValid() && h->Get(HisakuField::hisakuCategory) == kBattleCategory ? h : nullptr;
}

// The tactic's value 6 of the officer's tactic (0 without a tactic record).
int32_t TacticValue6(CGameData& db, const CPerson& p) {
    const int32_t t = p.Get(PersonField::tactic);
    // The field has no none value; the look-up refuses an id past the loaded tactics.
    const CTactics* tactic = db.GetTacticsElement().GetTactics(static_cast<uint32_t>(t));
    return tactic ? tactic->GetTacticValue(6) : 0;
}

bool InList(std::span<const int32_t> list, int32_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The officers a choice works on: at most the person table.
using OfficerIds = FixedList<int32_t, kPersonCount>;

// The last entry fills the gap, so the order of the pool changes. That does no harm here, because
// the later sorts of pool members end on the officer id and the result does not depend on the
// starting order. An id that is not in the pool is ignored.
void RemoveSwapLast(OfficerIds& pool, int32_t id) {
    auto it = std::find(pool.begin(), pool.end(), id);
    if (it == pool.end()) return;
    *it = pool.back();
    pool.pop_back();
}

struct Context {
    CGameData* db;
    int32_t fieldFlag;
    // Read by KeyPlanValue alone; it stays -1 until step 5 sets it anew for each plan.
    int32_t plan;
    int32_t rulerCompatibility;
};

int64_t KeyRating(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    return GetSortieRating(*x.db, id, x.fieldFlag);
}
int64_t KeyId(void*, int32_t id) { return id; }
int64_t KeyPlanValue(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    const CPerson* p = decision::FindOfficer(*x.db, id);
    // An officer who does not know the plan gets kNoValue and so sorts behind those who do, which
    // lets the whole pool be sorted without first filtering it for each plan.
    return p && p->KnowsHisaku(x.plan) ? GetHisakuCost(*x.db, *p, x.plan) : kNoValue;
}
int64_t KeyIntelligence(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    const CPerson* p = decision::FindOfficer(*x.db, id);
    return p ? decision::Ability(*x.db, *p, 2) : 0;
}
int64_t KeyCompatibilityGap(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    const CPerson* p = decision::FindOfficer(*x.db, id);
    // Without a ruler every officer gets the same value, so this key decides nothing and the
    // officer id settles the tie.
    if (!p || x.rulerCompatibility < 0) return kNoValue;
    return GetCompatibilityGap(p->Get(PersonField::compatibility), x.rulerCompatibility);
}
int64_t KeyMaxTroops(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    const CPerson* p = decision::FindOfficer(*x.db, id);
    const int32_t t = p ? decision::MaxTroops(*x.db, *p) : -1;
    return t < 0 ? kNoValue : t;
}
int64_t KeySkill19(void* c, int32_t id) {
    const Context& x = *static_cast<Context*>(c);
    const CPerson* p = decision::FindOfficer(*x.db, id);
    return p && decision::HasSkill(*x.db, *p, 19) ? 1 : 0;
}

bool InApproach(const CCity& city, int32_t from) {
    // A negative id is refused up front, so it cannot match an approach slot that itself reads as
    // negative.
    if (from < 0) return false;
    for (int i = 0; i < CityField::approachCities.count; ++i)
        if (city.Get(CityField::approachCities, i) == from) return true;
    return false;
}

// Battlefield B is used from one of the city's approach cities, A from any other.
bool PassDefended(const CCity& city, bool sideB) {
    const FieldSpec& field = sideB ? CityField::battlefieldB : CityField::battlefieldA;
    // Both conditions are needed: the battlefield on that side must be set, and its pass defence
    // must be above zero.
    if (city.Get(field) == FieldNoneValue(field)) return false;
    return city.Get(sideB ? CityField::passDefenceB : CityField::passDefenceA) > 0;
}

}  // namespace

int32_t CanServeAsStrategist(CGameData& db, int32_t officer, int32_t skipGradeTest, int32_t skipPlanTest) {
    const CPerson* p = decision::FindOfficer(db, officer);
    // Being the ruler or having skill 18 is required whatever the two skip flags say; they only
    // switch off the tests that follow.
    if (!p || !(p->IsRuler() || decision::HasSkill(db, *p, 18))) return 0;
    if (skipGradeTest == 0 && (decision::IntelligenceGrade(db, *p) > 0 || decision::HasSkill(db, *p, 19))) return 1;
    // With both tests skipped nothing is left that could qualify the officer, so the answer is 0.
    if (skipPlanTest != 0) return 0;
    for (int i = 0; i < PersonField::hisaku.count; ++i)
        if (BattlePlan(db, p->Get(PersonField::hisaku, i))) return 1;
    return 0;
}

// Works in eight steps on copies of the candidates, so the caller's list keeps its order. A false
// return leaves *inOut untouched. A true return replaces all of it, so an earlier plan in it is
// lost even when no new plan is found.
bool ChooseSortiePlan(CGameData& db, SortiePlanChoice* inOut, std::span<const int32_t> candidates, int32_t fieldFlag,
                      int32_t unitCount, int32_t troops, const CCity* target, int32_t fixedUser, const CGunzei* army,
                      int32_t ignoreForceLimit, int32_t modeA) {
    if (!inOut || candidates.empty()) return false;
    // No list holds more officers than the person table.
    candidates = candidates.first(std::min<std::size_t>(candidates.size(), kPersonCount));
    const CPerson* first = decision::FindOfficer(db, candidates[0]);
    const CForce* force = first ? decision::FindForce(db, first->GetForceId()) : nullptr;
    if (!force) return false;
    const CPerson* ruler = decision::FindOfficer(db, force->Get(ForceField::ruler));
    // The plan and the ruler's compatibility start at -1, which the keys treat as not known.
    Context ctx{&db, fieldFlag, -1, ruler ? ruler->Get(PersonField::compatibility) : -1};
    const int32_t candidateCount = static_cast<int32_t>(candidates.size());

    // 1. The pool.
    OfficerIds pool;
    // A fixed user is the whole pool. He needs neither skill 18 nor the ruler's rank, and the
    // filter of step 3 does not apply to him.
    if (fixedUser >= 0) {
        pool.push_back(fixedUser);
    } else {
        for (int32_t id : candidates) {
            const CPerson* p = decision::FindOfficer(db, id);
            if (p && (p->IsRuler() || decision::HasSkill(db, *p, 18))) pool.push_back(id);
        }
        // 2. The likely unit leaders: the first t candidates by rating.
        OfficerIds sorted;
        for (const int32_t id : candidates) sorted.push_back(id);
        decision::SortIds(sorted.span(), {{&KeyRating, false}, {&KeyId, true}}, &ctx);
        // One leader more than there are units is looked at when candidates allow it, because a
        // plan user drops out of the unit leaders. With 3 units and 5 candidates t is 4; with 3
        // units and 3 candidates it stays 3.
        const int32_t t = std::clamp(unitCount < candidateCount ? unitCount + 1 : unitCount, 0, candidateCount);
        const std::span<const int32_t> leaders(sorted.data(), static_cast<std::size_t>(t));

        // 3. The pool filter.
        const CPerson* firstPool = pool.empty() ? nullptr : decision::FindOfficer(db, pool[0]);
        const int32_t poolDistrict = firstPool ? firstPool->Get(PersonField::district) : -1;
        // f asks for one officer more in a field sortie from a district that is not the ruler's.
        const int32_t f = fieldFlag != 0 && decision::FindDistrict(db, poolDistrict) &&
                                  !decision::IsRulerDistrict(db, poolDistrict)
                              ? 1
                              : 0;
        // The pool is emptied, and with it any plan or strategist, when a sortie has fewer than
        // two units, or when officers are short while troops are plentiful. With 3 units and f =
        // 1, 4 candidates count as short (4 <= 3 + 1), and the pool is emptied if the troops reach
        // 3 times parameter 917.
        if (unitCount < 2) {
            pool.clear();
        } else if (candidateCount <= unitCount + f &&
                   static_cast<int64_t>(troops) >=
                       static_cast<int64_t>(std::min(candidateCount, unitCount)) * P(917)) {
            pool.clear();
        } else {
            // Takes an officer out of the pool only if he is the single leader who passes the
            // test, so that he stays free to lead a unit. With two or more such leaders one can be
            // spared, and nobody is removed.
            auto takeOutSingle = [&](auto&& test) {
                int32_t found = -1;
                int32_t count = 0;
                for (int32_t id : leaders) {
                    const CPerson* p = decision::FindOfficer(db, id);
                    if (p && test(*p)) {
                        ++count;
                        found = id;
                    }
                }
                if (count == 1) RemoveSwapLast(pool, found);
            };
            takeOutSingle([&](const CPerson& p) { return HasTacticGroupA(db, p.GetId()) != 0; });
            if (modeA == 0 && fieldFlag == 0 && (!target || decision::DefencePercent(db, *target) >= P(95)))
                takeOutSingle([&](const CPerson& p) { return TacticValue6(db, p) < 0; });
            if (t > 0) {
                // The weakest leader sets the mark. Leaders rated at least parameter 918 above him
                // leave the pool, while pool members outside the leaders stay whatever their
                // rating.
                const int64_t o = GetSortieRating(db, leaders[static_cast<std::size_t>(t - 1)], fieldFlag);
                pool.erase_if(
                    [&](int32_t id) { return GetSortieRating(db, id, fieldFlag) >= o + P(918) && InList(leaders, id); });
            }
        }
    }

    // 4. The battle plans some pool member knows, by their weight.
    const FieldSpec& weight = fieldFlag != 0 || modeA != 0 ? kFieldWeight : kOtherWeight;
    // One plan with its weight, the officer who would carry it and his plan value; user and value
    // are filled in step 5.
    struct Entry {
        int32_t plan;
        int32_t weight;
        int32_t user;
        int32_t value;
    };
    FixedList<Entry, kHisakuCount> plans;
    for (int32_t plan = 0; plan < kHisakuCount; ++plan) {
        const CHisaku* h = BattlePlan(db, plan);
        if (!h || h->Get(weight) <= 0) continue;
        bool known = false;
        for (int32_t id : pool) {
            const CPerson* p = decision::FindOfficer(db, id);
            known = known || (p && p->KnowsHisaku(plan));
        }
        if (known) plans.push_back({plan, h->Get(weight), -1, 0});
    }
    // Plans enter in id order and the sort is stable, so plans of equal weight keep that order.
    StableSortBy(plans.span(), [](const Entry& a, const Entry& b) { return a.weight > b.weight ? 1 : 0; });

    // 5. Each plan's user.
    for (Entry& e : plans) {
        if (fixedUser >= 0) {
            e.user = fixedUser;
        } else {
            // Each plan sorts its own copy of the pool: lowest plan value first, then higher
            // intelligence, then the smaller compatibility gap to the ruler, then the lower id.
            // One officer may be the user of several plans, since only one plan is taken in the
            // end.
            OfficerIds users = pool;
            ctx.plan = e.plan;
            decision::SortIds(users.span(),
                              {{&KeyPlanValue, true}, {&KeyIntelligence, false}, {&KeyCompatibilityGap, true},
                               {&KeyId, true}},
                              &ctx);
            e.user = users.empty() ? -1 : users[0];
        }
        const CPerson* u = decision::FindOfficer(db, e.user);
        e.value = u ? GetHisakuCost(db, *u, e.plan) : 0;
    }
    // 6. The force's points limit the plans.
    if (ignoreForceLimit == 0) {
        // A plan that costs exactly the points the force has is kept.
        const int32_t points = force->GetState(ForceStateField::hisakuPoints);
        plans.erase_if([&](const Entry& e) { return e.value > points; });
    }

    // 7. The first plan that passes its test.
    OfficerIds byTroops;
    for (const int32_t id : candidates) byTroops.push_back(id);
    decision::SortIds(byTroops.span(), {{&KeyMaxTroops, false}, {&KeyId, true}}, &ctx);
    // m adds up what the officers at the head of the list can lead, one per unit. The sum is
    // 64-bit, and a negative maximum counts as 0.
    int64_t m = 0;
    for (int32_t i = 0; i < std::min(candidateCount, std::max(unitCount, 0)); ++i) {
        const CPerson* p = decision::FindOfficer(db, byTroops[static_cast<std::size_t>(i)]);
        m += p ? std::max(0, decision::MaxTroops(db, *p)) : 0;
    }
    // The troops left over once those officers are full; negative when there are too few troops to
    // fill them. Plans 14 and 15 test it against parameter 919.
    const int64_t spare = static_cast<int64_t>(troops) - m;
    const CCity* firstCity = decision::FindCity(db, first->GetCityId());
    auto passes = [&](int32_t plan) -> bool {
        switch (plan) {
            case 13: {
                if (!army || !firstCity) return false;
                // Plan 13 looks at the pass of the first candidate's own city, on the side the
                // army comes from; plan 31 looks at the target's pass, on the side of the first
                // candidate's city.
                return PassDefended(*firstCity, InApproach(*firstCity, army->Get(GunzeiField::cityId)));
            }
            case 14: return spare >= P(919);
            case 15: return fieldFlag == 0 || spare >= P(919);
            case 19: return modeA != 0;
            case 31: {
                if (modeA != 0 || !target) return false;
                return PassDefended(*target, InApproach(*target, first->GetCityId()));
            }
            case 34: {
                if (modeA != 0) return true;
                int64_t opposing = 0;
                if (fieldFlag != 0) {
                    if (!target) return false;
                    opposing = target->Get(CityField::troops);
                } else {
                    if (!army) return false;
                    opposing = army->Get(GunzeiField::amount14);
                }
                // Parameter 772 is a percentage of the opposing troops. Were it 150, then 10000
                // opposing troops would call for at least 15000. The opposing side is the target
                // city in a field sortie and the army otherwise.
                if (troops < opposing * P(772) / 100) return false;
                if (fieldFlag == 0) return true;
                // In a field sortie the target's force must also hold more than one city.
                return decision::ForceCityCount(db, target->GetForceId()) > 1;
            }
            default: return true;
        }
    };
    SortiePlanChoice result;
    // The order of the list decides: the first plan to pass is taken and the rest are not tested.
    for (const Entry& e : plans) {
        if (!passes(e.plan)) continue;
        result.plan = e.plan;
        result.user = e.user;
        result.userValue = e.value;
        break;
    }

    // 8. A strategist when no plan has a user.
    if (result.user == -1 && !pool.empty()) {
        // Unlike a plan user, a strategist needs an intelligence grade above 0 or skill 19.
        // Officers with skill 19 come first, then the more intelligent. If nobody qualifies, the
        // user stays -1.
        OfficerIds strategists;
        for (int32_t id : pool) {
            const CPerson* p = decision::FindOfficer(db, id);
            if (p && (decision::IntelligenceGrade(db, *p) > 0 || decision::HasSkill(db, *p, 19)))
                strategists.push_back(id);
        }
        decision::SortIds(strategists.span(), {{&KeySkill19, false}, {&KeyIntelligence, false}, {&KeyId, true}}, &ctx);
        if (!strategists.empty()) result.user = strategists[0];
    }
    *inOut = result;
    return true;
}

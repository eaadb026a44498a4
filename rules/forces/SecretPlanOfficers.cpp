/*
 * Picks the officers for a district's active secret plan, gives them roles and works out their
 * rates and turns; it also finds plan targets, rates research pairs and matches officers to
 * skills. SelectSecretPlanOfficers drives the first part: it gathers and ranks candidates, then
 * assigns roles one officer after another, then computes values, because a role depends on those
 * already given and the values depend on the role. Rankings go through the shared officer sort,
 * whose key 85 is served by a function installed just before sorting. Missing records end in -1,
 * 0, false or an unchanged output. The skill matcher is a separate backtracking search that keeps
 * its results in a SkillMatchSearch, which the caller resets.
 */
#include "rules/forces/SecretPlanOfficers.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"

namespace {

// Secret-plan record fields read here beside those of the record header.
constexpr FieldSpec kRequiredSkill = Bits(25, 5, 11).Signed();
// Nonzero opens role 2 to the plan's officers; at 0 EvaluateSecretPlanReadiness can give only
// roles 0 and 1.
constexpr FieldSpec kAlternativeMarker = Bits(25, 19, 25);
// This base is scaled by a percentage parameter for outcomes 1 and 2, while the base of outcome 0
// is used unscaled.
constexpr FieldSpec kOutcome12Base = Bits(28, 8, 23).Signed();
constexpr FieldSpec kOutcome0Base = Bits(29, 8, 23).Signed();
constexpr FieldSpec kBaseTurns = Bits(26, 9, 28).Signed();

constexpr int32_t kSkillPlanner = 18;
constexpr int32_t kPlanKeyFunction = 85;

int32_t P(int index) { return GetAdjustParamValue(index); }

// The range test comes before the cast to unsigned, so a force without an active plan (a negative
// id) gives null, as does an invalid record.
const CHisaku* FindPlan(CGameData& db, int32_t plan) {
    if (plan < 0 || plan >= kHisakuCount) return nullptr;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h && h->IsValid() ? h : nullptr;
}

CDistrict* FindDistrictRecord(CGameData& db, int32_t district) {
    if (district < 0 || district >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    return d && d->IsValid() ? d : nullptr;
}

int32_t Intelligence(CGameData& db, const CPerson& p) { return PersonAbility(db, p, 2); }

// Officer key 85 while the officers are chosen: intelligence, plus P517 with skill 18.
int32_t PlannerScore(const CPerson& p) {
    // The sort callback receives only the officer, so the database has to come from the record
    // itself.
    CGameData& db = p.Db();
    return Intelligence(db, p) + (p.HasSkill(kSkillPlanner) ? P(517) : 0);
}

// The three arrays are read in parallel: key 85 descending, then key 33 ascending with the ruler's
// compatibility as its parameter, then key 0 to settle ties. The key function must be installed
// before the sort, and it is not put back afterwards, so another user of key 85 has to install its
// own.
void SortCandidates(CGameData& db, std::vector<int32_t>& ids, int32_t rulerCompatibility) {
    static constexpr int32_t kKeys[] = {kPlanKeyFunction, 33, 0};
    static constexpr int32_t kAscending[] = {0, 1, 1};
    const int32_t params[] = {-1, rulerCompatibility, -1};
    SetPersonSortKeyFunction(&PlannerScore);
    SortPersonList(db, ids, kKeys, kAscending, params);
}

// Erasing keeps the order of the rest, so a sorted candidate list stays sorted. An id that is not
// in the list changes nothing.
void Remove(std::vector<int32_t>& list, int32_t id) {
    const auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// The sorted subset, cut to `keep`, and the entry at pick mod its size.
int32_t PickFrom(CGameData& db, std::vector<int32_t> subset, int32_t rulerCompatibility, std::size_t keep,
                 int32_t pick) {
    // The subset must not be empty, since its size is the divisor below. A negative pick counts as
    // 0. Example: pick 13 with 11 entries kept gives index 2, with 4 entries index 1.
    SortCandidates(db, subset, rulerCompatibility);
    if (subset.size() > keep) subset.resize(keep);
    const auto n = static_cast<int32_t>(subset.size());
    return subset[static_cast<std::size_t>(std::max(pick, 0) % n)];
}

int32_t Ruler(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return -1;
    const CPerson* r = FindPerson(db, f->Get(ForceField::ruler));
    return r ? r->GetId() : -1;
}

}  // namespace

// The first officer is always the best ranked one; pick varies only the later choices. When the
// district, its force, the ruler, the active plan or the candidates are missing, the selection
// stays in its reset state.
void SelectSecretPlanOfficers(CGameData& db, int32_t district, int32_t pick, SecretPlanSelection& out) {
    out = SecretPlanSelection{};
    const CDistrict* d = FindDistrictRecord(db, district);
    if (!d) return;
    const int32_t force = d->Get(DistrictField::force);
    const CForce* f = FindForce(db, force);
    const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
    const CHisaku* plan = f ? FindPlan(db, f->GetActiveHisaku()) : nullptr;
    if (!ruler || !plan) return;
    const int32_t compatibility = ruler->Get(PersonField::compatibility);

    std::vector<int32_t> candidates;
    std::vector<int32_t> buffer(kCityOfficerListCapacity);
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->Get(CityField::district) != district) continue;
        const int32_t n = ListCityOfficers(db, c, buffer, 0, 0, 0);
        // Only the first n entries belong to this city; the buffer is reused, so the rest may
        // still hold officers of an earlier one.
        candidates.insert(candidates.end(), buffer.begin(), buffer.begin() + std::min<int32_t>(n, 1300));
    }
    if (candidates.empty()) return;
    SortCandidates(db, candidates, compatibility);
    // An officer leaves the candidates as soon as he is chosen, so nobody is selected twice. The
    // callers make sure that the candidates are not empty.
    auto choose = [&](int32_t id) {
        out.officers[static_cast<std::size_t>(out.count++)] = id;
        Remove(candidates, id);
    };
    choose(candidates.front());

    // A plan with skill -1 requires none and skips this step. Otherwise one more officer with the
    // skill is sought among the remaining candidates, even if the first officer already has it.
    const int32_t skill = plan->Get(kRequiredSkill);
    if (!candidates.empty() && SeededRandom(db, 100, 0, 0, 0, 0) < 100 && skill != -1) {
        std::vector<int32_t> skilled;
        for (int32_t id : candidates)
            if (const CPerson* p = FindPerson(db, id); p && p->HasSkill(skill)) skilled.push_back(id);
        if (!skilled.empty()) choose(PickFrom(db, skilled, compatibility, 11, pick));
    }
    // The threshold is tested on plain intelligence, without the bonus of skill 18 that the
    // ranking adds. The same pick is applied to a list that shrinks by one each round: pick 2
    // takes the third of the bright officers, then the one who was fourth.
    while (out.count < kSecretPlanOfficers && !candidates.empty()) {
        std::vector<int32_t> bright;
        for (int32_t id : candidates)
            if (const CPerson* p = FindPerson(db, id); p && Intelligence(db, *p) > P(518)) bright.push_back(id);
        if (bright.empty()) break;
        choose(PickFrom(db, bright, compatibility, 9, pick));
    }
    // Places still open, because too few officers pass the threshold, are filled from the best 11
    // of all remaining candidates.
    while (out.count < kSecretPlanOfficers && !candidates.empty())
        choose(PickFrom(db, candidates, compatibility, 11, pick));

    // out.roles is filled while it is being read, so each officer sees the roles of those before
    // him. The role must start at -1, because the evaluation leaves it alone when no free role
    // fits; the second pass then ignores what is taken, so two officers can share a role.
    for (int32_t i = 0; i < out.count; ++i) {
        int32_t role = -1;
        const int32_t officer = out.officers[static_cast<std::size_t>(i)];
        EvaluateSecretPlanReadiness(db, force, officer, district, out.roles, &role, 0);
        if (role == -1) EvaluateSecretPlanReadiness(db, force, officer, district, out.roles, &role, 1);
        out.roles[static_cast<std::size_t>(i)] = role;
    }
    for (int32_t i = 0; i < out.count; ++i)
        ComputeSecretPlanOfficerValues(db, force, out.officers[static_cast<std::size_t>(i)],
                                       out.roles[static_cast<std::size_t>(i)], out.values[static_cast<std::size_t>(i)]);
}

// Tells whether the plan would find something to work on. Plans without a case of their own pass
// as long as the id is not negative; an unknown force always fails.
bool SecretPlanHasTarget(CGameData& db, int32_t force, int32_t plan, int32_t district) {
    const CForce* f = FindForce(db, force);
    if (!f) return false;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    auto anyCity = [&](auto test) {
        for (int32_t i = 0; i < n; ++i)
            if (const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)]); c && test(*c)) return true;
        return false;
    };
    // Can be out of range when no force is targeted. anyTargetCity checks this, so the plans that
    // need a target city then report false.
    const int32_t targetForce = f->GetState(ForceStateField::hisakuTargetForce);
    auto anyTargetCity = [&](auto test) {
        for (int32_t c = 0; c < kCityCount; ++c)
            if (const CCity* city = FindCity(db, c); city && targetForce >= 0 && targetForce < kForceCount &&
                                                     city->GetForceId() == targetForce && test(*city))
                return true;
        return false;
    };
    std::array<int32_t, 40> targets{};
    switch (plan) {
        case 0: return PickSecretPlanTalentTarget(db, force) != -1;
        case 1: return PickSecretPlanEnemyOfficer(db, force) != -1;
        case 2: return ListStructureTargets(db, targets, force) > 0;
        case 3:
            return anyCity([](const CCity& c) { return c.Get(CityField::wounded) > 0 && c.Get(CityField::troops) < 999999; });
        case 5: {
            // Reads the stock of the given district alone, not of the whole force: at least 10000
            // gold and less than 10000000 food.
            const CDistrict* d = FindDistrictRecord(db, district);
            return d && d->Get(DistrictField::gold) >= 10000 && d->Get(DistrictField::food) < 10000000;
        }
        case 6:
        case 20: return ListTroopTargets(db, targets, force) > 0;
        case 7:
            // One other existing force with a relation value below 9999 is enough.
            for (int32_t o = 0; o < kForceCount; ++o)
                if (o != force && FindForce(db, o) && NegotiationQuery::RelationValue(db, o, force) < 9999) return true;
            return false;
        case 9:
            // Looks for one serving officer of the force whose loyalty lies within 1..99. The
            // ruler, officers with a ruler kinship above 1 and those at loyalty 0 or 100 do not
            // count.
            for (int32_t id = 0; id < 1300; ++id) {
                const CPerson* p = FindPerson(db, id);
                if (!p || !p->IsServing() || p->GetForceId() != force || p->IsRuler()) continue;
                if (GetRulerKinship(db, id) > 1) continue;
                const int32_t loyalty = p->Get(PersonField::loyalty);
                if (loyalty >= 1 && loyalty <= 99) return true;
            }
            return false;
        case 21:
            return anyCity([&](const CCity& c) { return CityDefencePercent(db, c) < CityDefenceCapacityPercent(db, c); });
        case 23:
            // A facility counts only if its officer's unit is making weapons with a target other
            // than 0 and 1. A missing unit reads as target 0 and is passed over.
            return anyTargetCity([&](const CCity& c) {
                for (int32_t s = 0; s < kHouseSlotsPerCity; ++s) {
                    const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(c.GetId() * kHouseSlotsPerCity + s));
                    if (!h || !IsHouseWorkerInActionUnit(db, *h)) continue;
                    const CActionUnit* u = h->GetOfficerActionUnit();
                    const int32_t t = u ? u->Get(ActionUnitField::target) : 0;
                    if (u && u->GetCommand() == kCommandMakeWeapons && t != 0 && t != 1) return true;
                }
                return false;
            });
        case 24:
            return anyTargetCity([&](const CCity& c) {
                std::array<int32_t, 12> best{};
                return CityListBestFacilities(db, c, best, 2) > 0;
            });
        default: return plan >= 0;
    }
}

// Writes the role of one officer: 0 needs the plan's skill and a target, 1 is the general role, 2
// exists only for plans with the marker. Without the officer or the force the role becomes -1; if
// nothing is free, *outRole keeps the caller's value.
void EvaluateSecretPlanReadiness(CGameData& db, int32_t force, int32_t officer, int32_t district,
                                 std::span<const int32_t, kSecretPlanOfficers> roles, int32_t* outRole,
                                 int32_t secondPass) {
    if (!outRole) return;
    const CPerson* p = FindPerson(db, officer);
    const CForce* f = FindForce(db, force);
    if (!p || !f) {
        *outRole = -1;
        return;
    }
    // The second pass leaves all three flags false, so role 1 is at least available and an
    // existing officer always receives a role.
    std::array<bool, 3> held{};
    if (!secondPass)
        for (int32_t r : roles)
            if (r >= 0 && r < 3) held[static_cast<std::size_t>(r)] = true;
    const int32_t planId = f->GetActiveHisaku();
    const CHisaku* plan = FindPlan(db, planId);
    const int32_t skill = plan ? plan->Get(kRequiredSkill) : -1;
    // The target test comes last because it may scan all cities or officers; it runs only for an
    // officer who holds the skill while role 0 is free.
    if (!held[0] && plan && skill != -1 && p->HasSkill(skill) &&
        SecretPlanHasTarget(db, force, plan->Get(HisakuField::id), district)) {
        *outRole = 0;
        return;
    }
    // A holder of skill 18 takes role 1 if it is free, otherwise role 2 without a roll when the
    // plan allows it. Others reach role 2 only on a roll below 50 and fall back to role 1 if that
    // is free.
    const bool planner = p->HasSkill(kSkillPlanner);
    if (!held[1] && planner) *outRole = 1;
    else if (plan && plan->Get(kAlternativeMarker) != 0 && !held[2] &&
             (planner || SeededRandom(db, 100, f->Get(ForceField::ruler), 0, 0, 0) < 50))
        *outRole = 2;
    else if (!held[1]) *outRole = 1;
}

// Intelligence squared over 95, plus the points above 95 and the bonus of skill 18, at most 100.
// Values under 69 count as 69. Without the skill, 40 gives 4761 / 95 = 50, 80 gives 67, and 100
// gives 105 + 5, cut to 100.
int32_t GetSecretPlanIntelligenceRate(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    const int64_t i = std::max(Intelligence(db, *p), 69);
    const int64_t rate = (p->HasSkill(kSkillPlanner) ? P(517) : 0) + std::max<int64_t>(0, i - 95) + i * i / 95;
    return static_cast<int32_t>(std::min<int64_t>(rate, 100));
}

// Works on the force's active plan and writes only the fields its role uses: turns are set for
// role 1 alone. For role -1, or without the officer or plan, out stays as the caller passed it.
void ComputeSecretPlanOfficerValues(CGameData& db, int32_t force, int32_t officer, int32_t role,
                                   SecretPlanOfficerValues& out) {
    const CForce* f = FindForce(db, force);
    const CPerson* p = FindPerson(db, officer);
    const CHisaku* plan = f ? FindPlan(db, f->GetActiveHisaku()) : nullptr;
    if (!p || !plan) return;
    const int32_t id = plan->Get(HisakuField::id);
    const int32_t rate = GetSecretPlanIntelligenceRate(db, officer);
    switch (role) {
        case 0: {
            int64_t r = rate;
            // Adjusts the rate by plan. From 80, the first group gets 53, plans 2 and 5 get 120
            // cut to 100, and plan 3 gets 40. Only the raised rate can pass 100, so only it needs
            // the limit.
            if (id == 1 || id == 8 || id == 20 || id == 21 || id == 22) r = r * 2 / 3;
            else if (id == 2 || id == 5) r = std::min<int64_t>(r * 3 / 2, 100);
            else if (id == 3) r = r / 2;
            out.rate = static_cast<int32_t>(r);
            out.value = GetSecretPlanRate(db, officer, id, 0);
            break;
        }
        case 1: {
            int64_t turns = 0;
            if (id == 21) turns = 3;
            else if (id == 1 || id == 6) turns = 1;
            else {
                // Intelligence below parameter 41 takes one turn off the plan's base, from
                // parameter 42 upwards it adds one. The result is at least 1: a base of 1 with the
                // deduction gives 0 and is raised to 1.
                const int32_t intelligence = Intelligence(db, *p);
                const int32_t g = intelligence < P(41) ? -1 : (intelligence >= P(42) ? 1 : 0);
                turns = g + plan->Get(kBaseTurns) / GetAdjustParamDivisor(40);
            }
            out.turns = static_cast<int32_t>(turns <= 0 ? 1 : turns);
            out.rate = rate;
            out.value = GetSecretPlanRate(db, officer, id, 1);
            break;
        }
        case 2:
            out.rate = rate;
            out.value = GetSecretPlanRate(db, officer, id, 2);
            break;
        default: break;
    }
}

// Intelligence 80 is neutral; the shift is subtracted from the base. With parameter 821 at 50,
// intelligence 90 turns a base of 40 into 35 and intelligence 70 turns it into 45. Outcome 3 is
// the largest of the other three; an unknown outcome, officer or plan gives 0.
int32_t GetSecretPlanRate(CGameData& db, int32_t officer, int32_t planId, int32_t outcome) {
    const CPerson* p = FindPerson(db, officer);
    const CHisaku* plan = FindPlan(db, planId);
    if (!p || !plan) return 0;
    const int64_t shift = (static_cast<int64_t>(Intelligence(db, *p)) - 80) * P(821) / 100;
    switch (outcome) {
        case 0: return static_cast<int32_t>(std::clamp<int64_t>(plan->Get(kOutcome0Base) - shift, 10, 100));
        case 1:
        case 2: {
            // The percentage applies to the base only, not to the shift: 120 percent of 50 less a
            // shift of 5 is 55. Unlike outcome 0 there is no limit at 100, only the floor of 10.
            const int64_t v = static_cast<int64_t>(P(outcome == 1 ? 822 : 823)) * plan->Get(kOutcome12Base) / 100 - shift;
            return static_cast<int32_t>(std::clamp<int64_t>(v, 10, INT32_MAX));
        }
        case 3:
            return std::max({std::max(GetSecretPlanRate(db, officer, planId, 0), 0), GetSecretPlanRate(db, officer, planId, 1),
                             GetSecretPlanRate(db, officer, planId, 2)});
        default: return 0;
    }
}

// Gathers undiscovered officers who suit the force's ruler, do not dislike him and have not
// refused the force, then draws one from the top of the sorted list. Returns -1 without a ruler or
// a candidate.
int32_t PickSecretPlanTalentTarget(CGameData& db, int32_t force) {
    const int32_t rulerId = Ruler(db, force);
    const CPerson* ruler = FindPerson(db, rulerId);
    if (!ruler) return -1;
    std::vector<int32_t> candidates;
    for (int32_t id = 0; id < 1300; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsUndiscovered()) continue;
        if (p->GetCompatibilityDistance(*ruler) > P(379) || p->Dislikes(rulerId)) continue;
        if (p->Get(PersonField::refusedForce) == force) continue;
        const CCity* city = p->GetCity();
        const CForce* holder = city ? FindForce(db, city->GetForceId()) : nullptr;
        const CPerson* holderRuler = holder ? FindPerson(db, holder->Get(ForceField::ruler)) : nullptr;
        // The officer must be in a city whose holder has a ruler, must not match that ruler's
        // compatibility exactly and must not like him. Officers in a city without a holder
        // therefore drop out.
        if (!holderRuler || holderRuler->GetCompatibilityDistance(*p) <= 0 || p->Likes(holderRuler->GetId())) continue;
        candidates.push_back(id);
    }
    // None qualifies: no target (never an index into an empty list).
    if (candidates.empty()) return -1;
    static constexpr int32_t kKeys[] = {3, 4, 0};
    static constexpr int32_t kAscending[] = {0, 0, 1};
    SortPersonList(db, candidates, kKeys, kAscending);
    // n is the last usable index, not a count: 12 candidates give 4, so one of the first five is
    // drawn; 3 candidates give 2. The clamp keeps the roll inside the list.
    const int32_t n = std::min(static_cast<int32_t>(candidates.size()) - 1, 4);
    const int32_t at = std::clamp(SeededRandom(db, n, rulerId, 0, 0, 0), 0, n);
    return candidates[static_cast<std::size_t>(at)];
}

int32_t PickSecretPlanEnemyOfficer(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return -1;
    const int32_t target = f->GetState(ForceStateField::hisakuTargetForce);
    std::vector<int32_t> gathered;
    std::vector<int32_t> buffer(1300);
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != force) continue;
        // Called for the force's own cities; which officers count is decided afterwards by the
        // target force. The clamp below turns a negative count into an empty range.
        const int32_t n = CollectDistrictCityOfficers(db, c, buffer, -1, 0, 0, 0);
        gathered.insert(gathered.end(), buffer.begin(), buffer.begin() + std::clamp<int32_t>(n, 0, 1300));
    }
    std::vector<int32_t> candidates;
    for (int32_t id : gathered) {
        const CPerson* p = FindPerson(db, id);
        // Without a target force, or with one the force may not target, everybody is rejected and
        // the result is -1.
        if (!p || IsFieldNone(ForceStateField::hisakuTargetForce, target) || p->GetForceId() != target ||
            !f->CanTargetForce(target))
            continue;
        // Only officers with honour below parameter 334 and loyalty of at most 99 remain.
        if (p->Get(PersonField::honour) >= P(334) || p->Get(PersonField::loyalty) > 99) continue;
        candidates.push_back(id);
    }
    // None qualifies: no target (never an index into an empty list).
    if (candidates.empty()) return -1;
    static constexpr int32_t kKeys[] = {3, 0};
    static constexpr int32_t kAscending[] = {0, 1};
    SortPersonList(db, candidates, kKeys, kAscending);
    // Again the last index: the draw is among the first ten at most.
    const int32_t n = std::min(static_cast<int32_t>(candidates.size()) - 1, 9);
    const int32_t at = std::clamp(SeededRandom(db, n, 0, 0, 0, 0), 0, n);
    return candidates[static_cast<std::size_t>(at)];
}

// Returns the turns the two officers need in the city, also kept in out. A return of 0 means a
// missing record or a technique outside 0..21, and out is then reset.
int32_t EvaluateResearchPair(CGameData& db, ResearchPairResult& out, std::span<const int32_t, 2> officers,
                             int32_t cityId, int32_t technology) {
    out = ResearchPairResult{};
    const CPerson* a = FindPerson(db, officers[0]);
    const CPerson* b = FindPerson(db, officers[1]);
    const CCity* city = FindCity(db, cityId);
    const CTechnology* tech = technology >= 0 && technology < 22
                                  ? db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(technology))
                                  : nullptr;
    if (!a || !b || !city || !tech) return 0;
    const int32_t force = city->GetForceId();
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    const int32_t kind = tech->Get(TechnologyField::requirementAbility, 0);
    // A requirement outside 0..3 falls back to ability 0.
    const int32_t abilityKind = kind >= 0 && kind < 4 ? kind : 0;
    // The average rounds down: 81 and 90 give 85, which still meets a requirement of 85.
    out.average = static_cast<int32_t>(
        (static_cast<int64_t>(PersonAbility(db, *a, abilityKind)) + PersonAbility(db, *b, abilityKind)) / 2);
    out.requirement = P(34) + ComputeTechniqueCost(db, technology, force);
    // Being qualified saves one turn below, for example 3 instead of 4. A technique with a base of
    // 1 turn never qualifies, however able the officers are.
    out.qualified = GetResearchTurnsBase(db, force, technology) != 1 && out.average >= out.requirement ? 1 : 0;
    out.turns = CityTechResearchTurns(db, *city, technology) - out.qualified;
    return out.turns;
}

// Sorts the caller's own list in place, so its order changes as well; the first entry is the
// result, -1 for an empty list. Keys 53, 54 and 50 rank descending, key 0 settles ties.
int32_t PickSeniorOfficer(CGameData& db, std::span<int32_t> ids) {
    if (ids.empty()) return -1;
    static constexpr int32_t kKeys[] = {53, 54, 50, 0};
    static constexpr int32_t kAscending[] = {0, 0, 0, 1};
    SortPersonList(db, ids, kKeys, kAscending);
    return ids[0];
}

// Run this before a new search, since the best cover and the collected sets otherwise carry over.
// Flag 1 gives up branches with too few officers, flag 2 collects the sets of uncovered skills,
// flag 4 tracks the best partial cover.
void ResetSkillMatchSearch(SkillMatchSearch& search, int32_t flags) {
    search = SkillMatchSearch{};
    search.flags = flags;
}

namespace {

// Working state of one search; the database, the search and the two lists are borrowed and must
// outlive it. used, usedCount and pairs change together, so usedCount always equals the number of
// pairs.
struct MatchState {
    CGameData& db;
    SkillMatchSearch& search;
    std::span<const int32_t> officers;
    std::span<const int32_t> skills;
    std::vector<uint8_t> used;
    std::vector<std::array<int32_t, 2>> pairs;
    std::vector<int32_t> uncovered;
    int32_t usedCount = 0;
};

bool HasSkillId(CGameData& db, int32_t officer, int32_t skill) {
    const CPerson* p = FindPerson(db, officer);
    return p && p->HasSkill(skill);
}

void NoteUncovered(MatchState& s, int32_t covered) {
    SkillMatchSearch& r = s.search;
    // A better cover makes the sets collected so far worthless. With flags 2 and 4, sets from
    // covering 2 of 4 skills are dropped once 3 are covered, and later covers of 2 are ignored.
    if ((r.flags & 4) && covered > r.bestCovered) {
        r.bestCovered = covered;
        r.uncoveredSetCount = 0;
    }
    if (!(r.flags & 2) || covered < r.bestCovered || r.uncoveredSetCount >= SkillMatchSearch::kMaxSets) return;
    // Different assignments can leave the same skills open. Skills are always visited in list
    // order, so equal sets have equal sequences and a plain comparison finds the duplicate.
    for (int32_t k = 0; k < r.uncoveredSetCount; ++k) {
        const auto size = static_cast<std::size_t>(r.uncoveredSetSizes[static_cast<std::size_t>(k)]);
        if (size == s.uncovered.size() &&
            std::equal(s.uncovered.begin(), s.uncovered.end(), r.uncoveredSets[static_cast<std::size_t>(k)].begin()))
            return;
    }
    auto& set = r.uncoveredSets[static_cast<std::size_t>(r.uncoveredSetCount)];
    std::copy(s.uncovered.begin(), s.uncovered.end(), set.begin());
    r.uncoveredSetSizes[static_cast<std::size_t>(r.uncoveredSetCount++)] = static_cast<int32_t>(s.uncovered.size());
}

// Assigns skills[next] and recurses, so each officer serves at most one skill. Returns true at the
// first full cover; on false the state is as it was on entry.
bool Match(MatchState& s, std::size_t next) {
    const std::size_t skillCount = s.skills.size();
    if (next == skillCount) {
        const auto covered = static_cast<int32_t>(s.pairs.size());
        // An empty skill list is fully covered at once, with 0 pairs.
        if (covered == static_cast<int32_t>(skillCount)) {
            SkillMatchSearch& r = s.search;
            r.bestCovered = std::max(r.bestCovered, covered);
            r.pairCount = covered;
            for (std::size_t i = 0; i < s.pairs.size(); ++i) r.pairs[i] = s.pairs[i];
            return true;
        }
        NoteUncovered(s, covered);
        return false;
    }
    const auto freeOfficers = static_cast<int32_t>(s.officers.size()) - s.usedCount;
    // With 2 officers free and 3 skills left a full cover is impossible. The branch ends here,
    // before a partial cover could be noted.
    if ((s.search.flags & 1) && freeOfficers < static_cast<int32_t>(skillCount - next))
        return false;
    const int32_t skill = s.skills[next];
    // Officers are tried in list order and taken back on failure. If the first has skills A and B
    // and the second only A, the first is tried for A, B then fails, and the search ends with the
    // second on A and the first on B.
    for (std::size_t j = 0; j < s.officers.size(); ++j) {
        if (s.used[j] || !HasSkillId(s.db, s.officers[j], skill)) continue;
        s.used[j] = 1;
        ++s.usedCount;
        s.pairs.push_back({skill, s.officers[j]});
        if (Match(s, next + 1)) return true;
        s.pairs.pop_back();
        --s.usedCount;
        s.used[j] = 0;
    }
    if (s.search.flags & 6) {
        // Partial covers: leave this skill uncovered and go on.
        s.uncovered.push_back(skill);
        // With a skill left open this branch can no longer become a full cover; it can only add to
        // the partial results.
        const bool done = Match(s, next + 1);
        s.uncovered.pop_back();
        return done;
    }
    return false;
}

}  // namespace

// Returns 1 when each skill got its own officer, else 0. More than kMaxSkills skills are refused
// before the search is touched, because the pairs go into its fixed arrays. The search is not
// reset here.
int32_t MatchOfficersToSkills(CGameData& db, SkillMatchSearch& search, std::span<const int32_t> officers,
                              std::span<const int32_t> skills) {
    if (skills.size() > static_cast<std::size_t>(SkillMatchSearch::kMaxSkills)) return 0;
    MatchState state{db, search, officers, skills, std::vector<uint8_t>(officers.size(), 0), {}, {}, 0};
    return Match(state, 0) ? 1 : 0;
}

int32_t IsSecretPlanAvailable(CGameData& db, int32_t plan) {
    (void)plan;
    SkillMatchSearch search;
    ResetSkillMatchSearch(search, 0);
    MatchOfficersToSkills(db, search, {}, {});
    return 0;
}

// The start of a secret plan for AI districts: a fixed sequence of plan-type
// tests, the first that holds decides, and the plan goes out through the
// player's plan command.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/plans/HisakuExecution.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// The relation parameter of a goods trade by goods type 0-5.
constexpr std::array<int32_t, 6> kGoodsRelationParam{531, 534, 532, 529, 530, 535};
// The scored plan types, in the order they are tried.
constexpr std::array<int32_t, 6> kScoredPlans{2, 20, 1, 23, 22, 24};

// Facilities of kinds 0-2 of the force's cities that are built and whose
// officer works in an action unit.
int32_t CountWorkingFacilities(CGameData& db, int32_t force) {
    // The result is at most 40 cities times 12 slots, 480, and FindTarget builds on that bound
    // when it weighs officers against facilities for plan 1.
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    int32_t count = 0;
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        // A negative slot count becomes 0 and leaves the city without any facility to look at;
        // larger counts stop at 12.
        const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, 12);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* house = CityFacility(db, *city, s);
            if (!house || house->IsEmpty() || house->Get(HouseField::buildState) == 0) continue;
            const int32_t kind = house->GetHouseKind();
            if (kind >= 0 && kind <= 2 && IsHouseWorkerInActionUnit(db, *house)) ++count;
        }
    }
    return count;
}

// Stops at the first usable city technique, as the caller needs just a yes or no.
// CountUsableCityTechPairs below walks the same cities to the end.
bool ForceHasUsableCityTech(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        for (int32_t tech = 0; city && tech < kAiCityTechs; ++tech)
            if (CityCanUseTech(db, *city, tech)) return true;
    }
    return false;
}

// Counts pairs, not distinct techniques: three usable in one city and two in another give 5, even
// if the two are among the three.
int32_t CountUsableCityTechPairs(CGameData& db, int32_t force) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    int32_t count = 0;
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        for (int32_t tech = 0; city && tech < kAiCityTechs; ++tech)
            if (CityCanUseTech(db, *city, tech)) ++count;
    }
    return count;
}

bool HasPositiveTechValue(const CForce& force) {
    for (int32_t t = 0; t < 22; ++t)
        if (force.Get(ForceField::techLevels, t) > 0) return true;
    return false;
}

}  // namespace

// Asks whether plan 7 should support one of the force's own diplomatic missions. The first pass
// wants a user who can run the plan and a mission whose relation falls short of what its deal
// needs. The second wants a reserve of plan points and accepts any mission with at most one turn
// in total. users_ must be filled beforehand.
bool CStrategyHisakuHatsudouAlgo::NeedsDiplomacyHelp(bool firstPass) const {
    const CForce* force = GetForce();
    if (!force || !Cand(7)) return false;
    CGameData& db = Db();
    if (firstPass ? !CanForceRunHisaku(db, users_[7], force->GetId(), 7)
                  : force->GetState(ForceStateField::hisakuPoints) < P(1166))
        return false;
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(u);
        if (!unit || unit->GetCommand() != kCommandDiplomacy) continue;
        const CDistrict* home = FindDistrict(db, unit->Get(ActionUnitField::district));
        if (!home || home->GetForceId() != force->GetId()) continue;
        if (unit->Get(ActionUnitField::turnsTotal) > 1) continue;
        if (!firstPass) return true;
        const int32_t target = unit->Get(ActionUnitField::target);
        // The relation test below needs a real force on the other side, so missions to foreigners
        // and to unknown forces are passed over in the first pass.
        if (unit->GetTargetForeignerId() >= 0 || !FindForce(db, target)) continue;
        int32_t threshold = 0;
        // The deal type picks the relation the mission needs. Each continue in this switch moves
        // on to the next action unit, so deal types without a known threshold are not judged at
        // all.
        switch (unit->Get(ActionUnitField::dealValueA)) {
            case 0: threshold = P(524); break;
            case 6: threshold = P(525); break;
            case 5: {
                const int32_t goods = unit->Get(ActionUnitField::dealValueC);
                if (goods > 5) continue;  // none and the high bit read above 5
                threshold = P(kGoodsRelationParam[static_cast<std::size_t>(goods)]);
                break;
            }
            default: continue;
        }
        const CPerson* first = FindPerson(db, unit->GetMemberId(0));
        // If the first envoy has skill 9, P(764) is added before comparing. With a relation of 40,
        // a bonus of 10 and a threshold of 55, the sum of 50 is too low and the plan is wanted; at
        // a sum of 55 it is not.
        const int64_t relation = static_cast<int64_t>(NegotiationQuery::RelationValue(db, force->GetId(), target)) +
                                 (first && first->HasSkill(9) ? P(764) : 0);
        if (relation < threshold) return true;
    }
    return false;
}

// Adds up empty slots and extendable facilities over the district's cities. The first pass needs
// money of P(767) and a total of at least P(768); the second replaces both with a reserve of plan
// points and a single place to build.
bool CStrategyHisakuHatsudouAlgo::HasDevelopmentRoom(bool firstPass) const {
    const CDistrict* district = GetDistrict();
    const CForce* force = GetForce();
    if (!district || !force || !Cand(21)) return false;
    CGameData& db = Db();
    if (!firstPass && force->GetState(ForceStateField::hisakuPoints) < P(1166)) return false;
    int64_t room = 0;
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        // A negative slot count (the sign bit set) has no empty slot.
        if (city->Get(CityField::facilitySlotCount) > 0) room += CityCountEmptySlots(db, *city, nullptr);
        // Extendable facilities are added for each city, also for one whose slot count ruled out
        // empty slots.
        room += CityCountExtendableFacilities(db, *city);
    }
    if (firstPass) return HasDistrictMoney(P(767)) && room >= P(768);
    return room >= 1;
}

// Picks the hostile force that the given plan should strike, or -1 if none qualifies. Each
// candidate gets a measure that depends on the plan, and the sort then puts the chosen one first.
// The rate is written only on success, so callers must not read it after -1.
int32_t CStrategyHisakuHatsudouAlgo::FindTarget(int32_t plan, bool firstPass, int32_t* rate) const {
    const CForce* force = GetForce();
    const CDistrict* district = GetDistrict();
    if (!force || !district || !Cand(plan)) return -1;
    CGameData& db = Db();
    const int32_t self = force->GetId();
    // In the first pass plan 1 goes ahead just when the roll stays below P(766). The second pass
    // skips the roll.
    if (plan == 1 && firstPass && SeededRandom(db, 99, self, 0, 0, 0) >= P(766)) return -1;
    std::array<uint8_t, 40> hostile{};
    ListHostileForces(db, self, hostile);
    std::array<int32_t, 40> taken{};
    int32_t count = 0;
    for (int32_t t = 0; t < kForceCount; ++t) {
        if (!hostile[static_cast<std::size_t>(t)] || t == self) continue;
        const CForce* other = FindForce(db, t);
        if (!other) continue;
        // Despite its name the query gives a number, and 100 minus it is the rate: a result of 30
        // makes 70. In the first pass a rate below P(765) rules the force out.
        const int64_t r = 100 - static_cast<int64_t>(CanInvokeHisaku(db, t, plan, users_[static_cast<std::size_t>(plan)]));
        if (firstPass && r < P(765)) continue;
        int64_t measure = 0;
        bool take = false;
        switch (plan) {
            // Plan 8 answers a plan already running against this force, so the other side's plan
            // must target it and have more than one turn left. Plans 23 and 24 matter only if this
            // force has technique values or usable city techniques to protect. The measure stays
            // 0, which leaves the ranking to the other keys.
            case 8: {
                if (other->Get(ForceField::hisakuTurns) <= 1 || other->GetState(ForceStateField::hisakuTargetForce) != self)
                    break;
                switch (other->GetActiveHisaku()) {
                    case 1: case 2: case 20: case 22: take = true; break;
                    case 6: take = !firstPass; break;
                    case 23: take = HasPositiveTechValue(*force); break;
                    case 24: take = ForceHasUsableCityTech(db, self); break;
                    default: break;
                }
                break;
            }
            case 1: {
                int64_t officers = 0;
                std::array<int32_t, 40> cities{};
                const int32_t n = ListForceCityIds(db, t, cities);
                for (int32_t i = 0; i < n && i < 40; ++i) {
                    const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
                    for (int32_t k = 0; city && k < city->GetOfficerCount(CityOfficerList::Serving); ++k)
                        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
                            p && IsValuableRecruit(db, district->GetId(), p->GetId()))
                            ++officers;
                }
                // The first pass ignores facilities, so there a force needs at least one valuable
                // officer to be taken.
                const int64_t facilities = firstPass ? 0 : CountWorkingFacilities(db, t);
                // Since facilities number at most 480, one more officer is worth at least as much
                // as all of them: 2 officers and 30 facilities give 990, 1 officer and 480
                // facilities give 960.
                measure = officers * 480 + facilities;
                take = officers > 0 || facilities > 0;
                break;
            }
            case 2:
                measure = CountWorkingFacilities(db, t);
                // The first pass asks for P(769) working facilities, the second is content with
                // one.
                take = measure >= (firstPass ? P(769) : 1);
                break;
            case 20:
                measure = GetForceTotals(db, t).wounded;
                take = measure >= P(770);
                break;
            // A force without any positive technique value is still taken, with a measure of 0, so
            // it can be chosen when no better target exists.
            case 23:
                for (int32_t i = 0; i < 22; ++i)
                    if (other->Get(ForceField::techLevels, i) > 0) ++measure;
                take = true;
                break;
            case 22:
                measure = GetForceTotals(db, t).serving;
                take = true;
                break;
            case 24:
                measure = CountUsableCityTechPairs(db, t);
                take = measure > 0;
                break;
            default: break;
        }
        if (!take) continue;
        // The measure and rate go into sort keys kept per force outside this object. They must be
        // set before SortForceList runs, and the next search overwrites them. The clamp keeps the
        // 64-bit values from wrapping when narrowed.
        SetForceSortKey(static_cast<int32_t>(std::clamp<int64_t>(measure, INT32_MIN, INT32_MAX)), t);
        SetForceSortKeyB(static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX)), t);
        taken[static_cast<std::size_t>(count++)] = t;
    }
    if (count == 0) return -1;
    // Only the third key differs: plan 8 uses key 11 where the others use key 5.
    const std::array<int32_t, 4> keys{2, 6, plan == 8 ? 11 : 5, 10};
    const std::array<int32_t, 4> down{0, 0, 0, 0};
    SortForceList(db, std::span<int32_t>(taken).first(static_cast<std::size_t>(count)), keys, down);
    const int32_t target = taken[0];
    if (rate) *rate = 100 - CanInvokeHisaku(db, target, plan, users_[static_cast<std::size_t>(plan)]);
    return target;
}

// Makes the same choice as Choose from candidates given by the caller. The arrays replace values_
// and users_ and stay in place afterwards.
CStrategyHisakuHatsudouAlgo::Choice CStrategyHisakuHatsudouAlgo::ChooseFrom(const std::array<int32_t, 60>& values,
                                                                           const std::array<int32_t, 60>& users) {
    values_ = values;
    users_ = users;
    return Choose();
}

// The order of the tests is the priority, and the first that holds decides. Strict first-pass
// tests come before the looser second pass, so a plan with a clear reason beats one that is merely
// possible. values_ and users_ must be filled before the call; a negative plan in the result means
// no plan.
CStrategyHisakuHatsudouAlgo::Choice CStrategyHisakuHatsudouAlgo::Choose() {
    Choice none;
    const CForce* force = GetForce();
    if (!force) return none;
    CGameData& db = Db();
    const int32_t self = force->GetId();
    const bool spare = force->GetState(ForceStateField::hisakuPoints) >= P(1166);
    int32_t rate = 0;
    int32_t target = -1;

    if (Cand(21) && ForceHasHisakuSkill(db, 21, self) && HasUnderdevelopedCity(*this)) return {21, -1};
    if (Cand(9) && ForceHasHisakuSkill(db, 9, self) && NeedsLoyaltyPlan(*this)) {
        // Choosing has a side effect here: the mark holds back the last reward kind and makes
        // Decide check loyalty again. The later fallback to plan 9 does not set it.
        if (GetManager()) GetManager()->WorkRecord().plan9Chosen = 1;
        return {9, -1};
    }
    if (NeedsDiplomacyHelp(true)) return {7, -1};
    if ((target = FindTarget(8, true, &rate)) >= 0) return {8, target};
    if ((target = FindTarget(1, true, &rate)) >= 0) return {1, target};
    if (Cand(5) && ForceNeedsFood(db, self)) return {5, -1};
    if (HasDevelopmentRoom(true)) return {21, -1};
    if ((target = FindTarget(2, true, &rate)) >= 0) return {2, target};
    if (Cand(9)) return {9, -1};
    if (NeedsDiplomacyHelp(false)) return {7, -1};
    // From here on plans are started without a pressing reason, so the force must hold at least
    // P(1166) points.
    if (!spare) return none;
    if ((target = FindTarget(8, false, &rate)) >= 0) return {8, target};
    if (Cand(5)) return {5, -1};
    if (HasDevelopmentRoom(false)) return {21, -1};

    Choice best;
    int32_t bestRate = 0;
    for (const int32_t plan : kScoredPlans) {
        const int32_t t = FindTarget(plan, false, &rate);
        if (t < 0) continue;
        // The first plan with a target is accepted whatever its rate, later ones only with a
        // strictly higher one. Rates of 60, 80 and 80 pick the second plan, and a rate of 100 ends
        // the search early.
        if (best.plan < 0 || rate > bestRate) {
            best = {plan, t};
            bestRate = rate;
        }
        if (bestRate >= 100) break;
    }
    return best;
}

// Checks whether the force may plan at all, collects the candidates, lets Choose pick, and then
// either carries the plan out or puts planning off by a month. It returns 1 only after a plan was
// executed.
int32_t CStrategyHisakuHatsudouAlgo::Decide(IForceMap* map) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t self = force->GetId();
    if (!IsPastOpeningMonths(db, P(112)) || ClassifyForceStance(db, self, 0) != 0 || !IsHisakuCooldownOver() ||
        !IsHisakuReady())
        return 0;
    values_.fill(0);
    // A user of -1 means that nobody can carry out the plan. Both arrays are reset before the
    // collection so that no candidate of an earlier run survives into Choose.
    users_.fill(-1);
    CollectHisakuCandidates(db, self, values_, users_, 1, {1, 1, 1, 1}, {});
    if (std::none_of(users_.begin(), users_.end(), [](int32_t u) { return u >= 0; })) return 0;

    const Choice choice = Choose();
    if (choice.plan < 0 || !Cand(choice.plan)) return 0;
    const std::size_t t = static_cast<std::size_t>(choice.plan);
    // Tested again after the choice, because several branches in Choose, such as the fallbacks to
    // plans 5 and 9, do not ask whether the user can run the plan now.
    const bool affordable = CanForceRunHisaku(db, users_[t], self, choice.plan);
    bool needed = true;
    // The mark outlives a run that ended without executing a plan, so it may have been set in an
    // earlier month.
    const bool plan9 = GetManager() && GetManager()->WorkRecord().plan9Chosen != 0;
    if (plan9 && force->IsUnderHisaku(1)) {
        // Plan 1 works against the force; the loyalty plan is wanted only
        // while someone's loyalty is low.
        needed = false;
        std::array<int32_t, 40> cities{};
        const int32_t n = ListForceCityIds(db, self, cities);
        // One officer with a loyalty of 84 or less settles the question; 85 does not. The break
        // leaves just the officer loop, and the !needed condition ends the city loop.
        for (int32_t i = 0; i < n && i < 40 && !needed; ++i) {
            const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
            for (int32_t k = 0; city && k < city->GetOfficerCount(CityOfficerList::Serving); ++k)
                if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
                    p && p->Get(PersonField::loyalty) <= 84) {
                    needed = true;
                    break;
                }
        }
    }
    if (!affordable || !needed) {
        const int64_t months = db.GetProgress(ProgressField::monthCounter);
        // Planning opens again next month: in month 24 the unlock month becomes 25. The clamp
        // keeps the stored value within 0 to 32767.
        SetForceHisakuUnlock(db, static_cast<int32_t>(std::clamp<int64_t>(months + 1, 0, 32767)), self);
        return 0;
    }
    HisakuOrder order;
    order.plan = choice.plan;
    order.acting = self;
    // Plans without a target, which Choose returns as -1, are directed at the acting force itself.
    order.target = choice.target >= 0 ? choice.target : self;
    order.user = users_[t];
    order.cost = values_[t];
    ExecuteHisaku(db, order, map);
    // Cleared after any executed plan, not just plan 9, which lets the reward algorithm use its
    // last kind again.
    if (GetManager()) GetManager()->WorkRecord().plan9Chosen = 0;
    return 1;
}

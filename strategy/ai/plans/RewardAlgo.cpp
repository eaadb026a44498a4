// Rewards for AI districts: one treasure of the force's store for one officer
// per run, handed over through the reward command's routine.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/Kinship.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/personnel/Reward.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Bounds both static officer arrays in Decide. The filtered list is drawn from the full one, so it
// cannot outgrow the same size.
constexpr int32_t kOfficerCapacity = 1500;
constexpr int32_t kRewardKindCount = 8;

// What one reward kind pairs: the treasure category (-1: none), whether the
// treasure must (1) or must not (0) grant a skill (-1: either), the officer
// filter and sort keys, and the rules of the pairing.
enum class RewardFilter { None, Grade3, Grade3NearDeath, Leadership, War, Intelligence, Politics, FrontValuable };
struct RewardKind {
    int32_t category;
    int32_t withSkill;
    RewardFilter filter;
    AiSortOrder order;
    bool nearDeath;   // an officer near death takes any treasure of the kind
    bool skillFit;    // the second key follows the treasure's skill; higher threshold
    bool loyaltyRoom; // the treasure's value must fit his room to full loyalty
    bool sortOnce;    // officers sorted once for every treasure
};

// The row order is the priority, since Decide stops at the first pairing it can make. Decide also
// tests rows 0 and 7 by index, so moving or inserting a row means changing those tests. The first
// number of each sort order is how many of its keys count. The two rows with category -1 share the
// treasures without a category between them, one taking those that grant a skill, the other those
// that do not.
constexpr std::array<RewardKind, kRewardKindCount> kRewardKinds{{
    {6, -1, RewardFilter::Grade3NearDeath, {4, {77, 47, 20, 0}, {1, 1, 1, 1}, {-1, -1, -1, -1}}, true, false, false, false},
    {4, -1, RewardFilter::Grade3, {2, {47, 20}, {1, 1}, {-1, -1, -1, -1}}, false, false, false, false},
    {0, -1, RewardFilter::Leadership, {2, {47, 20}, {1, 1}, {-1, -1, -1, -1}}, false, false, false, false},
    {1, -1, RewardFilter::War, {2, {47, 20}, {1, 1}, {-1, -1, -1, -1}}, false, false, false, false},
    {2, -1, RewardFilter::Intelligence, {2, {47, 21}, {1, 1}, {-1, -1, -1, -1}}, false, false, false, false},
    {3, -1, RewardFilter::Politics, {2, {47, 23}, {1, 1}, {-1, -1, -1, -1}}, false, false, false, false},
    {-1, 1, RewardFilter::None, {2, {47, 23}, {1, 1}, {-1, -1, -1, -1}}, false, true, false, false},
    {-1, 0, RewardFilter::FrontValuable, {1, {24}, {1}, {-1, -1, -1, -1}}, false, false, true, true},
}};

// The officer key that ranks officers for a treasure granting skill k.
int32_t SkillFitKey(int32_t k) {
    // The grouping follows the ability tests in OfficerSuitsTreasureSkill: skills 0, 1, 2 and 9
    // share key 23 here and the politics test there. Skills 14, 18 and 19 have rules of their own
    // there. A new skill needs an entry in both places.
    switch (k) {
        case 0: case 1: case 2: case 9: return 23;
        case 3: case 4: case 12: case 13: case 15: case 16: case 17: case 18: case 19: return 20;
        case 5: case 6: return 21;
        case 7: case 8: case 10: case 11: case 14: return 22;
        default: return 23;
    }
}

// The field's own none value becomes -1, the same mark the reward table uses, so a plain
// comparison matches treasures without a category to the rows that want them.
int32_t Category(const CItem& item) {
    const int32_t c = item.Get(ItemField::effectKind);
    return IsFieldNone(ItemField::effectKind, c) ? -1 : c;
}
int32_t GrantedSkill(const CItem& item) {
    const int32_t s = item.Get(ItemField::grantedSkill);
    // None and other negative values all become -1, which lets the callers test for "grants no
    // skill" with a single skill < 0.
    return IsFieldNone(ItemField::grantedSkill, s) || s < 0 ? -1 : s;
}

bool OwnsCategory(const CPerson& p, int32_t category) {
    // The items form a chain, and the guard ends the walk after 300 of them, so a chain that loops
    // back on itself cannot hang the game.
    int32_t guard = 0;
    for (const CItem* item = p.FirstItem(); item && guard < 300; item = item->NextOwnedItem(), ++guard)
        if (Category(*item) == category) return true;
    return false;
}

}  // namespace

// The plan types of the officer's own plans that nobody of the force can
// carry out yet (plan category 3 and the types that need no user left aside).
int32_t CountOwnPlanTypes(CGameData& db, int32_t officer, int32_t districtId) {
    // An unknown district, officer or force gives 0, which leaves OfficerSuitsTreasureSkill to
    // judge by ability alone.
    const CDistrict* district = FindDistrict(db, districtId);
    const CPerson* p = FindPerson(db, officer);
    if (!district || !p || !FindForce(db, district->GetForceId())) return 0;
    std::array<int32_t, 60> values{};
    std::array<int32_t, 60> users{};
    // Gathers the candidates of the whole force, not just of this officer; a user of 0 or more at
    // a plan's index means that somebody can already carry it out.
    CollectHisakuCandidates(db, district->GetForceId(), values, users, 1, {1, 1, 1, 1}, {});
    static constexpr std::array<int32_t, 8> kLeftAside{7, 8, 11, 13, 16, 18, 24, 34};
    int32_t count = 0;
    for (int32_t i = 0; i < 5; ++i) {
        const int32_t plan = p->Get(PersonField::hisaku, i);
        // The range test must come before users is indexed, as that array has 60 entries. Suppose
        // he holds plans 3, 7 and 12, somebody can use 3 and nobody 12: 3 is skipped, 7 is left
        // aside, and 12 counts if its category is not 3, which gives 1.
        if (IsFieldNone(PersonField::hisaku, plan) || plan < 0 || plan >= 60) continue;
        const CHisaku* record = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        if (!record || users[static_cast<std::size_t>(plan)] >= 0 || record->Get(HisakuField::hisakuCategory) == 3)
            continue;
        if (std::find(kLeftAside.begin(), kLeftAside.end(), plan) != kLeftAside.end()) continue;
        ++count;
    }
    return count;
}

// Whether the officer suits a treasure granting skill k: never when he has
// the skill; else the ability the skill serves must reach the threshold
// (parameter 139, or 140 for the higher threshold).
bool OfficerSuitsTreasureSkill(CGameData& db, const CPerson& p, int32_t k, bool higher, int32_t district) {
    // A treasure that grants no skill suits everyone. The bound of 20 in the next test keeps
    // larger numbers away from the skill lookup, and they end in the default case.
    if (k < 0) return true;
    if (k < 20 && p.HasSkill(k)) return false;
    const int32_t t = P(higher ? 140 : 139);
    switch (k) {
        case 0: case 1: case 2: case 9: return p.GetBasePolitics() >= t;
        case 3: case 4: case 12: case 13: case 15: case 16: case 17: return p.GetBaseLeadership() >= t;
        case 5: case 6: return p.GetBaseIntelligence() >= t;
        case 7: case 8: case 10: case 11: return p.GetBaseWar() >= t;
        // Skill 14 asks for one of three troop types besides the leadership threshold, so a strong
        // leader of another type is still turned down.
        case 14: {
            const int32_t type = p.Get(PersonField::troopType);
            return (type == 2 || type == 16 || type == 17) && p.GetBaseLeadership() >= t;
        }
        case 18:
            // Both intelligence limits must be met, so the larger one decides. The plan count
            // gathers candidates for the entire force and therefore comes second, run only when
            // intelligence falls short. The higher flag makes no difference for skills 18 and 19,
            // which name their own parameters.
            return (p.GetBaseIntelligence() >= P(139) && p.GetBaseIntelligence() >= P(145)) ||
                   CountOwnPlanTypes(db, p.GetId(), district) >= 2;
        case 19: return p.HasSkill(18) || (p.GetBaseLeadership() >= P(141) && p.GetBaseIntelligence() >= P(142));
        default: return true;
    }
}

// Tries the reward kinds in table order, the treasures of the store from last to first, and the
// officers from the end of their sorted list. The first pairing that passes all rules is handed
// over and ends the run with 1; 0 means that nothing was given.
int32_t CStrategyHoubiAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    if (!IsPastOpeningMonths(db, P(109)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    // Static like the two officer arrays below, which keeps large buffers off the stack. Old
    // contents remain between runs, so only the first storeCount entries may be read, and two runs
    // must not overlap.
    static std::array<int32_t, kRewardItemCapacity> storeIds;
    const int32_t storeCount = ListStoreItems(db, force->GetId(), storeIds);
    if (storeCount <= 0) return 0;
    const std::span<const int32_t> store = std::span<const int32_t>(storeIds).first(static_cast<std::size_t>(storeCount));

    static std::array<int32_t, kOfficerCapacity> all;
    int32_t allCount = 0;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force->GetId(), cities);
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving) && allCount < kOfficerCapacity; ++k)
            if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k)) all[static_cast<std::size_t>(allCount++)] = p->GetId();
    }
    if (allCount == 0) return 0;

    const int32_t year = db.GetCurrentYear();
    const int32_t ruler = force->Get(ForceField::ruler);
    // Without a manager there is no work record: plan9 is then false, and the front officer filter
    // keeps nobody, because it needs the border data.
    const AiWorkRecord* work = GetManager() ? &GetManager()->WorkRecord() : nullptr;
    // The secret plan algorithm sets this mark when it settles on the loyalty plan and clears it
    // after carrying out a plan. Until then the last kind, which also raises loyalty, is held
    // back.
    const bool plan9 = work && work->plan9Chosen != 0;
    const int32_t lifespan = db.GetProgress(ProgressField::lifespanMode);

    static std::array<int32_t, kOfficerCapacity> officers;
    for (int32_t kindIndex = 0; kindIndex < kRewardKindCount; ++kindIndex) {
        const RewardKind& kind = kRewardKinds[static_cast<std::size_t>(kindIndex)];
        // The first kind looks at how close an officer is to his last year, and it is dropped
        // entirely in lifespan mode 2.
        if (kindIndex == 0 && lifespan == 2) continue;
        if (kindIndex == 7 && plan9) continue;

        // The officers the kind considers.
        int32_t count = 0;
        for (int32_t i = 0; i < allCount; ++i) {
            const CPerson* p = FindPerson(db, all[static_cast<std::size_t>(i)]);
            if (!p) continue;
            bool keep = false;
            switch (kind.filter) {
                case RewardFilter::None: keep = true; break;
                case RewardFilter::Grade3: keep = p->Get(PersonField::grade) == 3; break;
                case RewardFilter::Grade3NearDeath:
                    // In year 200 an officer whose lifespan year is 205 is kept and one with 206
                    // is not. A year already past also passes.
                    keep = p->Get(PersonField::grade) == 3 && p->GetLifespanYear() <= year + 5;
                    break;
                case RewardFilter::Leadership: keep = p->GetBaseLeadership() >= P(143); break;
                case RewardFilter::War: keep = p->GetBaseWar() >= P(145); break;
                case RewardFilter::Intelligence: keep = p->GetBaseIntelligence() >= P(143); break;
                case RewardFilter::Politics: keep = p->GetBasePolitics() >= P(143); break;
                case RewardFilter::FrontValuable: {
                    const int32_t city = p->GetCityId();
                    // The city id is checked against the range before it indexes the border table,
                    // and the costlier kinship and value queries come last. The ruler himself is
                    // excluded, as are officers with a loyalty of 90 or more.
                    keep = work && city >= 0 && city < kAiCities && work->hostileBorder[static_cast<std::size_t>(city)] &&
                           p->GetId() != ruler && p->Get(PersonField::loyalty) <= 89 &&
                           GetOfficerKinship(db, ruler, p->GetId(), 0) < 2 &&
                           IsValuableRecruit(db, district->GetId(), p->GetId());
                    break;
                }
            }
            // Nobody gets a second treasure of a category he already owns. Kinds without a
            // category skip this test, so such treasures can pile up with one officer.
            if (keep && kind.category >= 0 && OwnsCategory(*p, kind.category)) keep = false;
            if (keep) officers[static_cast<std::size_t>(count++)] = p->GetId();
        }
        if (count == 0) continue;
        const std::span<int32_t> list = std::span<int32_t>(officers).first(static_cast<std::size_t>(count));
        // The sort order of this kind does not depend on the treasure, so one sort before the loop
        // serves them all.
        if (kind.sortOnce) SortAiPersons(db, list, kind.order);

        for (auto t = store.rbegin(); t != store.rend(); ++t) {
            const CItem* item = db.GetItemElement().Get(static_cast<uint32_t>(*t));
            if (!item || !item->IsValid() || Category(*item) != kind.category) continue;
            const int32_t skill = GrantedSkill(*item);
            if ((kind.withSkill == 1 && skill < 0) || (kind.withSkill == 0 && skill >= 0)) continue;
            if (!kind.sortOnce) {
                // Works on a copy because the table is constant. For the skill kind the second key
                // is swapped to the one that matches this treasure's skill, which is why the
                // officers are sorted again for each treasure.
                AiSortOrder order = kind.order;
                if (kind.skillFit) order.keys[1] = SkillFitKey(skill);
                SortAiPersons(db, list, order);
            }
            // A negative value counts as 0, so it cannot distort the loyalty comparison below.
            const int32_t value = std::max(item->Get(ItemField::value), 0);
            for (int32_t i = count - 1; i >= 0; --i) {
                const CPerson* p = FindPerson(db, list[static_cast<std::size_t>(i)]);
                if (!p) continue;
                // Just the first row sets nearDeath. In year 200 it lets an officer with lifespan
                // year 201 take a treasure whose skill he does not suit, while one with 203 still
                // has to pass the skill test.
                const bool suits = skill < 0 ||
                                   OfficerSuitsTreasureSkill(db, *p, skill, kind.skillFit, district->GetId()) ||
                                   (kind.nearDeath && p->GetLifespanYear() <= year + 1);
                if (!suits) continue;
                // At loyalty 89 the room is 11: a treasure worth 11 goes through, one worth 12 is
                // kept for somebody with more room.
                if (kind.loyaltyRoom && 100 - p->Get(PersonField::loyalty) < value) continue;
                RewardDecision decision;
                const int32_t give[] = {*t};
                // A refused decision ends the whole run with 0; no other officer or treasure is
                // tried after it.
                if (!MakeRewardDecision(db, p->GetId(), give, {}, decision)) return 0;
                ApplyRewardDecision(db, decision);
                return 1;
            }
        }
    }
    return 0;
}

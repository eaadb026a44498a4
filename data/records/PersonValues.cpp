// Officer values: effective abilities, ability totals, skills, troops and
// the age, service and lifespan years.
#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Person.h"

namespace {
// Indexed by ability type, so the order must stay leadership, war, intelligence, politics.
// CanGrowAbility checks the type before it reads the table.
constexpr const FieldSpec* kGrowth[] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                        &PersonField::growthIntelligence, &PersonField::growthPolitics};
bool TypeOk(int32_t type) { return type >= 0 && type < 4; }

// This plan is one the force suffers and is looked up with IsUnderHisaku; the next two are
// compared with the force's own GetActiveHisaku.
constexpr int32_t kPlanWeakenLeadership = 22;
constexpr int32_t kPlanSealed = 8;
constexpr int32_t kPlanMoreTroops = 3;
constexpr int32_t kTroopCap = 30000;
}  // namespace

// Each ability's fields named as constants, so a read is a load, a shift
// and a mask instead of a read through the field table.
int32_t CPerson::GetRawAbility(int32_t type) const {
    switch (type) {
        case 0: return Get(PersonField::leadership);
        case 1: return Get(PersonField::war);
        case 2: return Get(PersonField::intelligence);
        case 3: return Get(PersonField::politics);
        default: return 0;
    }
}

// The growth byte is signed and the sum is not clamped, so a stored 5 with growth -10 gives -5.
// The effective abilities raise such a base to 1; the base totals use it as it is.
int32_t CPerson::GetBaseAbility(int32_t type) const {
    switch (type) {
        case 0: return Get(PersonField::leadership) + Get(PersonField::growthLeadership);
        case 1: return Get(PersonField::war) + Get(PersonField::growthWar);
        case 2: return Get(PersonField::intelligence) + Get(PersonField::growthIntelligence);
        case 3: return Get(PersonField::politics) + Get(PersonField::growthPolitics);
        default: return 0;
    }
}

// Treasures of one kind do not add up: values 3 and 7 give 7. Starting from 0 also means a
// negative value never counts. Kinds 0-3 match the ability types, and GetLifespanYear asks for
// kind 6.
int32_t CPerson::GetBestTreasureBonus(int32_t kind) const {
    int32_t best = 0;
    for (const CItem* item = FirstItem(); item; item = item->NextOwnedItem())
        if (item->Get(ItemField::effectKind) == kind) best = std::max(best, item->Get(ItemField::effectValue));
    return best;
}

bool CPerson::HasTreasureKind4() const {
    for (const CItem* item = FirstItem(); item; item = item->NextOwnedItem())
        if (item->Get(ItemField::effectKind) == 4) return true;
    return false;
}

int32_t CPerson::GetAbility(int32_t type) const {
    if (!TypeOk(type)) return 0;
    // Without a force the id finds no record, and the null passed on means no plan effects.
    return GetAbilityInForce(type, Db().GetForceElement().GetForce(static_cast<uint32_t>(GetForceId())));
}

int32_t CPerson::GetAbilityInForce(int32_t type, const CForce* force) const {
    if (!TypeOk(type)) return 0;
    // Leadership is the one ability scaled by the force's percent, so it has its own path; the
    // steps below serve types 1-3.
    if (type == 0) return GetLeadershipAtPercent(LeadershipPercentOf(force));
    CGameData& db = Db();
    const int64_t bg = static_cast<int64_t>(GetBaseAbility(type));
    // Counts halves: 2 when healthy, 1 at any degree of injury. A base of 75 becomes 75 * 1 / 2 =
    // 37 when injured.
    const int64_t h = Get(PersonField::injury) != 0 ? 1 : 2;
    // Court rank bonus: kind 1 raises leadership and war, 2 intelligence and politics, 3 all four.
    int32_t r = 0;
    if (const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(Get(PersonField::courtRank)))) {
        const int32_t kind = rank->Get(RankField::abilityBonusKind);
        const bool raises = type < 2 ? (kind == 1 || kind == 3) : (kind == 2 || kind == 3);
        if (raises) r = rank->Get(RankField::abilityBonus);
    }
    const int32_t t = GetBestTreasureBonus(type);
    int64_t value = 0;
    if (type == 1) {
        value = std::max<int64_t>(1, bg * h / 2);
    } else {
        // Only intelligence and politics get this addition, and only while the force's active plan
        // is 8 and boosted. It is added after the halving, so an injury does not reduce it: with a
        // parameter of 10, an injured base of 75 gives 10 + 37 = 47.
        const int64_t e = force && force->GetActiveHisaku() == kPlanSealed && force->Get(ForceField::hisakuBoosted)
                              ? GetAdjustParamValue(804)
                              : 0;
        value = std::max<int64_t>(1, e + bg * h / 2);
    }
    // The bonuses come after the floor of 1 and after the halving, so an injured officer keeps his
    // rank and treasure bonuses whole.
    return static_cast<int32_t>(std::clamp<int64_t>(value + r + t, INT32_MIN, INT32_MAX));
}

// 100 means unchanged, also for a null force. GetLeadershipAtPercent takes its short path on
// exactly that value.
int64_t CPerson::LeadershipPercentOf(const CForce* force) {
    return force && force->IsUnderHisaku(kPlanWeakenLeadership) ? GetAdjustParamValue(803) : 100;
}

// GetAbilityInForce's steps for type 0, the force's percent given. At the
// full percent (no plan weakens the force) 100 * bg * h / 200 is bg * h / 2:
// bg itself, or bg / 2 when injured (both truncate toward zero), and with the
// rank's and the treasures' bonuses (fields of 5 and 11 bits) the sum stays
// far inside int32, so neither the wide product nor the clamp is needed. A
// treasure list is only walked when the officer holds one.
int32_t CPerson::GetLeadershipAtPercent(int64_t percent) const {
    const int32_t bg = Get(PersonField::leadership) + Get(PersonField::growthLeadership);
    const bool injured = Get(PersonField::injury) != 0;
    int32_t r = 0;
    if (const CRank* rank = Db().GetRankElement().GetRank(static_cast<uint32_t>(Get(PersonField::courtRank)))) {
        const int32_t kind = rank->Get(RankField::abilityBonusKind);
        if (kind == 1 || kind == 3) r = rank->Get(RankField::abilityBonus);
    }
    const int32_t t = FirstItem() ? GetBestTreasureBonus(0) : 0;
    if (percent == 100) return std::max(1, injured ? bg / 2 : bg) + r + t;
    const int64_t h = injured ? 1 : 2;
    // Multiplies everything before the single division, so only one truncation occurs: percent 70
    // on an injured base of 75 is 5250 / 200 = 26, where halving first would give 37 and then 25.
    const int64_t value = std::max<int64_t>(1, percent * bg * h / 200);
    return static_cast<int32_t>(std::clamp<int64_t>(value + r + t, INT32_MIN, INT32_MAX));
}

int32_t CPerson::GetMaxRawAbility() const {
    return std::max({GetRawAbility(0), GetRawAbility(1), GetRawAbility(2), GetRawAbility(3)});
}
int32_t CPerson::GetRawAbilitySum() const { return GetRawAbility(0) + GetRawAbility(1) + GetRawAbility(2) + GetRawAbility(3); }
int32_t CPerson::GetMaxBaseAbility() const {
    return std::max({GetBaseAbility(0), GetBaseAbility(1), GetBaseAbility(2), GetBaseAbility(3)});
}
int32_t CPerson::GetBaseAbilitySum() const {
    return GetBaseAbility(0) + GetBaseAbility(1) + GetBaseAbility(2) + GetBaseAbility(3);
}
// Each GetAbility call looks up the force and the rank again, so this and GetAbilitySum cost far
// more than the raw and base totals.
int32_t CPerson::GetMaxAbility() const { return std::max({GetAbility(0), GetAbility(1), GetAbility(2), GetAbility(3)}); }
int32_t CPerson::GetAbilitySum() const {
    const int64_t s = static_cast<int64_t>(GetAbility(0)) + GetAbility(1) + GetAbility(2) + GetAbility(3);
    return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

int32_t CPerson::GetIntelligenceGrade() const {
    const int32_t i = GetIntelligence();
    // The tests run in order and the lowest limit is an adjustable parameter; set above 80, it
    // takes over part of the higher grades. The value is the effective one, so an injury can lower
    // the grade.
    if (i < GetAdjustParamValue(1147)) return 0;
    if (i < 80) return 1;
    if (i < 90) return 2;
    if (i < 95) return 3;
    if (i < 100) return 4;
    return 5;
}

bool CPerson::CanGrowAbility(int32_t type) const {
    if (Get(PersonField::injury) != 0 || !TypeOk(type)) return false;
    // Growth stops once the growth byte reaches the parameter; the stored ability plays no part.
    return Get(*kGrowth[type]) < GetAdjustParamValue(449);
}

bool CPerson::HasSkill(int32_t skill) const {
    if (GetSkill(std::clamp(skill, 0, 19)) != 0) return true;
    for (const CItem* item = FirstItem(); item; item = item->NextOwnedItem())
        if (item->Get(ItemField::grantedSkill) == skill) return true;
    if (skill < 12 || skill > 16) return false;
    // Only a serving officer outside the foreign districts (the field's none value) uses his city's technologies.
    if (GetStatus() != 3 || Get(PersonField::foreignDistrict) != FieldNoneValue(PersonField::foreignDistrict))
        return false;
    const CCity* city = GetCity();
    if (!city) return false;
    // The array holds technology numbers in no assumed order, so it is searched by value: skill 14
    // looks for technology 2 in every entry.
    for (int i = 0; i < CityField::cityTechs.count; ++i)
        if (city->Get(CityField::cityTechs, i) == skill - 12) return true;
    return false;
}

bool CPerson::IsRulerOrHasSkill18() const { return IsRuler() || HasSkill(18); }

int32_t CPerson::GetMaxTroops() const {
    CGameData& db = Db();
    const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(GetForceId()));
    // A member of a foreign force passes with a null force and gets the leadership part alone,
    // without rank or plan additions.
    if (!force && GetForeignForceId() < 0) return -1;
    // Leadership counts in whole steps of five: 83 gives 16 steps, so 5000 + 8000 = 13000. Being
    // the effective value, it falls with an injury.
    int64_t troops = 5000 + static_cast<int64_t>(GetLeadership() / 5) * 500;
    if (force) {
        if (const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(Get(PersonField::courtRank))))
            troops += rank->Get(RankField::commandTroops);
        if (force->GetActiveHisaku() == kPlanMoreTroops) {
            troops += GetAdjustParamValue(794);
            // A boosted plan lifts any total to the cap, whatever the officer's leadership or
            // rank.
            if (force->Get(ForceField::hisakuBoosted)) troops = std::max<int64_t>(troops, kTroopCap);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(troops, kTroopCap));
}

int32_t CPerson::GetYearsOfService() const {
    if (GetForceId() < 0 || IsRuler()) return -1;
    // The starting year counts as the first: service from 190 is 5 years in 194.
    return Db().GetCurrentYear() - Get(PersonField::serviceStartYear) + 1;
}

int32_t CPerson::GetAge() const {
    const int32_t s = GetStatus();
    if (s == 0 || s == 5) return -1;
    return Db().GetCurrentYear() - Get(PersonField::birthYear) + 1;
}

// Mode 2 gives a fixed year and ignores the officer's fields and treasures. Otherwise the
// additions stack: death year 220, mode 1, a nonzero death cause with grade 3 and a best kind 6
// treasure of 5 give 220 + 20 + 10 + 5 = 255.
int32_t CPerson::GetLifespanYear() const {
    const int32_t mode = Db().GetProgress(ProgressField::lifespanMode);
    if (mode == 2) return 350;
    int32_t year = Get(PersonField::deathYear);
    if (mode != 0) year += 20;
    if (Get(PersonField::deathCause) != 0) year += 2 * Get(PersonField::grade) + 4;
    return year + GetBestTreasureBonus(6);
}

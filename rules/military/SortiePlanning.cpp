/*
 * Turns a list of candidate officers and a number of troops into a sortie: the secret plan, the
 * commanders in order, their unit types and troops, and the reserve. PlanSortie runs the steps,
 * and their order matters because each works on what the one before left in the officer list, the
 * unit count and the remaining troops. Unit arrays run parallel to the front of the officer list,
 * so a step that reorders officers after types are set must move types and troops with them.
 * GetSortieRating supplies the common measure of an officer for sharing troops, for upgrades and
 * for the plan choice.
 */
#include "rules/military/SortiePlanning.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/military/SortieChecks.h"
#include "rules/military/SortiePlanChoice.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// The sums are built in 64 bits and cut to the 32-bit range here, so a large parameter cannot wrap
// the result.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Added to a unit's sort key when the unit can hold its whole share. It is 2^30, so as long as
// ratings stay well below that, such units sort ahead of those that cannot, whatever the ratings.
constexpr int64_t kCanHoldShare = 1073741824;

// The city technology amount limit between the source and the other city.
int32_t CityAmountLimitOf(CGameData& db, const CCity* source, const CCity* other) {
    // A missing city is passed on as id -1.
    return CityTechAmountLimit(db, source ? source->GetId() : -1, other ? other->GetId() : -1, 0);
}

const CTactics* TacticOf(CGameData& db, const CPerson& p) {
    const int32_t t = p.Get(PersonField::tactic);
    // The field has no none value; the look-up refuses an id past the loaded tactics.
    return db.GetTacticsElement().GetTactics(static_cast<uint32_t>(t));
}

bool IsRatingTactic(int32_t t) {
    // Tactics that earn parameter 102 in the rating. They include all of group A below; 54, 59,
    // 60, 63 and 69 count here but not there.
    return t == 1 || (t >= 53 && t <= 55) || (t >= 57 && t <= 64) || t == 66 || t == 69 || t == 70 || t == 76;
}

bool IsGroupATactic(int32_t t) {
    // Group A serves two purposes: one commander with such a tactic is drawn forward in the order,
    // and a sole leader with one is kept from being spent as a plan user.
    switch (t) {
        case 1: case 53: case 55: case 57: case 58: case 61: case 62: case 64: case 66: case 70: case 76: return true;
        default: return false;
    }
}

// No target, or a target whose entry score reaches parameter 95.
bool IsStrong(CGameData& db, const CCity* target) {
    return !target || decision::DefencePercent(db, *target) >= P(95);
}

// The rams and catapults that can go out as special units.
int32_t SpecialUnitLimit(const CCity& source, int32_t unitCount) {
    const int64_t stock = static_cast<int64_t>(source.Get(CityField::rams)) + source.Get(CityField::catapults);
    // The smallest of parameter 617, half the units rounded down, and the stock, but not below 0.
    // With 5 units, 3 rams and 1 catapult it is 2, or less if parameter 617 is lower.
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>({P(617), unitCount / 2, stock})));
}

int64_t KeyId(void*, int32_t id) { return id; }

// --- commander order -------------------------------------------------------------------------
struct OrderContext {
    CGameData* db;
    bool siege, field, strong;
    bool a, b, c, d, e;  // role bonuses still open
    // s is the limit on special units, m the number of skill-16 officers already placed, and slot
    // the position being filled.
    int32_t s, unitCount, m, slot;
};

// The sort key for the slot being filled. It depends on which role bonuses are still open, so it
// holds for one slot only and the list must be sorted again for the next.
int64_t CommanderKey(void* ctx, int32_t id) {
    const OrderContext& x = *static_cast<OrderContext*>(ctx);
    CGameData& db = *x.db;
    const CPerson* p = decision::FindOfficer(db, id);
    const CTactics* tactic = p ? TacticOf(db, *p) : nullptr;
    // An officer without a record or a tactic record gets 0 and falls to the back.
    if (!tactic) return 0;
    const int32_t tid = p->Get(PersonField::tactic);
    const int32_t v6 = tactic->GetTacticValue(6);
    int64_t k = std::max(decision::Ability(db, *p, 0), decision::Ability(db, *p, 1));
    if (decision::HasSkill(db, *p, 10)) k += 10;
    if (x.siege && decision::HasSkill(db, *p, 19)) k += 10;
    if (x.field && x.strong && decision::HasSkill(db, *p, 15)) k += 10;
    int64_t roles = 0;
    if (x.a && v6 < 0) roles += 32;
    if (x.b && (tid == 65 || tid == 56)) roles += 16;
    // Skill 16 counts only once the slots left are no more than the special units still lacking an
    // officer. With 6 units, s = 2 and none placed, it opens at slot 4 (2 >= 6 + 0 - 4); with one
    // placed earlier it waits until slot 5 (2 >= 6 + 1 - 5).
    if (x.c && x.s >= x.unitCount + x.m - x.slot && decision::HasSkill(db, *p, 16)) roles += 8;
    if (x.d && IsGroupATactic(tid)) roles += 2;
    // The smallest difference between two role sums is 2, worth 1200 points, so roles outrank
    // ability as long as ability and the small bonuses stay below that. The weights 32, 16, 8 and
    // 2 rank the roles: the first alone beats the other three together (32 against 26).
    k += 600 * roles;
    // This bonus is no role: it adds a few points and can only tip the balance between officers of
    // similar ability.
    if (x.e && v6 > 0) k += tactic->Get(TacticsField::areaShape) != 0 ? 5 : 10;
    if (decision::HasTroopType12To17(*p)) k += 10;
    return k;
}

// --- unit types and upgrades ------------------------------------------------------------------
struct UnitContext {
    CGameData* db;
};

int64_t KeyTroopType12To17(void* ctx, int32_t id) {
    const CPerson* p = decision::FindOfficer(*static_cast<UnitContext*>(ctx)->db, id);
    return p && decision::HasTroopType12To17(*p) ? 1 : 0;
}
int64_t KeySkill16(void* ctx, int32_t id) {
    CGameData& db = *static_cast<UnitContext*>(ctx)->db;
    const CPerson* p = decision::FindOfficer(db, id);
    return p && decision::HasSkill(db, *p, 16) ? 1 : 0;
}
int64_t KeyWar(void* ctx, int32_t id) {
    CGameData& db = *static_cast<UnitContext*>(ctx)->db;
    const CPerson* p = decision::FindOfficer(db, id);
    return p ? decision::Ability(db, *p, 1) : 0;
}

// Share-out and upgrade lists work on unit positions; these keys map a
// position to its officer.
struct PositionContext {
    CGameData* db;
    std::span<const int32_t> officers;
    // Both arrays are indexed by unit position, not by sort order. keyB may be null only if the
    // sort does not use PosKeyB.
    const int64_t* keyA;  // per position
    const int64_t* keyB;  // per position (may be null)
};
int64_t PosKeyA(void* ctx, int32_t pos) { return static_cast<PositionContext*>(ctx)->keyA[pos]; }
int64_t PosKeyB(void* ctx, int32_t pos) { return static_cast<PositionContext*>(ctx)->keyB[pos]; }
int64_t PosOfficerId(void* ctx, int32_t pos) {
    // Ties are settled by the officer's id and not by his position in the list.
    return static_cast<PositionContext*>(ctx)->officers[static_cast<std::size_t>(pos)];
}

}  // namespace

// Weighs abilities 0, 1 and 2 by parameters 99 to 101 and adds fixed bonuses for tactic, skills
// and troop types. Skill 15 counts only when the caller asks for it. An unknown officer rates 0.
int32_t GetSortieRating(CGameData& db, int32_t officer, int32_t withSkill15) {
    const CPerson* p = decision::FindOfficer(db, officer);
    if (!p) return 0;
    int64_t r = static_cast<int64_t>(decision::Ability(db, *p, 0)) * P(99) +
                static_cast<int64_t>(decision::Ability(db, *p, 1)) * P(100) +
                static_cast<int64_t>(decision::Ability(db, *p, 2)) * P(101);
    if (IsRatingTactic(p->Get(PersonField::tactic))) r += P(102);
    if (decision::HasSkill(db, *p, 10)) r += P(103);
    if (decision::HasSkill(db, *p, 19)) r += P(104);
    if (withSkill15 != 0 && decision::HasSkill(db, *p, 15)) r += P(105);
    if (decision::HasTroopType12To17(*p)) r += 10;
    return Saturate(r);
}

int32_t HasTroopType12To17(CGameData& db, int32_t officer) {
    const CPerson* p = decision::FindOfficer(db, officer);
    return p && decision::HasTroopType12To17(*p) ? 1 : 0;
}

int32_t HasTacticGroupA(CGameData& db, int32_t officer) {
    const CPerson* p = decision::FindOfficer(db, officer);
    return p && IsGroupATactic(p->Get(PersonField::tactic)) ? 1 : 0;
}

int32_t GetSortieReserveTroops(CGameData& db, const CCity* source, const CCity* target, const CCity* armyCity,
                               int32_t kind, int32_t troops) {
    // Other kinds of sortie keep nothing back.
    if (kind != 0 && kind != 3) return 0;
    const int64_t l = CityAmountLimitOf(db, source, kind == 0 ? target : armyCity);
    // Under secret plan 6 parameter 491 limits the amount for kind 0; otherwise f equals the
    // troops and limits nothing.
    const int64_t f = kind == 0 && source && decision::CityForceUnderHisaku6(db, *source) ? P(491) : troops;
    const int64_t t = troops;
    // The wanted amount is a percentage of the troops with a minimum, but the second term leaves
    // the units parameter 96 troops where there are that many. Were parameters 96, 97 and 98 set
    // to 15000, 3000 and 20, then 20000 troops would give max(4000, 3000) = 4000, within the 5000
    // allowed, before f and l are applied.
    return Saturate(std::min({std::max<int64_t>(t * P(98) / 100, P(97)), std::max<int64_t>(t - P(96), 0), f, l}));
}

int32_t CapSortieReserve(CGameData& db, const CCity* source, const CCity* target, const CCity* armyCity, int32_t kind,
                         int32_t remaining) {
    if (kind != 0 && kind != 3) return 0;
    const int64_t l = CityAmountLimitOf(db, source, kind == 0 ? target : armyCity);
    const int64_t e = kind == 0 && source && decision::CityForceUnderHisaku6(db, *source) ? P(491) : remaining;
    // Works on the troops left after the units were filled, which can be more than was set aside
    // when units reach their maximum. The result is held to 500000, the plan-6 limit and the city
    // limit.
    return Saturate(std::min<int64_t>({remaining, 500000, e, l}));
}

// Fills the unit slots one at a time, each with the best officer among those not yet placed.
// Officers behind the last unit stay in the order of the final sort. unitCount is also written
// back, cut to the number of officers.
void OrderSortieCommanders(CGameData& db, int32_t kind, const CCity* target, const CCity* source,
                           std::span<int32_t> officers, int32_t* unitCount, int32_t modeA) {
    if (!unitCount) return;
    OrderContext x{};
    x.db = &db;
    x.siege = kind == 3 || kind == 4;
    x.field = kind == 0 || kind == 1;
    x.strong = IsStrong(db, target);
    x.s = source ? SpecialUnitLimit(*source, *unitCount) : 0;
    // Which role bonuses are open at the start depends on the kind of sortie, the strength of the
    // target and modeA. The group A bonus alone is open in all cases.
    x.a = x.siege && x.strong && modeA == 0;
    x.b = x.siege && modeA == 0;
    x.c = x.field && x.strong;
    x.d = true;
    x.e = x.field && x.strong;
    *unitCount = std::clamp(*unitCount, 0, static_cast<int32_t>(officers.size()));
    x.unitCount = *unitCount;
    for (int32_t i = 0; i < *unitCount; ++i) {
        x.slot = i;
        // Sorts only from slot i onwards, so commanders already placed stay where they are.
        decision::SortIds(officers.subspan(static_cast<std::size_t>(i)), {{&CommanderKey, false}, {&KeyId, true}}, &x);
        const CPerson* p = decision::FindOfficer(db, officers[static_cast<std::size_t>(i)]);
        if (!p) continue;
        const CTactics* tactic = TacticOf(db, *p);
        const int32_t v6 = tactic ? tactic->GetTacticValue(6) : 0;
        const int32_t tid = p->Get(PersonField::tactic);
        // A role is closed once an officer who fills it has been placed, so the next slot goes to
        // another role or to plain ability. One officer can close several roles at once.
        if (v6 < 0) x.a = false;
        if (tid == 65 || tid == 56) x.b = false;
        if (IsGroupATactic(tid)) x.d = false;
        if (v6 > 0) x.e = false;
        if (decision::HasSkill(db, *p, 16)) ++x.m;
    }
}

void ChooseSortieUnitTypes(CGameData& db, std::span<int32_t, kSortieUnitSlots> unitTypes,
                           std::span<const int32_t> officers, const CCity* source, const CCity* target, int32_t kind,
                           int32_t unitCount) {
    const int32_t n = std::clamp(unitCount, 0, std::min<int32_t>(kSortieUnitSlots, static_cast<int32_t>(officers.size())));
    std::array<int32_t, kSortieUnitSlots> special{};
    special.fill(-1);
    // Rams and catapults go out only with kind 0, with at least two units and against a strong or
    // missing target.
    if (source && kind == 0 && n >= 2 && IsStrong(db, target)) {
        int32_t rams = source->Get(CityField::rams);
        int32_t catapults = source->Get(CityField::catapults);
        if (rams > 0 || catapults > 0) {
            const int32_t s = SpecialUnitLimit(*source, n);
            // The units by troop types 12-17, skill 16, then the weaker in war first.
            std::array<int32_t, kSortieUnitSlots> unitIds{};
            std::copy(officers.begin(), officers.begin() + n, unitIds.begin());
            const std::span<int32_t> units(unitIds.data(), static_cast<std::size_t>(n));
            UnitContext ctx{&db};
            // Sorts a copy, since the officers' own order is already the commander order and must
            // not change.
            decision::SortIds(units, {{&KeyTroopType12To17, false}, {&KeySkill16, false}, {&KeyWar, true}, {&KeyId, true}},
                              &ctx);
            for (int32_t k = 0; k < s && k < n; ++k) {
                int32_t type = -1;
                // Catapults go before rams. With 6 units, 1 catapult, 4 rams and a limit of 3, the
                // first officer in this order gets type 4 and the next two get type 3.
                if (catapults > 0) {
                    type = 4;
                    --catapults;
                } else if (rams > 0) {
                    type = 3;
                    --rams;
                }
                if (type < 0) break;
                // Finds the officer's position in the commander order, as the types are stored by
                // that position.
                const auto pos = std::find(officers.begin(), officers.begin() + n, units[static_cast<std::size_t>(k)]);
                special[static_cast<std::size_t>(pos - officers.begin())] = type;
            }
        }
    }
    // All slots are written, so those past the last unit hold -1 and no old type remains. A
    // special type takes precedence over the officer's own troop type.
    for (int32_t i = 0; i < kSortieUnitSlots; ++i) {
        int32_t type = -1;
        if (i < n) {
            const CPerson* p = decision::FindOfficer(db, officers[static_cast<std::size_t>(i)]);
            type = special[static_cast<std::size_t>(i)] >= 0 ? special[static_cast<std::size_t>(i)]
                   : p                                        ? p->Get(PersonField::troopType)
                                                              : -1;
        }
        unitTypes[static_cast<std::size_t>(i)] = type;
    }
}

// Serves one unit per round and shares the rest anew among the others, so what a full unit cannot
// take passes to them. Troops handed out are taken from *troops, which ends as the amount left.
// officers and unitTypes are reordered if some units go unserved. Returns the number of units
// served.
int32_t DistributeSortieTroops(CGameData& db, int32_t* troops, std::span<int32_t> officers, int32_t kind,
                               int32_t unitCount, int32_t keep, std::span<int32_t, kSortieUnitSlots> unitTypes,
                               std::span<int32_t, kSortieUnitSlots> unitTroops, int32_t planSix) {
    std::fill(unitTroops.begin(), unitTroops.end(), 0);
    if (!troops) return 0;
    const int32_t n = std::clamp(unitCount, 0, std::min<int32_t>(kSortieUnitSlots, static_cast<int32_t>(officers.size())));
    std::array<int64_t, kSortieUnitSlots> rating{};
    std::array<int64_t, kSortieUnitSlots> maxTroops{};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = officers[static_cast<std::size_t>(i)];
        rating[static_cast<std::size_t>(i)] = GetSortieRating(db, id, kind == 0 || kind == 1 ? 1 : 0);
        const CPerson* p = decision::FindOfficer(db, id);
        maxTroops[static_cast<std::size_t>(i)] = p ? decision::MaxTroops(db, *p) : -1;
    }
    // The positions still to be served are the first n - r entries; the one served in a round sits
    // at the end and drops out of the next.
    std::array<int32_t, kSortieUnitSlots> work{};
    for (int32_t i = 0; i < n; ++i) work[static_cast<std::size_t>(i)] = i;
    std::array<bool, kSortieUnitSlots> served{};
    std::array<int64_t, kSortieUnitSlots> key{};
    std::array<int64_t, kSortieUnitSlots> share{};
    int32_t count = 0;
    for (int32_t r = 0; r < n; ++r) {
        const std::size_t size = static_cast<std::size_t>(n - r);
        int64_t total = 0;
        for (std::size_t k = 0; k < size; ++k) total += rating[static_cast<std::size_t>(work[k])];
        for (std::size_t k = 0; k < size; ++k) {
            const auto pos = static_cast<std::size_t>(work[k]);
            // Shares follow the rating. With 10000 troops, 1000 kept and ratings 300, 200 and 100,
            // the shares are 4500, 3000 and 1500. The last unit takes 1500, and the next round
            // shares 8500 - 1000 by 300 to 200, again 4500 and 3000. A total rating of 0 would
            // divide by zero, so the shares are then 0.
            share[pos] = total == 0 ? 0 : (static_cast<int64_t>(*troops) - keep) * rating[pos] / total;
            key[pos] = rating[pos] + (maxTroops[pos] >= share[pos] ? kCanHoldShare : 0);
        }
        PositionContext ctx{&db, officers, key.data(), nullptr};
        decision::SortIds(std::span<int32_t>(work.data(), size), {{&PosKeyA, false}, {&PosOfficerId, false}}, &ctx);
        // The sort is descending, so the last entry has the lowest key: a unit that cannot hold
        // its share if there is one, else the lowest rated. Units that cannot hold theirs must go
        // first, or their surplus would come too late for the others.
        const auto pos = static_cast<std::size_t>(work[size - 1]);
        // Under secret plan 6 a unit may also hold no more than parameter 490.
        const int64_t cap = planSix ? std::min<int64_t>(maxTroops[pos], P(490)) : maxTroops[pos];
        // The share is rounded down to full hundreds, 2345 to 2300, and cut to the cap. Parameter
        // 31 is applied last and so is the least a served unit gets; this can also draw on the
        // troops meant to be kept.
        const int64_t t = std::max<int64_t>(P(31), std::min(share[pos] - share[pos] % 100, cap));
        // A unit whose troops would overdraw the total is not served; the
        // allocation ends there and the total stays as it was.
        if (static_cast<int64_t>(*troops) - t < 0) break;
        unitTroops[pos] = static_cast<int32_t>(t);
        *troops = static_cast<int32_t>(*troops - t);
        served[pos] = true;
        ++count;
    }
    // The caller counts only the first units as going out, so the served ones must stand at the
    // front without gaps. If units 0 and 2 of three were served, the new order is 0, 2, 1.
    if (count < n) {
        // Served units first (in their order), the others behind them with no
        // troops and no type.
        std::array<int32_t, kSortieUnitSlots> ids{}, types{}, amounts{};
        int32_t k = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (int32_t i = 0; i < n; ++i) {
                if (served[static_cast<std::size_t>(i)] != (pass == 0)) continue;
                ids[static_cast<std::size_t>(k)] = officers[static_cast<std::size_t>(i)];
                types[static_cast<std::size_t>(k)] = pass == 0 ? unitTypes[static_cast<std::size_t>(i)] : -1;
                amounts[static_cast<std::size_t>(k)] = pass == 0 ? unitTroops[static_cast<std::size_t>(i)] : 0;
                ++k;
            }
        for (int32_t i = 0; i < n; ++i) {
            // Officers, types and troops are moved together, so a position still means the same
            // unit in all three.
            officers[static_cast<std::size_t>(i)] = ids[static_cast<std::size_t>(i)];
            unitTypes[static_cast<std::size_t>(i)] = types[static_cast<std::size_t>(i)];
            unitTroops[static_cast<std::size_t>(i)] = amounts[static_cast<std::size_t>(i)];
        }
    }
    return count;
}

void UpgradeSortieUnitTypes(CGameData& db, const CCity& source, std::span<const int32_t> officers, int32_t kind,
                            int32_t unitCount, std::span<int32_t, kSortieUnitSlots> unitTypes,
                            std::span<const int32_t, kSortieUnitSlots> unitTroops) {
    const int32_t n = std::clamp(unitCount, 0, std::min<int32_t>(kSortieUnitSlots, static_cast<int32_t>(officers.size())));
    // These are working copies: the city's stocks are not reduced here, only counted down so that
    // two units do not claim the same equipment.
    int64_t g = source.Get(CityField::heavyArmour);
    int64_t a3 = source.Get(CityField::greatShields);
    int64_t a4 = source.Get(CityField::tigerArmour);
    int64_t a5 = source.Get(CityField::chariots);
    int64_t a6 = source.Get(CityField::repeatingCrossbows);
    std::array<int64_t, kSortieUnitSlots> troopKey{};
    std::array<int64_t, kSortieUnitSlots> ratingKey{};
    std::array<int32_t, kSortieUnitSlots> slots{};
    std::size_t slotCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t type = unitTypes[static_cast<std::size_t>(i)];
        // Only the basic types 0 to 2 can be upgraded. Rams, catapults and the unserved units,
        // whose type is -1, are passed over.
        if (type < 0 || type > 2) continue;
        slots[slotCount++] = i;
        troopKey[static_cast<std::size_t>(i)] = unitTroops[static_cast<std::size_t>(i)];
        ratingKey[static_cast<std::size_t>(i)] = GetSortieRating(db, officers[static_cast<std::size_t>(i)], kind != 0);
    }
    const std::span<int32_t> positions(slots.data(), slotCount);
    PositionContext ctx{&db, officers, troopKey.data(), ratingKey.data()};
    // The largest unit chooses first, then the higher rated, then the lower id. The order matters
    // because stocks are used up along the way and heavy armour is shared by all three types.
    decision::SortIds(positions, {{&PosKeyA, false}, {&PosKeyB, false}, {&PosOfficerId, true}}, &ctx);
    // A unit is equipped as a whole or not at all. With 5000 great shields, a type 0 unit of 4000
    // gets them; the next of 3000 finds only 1000 left and falls back on heavy armour, if there is
    // enough.
    auto take = [](int64_t& stock, int64_t t) {
        if (stock < t) return false;
        stock -= t;
        return true;
    };
    for (int32_t pos : positions) {
        int32_t& type = unitTypes[static_cast<std::size_t>(pos)];
        const int64_t t = unitTroops[static_cast<std::size_t>(pos)];
        // Each type tries its own equipment first and heavy armour last: 0 becomes 8 or 5, 1
        // becomes 10, 9 or 6, and 2 becomes 11 or 7. If no stock covers the unit, the type stays
        // as it is.
        if (type == 0) {
            if (take(a3, t)) type = 8;
            else if (take(g, t)) type = 5;
        } else if (type == 1) {
            if (take(a5, t)) type = 10;
            else if (take(a4, t)) type = 9;
            else if (take(g, t)) type = 6;
        } else {
            if (take(a6, t)) type = 11;
            else if (take(g, t)) type = 7;
        }
    }
}

void PlanSortie(CGameData& db, const CCity* target, int32_t* candidateCount, int32_t kind, const CCity* source,
                std::span<int32_t> candidates, SortiePlan& plan, int32_t modeA, const CGunzei* army, int32_t modeB) {
    // Without a source city or a count nothing is written, and the plan stays as the caller passed
    // it.
    if (!source || !candidateCount) return;
    int32_t count = std::clamp(*candidateCount, 0, std::min<int32_t>(static_cast<int32_t>(candidates.size()), kPersonCount));
    // 1. No more units than candidates, and no more than the six unit slots.
    int32_t unitCount = std::clamp(plan.unitCount, 0, std::min(count, kSortieUnitSlots));

    // 2. The secret plan and its user.
    if (kind == 0 || kind == 3) {
        // Starts from the values already in the plan, so they survive when ChooseSortiePlan writes
        // nothing.
        SortiePlanChoice choice{plan.plan, plan.planUser, plan.planValue};
        ChooseSortiePlan(db, &choice, candidates.first(static_cast<std::size_t>(count)), kind == 0 ? 1 : 0, unitCount,
                         plan.troops, target, -1, army, modeB, modeA);
        plan.plan = choice.plan;
        plan.planUser = choice.user;
        plan.planValue = choice.userValue;
        const auto end = candidates.begin() + count;
        const auto user = choice.user >= 0 ? std::find(candidates.begin(), end, choice.user) : end;
        // The plan's user or strategist leads no unit: the last candidate takes his place and the
        // list becomes one shorter. The caller sees this in the reduced *candidateCount.
        if (user != end) {
            *user = candidates[static_cast<std::size_t>(count - 1)];
            --count;
            const CPerson* first = count > 0 ? decision::FindOfficer(db, candidates[0]) : nullptr;
            const int32_t district = first ? first->Get(PersonField::district) : -1;
            const int32_t f =
                decision::FindDistrict(db, district) && !decision::IsRulerDistrict(db, district) && kind == 0 ? 1 : 0;
            // One unit is given up when too few officers remain. With 4 candidates for 4 units, 3
            // are left and 3 units go. Where f is 1 an extra officer must stay over, so even 5
            // candidates for 4 units leave only 3 units (4 < 4 + 1).
            if (count < unitCount + f) unitCount = std::max(0, unitCount - 1);
        }
    }
    // A view into the caller's array, so the commander order made below is what the caller finds
    // there.
    const std::span<int32_t> listed = candidates.first(static_cast<std::size_t>(count));

    // 3.-4. Commanders and unit types.
    OrderSortieCommanders(db, kind, target, source, listed, &unitCount, modeA);
    ChooseSortieUnitTypes(db, plan.unitTypes, listed, source, target, kind, unitCount);

    // 5.-6. The troops kept back and the plan-6 limit.
    const CCity* armyCity = kind == 3 && army ? decision::FindCity(db, army->Get(GunzeiField::cityId)) : nullptr;
    // Must be worked out before the troops are handed out, because DistributeSortieTroops lowers
    // plan.troops.
    const int32_t keep = GetSortieReserveTroops(db, source, target, armyCity, kind, plan.troops);
    const int32_t planSix = IsSortieUnderHisaku6(db, source->GetId(), kind, target ? target->GetId() : -1);

    // 7.-9. Troops, the reserve and the upgrades.
    unitCount = DistributeSortieTroops(db, &plan.troops, listed, kind, unitCount, keep, plan.unitTypes,
                                       plan.unitTroops, planSix);
    // plan.troops now holds what the units did not take, and the reserve is cut from that amount.
    plan.reserve = CapSortieReserve(db, source, target, armyCity, kind, plan.troops);
    // Comes after the distribution, since the equipment needed depends on each unit's final troops
    // and position.
    UpgradeSortieUnitTypes(db, *source, listed, kind, unitCount, plan.unitTypes, plan.unitTroops);
    // The number of units actually served, which may be lower than planned when the troops ran
    // out.
    plan.unitCount = unitCount;
    *candidateCount = count;
}

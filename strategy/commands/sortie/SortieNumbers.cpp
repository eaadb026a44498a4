/*
 * Works out what a sortie order costs and how far it may still grow, and fills orders
 * automatically within those limits. ComputeSortieNumbers is the base: it derives committed,
 * remaining and available troops, food and equipment from the order and the current city and
 * district records, and nothing is cached. The row, reserve and bulk limits are built on it, so a
 * changed order needs fresh numbers. The Apply functions rewrite the order in place but charge
 * nothing to the city or district. SuggestSortiePlan stands apart and picks an officer and a
 * secret plan to propose.
 */
#include "strategy/commands/sortie/SortieNumbers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <numeric>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/text/EnumNames.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/military/SortiePlanning.h"
#include "rules/sorting/ObjectSort.h"

namespace {

// Returns 64 bits so that products such as P(290) * 100 are not computed in 32 bits.
int64_t P(int index) { return GetAdjustParamValue(index); }
// Used on divisors and shares, where a zero would divide by zero or stop a distribution from
// advancing.
int64_t AtLeastOne(int64_t v) { return std::max<int64_t>(1, v); }

// The "troops" a unit of the category uses of its equipment: one for 0 and 1,
// its troops for 2-6.
int64_t EquipmentUse(int32_t category, int64_t troops) { return category <= 1 ? 1 : troops; }

bool UsesFoodRate(const SortieOrderCore& order) {
    return order.kind == kSortieIntercept || order.kind == kSortieSupport;
}

// Saturates instead of wrapping: a value above INT32_MAX becomes INT32_MAX.
int32_t ToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const CGunzei* ArmyOf(CGameData& db, int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(CGunzeiElement::kCapacity)) return nullptr;
    const CGunzei* a = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(id));
    // A free slot counts as no army, so figures left in its record are not read as troops.
    return a && !a->IsFree() ? a : nullptr;
}

int64_t ArmyTroops(CGameData& db, int32_t id) {
    const CGunzei* a = ArmyOf(db, id);
    return a ? a->Get(GunzeiField::amount14) : 0;
}

int64_t ForeignArmyTroops(CGameData& db, int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(CForeignerGunzeiElement::kCapacity)) return 0;
    const CForeignerGunzei* a = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(index));
    // A foreign army that is not in the field counts as 0 troops, like an index out of range.
    return a && a->IsInField() ? a->Get(ForeignerGunzeiField::amount14) : 0;
}

int32_t OfficerType(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return p ? p->Get(PersonField::troopType) : -1;
}

int32_t Lineage(CGameData& db, int32_t t) {
    const CHeika* h = t >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t)) : nullptr;
    return h ? h->Get(HeikaField::lineage) : -1;
}

bool IsSpecial(int32_t t) { return t >= 12 && t <= 17; }

// The city's stock of each category of equipment.
std::array<int64_t, kSortieEquipmentKinds> CityStock(const CCity& city) {
    std::array<int64_t, kSortieEquipmentKinds> stock{};
    for (int32_t c = 0; c < kSortieEquipmentKinds; ++c)
        stock[static_cast<std::size_t>(c)] = CityGetResource(city, c, nullptr, nullptr, nullptr);
    return stock;
}

}  // namespace

int32_t SortieTroopCategory(CGameData& db, int32_t troopType) {
    const CHeika* h = troopType >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(troopType)) : nullptr;
    return h ? h->GetCategory() : -1;
}

SortieNumbers ComputeSortieNumbers(CGameData& db, const SortieOrderCore& order) {
    SortieNumbers n;
    const CCity* city = FindCity(db, order.sourceCity);
    const CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    // Without a city and its district there is nothing to count, and the numbers go back as
    // constructed.
    if (!district) return n;
    const int32_t force = district->GetForceId();
    for (const SortieOrderUnit& u : order.units) n.committed += std::max(0, u.troops);
    const int64_t reserve = std::max(0, order.reserveTroops);
    // May go below zero when the order asks for more than the city has; ApplySortieBulkOfficers
    // reads that negative value as the shortfall.
    n.remaining = int64_t{city->Get(CityField::troops)} - reserve - n.committed;
    const int32_t rateFlag = UsesFoodRate(order) ? 1 : 0;
    n.foodCost = ScaleByForceRate(db, ToInt(n.committed + reserve), force, 0, rateFlag);
    const int64_t food = district->Get(DistrictField::food);
    n.foodLeft = food - n.foodCost;
    const int64_t rate = GetForceRate(db, force, rateFlag, 0);
    int64_t available = n.remaining;
    // Turns the unspent food back into troops. With a rate of 50, food of 8000 and 15000 troops
    // ordered, 7500 is spent and the other 500 feeds 1000 more, so available is at most 1000 even
    // if 5000 troops remain. A rate of 0 or less sets no food limit and would not do as a divisor.
    if (rate > 0) available = std::min(available, (food - rate * (reserve + n.committed) / 100) * 100 / rate);
    // Only available is floored at 0; remaining and foodLeft keep their sign to show an overdraft.
    n.available = std::max<int64_t>(0, available);
    n.equipmentLeft = CityStock(*city);
    for (const SortieOrderUnit& u : order.units) {
        // A row without an officer uses no equipment, although its troops were counted in
        // committed above.
        if (u.officer < 0) continue;
        const int32_t c = SortieTroopCategory(db, u.troopType);
        // Can go negative, which ApplySortieMaximumTroops takes as the sign of an overdrawn
        // category.
        if (c >= 0) n.equipmentLeft[static_cast<std::size_t>(c)] -= EquipmentUse(c, u.troops);
    }
    return n;
}

int64_t SortieTroopLimit(CGameData& db, const SortieOrderCore& order, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    int64_t limit = std::max(0, p->GetMaxTroops());
    // The secret plan can only lower the officer's own maximum, never raise it.
    if (IsSortieUnderHisaku6(db, order.sourceCity, order.kind, order.targetCity)) limit = std::min(limit, P(490));
    return limit;
}

bool IsSortieTroopTypeAllowed(CGameData& db, int32_t t, int32_t rowType, int32_t officerType,
                              const std::array<int64_t, kSortieEquipmentKinds>& equipmentLeft) {
    if (t < 0 || t >= static_cast<int32_t>(CHeikaElement::kLookupLimit) || !db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t)))
        return false;
    // The type already in the row and the officer's own type pass before any stock test, so they
    // stay selectable when the equipment has run out.
    if (t == rowType || t == officerType) return true;
    const int32_t category = SortieTroopCategory(db, t);
    const int64_t left = category >= 0 ? equipmentLeft[static_cast<std::size_t>(category)] : 0;
    // Lineage 3 needs only some stock: it skips both the lineage match and the row minimum tested
    // below, so the order of these tests matters.
    if (Lineage(db, t) == 3 && category >= 0 && left > 0) return true;
    // A special type gets past this line only through the returns above. An officer of type 13 can
    // therefore choose type 13, the row's present type, or a lineage 3 type in stock, and nothing
    // else.
    if (IsSpecial(t) || IsSpecial(officerType) || Lineage(db, t) != Lineage(db, officerType)) return false;
    // Stock must fill at least a minimum row: with the minimum at 1000, 900 left refuses the type.
    // A type without a category has no stock to test.
    if (category >= 0 && left < kSortieRowMinimum) return false;
    return true;
}

std::string SortieTroopTypeRow(CGameData& db, int32_t t, const std::array<int64_t, kSortieEquipmentKinds>& equipmentLeft) {
    const CHeika* h = t >= 0 ? db.GetHeikaElement().GetHeika(static_cast<uint32_t>(t)) : nullptr;
    if (!h) return {};
    // The copy gives the %s below a terminated string.
    const std::string name(h->GetText(HeikaField::name));
    const int32_t category = h->GetCategory();
    char text[96];
    if (category < 0) {
        std::snprintf(text, sizeof text, "  %s", name.c_str());
    } else {
        // long long matches %lld on every platform, which int64_t does not guarantee.
        const long long left = equipmentLeft[static_cast<std::size_t>(category)];
        // "残り" (left) in Shift-JIS.
        std::snprintf(text, sizeof text, category == 4 ? "  %s(%s\x8E\x63\x82\xE8%7lld)" : "  %s  (%s\x8E\x63\x82\xE8%7lld)",
                      name.c_str(), GetSpecialTroopName(category), left);
    }
    return text;
}

int64_t SortieTroopsAfterTypeChange(CGameData& db, const SortieOrderCore& order, int32_t row, int32_t t) {
    if (row < 0 || row >= kSortieOrderUnits) return 0;
    const SortieOrderUnit& u = order.units[static_cast<std::size_t>(row)];
    int64_t troops = u.troops;
    const int32_t category = SortieTroopCategory(db, t);
    if (category >= 2) {
        SortieOrderCore without = order;
        // The row is taken out first so that its own use is not held against it. With stock of
        // 5000, 1000 used by other rows and 3000 by this one, 4000 is left and the 3000 can stay;
        // counting the row would leave only 1000.
        without.units[static_cast<std::size_t>(row)] = SortieOrderUnit{};
        const SortieNumbers n = ComputeSortieNumbers(db, without);
        troops = std::min(troops, n.equipmentLeft[static_cast<std::size_t>(category)]);
    }
    // The result is never below the row minimum, even when less equipment is left.
    return std::max<int64_t>(troops, kSortieRowMinimum);
}

int64_t SortieRowTroopsMaximum(CGameData& db, const SortieOrderCore& order, int32_t row) {
    if (row < 0 || row >= kSortieOrderUnits) return kSortieRowMinimum;
    const SortieOrderUnit& u = order.units[static_cast<std::size_t>(row)];
    const SortieNumbers n = ComputeSortieNumbers(db, order);
    const int64_t limit = SortieTroopLimit(db, order, u.officer);
    // The numbers already include this row, so its own troops are added back. A row of 3000 with
    // 2000 available and a limit of 4500 may go to 4500; if 1000 of its category 3 equipment is
    // left, byKind lowers that to 4000.
    const int64_t byTroops = std::min<int64_t>(u.troops + n.available, limit);
    const int32_t category = SortieTroopCategory(db, u.troopType);
    // Categories 0 and 1 use one piece per unit whatever its size, so stock does not limit their
    // troops; a missing category is treated the same way.
    const int64_t byKind = category < 2 ? limit : n.equipmentLeft[static_cast<std::size_t>(category)] + u.troops;
    return std::max<int64_t>(kSortieRowMinimum, std::min(byTroops, byKind));
}

int64_t GetSortieReserveCap(CGameData& db, int32_t targetCity, int32_t baseCity, bool flag) {
    const CCity* target = FindCity(db, targetCity);
    const CCity* base = FindCity(db, baseCity);
    // The target city decides only when flag is set or the base city is not found; otherwise the
    // base city's techs decide with their own pair of values.
    if (flag || !base) {
        if (!target || target->GetForceId() < 0) return kSortieReserveUncapped;
        if (CityCanUseTech(db, *target, 36)) return P(900);
        if (CityCanUseTech(db, *target, 35)) return P(901);
        return kSortieReserveUncapped;
    }
    // Tech 36 is tested before 35, so a city that can use both gets the value of 36.
    if (CityCanUseTech(db, *base, 36)) return P(898);
    if (CityCanUseTech(db, *base, 35)) return P(899);
    return kSortieReserveUncapped;
}

int64_t SortieReserveNoticeCap(CGameData& db, const SortieOrderCore& order) {
    int32_t asked = order.targetCity;
    if (order.kind == kSortieIntercept || order.kind == kSortieSupport) {
        const CGunzei* a = ArmyOf(db, order.armyA);
        const int32_t from = a ? a->Get(GunzeiField::cityId) : -1;
        // Both tests are needed because the field's own none value need not be negative.
        asked = from >= 0 && from != FieldNoneValue(GunzeiField::cityId) ? from : order.targetCity;
    }
    return GetSortieReserveCap(db, asked, order.sourceCity, false);
}

int64_t SortieReserveMaximum(CGameData& db, const SortieOrderCore& order, bool punitive) {
    // Only attack and interception carry a reserve; for the other kinds the maximum is 0.
    if (order.kind != kSortieAttack && order.kind != kSortieIntercept) return 0;
    const SortieNumbers n = ComputeSortieNumbers(db, order);
    const int64_t cap = punitive ? kSortieReserveUncapped : SortieReserveNoticeCap(db, order);
    // Available already excludes the present reserve, so it is added back: a reserve of 2000 with
    // 3000 available can reach 5000 before the caps.
    int64_t maximum = std::min<int64_t>(cap, std::max(0, order.reserveTroops) + n.available);
    if (IsSortieUnderHisaku6(db, order.sourceCity, order.kind, order.targetCity)) maximum = std::min(maximum, P(491));
    return std::max<int64_t>(0, maximum);
}

SortieAutoBudget ComputeSortieAutoBudget(CGameData& db, const SortieOrderCore& order, int32_t maxUnits,
                                         bool punitive) {
    SortieAutoBudget out;
    const CCity* source = FindCity(db, order.sourceCity);
    const CDistrict* district = source ? FindDistrict(db, source->Get(CityField::district)) : nullptr;
    if (!district) return out;
    // The budget counts from an empty composition.
    SortieOrderCore empty = order;
    // Cleared in a copy, so the caller's order stays as it is while available is measured with
    // nothing committed.
    for (SortieOrderUnit& u : empty.units) u = SortieOrderUnit{};
    empty.reserveTroops = 0;
    const int64_t a = ComputeSortieNumbers(db, empty).available;
    const int64_t p31 = P(31);
    const CCity* target = FindCity(db, order.targetCity);
    const int64_t t = target ? target->Get(CityField::troops) : 0;
    const int64_t f = district->Get(DistrictField::food);
    // The scale of 100 cancels against f * 100 / r below: with P(290) at 2, r is 200 and food of
    // 30000 allows 15000 troops.
    const int64_t r = AtLeastOne(P(290) * 100);
    const int64_t q = AtLeastOne(P(431));
    int64_t b = 0;
    switch (order.kind) {
        case kSortieAttack: {
            const int64_t h = CityFindStrongestHostileNeighbour(db, *source, nullptr, order.targetCity);
            // Half the strongest hostile neighbour's strength is held back, unless one and a half
            // times the target's troops asks for more. With a 40000, h 20000, t 12000, p31 5000
            // and ample food, x is the larger of 30000 and 18000; a - p31 is 35000, so the budget
            // is 30000.
            const int64_t x = std::min(std::max(a - h / 2, t * 3 / 2), f * 100 / r);
            b = std::max(p31, std::min(std::max<int64_t>(a - p31, 0), x));
            break;
        }
        case kSortieReinforce:
        case kSortieReinforceAlt:
            b = std::max(p31, std::min({a - p31, t * 3 / 2, f * 100 / r}));
            break;
        case kSortieIntercept: {
            // Sizes the force against the enemy: with q at 80, an army of 8000 calls for 10000
            // troops. A sortie adds army C to army A; a punitive order reads army A as a foreign
            // army index.
            const int64_t e = punitive ? ForeignArmyTroops(db, order.armyA)
                                       : ArmyTroops(db, order.armyA) + ArmyTroops(db, order.armyC);
            // Interception may use all of a, while the other kinds keep p31 back from it.
            b = std::max(p31, std::min({a, e * 100 / q, f * 100 / r}));
            break;
        }
        case kSortieSupport: {
            const int64_t e = punitive ? ArmyTroops(db, order.armyC)
                                       : ArmyTroops(db, order.armyB) + ArmyTroops(db, order.armyC);
            b = std::max(p31, std::min({a - p31, e * 100 / q, f * 100 / r}));
            break;
        }
        default: break;
    }
    // Punitive orders have a budget only for interception and support; the 0 makes
    // ApplySortieAutoOrganise leave the order empty.
    if (punitive && order.kind != kSortieIntercept && order.kind != kSortieSupport) b = 0;
    out.budget = b;
    const int64_t perUnit = AtLeastOne(P(96));
    // One unit per perUnit troops, at least one: a budget of 25000 at 6000 per unit gives 4, then
    // P(53) and maxUnits may lower it.
    const int64_t units = std::max<int64_t>(1, std::min(P(53), b / perUnit));
    out.units = static_cast<int32_t>(std::min<int64_t>(std::max(maxUnits, 1), units));
    return out;
}

namespace {

struct RowRef {
    // An index into order.units, so it stays right when the row's contents are rewritten.
    int32_t row;
    int64_t limit;
};

// The rows with an officer by officer sort key 31, the officer's own troop limit before a
// secret plan's cap, the highest first (then the row order); each with its limit here.
std::vector<RowRef> OfficerRows(CGameData& db, const SortieOrderCore& order) {
    std::vector<int32_t> officers;
    for (const SortieOrderUnit& u : order.units)
        if (u.officer >= 0) officers.push_back(u.officer);
    static constexpr std::array<int32_t, 1> kKeys{31};
    SortPersonList(db, officers, kKeys);
    std::vector<RowRef> rows;
    // The sort works on officer ids, so each id is looked up again to find its row.
    for (const int32_t officer : officers)
        for (int32_t i = 0; i < kSortieOrderUnits; ++i)
            if (order.units[static_cast<std::size_t>(i)].officer == officer) {
                rows.push_back({i, SortieTroopLimit(db, order, officer)});
                break;
            }
    return rows;
}

// Rounds down to a multiple of 50 for values of 0 and above: 1234 becomes 1200.
int64_t Floor50(int64_t v) { return v / 50 * 50; }

}  // namespace

void ApplySortieMaximumTroops(CGameData& db, SortieOrderCore& order) {
    const std::vector<RowRef> rows = OfficerRows(db, order);
    if (rows.empty()) return;
    const SortieNumbers n = ComputeSortieNumbers(db, order);
    // The troops already in the rows go back into the pool, because every row with an officer is
    // set anew.
    const int64_t pool = n.committed + n.available;
    int64_t all = 0;
    for (const RowRef& r : rows) all += r.limit;
    auto set = [&](int32_t row, int64_t troops) {
        order.units[static_cast<std::size_t>(row)].troops = ToInt(std::max<int64_t>(troops, kSortieRowMinimum));
    };
    if (pool >= all) {
        for (const RowRef& r : rows) set(r.row, r.limit);
    } else {
        int64_t left = pool;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Dividing by the rows still to come passes rounding losses on. A pool of 10000 over
            // three rows with limits of 5000 gives 3300, then 6700 / 2 = 3350, then 3350.
            const int64_t share = Floor50(std::min(left / static_cast<int64_t>(rows.size() - i), rows[i].limit));
            set(rows[i].row, share);
            // Subtracts what set really wrote: a share below the row minimum was raised to it.
            left -= std::max<int64_t>(share, kSortieRowMinimum);
        }
    }
    // Categories 2-6 the rows overdraw share the city's stock.
    const CCity* city = FindCity(db, order.sourceCity);
    if (!city) return;
    const std::array<int64_t, kSortieEquipmentKinds> stock = CityStock(*city);
    // Counted again because equipment use follows the troops just written.
    const SortieNumbers after = ComputeSortieNumbers(db, order);
    for (int32_t c = 2; c < kSortieEquipmentKinds; ++c) {
        const int64_t have = stock[static_cast<std::size_t>(c)];
        if (after.equipmentLeft[static_cast<std::size_t>(c)] >= 0 || have <= 0) continue;
        int64_t count = 0;
        for (const RowRef& r : rows)
            if (SortieTroopCategory(db, order.units[static_cast<std::size_t>(r.row)].troopType) == c) ++count;
        if (count == 0) continue;
        // Each row of the category gets the same part of the whole stock: 7000 over three rows is
        // 2333, rounded down to 2300, then held to the officer's limit and the row minimum.
        for (const RowRef& r : rows)
            if (SortieTroopCategory(db, order.units[static_cast<std::size_t>(r.row)].troopType) == c)
                set(r.row, Floor50(std::min(have / count, r.limit)));
    }
}

int64_t SortieBulkTroopsMaximum(CGameData& db, const SortieOrderCore& order) {
    const std::vector<RowRef> rows = OfficerRows(db, order);
    if (rows.empty()) return 0;
    const SortieNumbers n = ComputeSortieNumbers(db, order);
    int64_t smallest = 30000;
    for (const RowRef& r : rows) smallest = std::min(smallest, r.limit);
    // One figure has to suit every row, so the weakest officer and an even split of the pool both
    // bound it. With 14000 troops for four rows it is at most 3500.
    int64_t maximum = std::min(smallest, (n.available + n.committed) / static_cast<int64_t>(rows.size()));
    const CCity* city = FindCity(db, order.sourceCity);
    if (city) {
        const std::array<int64_t, kSortieEquipmentKinds> stock = CityStock(*city);
        for (int32_t c = 2; c < kSortieEquipmentKinds; ++c) {
            int64_t count = 0;
            for (const RowRef& r : rows)
                if (SortieTroopCategory(db, order.units[static_cast<std::size_t>(r.row)].troopType) == c) ++count;
            // Uses the full stock, not what is left, since one figure replaces the troops of all
            // rows: 5000 pieces for two rows allow 2500 each.
            if (count > 0) maximum = std::min(maximum, stock[static_cast<std::size_t>(c)] / count);
        }
    }
    return std::max<int64_t>(maximum, kSortieRowMinimum);
}

void ApplySortieBulkOfficers(CGameData& db, SortieOrderCore& order, std::span<const int32_t> picked,
                             int32_t* strategist) {
    // Officers no longer picked leave their rows.
    for (SortieOrderUnit& u : order.units)
        if (u.officer >= 0 && std::find(picked.begin(), picked.end(), u.officer) == picked.end()) u = SortieOrderUnit{};
    std::vector<int32_t> added;
    for (const int32_t officer : picked) {
        // Rows filled earlier in this loop count too, so an id picked twice gets one row.
        const bool present = std::any_of(order.units.begin(), order.units.end(),
                                         [&](const SortieOrderUnit& u) { return u.officer == officer; });
        if (present || !FindPerson(db, officer)) continue;
        auto free = std::find_if(order.units.begin(), order.units.end(),
                                 [](const SortieOrderUnit& u) { return u.officer < 0; });
        // With the rows full, the remaining picks are dropped.
        if (free == order.units.end()) break;
        const int64_t limit = SortieTroopLimit(db, order, officer);
        *free = {officer, OfficerType(db, officer), ToInt(std::max<int64_t>(kSortieRowMinimum, std::min<int64_t>(limit, kSortieRowMinimum))), 0};
        added.push_back(static_cast<int32_t>(free - order.units.begin()));
        // An officer who leads a unit cannot stay the strategist as well.
        if (strategist && *strategist == officer) *strategist = -1;
    }
    if (added.empty()) return;
    // A shortfall of city troops comes out of the other rows above 1000, the
    // largest first, each at most its share, never below 1000.
    SortieNumbers n = ComputeSortieNumbers(db, order);
    // Looks at city troops only; food is not part of the shortfall.
    int64_t shortfall = -std::min<int64_t>(0, n.remaining);
    if (shortfall > 0) {
        std::vector<int32_t> donors;
        for (int32_t i = 0; i < kSortieOrderUnits; ++i)
            if (order.units[static_cast<std::size_t>(i)].officer >= 0 &&
                std::find(added.begin(), added.end(), i) == added.end() &&
                order.units[static_cast<std::size_t>(i)].troops > kSortieRowMinimum)
                donors.push_back(i);
        // The stable sort keeps row order between donors of equal size, so the result is
        // repeatable.
        std::stable_sort(donors.begin(), donors.end(), [&](int32_t x, int32_t y) {
            return order.units[static_cast<std::size_t>(x)].troops > order.units[static_cast<std::size_t>(y)].troops;
        });
        for (std::size_t i = 0; i < donors.size() && shortfall > 0; ++i) {
            SortieOrderUnit& u = order.units[static_cast<std::size_t>(donors[i])];
            // Dividing by the donors still to come clears rounding remainders: 1000 over three
            // gives 333, 333 and 334. At least 1 is asked, so a shortfall of 2 over three donors
            // is met by the first two.
            const int64_t share = AtLeastOne(shortfall / static_cast<int64_t>(donors.size() - i));
            const int64_t give = std::min<int64_t>({share, u.troops - kSortieRowMinimum, shortfall});
            u.troops -= static_cast<int32_t>(give);
            shortfall -= give;
        }
        // After a shortfall the new rows stay at the minimum they started with.
        return;
    }
    // Room left: the new rows pool their troops and what is available and share it again.
    int64_t room = 0;
    for (int32_t i : added) room += SortieTroopLimit(db, order, order.units[static_cast<std::size_t>(i)].officer) - kSortieRowMinimum;
    if (room <= 0 || n.available <= 0) return;
    int64_t pool = n.available;
    for (int32_t i : added) pool += order.units[static_cast<std::size_t>(i)].troops;
    // With 7000 available and two new rows of 1000 the pool is 9000 and each is 4500. Limits of
    // 3000 and 8000 then give 3000 and 4500, and the loop below adds the unused 1500 to the second
    // row, making 6000.
    const int64_t each = pool / static_cast<int64_t>(added.size());
    for (int32_t i : added) {
        SortieOrderUnit& u = order.units[static_cast<std::size_t>(i)];
        const int64_t v = std::max<int64_t>(kSortieRowMinimum, std::min(SortieTroopLimit(db, order, u.officer), each));
        u.troops = ToInt(v);
        pool -= v;
    }
    for (int32_t i : added) {
        if (pool <= 0) break;
        SortieOrderUnit& u = order.units[static_cast<std::size_t>(i)];
        const int64_t extra = std::min(pool, SortieTroopLimit(db, order, u.officer) - u.troops);
        if (extra > 0) {
            u.troops = ToInt(u.troops + extra);
            pool -= extra;
        }
    }
}

SortiePlanSuggestion SuggestSortiePlan(CGameData& db, const SortieOrderCore& order, int32_t suggested,
                                       std::span<const int32_t> officers) {
    if (order.kind != kSortieAttack && order.kind != kSortieIntercept) return {};
    if (suggested != 0 || officers.size() <= 1) return {};
    const CCity* source = FindCity(db, order.sourceCity);
    const CCity* target = FindCity(db, order.targetCity);
    const CForce* force = source ? FindForce(db, source->GetForceId()) : nullptr;
    if (!force || !target || !FindForce(db, target->GetForceId())) return {};
    // Here and below the second argument is the highest result, so the draw is compared out of
    // 100: with P(988) at 30, draws from 0 to 29 go on.
    if (SeededRandom(db, 99, order.sourceCity, order.targetCity, 0, 0) >= static_cast<int32_t>(P(988))) return {};
    const int32_t ruler = force->Get(ForceField::ruler);
    std::vector<int32_t> listed;
    // The ruler is left out, so he is neither a candidate for a plan nor the one who proposes it.
    for (const int32_t id : officers)
        if (id != ruler) listed.push_back(id);
    std::array<int32_t, 60> values{}, users{};
    if (listed.empty() ||
        CollectHisakuCandidates(db, force->GetId(), values, users, 1, {1, 1, 1, 1}, listed) <= 0)
        return {};
    std::vector<int32_t> plans;
    // users is indexed by plan number, and a non-negative entry means that someone can carry that
    // plan out.
    for (int32_t p = 0; p < 60; ++p)
        if (users[static_cast<std::size_t>(p)] >= 0) plans.push_back(p);
    if (plans.empty()) return {};
    const int32_t plan =
        plans[static_cast<std::size_t>(SeededRandom(db, static_cast<int32_t>(plans.size()) - 1, order.sourceCity, order.targetCity, 0, 0))];
    std::vector<int32_t> speakers;
    for (const int32_t id : listed) {
        const CPerson* p = FindPerson(db, id);
        // The speaker must know the chosen plan and have skill 18; he need not be the user found
        // above.
        if (p && p->KnowsHisaku(plan) && p->HasSkill(18)) speakers.push_back(id);
    }
    if (speakers.empty()) return {};
    const int32_t who = SeededRandom(db, static_cast<int32_t>(speakers.size()) - 1, force->GetId(), order.sourceCity, 0, 0);
    return {speakers[static_cast<std::size_t>(who)], plan};
}

void ApplySortieAutoOrganise(CGameData& db, SortieOrderCore& order, std::span<const int32_t> officers,
                             int32_t maxUnits, bool punitive, int32_t* strategist) {
    // Cleared before the early return below, so an order that cannot be filled ends up empty and
    // does not keep its old rows.
    for (SortieOrderUnit& u : order.units) u = SortieOrderUnit{};
    order.reserveTroops = 0;
    const SortieAutoBudget b = ComputeSortieAutoBudget(db, order, maxUnits, punitive);
    // PlanSortie works on this copy, and afterwards candidates[i] is read as the officer for
    // unitTypes[i] and unitTroops[i], so the three must stay in step.
    std::vector<int32_t> candidates(officers.begin(), officers.end());
    if (candidates.empty() || b.budget <= 0) return;
    int32_t count = static_cast<int32_t>(candidates.size());
    SortiePlan plan;
    plan.unitCount = b.units;
    plan.troops = static_cast<int32_t>(std::min<int64_t>(b.budget, INT32_MAX));
    // Translates the order kind for the planner: interception becomes 3, support 4, and kind 4 is
    // planned as 1 like an ordinary reinforcement.
    static constexpr std::array<int32_t, 5> kPlanKinds = {0, 1, 3, 4, 1};
    const int32_t planKind = kPlanKinds[static_cast<std::size_t>(std::clamp(order.kind, 0, 4))];
    // Only a sortie interception hands over an army to meet; a punitive order's army A is an index
    // into the foreign armies and must not be looked up here.
    const CGunzei* army = order.kind == kSortieIntercept && !punitive && order.armyA >= 0
                              ? db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(order.armyA))
                              : nullptr;
    PlanSortie(db, FindCity(db, order.targetCity), &count, planKind, FindCity(db, order.sourceCity), candidates, plan,
               0, army, 0);
    for (int32_t i = 0; i < plan.unitCount && i < kSortieOrderUnits && i < count; ++i)
        order.units[static_cast<std::size_t>(i)] =
            SortieOrderUnit{candidates[static_cast<std::size_t>(i)], plan.unitTypes[static_cast<std::size_t>(i)],
                            plan.unitTroops[static_cast<std::size_t>(i)], 0};
    const bool reserveKind = order.kind == kSortieAttack || order.kind == kSortieIntercept;
    if (reserveKind) order.reserveTroops = std::max(0, plan.reserve);
    // For reinforcement and support the caller's strategist is left untouched.
    if (reserveKind && strategist) *strategist = plan.planUser;
    for (SortieOrderUnit& u : order.units) {
        if (u.officer < 0 || u.troops >= kSortieRowMinimum) continue;
        // Recomputed for each row because raising one uses up troops the next might need. A
        // planned row of 700 needs 300 more to reach 1000; if they are not available the row is
        // emptied, which can leave a gap that Launch skips.
        if (ComputeSortieNumbers(db, order).available >= kSortieRowMinimum - u.troops) u.troops = kSortieRowMinimum;
        else u = SortieOrderUnit{};
    }
}

/*
 * Answers questions about officers, forces, cities and districts by reading the game data and the
 * adjust parameters; apart from the caller's output buffers and the id list that SortIds reorders,
 * nothing is written. Several queries first test a rule hook and, when one is installed, return
 * its answer, so the arithmetic here is the fallback. Ability is the base of the officer side:
 * troop limit, intelligence grade, plan cost and facility value are built on it. On the force
 * side, CityCanUseTech feeds both the force level and the city limits. Ids pass through the Find
 * functions, whose null results the queries turn into neutral answers such as 0, false or a
 * default limit.
 */
#include "rules/DecisionQueries.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"

namespace decision {
namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

// Formulas run in 64 bits and are narrowed here at the end, so a large parameter pins the result
// at the int32 limit instead of wrapping: 3000000000 becomes 2147483647.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The position in this table is the `kind` that Ability takes, 0 to 3. The growth table below must
// keep the same order, since both are read with one index.
constexpr FieldSpec kAbilityBytes[4] = {PersonField::leadership, PersonField::war, PersonField::intelligence,
                                        PersonField::politics};
constexpr FieldSpec kGrowthBytes[4] = {PersonField::growthLeadership, PersonField::growthWar,
                                       PersonField::growthIntelligence, PersonField::growthPolitics};
// Bit 18 of a facility design's word 7: the design names no officer value.
constexpr FieldSpec kDesignNoValueBit = Bits(7, 18, 18);

// Treasures of one kind do not add up: items worth 5 and 8 give 8. Starting from 0 means a
// negative value cannot lower the officer. The guard ends the walk after 300 items, even if the
// chain of owned items loops.
int32_t BestTreasureBonus(const CPerson& p, int32_t effectKind) {
    int32_t best = 0;
    int guard = 0;
    for (const CItem* item = p.FirstItem(); item && guard < 300; item = item->NextOwnedItem(), ++guard)
        if (item->Get(ItemField::effectKind) == effectKind) best = std::max(best, item->Get(ItemField::effectValue));
    return best;
}

// Null stands for "no rank bonus": the id is outside 0 to 81, or the record is missing or invalid.
const CRank* RankOf(CGameData& db, const CPerson& p) {
    const int32_t rankId = p.Get(PersonField::courtRank);
    if (rankId < 0 || rankId >= 82) return nullptr;
    const CRank* rank = db.GetRankElement().GetRank(static_cast<uint32_t>(rankId));
    return rank && rank->IsValid() ? rank : nullptr;
}

}  // namespace

// The range is tested while the id is still signed; a negative id cast to unsigned would turn into
// a huge index.
CPerson* FindOfficer(CGameData& db, int32_t id) {
    if (id < 0 || id >= kPersonCount) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

// Unlike the other finders this one makes no IsValid test, so a non-null result says nothing about
// the city's validity.
CCity* FindCity(CGameData& db, int32_t id) {
    if (id < 0 || id >= kCityCount) return nullptr;
    return db.GetCityElement().GetCity(static_cast<uint32_t>(id));
}

CForce* FindForce(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForceCount) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

CDistrict* FindDistrict(CGameData& db, int32_t id) {
    if (id < 0 || id >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

// --- officer values ---------------------------------------------------------------------------

int32_t Ability(CGameData& db, const CPerson& p, int kind) {
    if (kind < 0 || kind > 3) return 0;
    const int64_t bg = static_cast<int64_t>(p.Get(kAbilityBytes[kind])) + p.Get(kGrowthBytes[kind]);
    // Half-steps: 2 when healthy, 1 when injured, divided out below. Base 70 plus growth 5 gives
    // 75 * 2 / 2 = 75 in health and 75 * 1 / 2 = 37 when injured.
    const int64_t h = p.Get(PersonField::injury) != 0 ? 1 : 2;
    int32_t rankBonus = 0;
    if (const CRank* rank = RankOf(db, p)) {
        const int32_t k = rank->Get(RankField::abilityBonusKind);
        // Bonus kind 1 raises leadership and war, 2 raises intelligence and politics, 3 raises all
        // four.
        const bool raises = kind <= 1 ? (k == 1 || k == 3) : (k == 2 || k == 3);
        if (raises) rankBonus = rank->Get(RankField::abilityBonus);
    }
    const int32_t treasure = BestTreasureBonus(p, kind);
    const CForce* force = FindForce(db, p.GetForceId());
    int64_t value = 0;
    if (kind == 0) {
        // The rate is a percentage, hence the division by 200 (100 percent times two half-steps).
        // At a rate of 80, a sum of 75 gives 80 * 75 * 2 / 200 = 60 in health, 30 when injured.
        const int64_t rate = force && force->IsUnderHisaku(22) ? P(803) : 100;
        value = std::max<int64_t>(1, rate * bg * h / 200);
    } else if (kind == 1) {
        value = std::max<int64_t>(1, bg * h / 2);
    } else {
        // The plan's bonus is added outside the halving, so an injury does not reduce it.
        const int64_t e =
            force && force->GetActiveHisaku() == 8 && force->Get(ForceField::hisakuBoosted) ? P(804) : 0;
        value = std::max<int64_t>(1, e + bg * h / 2);
    }
    // Rank and treasure bonuses come after the floor of 1 and the injury halving, so they count in
    // full for an injured officer.
    return Saturate(value + rankBonus + treasure);
}

bool HasSkill(CGameData& db, const CPerson& p, int32_t skill) {
    (void)db;
    // An installed hook decides alone: the range test, the officer's own skills and the treasures
    // below are then not consulted here.
    if (GetRuleHooks().personHasSkill) return RulePersonHasSkill(p, skill);
    if (skill < 0 || skill > 19) return false;
    if (p.GetSkill(skill) != 0) return true;
    int guard = 0;
    for (const CItem* item = p.FirstItem(); item && guard < 300; item = item->NextOwnedItem(), ++guard)
        if (item->Get(ItemField::grantedSkill) == skill) return true;
    return false;
}

int32_t MaxTroops(CGameData& db, const CPerson& p) {
    const CForce* force = FindForce(db, p.GetForceId());
    // -1 marks an officer with neither a valid force nor a foreign one. An officer with just a
    // foreign force still gets the leadership part, without rank or plan bonuses.
    if (!force && p.GetForeignForceId() < 0) return -1;
    // Leadership counts in whole steps of five: 87 / 5 = 17, so 5000 + 17 * 500 = 13500. Dividing
    // before multiplying is what makes the steps.
    int64_t troops = 5000 + static_cast<int64_t>(Ability(db, p, 0) / 5) * 500;
    if (force) {
        if (const CRank* rank = RankOf(db, p)) troops += rank->Get(RankField::commandTroops);
        if (force->GetActiveHisaku() == 3) {
            troops += P(794);
            // Together with the cap on return, a boosted plan 3 gives exactly 30000, whatever the
            // leadership.
            if (force->Get(ForceField::hisakuBoosted)) troops = std::max<int64_t>(troops, 30000);
        }
    }
    return Saturate(std::min<int64_t>(troops, 30000));
}

int32_t IntelligenceGrade(CGameData& db, const CPerson& p) {
    const int32_t i = Ability(db, p, 2);
    // The lowest threshold is a parameter and is tested first, so a setting above 80 also swallows
    // part of the fixed grades. With it at 70, intelligence 92 gives grade 3.
    if (i < P(1147)) return 0;
    if (i < 80) return 1;
    if (i < 90) return 2;
    if (i < 95) return 3;
    if (i < 100) return 4;
    return 5;
}

int32_t HisakuCost(CGameData& db, const CPerson& p, int32_t plan) {
    if (plan < 0 || plan >= kHisakuCount) return 0;
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!h || !h->IsValid()) return 0;
    const int64_t x = h->Get(HisakuField::baseCost);
    // A free plan leaves before the lower bound P(984) is applied, which could otherwise give it a
    // cost.
    if (x == 0) return 0;
    const int64_t i = Ability(db, p, 2);
    // Each division truncates on its own. If the base is 100, intelligence 90, P(708) 70, P(709)
    // 50 and P(998) 10, the cost is 100 - 50 * 20 / 100 - 90 * 10 / 100 = 81, less P(711) with
    // skill 18.
    int64_t v = x - static_cast<int64_t>(P(709)) * std::max<int64_t>(i - P(708), 0) / 100 - i * P(998) / 100 -
                (HasSkill(db, p, 18) ? P(711) : 0);
    v = std::max<int64_t>(v, P(984));
    // The upper bound is applied last, so it wins if the two parameters are ever set crosswise.
    v = std::min<int64_t>(v, P(712));
    return Saturate(v);
}

int32_t StatValue(CGameData& db, const CPerson& p, const CHouseDesign& design) {
    if (GetRuleHooks().officerStatValue) return RuleOfficerStatValue(p, design);
    if (design.Get(kDesignNoValueBit) != 0) return 0;
    // Cases 0 to 3 give computed abilities with their bonuses; 4, 6 and 7 return the stored field
    // as it is. Code 5 has no case and yields 0.
    switch (design.Get(HouseDesignField::relatedAbility)) {
        case 0: return Ability(db, p, 0);
        case 1: return Ability(db, p, 1);
        case 2: return Ability(db, p, 2);
        case 3: return Ability(db, p, 3);
        case 4: return p.Get(PersonField::loyalty);
        case 6: return p.Get(PersonField::troopType);
        case 7: return p.Get(PersonField::tactic);
        default: return 0;
    }
}

int32_t FacilityValue(CGameData& db, const CPerson& p) {
    const int32_t slot = p.Get(PersonField::house);
    // The officer's house number indexes the table of all houses directly. A missing house or
    // design gives 0, which callers cannot tell from a real value of 0.
    if (slot < 0 || slot >= static_cast<int32_t>(CHouseElement::kCapacity)) return 0;
    const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
    const CHouseDesign* design = house ? house->GetDesign() : nullptr;
    return design ? StatValue(db, p, *design) : 0;
}

bool HasTroopType12To17(const CPerson& p) {
    const int32_t t = p.Get(PersonField::troopType);
    return t >= 12 && t <= 17;
}

// --- forces -----------------------------------------------------------------------------------------

int32_t ForceLevel(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    if (GetRuleHooks().forceLevel) return RuleForceLevel(*f);
    int64_t treasure = 0;
    // Item 178 counts just for the force that owns it.
    if (const CItem* t = db.GetItemElement().GetItem(178); t && t->Get(ItemField::ownerForceId) == force)
        treasure = t->Get(ItemField::effectValue);
    int64_t emperor = 0;
    // A flat 500 goes to the force holding the city where the emperor is.
    if (const CPerson* e = FindOfficer(db, db.GetProgress(ProgressField::emperor)))
        if (const CCity* c = e->GetCity(); c && c->GetForceId() == force) emperor = 500;
    int64_t patrol = 0;
    int64_t honour = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != force) continue;
        if (CityCanUseTech(db, *city, 9)) ++honour;
        // The cap keeps the index c * kHouseSlotsPerCity + s inside this city's block; a larger
        // stored count would read the next city's houses.
        const int32_t slots = std::min(city->Get(CityField::facilitySlotCount), kHouseSlotsPerCity);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(c * kHouseSlotsPerCity + s));
            // Levels are summed, not buildings: two staffed facilities of kind 7 at levels 2 and 3
            // add 5. Unbuilt or unstaffed ones add nothing.
            if (h && h->GetHouseKind() == 7 && !h->IsUnbuilt() && h->WorkerId() >= 0) patrol += h->GetLevel();
        }
    }
    // With patrol 6, P(391) 10, credit 300, two honour cities, P(843) 50 and the emperor: 60 + 300
    // + 100 + 500 = 960. The result is held to 0 to 9999.
    const int64_t v = patrol * P(391) + f->Get(ForceField::credit) + honour * P(843) + emperor + treasure;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 9999));
}

int32_t ForceTechValue(CGameData& db, int32_t force, int32_t index) {
    const CForce* f = FindForce(db, force);
    if (!f || index < 0 || index > 34) return 0;
    if (GetRuleHooks().forceTechValue) return RuleForceTechValue(*f, index);
    int32_t v = f->Get(ForceField::techLevels, index);
    // Plan 23 lowers the level when it is read, leaving the stored one alone; level 3 less 5 gives
    // 0, not -2.
    if (f->IsUnderHisaku(23)) v = std::max(0, Saturate(static_cast<int64_t>(v) - P(806)));
    return v;
}

int32_t ForceCityIds(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    int32_t n = 0;
    std::array<bool, kCityCount> placed{};
    // Appends the force's cities in one district, by ascending city id. The `placed` flags let a
    // district be visited twice without listing a city twice.
    auto take = [&](int32_t districtId) {
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* city = FindCity(db, c);
            if (!city || placed[static_cast<std::size_t>(c)] || city->Get(CityField::district) != districtId) continue;
            if (city->GetForceId() != force) continue;
            placed[static_cast<std::size_t>(c)] = true;
            out[static_cast<std::size_t>(n++)] = c;
        }
    };
    int32_t count = 0;
    CDistrict* const* districts = f->GetDistricts(&count);
    // The force's own district order decides the order of the result. The walk also stops at the
    // first null entry, even before `count`.
    for (int32_t i = 0; i < count && districts && districts[i]; ++i) take(districts[i]->Get(DistrictField::id));
    // Cities of districts the run-time list does not hold (yet), in district order.
    for (int32_t d = 0; d < 40; ++d) take(d);
    return n;
}

int32_t ForceCityCount(CGameData& db, int32_t force) {
    std::array<int32_t, 40> ids{};
    return ForceCityIds(db, force, ids);
}

// --- cities and districts ---------------------------------------------------------------------------

bool CityCanUseTech(CGameData& db, const CCity& city, int32_t tech) {
    if (GetRuleHooks().cityCanUseTech) return RuleCityCanUseTech(city, tech);
    // Without the city-technology rules installed: the technology is listed in
    // one of the city's slots, the holding force exists and plan 24 is not in
    // force against it.
    if (tech < 0 || tech > 36) return false;
    bool listed = false;
    for (int i = 0; i < CityField::cityTechs.count && !listed; ++i) listed = city.Get(CityField::cityTechs, i) == tech;
    if (!listed) return false;
    const CForce* f = FindForce(db, city.GetForceId());
    return f && !f->IsUnderHisaku(24);
}

int32_t CityAmountLimit(CGameData& db, const CCity* a, const CCity* b, int32_t flag) {
    // City `a` decides when the flag is set or there is no `b`; otherwise `b` alone does, with its
    // own pair of parameters. Technology 36 is tested before 35, so it wins where a city has both.
    if (flag != 0 || !b) {
        if (!a || !FindForce(db, a->GetForceId())) return 500000;
        if (CityCanUseTech(db, *a, 36)) return P(900);
        if (!CityCanUseTech(db, *a, 35)) return 500000;
        return P(901);
    }
    if (CityCanUseTech(db, *b, 36)) return P(898);
    if (CityCanUseTech(db, *b, 35)) return P(899);
    return 500000;
}

int32_t DefencePercent(const CCity& city) {
    struct Side {
        const FieldSpec* battlefield;
        const FieldSpec* gates;
        const FieldSpec* pass;
        const FieldSpec* posts;
        const FieldSpec* keep;
    };
    static constexpr Side kSides[2] = {
        {&CityField::battlefieldA, &CityField::gateDefenceA, &CityField::passDefenceA, &CityField::postDefenceA,
         &CityField::keepDefenceA},
        {&CityField::battlefieldB, &CityField::gateDefenceB, &CityField::passDefenceB, &CityField::postDefenceB,
         &CityField::keepDefenceB}};
    int64_t sum = 0;
    int64_t gates = 0, keeps = 0, passes = 0, posts = 0;
    for (const Side& s : kSides) {
        // A side without a battlefield is left out entirely, so its stored defences do not affect
        // the percentage.
        if (city.Get(*s.battlefield) == FieldNoneValue(*s.battlefield)) continue;
        // A negative value means the part is absent: it enters neither the sum nor the count. A
        // value of 0 is counted, so a ruined part lowers the percentage. The comma keeps both
        // updates under the one condition.
        for (int i = 0; i < s.gates->count; ++i)
            if (const int32_t v = city.Get(*s.gates, i); v >= 0) sum += v, ++gates;
        if (const int32_t v = city.Get(*s.pass); v >= 0) sum += v, ++passes;
        for (int i = 0; i < s.posts->count; ++i)
            if (const int32_t v = city.Get(*s.posts, i); v >= 0) sum += v, ++posts;
        if (const int32_t v = city.Get(*s.keep); v >= 0) sum += v, ++keeps;
    }
    // -1 says there is nothing to defend with, while 0 says parts exist but their strength is
    // gone.
    if (gates + keeps + passes + posts == 0) return -1;
    if (sum < 1) return 0;
    const int64_t nominal = std::max<int64_t>(1, gates * 800 + keeps * 300 + passes * 1200 + posts * 100);
    // Gates at 800 and 400 with a keep at 300 give 1500 * 100 / (2 * 800 + 300) = 78. Any
    // remaining strength shows as at least 1, and there is no upper limit at 100.
    return Saturate(std::max<int64_t>(sum * 100 / nominal, 1));
}

bool CityForceUnderHisaku6(CGameData& db, const CCity& city) {
    const CForce* f = FindForce(db, city.GetForceId());
    return f && f->IsUnderHisaku(6);
}

bool IsRulerDistrict(CGameData& db, int32_t district) {
    const CDistrict* d = FindDistrict(db, district);
    if (!d) return false;
    const CForce* f = FindForce(db, d->Get(DistrictField::force));
    // True just for a player's force, in the district whose viceroy is the ruler; other forces get
    // false even there.
    return f && f->Get(ForceField::isPlayer) != 0 && d->Get(DistrictField::viceroy) == f->Get(ForceField::ruler);
}

int32_t ListCityOfficers(CGameData& db, const CCity& city, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3) {
    if (GetRuleHooks().listCityOfficers)
        return RuleListCityOfficers(city, out, allowKind6, excludeKinds7And8, excludeKind3);
    int32_t n = 0;
    const int32_t count = city.GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < count; ++i) {
        const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
        if (!p || !p->IsValid()) continue;
        const int32_t place = p->Get(PersonField::location);
        if (place >= PlaceCode::kArmy && place <= PlaceCode::kArmyLast) continue;
        if (place >= PlaceCode::kActionUnit && place <= PlaceCode::kActionUnitLast) {
            const CActionUnit* unit =
                db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(place - PlaceCode::kActionUnit));
            // A missing unit gives -1, which matches none of the exclusions, so the officer stays
            // in the list.
            const int32_t k = unit ? unit->GetCommand() : -1;
            if (k == 6 && allowKind6 == 0) continue;
            // Commands 10 to 13 exclude the officer whatever the flags say.
            if (k >= 10 && k <= 13) continue;
            if (excludeKinds7And8 && (k == 7 || k == 8)) continue;
            if (excludeKind3 && k == 3) continue;
        }
        // Counting goes on after `out` is full: 12 officers with room for 10 write 10 ids and
        // return 12. Callers must limit their reading to the span's size; an empty span just
        // counts.
        if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n)] = p->GetId();
        ++n;
    }
    return n;
}

// --- ordering ---------------------------------------------------------------------------------------------

void SortIds(std::span<int32_t> ids, std::initializer_list<IdKey> keys, void* context) {
    if (ids.size() < 2 || keys.size() == 0) return;
    const std::size_t k = keys.size();
    // Key values are computed once per id up front, row by row, so the callback is not run again
    // for every comparison.
    std::vector<int64_t> values(ids.size() * k);
    std::vector<std::size_t> order(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        order[i] = i;
        std::size_t j = 0;
        for (const IdKey& key : keys) {
            const int64_t v = key.value ? key.value(context, ids[i]) : 0;
            // Negating turns a descending key into an ascending one: 80 and 95 become -80 and -95,
            // and 95 comes first. A key without a function is 0 for every id and decides nothing.
            values[i * k + j++] = key.ascending ? v : -v;
        }
    }
    // Later keys matter just where earlier ones tie. Ids equal in all keys keep their incoming
    // order, which the stable sort guarantees.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < k; ++j) {
            if (values[a * k + j] != values[b * k + j]) return values[a * k + j] < values[b * k + j];
        }
        return false;
    });
    // The result is built apart because writing into `ids` directly would overwrite entries still
    // to be read.
    std::vector<int32_t> sorted(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) sorted[i] = ids[order[i]];
    std::copy(sorted.begin(), sorted.end(), ids.begin());
}

}  // namespace decision

/*
 * Works out what a city's facility is worth: who holds it, what it yields, what secret plans take
 * from it and what raising it costs. The holder is followed from slot index to city, district and
 * force, and a break in that chain gives -1 or null. Type data comes from the design record, where
 * the five levels of a kind have consecutive ids. Output runs from GetOutputInCity through
 * GetBaseOutput and GetProduction to GetNetProduction, each step adding its own factors. The
 * formulas are integer arithmetic, so the order of multiplying and dividing is part of the result.
 */
#include "data/records/House.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "engine/Saturate.h"
#include "frame/text/SjisTexts.h"

namespace {

// A city type's per-product bonus: word 6 + product type (types 0-5).
constexpr FieldSpec kCityTypeBonus = Word(6).Range(INT32_MIN, INT32_MAX).Array(6).Name("productBonus");
// The production setting of product types 0-2: signed 4-bit values in the
// progress record's word at byte 268.
constexpr FieldSpec kProductionSetting[] = {
    Bits(67, 0, 3).Signed().Range(-8, 7).Name("productionSetting0"),
    Bits(67, 4, 7).Signed().Range(-8, 7).Name("productionSetting1"),
    Bits(67, 8, 11).Signed().Range(-8, 7).Name("productionSetting2"),
};
// The difficulty code read as a signed 4-bit value.
constexpr FieldSpec kDifficultyCode = Bits(66, 28, 31).Signed().Range(-8, 7).Name("difficultyCode");

// Balance parameters of the formulas.
enum Param : int {
    kDivisor = 280,             // at least 1
    // GetProduction reaches 282 and 283 by adding the difficulty code minus 1 to this index, so
    // the three parameters must stay consecutive.
    kDifficulty1 = 281,         // 282, 283 for codes 2 and 3
    kLocusts = 284,
    kGoodHarvest = 285,
    kSkill0Bonus = 320,
    kSkill1Bonus = 321,
    kSkill4Bonus = 324,
    kFameFactor = 326,
    // Percentage points off a price: this one is multiplied by the technology 13 value,
    // kCostTechBase is added once. With values 5 and 10, a technology value of 2 takes 20 percent
    // off.
    kCostTechRate = 335,
    kCostTechBase = 336,
    kProductionRate = 392,
    kTroopPlanLoss = 805,
    kLevelPlanLoss = 807,
    kLocustsGuarded = 839,
    kGoldTechBonus = 840,
    kFoodTechBonus = 841,
    kPlanPowerRate = 842,
    kCostPlanRate = 792,
    kCostPlanBoost = 793,
    // Used by the troop formula in GetProduction and by GetPlanPower, so a change to 628 or 629
    // moves both results.
    kTroopShapeF = 628,
    kTroopShapeG = 629,
};

// Secret plans and city technologies the formulas test.
constexpr int32_t kPlanGoldLoss = 2;     // with parameters 63 (boosted) / 64
constexpr int32_t kPlanFoodLoss = 1;     // with parameters 400 (boosted) / 401
constexpr int32_t kPlanCheaperBuilds = 21;
constexpr int32_t kPlanTroopLoss = 22;
constexpr int32_t kPlanPowerLoss = 23;
constexpr int32_t kPlanLevelLoss = 24;
// Switches the locust loss from parameter 284 to 839; the locusts still count, at another rate.
constexpr int32_t kTechLocustGuard = 5;
constexpr int32_t kTechGold = 6;
constexpr int32_t kTechFood = 7;
constexpr int32_t kTechPlanPower = 10;
constexpr int32_t kTechNeighbourPower = 34;

int32_t P(int index) { return GetAdjustParamValue(index); }
// For parameters that stand under a division, where a 0 could not be used.
int32_t PDiv(int index) { return GetAdjustParamDivisor(index); }

// True when the plan is in force against this force in its boosted form. The effect record is read
// after IsUnderHisaku has reported success, so the order of the two tests matters.
bool UnderBoosted(const CForce& force, int32_t plan) {
    HisakuEffect e;
    return force.IsUnderHisaku(plan, &e) && e.boosted != 0;
}

// The opposite direction to UnderBoosted: here the force itself is the one carrying out the plan.
bool ExecutesBoosted(const CForce& force, int32_t plan) {
    return force.GetActiveHisaku() == plan && force.Get(ForceField::hisakuBoosted) != 0;
}

// A missing force counts as technology 0, so cost formulas also work for a facility without a
// holder.
int32_t Tech(const CForce* force, int32_t index) { return force ? RuleForceTechValue(*force, index) : 0; }

// Cost terms of plan 21: f (parameter 792 while executed, else 100) and q
// (parameter 793 while executed boosted, else 0).
void CostPlanTerms(const CForce* force, int64_t& f, int64_t& q) {
    // Callers charge f - q percent of the price. With 792 at 70 and 793 at 20, a boosted plan
    // leaves 50 percent, an unboosted one 70, and no plan 100.
    f = force && force->GetActiveHisaku() == kPlanCheaperBuilds ? P(kCostPlanRate) : 100;
    q = force && ExecutesBoosted(*force, kPlanCheaperBuilds) ? P(kCostPlanBoost) : 0;
}

}  // namespace

const char* GetHouseKindName(int32_t kind) {
    static const char* const kNames[] = {SJ("市場"),   SJ("農園"),   SJ("兵舎"),   SJ("製造所"),
                                         SJ("計略府"), SJ("技法所"), SJ("求人所"), SJ("巡察局")};
    // The range test also catches the -1 that GetHouseKind returns for an empty slot.
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kNames)) ? kNames[kind] : SJ("－");
}

int32_t SetFacilityDesign(int32_t designId, CHouse& house) { return house.Set(HouseField::designId, designId); }

// --- facility: place and type ---------------------------------------------------------------

int32_t CHouse::GetCityId() const {
    const int32_t slot = Get(HouseField::slotIndex);
    // The sign is tested before dividing because -1 / 12 truncates to 0 and would name city 0.
    // Slot 30 gives city 2, its seventh place.
    const int32_t city = slot >= 0 ? slot / kHouseSlotsPerCity : -1;
    return city >= 0 && city < kCityCount ? city : -1;
}

CCity* CHouse::GetCity() const {
    const int32_t c = GetCityId();
    return c >= 0 ? Db().GetCityElement().GetCity(static_cast<uint32_t>(c)) : nullptr;
}

int32_t CHouse::GetDistrictId() const {
    const CCity* c = GetCity();
    return c ? c->Get(CityField::district) : -1;
}

// Ownership is looked up through the district at each call, so a facility follows its city's
// district to a new force without being changed itself. Ids outside the force table become -1,
// which keeps GetForce from indexing with them.
int32_t CHouse::GetForceId() const {
    const int32_t d = GetDistrictId();
    const CDistrict* district = d >= 0 ? Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    if (!district) return -1;
    const int32_t f = district->Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

CForce* CHouse::GetForce() const {
    const int32_t f = GetForceId();
    return f >= 0 ? Db().GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
}

const CHouseDesign* CHouse::GetDesign() const {
    // The none value of designId is no type id, so it must be sorted out before the lookup.
    if (IsEmpty()) return nullptr;
    return Db().GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(Get(HouseField::designId)));
}

int32_t CHouse::GetHouseKind() const {
    const CHouseDesign* d = GetDesign();
    return d ? d->Get(HouseDesignField::houseKind) : -1;
}

int32_t CHouse::GetBaseLevel() const {
    const CHouseDesign* d = GetDesign();
    return d ? d->Get(HouseDesignField::level) : 0;
}

// Reads the level under plan 24, while GetBaseLevel keeps the stored one. With parameter 807 at 2,
// level 4 counts as 2 and level 1 stays 1. The stored design is not touched, so the full level
// returns when the plan ends.
int32_t CHouse::GetLevel() const {
    const CHouseDesign* d = GetDesign();
    if (!d) return 0;
    const int32_t level = d->Get(HouseDesignField::level);
    const CForce* force = GetForce();
    if (force && UnderBoosted(*force, kPlanLevelLoss)) return std::max(level - P(kLevelPlanLoss), 1);
    return level;
}

int32_t CHouse::GetProductKind() const {
    const CHouseDesign* d = GetDesign();
    return d ? d->Get(HouseDesignField::productKind) : -1;
}

std::string_view CHouse::GetTypeName() const {
    const CHouseDesign* d = GetDesign();
    return d ? d->GetName() : std::string_view();
}

// worker_ is a member beside the record, not a record field, so its value depends on the relink
// having run.
CPerson* CHouse::GetOfficer() const {
    return worker_ >= 0 ? Db().GetPersonElement().GetPerson(static_cast<uint32_t>(worker_)) : nullptr;
}

CActionUnit* CHouse::GetOfficerActionUnit() const {
    const CPerson* p = GetOfficer();
    return p ? p->GetActionUnit() : nullptr;
}

bool CHouse::IsTopLevel() const {
    const CHouseDesign* d = GetDesign();
    return d && d->IsTopLevel();
}

// Turns the lowered level back into a type id. A kind 2 facility stored at level 4 (id 13) that
// counts as level 2 gives id 11.
int32_t CHouse::GetEffectiveDesignId() const {
    if (IsEmpty()) return -1;
    const CHouseDesign* d =
        Db().GetHouseDesignElement().GetByKindAndLevel(GetLevel(), GetHouseKind());
    return d ? static_cast<int32_t>(d->GetId()) : Get(HouseField::designId);
}

bool CHouse::IsUnbuilt() const { return !IsEmpty() && Get(HouseField::buildState) == 0; }

// Disbands the unit only if the officer leads it; a unit he merely belongs to stays. An emptied
// slot keeps buildState 1, so that field alone does not prove a facility is there, and users test
// for emptiness as well.
void CHouse::Clear(int32_t arg) {
    if (const CPerson* p = GetOfficer())
        if (const CActionUnit* unit = p->GetActionUnit(); unit && unit->GetLeader() == p)
            RuleDisbandActionUnit(Db(), unit->GetIndex(), arg);
    Set(HouseField::designId, -1);
    Set(HouseField::buildState, 1);
    Set(HouseField::upgradeTurns, 0);
}

int32_t CHouse::CompleteUpgrade() {
    // The top-level test keeps the id within its kind: id 4 is kind 0 at level 5, and one more
    // would be kind 1 at level 1. Turns and build state are left to the caller.
    if (IsEmpty() || IsTopLevel()) return 0;
    SetFacilityDesign(Get(HouseField::designId) + 1, *this);
    return 1;
}

// --- production ---------------------------------------------------------------------------------

int32_t CHouse::GetBaseOutput(int32_t type, const int32_t* levelOffset) const {
    int32_t id = GetEffectiveDesignId();
    if (id == -1) return 0;
    // The offset is added to the plan-lowered id and can leave the table or reach another kind.
    // The tests below give 0 for an id without a design or with another product.
    if (levelOffset) id += *levelOffset;
    const CHouseDesign* d = id >= 0 ? Db().GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id)) : nullptr;
    if (!d || d->Get(HouseDesignField::productKind) != type) return 0;
    return d->GetOutputInCity(type, GetCityId());
}

// Output of one product with the given officer, optionally at another level for a preview. -1
// means the question does not fit (no city, no force, another product), 0 that the facility yields
// nothing now, for instance without an officer. Callers should treat both as no output, as
// GetNetProduction does.
int32_t CHouse::GetProduction(int32_t type, const CPerson* person, const int32_t* levelOffset) const {
    CGameData& db = Db();
    // 1.
    const CCity* city = GetCity();
    if (!city) return -1;
    if (!person) person = GetOfficer();
    if (IsEmpty() || Get(HouseField::buildState) == 0 || !person || GetDistrictId() < 0) return 0;
    // 2.
    int32_t used = Get(HouseField::designId);
    // The product test and the officer's value use the stored type, whereas the quantity from
    // GetBaseOutput uses the level lowered by plan 24.
    if (levelOffset) used += *levelOffset;
    const CHouseDesign* design =
        used >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(used)) : nullptr;
    if (!design || design->Get(HouseDesignField::productKind) != type) return -1;
    const CForce* force = GetForce();
    if (!force) return -1;
    // 3.
    int64_t v = GetBaseOutput(type, levelOffset);
    if (type == 2 && force->IsUnderHisaku(kPlanTroopLoss)) v = v * P(kTroopPlanLoss) / 100;
    // 4.
    const int64_t s = RuleOfficerStatValue(*person, *design);
    // Each skill raises the officer's value for one product: 0 for gold, 1 for food, 4 for troops.
    // Type 3 uses the plain value s.
    const int64_t o = person->HasSkill(0) ? s + P(kSkill0Bonus) : s;
    const int64_t t = person->HasSkill(1) ? s + P(kSkill1Bonus) : s;
    const int64_t u = person->HasSkill(4) ? s + P(kSkill4Bonus) : s;
    // 5.
    const int64_t d = PDiv(kDivisor);
    const int32_t code = db.GetProgress(kDifficultyCode);
    // A percentage applied to troops alone; codes other than 1 to 3 leave it at 100.
    const int64_t h = code >= 1 && code <= 3 ? P(kDifficulty1 + code - 1) : 100;
    // 6.
    int64_t l = 0;
    if (city->Get(CityField::locusts) != 0)
        l = RuleCityCanUseTech(*city, kTechLocustGuard) ? P(kLocustsGuarded) : P(kLocusts);
    const int64_t n = city->Get(CityField::goodHarvest) != 0 ? P(kGoodHarvest) : 0;
    // 7.
    const int64_t a = Tech(force, 15);
    const int64_t b = RuleForceLevel(*force);
    const int64_t c = Tech(force, 21);
    // Goes into gold and food. Technology 15 is a factor, so at 0 the whole term vanishes;
    // technology 21 adds a tenth per step, so a value of 5 gives one and a half times.
    const int64_t x = ((b / 2 + 5000) * P(kFameFactor) * a / 10000) * (c + 10) / 10;
    const int64_t dd = Tech(force, 18);
    const int64_t e = Tech(force, 20);
    const int64_t tt = Tech(force, 12);
    const int64_t a0 = 50 * tt + 50;
    const int64_t a1 = 60 * tt + 60;
    const int64_t a2 = 40 * tt + 40;
    // 8.
    const int64_t w = (v - 150) / 2;
    const int64_t i = (4 * v - 600) / 9;
    const int64_t k = (5 * v - 750) / 11;
    const int64_t f = P(kTroopShapeF);
    const int64_t g = std::max<int64_t>(P(kTroopShapeG), 1);
    const int64_t nn = RuleCityCanUseTech(*city, kTechGold) ? P(kGoldTechBonus) : 0;
    const int64_t oo = RuleCityCanUseTech(*city, kTechFood) ? P(kFoodTechBonus) : 0;
    // 9.
    switch (type) {
        // With v = 350, o = 80 and divisor 100: w is 100, the officer adds 180, and 280 * 70 / 100
        // is 196. Adding o * 18 / 10 = 144 and a0 = 50 gives 390 before the technology and fame
        // terms.
        case 0: return zngl::SaturateToInt32((w + w * o * 18 / 800) * 70 / d + nn + o * 18 / 10 + a0 + x);
        case 1:
            // Harvest and locusts scale the whole sum as one percentage, so 50 and 30 together
            // give 120 percent. The technology bonus is added afterwards and is not scaled.
            return zngl::SaturateToInt32(((x + t) * 216 / 100 + a1 + (v + a1) * e / 100 + (i + i * t * 18 / 800) * 70 / d) *
                             (n - l + 100) / 100 +
                         oo);
        case 2: return zngl::SaturateToInt32((a2 + (a2 + v) * dd / 100 + (k + f * k * u / g) * 70 / d + u * 144 / 100) * h / 100);
        // At most 2 batches. For a product s * v from 0 up, below 70 gives 0, 70 to 89 gives 1,
        // and 90 or more gives 2.
        case 3: return zngl::SaturateToInt32(std::min<int64_t>(2, s * v / 90 + s * v / 70));
        default: return 0;
    }
}

// Scans the forces for those aiming this plan at the holder. Several of them do not add up: one is
// enough for the rate, and one boosted among them selects the higher-priority boosted parameter.
int32_t CHouse::GetSecretPlanLoss(int32_t planId, int32_t* loss) const {
    if (planId != kPlanGoldLoss && planId != kPlanFoodLoss) {
        if (loss) *loss = 0;
        return 0;
    }
    const int32_t kind = GetHouseKind();
    // Returns without writing loss, so the caller must have set it beforehand, as GetNetProduction
    // does with 0.
    if (kind < 0 || kind > 2) return 0;
    const int64_t p = GetProduction(kind, nullptr, nullptr);
    const int32_t target = GetForceId();
    bool counts = false;
    bool boosted = false;
    CForceElement& forces = Db().GetForceElement();
    for (uint32_t i = 0; i < CForceElement::kCapacity; ++i) {
        const CForce* f = forces.GetForce(i);
        if (f->GetActiveHisaku() != planId || f->GetState(ForceStateField::hisakuTargetForce) != target) continue;
        counts = true;
        if (f->Get(ForceField::hisakuBoosted) != 0) boosted = true;
    }
    int64_t rate = 0;
    if (counts) {
        if (planId == kPlanGoldLoss) rate = boosted ? P(63) : P(64);
        else rate = boosted ? P(400) : P(401);
    }
    if (loss) *loss = zngl::SaturateToInt32(p * rate / 100);
    return 1;
}

int32_t CHouse::GetNetProduction(const int32_t* levelOffset, int32_t type) const {
    const CCity* city = GetCity();
    if (!city) return 0;
    const int32_t p = GetProduction(type, nullptr, levelOffset);
    if (p <= 0) return 0;
    int32_t loss2 = 0;
    int32_t loss1 = 0;
    GetSecretPlanLoss(kPlanGoldLoss, &loss2);
    GetSecretPlanLoss(kPlanFoodLoss, &loss1);
    // The larger loss counts, not the sum: 200 with losses of 30 and 20 leaves 170. The city's
    // remaining room then caps the result.
    const int64_t net = static_cast<int64_t>(p) - std::max(loss2, loss1);
    return zngl::SaturateToInt32(std::min<int64_t>(net, RuleCityHeadroom(*city, type)));
}

int32_t CHouse::GetUpgradeCost() const {
    if (IsEmpty() || IsTopLevel()) return -1;
    const CForce* force = GetForce();
    const int64_t tech = Tech(force, 13);
    // Without technology 13 the base discount does not apply either.
    const int64_t r = tech > 0 ? tech * P(kCostTechRate) + P(kCostTechBase) : 0;
    const CHouseDesign* next =
        Db().GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(Get(HouseField::designId) + 1));
    const int64_t cost = next ? next->Get(HouseDesignField::cost) : 0;
    const int64_t c = cost * (100 - r) / 100;
    int64_t f = 100;
    int64_t q = 0;
    CostPlanTerms(force, f, q);
    // The plan's percentage works on the already reduced and truncated price: cost 1000 at 20
    // percent off is 800, and a plan factor of 50 makes it 400.
    return zngl::SaturateToInt32(c * (f - q) / 100);
}

int32_t CHouse::GetUpgradeTurns() const {
    if (IsEmpty() || IsTopLevel()) return -1;
    const CForce* force = GetForce();
    // The stored level is used, so plan 24 does not shorten the work. Level 2 starts at 3 turns;
    // each of the three conditions below takes one off, down to a minimum of 1.
    const int32_t base = GetBaseLevel();
    int32_t turns = base + 1;
    if (Tech(force, 13) >= base + 1) --turns;
    if (force && force->GetActiveHisaku() == kPlanCheaperBuilds) --turns;
    if (const CCity* city = GetCity(); city && RuleCityHasActiveFacilityKind(*city, GetProductKind())) --turns;
    return std::max(turns, 1);
}

void CHouse::GetWorkshopChoices(int32_t* count, std::span<int32_t, kWorkshopGoods> canMake,
                                std::span<int32_t, kWorkshopGoods> reason) const {
    // Filled before the checks, so an early return leaves nothing makeable and reason -1, which
    // differs from the codes 0 to 4 of a working workshop.
    std::fill(canMake.begin(), canMake.end(), 0);
    std::fill(reason.begin(), reason.end(), -1);
    if (count) *count = 0;
    const CForce* force = GetForce();
    const CCity* city = GetCity();
    if (!force || !GetDesign() || !city) return;
    if (GetHouseKind() != kHouseKindWorkshop || Get(HouseField::buildState) == 0) return;
    const int32_t workers = RuleListCityOfficers(*city, {}, 0, 0, 0);
    const int32_t weapons = RuleForceTechValue(*force, 9);
    for (int i = 0; i < kWorkshopGoods; ++i) {
        int32_t tech = -1;
        int32_t maximum = 0;
        const int32_t amount = RuleCityResource(*city, i, &tech, &maximum);
        int32_t why = 0;
        // The first obstacle found is the one reported, so a full store hides the lack of workers.
        // tech starts at -1, which stands for no required city technology.
        if ((i == 0 && weapons < 1) || (i == 1 && weapons < 3)) why = 1;
        else if (tech != -1 && !RuleCityCanUseTech(*city, tech)) why = 2;
        else if (amount >= maximum) why = 3;
        else if (workers == 0) why = 4;
        reason[static_cast<std::size_t>(i)] = why;
        if (why == 0) {
            canMake[static_cast<std::size_t>(i)] = 1;
            if (count) ++*count;
        }
    }
}

// 0 means a person, design, force or city is missing; otherwise the result is at least 1. The
// strength is computed as if the facility were a barracks of its current level, with the person's
// intelligence as the driving value.
int32_t CHouse::GetPlanPower(int32_t type, int32_t personId) const {
    if (type == 0 || type == 1) return 1;
    CGameData& db = Db();
    const CPerson* person = personId >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(personId)) : nullptr;
    const CHouseDesign* barracks = db.GetHouseDesignElement().GetByKindAndLevel(GetLevel(), kHouseKindBarracks);
    if (!person || !barracks) return 0;
    const CForce* force = GetForce();
    const CCity* city = GetCity();
    if (!force || !city) return 0;
    // 1.-2.
    const int64_t b = barracks->Get(HouseDesignField::baseOutput);
    const int64_t c = person->Get(PersonField::intelligence);
    const int64_t d = PDiv(kDivisor);
    const int64_t e0 = P(kTroopShapeF);
    const int64_t f = PDiv(kTroopShapeG);
    const int64_t g = (6 * b - 900) / 13;
    const int64_t e = (g + g * e0 * c / f) * 70 / d + c * 144 / 100;
    // 3.
    struct Row {
        int base, tech, neighbour;
    };
    static constexpr Row kRows[] = {{785, 849, 857}, {786, 1000, 1004}, {787, 1001, 1005}, {788, 1002, 1006},
                                    {789, 1003, 1007}};
    const bool known = type >= 2 && type <= 6;
    // Types 2 to 6 map to rows 0 to 4. For others the -1 indexes are never read, because each P
    // call depends on known; the sum is 0 and the final minimum yields 1.
    const Row row = known ? kRows[type - 2] : Row{-1, -1, -1};
    const int64_t m = known ? P(row.base) : 0;
    // 4.
    const int64_t o = known && RuleCityCanUseTech(*city, kTechPlanPower) ? P(row.tech) : 0;
    bool neighbourBonus = false;
    CCityElement& cities = db.GetCityElement();
    // Ends at the first neighbour that qualifies, so the bonus is granted once however many there
    // are.
    for (int s = 0; s < CityField::neighbours.count && known && !neighbourBonus; ++s) {
        const int32_t nid = city->Get(CityField::neighbours, s);
        const CCity* nc = nid >= 0 && nid < kCityCount ? cities.GetCity(static_cast<uint32_t>(nid)) : nullptr;
        if (!nc) continue;
        const int32_t nf = nc->GetForceId();
        const CForce* other = nf >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(nf)) : nullptr;
        if (!other || !other->IsValid()) continue;
        const bool treaty =
            force->Get(ForceField::allianceMonths, nf) > 0 || force->Get(ForceField::ceasefireMonths, nf) > 0;
        if (!treaty && RuleCityCanUseTech(*nc, kTechNeighbourPower)) neighbourBonus = true;
    }
    const int64_t l = neighbourBonus ? P(row.neighbour) : 0;
    // 5.-6.
    const int64_t w = UnderBoosted(*force, kPlanPowerLoss) ? P(kPlanPowerRate) : 100;
    // Two percentages are multiplied, hence the 10000. A sum of 80, w = 100 and e = 200 give 160.
    return zngl::SaturateToInt32(std::max<int64_t>((m + l + o) * w * e / 10000, 1));
}

// --- facility types ---------------------------------------------------------------------------------

int32_t CHouseDesign::GetOutputInCity(int32_t type, int32_t cityId) const {
    CGameData& db = Db();
    const CCity* city = cityId >= 0 ? db.GetCityElement().GetCity(static_cast<uint32_t>(cityId)) : nullptr;
    if (!city || type != Get(HouseDesignField::productKind)) return 0;
    int64_t b = 0;
    // The bounds protect the six-entry bonus array here and the three-entry setting table below,
    // so type 3 gets a city bonus but no production setting.
    if (type >= 0 && type <= 5) {
        const int32_t cityType = city->Get(CityField::cityType);
        if (const CCityType* ct = cityType >= 0 ? db.GetCityTypeElement().GetCityType(static_cast<uint32_t>(cityType))
                                                 : nullptr)
            b = ct->Get(kCityTypeBonus, type);
    }
    int64_t f = 100;
    if (type >= 0 && type <= 2) {
        const int32_t setting = db.GetProgress(kProductionSetting[type]);
        const int32_t holder = city->GetForceId();
        const CForce* force = holder >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(holder)) : nullptr;
        const bool playerCity = force && force->Get(ForceField::isPlayer) != 0;
        // Setting 1 applies the rate to player cities, 2 to the others, including unheld ones, and
        // 3 to both; other values leave 100.
        if (setting == 1) f = playerCity ? P(kProductionRate) : 100;
        else if (setting == 2) f = playerCity ? 100 : P(kProductionRate);
        else if (setting == 3) f = P(kProductionRate);
    }
    // The two percentages are added, not multiplied: base 300 with bonus 20 and factor 100 gives
    // 360.
    return zngl::SaturateToInt32(static_cast<int64_t>(Get(HouseDesignField::baseOutput)) * (b + f) / 100);
}

int32_t CHouseDesign::GetBuildCost(const CForce* force) const {
    const int64_t cost = Get(HouseDesignField::cost);
    if (!force) return zngl::SaturateToInt32(cost);
    const int64_t tech = RuleForceTechValue(*force, 13);
    int64_t f = 100;
    int64_t q = 0;
    CostPlanTerms(force, f, q);
    // Truncates after the technology step and again after the plan step: cost 55 at 90 percent is
    // 49, and at 50 percent of that 24.
    return zngl::SaturateToInt32((100 - P(kCostTechRate) * tech - P(kCostTechBase)) * cost / 100 * (f - q) / 100);
}

CHouseDesign* CHouseDesignElement::GetByKindAndLevel(int32_t level, int32_t kind) {
    // Level 0, as GetLevel gives for an empty slot, becomes 1, but kind -1 still yields a negative
    // id and so null. Kind 2 at level 4 is id 13.
    if (level < 1 || level > kHouseTopLevel) level = 1;
    const int64_t id = static_cast<int64_t>(kind) * kHouseTopLevel + level - 1;
    return id >= 0 && id < kCapacity ? Get(static_cast<uint32_t>(id)) : nullptr;
}

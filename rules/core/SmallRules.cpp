/*
 * Reads officer, city, unit, district and facility-result records to answer short rule questions,
 * and writes a few bounded values back into them. Functions that take an id look the record up on
 * each call and fall back to a neutral answer such as 0 or -1, or do nothing, when it is absent.
 * No state is kept here: limits and starting amounts come from the balance parameters at the
 * moment of the call. The officer value is also published through a rule hook, while the facility
 * lookup here calls it directly.
 */
#include "rules/core/SmallRules.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/forces/DecisionQueries.h"

namespace {
constexpr int32_t kMaxTreasury = 10000000;
constexpr int32_t kGrowthMax = 120;
// Indexed by ability type, so the order must stay leadership, war, intelligence, politics.
constexpr const FieldSpec* kGrowth[] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                        &PersonField::growthIntelligence, &PersonField::growthPolitics};

// The -1 for a null unit lies outside every command range tested below, so those predicates answer
// 0 without their own null check.
int32_t CommandOf(const CActionUnit* unit) { return unit ? unit->Get(ActionUnitField::command) : -1; }

// The city-technology test of the city rules (the installed operation when there is one).
bool CityUsesTech(const CCity& city, int32_t tech) { return decision::CityCanUseTech(city.Db(), city, tech); }

// Clamps while still in 64 bits; narrowing first could wrap a large amount into a wrong or
// negative one.
int32_t ClampTreasury(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMaxTreasury)); }
}  // namespace

int32_t GetOfficerStatValue(const CPerson& officer, const CHouseDesign& design) {
    if (design.Get(HouseDesignField::relatedAbility) < 0) return 0;  // bit 18 set: none
    switch (design.Get(HouseDesignField::relatedAbility)) {
        case 0: return officer.GetLeadership();
        case 1: return officer.GetWar();
        case 2: return officer.GetIntelligence();
        case 3: return officer.GetPolitics();
        case 4: return officer.Get(PersonField::loyalty);
        case 6: return officer.Get(PersonField::troopType);
        case 7: return officer.Get(PersonField::tactic);
        default: return 0;
    }
}

// Follows officer, facility, design; a break at any link gives 0. That 0 cannot be told from a
// real value of 0.
int32_t GetOfficerFacilityValue(CGameData& db, int32_t officer) {
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    if (!p) return 0;
    const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(p->Get(PersonField::house)));
    const CHouseDesign* design = house ? house->GetDesign() : nullptr;
    return design ? GetOfficerStatValue(*p, *design) : 0;
}

int32_t AddAbilityGrowth(CPerson& officer, int32_t type, int32_t delta) {
    if (type < 0 || type > 3) return 0;
    // The sum is 64-bit so an extreme delta cannot overflow before the clamp: 115 + 10 is stored
    // as 120, and 5 - 10 as 0.
    const int64_t sum = static_cast<int64_t>(officer.Get(*kGrowth[type])) + delta;
    return officer.Set(*kGrowth[type], static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kGrowthMax)));
}

void SetCityPublicOrderClamped(CCity& city, int32_t value) {
    city.Set(CityField::publicOrder, std::clamp(value, 0, 1000));
}

void SetCityStartingTroops(CCity& city, int32_t flag) {
    city.Set(CityField::troops, flag ? std::clamp(GetAdjustParamValue(510), 0, 999999) : 0);
}

// With flag set, or when city B is missing, city A decides through parameters 900 and 901;
// otherwise city B decides through 898 and 899. Technology 36 is tested before 35, so a city with
// both gets the limit of 36. With neither, the limit is 500000.
int32_t CityTechAmountLimit(CGameData& db, int32_t cityA, int32_t cityB, int32_t flag) {
    const CCity* a = db.GetCityElement().GetCity(static_cast<uint32_t>(cityA));
    const CCity* b = db.GetCityElement().GetCity(static_cast<uint32_t>(cityB));
    if (flag || !b) {
        if (a && a->GetForceId() >= 0 && CityUsesTech(*a, 36)) return GetAdjustParamValue(900);
        // The null and force tests must come first, because the technology test dereferences the
        // city.
        if (!a || a->GetForceId() < 0 || !CityUsesTech(*a, 35)) return 500000;
        return GetAdjustParamValue(901);
    }
    if (CityUsesTech(*b, 36)) return GetAdjustParamValue(898);
    if (CityUsesTech(*b, 35)) return GetAdjustParamValue(899);
    return 500000;
}

int32_t IsUnitCommandDue(const CActionUnit* unit) {
    const int32_t k = CommandOf(unit);
    return k >= 10 && k <= 13 ? 1 : 0;
}

int32_t IsUnitWorkCommand(const CActionUnit* unit) {
    const int32_t k = CommandOf(unit);
    return k >= 2 && k <= 9 ? 1 : 0;
}

int32_t IsUnitProductionCommand(const CActionUnit* unit) {
    const int32_t k = CommandOf(unit);
    return k == 3 || k == 5 || k == 6 ? 1 : 0;
}

int32_t IsUnitOfForce(CGameData& db, const CActionUnit* unit, int32_t force) {
    const CPerson* leader = unit ? unit->GetLeader() : nullptr;
    if (!leader) return 0;
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(leader->Get(PersonField::district)));
    if (!d) return 1;  // no district (the none value reads 127)
    return d->Get(DistrictField::force) == force ? 1 : 0;
}

// Unlike the force test, a leader without a district gets no automatic yes here; the stored number
// must equal the argument.
int32_t IsUnitOfDistrict(const CActionUnit* unit, int32_t district) {
    const CPerson* leader = unit ? unit->GetLeader() : nullptr;
    return leader && leader->Get(PersonField::district) == district ? 1 : 0;
}

int32_t IsPlainCommandKind(int32_t kind) { return (kind >= 0 && kind <= 4) || (kind >= 6 && kind <= 9) ? 1 : 0; }

void ResetFacilityOfficer(CGameData& db, int32_t slot) {
    if (CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(slot))) house->SetWorkerId(-1);
}

int32_t GetDistrictRulerId(CGameData& db, int32_t district) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d) return -1;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(d->Get(DistrictField::force)));
    return f ? f->Get(ForceField::ruler) : -1;
}

void SetDistrictStartingFunds(CGameData& db, int32_t district, int32_t n) {
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d) return;
    // Widened to 64 bits so that the products with n below cannot overflow.
    auto p = [](int i) { return static_cast<int64_t>(GetAdjustParamValue(i)); };
    // The first parameter caps the linear amount: with P 512 = 1000, P 513 = 200 and n = 3, the
    // sum 1600 is stored unless P 511 is lower.
    d->Set(DistrictField::gold, ClampTreasury(std::min(p(511), p(512) + p(513) * n)));
    d->Set(DistrictField::food, ClampTreasury(std::min(p(514), p(515) + p(516) * n)));
}

void RecomputeForceDependencies(CGameData& db) { db.GetForceElement().RebuildHisakuEffects(); }

int32_t ListFreeForceColours(CGameData& db, std::span<int32_t> out, int32_t flag) {
    // Covers 43 slots although only 0..34 are offered below; a force on slot 35..42 is marked
    // without affecting the list.
    std::array<bool, 43> used{};
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        const CForce* force = db.GetForceElement().GetForce(f);
        if (!force || !force->IsValid()) continue;
        const int32_t slot = force->Get(ForceField::kingdom);  // record byte 4
        if (slot >= 0 && slot < 43) used[static_cast<std::size_t>(slot)] = true;
    }
    int32_t n = 0;
    for (int32_t s = flag ? 5 : 0; s < 35; ++s)
        if (!used[static_cast<std::size_t>(s)]) {
            // Counting goes on after out is full, so the result may exceed out.size(); an empty
            // span just counts, and callers must bound their reads by the span.
            if (static_cast<std::size_t>(n) < out.size()) out[static_cast<std::size_t>(n)] = s;
            ++n;
        }
    return n;
}

int32_t QueryFacilityResult(CGameData& db, int32_t slot, FacilityResultQuery query) {
    const CResult* r = db.GetResultElement().GetResult(static_cast<uint32_t>(slot));
    if (!r) return 0;
    const CHouseDesign* design =
        db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(r->Get(ResultField::resultDesignId)));
    if (!design) return 0;
    const int32_t k = design->Get(HouseDesignField::houseKind);
    // Sign-extends the low five bits and drops the upper three: 0x04 gives 4, 0x1F gives -1.
    const int32_t s = static_cast<int32_t>(static_cast<int8_t>(static_cast<uint8_t>(r->Get(ResultField::resultState) << 3)) >> 3);
    const int32_t w2 = static_cast<int32_t>(LoadWordLE(r->Record() + 8));
    const int32_t w3 = static_cast<int32_t>(LoadWordLE(r->Record() + 12));
    // State 0 counts as done only once the word at byte 8 is positive. Kind 2 below uses a
    // narrower test that leaves out state 3.
    const bool done = s == 2 || s == 3 || (s == 0 && w2 > 0);
    switch (query) {
        case FacilityResultQuery::Kind0Value: return k == 0 && done ? w2 : 0;
        case FacilityResultQuery::Kind1Value: return k == 1 && done ? w2 : 0;
        case FacilityResultQuery::Kind2Value: return k == 2 && (s == 2 || (s == 0 && w2 > 0)) ? w2 : 0;
        case FacilityResultQuery::Kind3FlagA: return k == 3 && s == 4 && w2 == 1 ? 1 : 0;
        case FacilityResultQuery::Kind3FlagB: return k == 3 && s == 4 && w2 == 0 ? 1 : 0;
        case FacilityResultQuery::Kind3Value2:
        case FacilityResultQuery::Kind3Value3:
        case FacilityResultQuery::Kind3Value4:
        case FacilityResultQuery::Kind3Value5:
        case FacilityResultQuery::Kind3Value6: {
            // Relies on the five Kind3Value enumerators being consecutive: Kind3Value4 is two past
            // Kind3Value2, so the word at byte 8 must be 4 for the word at byte 12 to be returned.
            const int32_t want = 2 + (static_cast<int32_t>(query) - static_cast<int32_t>(FacilityResultQuery::Kind3Value2));
            return k == 3 && s == 4 && w2 == want ? w3 : 0;
        }
        case FacilityResultQuery::FinishedOrKind7Value:
            // Kinds 0 and 1 yield a 0/1 flag here, whereas kind 7 yields the stored amount.
            if (k == 0 || k == 1) return s == 3 ? 1 : 0;
            if (k == 7) return s == 2 ? w2 : 0;
            return 0;
    }
    return 0;
}

int32_t AbilitySortKey(int32_t kind) {
    static constexpr int32_t kKeys[] = {12, 14, 13, 15};
    return kind >= 0 && kind < 4 ? kKeys[kind] : -1;
}

std::string_view AbilityKindName(int32_t kind) {
    static constexpr std::string_view kNames[] = {"\x93\x9d\x97\xa6", "\x95\x90\x97\xcd", "\x92\x6d\x97\xcd",
                                                  "\x90\xad\x8e\xa1"};
    // The empty view has a null data pointer, so check its length before using it as a C string.
    return kind >= 0 && kind < 4 ? kNames[kind] : std::string_view{};
}

void InstallSmallRules() {
    // Assigning replaces any handler installed earlier; the lambda captures nothing, so it depends
    // on no object's lifetime.
    GetRuleHooks().officerStatValue = [](const CPerson& officer, const CHouseDesign& design) {
        return GetOfficerStatValue(officer, design);
    };
}

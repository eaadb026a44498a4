// The cities' month: facility values raised by their kind-7 facilities, the
// month's income and the collection commands, technology 14's quarterly
// troops, and the troops' monthly share of the reserve with the bleeding of
// cut-off cities and the repair of defences.
#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/WoundedRecovery.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/MonthEndShared.h"
#include "strategy/turn/CommandActions.h"

namespace {

// Gold and food stocks stop at this value; whatever an addition would bring beyond it is lost.
constexpr int64_t kMaxGoods = 10000000;
constexpr int64_t kMaxTroops = 999999;
constexpr FieldSpec kResultOutput = Word(2).Range(INT32_MIN, INT32_MAX);
constexpr int32_t kTroopTech = 14;

// The sum is formed in 64 bits and clamped before it is narrowed, so a large amount cannot wrap. A
// stock of 9,999,900 plus 500 ends at 10,000,000, and a negative amount stops at 0.
void AddDistrictGoods(CDistrict& district, const FieldSpec& field, int64_t amount) {
    district.Set(field, static_cast<int32_t>(std::clamp<int64_t>(district.Get(field) + amount, 0, kMaxGoods)));
}

// The city's district and holding force (null when either is missing).
CDistrict* DistrictOfCity(CGameData& db, const CCity& city) { return FindDistrict(db, city.Get(CityField::district)); }

}  // namespace

// The facility value is kept in the publicOrder field, the same one that ReduceFacilityValue
// lowers when a disaster strikes. Cities without a holding force keep their value. With 980 and a
// patrol total of 35 the sum of 1015 is stored as 1000.
void UpdateCityFacilityValues(MonthEndContext& ctx) {
    NoteMonthEndStep("UpdateCityFacilityValues");
    CGameData& db = ctx.db;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        if (!city || !FindForce(db, city->GetForceId())) continue;
        const int64_t value = static_cast<int64_t>(city->Get(CityField::publicOrder)) + CityPatrolTotal(db, *city);
        city->Set(CityField::publicOrder, static_cast<int32_t>(std::clamp<int64_t>(value, 0, 1000)));
    }
}

// Base income and facility bonuses come first, then the collection commands, then the output
// stored in the result slots. Only the recruits of technology 14 wait for a quarter month.
void CollectMonthlyIncome(MonthEndContext& ctx) {
    NoteMonthEndStep("CollectMonthlyIncome");
    CGameData& db = ctx.db;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        CDistrict* district = city ? DistrictOfCity(db, *city) : nullptr;
        if (!district) continue;
        // The goods belong to the district, so several cities of one district fill the same stock
        // and the cap applies to their common total.
        AddDistrictGoods(*district, DistrictField::gold, CityBaseIncome(db, *city, 0));
        AddDistrictGoods(*district, DistrictField::food, CityBaseIncome(db, *city, 1));
        CityFacilityYieldBonus(db, *city, 0, 1);
        CityFacilityYieldBonus(db, *city, 1, 1);
    }
    CommandActionTable table;
    ExecuteCollectGoldCommands(table, db);
    ExecuteCollectFoodCommands(table, db);
    for (uint32_t slot = 0; slot < CResultElement::kCapacity; ++slot) {
        // Result slots lie in consecutive blocks, one block per city, so the division gives the
        // owner of the slot.
        CCity* city = FindCity(db, static_cast<int32_t>(slot / kHouseSlotsPerCity));
        CDistrict* district = city ? DistrictOfCity(db, *city) : nullptr;
        CResult* result = db.GetResultElement().GetResult(slot);
        if (!district || !result) continue;
        const int32_t design = result->Get(ResultField::resultDesignId);
        // The sign is tested before the cast, because -1 would turn into a huge unsigned index.
        const CHouseDesign* d = design >= 0 ? db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design)) : nullptr;
        const int32_t output = result->Get(kResultOutput);
        if (!d || output <= 0) continue;
        const int32_t kind = d->Get(HouseDesignField::houseKind);
        // A facility of another kind adds nothing here, even when its output is positive.
        if (kind == 0) AddDistrictGoods(*district, DistrictField::gold, output);
        else if (kind == 1) AddDistrictGoods(*district, DistrictField::food, output);
    }
    // Everything above runs each month; code added below this return would run only in quarter
    // months.
    if (!IsQuarterMonth(db.GetCurrentMonth())) return;
    int32_t rememberedRuler = -1;
    int32_t rememberedAmount = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
        if (!force || ForceTechValue(db, *force, kTroopTech) <= 0) continue;
        const int64_t troops = city->Get(CityField::troops);
        if (troops >= kMaxTroops) continue;
        // The smaller of recruits and free room counts: 300 recruits with room for 120 add 120.
        const int64_t amount = std::min<int64_t>(CityFameRecruits(db, *city), CityHeadroom(db, *city, 2));
        city->Set(CityField::troops, static_cast<int32_t>(std::clamp<int64_t>(troops + amount, 0, kMaxTroops)));
        // A later city of the player overwrites the pair, so the single message after the loop
        // carries the amount of the last city that gained troops, not a sum.
        if (amount > 0 && force->GetId() == ctx.playerId) {
            rememberedRuler = force->Get(ForceField::ruler);
            rememberedAmount = static_cast<int32_t>(amount);
        }
    }
    if (rememberedAmount <= 0) return;
    PlaySound(20);
    MonthMessage(10051).Person(rememberedRuler).Technology(kTroopTech).Number(0, rememberedAmount).Show(db);
}

// Each held city first bleeds if it is cut off, then takes back part of its reserve, then repairs.
// With 1000 troops, a bleed of 10, a share of 50 and a reserve of 30, it drops to 900 and ends at
// 930 with an empty reserve.
void UpdateCityTroops(MonthEndContext& ctx) {
    NoteMonthEndStep("UpdateCityTroops");
    CGameData& db = ctx.db;
    const int64_t bleed = GetAdjustParamValue(19);
    const int64_t baseRepair = GetAdjustParamValue(10);
    const int64_t perGuard = GetAdjustParamValue(325);
    std::array<uint8_t, 40> cutOff{};
    bool anyCutOff = false;
    bool playerCutOff = false;
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = FindCity(db, c);
        const int32_t force = city ? city->GetForceId() : -1;
        if (!city || !FindForce(db, force)) continue;
        // The mark is the one UpdateForceCountdowns clears and sets anew through
        // UpdateAllCutOffCities.
        if (city->IsCutOff()) {
            const int64_t troops = city->Get(CityField::troops);
            city->Set(CityField::troops,
                      static_cast<int32_t>(std::clamp<int64_t>(troops * (100 - bleed) / 100, 0, kMaxTroops)));
            cutOff[static_cast<std::size_t>(c)] = 1;
            anyCutOff = true;
            if (force == ctx.playerId) playerCutOff = true;
        }
        int64_t share = ComputeWoundedRecovery(db, c);
        // While a source of secret plan 20 is found for the force, nothing returns from the
        // reserve; the repair below still takes place.
        if (FindHisaku20Source(db, force, ctx.playerId, nullptr) >= 0) share = 0;
        const int64_t reserve = city->Get(CityField::wounded);
        // The share cannot exceed the reserve, so no troops appear from nothing. The clamp needs a
        // reserve that is not negative.
        share = std::clamp<int64_t>(share, 0, reserve);
        city->Set(CityField::wounded, static_cast<int32_t>(std::clamp<int64_t>(reserve - share, 0, kMaxTroops)));
        city->Set(CityField::troops,
                  static_cast<int32_t>(std::clamp<int64_t>(city->Get(CityField::troops) + share, 0, kMaxTroops)));
        const int64_t guards = CityCountFacilitiesOfKind(db, *city, 7, 0, 8);
        // Repair is the base plus a part per counted facility: with a base of 10, 5 per facility
        // and 3 facilities it is 25. Cut-off cities are repaired too.
        city->RaiseDefences(static_cast<int32_t>(std::clamp<int64_t>(perGuard * guards + baseRepair, INT32_MIN, INT32_MAX)));
    }
    const int32_t month = db.GetCurrentMonth();
    // Bleeding happens every month, but the blinking, sound and message appear only in months 2
    // and 8.
    if (!anyCutOff || (month != 2 && month != 8)) return;
    BlinkCities(ctx.map, cutOff, 3);
    PlaySound(playerCutOff ? 22 : 18);
    MonthMessage(10048).Show(db);
}

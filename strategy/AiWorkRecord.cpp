/*
 * Keeps the strategy AI's algorithm slots and fills parts of its work record. Incoming cargo is a
 * running total, changed through a rule hook as units are added or taken off. The foreign deal
 * total and the city tech lists are instead rebuilt from the game data for one force at a time,
 * replacing the previous force's. The tech lists also read the record's hostileBorder, which has
 * to be filled before they are built.
 */
#include "strategy/AiWorkRecord.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/forces/ForceQueries.h"
#include "rules/core/SharedQueries.h"
#include "frame/FrameStep.h"
#include "strategy/ai/StrategyAlgo.h"

namespace {

StrategyAiManager* g_manager = nullptr;

constexpr int32_t kDealFirst = 8;
constexpr int32_t kDealLast = 11;
constexpr FieldSpec kCityTechByte72 = Byte(72).Signed().Range(-128, 127);

}  // namespace

StrategyAiManager::StrategyAiManager() : frameStep_(&StepFrame) {}
StrategyAiManager::~StrategyAiManager() = default;

CStrategyBaseAlgo* StrategyAiManager::GetAlgo(int32_t index) const {
    return index >= 0 && index < kAiAlgoCount ? algos_[static_cast<std::size_t>(index)].get() : nullptr;
}

// The enabled entry is a plain pointer to the owned algorithm, so it is cleared before the
// assignment destroys the old one. An algorithm has to be enabled again after each SetAlgo. With
// an index out of range the one passed in is destroyed on return.
void StrategyAiManager::SetAlgo(int32_t index, std::unique_ptr<CStrategyBaseAlgo> algo) {
    if (index < 0 || index >= kAiAlgoCount) return;
    enabled_[static_cast<std::size_t>(index)] = nullptr;
    algos_[static_cast<std::size_t>(index)] = std::move(algo);
}

CStrategyBaseAlgo* StrategyAiManager::GetEnabledAlgo(int32_t index) const {
    return index >= 0 && index < kAiAlgoCount ? enabled_[static_cast<std::size_t>(index)] : nullptr;
}

void StrategyAiManager::SetEnabledAlgo(int32_t index, CStrategyBaseAlgo* algo) {
    if (index >= 0 && index < kAiAlgoCount) enabled_[static_cast<std::size_t>(index)] = algo;
}

// Null puts StepFrame back, so frameStep_ is never empty. The old step is returned for the caller
// to restore.
AiFrameStepFn StrategyAiManager::SetFrameStep(AiFrameStepFn step) {
    const AiFrameStepFn old = frameStep_;
    frameStep_ = step ? step : &StepFrame;
    return old;
}

StrategyAiManager* GetStrategyAiManager() { return g_manager; }

// The manager is not owned here; the caller keeps it alive while it is set and gets the previous
// one back.
StrategyAiManager* SetStrategyAiManager(StrategyAiManager* manager) {
    StrategyAiManager* old = g_manager;
    g_manager = manager;
    return old;
}

// Adding 0 takes off what any other value put on, so a unit must have the same command, cities and
// amounts at both calls or the totals drift. A transport bringing 500 of good 2 to city 7 changes
// incoming[7][2] by 500. Weapon making counts 1 per unit, at the home city, in slot 0 or 1.
void TrackUnitCargo(AiWorkRecord& record, const CActionUnit& unit, int32_t adding) {
    const int64_t s = adding ? 1 : -1;
    auto add = [](int32_t& slot, int64_t v) {
        // The sum is made in 64 bits and held at the int32 limits instead of overflowing.
        slot = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(slot) + v, INT32_MIN, INT32_MAX));
    };
    const int32_t command = unit.GetCommand();
    if (command == kCommandTransport) {
        const int32_t c = unit.Get(ActionUnitField::target);
        if (IsFieldNone(ActionUnitField::target, c) || c >= kAiCities) return;
        for (int i = 0; i < kAiGoodsTypes; ++i)
            add(record.incoming[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], s * unit.GetAmount(i));
    } else if (command == kCommandMakeWeapons) {
        const int32_t c = unit.Get(ActionUnitField::homeCity);
        const int32_t t = unit.Get(ActionUnitField::target);
        if (IsFieldNone(ActionUnitField::homeCity, c) || c >= kAiCities || (t != 0 && t != 1)) return;
        add(record.incoming[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)], s);
    }
}

void TrackUnitCargo(CGameData& db, const CActionUnit& unit, int32_t adding) {
    (void)db;
    if (g_manager) TrackUnitCargo(g_manager->WorkRecord(), unit, adding);
}

void InstallAiWorkRecordHooks(RuleHooks& hooks) {
    // The manager is looked up at each call, so the hook can be installed before one is set; until
    // then cargo isn't tracked.
    hooks.trackUnitCargo = [](CGameData& db, const CActionUnit& unit, int32_t adding) {
        TrackUnitCargo(db, unit, adding);
    };
}

void SumForeignTribeDeals(CGameData& db, AiWorkRecord& record, int32_t force) {
    // Cleared first, so an unknown force leaves 0 and not the last force's total.
    record.foreignDealTotal = 0;
    const CForce* f = FindForce(db, force);
    if (!f) return;
    int64_t total = 0;
    int32_t count = 0;
    CDistrict* const* districts = f->GetDistricts(&count);
    for (int32_t d = 0; d < count && districts && districts[d]; ++d) {
        const int32_t districtId = districts[d]->Get(DistrictField::id);
        // Cities are found by comparing their district id, so every city is tried for each of the
        // force's districts.
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* city = FindCity(db, c);
            if (!city || city->Get(CityField::district) != districtId) continue;
            const int32_t n = city->GetOfficerCount(CityOfficerList::Serving);
            for (int32_t i = 0; i < n; ++i) {
                const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
                const CActionUnit* unit = p ? p->GetActionUnit() : nullptr;
                if (!unit || unit->GetCommand() != kCommandDiplomacy) continue;
                const int32_t deal = unit->Get(ActionUnitField::dealValueA);
                if (deal < kDealFirst || deal > kDealLast) continue;
                const int32_t envoyId = unit->GetMemberId(0);
                total += static_cast<int32_t>(
                    EvaluateForeignTribeDeal(db, deal, unit->GetTargetForeignerId(), envoyId, nullptr));
            }
        }
    }
    record.foreignDealTotal = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void BuildCityTechUsage(CGameData& db, AiWorkRecord& record, int32_t force) {
    for (auto& row : record.techUsage) row.fill(0);
    record.techUsageCount.fill(0);
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force, cities);
    if (n == 0) return;
    // The strongest force holding a city next to one of the force's cities.
    std::array<bool, kForceCount> weighed{};
    int32_t strongest = -1;
    int64_t strongestTroops = 0;
    int32_t hostile = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (record.hostileBorder[static_cast<std::size_t>(cities[static_cast<std::size_t>(i)])] != 0) ++hostile;
        for (int32_t k = 0; city && k < 6; ++k) {
            const CCity* next = FindCity(db, city->Get(CityField::neighbours, k));
            if (!next) continue;
            const int32_t holder = next->GetForceId();
            if (holder < 0 || holder >= kForceCount || weighed[static_cast<std::size_t>(holder)]) continue;
            // A holder's troops are totalled once, however many of its cities lie next to the
            // force's.
            weighed[static_cast<std::size_t>(holder)] = true;
            const int64_t troops = ForceTotalTroops(db, holder);
            if (troops > 0 && troops > strongestTroops) {
                strongest = holder;
                strongestTroops = troops;
            }
        }
    }
    const bool outmatched = IsOutmatchedByPlayer(db, force);
    // The strongest holder's troops are spread over the force's cities with a hostile border:
    // 240000 over 3 gives 80000. The floor of 1 avoids dividing by zero when there are none.
    const int64_t perFront = strongestTroops / std::max(1, hostile);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = cities[static_cast<std::size_t>(i)];
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        auto& row = record.techUsage[static_cast<std::size_t>(c)];
        int32_t& count = record.techUsageCount[static_cast<std::size_t>(c)];
        for (int32_t a = 0; a < kAiCityTechs; ++a) {
            const CCityTech* tech = db.GetCityTechElement().GetCityTech(static_cast<uint32_t>(a));
            if (!tech || !tech->IsValid()) continue;
            bool listed = false;
            for (int s = 0; s < 12 && !listed; ++s) listed = city->Get(CityField::cityTechs, s) == a;
            if (!listed) continue;
            // Tech 35 is measured with parameter 901 and tech 36 with 900. If the parameter is
            // 20000 the limit is 70000, so 80000 per front passes. A tech that passes is used
            // whether or not the force is outmatched.
            const bool threat = strongest >= 0 && (a == 35 || a == 36) &&
                                perFront > 50000 + static_cast<int64_t>(GetAdjustParamValue(a == 35 ? 901 : 900));
            bool used = threat;
            if (!used) {
                if (outmatched) used = tech->Get(kCityTechByte72) == 3;
                else used = a == 3 || a == 28 || a == 29 || a == 32 || a == 34;
            }
            if (used && count < kAiCityTechs) row[static_cast<std::size_t>(count++)] = a;
        }
    }
}

// Entries past the count are 0, which is also a tech index, so a reader must go by the count. For
// a city out of range the count is 0 and out37 is left as it was.
void GetCityTechUsage(std::span<int32_t, kAiCityTechs> out37, int32_t city, const AiWorkRecord& record,
                      int32_t* outCount) {
    if (city < 0 || city >= kAiCities) {
        if (outCount) *outCount = 0;
        return;
    }
    const auto& row = record.techUsage[static_cast<std::size_t>(city)];
    std::copy(row.begin(), row.end(), out37.begin());
    if (outCount) *outCount = record.techUsageCount[static_cast<std::size_t>(city)];
}

// Slot 0 is not touched. Slots 1-5 and 7-9 become -1; slot 6 and slots 10-18 become 0.
AiTargetRecord& InitAiTargetRecord(AiTargetRecord& record) {
    for (int i = 1; i <= 5; ++i) record[static_cast<std::size_t>(i)] = -1;
    record[6] = 0;
    for (int i = 7; i <= 9; ++i) record[static_cast<std::size_t>(i)] = -1;
    for (int i = 10; i <= 18; ++i) record[static_cast<std::size_t>(i)] = 0;
    return record;
}

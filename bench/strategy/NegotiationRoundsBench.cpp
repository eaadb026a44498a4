// A whole negotiation between two computer forces on the 40-city world: an
// able envoy of force 0 with skill 9 (two rounds) on a goods mission to force
// 1, short of food (it eats more than it holds, and no income counts) and rich
// in gold against a target rich in food, so that in each round a request, the
// target's demand, the counter-offers and the final answer all come up and
// both rounds end in a deal. Measured against one EvaluateResourceTransfer of
// the same parties (force 0 asking force 1 for food, its first request), the
// two timed alternately in the same run (bench/BenchRatio.h). The set-up plays
// the negotiation once and refuses to run when no deal was made: a course that
// ends early would time next to nothing.
// ratio: the negotiation's time over the single transfer, the median of the rounds (goal: at most 10);
// worst_us: the slowest negotiation; frame_share: worst_us over a 16 ms frame
// (goal: below 1); gold_paid and food_received: what force 0 paid and got for
// the food it asked in both rounds; messages: lines shown (none between
// computer forces trading goods).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <utility>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "strategy/diplomacy/ForceNegotiation.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/world/World.h"
#include "ui/MessageService.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void Param(int index, int32_t value) {
    GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(index))->SetRaw(AdjustParamField::value,
                                                                                  static_cast<uint32_t>(value));
}

constexpr int32_t kProposer = 0;
constexpr int32_t kTarget = 1;

CDistrict* RulerDistrictOf(CGameData& db, int32_t force) {
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    const CPerson* ruler = f ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(f->Get(ForceField::ruler))) : nullptr;
    return ruler ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(ruler->Get(PersonField::district)))
                 : nullptr;
}

// An officer of the proposer in its ruler's district, free of any unit and not the ruler.
int32_t PickEnvoy(CGameData& db) {
    const CDistrict* d = RulerDistrictOf(db, kProposer);
    for (uint32_t id = 0; id < 1500 && d; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (p && p->IsValid() && p->GetForceId() == kProposer && p->IsInCity() && !p->IsRuler() &&
            !p->HasActionUnit() && p->Get(PersonField::district) == d->GetId())
            return static_cast<int32_t>(id);
    }
    return -1;
}

CActionUnit* SendEnvoy(CGameData& db, int32_t envoy) {
    CActionUnit* unit = db.GetActionUnitElement().FindFreeActionUnit();
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(envoy));
    if (!unit || !p) return nullptr;
    const std::array<int32_t, 5> members{envoy, -1, -1, -1, -1};
    const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
    unit->Setup(kCommandDiplomacy, members, p->Get(PersonField::district), p->GetCityId(), kTarget, 0, 0, 0, 0, houses,
                kIntentGoods, -1, -1);
    unit->Set(ActionUnitField::dealValueA, kIntentGoods);
    unit->Set(ActionUnitField::dealValueB, -1);
    return unit;
}

void BM_ComputerNegotiation(benchmark::State& state) {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    CWorldBuilder builder(StandardWorldOptions());
    builder.Build(*db);
    db->ResetGameData();
    for (int i = 0; i < kAdjustParamCount; ++i) Param(i, builder.BalanceParams()[static_cast<std::size_t>(i)]);
    Param(477, 0);  // no envoy mishap: every run goes the whole way
    // Tributes and stores large enough that every kind of goods can be asked and
    // offered; the months of income a force counts on when it weighs its food:
    // none; counter-offers of three times the price (not 1.2 times), so that the
    // fixed draws of both sides pass in both rounds.
    const std::pair<int, int32_t> params[] = {{366, 0},   {369, 100},       {370, 100},  {371, 0},  {367, 10000000},
                                              {67, 10000000}, {372, 100},   {368, 500000}, {364, 0}, {461, 30}};
    for (const auto& [index, value] : params) Param(index, value);
    for (int32_t f : {kProposer, kTarget}) db->GetForceElement().GetForce(static_cast<uint32_t>(f))->Set(ForceField::isPlayer, 0);
    RulerDistrictOf(*db, kProposer)->Set(DistrictField::gold, 3000000);
    RulerDistrictOf(*db, kTarget)->Set(DistrictField::gold, 200000);
    RulerDistrictOf(*db, kProposer)->Set(DistrictField::food, 100);
    RulerDistrictOf(*db, kTarget)->Set(DistrictField::food, 2000000);
    db->GetForceElement().GetForce(kProposer)->SetRelationValue(90, kTarget);
    db->GetForceElement().GetForce(kTarget)->SetRelationValue(90, kProposer);
    const int32_t envoy = PickEnvoy(*db);
    CPerson* envoyRecord = db->GetPersonElement().GetPerson(static_cast<uint32_t>(envoy < 0 ? 0 : envoy));
    if (envoy < 0 || !envoyRecord) {
        state.SkipWithError("no envoy in the proposer's district");
        return;
    }
    envoyRecord->SetSkill(9, 1);
    for (const FieldSpec* a : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics})
        envoyRecord->Set(*a, 100);
    CActionUnit* unit = SendEnvoy(*db, envoy);
    if (!unit) {
        state.SkipWithError("no free action unit");
        return;
    }
    const uint32_t unitId = static_cast<uint32_t>(unit->Get(ActionUnitField::id));
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    const int64_t goldBefore = RulerDistrictOf(*db, kProposer)->Get(DistrictField::gold);
    const int64_t foodBefore = RulerDistrictOf(*db, kProposer)->Get(DistrictField::food);
    const auto paidAndReceived = [&] {
        return std::pair<int64_t, int64_t>{goldBefore - RulerDistrictOf(*db, kProposer)->Get(DistrictField::gold),
                                           RulerDistrictOf(*db, kProposer)->Get(DistrictField::food) - foodBefore};
    };
    {
        // The course the loop times must be a real one: food bought with gold.
        RunForceNegotiation(*db, kProposer, *unit, kTarget, nullptr);
        const auto [gold, food] = paidAndReceived();
        RestoreSaveBody(*db, start);
        if (gold <= 0 || food <= 0) {
            state.SkipWithError("the negotiation made no deal: no round to measure");
            return;
        }
    }

    CRecordingMessageService messages;
    IMessageService* oldMessages = SetMessageService(&messages);
    benchratio::Interleaved pair;
    double worst = 0;
    int64_t sink = 0;
    std::size_t lines = 0;
    std::pair<int64_t, int64_t> paid{};
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSaveBody(*db, start);
        messages.entries.clear();
        CActionUnit& u = *db->GetActionUnitElement().GetActionUnit(unitId);
        state.ResumeTiming();

        auto t0 = Clock::now();
        RunForceNegotiation(*db, kProposer, u, kTarget, nullptr);
        auto t1 = Clock::now();
        lines = messages.entries.size();
        state.PauseTiming();
        paid = paidAndReceived();
        state.ResumeTiming();

        state.PauseTiming();
        RestoreSaveBody(*db, start);
        state.ResumeTiming();
        int32_t b = kTarget;
        int32_t kind = 0, value = 0, offerKind = 0, offerValue = 0;
        auto t2 = Clock::now();
        sink += EvaluateResourceTransfer(*db, &b, nullptr, kProposer, envoy, kTermFood, nullptr, 0, nullptr, 0, &kind,
                                         &value, &offerKind, &offerValue, -1, 0, 0);
        auto t3 = Clock::now();
        sink += kind + value + offerKind + offerValue;

        const double once = Seconds(t0, t1);
        worst = std::max(worst, once);
        pair.AddA(once);
        pair.AddB(Seconds(t2, t3));
        pair.EndRound();
    }
    SetMessageService(oldMessages);
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "negotiation_us", .b = "transfer_us", .scale = 1e6});
    state.counters["worst_us"] = worst * 1e6;
    state.counters["frame_share"] = worst / 0.016;
    state.counters["messages"] = static_cast<double>(lines);
    state.counters["gold_paid"] = static_cast<double>(paid.first);
    state.counters["food_received"] = static_cast<double>(paid.second);
}
BENCHMARK(BM_ComputerNegotiation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

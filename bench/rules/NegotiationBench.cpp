// The worst goods negotiation: force A asks force B for gold and can offer
// 1300 of B's officers held prisoner, 299 treasures, 22 techniques, food and
// troops (about 1620 counter-offers); B never accepts, so every offer runs
// the whole bisection of the asked amount. Measured against the same offers
// each priced once (one proposal chance per offer), the two timed alternately in the same run
// (bench/BenchRatio.h).
// ratio: the negotiation's time over the single pass (the median of the rounds); frame_share: the
// negotiation's share of a 16 ms frame (must stay well under 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchRatio.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void Param(int index, int32_t value) {
    SetAdjustParamValue(index, value);
}

// Force 0 (A) holds cities 0-3, force 1 (B) cities 4-7 of the eight-city ring.
void BuildWorld(CGameData& db) {
    CWorldBuilder(SmallWorldOptions(8, 2)).Build(db);
    for (int i = 0; i < kAdjustParamCount; ++i) Param(i, 1);
    const std::pair<int, int32_t> params[] = {
        {290, 1},      {314, 0},     {366, 0},    {369, 100},  {370, 100}, {371, 0},   {367, 10000000},
        {67, 10000000}, {372, 100},  {461, 10},   {347, 10},   {348, 500}, {349, 2},   {350, 5},
        {351, 10},     {359, 100},   {360, 50},   {486, 40},   {631, 100}, {1176, 100}, {458, 100},
        {480, 1000},   {483, 1000},  {646, 101},  {368, 500000}};
    for (const auto& [index, value] : params) Param(index, value);
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict& district = *db.GetDistrictElement().Slot(d);
        district.Set(DistrictField::id, static_cast<int32_t>(d));
        district.Set(DistrictField::force, d < 2 ? static_cast<int32_t>(d) : -1);
        district.Set(DistrictField::viceroy, d < 2 ? static_cast<int32_t>(d) : -1);
        district.Set(DistrictField::gold, d < 2 ? 5000000 : 0);
        district.Set(DistrictField::food, d < 2 ? 5000000 : 0);
    }
    for (uint32_t c = 0; c < 40; ++c) {
        CCity& city = *db.GetCityElement().Slot(c);
        city.Set(CityField::district, c < 8 ? static_cast<int32_t>(c / 4) : -1);
        city.Set(CityField::troops, c < 8 ? 200000 : 0);
        city.ClearOfficerLists();
    }
    for (uint32_t f = 0; f < 40; ++f) {
        CForce& force = *db.GetForceElement().Slot(f);
        force.Set(ForceField::id, static_cast<int32_t>(f));
        force.Clear();
        force.SetState(ForceStateField::requestTargetCity, -1);
        if (f < 2) {
            force.Set(ForceField::ruler, static_cast<int32_t>(f));
            for (int i = 0; i < 40; ++i) force.Set(ForceField::relation, 50, i);
            for (int t = 0; t < 22; ++t) {
                force.Set(ForceField::techLimits, 5, t);
                force.Set(ForceField::techLevels, f == 0 ? 4 : 0, t);
            }
        }
        force.RebuildDistricts();
    }
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u)
        db.GetActionUnitElement().Slot(u)->Set(ActionUnitField::command, -1);
    for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) db.GetGunzeiElement().Slot(g)->Set(GunzeiField::leaderId, -1);
    // The two rulers, then 1298 officers of force 1 held in force 0's cities.
    for (int32_t i = 0; i < 1300; ++i) {
        CPerson& p = *db.GetPersonElement().Slot(static_cast<uint32_t>(i));
        if (!p.IsValid()) p.SetText(PersonField::givenName, "x");
        p.Set(PersonField::district, i < 2 ? i : 1);
        p.Set(PersonField::location, i < 2 ? i * 4 : i % 4);
        p.Set(PersonField::status, i < 2 ? 3 : 4);
        p.SetFirstItem(nullptr);
    }
    for (int32_t i = 0; i < 300; ++i) {
        CItem& t = *db.GetItemElement().Slot(static_cast<uint32_t>(i));
        t.SetText(ItemField::name, "t");
        t.Set(ItemField::ownerForceId, 0);
        t.Set(ItemField::ownerPersonId, -1);
        t.Set(ItemField::value, 1 + i % 90);
        t.Set(ItemField::grantedSkill, -1);
        t.Set(ItemField::effectKind, 0);
        t.SetNextOwnedItem(nullptr);
    }
}

int32_t Negotiate(CGameData& db, int32_t* amount) {
    int32_t b = 1, kind = 0, offerKind = 0, offerArgument = 0;
    return EvaluateResourceTransfer(db, &b, nullptr, 0, 0, kTermGold, nullptr, 0, nullptr, 0, &kind, amount,
                                    &offerKind, &offerArgument, -1, 0, 1);
}

void BM_WorstGoodsNegotiation(benchmark::State& state) {
    auto db = std::make_unique<CGameData>();
    BuildWorld(*db);
    CounterOffers offers;
    const int32_t count = BuildCounterOffers(*db, offers, -1, nullptr, nullptr, 0, kTermGold, 100000, 0, 1, 50, 0);
    const int32_t sa = 50;
    const int32_t sb = 50;
    benchratio::Interleaved pair;
    double build = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        int32_t amount = 0;
        sink += Negotiate(*db, &amount) + amount;
        auto t1 = Clock::now();
        for (int32_t i = 0; i < offers.Count(); ++i)
            sink += ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 100000},
                                          {offers.kinds[static_cast<std::size_t>(i)],
                                           offers.arguments[static_cast<std::size_t>(i)]},
                                          &sa, &sb);
        auto t2 = Clock::now();
        sink += BuildCounterOffers(*db, offers, -1, nullptr, nullptr, 0, kTermGold, 100000, 0, 1, 50, 0);
        auto t3 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
        build += Seconds(t2, t3);
    }
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations());
    state.counters["offers"] = count;
    pair.Report(state, {.a = "negotiation_ms", .b = "single_pass_ms", .scale = 1e3});
    state.counters["offer_list_ms"] = build / n * 1e3;
    state.counters["frame_share"] = pair.MedianA() / 0.016;
}
BENCHMARK(BM_WorstGoodsNegotiation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Punishment and stratagem proposals on the standard world with the game
// rules installed, each against a plain pass measured in the same run.
// Punishment: releasing 200 prisoners, executing 200 officers and exiling 200
// officers, against one plain pass over the 1300 action units and the 300 items
// (ratio: how many such passes the decision costs, the median of the rounds, each round a
// pass and then the decision (bench/BenchRatio.h); ratio_min of the fastest of each); the same for the
// decision's steps over the treasures and the units alone. Beside them the least an execution
// must read, timed the same way: every spouse, liked and disliked slot of every officer record
// asked against the table of the executed (the ties to clear), reading only; and two passes
// over the officer records (one field of each, every word of each). Stratagem
// proposals: every district of the world, against one plain pass over the 1500 officers (ratio
// per district).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/records/ActionUnit.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/Field.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/commands/personnel/Punishment.h"
#include "tools/world/World.h"

// Out of line and opaque to the caller: GCC's noipa; clang has no noipa, and
// noinline is the nearest it offers.
#if defined(__clang__)
#define BENCH_OPAQUE [[gnu::noinline]]
#else
#define BENCH_OPAQUE [[gnu::noipa]]
#endif

namespace {

using benchratio::Clock;
using benchratio::Seconds;

std::unique_ptr<CGameData> StandardWorld() {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    o.officerCount = 1000;
    CWorldBuilder(o).Build(*db);
    for (int f = 0; f < 40; ++f) db->GetForceElement().GetForce(static_cast<uint32_t>(f))->Set(ForceField::isPlayer, 0);
    db->ResetGameData();
    return db;
}

// One plain pass over the units and the items.
// Kept out of line and opaque (no call folded into another) so an
// instruction count can name it beside the decision.
BENCH_OPAQUE int64_t PlainPass(CGameData& db) {
    int64_t sum = 0;
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u)
        sum += db.GetActionUnitElement().GetActionUnit(u)->Get(ActionUnitField::target);
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
        sum += db.GetItemElement().GetItem(i)->Get(ItemField::ownerPersonId);
    return sum;
}

int32_t FirstCityOf(CGameData& db, int32_t force) {
    return db.GetForceElement().GetForce(static_cast<uint32_t>(force))->GetDistricts()[0]->GetCity(0)->GetId();
}

// 200 officers of other forces held in force 0's first city (prisoners), or
// 200 serving officers who are neither rulers nor viceroys (executed or exiled).
PunishmentResult Decision(CGameData& db, bool prisoners, int32_t kind) {
    PunishmentResult r;
    r.city = FirstCityOf(db, 0);
    r.kind = kind;
    for (int32_t p = 0; p < 1300 && r.count < 200; ++p) {
        CPerson* q = db.GetPersonElement().GetPerson(static_cast<uint32_t>(p));
        if (!q || !q->IsValid() || !q->IsServing() || q->IsRuler() || q->IsViceroy()) continue;
        if (prisoners) {
            if (q->GetForceId() == 0) continue;
            SetOfficerStatusInCity(db, r.city, p, 4);
            if (!q->IsPrisoner()) continue;
        }
        r.ids[static_cast<std::size_t>(r.count++)] = p;
    }
    return r;
}

// A baseline sample: kPassesPerSample plain passes in a row, timed together
// and divided, so a pass of ~2 us is not one clock reading's worth of noise.
constexpr int kPassesPerSample = 8;

double PlainPassSeconds(CGameData& db, int64_t& sink) {
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kPassesPerSample; ++i) sink += PlainPass(db);
    return Seconds(t0, Clock::now()) / kPassesPerSample;
}

// Each sample builds the world, lists the decision, measures the plain pass
// beside it on the same world and machine, then times apply on the decision.
void DecisionsAgainstPlainPass(benchmark::State& state, void (*apply)(CGameData&, const PunishmentResult&)) {
    // 0 release of prisoners, 1 execution, 2 exile.
    const bool prisoners = state.range(0) == 0;
    const int32_t kind = state.range(0) == 1 ? 1 : 0;
    benchratio::Interleaved pair;  // A: the decision, B: the plain pass beside it
    int64_t sink = 0;
    int32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = StandardWorld();
        const PunishmentResult r = Decision(*db, prisoners, kind);
        count = r.count;
        pair.AddB(PlainPassSeconds(*db, sink));
        state.ResumeTiming();
        const Clock::time_point t1 = Clock::now();
        apply(*db, r);
        pair.AddA(Seconds(t1, Clock::now()));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["officers"] = count;
    pair.Report(state, {.a = "punishment_ms", .b = "plain_pass_ms", .scale = 1e3});
    state.counters["ratio_min"] = pair.FastestB() > 0 ? pair.FastestA() / pair.FastestB() : 0;
}

// The whole decision.
void BM_Punishment(benchmark::State& state) { DecisionsAgainstPlainPass(state, &ExecutePunishment); }
BENCHMARK(BM_Punishment)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"release_execute_exile"})->Iterations(15)->Unit(benchmark::kMillisecond);

// Only its steps over the treasures and the action units (one walk over each
// with a table of the officers), the plain pass's own tables.
void BM_PunishmentHoldings(benchmark::State& state) { DecisionsAgainstPlainPass(state, &ReturnPunishedHoldings); }
BENCHMARK(BM_PunishmentHoldings)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"release_execute_exile"})->Iterations(15)->Unit(benchmark::kMillisecond);

int64_t tieSlotSink = 0;

// The reads of an execution's tie clearing without its writes: the 13 tie
// slots of every officer record asked against the table of the listed
// officers. An execution that keeps no index of who names whom between
// decisions reads at least this much.
BENCH_OPAQUE void ReadTieSlots(CGameData& db, const PunishmentResult& r) {
    std::array<uint8_t, CPersonElement::kCapacity> listed{};
    for (int32_t i = 0; i < r.count; ++i)
        if (const int32_t o = r.ids[static_cast<std::size_t>(i)]; o >= 0 && o < static_cast<int32_t>(listed.size()))
            listed[static_cast<std::size_t>(o)] = 1;
    int64_t named = 0;
    CPersonElement& persons = db.GetPersonElement();
    for (uint32_t q = 0; q < CPersonElement::kCapacity; ++q) {
        const CPerson* p = persons.GetPerson(q);
        const uint8_t* record = p ? p->Record() : nullptr;
        if (!record) continue;
        auto ask = [&](const FieldSpec& f) {
            for (int k = 0; k < f.count; ++k) {
                const uint32_t v = LoadWordLE(record + f.ByteOffset(k));
                named += v < listed.size() && listed[v] && v != q;
            }
        };
        ask(PersonField::spouses);
        ask(PersonField::liked);
        ask(PersonField::disliked);
    }
    tieSlotSink += named;
}

void BM_TieSlotReads(benchmark::State& state) { DecisionsAgainstPlainPass(state, &ReadTieSlots); }
BENCHMARK(BM_TieSlotReads)->Arg(1)->ArgNames({"release_execute_exile"})->Iterations(15)->Unit(benchmark::kMillisecond);

// Two more reference rows, timed the same way against the plain pass: a
// pass over the officer records themselves, one field of each (the status,
// one load a record, as the plain pass reads one field of each unit and
// item), and a pass that reads every word of every officer record.
int64_t officerPassSink = 0;

BENCH_OPAQUE void ReadOfficerField(CGameData& db, const PunishmentResult&) {
    int64_t sum = 0;
    CPersonElement& persons = db.GetPersonElement();
    for (uint32_t q = 0; q < CPersonElement::kCapacity; ++q) sum += persons.GetPerson(q)->Get(PersonField::status);
    officerPassSink += sum;
}

BENCH_OPAQUE void ReadOfficerRecords(CGameData& db, const PunishmentResult&) {
    int64_t sum = 0;
    CPersonElement& persons = db.GetPersonElement();
    for (uint32_t q = 0; q < CPersonElement::kCapacity; ++q)
        if (const uint8_t* record = persons.GetPerson(q)->Record())
            for (std::size_t at = 0; at + 4 <= CPerson::kRecordBytes; at += 4) sum += LoadWordLE(record + at);
    officerPassSink += sum;
}

void BM_OfficerFieldPass(benchmark::State& state) { DecisionsAgainstPlainPass(state, &ReadOfficerField); }
BENCHMARK(BM_OfficerFieldPass)->Arg(1)->ArgNames({"release_execute_exile"})->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_OfficerRecordPass(benchmark::State& state) { DecisionsAgainstPlainPass(state, &ReadOfficerRecords); }
BENCHMARK(BM_OfficerRecordPass)->Arg(1)->ArgNames({"release_execute_exile"})->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_StratagemProposals(benchmark::State& state) {
    auto db = StandardWorld();
    // Every force runs plan 4 with turns left.
    for (int f = 0; f < 40; ++f) {
        CForce& force = *db->GetForceElement().GetForce(static_cast<uint32_t>(f));
        if (!force.IsValid()) continue;
        force.Set(ForceField::activeHisaku, 4);
        force.Set(ForceField::hisakuTurns, 5);
    }
    std::vector<int32_t> districts;
    for (uint32_t d = 0; d < 40; ++d)
        if (db->GetDistrictElement().GetDistrict(d)->IsValid()) districts.push_back(static_cast<int32_t>(d));
    benchratio::Interleaved pair;  // A: every district's proposals, B: the plain pass
    int64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            sink += db->GetPersonElement().GetPerson(p)->GetIntelligence();
        auto t1 = Clock::now();
        for (const int32_t d : districts) sink += ComputeStratagemProposals(*db, d, d * 7919).count;
        auto t2 = Clock::now();
        pair.AddB(Seconds(t0, t1));
        pair.AddA(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["districts"] = static_cast<double>(districts.size());
    state.counters["ratio_per_district"] = pair.Ratio() / static_cast<double>(districts.size());
}
BENCHMARK(BM_StratagemProposals)->Unit(benchmark::kMillisecond);

}  // namespace

// Each decision at most six plain passes; its steps over the treasures and
// the units alone, and the stratagem proposals, are reported beside them.
int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"release of 200 prisoners / plain pass", "BM_Punishment/release_execute_exile:0", 6},
         {"execution of 200 officers / plain pass", "BM_Punishment/release_execute_exile:1", 6},
         {"exile of 200 officers / plain pass", "BM_Punishment/release_execute_exile:2", 6},
         {"release: treasures and units alone / plain pass", "BM_PunishmentHoldings/release_execute_exile:0", 0},
         {"execution: treasures and units alone / plain pass", "BM_PunishmentHoldings/release_execute_exile:1", 0},
         {"exile: treasures and units alone / plain pass", "BM_PunishmentHoldings/release_execute_exile:2", 0},
         {"the tie slots an execution reads, alone / plain pass", "BM_TieSlotReads/release_execute_exile:1", 0},
         {"one field of every officer record / plain pass", "BM_OfficerFieldPass/release_execute_exile:1", 0},
         {"every word of every officer record / plain pass", "BM_OfficerRecordPass/release_execute_exile:1", 0}});
}

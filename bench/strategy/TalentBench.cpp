// The talent promotion steps of one player month on the 40-city world,
// measured against one pass over the validity of the 1500 officer records in
// the same run. Three months: a quiet month of the expedition (nothing due),
// a month whose discovery event is checked and its chance roll fails, and a
// training month (the chosen training carried out, the next one offered and
// declined by the headless player).
// Every round times the three months and the pass (bench/BenchRatio.h); ratio_*: the month's
// time over the validity pass, the median of the rounds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>

#include "bench/BenchRatio.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentTurn.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void Param(int index, int32_t value) {
    SetAdjustParamValue(index, value);
}

constexpr int32_t kPlayer = 1;

// A candidate in slot 0 with a hidden officer 750.
CBattekiPerson& MakeCandidate(CGameData& db) {
    using namespace BattekiPersonField;
    CBattekiPerson& c = *db.GetBattekiPersonElement().GetBattekiPerson(0);
    c.Set(slotIndex, 0);
    c.Set(selected, 1);
    for (const FieldSpec* f : {&aptitudeLeadership, &aptitudeWar, &aptitudeIntelligence, &aptitudePolitics}) c.Set(*f, 50);
    for (int i = 0; i < 3; ++i) c.Set(trainingSlots, -1, i);
    c.Set(startMonth, -1);
    for (int i = 0; i < 3; ++i) c.Set(expeditionSlots, -1, i);
    for (int i = 0; i < 5; ++i) c.Set(learnedTactics, -1, i);
    const int32_t ruler = db.GetForceElement().GetForce(kPlayer)->Get(ForceField::ruler);
    BuildTalentOfficerRecord(db, 0, ruler, 750, 1902);
    return c;
}

int64_t ValidityPass(CGameData& db) {
    int64_t n = 0;
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) n += db.GetPersonElement().GetPerson(id)->IsValid() ? 1 : 0;
    return n;
}

void BM_TalentMonth(benchmark::State& state) {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    CWorldBuilder builder(StandardWorldOptions());
    builder.Build(*db);
    MakeTalentPlayerFixture(*db, kPlayer);
    db->ResetGameData();
    builder.ApplyBalance();
    Param(569, 0);
    Param(570, 0);  // the discovery chance is 0: its checks run, the roll fails
    Param(580, 60);
    Param(632, 0);
    db->SetProgress(ProgressField::monthCounter, 40);
    CBattekiPerson& c = MakeCandidate(*db);

    benchratio::Interleaved quiet, discovery, training;  // each against the pass of its round
    int64_t sink = 0;
    for (auto _ : state) {
        // Quiet: on expedition, three months after the start.
        c.Set(BattekiPersonField::selected, 1);
        c.Set(BattekiPersonField::startMonth, 37);
        auto t0 = Clock::now();
        RunTalentMonthlySteps(*db, kPlayer);
        auto t1 = Clock::now();
        // Discovery checked: no candidate.
        c.Set(BattekiPersonField::selected, 0);
        RunTalentMonthlySteps(*db, kPlayer);
        auto t2 = Clock::now();
        // Training: the first training chosen last month.
        c.Set(BattekiPersonField::selected, 1);
        c.Set(BattekiPersonField::startMonth, -1);
        c.Set(BattekiPersonField::trainingSlots, 1, 0);
        c.Set(BattekiPersonField::trainingsDone, 0);
        auto t3 = Clock::now();
        RunTalentMonthlySteps(*db, kPlayer);
        auto t4 = Clock::now();
        sink += ValidityPass(*db);
        auto t5 = Clock::now();
        c.Set(BattekiPersonField::trainingSlots, -1, 0);
        const double pass = Seconds(t4, t5);
        for (auto& [side, a] : {std::pair{&quiet, Seconds(t0, t1)}, std::pair{&discovery, Seconds(t1, t2)},
                                std::pair{&training, Seconds(t3, t4)}}) {
            side->AddA(a);
            side->AddB(pass);
            side->EndRound();
        }
    }
    benchmark::DoNotOptimize(sink);
    quiet.Report(state, {.a = "quiet_us", .b = "pass_us", .scale = 1e6, .ratio = "ratio_quiet"});
    discovery.Report(state, {.a = "discovery_us", .scale = 1e6, .ratio = "ratio_discovery"});
    training.Report(state, {.a = "training_us", .scale = 1e6, .ratio = "ratio_training"});
}
BENCHMARK(BM_TalentMonth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

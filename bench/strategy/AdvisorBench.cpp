// The advisor's monthly round for the player's force on the 40-city world,
// every topic but the district one free to speak (no memory waits) and
// none finding a reason to, measured against one recruit-chance pass of the force's ruler over the
// 1500 officer records, the two timed alternately in the same run (bench/BenchRatio.h).
// ratio: the round's time over the recruit pass (the median of the rounds); round_us must stay under
// 1000 (1 ms); spoke counts rounds in which some topic spoke (expected 0).
// The secret-plan topic chooses a plan only in one month of three and after a
// seeded draw; plan_us is that choice on its own (ChooseAdvisedSecretPlan) and
// worst_round_us a round that makes it, which must stay under 1 ms too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/BenchRatio.h"
#include "data/AdjustParam.h"
#include "data/AdvisorProgress.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/officers/Recruitment.h"
#include "strategy/diplomacy/AdvisedSecretPlan.h"
#include "strategy/diplomacy/AdvisorProposals.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void Param(int index, int32_t value) {
    SetAdjustParamValue(index, value);
}

constexpr int32_t kPlayer = 0;

// Every topic may speak again this month, but the district topic: the
// standard world's districts pay more stipends than they earn, so it would
// always speak.
void ForgetAdvice(CGameData& db) {
    for (const FieldSpec* f : ProgressField::kAdvisorFields)
        if (f != &ProgressField::explained) db.SetProgress(*f, 0);
    db.SetProgress(ProgressField::adviceDistrictMonth, 32767);
}

int64_t RecruitPass(CGameData& db, int32_t recruiter) {
    int64_t sum = 0;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (!p || !p->IsValid() || id == recruiter) continue;
        int32_t score = 0;
        sum += EvaluateRecruitChance(db, recruiter, id, &score, nullptr, 0) + score;
    }
    return sum;
}

void BM_AdvisorRound(benchmark::State& state) {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    CWorldBuilder builder(StandardWorldOptions());
    builder.Build(*db);
    db->ResetGameData();
    builder.ApplyBalance();
    CForce& force = *db->GetForceElement().GetForce(kPlayer);
    force.Set(ForceField::isPlayer, 1);
    // Plenty of food, troops and gold everywhere; no force would submit.
    Param(452, -1);
    Param(453, -1);
    Param(455, -1);
    Param(457, -1000000);
    Param(445, 1000);
    Param(454, 0);  // officers enough in every city: no recruitment office wanted
    for (int level = 0; level < 5; ++level) Param(604 + level, 10000000);  // no research the gold would pay for
    for (uint32_t d = 0; d < 40; ++d) {
        CDistrict* district = db->GetDistrictElement().GetDistrict(d);
        if (district) district->Set(DistrictField::gold, 5000000);
    }
    // The free officers stay hidden: the talent topic looks through every city
    // of the district and finds nobody to win over.
    for (uint32_t id = 0; id < 1500; ++id) {
        CPerson* p = db->GetPersonElement().GetPerson(id);
        if (p && p->IsValid() && p->IsFree()) p->Set(PersonField::status, 1);
    }
    db->SetProgress(ProgressField::monthCounter, 40);
    const int32_t ruler = force.Get(ForceField::ruler);

    benchratio::Interleaved pair;
    double plan = 0, worst = 0;
    int64_t sink = 0;
    int64_t spoke = 0;
    for (auto _ : state) {
        ForgetAdvice(*db);
        auto t0 = Clock::now();
        spoke += RunAdvisorProposals(*db, kPlayer);
        auto t1 = Clock::now();
        sink += RecruitPass(*db, ruler);
        auto t2 = Clock::now();
        int32_t user = -1;
        sink += ChooseAdvisedSecretPlan(*db, kPlayer, &user) + user;
        auto t3 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
        plan += Seconds(t2, t3);
        worst += Seconds(t0, t1) + Seconds(t2, t3);
    }
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations());
    pair.Report(state, {.a = "round_us", .b = "pass_us", .scale = 1e6});
    state.counters["plan_us"] = plan / n * 1e6;
    state.counters["worst_round_us"] = worst / n * 1e6;
    state.counters["spoke"] = static_cast<double>(spoke);
}
BENCHMARK(BM_AdvisorRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

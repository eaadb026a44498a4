// The strategic AI on the 40-city world (12 forces, and a variant with 1000
// officers): the run of the largest force (enable, run, disable) and the runs
// of every force in turn order, each iteration restoring the database from an
// in-memory copy of its save blocks outside the timing; measured against a
// full relink of the same database in the same run, each iteration both runs and
// then the relink (bench/BenchRatio.h).
//
// largest_ms: the largest force's run; all_ms: every force; per_force_ms: the
// mean of one force; ratio_*: over the relink, the median of the rounds; longest_step_ms: the longest
// single algorithm run or district analysis (it bounds the gap between two
// frames); allocs_per_run: heap allocations (operator new) during one run of
// every force, after a first run that is not timed (records kept between
// runs take their room once, then); first_run_allocs: that first run's;
// new_units: the action units that run set up. Times are processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/District.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Army.h"
#include "data/records/Person.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/SharedQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/StrategyAlgo.h"
#include "tools/alloc/CountingNew.h"
#include "strategy/ai/war/WarAlgos.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/world/World.h"

namespace {

// Processor time of the program (one thread): a busy machine's preemptions
// do not count, so the longest step is the step's own work.
struct Clock {
    using time_point = std::clock_t;
    static time_point now() { return std::clock(); }
};
double Seconds(Clock::time_point a, Clock::time_point b) { return static_cast<double>(b - a) / CLOCKS_PER_SEC; }

int NoFrame() { return 0; }

struct AiBenchWorld {
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
    std::vector<uint8_t> start;
    std::vector<int32_t> forces;  // turn order
    int32_t largest = -1;

    explicit AiBenchWorld(int officers) {
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions options = StandardWorldOptions();
        if (officers > 0) options.officerCount = officers;
        const CWorldBuilder builder(options);
        builder.Build(*db);
        for (int f = 0; f < 40; ++f)
            if (CForce* force = db->GetForceElement().GetForce(static_cast<uint32_t>(f)))
                force->Set(ForceField::isPlayer, 0);
        db->ResetGameData();
        builder.ApplyBalance();
        // Past the officer moves' opening months.
        db->SetProgress(ProgressField::monthCounter, std::max(24, GetAdjustParamValue(122) + 1));
        start = SaveBodyBytes(*db);
        int32_t most = -1;
        for (int f = 0; f < 40; ++f) {
            CForce* force = FindForce(*db, f);
            if (!force) continue;
            forces.push_back(f);
            int32_t cities = 0, n = 0;
            CDistrict* const* districts = force->GetDistricts(&n);
            for (int32_t d = 0; districts && d < n && districts[d]; ++d) cities += districts[d]->GetCityCount();
            if (cities > most) {
                most = cities;
                largest = f;
            }
        }
        GetStrategyAiManager()->SetFrameStep(&NoFrame);
    }
    int32_t UnitsInUse() {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->GetCommand() != kActionUnitFree) ++n;
        }
        return n;
    }
    CForce* Force(int32_t f) { return db->GetForceElement().GetForce(static_cast<uint32_t>(f)); }
    void Reset() {
        RestoreSaveBody(*db, start);
        GetGame().SetGameState(0);
    }
    void RunForce(int32_t f) {
        StrategyAiManager* m = GetStrategyAiManager();
        EnableAllStrategyAlgos(m);
        RunStrategyAlgos(m, Force(f), nullptr);
        DisableAllStrategyAlgos(m);
    }
    // The longest single step of one force's run, stepped by hand.
    double LongestStep(int32_t f) {
        StrategyAiManager* m = GetStrategyAiManager();
        EnableAllStrategyAlgos(m);
        double longest = 0;
        int32_t n = 0;
        CForce* force = Force(f);
        CDistrict* const* districts = force->GetDistricts(&n);
        for (int32_t d = 0; districts && d < n && districts[d]; ++d) {
            auto t0 = Clock::now();
            PrepareDistrictAi(m, force);
            longest = std::max(longest, Seconds(t0, Clock::now()));
            for (const int32_t index : kAlgoPriorityTable) {
                CStrategyBaseAlgo* algo = m->GetEnabledAlgo(index);
                if (!algo) continue;
                t0 = Clock::now();
                RunStrategyAlgo(*algo, districts[d], nullptr);
                longest = std::max(longest, Seconds(t0, Clock::now()));
            }
        }
        DisableAllStrategyAlgos(m);
        return longest;
    }
};

void BM_StrategicAi(benchmark::State& state) {
    AiBenchWorld w(static_cast<int>(state.range(0)));
    benchratio::Interleaved largest, all;  // each against the relink of its round
    double longest = 0;
    int64_t allocations = 0;
    int32_t units = 0;
    w.Reset();
    const int32_t unitsBefore = w.UnitsInUse();
    // The first run of every force, outside the timing: what it allocates is
    // reserved once for the program's life, not per turn.
    const int64_t firstBefore = CountedAllocations();
    for (const int32_t f : w.forces) w.RunForce(f);
    const int64_t firstRun = CountedAllocations() - firstBefore;
    for (auto _ : state) {
        state.PauseTiming();
        w.Reset();
        state.ResumeTiming();
        auto t0 = Clock::now();
        w.RunForce(w.largest);
        largest.AddA(Seconds(t0, Clock::now()));

        state.PauseTiming();
        w.Reset();
        state.ResumeTiming();
        const int64_t before = CountedAllocations();
        t0 = Clock::now();
        for (const int32_t f : w.forces) w.RunForce(f);
        all.AddA(Seconds(t0, Clock::now()));
        allocations += CountedAllocations() - before;
        state.PauseTiming();
        units = w.UnitsInUse();
        state.ResumeTiming();

        t0 = Clock::now();
        w.db->RelinkGameData();
        const double relink = Seconds(t0, Clock::now());
        largest.AddB(relink);
        all.AddB(relink);
        largest.EndRound();
        all.EndRound();

        state.PauseTiming();
        w.Reset();
        for (const int32_t f : w.forces) longest = std::max(longest, w.LongestStep(f));
        state.ResumeTiming();
    }
    const double it = static_cast<double>(state.iterations());
    largest.Report(state, {.a = "largest_ms", .b = "relink_ms", .scale = 1e3, .ratio = "ratio_largest"});
    all.Report(state, {.a = "all_ms", .scale = 1e3, .ratio = "ratio_all"});
    state.counters["per_force_ms"] = all.MedianA() / static_cast<double>(std::max<std::size_t>(w.forces.size(), 1)) * 1e3;
    state.counters["longest_step_ms"] = longest * 1e3;
    state.counters["allocs_per_run"] = static_cast<double>(allocations) / it;
    state.counters["first_run_allocs"] = static_cast<double>(firstRun);
    state.counters["forces"] = static_cast<double>(w.forces.size());
    // Action units the run of every force set up (moves and postings): the run does work.
    state.counters["new_units"] = units - unitsBefore;
}
BENCHMARK(BM_StrategicAi)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Sortie stress: the largest force holds every other city of the grid (its
// first district), a second force the rest, so every city of the district
// borders the enemy; each holds plenty of troops and officers, so every city
// is a source. Timed: the district analysis and one sortie decision, against
// a full relink of the same database in the same run.
// sources: the district's cities; armies: the armies the decision launched.
void BM_SortieStress(benchmark::State& state) {
    AiBenchWorld w(0);
    CGameData& db = *w.db;
    CForce* own = w.Force(w.largest);
    int32_t other = -1;
    for (const int32_t f : w.forces)
        if (f != w.largest) other = f;
    CDistrict* const* ownDistricts = own->GetDistricts();
    const int32_t home = ownDistricts[0]->GetId();
    const int32_t enemy = w.Force(other)->GetDistricts()[0]->GetId();
    std::vector<int32_t> sources;
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = FindCity(db, c);
        if (!city) continue;
        const bool mine = (c % 8 + c / 8) % 2 == 0;
        city->Set(CityField::district, mine ? home : enemy);
        city->Set(CityField::troops, mine ? 200000 : 1000);
        city->Set(CityField::aiUnlockMonth, 0);
        if (mine) sources.push_back(c);
    }
    // The serving officers spread over the district's cities.
    std::size_t next = 0;
    for (uint32_t id = 0; id < 1000; ++id) {
        CPerson* p = db.GetPersonElement().GetPerson(id);
        if (!p || !p->IsValid() || p->Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Serving)) continue;
        if (static_cast<int32_t>(id) == own->Get(ForceField::ruler) || static_cast<int32_t>(id) == w.Force(other)->Get(ForceField::ruler))
            continue;
        const int32_t c = sources[next++ % sources.size()];
        p->Set(PersonField::location, c);
        p->Set(PersonField::district, home);
    }
    db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(home))->Set(DistrictField::food, 10000000);
    // Every city is a target city of the force; no treaty between the two.
    own->SetState(ForceStateField::goal, 0);
    for (CForce* f : {own, w.Force(other)})
        for (int32_t g = 0; g < 40; ++g) {
            f->SetCeasefireMonths(0, g);
            f->SetAllianceMonths(0, g);
        }
    // The world's own parameters are rebuilt by the next world; these hold for this case.
    for (const auto& [index, value] :
         std::initializer_list<std::pair<int, int32_t>>{{94, 1000}, {53, 6}, {111, 0}, {636, 1}, {96, 1000}, {93, 0}})
        SetAdjustParamValue(index, value);
    db.RelinkGameData();
    w.start = SaveBodyBytes(db);

    StrategyAiManager* m = GetStrategyAiManager();
    benchratio::Interleaved pair;  // A: the analysis and decision, B: the relink
    int32_t armies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Reset();
        CForce* force = w.Force(w.largest);
        CDistrict* district = force->GetDistricts()[0];
        EnableAllStrategyAlgos(m);
        state.ResumeTiming();
        auto t0 = Clock::now();
        PrepareDistrictAi(m, force);
        RunStrategyAlgo(*m->GetEnabledAlgo(kAlgoSortie), district, nullptr);
        pair.AddA(Seconds(t0, Clock::now()));
        state.PauseTiming();
        DisableAllStrategyAlgos(m);
        armies = 0;
        for (uint32_t a = 0; a < 42; ++a) armies += db.GetGunzeiElement().GetGunzei(a)->IsFree() ? 0 : 1;
        state.ResumeTiming();

        t0 = Clock::now();
        db.RelinkGameData();
        pair.AddB(Seconds(t0, Clock::now()));
        pair.EndRound();
    }
    pair.Report(state, {.a = "sortie_ms", .b = "relink_ms", .scale = 1e3, .ratio = "ratio_sortie"});
    state.counters["sources"] = static_cast<double>(sources.size());
    state.counters["armies"] = armies;
}
BENCHMARK(BM_SortieStress)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

// An AI turn allocates nothing: every algorithm and every district analysis of
// every force's run on the standard world (and on its 1000-officer variant)
// is counted by a replaced operator new. This executable replaces the global
// allocation functions, so it holds no other tests.
//
// A first run of every force comes before the counted one, so buffers that
// are reserved once and kept (a static work record) do not count; what is
// counted is what a run takes again each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/StrategyAlgo.h"
#include "tools/alloc/CountingNew.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

int NoFrame() { return 0; }

struct Case {
    const char* name;
    int officers;  // 0: the standard world's own
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AiAllocations : public RelinkedWorld, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        InstallWorldRules();
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions options = StandardWorldOptions();
        if (GetParam().officers > 0) options.officerCount = GetParam().officers;
        BuildWorld(options, true);
        CWorldBuilder(options).ApplyBalance();
        // Past the opening months of every algorithm.
        db->SetProgress(ProgressField::monthCounter, 240);
        BuildAiManager(&manager_);
        manager_.SetFrameStep(&NoFrame);
        old_ = SetStrategyAiManager(&manager_);
        GetGame().SetGameState(0);
    }
    void TearDown() override {
        SetStrategyAiManager(old_);
        SetAiCityWorkTables({}, {}, {});
        RelinkedWorld::TearDown();
    }

    // Every force's run stepped by hand; counts[i] gets the allocations of
    // algorithm i, counts[kStrategyAlgoCount] those of the district analyses.
    void RunEveryForce(std::vector<int64_t>& counts) {
        counts.assign(kStrategyAlgoCount + 1, 0);
        for (int32_t f = 0; f < 40; ++f) {
            CForce* force = FindForce(*db, f);
            if (!force) continue;
            EnableAllStrategyAlgos(&manager_);
            int32_t n = 0;
            CDistrict* const* districts = force->GetDistricts(&n);
            for (int32_t d = 0; districts && d < n && districts[d]; ++d) {
                int64_t before = CountedAllocations();
                PrepareDistrictAi(&manager_, force);
                counts[kStrategyAlgoCount] += CountedAllocations() - before;
                for (const int32_t index : kAlgoPriorityTable) {
                    CStrategyBaseAlgo* algo = manager_.GetEnabledAlgo(index);
                    if (!algo) continue;
                    before = CountedAllocations();
                    RunStrategyAlgo(*algo, districts[d], nullptr);
                    counts[static_cast<std::size_t>(index)] += CountedAllocations() - before;
                }
            }
            DisableAllStrategyAlgos(&manager_);
        }
    }
    // Every force's run as the turn makes it (the manager's own loop, frame
    // pump and state checks included), in id order; the allocations it made.
    int64_t RunEveryForceThroughTheManager() {
        const int64_t before = CountedAllocations();
        for (int32_t f = 0; f < 40; ++f) {
            CForce* force = FindForce(*db, f);
            if (!force) continue;
            EnableAllStrategyAlgos(&manager_);
            RunStrategyAlgos(&manager_, force, nullptr);
            DisableAllStrategyAlgos(&manager_);
        }
        return CountedAllocations() - before;
    }
    int32_t ArmiesInUse() {
        int32_t n = 0;
        for (uint32_t a = 0; a < 42; ++a) n += db->GetGunzeiElement().GetGunzei(a)->IsFree() ? 0 : 1;
        return n;
    }

    StrategyAiManager manager_;
    StrategyAiManager* old_ = nullptr;
};

TEST_P(AiAllocations, EveryForcesRunAllocatesNothing) {
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    std::vector<int64_t> counts;
    RunEveryForce(counts);
    ASSERT_TRUE(RestoreSaveBody(*db, start));
    RunEveryForce(counts);
    // The run did the work whose lists would allocate: armies left, units set up.
    EXPECT_GT(ArmiesInUse(), 0);
    EXPECT_NE(SaveBodyBytes(*db), start);
    EXPECT_EQ(counts[kStrategyAlgoCount], 0) << "district analysis";
    for (int32_t i = 0; i < kStrategyAlgoCount; ++i) EXPECT_EQ(counts[static_cast<std::size_t>(i)], 0) << "algorithm " << i;
}

// The same through the manager's run, as the benchmark counts it: the kept
// records (the punishment batch's tables among them) take their room in the
// first run only; the next run from the same state takes none.
TEST_P(AiAllocations, EveryForcesManagedRunAllocatesNothingAfterTheFirst) {
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    RunEveryForceThroughTheManager();
    ASSERT_TRUE(RestoreSaveBody(*db, start));
    GetGame().SetGameState(0);
    EXPECT_EQ(RunEveryForceThroughTheManager(), 0);
    // The run did the work whose lists would allocate.
    EXPECT_GT(ArmiesInUse(), 0);
    EXPECT_FALSE(SaveBodyBytes(*db) == start);
}

INSTANTIATE_TEST_SUITE_P(Worlds, AiAllocations,
                         ::testing::Values(Case{"Standard", 0}, Case{"ThousandOfficers", 1000}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

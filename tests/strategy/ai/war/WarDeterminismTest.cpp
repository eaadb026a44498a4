// The war decisions of every force of the standard world, run twice from one
// saved state, launch the same armies and leave byte-equal save bodies.
#include <gtest/gtest.h>

#include "frame/Game.h"
#include "rules/core/SharedQueries.h"
#include "strategy/ai/AiManager.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/ai/AiWorld.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

class WarDeterminism : public AiWorld {
protected:
    WarDeterminism() : AiWorld(40) {}
    void SetUp() override {
        AiWorld::SetUp();
        BuildAiManager(&manager);
        manager.SetFrameStep(&NoFrame);
        // Only the war algorithms run.
        for (int32_t i = 0; i < kStrategyAlgoCount; ++i)
            if (i != kAlgoSortie && i != kAlgoPunitiveWar) manager.SetAlgo(i, nullptr);
        db->SetProgress(ProgressField::monthCounter, 24);
        GetGame().SetGameState(0);
    }
    // Forces run in ascending id order, so a later one decides with the armies of the earlier ones
    // already on the map; ids without a force are skipped.
    void RunAllForces() {
        for (int32_t f = 0; f < 40; ++f)
            if (CForce* force = FindForce(*db, f)) RunAiTurnAlgos(&manager, force, nullptr);
    }
    int CountArmies() {
        int n = 0;
        for (uint32_t a = 0; a < 42; ++a) n += db->GetGunzeiElement().GetGunzei(a)->IsFree() ? 0 : 1;
        return n;
    }
};

TEST_F(WarDeterminism, TwoRunsFromOneStateGiveTheSameSaveBody) {
    // The three overrides are named locals, so they stay in scope through both runs.
    ParamScope opening(111, 0);
    ParamScope pause(94, 1000);
    ParamScope units(53, 6);
    const std::vector<uint8_t> start = SaveBody();
    ASSERT_EQ(CountArmies(), 0);
    RunAllForces();
    const int armies = CountArmies();
    // Two runs that launched nothing would match trivially, so at least one army must exist.
    EXPECT_GT(armies, 0);
    const std::vector<uint8_t> first = SaveBody();
    // Only the save body goes back; the manager is not rebuilt, so anything it kept from the first
    // run is carried into the second.
    RestoreBody(start);
    RunAllForces();
    EXPECT_EQ(CountArmies(), armies);
    const std::vector<uint8_t> second = SaveBody();
    ASSERT_EQ(first.size(), second.size());
    // An index equal to the size means no byte differs.
    const std::size_t firstDiff = FirstDifferentByte(first, second);
    EXPECT_EQ(firstDiff, first.size()) << "the bodies differ from byte " << firstDiff;
}

}  // namespace

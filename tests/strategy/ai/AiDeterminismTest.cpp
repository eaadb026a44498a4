// The strategic AI of every force, run twice from one saved state of the
// standard world, leaves byte-equal save bodies, and the run changes the
// state (so the comparison has something to compare).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/core/SharedQueries.h"
#include "strategy/ai/AiEvaluations.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/ai/AiWorld.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/campaign/DerivedLists.h"

namespace {

class AiDeterminism : public AiWorld {
protected:
    AiDeterminism() : AiWorld(40) {}
    void SetUp() override {
        AiWorld::SetUp();
        // The program's rules, whatever earlier tests left installed (the
        // world's rule-hook scope puts the previous ones back afterwards).
        InstallGameRules();
        InstallStrategyRules();
        BuildAiManager(&manager);
        manager.SetFrameStep(&NoFrame);
        db->SetProgress(ProgressField::monthCounter, 24);
        GetGame().SetGameState(0);
    }
    // Every living force's AI turn in id order, twice over (the second round
    // starts from what the first left).
    void RunAllForces() {
        for (int round = 0; round < 2; ++round)
            for (int32_t f = 0; f < 40; ++f)
                if (CForce* force = FindForce(*db, f)) RunAiTurnAlgos(&manager, force, nullptr);
    }
};

TEST_F(AiDeterminism, TwoRunsFromOneStateGiveTheSameSaveBody) {
    ParamScope opening(122, 0);
    const std::vector<uint8_t> start = SaveBody();
    RunAllForces();
    const std::vector<uint8_t> first = SaveBody();
    const std::vector<std::string> firstUnits = ListUnits();
    EXPECT_FALSE(first == start);
    // What the run kept step by step (rosters, district lists, plan effects)
    // is what the restore below rebuilds from the records.
    for (const std::string& d : DescribeListDifferences(CaptureDerivedLists(*db, false), CaptureRebuiltLists(*db, false)))
        ADD_FAILURE() << "kept and rebuilt " << d;
    RestoreBody(start);
    RunAllForces();
    const std::vector<uint8_t> second = SaveBody();
    const std::vector<std::string> secondUnits = ListUnits();
    EXPECT_EQ(firstUnits.size(), secondUnits.size());
    for (std::size_t i = 0; i < std::min(firstUnits.size(), secondUnits.size()); ++i) EXPECT_EQ(firstUnits[i], secondUnits[i]) << "unit line " << i;
    ASSERT_EQ(first.size(), second.size());
    const std::size_t firstDiff = FirstDifferentByte(first, second);
    EXPECT_EQ(firstDiff, first.size()) << "the bodies differ from byte " << firstDiff;
}

// Past the rewards' opening months (parameter 109) the rewards hand store
// treasures to officers, and who may get one depends on what he already holds
// (his treasure chain). A run from a restored state must see the chains of the
// restored owners, not those the run before left: the same state, the same
// game, however often it is restored.
TEST_F(AiDeterminism, RunsPastTheRewardsOpeningGiveTheSameSaveBody) {
    ParamScope opening(122, 0);
    db->SetProgress(ProgressField::monthCounter, std::max(GetAdjustParamValue(109), 0) + 1);
    ASSERT_TRUE(IsPastOpeningMonths(*db, GetAdjustParamValue(109)));
    // Every held treasure goes to the store of its holder's force, so the
    // rewards have treasures to hand out.
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        CItem& item = *db->GetItemElement().Slot(i);
        const CPerson* owner = FindPerson(*db, item.GetOwnerId());
        if (!item.IsValid() || !owner || owner->GetForceId() < 0) continue;
        const int32_t force = owner->GetForceId();
        item.SetOwner(-1);
        item.Set(ItemField::ownerForceId, force);
    }
    const std::vector<uint8_t> start = SaveBody();
    auto storeOwners = [&] {
        std::vector<int32_t> owners;
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) owners.push_back(db->GetItemElement().Slot(i)->GetOwnerId());
        return owners;
    };
    const std::vector<int32_t> startOwners = storeOwners();
    std::vector<std::vector<uint8_t>> bodies;
    for (int run = 0; run < 3; ++run) {
        RestoreBody(start);
        GetGame().SetGameState(0);
        RunAllForces();
        bodies.push_back(SaveBody());
        // The rewards ran: some treasure changed hands.
        EXPECT_NE(storeOwners(), startOwners) << "run " << run;
    }
    for (std::size_t r = 1; r < bodies.size(); ++r) {
        ASSERT_EQ(bodies[r].size(), bodies[0].size());
        const std::size_t diff = FirstDifferentByte(bodies[0], bodies[r]);
        EXPECT_EQ(diff, bodies[0].size()) << "run " << r << " differs from the first from byte " << diff;
    }
}

}  // namespace

// The unit layers of the kept marks (committed by parts, spread by counts)
// against the full forms (every cell cleared and spread every tick) in whole
// battles: every layer byte of every cell, and the rest of the battle, tick by
// tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/battle/BattleDeepHash.h"
#include "tests/battle/SceneKit.h"
#include "battle/field/GroundGrid.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitManager.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/BattleMaps.h"

namespace {

using namespace battle;

// Plays each battle twice from the same set-up and script, once with the full layers and once with
// the kept marks, and compares the two runs tick by tick. Play switches the unit manager's layer
// mode after the battle has started, since the manager is taken from the running harness, then
// stores one deep hash per tick. Both runs share one harness, so Play puts the mode back, releases
// the battle and empties the script before it returns.
class UnitLayersTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }

    struct Played {
        std::vector<uint64_t> hashes;
        uint64_t byParts = 0;
    };

    Played Play(bool fullLayers, const HarnessOptions& o, const std::vector<ScriptedCommand>& script, int32_t ticks) {
        Played p;
        // Both runs start from the same clock value, so time cannot make their hashes differ.
        platform::VirtualClockScope clock(424242);
        // A failed start returns no hashes, which the test's minimum count then rejects.
        if (!battle::test::StartBattle(*harness, *setup, script, o, true, entries)) return p;
        UnitManager& m = harness->Units();
        m.UseFullGridLayers(fullLayers);
        const CBtlGroundGrid* grid = m.Context().grid;
        const uint64_t byParts = grid ? grid->MarkCommits().byParts : 0;
        for (int32_t t = 0; t < ticks; ++t) {
            const bool going = harness->Tick() == 1;
            // Hashed before the end check, so the tick that ends the battle is compared too.
            p.hashes.push_back(battle::test::DeepHash(*harness));
            if (!going) break;
        }
        p.byParts = grid ? grid->MarkCommits().byParts - byParts : 0;
        m.UseFullGridLayers(false);
        harness->Release();
        harness->SetScript({});
        return p;
    }
    std::vector<BattleUnitEntry> entries;
};

struct LayersRow {
    const char* what;
    int32_t quick, ai;
    bool charge;
    int32_t ticks;
};

const LayersRow kLayersRows[] = {
    {"AI against AI, all slots", 0, 1, false, 700},
    {"AI against AI, all slots, quick", 1, 1, false, 500},
    {"scripted charge, all slots", 0, 0, true, 700},
};

TEST_F(UnitLayersTest, KeptMarksMatchTheFullGridLayersEveryTick) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    for (const LayersRow& row : kLayersRows) {
        HarnessOptions o;
        o.quick = row.quick;
        o.ai = row.ai;
        if (row.ai == 0) o.firstRulerSlot = 0;
        std::vector<ScriptedCommand> script;
        if (row.charge) {
            script.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
            // The cast is needed because 0xFFFF0000 does not fit int32_t, and braces refuse the
            // narrowing.
            script.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}});
            script.push_back({40, 0, kCmdCharge, {0x0000FFFE, 16, 0}});
            script.push_back({40, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}});
        }
        const Played full = Play(true, o, script, row.ticks);
        const Played kept = Play(false, o, script, row.ticks);
        ASSERT_GT(full.hashes.size(), 100u) << row.what;
        // Equal lengths also keep the index into kept.hashes in range below.
        ASSERT_EQ(full.hashes.size(), kept.hashes.size()) << row.what;
        for (std::size_t t = 0; t < full.hashes.size(); ++t)
            ASSERT_EQ(full.hashes[t], kept.hashes[t]) << row.what << ": first difference at tick " << t;
        // Zero here shows the full run really took the other path; otherwise equal hashes would
        // prove nothing.
        EXPECT_EQ(full.byParts, 0u) << row.what;
        // With 700 hashes, more than 70 commits by parts are required.
        EXPECT_GT(kept.byParts, kept.hashes.size() / 10) << row.what << ": moving marks are committed by parts";
    }
}

}  // namespace

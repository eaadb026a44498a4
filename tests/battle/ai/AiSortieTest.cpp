// The computer's defence goes out against an attacker it far outnumbers: a
// foreign tribe's small army that holds on to an outer line of a sample
// battlefield is beaten long before the clock, which would give it the
// battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/ai/AiData.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace {

using namespace battle;

class AiSortieTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // The sample world's balance, as the program runs it.
        for (int i = 0; i < kAdjustParamCount; ++i) Param(i, builder->BalanceParams()[static_cast<std::size_t>(i)]);
        resources.data = SampleBattleResources();
    }

    struct Outcome {
        bool started = false;
        int32_t ticks = 0;
        int32_t endReason = -1;
        std::array<int32_t, 2> winner{};
        int32_t sortie = -1;  // the first tick a defender's order aims at the attackers' camp
    };

    // A war battle on a map code fought by the computer on both sides (the
    // player commands no unit): the tribe's army is its leader's unit alone.
    Outcome Fight(int32_t code, int32_t tribeTroops, int64_t defenders, int32_t defenderReserve) {
        BattleSetup s = *setup;
        s.mapCode = code;
        s.foreignAttacker = 1;
        for (int32_t e = 1; e < 60; ++e)
            if (s.entries[e].used == 1) InitBattleUnitEntry(s.entries[e]);
        s.entries[0].troops = tribeTroops;
        s.reserveTroops[0] = 0;
        int64_t have = 0;
        for (int32_t e = 60; e < 120; ++e)
            if (s.entries[e].used == 1) have += s.entries[e].troops;
        for (int32_t e = 60; e < 120; ++e)
            if (s.entries[e].used == 1) s.entries[e].troops = static_cast<int32_t>(std::min<int64_t>(32767, s.entries[e].troops * defenders / have));
        s.reserveTroops[1] = defenderReserve;
        harness->Ai().SetLevelOverride(2);
        HarnessOptions o;
        o.ai = 1;
        Outcome r;
        if (harness->Start(s, o) != 1) return r;
        r.started = true;
        const CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[0];
        for (int32_t t = 0; t < kClockTicks + 200; ++t) {
            const bool going = harness->Tick() == 1;
            for (int32_t slot = 0; slot < kUnitSlots && r.sortie < 0; ++slot)
                if (const CUnitFormation* u = harness->Units().GetActiveUnit(slot); u && u->side == 1 && camp && u->OrderTarget() == camp)
                    r.sortie = S().tickCount;
            if (!going) break;
        }
        r.ticks = S().tickCount;
        r.endReason = Scene().endReason;
        r.winner = S().winner;
        harness->Release();
        return r;
    }

    static constexpr int32_t kClockTicks = 9000;  // the war battle's fifteen minutes, in ticks of 100 ms
};

int32_t FirstMapCodeOf(world::BattleDesign d) {
    for (int32_t code = 0; code < 45; ++code)
        if (code != 14 && world::DesignOfTerrain(GetTerrainNumber(code)) == d) return code;
    return -1;
}

// A defender of 28,431 troops and 5,000 in reserve against a tribe's 250,
// on each design of the sample battlefields. The tribe goes for the
// defenders' outer line and holds on there; the defenders beat it within the
// first quarter of the clock: in the castle by falling on it, elsewhere by
// going out against its camp, which holds no reserve. (The camp let its units out only once the attacker stood
// at the first line round it, so over the pass and the river, where the
// tribe held an outer line to the end, the defenders stayed at home and the
// tribe won by the clock.)
TEST_F(AiSortieTest, AFarStrongerDefenderBeatsATribesSmallArmyLongBeforeTheClock) {
    struct Row {
        const char* name;
        world::BattleDesign design;
        bool outAgainstCamp;  // the defenders win by striking the tribe's camp
    };
    const Row rows[] = {
        {"the mountain pass", world::BattleDesign::Pass, true},
        {"the river", world::BattleDesign::River, true},
        {"the open field", world::BattleDesign::Field, true},
        {"the castle", world::BattleDesign::Castle, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t code = FirstMapCodeOf(row.design);
        ASSERT_GE(code, 0);
        const Outcome o = Fight(code, 250, 28431, 5000);
        ASSERT_TRUE(o.started) << "map " << code;
        EXPECT_NE(o.endReason, kEndByTime) << "map " << code << ": the tribe won by the clock";
        EXPECT_EQ(o.winner, (std::array<int32_t, 2>{0, 1})) << "map " << code << ", ended at tick " << o.ticks;
        EXPECT_LT(o.ticks, kClockTicks / 4) << "map " << code;
        if (row.outAgainstCamp) {
            EXPECT_GE(o.sortie, 0) << "map " << code << ": no defender went for the tribe's camp";
        }
    }
}

// The sample data opens the defenders' camp, for their going out, in phase 0
// and in every phase beyond the defender's first line as the battle's
// analysis finds it (map 39's defender counts two lines), and nowhere else:
// checked against the analysis on one map code of every layout record.
TEST_F(AiSortieTest, TheCampOpensInPhaseZeroAndBeyondTheFirstLine) {
    std::vector<int32_t> records;
    for (int32_t code = 0; code < 50; ++code) {
        if (code == 14) continue;
        const int32_t record = AiRecordIndex(code);
        if (std::find(records.begin(), records.end(), record) != records.end()) continue;
        records.push_back(record);
        const CBtlAlgoMapInfo* map = StartWithTheFieldsPicture(code);
        ASSERT_NE(map, nullptr) << "map " << code;
        ASSERT_TRUE(map->points[0].valid) << "map " << code;
        EXPECT_GE(map->phaseCount, 3) << "map " << code;
        for (int32_t k = 0; k < kAiPhases; ++k) {
            const bool open = k == 0 || (k > map->defenderFirstPhase && k < map->phaseCount);
            EXPECT_EQ(map->points[0].open[static_cast<std::size_t>(k)] != 0, open)
                << "map " << code << " phase " << k << ", the first line " << map->defenderFirstPhase;
        }
        harness->Release();
    }
    EXPECT_EQ(records.size(), 31u);  // every record but map 14's, which is fought nowhere
}

}  // namespace

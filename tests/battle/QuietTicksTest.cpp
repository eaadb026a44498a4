// Quiet ticks: what an idle battle still changes from tick to tick, and the
// skipped ticks checked against the full ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "SceneKit.h"
#include "battle/core/BattleState.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/QuietTicks.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"

namespace {

using namespace battle;

// Starts a battle with the unit slots filled, runs up to 600 ticks and prints what it finds. One
// test diffs each tick's snapshot against the one before and groups the changes by place; the
// other switches on the check of skipped ticks and prints its counters. Both go through Start,
// which must succeed before the unit manager is used, and that start is the one thing they assert.
class QuietTicksTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }
    // Starts the battle; with fill every empty slot gets a copy of a first unit at its side's first unit.
    bool Start(const HarnessOptions& options, bool fill) {
        if (!harness->Start(*setup, options)) return false;
        UnitManager& m = harness->Units();
        if (fill) {
            entries.clear();
            // AddUnit gets the address of an element, so the list is finished before the first
            // add: a later push_back could move the elements. As a member it also outlasts this
            // call.
            for (int32_t slot = 0; slot < kUnitSlots; ++slot) entries.push_back(setup->entries[slot % 2 == 0 ? 0 : 60]);
            for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
                const int32_t side = slot >> 4;
                // Slots in use are left as the setup placed them, and a refused add is skipped.
                // Slot 27 gives side 1 and the fourth argument 1 * 10 + (3 & 1) = 11.
                if (m.GetActiveUnit(slot) ||
                    !m.AddUnit(slot, &entries[static_cast<std::size_t>(slot)], side, side * 10 + ((slot >> 3) & 1), false))
                    continue;
                if (const CUnitFormation* first = m.GetActiveUnit(side * 16))
                    m.GetActiveUnit(slot)->PlaceAt(first->position, {32768, 0}, false);
            }
        }
        return true;
    }
    std::vector<BattleUnitEntry> entries;
};

TEST_F(QuietTicksTest, MeasureIdleChanges) {
    platform::VirtualClockScope clock(424242);
    HarnessOptions o;
    o.quick = 1;
    ASSERT_TRUE(Start(o, true));
    UnitManager& m = harness->Units();
    BattleSnapshot last, now;
    std::map<std::string, std::vector<int32_t>> seen;
    for (int32_t t = 0; t < 600; ++t) {
        if (harness->Tick() != 1) break;
        TakeBattleSnapshot(m, now, true);
        // The first tick has no earlier snapshot to compare with.
        if (t > 0)
            for (const SnapshotChange& c : DiffBattleSnapshots(last, now)) {
                std::string key = c.part.what;
                key += " +" + std::to_string(c.first) + "/" + std::to_string(c.size);
                seen[key].push_back(S().tickCount);
                // The tick is already counted here, so this describes a key's first two sightings,
                // and those only after t = 300.
                if (t > 300 && seen[key].size() < 3) std::printf("tick %d: %s\n", S().tickCount, DescribeChange(c).c_str());
            }
        // After the swap the newest snapshot is in last, which the size totals below rely on.
        std::swap(last, now);
    }
    std::map<std::string, std::size_t> sizes;
    for (const SnapshotPart& p : last.parts) sizes[p.what] += p.size;
    for (const auto& [k, n] : sizes) std::printf("size %s %zu\n", k.c_str(), n);
    for (const auto& [k, ticks] : seen)
        std::printf("%-40s n=%zu first=%d last=%d\n", k.c_str(), ticks.size(), ticks.front(), ticks.back());
}

}  // namespace

namespace {
TEST_F(QuietTicksTest, ProbeStats) {
    platform::VirtualClockScope clock(424242);
    HarnessOptions o;
    o.quick = 1;
    ASSERT_TRUE(Start(o, true));
    UnitManager& m = harness->Units();
    m.VerifyQuietTicks(true);
    for (int32_t t = 0; t < 600; ++t)
        if (harness->Tick() != 1) break;
    const QuietTickStats& st = m.QuietStats();
    std::printf("quiet %llu entries %llu probes %llu verified %llu failures %llu %s\n",
                (unsigned long long)st.quietTicks, (unsigned long long)st.entries, (unsigned long long)st.probes,
                (unsigned long long)st.verified, (unsigned long long)st.failures, st.firstFailure.c_str());
}
}  // namespace

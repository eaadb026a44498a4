// Showing the practice hints and running their events allocate nothing: counted
// by a replaced operator new, so this executable holds no other tests.
#include <gtest/gtest.h>

#include "battle/core/BattleDirections.h"
#include "battle/setup/PracticeHints.h"
#include "tools/alloc/CountingNew.h"

using namespace battle;

namespace {

TEST(PracticeHintAllocation, ShowHintAndTheEventsAllocateNothing) {
    BattleState s;
    s.practice = 1;
    s.guidance = 1;
    RecordingBattleDirections d;
    d.posted.reserve(256);
    const int64_t before = CountedAllocations();
    for (int32_t h = 0; h < kHintCount; ++h) ShowHint(s, &d, h, 7);
    for (int32_t course = 0; course < 3; ++course) {
        s.practiceType = course;
        s.hintEventRun.fill(0);
        s.hintsShown = {};
        for (int32_t e = 0; e < kHintEventWords; ++e) RunHintEvent(s, &d, static_cast<HintEvent>(e), {1024, 2048});
    }
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_GT(d.posted.size(), 79u) << "the hints were posted";
}

}  // namespace

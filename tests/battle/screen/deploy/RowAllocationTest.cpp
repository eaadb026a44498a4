// The deployment rows allocate nothing once made: layouts that slide ten rows about, the
// frames that carry the slides to their ends and the chooser's tints, counted by a replaced
// operator new and by the rows' own allocator. This executable replaces the global
// allocation functions, so it holds no other tests.
#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/screen/deploy/DeployRowsKit.h"
#include "tools/alloc/CountingNew.h"

using namespace battle;
using namespace battle::deploy;
using namespace deploytest;

namespace {

class RowAllocations : public DeployWorld {};

TEST_F(RowAllocations, SlidesFramesAndTintsOfTenRowsAllocateNothing) {
    std::vector<CUnitFormation*> all = Units(32);
    ASSERT_FALSE(all.empty());
    std::vector<LocateRowUnit> units;
    for (std::size_t k = 0; k < kLocateRowCount; ++k) units.push_back({all[k % all.size()], k % 3 == 0});
    LocateRows rows{};
    LocateRowsSetup s;
    s.allocator = &heap;
    s.parent = root.get();
    s.idBase = 1024;
    s.priority = 0x20000 + 12;
    s.readout = &readout;
    ASSERT_EQ(CreateUnitViews(rows, s, units), kLocateRowCount);
    const int64_t before = CountedAllocations();
    const std::size_t liveBefore = heap.GetLiveCount();
    for (int32_t layout = 0; layout < 30; ++layout) {
        // Each layout sends every row to another panel row; a few frames pass between layouts,
        // so some slides are cut short and start again from where the rows stand.
        for (int32_t k = 0; k < kLocateRowCount; ++k) {
            const VxRect to = LocateRowRect((k + layout) % kLocateRowCount);
            rows[static_cast<std::size_t>(k)]->StartMove(to.x, to.y);
            rows[static_cast<std::size_t>(k)]->SetTint((k + layout) % 2 ? kRowTintSelected : kRowTintNeutral);
        }
        for (int32_t frame = 0; frame < 4 + layout % 40; ++frame) root->OnFrame(16);
    }
    for (int32_t frame = 0; frame < 40; ++frame) root->OnFrame(16);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(heap.GetLiveCount(), liveBefore);
    // The slides did their work: every row ended at its last target.
    for (int32_t k = 0; k < kLocateRowCount; ++k) {
        const VxRect to = LocateRowRect((k + 29) % kLocateRowCount);
        EXPECT_FALSE(rows[static_cast<std::size_t>(k)]->Moving()) << k;
        EXPECT_EQ(rows[static_cast<std::size_t>(k)]->Position().y, to.y) << k;
    }
    DestroyUnitViews(rows, &heap);
}

}  // namespace

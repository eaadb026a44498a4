// A re-layout of the deployment panels allocates nothing: hovering every
// position in turn and moving units between positions (each layout followed by
// a drawn frame), counted by a replaced operator new. This executable replaces
// the global allocation functions, so it holds no other tests.
#include <gtest/gtest.h>

#include <vector>

#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/screen/deploy/DeployKit.h"
#include "tools/alloc/CountingNew.h"

namespace battle::deploy {
namespace {

class DeployAllocations : public WidgetHarness {};

TEST_F(DeployAllocations, HoverAndMoveRelayoutsAllocateNothing) {
    WidgetImageFolder folder;
    kit::AddDeploymentSets(folder);
    ASSERT_TRUE(folder.Start());
    ASSERT_EQ(LoadImageSet(194), 1);
    zngl::CHeapAllocator heap;
    {
        CView parent;
        parent.Setup(&heap, 0, 0x100, {0, 72, 1024, 432}, nullptr);
        LegendParams params;
        params.parent = &parent;
        params.dialogOrigin = {0, 72};
        params.priority = 0x100;
        DeploymentLegend legend;
        CreateDeploymentLegend(legend, &heap, params);
        ConnectorDots* dots = CreateConnectorDots(&heap, &parent, params.priority);
        ASSERT_NE(dots, nullptr);
        std::array<VxRect, 8> markers{};
        const VxPoint at[7] = {{268, 333}, {696, 65}, {352, 147}, {479, 64}, {445, 314}, {644, 139}, {300, 240}};
        for (int i = 0; i < 7; ++i) markers[static_cast<std::size_t>(i)] = {at[i].x, at[i].y, 72, 64};
        const std::array<bool, 8> marked{true, true, true, true, true, true, true, false};
        const std::array<int32_t, 8> order = SortPanelOrder(markers, marked);
        std::array<PanelEntry, 10> entries{};
        for (int k = 0; k < 10; ++k) entries[static_cast<std::size_t>(k)] = {1 + k % 6, k != 9};
        entries[9].position = kReservePosition;
        PanelLayout out;
        LayoutDeploymentPanels(entries, order, -1, markers, {0, 72}, true, legend, *dots, out);
        Step();
        // Hovering the markers in turn, from the first hover on.
        int64_t hovers = 0;
        for (int round = 0; round < 27; ++round) {
            const int64_t before = CountedAllocations();
            LayoutDeploymentPanels(entries, order, round % 9 - 1, markers, {0, 72}, true, legend, *dots, out);
            hovers += CountedAllocations() - before;
            Step();
        }
        EXPECT_EQ(hovers, 0);
        // The display's own frame work is not the layout's: only the layouts are counted,
        // on a second pass, once the display's change lists have grown to what 4,800 dots
        // moving at once ask of them.
        const std::array<PanelEntry, 10> start = entries;
        int64_t counted = 0;
        for (int pass = 0; pass < 2; ++pass) {
            entries = start;
            for (int round = 0; round < 60; ++round) {
                const int32_t hovered = round % 9 - 1;
                if (round % 5 == 4) entries[static_cast<std::size_t>(round % 9)].position = 1 + round % 7;
                const int64_t before = CountedAllocations();
                LayoutDeploymentPanels(entries, order, hovered, markers, {0, 72}, true, legend, *dots, out);
                if (pass == 1) counted += CountedAllocations() - before;
                Step();
            }
        }
        EXPECT_EQ(counted, 0);
        EXPECT_EQ(out.rowsUsed, 10);
        DestroyConnectorDots(&heap, dots);
        EXPECT_EQ(dots, nullptr);
        DestroyDeploymentLegend(legend);
    }
    ReleaseImageSet(194);
}

}  // namespace
}  // namespace battle::deploy

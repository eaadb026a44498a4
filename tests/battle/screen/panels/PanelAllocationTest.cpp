// The panels and gauges allocate nothing once drawn: 600 frames of hovering
// panels in and out and of both gauges flowing, flashing on held-count
// changes and taking new values, counted by a replaced operator new. This
// executable replaces the global allocation functions, so it holds no other
// tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/BattleState.h"
#include "battle/screen/panels/ObjectPanels.h"
#include "battle/screen/panels/TacticGauge.h"
#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/screen/panels/PanelTestKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/alloc/CountingNew.h"

namespace battle::screen::panel_alloc_test {
namespace {

class PanelAllocations : public WidgetHarness {};

TEST_F(PanelAllocations, SixHundredFramesOfPanelsAndGaugesAllocateNothing) {
    ReleaseDigitFonts();
    WidgetImageFolder folder;
    std::vector<restools::Image> low;
    for (int32_t id = 2707; id <= 2954; ++id) {
        if (id == 2707) low.push_back(SolidPicture(340, 24, 0xFF202020u));
        else if (id >= 2709 && id <= 2711) low.push_back(SolidPicture(340, 26, 0x80FFFFFFu));
        else if (id == 2716) low.push_back(SolidPicture(692, 28, 0xFF000000u));
        else if (id <= 2720) low.push_back(SolidPicture(20, 12, 0xFF4080C0u));
        else if (id == 2857) low.push_back(SolidPicture(16, 6, 0xFF4080C0u));
        else if (id >= 2923) low.push_back(SolidPicture(64, 28, 0xFFE0C060u));
        else low.push_back(SolidPicture(1, 1, 0));
    }
    folder.AddSet(157, 2707, std::move(low));
    folder.AddSet(196, 3859, {SolidPicture(24, 10, 0xFFE0C060u)});
    std::vector<restools::Image> panels;
    for (int32_t id = 3775; id <= 3820; ++id) panels.push_back(SolidPicture(id <= 3789 ? 130 : 92, 20, 0xFF506070u));
    folder.AddSet(kPanelImageSet, 3775, std::move(panels));
    folder.AddResource(kDigitFontResource, panel_kit::NumberedDigitFonts());
    ASSERT_TRUE(folder.Start());
    ASSERT_EQ(LoadImageSet(157), 1);
    ASSERT_EQ(LoadImageSet(196), 1);
    zngl::CHeapAllocator heap;
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    {
        BattleState s;
        s.reservePool = {5000, 7000};
        CView windows[2];
        TacticGauge gauges[2];
        for (int32_t side = 0; side < 2; ++side) {
            windows[side].Setup(&heap, 0, 100, {side * 400, 300, 536, 155}, nullptr);
            const VxPoint at = side == 0 ? kGaugeFullAt : kGaugeCompactAt;
            ASSERT_EQ(gauges[side].Create(&heap, &windows[side], side == 0, at.x, at.y, kGaugeBasePriority), 1);
            gauges[side].SetHeldCount(2, false);
            gauges[side].SetVisible(true);
        }
        CFortInfo fort;
        CHeadQurterInfo hq;
        hq.Bind(&s);
        ASSERT_EQ(fort.Create(&heap, 0, 1, 0x55u), 1);
        ASSERT_EQ(hq.Create(1, &heap, 1, 0), 1);
        const int64_t before = CountedAllocations();
        for (int32_t frame = 0; frame < 600; ++frame) {
            for (int32_t side = 0; side < 2; ++side) {
                TacticGauge& g = gauges[side];
                g.SetValue(frame / 50 % 13);
                if (frame % 100 == 50) g.SetHeldCount(1 + frame / 100 % 6, true);
                g.Step(16);
            }
            // The pointer passes over the fort, the headquarters and open ground in turn.
            const int32_t phase = frame / 20 % 3;
            fort.SetPanelPosition({100 + frame % 50, 100});
            fort.SetVisible(phase == 0);
            s.reservePool[1] = 7000 - frame;
            hq.SetPanelPosition({200, 200 + frame % 30});
            hq.SetVisible(phase == 1);
        }
        EXPECT_EQ(CountedAllocations() - before, 0);
        // The frames did their work: the last change (1600 ms into the flash before it, so it
        // ended 400 ms later) is over, the last shown panel read the battle's number of its
        // last frame shown.
        EXPECT_EQ(gauges[0].HeldCount(), 6);
        EXPECT_EQ(gauges[0].State(), TacticGauge::kIdle);
        EXPECT_EQ(hq.Shown(0), 7000 - 579);
    }
    ReleaseDigitFonts();
    ReleaseImageSet(196);
    ReleaseImageSet(157);
}

}  // namespace
}  // namespace battle::screen::panel_alloc_test

// The battle screen's installed windows allocate nothing frame after frame: 600
// frames of the windows' update (the command windows over every unit, both
// gauges flowing with changing values, the totals with a running clock, the mini
// map, the focus window following the pointer from unit to unit and away)
// with their display frames, counted by a replaced operator new. One pass of the
// pointer over every unit runs first, so each unit's focus window has been drawn
// once before the count starts.
#include <gtest/gtest.h>

#include <vector>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/units/UnitFormation.h"
#include "graphics/display/DisplayManager.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/alloc/CountingNew.h"
#include "tools/resources/battle/BattleImageSets.h"

using namespace battle;
using namespace battle::screen;

namespace {

class WindowWidgets final : public WidgetHarness {
public:
    WindowWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
};

class WindowAllocationTest : public ScreenWorld {
protected:
    static constexpr int32_t kW = 1920, kH = 1200;
    void TearDown() override {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
        images.reset();
        ScreenWorld::TearDown();
    }
    std::unique_ptr<WindowWidgets> widgets;
    std::unique_ptr<WidgetImageFolder> images;
    std::unique_ptr<CBattleScreen> screen;
};

TEST_F(WindowAllocationTest, SixHundredFramesOfWindowUpdatesAllocateNothing) {
    widgets = std::make_unique<WindowWidgets>(kW, kH);
    images = SampleBattleImages();
    ASSERT_NE(images, nullptr);
    BattleScreenParts parts;
    parts.db = db.get();
    parts.picker = &picker;
    parts.outputs = &outputs;
    parts.input = &input;
    parts.displayW = kW;
    parts.displayH = kH;
    parts.battleWindows = true;
    screen = StartScreen(parts);
    ASSERT_NE(screen, nullptr);
    BattleWindowSet* set = screen->InstalledWindows();
    ASSERT_NE(set, nullptr);
    // Every unit at a point of its own, clear of the windows: side 0 along y 500, side 1 along y 700.
    std::vector<Vec2> stops;
    for (int32_t slot = 0; slot < 32; ++slot) {
        if (!Unit(slot)) continue;
        picker.units[slot] = {600 + 40 * (slot % 16), slot < 16 ? 500 : 700};
        stops.push_back(picker.units[slot]);
    }
    ASSERT_GE(stops.size(), 2u);
    stops.push_back({1000, 900});  // open ground: the focus window hides
    screen->ShowBattleWindows(true);
    BattleState& s = S();
    int32_t shownFrames = 0;
    int64_t updateAllocations = 0;
    const auto frame = [&](int32_t n) {
        const Vec2 stop = stops[static_cast<std::size_t>(n / 5) % stops.size()];
        input.cursor = {stop.x + n % 5, stop.y};
        s.frameDelta = 16;
        s.appliedDelta = 16;
        s.clock += 16;
        for (std::size_t a = 0; a < s.gauge.size(); ++a) s.gauge[a] = 300 + 10 * ((n / 40 + static_cast<int32_t>(a)) % 9);
        screen->FrameBeforeClock(s);
        const int64_t start = CountedAllocations();
        screen->UpdateWindows(s);
        updateAllocations += CountedAllocations() - start;
        // The display's frame is not the windows' update (it is drawn, not counted).
        DrawFrame();
        shownFrames += set->FocusWindowShown() ? 1 : 0;
    };
    // One pass over every stop before the count.
    const int32_t warm = static_cast<int32_t>(stops.size()) * 5;
    for (int32_t n = 0; n < warm; ++n) frame(n);
    shownFrames = 0;
    updateAllocations = 0;
    for (int32_t n = warm; n < warm + 600; ++n) frame(n);
    EXPECT_EQ(updateAllocations, 0);
    // The frames did their work: the focus window stood at the pointer on the units and
    // hid on open ground, and the totals show the battle's troops.
    EXPECT_GT(shownFrames, 300);
    EXPECT_LT(shownFrames, 600);
    EXPECT_EQ(set->Totals().Bar(0).Number(), std::clamp(s.totalTroops[0], 0, 999999));
}

}  // namespace

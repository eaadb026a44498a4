// The battle's figures and windows together on the war fixture: units
// attached and detached leave the sprite screen as they found it; windows are
// placed on their leaders; windows at one spot are pushed apart within the
// pass's limit; the mode switch hides and shows every window; a changed side
// colour reaches the soldiers when their images are refreshed.
#include <gtest/gtest.h>

#include "battle/screen/units/BattleFigures.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

class BattleFiguresTest : public FigureWorld {
protected:
    // Wide enough for the whole battlefield under the plain projection.
    static constexpr int32_t kWide = 4096;
    void SetUp() override {
        FigureWorld::SetUp();
        ASSERT_TRUE(figures.Create(&sheets, 0x7FFF, {}, &zngl::GetDefaultAllocator()));
        pass.label.screenWidth = kWide;
        pass.label.frameDelta = 16;
        pass.figures = frame;
        pass.markerAlpha.fill(255);
        ForUnits([&](CUnitFormation& u) { ASSERT_TRUE(figures.AttachUnit(u, true, &screen, frame, nullptr)); });
    }
    void TearDown() override {
        figures.Release();
        FigureWorld::TearDown();
    }
    template <class F>
    void ForUnits(F f) {
        for (BtlNode* n = m->GetAllUnits()->Head(); n; n = n->next) f(*static_cast<CUnitFormation*>(n->item));
    }
    BattleFigures figures;
    WindowPassFrame pass;
};

TEST_F(BattleFiguresTest, CreateMakesTheFrameCopiesAndStandIns) {
    for (int g = 0; g < 4; ++g) ASSERT_NE(figures.FrameImage(g), nullptr);
    EXPECT_EQ(figures.FrameImage(4), nullptr);
    EXPECT_TRUE(figures.Images().ShadowsPlain());
    EXPECT_NE(figures.Images().Set(SoldierImageSetIndex(0, 0, 0)), nullptr);
}

TEST_F(BattleFiguresTest, DetachedUnitsLeaveNothingOnTheScreen) {
    EXPECT_GT(screen.Count(), 0);
    ForUnits([&](CUnitFormation& u) {
        EXPECT_NE(figures.Window(u.unitIndex), nullptr);
        figures.DetachUnit(u.unitIndex);
        EXPECT_EQ(figures.Window(u.unitIndex), nullptr);
    });
    EXPECT_EQ(screen.Count(), 0);
    figures.DetachUnit(-1);
    figures.DetachUnit(32);
}

TEST_F(BattleFiguresTest, WindowsArePlacedOnTheirLeaders) {
    figures.PlaceFocusWindows(*m, frame, pass.label);
    ForUnits([&](CUnitFormation& u) {
        const UnitLabelWindow* w = figures.Window(u.unitIndex);
        ASSERT_NE(w, nullptr);
        const Vec2 leader = u.leaderSoldier->figures[0].current;
        EXPECT_EQ(w->current.x, (leader.x >> 12) - 16);
        EXPECT_EQ(w->current.y, (leader.y >> 12) - 78);
    });
}

TEST_F(BattleFiguresTest, WindowsAtOneSpotArePushedApartWithinTheLimit) {
    // Every leader on one spot: every window wants the same anchor.
    CUnitFormation* first = m->GetActiveUnit(0);
    ASSERT_NE(first, nullptr);
    const Vec2 spot = first->leaderSoldier->figures[0].current;
    std::vector<std::pair<CUnitSoldier*, Vec2>> saved;
    int count = 0;
    ForUnits([&](CUnitFormation& u) {
        saved.emplace_back(u.leaderSoldier, u.leaderSoldier->figures[0].current);
        u.leaderSoldier->figures[0].current = u.leaderSoldier->figures[0].previous = spot;
        ++count;
    });
    ASSERT_GE(count, 2);
    figures.UpdateFigures(*m, frame);
    // The first pass draws the windows; from the second they are visible and separate.
    figures.LayoutFocusWindows(*m, pass);
    const int32_t pushes = figures.LayoutFocusWindows(*m, pass);
    EXPECT_GT(pushes, 0);
    EXPECT_LE(pushes, kMaxWindowPushes);
    // After the pass no two visible windows overlap (when the limit was not reached).
    std::vector<const UnitLabelWindow*> shown;
    ForUnits([&](CUnitFormation& u) {
        if (figures.Window(u.unitIndex)->IsVisible(kWide)) shown.push_back(figures.Window(u.unitIndex));
    });
    if (pushes < kMaxWindowPushes) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_GE(std::abs(shown[i]->anchor.y - shown[j]->anchor.y), UnitLabelWindow::kHeight - 16 + 1)
                    << i << " " << j;
    }
    // Two windows alone separate in one push.
    int kept = 0;
    ForUnits([&](CUnitFormation& u) {
        if (kept++ >= 2) figures.DetachUnit(u.unitIndex);
    });
    EXPECT_EQ(figures.LayoutFocusWindows(*m, pass), 1);
    for (auto& [s, at] : saved) s->figures[0].current = s->figures[0].previous = at;
}

TEST_F(BattleFiguresTest, TheModeHidesAndShowsEveryWindow) {
    figures.PlaceFocusWindows(*m, frame, pass.label);
    figures.SetAllFocusWindowsMode(*m, 0, pass);
    ForUnits([&](CUnitFormation& u) { EXPECT_FALSE(figures.Window(u.unitIndex)->frame.IsVisible()); });
    figures.SetAllFocusWindowsMode(*m, 1, pass);
    int visible = 0;
    ForUnits([&](CUnitFormation& u) { visible += figures.Window(u.unitIndex)->frame.IsVisible() ? 1 : 0; });
    EXPECT_GT(visible, 0);
    // A frozen scene changes nothing.
    pass.frozen = true;
    EXPECT_EQ(figures.LayoutFocusWindows(*m, pass), 0);
}

TEST_F(BattleFiguresTest, RefreshedImagesFollowTheSideColour) {
    CUnitFormation* u = m->GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    figures.UpdateFigures(*m, frame);
    const SoldierFigures* look = figures.Figures(0)->Of(*u, u->leaderSoldier);
    const int32_t before = look->imageSetIndex;
    scene.groupOfSlotKind[0] = (scene.groupOfSlotKind[0] + 2) % 4;
    figures.RefreshSoldierImages(*m, frame);
    EXPECT_NE(look->imageSetIndex, before);
    EXPECT_EQ(look->imageSetIndex, SoldierImageSetIndex(u->leaderSoldier->imageKind, 0, scene.groupOfSlotKind[0]));
    // A quick battle selects nothing.
    scene.quick = 1;
    scene.groupOfSlotKind[0] = (scene.groupOfSlotKind[0] + 1) % 4;
    const int32_t kept = look->imageSetIndex;
    figures.RefreshSoldierImages(*m, frame);
    EXPECT_EQ(look->imageSetIndex, kept);
}

}  // namespace
}  // namespace battle::screen::test

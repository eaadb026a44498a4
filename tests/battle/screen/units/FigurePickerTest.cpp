// The drawn figures and focus windows under the pointer: a click on a figure
// selects its unit through the screen's selection; a window hit outranks a
// figure hit; units the player cannot see are never hit.
#include <gtest/gtest.h>

#include "battle/scene/BattleScene.h"
#include "battle/screen/UnitSelection.h"
#include "battle/screen/units/FigurePicker.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

// Runs a FigurePicker over drawn figures and focus windows, with the screen's selection on top of
// it in the first test. SetUp attaches looks to all units, steps figures and windows together
// until they have settled, then opens both sides to the player. PointOnLeader gives the tests a
// point on a leader's figure that no window covers, so a hit there can only come from the figure.
class FigurePickerTest : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        ASSERT_TRUE(figures.Create(&sheets, 0x7FFF, {}, &zngl::GetDefaultAllocator()));
        pass.label.screenWidth = kWide;
        pass.label.frameDelta = 16;
        pass.figures = frame;
        pass.markerAlpha.fill(255);
        for (BtlNode* n = m->GetAllUnits()->Head(); n; n = n->next)
            ASSERT_TRUE(figures.AttachUnit(*static_cast<CUnitFormation*>(n->item), true, &screen, frame, nullptr));
        // Twenty steps of 16 ms, 320 ms in all, give the figures time to fade in. The windows are
        // laid out after the figures in each step.
        for (int i = 0; i < 20; ++i) {
            figures.UpdateFigures(*m, frame);
            figures.LayoutFocusWindows(*m, pass);
        }
        // These go to the harness's own state. The frame's scene is a copy taken earlier and keeps
        // its old masks.
        S().playerSideMask = 1;
        S().visibleSideMask = 3;
    }
    void TearDown() override {
        // The looks go first, while the units they were attached to still exist.
        figures.Release();
        FigureWorld::TearDown();
    }
    // A display point on the leader figure of a unit, off every window.
    bool PointOnLeader(const CUnitFormation& u, Vec2& out) const {
        const SoldierFigures* look = figures.Figures(u.unitIndex)->Of(u, u.leaderSoldier);
        const VxRect r = look->screenRect;
        // Climbs the middle column from the lowest row: a rectangle at y 100 and 8 high is tried
        // from 107 up to 100. The out point is written only on success.
        for (int32_t dy = r.h - 1; dy >= 0; --dy) {
            const VxPoint p{r.x + r.w / 2, r.y + dy};
            bool onWindow = false;
            for (BtlNode* n = m->GetAllUnits()->Head(); n; n = n->next)
                onWindow |= figures.Window(static_cast<CUnitFormation*>(n->item)->unitIndex)->ContainsPoint(p, kWide);
            if (!onWindow) return out = {p.x, p.y}, true;
        }
        return false;
    }
    static constexpr int32_t kWide = 4096;
    BattleFigures figures;
    WindowPassFrame pass;
    int32_t width = kWide;
};

TEST_F(FigurePickerTest, AClickOnAFigureSelectsItsUnit) {
    CUnitFormation* u = m->GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    u->displayFlags |= kDisplaySelectable;
    PlainBattlePicker objects(harness->View(), &harness->Grid(), &harness->Objects());
    FigurePicker picker(figures, frame, width, objects);
    SelectionContext c;
    c.scene = &harness->Scene();
    c.units = m;
    c.objects = &harness->Objects();
    c.grid = &harness->Grid();
    c.view = &harness->View();
    c.picker = &picker;
    c.displayW = kWide;
    c.displayH = kWide;
    UnitSelection selection(c);
    // The windows hidden: only figures can be hit.
    figures.SetAllFocusWindowsMode(*m, 0, pass);
    Vec2 p;
    ASSERT_TRUE(PointOnLeader(*u, p));
    ASSERT_GE(picker.UnitHitKey(*u, p), 0);
    ASSERT_FALSE(harness->Scene().IsPlayerInputBlocked());
    selection.UpdateFocus(p);
    EXPECT_EQ(m->focusUnit, u);
    selection.OnClick(p);
    EXPECT_TRUE(u->displayFlags & kDisplaySelected);
    // The mask holds one bit per unit index: index 3 alone gives 8.
    EXPECT_EQ(selection.SelectedMask(), 1u << u->unitIndex);
}

TEST_F(FigurePickerTest, WindowHitsOutrankFigureHitsAndUnseenUnitsAreMissed) {
    // A unit whose leader figure no window covers.
    CUnitFormation* u = nullptr;
    Vec2 onFigure;
    // Stops at the first unit that yields a point, so onFigure belongs to u.
    for (BtlNode* n = m->GetAllUnits()->Head(); n && !u; n = n->next)
        if (PointOnLeader(*static_cast<CUnitFormation*>(n->item), onFigure)) u = static_cast<CUnitFormation*>(n->item);
    ASSERT_NE(u, nullptr);
    PlainBattlePicker objects(harness->View(), &harness->Grid(), &harness->Objects());
    FigurePicker picker(figures, frame, width, objects);
    const UnitLabelWindow* w = figures.Window(u->unitIndex);
    ASSERT_TRUE(w->IsVisible(kWide));
    const Vec2 inWindow{w->current.x, w->current.y + 20};
    const int32_t windowKey = picker.UnitHitKey(*u, inWindow);
    // A miss, -1, has this bit set too; the comparison with the figure's key below rules it out.
    EXPECT_TRUE(windowKey & FigurePicker::kWindowHit);
    const int32_t figureKey = picker.UnitHitKey(*u, onFigure);
    EXPECT_GE(figureKey, 0);
    EXPECT_GT(windowKey, figureKey);
    // The box ends on the point: for (50, 60) it covers 49 to 50 and 59 to 60.
    EXPECT_TRUE(picker.UnitInBox(*u, {onFigure.x - 1, onFigure.y - 1, 2, 2}));
    EXPECT_EQ(picker.UnitHitKey(*u, {-900, -900}), -1);
    // The player's side sees nothing: no hit.
    S().visibleSideMask = 0;
    // The same point hit a moment ago, so visibility alone makes the difference.
    EXPECT_EQ(picker.UnitHitKey(*u, onFigure), -1);
    EXPECT_FALSE(picker.UnitInBox(*u, {onFigure.x - 1, onFigure.y - 1, 2, 2}));
    S().visibleSideMask = 3;
    // The leader's point.
    const Vec2 lp = picker.UnitPoint(*u);
    // With the tick fraction at 256 the figure stands at its current place, and the plain
    // projection shifts by 12: 40960 becomes pixel 10.
    EXPECT_EQ(lp.x, u->leaderSoldier->figures[0].current.x >> 12);
}

}  // namespace
}  // namespace battle::screen::test

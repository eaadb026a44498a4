// The battle's figures and windows together on the war fixture: units
// attached and detached leave the sprite screen as they found it; windows are
// placed on their leaders; windows at one spot are pushed apart within the
// pass's limit; the mode switch hides and shows every window; a changed side
// colour reaches the soldiers when their images are refreshed.
#include <gtest/gtest.h>

#include <tuple>

#include "battle/screen/units/BattleFigures.h"
#include "battle/setup/BattleSetup.h"
#include "graphics/sprite/SpriteScreen.h"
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

TEST_F(BattleFiguresTest, RestingWindowsSettleWhereTheyWerePushed) {
    // Units whose display counter has run: their windows rest above their leaders.
    std::vector<std::pair<CUnitFormation*, int16_t>> saved;
    ForUnits([&](CUnitFormation& u) {
        saved.emplace_back(&u, u.blinkValue);
        u.blinkValue = 500;
    });
    for (int i = 0; i < 60; ++i) {
        figures.UpdateFigures(*m, frame);
        figures.LayoutFocusWindows(*m, pass);
    }
    std::vector<const UnitLabelWindow*> shown;
    ForUnits([&](CUnitFormation& u) {
        if (figures.Window(u.unitIndex)->IsVisible(kWide)) shown.push_back(figures.Window(u.unitIndex));
    });
    ASSERT_GE(shown.size(), 2u);
    // Where they are drawn, no two overlap by more than the 16 pixels allowed each way.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const VxPoint a = shown[i]->current, b = shown[j]->current;
            const bool apartX = std::abs(a.x - b.x) > UnitLabelWindow::kWidth - 16;
            const bool apartY = std::abs(a.y - b.y) > UnitLabelWindow::kHeight - 16;
            EXPECT_TRUE(apartX || apartY) << i << " " << j << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
    for (auto& [u, v] : saved) u->blinkValue = v;
}

TEST_F(BattleFiguresTest, SupportIndicatorsStepForTheFirstTroopKindsOnly) {
    std::vector<std::tuple<CUnitFormation*, int32_t, int32_t>> saved;
    ForUnits([&](CUnitFormation& u) {
        saved.emplace_back(&u, u.support, u.troopKind);
        u.support = 1;
    });
    CUnitFormation* a = std::get<0>(saved[0]);
    CUnitFormation* b = std::get<0>(saved[1]);
    a->troopKind = 1;
    b->troopKind = 5;
    BattleState s = S();
    s.quickAtStart = 1;
    figures.StepSupportIndicators(*m, s);
    EXPECT_EQ(figures.Window(a->unitIndex)->indicatorState, 0);  // a battle begun quick: nothing
    s.quickAtStart = 0;
    figures.StepSupportIndicators(*m, s);
    EXPECT_EQ(figures.Window(a->unitIndex)->indicatorState, 1);
    EXPECT_EQ(figures.Window(a->unitIndex)->toggle, 1);
    EXPECT_EQ(figures.Window(b->unitIndex)->indicatorState, 0);
    for (auto& [u, support, kind] : saved) u->support = support, u->troopKind = kind;
}

TEST_F(BattleFiguresTest, TheWholePassWritesNothingOfTheBattle) {
    const uint64_t hash = m->StateHash();
    const int64_t sum = m->SumUnitStates();
    CUnitFormation* u = m->GetActiveUnit(0);
    u->displayFlags |= kDisplaySelected;
    for (int i = 0; i < 30; ++i) {
        figures.StepSupportIndicators(*m, S());
        figures.UpdateFigures(*m, frame);
        figures.LayoutFocusWindows(*m, pass);
    }
    figures.SetAllFocusWindowsMode(*m, 0, pass);
    figures.RefreshSoldierImages(*m, frame);
    figures.PlaceFocusWindows(*m, frame, pass.label);
    u->displayFlags &= ~kDisplaySelected;
    EXPECT_EQ(m->StateHash(), hash);
    EXPECT_EQ(m->SumUnitStates(), sum);
}

TEST_F(BattleFiguresTest, AFullBattleDrawsOnDisplaysOfAnySize) {
    // Every empty slot filled with a unit at its side's first unit.
    std::vector<BattleUnitEntry> extra;
    extra.reserve(32);
    for (int slot = 0; slot < 32; ++slot) {
        if (m->GetActiveUnit(slot)) continue;
        BattleUnitEntry e = setup->entries[slot % 2 == 0 ? 0 : 60];
        e.troops = slot < 8 ? 30000 : e.troops;  // a few at the largest formations
        extra.push_back(e);
        const int side = slot >> 4;
        if (m->AddUnit(slot, &extra.back(), side, side * 10 + ((slot >> 3) & 1), false)) {
            CUnitFormation* u = m->GetActiveUnit(slot);
            if (CUnitFormation* first = m->GetActiveUnit(side * 16)) u->PlaceAt(first->position, {32768, 0}, false);
            ASSERT_TRUE(figures.AttachUnit(*u, true, &screen, frame, nullptr));
        }
    }
    int32_t units = 0, soldiers = 0;
    ForUnits([&](CUnitFormation& u) {
        ++units;
        soldiers += u.soldierList.Count();
    });
    EXPECT_EQ(units, 32);
    EXPECT_GT(soldiers, 32 * 5);
    for (int i = 0; i < 5; ++i) {
        figures.UpdateFigures(*m, frame);
        EXPECT_LE(figures.LayoutFocusWindows(*m, pass), kMaxWindowPushes);
    }
    // Drawn onto displays of 1024 x 576, 1920 x 1200 and an odd size, around the first unit.
    const Vec2 at = m->GetActiveUnit(0)->position;
    for (const VxPoint size : {VxPoint{1024, 576}, VxPoint{1920, 1200}, VxPoint{1023, 577}}) {
        CVexorSurface target;
        ASSERT_TRUE(target.Create(size.x, size.y, &zngl::GetDefaultAllocator()));
        const VxPoint origin{(at.x >> 12) - size.x / 2, (at.y >> 12) - size.y / 2};
        CVexorSpriteManager::DrawSprites(screen, target, {origin.x, origin.y, size.x, size.y}, origin);
        int64_t drawn = 0;
        for (int32_t y = 0; y < size.y; y += 3)
            for (int32_t x = 0; x < size.x; x += 3) drawn += *target.PixelAt(x, y) != 0;
        EXPECT_GT(drawn, 100) << size.x << " x " << size.y;
    }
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

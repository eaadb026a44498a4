// Where figures go and what else the looks answer, on the war fixture's
// battlefield: the map projection agrees with the mini map's ground-to-screen
// point and keeps a figure's layer only as far as the cell allows; figures
// between ticks stand part way along their step; hidden and reset sprites;
// the order icons of a unit's window.
#include <gtest/gtest.h>

#include "battle/screen/units/GroundFigureProjection.h"
#include "battle/screen/units/UnitLabelWindow.h"
#include "battle/screen/world/MiniMap.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

class FigurePlacesTest : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        u = Unit(0);
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(figures.Attach(*u, &screen, frame));
    }
    void TearDown() override {
        figures.Detach();
        FigureWorld::TearDown();
    }
    CUnitFormation* u = nullptr;
    UnitFigures figures;
};

TEST_F(FigurePlacesTest, TheMapProjectionMatchesTheMiniMapsGroundPoint) {
    MapView& view = harness->View();
    view.scrollOffset = {-300, -200};
    GroundFigureProjection projection(view);
    const Vec2 at = u->position;
    int32_t depth = -1;
    const VxPoint p = projection.Place(3, at, depth);
    const Vec2 q = GroundToScreen(view, view.zoom, at);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(depth, view.GetGroundHeight(view.zoom, projection.LayerAt(at), {at.x >> 10, at.y >> 10}));
    // The layer: 3 and the cell's neighbours take the cell's own, others stay.
    const int32_t own = projection.LayerAt(at);
    EXPECT_EQ(projection.DrawLayer(3, at), own);
    for (int32_t layer = 0; layer < 3; ++layer)
        EXPECT_EQ(projection.DrawLayer(layer, at), std::abs(layer - own) == 1 ? own : layer) << layer;
}

TEST_F(FigurePlacesTest, BetweenTicksFiguresStandPartWayAlongTheirStep) {
    CUnitSoldier& leader = *u->leaderSoldier;
    SoldierFigures* look = figures.Of(*u, &leader);
    const Vec2 saved = leader.position, savedPrev = leader.previous;
    const Vec2 fig = leader.figures[0].current, figPrev = leader.figures[0].previous;
    leader.previous = {saved.x - 25600, saved.y};
    leader.figures[0].previous = {fig.x - 25600, fig.y};
    scene.tickFraction = 64;
    look->Interpolate(leader, frame);
    EXPECT_EQ(look->display.x, saved.x - 25600 + 6400);
    EXPECT_EQ(look->figureDisplay[0].x, fig.x - 25600 + 6400);
    // A fallen soldier stays where it fell.
    leader.state |= kSoldierFallen;
    scene.tickFraction = 256;
    look->Interpolate(leader, frame);
    EXPECT_EQ(look->display.x, saved.x - 25600 + 6400);
    leader.state &= ~kSoldierFallen;
    leader.position = saved, leader.previous = savedPrev;
    leader.figures[0].current = fig, leader.figures[0].previous = figPrev;
}

TEST_F(FigurePlacesTest, HiddenAndResetSprites) {
    for (int i = 0; i < 20; ++i) figures.Update(*u, frame);
    SoldierFigures* look = figures.Of(*u, u->leaderSoldier);
    EXPECT_EQ(look->body[0].Alpha(), 255);
    figures.HideFigures();
    EXPECT_EQ(look->body[0].Alpha(), 0);
    EXPECT_EQ(look->shadow[0].Alpha(), 0);
    EXPECT_EQ(figures.HitTestPoint(*u, {u->leaderSoldier->position.x >> 12, (u->leaderSoldier->position.y >> 12) - 2}), -1);
    look->body[0].SetPriority(7);
    look->body[0].SetColour(0x40101010u);
    look->ResetFigureSprites();
    EXPECT_EQ(look->body[0].Priority(), kFigureBodyPriority);
    EXPECT_EQ(look->shadow[0].Priority(), kFigureShadowPriority);
    EXPECT_EQ(look->body[0].Colour(), kNeutralColour);
    EXPECT_EQ(look->body[0].Alpha(), 255);
}

TEST_F(FigurePlacesTest, PlainFiguresDrawInTheSideColourWithTheirShadows) {
    // Plain figures everywhere: a table without sheets.
    SoldierImageTable plain;
    ASSERT_TRUE(plain.Load(nullptr, 0x7FFF, &zngl::GetDefaultAllocator()));
    ASSERT_TRUE(plain.LoadShadows({}, &zngl::GetDefaultAllocator()));
    frame.images = &plain;
    figures.Detach();
    ASSERT_TRUE(figures.Attach(*u, &screen, frame));
    for (int i = 0; i < 20; ++i) figures.Update(*u, frame);
    const CUnitSoldier& leader = *u->leaderSoldier;
    const SoldierFigures* look = figures.Of(*u, &leader);
    // Only the leader drawn: the unit's other figures hidden.
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
        if (n->item != &leader) figures.Of(*u, static_cast<CUnitSoldier*>(n->item))->HideFigures();
    const VxRect body = look->body[0].CoveredRect();
    ASSERT_GT(body.w, 0);
    // Draw the screen around the leader onto a surface whose origin is the figure's corner
    // (its frame's, the soldier's screen rectangle: the sprite draws only the frame's pixels).
    const VxRect frameRect = look->screenRect;
    ASSERT_EQ(frameRect.w, kPlainFigureWidth);
    CVexorSurface target;
    ASSERT_TRUE(target.Create(64, 64, &zngl::GetDefaultAllocator()));
    target.FillRect({0, 0, 64, 64}, 0xFFC0C0C0u, 0);  // light ground
    const VxPoint origin{frameRect.x - 16, frameRect.y - 16};
    CVexorSpriteManager::DrawSprites(screen, target, {origin.x, origin.y, 64, 64}, origin);
    // The plain figure's body (12, 12 of its frame) in the side colour of the unit's group.
    const std::array<uint8_t, 3> c = SideColour(0, scene.groupOfSlotKind[0]);
    const uint32_t px = *target.PixelAt(16 + 12, 16 + 12);
    const auto channel = [&](int shift) { return static_cast<int32_t>((px >> shift) & 0xFF); };
    // The side colour shows within the blend's rounding.
    EXPECT_NEAR(channel(0), c[0], 3);
    EXPECT_NEAR(channel(8), c[1], 3);
    EXPECT_NEAR(channel(16), c[2], 3);
    // The shadow darkens the ground under the figure's foot, outside its body.
    const VxRect shadow = look->shadow[0].CoveredRect();
    ASSERT_GT(shadow.w, 0);
    const uint32_t under = *target.PixelAt(shadow.x - origin.x + 3, shadow.y - origin.y + shadow.h / 2);
    EXPECT_LT(under & 0xFF, 0xC0u);
    EXPECT_GT(under & 0xFF, 0x20u);
    frame.images = &images;
}

TEST_F(FigurePlacesTest, OrderIconsOfAUnit) {
    BattleState s = S();
    s.playerSideMask = 1;
    s.visibleSideMask = 3;
    ASSERT_EQ(m->IsUnitVisibleToPlayer(u->unitIndex), 1);
    const uint32_t flags = u->flags;
    // A lone leader, a unit that moved this step, and nothing at all.
    u->flags = flags & ~(kUnitMoved | kUnitLeaderOnly);
    const int32_t order = u->OrderState();
    // A fresh unit has no order target and stands in none of the icons' states.
    ASSERT_TRUE(order != 6 && order != 20 && !u->OrderTarget() && u->contactLists[kListMelee].Count() == 0) << order;
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).image, -1);
    u->flags |= kUnitMoved;
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).code, 1);
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).image, 2869);
    u->flags |= kUnitLeaderOnly;
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).code, 6);
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).image, 2871);
    // A unit the player cannot see shows nothing.
    const uint8_t visible = S().visibleSideMask;
    S().visibleSideMask = 0;
    EXPECT_EQ(GetOrderStateIcon(*u, *m, s).image, -1);
    S().visibleSideMask = visible;
    // Without the picture loaded the icon's sprite is hidden, the code still answered.
    CVexorSprite sprite;
    sprite.SetVisible(true);
    EXPECT_EQ(SetOrderStateIcon(sprite, *u, *m, s), GetOrderStateIcon(*u, *m, s).code);
    EXPECT_FALSE(sprite.IsVisible());
    u->flags = flags;
}

}  // namespace
}  // namespace battle::screen::test

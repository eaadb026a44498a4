// The soldiers' looks on a battle of the war fixture: a lone figure stands on
// its soldier's position; fallen figures fade out and no longer hit; a point
// on a figure finds its unit; the animation rows follow the image kind; the
// depth biases; the tints of selected, highlighted and pointed-at units.
#include <gtest/gtest.h>

#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

// Each test works on unit 0, with its looks attached to the world's screen for the length of the
// test. The tests steer the result by changing `frame`, the unit's flags or a soldier's fields,
// then run frames and read the looks back.
class SoldierFiguresTest : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        u = Unit(0);
        // A failed ASSERT here skips the test body, but gtest still runs TearDown, so Detach must
        // cope with figures that were never attached.
        ASSERT_NE(u, nullptr);
        ASSERT_NE(u->leaderSoldier, nullptr);
        ASSERT_TRUE(figures.Attach(*u, &screen, frame));
    }
    void TearDown() override {
        // The figures go before the world they were attached to, so the base TearDown comes last.
        figures.Detach();
        FigureWorld::TearDown();
    }
    // Fades and tints advance by a fixed rule per update, so the tests count their expected values
    // in these steps.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) figures.Update(*u, frame);
    }
    // A soldier of the unit other than its leader.
    CUnitSoldier* Follower() {
        // Answers null when the leader is the only soldier, which is why the callers assert the
        // result first.
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
            if (n->item != u->leaderSoldier) return static_cast<CUnitSoldier*>(n->item);
        return nullptr;
    }
    CUnitFormation* u = nullptr;
    UnitFigures figures;
};

TEST_F(SoldierFiguresTest, ALoneFigureStandsOnItsSoldiersPosition) {
    CUnitSoldier& leader = *u->leaderSoldier;
    ASSERT_EQ(leader.figureCount, 1);
    Frames(2);
    const SoldierFigures* look = figures.Of(*u, &leader);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->figureDisplay[0], leader.position);
    // Drawn with its frame's hot spot on the projected position.
    const VxRect r = look->body[0].CoveredRect();
    // Positions are fixed point with 12 fraction bits, 4096 to a pixel. The shown frame is 4 x 8
    // with its hot spot at (2, 7), so a soldier at x 409600 projects to 100 and his body covers
    // columns 98 to 101.
    EXPECT_EQ(r.x, (leader.position.x >> 12) - 2);
    EXPECT_EQ(r.y, (leader.position.y >> 12) - 7);
    EXPECT_EQ(r.w, 4);
    EXPECT_EQ(r.h, 8);
    VxPoint p;
    ASSERT_TRUE(figures.LeaderScreenPoint(*u, frame, p));
    EXPECT_EQ(p.x, leader.position.x >> 12);
    EXPECT_EQ(p.y, leader.position.y >> 12);
}

TEST_F(SoldierFiguresTest, FiguresFadeInAndFallenFiguresFadeOut) {
    CUnitSoldier* s = Follower();
    ASSERT_NE(s, nullptr);
    const SoldierFigures* look = figures.Of(*u, s);
    Frames(1);
    // The fade in adds 16 a frame. After the 15 frames that follow, the sum would be 16 x 16 =
    // 256, which is held at 255.
    EXPECT_EQ(look->body[0].Alpha(), 16);
    Frames(15);
    EXPECT_EQ(look->body[0].Alpha(), 255);
    // The shadow follows the body at half its alpha: 255 / 2 = 127.
    EXPECT_EQ(look->shadow[0].Alpha(), 127);
    // Paused time holds the fades.
    frame.timeRuns = false;
    // The soldier falls while time stands still, so the fade may only begin once timeRuns is set
    // again.
    s->state |= kSoldierFallen;
    Frames(3);
    EXPECT_EQ(look->body[0].Alpha(), 255);
    frame.timeRuns = true;
    Frames(10);
    // Fading out is slower than fading in, 4 a frame: ten frames take 40 off.
    EXPECT_EQ(look->body[0].Alpha(), 255 - 40);
    EXPECT_EQ(look->animation, kAnimFall);
    // The 215 left need 54 frames at 4 each. Running 60 passes the end and shows that the alpha
    // stops at 0 instead of wrapping.
    Frames(60);
    EXPECT_EQ(look->body[0].Alpha(), 0);
    EXPECT_EQ(look->shadow[0].Alpha(), 0);
}

TEST_F(SoldierFiguresTest, APointOnAFigureFindsItsUnit) {
    Frames(4);
    // The first soldier of the list holding the point answers with its screen y.
    CUnitSoldier& leader = *u->leaderSoldier;
    // Three pixels above the leader's feet lies within his body, which reaches seven pixels up
    // from the hot spot.
    const VxPoint on{leader.position.x >> 12, (leader.position.y >> 12) - 3};
    const SoldierFigures* first = nullptr;
    // Figures may overlap, so another soldier ahead of the leader in the list can hold the same
    // point. The loop repeats the list order to learn whose rectangle the hit test must answer
    // with.
    for (BtlNode* n = u->soldierList.Head(); n && !first; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        if (figures.Of(*u, s)->ContainsPoint(*s, on)) first = figures.Of(*u, s);
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(figures.HitTestPoint(*u, on), first->screenRect.y);
    EXPECT_EQ(figures.HitTestPoint(*u, {-500, -500}), -1);
    EXPECT_TRUE(figures.OverlapsRect(*u, {on.x - 1, on.y - 1, 2, 2}));
    EXPECT_FALSE(figures.OverlapsRect(*u, {-600, -600, 20, 20}));
    // A unit out of the battle is never hit.
    u->flags |= kUnitOut;
    EXPECT_EQ(figures.HitTestPoint(*u, on), -1);
    EXPECT_FALSE(figures.OverlapsRect(*u, {on.x - 1, on.y - 1, 2, 2}));
    u->flags &= ~kUnitOut;
    // Nor is a fallen soldier.
    leader.state |= kSoldierFallen;
    // Asks the leader's own look, since a hit test on the whole unit could still find a neighbour
    // at this point.
    EXPECT_FALSE(figures.Of(*u, &leader)->ContainsPoint(leader, on));
    leader.state &= ~kSoldierFallen;
}

TEST_F(SoldierFiguresTest, AnimationRowsFollowTheImageKind) {
    CUnitSoldier* s = Follower();
    ASSERT_NE(s, nullptr);
    SoldierFigures* look = figures.Of(*u, s);
    Frames(2);
    // The same situation picks different rows for different kinds: running is row 2 for kind 0 but
    // row 0 for kind 3, and an engaged unit shows row 2 for kind 1 but row 6 for kind 2. A fallen
    // soldier shows row 7.
    struct Case {
        int32_t kind;
        uint32_t state;  // soldier state besides the move
        bool moving, engaged;
        int32_t row;
    } cases[] = {
        {0, kSoldierRunning, true, false, 2}, {3, kSoldierRunning, true, false, 0},
        {4, 0, true, false, 0},               {0, 0, true, false, 1},
        {1, 0, false, true, 2},               {2, 0, false, true, 6},
        {8, 0, false, true, 2},               {2, kSoldierFallen, false, false, 7},
    };
    const Vec2 at = s->position;
    for (const Case& c : cases) {
        s->imageKind = c.kind;
        // The state is replaced, not added to, so no bit of the case before carries over.
        s->state = c.state;
        // Movement is read from the difference between previous and current position. One pixel
        // (4096) to the left counts as moving, an equal position as standing.
        s->previous = c.moving ? Vec2{at.x - 4096, at.y} : at;
        u->flags = c.engaged ? (u->flags | kUnitEngaged) : (u->flags & ~kUnitEngaged);
        // Starting from the standing animation keeps the row chosen by the previous case from
        // influencing this one. The image set is selected before the animation because the kind
        // has just changed.
        look->animation = kAnimStand;
        look->SelectImageSet(*s, frame);
        look->UpdateAnimation(*s, frame);
        // Rows in the sheet are 8 pixels high, so row 6 starts at y 48.
        EXPECT_EQ(look->body[0].SourceRect().y, 8 * c.row) << "kind " << c.kind << " row " << c.row;
    }
    s->previous = at;
    s->state = 0;
    u->flags &= ~kUnitEngaged;
}

TEST_F(SoldierFiguresTest, DepthBiasesOfThePlacedFigures) {
    // The plain bias is 1024. The pointer, readiness to shoot and kinds 8, 11 and 13 raise it to
    // 2048, while a hidden unit drops to 128. The last case fixes the precedence: kind 13 keeps
    // 2048 even when hidden.
    struct Case {
        int32_t kind;
        uint32_t display, unitFlags, state;
        int32_t bias;
    } cases[] = {
        {0, 0, 0, 0, 1024},
        {0, kDisplayUnderPointer, 0, 0, 2048},
        {0, 0, 0, kSoldierReadyToShoot, 2048},
        {8, 0, 0, 0, 2048}, {11, 0, 0, 0, 2048}, {13, 0, 0, 0, 2048},
        {0, 0, kUnitHidden, 0, 128},
        {13, 0, kUnitHidden, 0, 2048},
    };
    for (const Case& c : cases) EXPECT_EQ(FigureDepthBias(c.kind, c.display, c.unitFlags, c.state), c.bias);
    // Placed figures carry the depth less the bias, never below 0.
    CUnitSoldier& leader = *u->leaderSoldier;
    SoldierFigures* look = figures.Of(*u, &leader);
    AnimationFrame shown{100, 0, 0, 4, 8, 2, 7};
    look->PlaceFigure(leader, 0, frame, shown);
    EXPECT_EQ(look->depth[0], PlainProjection::kDepth - FigureDepthBias(leader.imageKind, u->displayFlags, u->flags, leader.state));
    EXPECT_EQ(look->body[0].Depth(), static_cast<uint32_t>(look->depth[0]));
    class Shallow final : public IFigureProjection {
    public:
        // The comma expression first stores depth 100, then returns the origin. That depth is
        // below even the smallest bias of the table, 128, so the subtraction goes negative: 100 -
        // 1024 = -924 must come out as 0.
        VxPoint Place(int32_t, Vec2, int32_t& d) const override { return d = 100, VxPoint{}; }
        int32_t LayerAt(Vec2) const override { return 0; }
    } shallow;
    frame.projection = &shallow;
    look->PlaceFigure(leader, 0, frame, shown);
    EXPECT_EQ(look->depth[0], 0);
}

TEST_F(SoldierFiguresTest, TintsOfSelectedHighlightedAndPointedUnits) {
    CUnitSoldier& leader = *u->leaderSoldier;
    const SoldierFigures* look = figures.Of(*u, &leader);
    Frames(1);
    // 64 is the resting level, from which the steps below are counted.
    EXPECT_EQ(look->tint[0], 64);
    u->displayFlags |= kDisplaySelected;
    frame.arcHeight = 112;
    // An eighth of the way each frame toward 16 + the arc value.
    Frames(1);
    // The goal is 16 + 112 = 128, so the first step is (128 - 64) / 8 = 8, giving 72. The next is
    // (128 - 72) / 8 = 7, giving 79.
    EXPECT_EQ(look->tint[0], 72);
    Frames(1);
    EXPECT_EQ(look->tint[0], 79);
    Frames(60);
    // A truncated eighth is 0 once fewer than 8 levels remain, so reaching exactly 128 shows that
    // the approach does not stall short of its goal.
    EXPECT_EQ(look->tint[0], 128);
    // The level is written into each of the three lower bytes: 128 is 0x80.
    EXPECT_EQ(look->body[0].Colour(), 0x40808080u);
    // The flash is added to the level the flags give: 64 + 100 = 164, while 128 + 200 is held at
    // 255. Dimming wins over selection, which with arcHeight still at 112 would otherwise give
    // 128.
    struct Case {
        uint32_t display, unitFlags;
        int32_t flash, level;
    } cases[] = {
        {kDisplayHighlighted, 0, 0, 128},  {kDisplayUnderPointer, 0, 0, 96}, {0, 0, 0, 64},
        {0, 0, 100, 164},                  {kDisplayHighlighted, 0, 200, 255},
        {kDisplaySelected, kUnitDimmed, 0, 32},
    };
    const uint32_t flags = u->flags;
    for (const Case& c : cases) {
        u->displayFlags = c.display;
        u->flags = flags | c.unitFlags;
        frame.flashLevel = c.flash;
        // The tint carries over from the case before, so enough frames run for it to settle, even
        // on the long way from 255 down to 32.
        Frames(80);
        EXPECT_EQ(look->tint[0], c.level);
    }
    u->flags = flags;
    u->displayFlags = 0;
}

TEST_F(SoldierFiguresTest, TheLooksWriteNothingOfTheBattle) {
    u->displayFlags |= kDisplaySelected;
    // Hash and sum are taken after the unit is selected, so this test's own change cannot show up
    // as a difference.
    const uint64_t hash = m->StateHash();
    const int64_t sum = m->SumUnitStates();
    std::vector<std::pair<int32_t, int32_t>> logic;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        // These are the soldier's own animation and alpha, separate from the fields of the same
        // purpose that his look keeps for drawing.
        logic.emplace_back(s->animation, s->alpha);
    }
    Frames(40);
    figures.RefreshFigureImages(*u, frame);
    EXPECT_EQ(m->StateHash(), hash);
    EXPECT_EQ(m->SumUnitStates(), sum);
    std::size_t i = 0;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next, ++i) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        EXPECT_EQ(std::make_pair(s->animation, s->alpha), logic[i]);
    }
    u->displayFlags = 0;
}

TEST_F(SoldierFiguresTest, KindsAndColoursOutsideTheTableShowThePlainFigure) {
    CUnitSoldier* s = Follower();
    ASSERT_NE(s, nullptr);
    SoldierFigures* look = figures.Of(*u, s);
    const int32_t kind = s->imageKind;
    // The first two cases have a kind outside the table, the last two a colour outside it. The
    // colour comes from the scene, so it is swapped there and put back at the end.
    struct Case {
        int32_t kind, colour;
    } cases[] = {{20, 0}, {-3, 1}, {0, -1}, {0, 9}};
    const int32_t colour = scene.groupOfSlotKind[0];
    for (const Case& c : cases) {
        s->imageKind = c.kind;
        scene.groupOfSlotKind[0] = c.colour;
        // Cleared so that a set left from the previous case cannot satisfy the check below.
        look->imageSet = nullptr;
        look->SelectImageSet(*s, frame);
        ASSERT_NE(look->imageSet, nullptr) << c.kind << " " << c.colour;
        // Kind 0 with colour 9 is left out on purpose: a colour too high is held to the last one
        // and still has an ordinary set, while a negative one has none.
        if (c.kind < 0 || c.kind >= kImageKinds || c.colour < 0) {
            EXPECT_TRUE(look->imageSet->plain);
            EXPECT_EQ(look->imageSet, images.PlainSet(0, c.colour));
        }
        look->animation = kAnimStand;
        // Setting all three alphas to 255 puts the fade at its end, so a single UpdateVisual must
        // show the figure.
        look->shownAlpha = look->targetAlpha = look->previousAlpha = 255;
        look->UpdateVisual(*s, frame);
        EXPECT_GT(look->body[0].Alpha(), 0);
        EXPECT_GT(look->screenRect.w, 0);
    }
    s->imageKind = kind;
    scene.groupOfSlotKind[0] = colour;
}

TEST_F(SoldierFiguresTest, StrikesLaunchTowardTheTarget) {
    CUnitSoldier* s = Follower();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->figureCount, 3);
    CUnitFormation* other = nullptr;
    for (BtlNode* n = m->GetAllUnits()->Head(); n && !other; n = n->next)
        if (n->item != u) other = static_cast<CUnitFormation*>(n->item);
    ASSERT_NE(other, nullptr);
    CUnitSoldier& target = *other->leaderSoldier;
    const Vec2 keep = target.position;
    // Battlefield units are 1024 each here: 200000 / 1024 is about 195.
    target.position = {s->position.x + 200000, s->position.y};  // about 195 battlefield units away
    const uint32_t state = s->state;
    IBtlFocusableObj* aim = s->target;
    s->target = &target;
    s->state |= kSoldierShooting;
    const std::array<Vec2, 3> at{s->figures[0].current, s->figures[1].current, s->figures[2].current};
    bool unitSound = false;
    // Arrows: the first two figures, each by the target's offset from the soldier.
    auto l = StrikeLaunches(*s, at, 0, 1000, 2, unitSound);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].from, at[1]);
    // The arrow keeps the soldier's offset to the target instead of converging on it, so shots
    // from different figures fly parallel.
    EXPECT_EQ(l[1].to, (Vec2{at[1].x + 200000, at[1].y}));
    EXPECT_EQ(l[0].colour, 2);
    EXPECT_FALSE(unitSound);
    // Blows reach 70 units from every figure, the first one sounding.
    l = StrikeLaunches(*s, at, 2, 1000, 0, unitSound);
    ASSERT_EQ(l.size(), 3u);
    // 70 x 1024 = 71680, with a tolerance of 1 for rounding along the direction.
    EXPECT_NEAR(l[2].to.x - l[2].from.x, 71680, 1);
    EXPECT_TRUE(l[0].sound);
    EXPECT_FALSE(l[1].sound);
    // A stone at the target itself, with the unit's sound.
    l = StrikeLaunches(*s, at, 6, 1000, 0, unitSound);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].to, target.position);
    EXPECT_TRUE(unitSound);
    // A soldier that always strikes launches kind 7 without the draw.
    s->state |= kSoldierAlwaysStrikes;
    EXPECT_EQ(StrikeLaunches(*s, at, 7, 1000, 0, unitSound).size(), 1u);
    // Nothing without a target.
    s->state = state & ~kSoldierShooting;
    s->target = nullptr;
    // The soldier's target is cleared above; the unit's order is another place an aim could come
    // from, so it has to be empty too.
    ASSERT_EQ(u->OrderTarget(), nullptr);  // a fresh unit has none
    EXPECT_TRUE(StrikeLaunches(*s, at, 0, 1000, 0, unitSound).empty());
    s->state = state;
    s->target = aim;
    target.position = keep;
}

TEST(StrikeKinds, ByImageKindAnimationAndShooting) {
    // A strike of -1 means that nothing is launched. Kind 3 attacking strikes only at an object
    // (8), and kind 0 attacking needs `cause` to give 2. With `troopKind3` set, kind 1 gives -1
    // even with a cause.
    struct Case {
        int32_t kind, animation;
        bool shoots, objectTarget, troopKind3, cause;
        int32_t strike;
    } cases[] = {
        {7, kAnimSpecial, true, false, false, false, 11}, {2, kAnimSpecial, true, false, false, false, 0},
        {9, kAnimSpecial, true, false, false, false, 0},  {4, kAnimSpecial, true, false, false, false, 6},
        {6, kAnimSpecial, true, false, false, false, 7},  {12, kAnimSpecial, true, false, false, false, 0},
        {7, kAnimCheer, true, false, false, false, 12},   {2, kAnimCheer, true, false, false, false, 1},
        {3, kAnimAttack, false, true, false, false, 8},   {3, kAnimAttack, false, false, false, false, -1},
        {0, kAnimAttack, false, false, false, true, 2},   {1, kAnimAttack, false, false, true, true, -1},
        {1, kAnimAttack, false, false, false, false, -1}, {0, kAnimCheer, false, false, false, false, 3},
        {5, kAnimSpecial, true, false, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStrikeKind(c.kind, c.animation, c.shoots, c.objectTarget, c.troopKind3, c.cause), c.strike)
            << c.kind << " " << c.animation;
    // The moment is a fraction of the duration that depends on the first argument: a third for 0,
    // two fifths for 4 and two thirds for 2.
    EXPECT_EQ(HitMoment(0, 900), 300);
    EXPECT_EQ(HitMoment(4, 1000), 400);
    EXPECT_EQ(HitMoment(2, 900), 600);
}

}  // namespace
}  // namespace battle::screen::test

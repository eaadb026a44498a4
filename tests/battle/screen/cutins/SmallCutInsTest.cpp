// The small tactic cut-ins: the motion over the clock, the two sides' lists
// (supersede, suspend, the 60 cap, teardown), the HUD hiding only the heads,
// and the drawn panel on the headless display (its side's colour, its parts,
// nothing left on the screen when it goes).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/screen/cutins/SimpleCutIns.h"
#include "battle/screen/cutins/TacticCutInPanel.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"

using namespace battle::screen;

namespace {

// ---- the motion --------------------------------------------------------------------------

TEST(SmallCutInMotion, XOverTheClockOnBothSides) {
    struct Row { uint32_t t; int32_t player; int32_t other; };
    // Player's side from x = -300, the other from x = 1280; the panel is 300 wide.
    const Row rows[] = {{0, -300, 1280},   {250, -150, 1130}, {500, 0, 980},    {3499, 0, 980},
                        {3500, 0, 980},    {3900, -150, 1130}, {4299, -300, 1280}, {4300, -300, 1280}};
    for (const Row& r : rows) {
        EXPECT_EQ(SimpleCutInX(r.t, -300, 300, 1), r.player) << "t " << r.t;
        EXPECT_EQ(SimpleCutInX(r.t, 1280, 300, -1), r.other) << "t " << r.t;
    }
    // Divisions truncate towards zero.
    EXPECT_EQ(SimpleCutInX(1, -300, 300, 1), -300);
    EXPECT_EQ(SimpleCutInX(3501, -300, 300, 1), -300 + 299);
}

// ---- the lists ---------------------------------------------------------------------------

// A view that records where it stands and whether it shows, and counts its destruction.
struct FakeView final : ISimpleCutInView {
    explicit FakeView(int32_t* gone) : gone_(gone) {}
    ~FakeView() override { ++*gone_; }
    void SetPosition(int32_t px, int32_t py) override { x = px, y = py; }
    void SetVisible(bool s) override { shown = s; }
    int32_t x = 0, y = 0;
    bool shown = false;
    int32_t* gone_;
};

class SmallCutInListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimpleCutInEnv env;
        env.playerSide = 0;
        env.displayW = 1280;
        env.lowerAnchorY = 560;
        env.upperAnchorY = 18;
        env.make = [this](int32_t unit) -> std::unique_ptr<CBtlSimpleDirectionBase> {
            if (unit < 0 || unit >= 32 || !active[static_cast<std::size_t>(unit)] || failAllocations) return nullptr;
            auto c = std::make_unique<CBtlSimpleSenpouDirection>();
            auto v = std::make_unique<FakeView>(&destroyed);
            views.push_back(v.get());
            const int32_t side = unit < 16 ? 0 : 1;
            c->Setup(unit, side, side == 0, std::move(v));
            ++made;
            return c;
        };
        m.Init(std::move(env));
        active.fill(true);
    }
    void Push(int32_t unit) { m.PushTacticCutIn(unit < 16 ? 0 : 1, unit); }
    CBtlSimpleSenpouDirection* Head(int32_t side) { return static_cast<CBtlSimpleSenpouDirection*>(m.Entry(side, 0)); }
    // Frames of 20 ms for the given time.
    void Frames(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 20) m.Update(20);
    }

    CBtlSimpleDirectionManager m;
    std::array<bool, 32> active{};
    bool failAllocations = false;
    std::vector<FakeView*> views;
    int32_t made = 0;
    int32_t destroyed = 0;
};

TEST_F(SmallCutInListTest, APushedCutInWaitsOffScreenThenSlidesInStaysAndSlidesOut) {
    Push(3);
    ASSERT_EQ(m.Count(0), 1);
    CBtlSimpleSenpouDirection* c = Head(0);
    EXPECT_EQ(c->state, kSimpleWaiting);
    EXPECT_FALSE(views[0]->shown);
    // Just above the player's lower panel, off the left edge.
    EXPECT_EQ(views[0]->x, -300);
    EXPECT_EQ(views[0]->y, 560 - 77 - 10);
    m.Update(16);  // the waiting head starts
    EXPECT_EQ(c->state, kSimpleRunning);
    EXPECT_TRUE(views[0]->shown);
    EXPECT_EQ(c->clock, 0u);
    struct Row { uint32_t step; int32_t x; };
    const Row rows[] = {{250, -150}, {250, 0}, {2999, 0}, {400, -150}, {400, -300}};
    uint32_t t = 0;
    for (const Row& r : rows) {
        m.Update(r.step);
        t += r.step;
        if (t >= 4300) break;
        EXPECT_EQ(views[0]->x, r.x) << "t " << t;
        EXPECT_EQ(views[0]->y, 560 - 77 - 10);
    }
    // 4299 ms so far; one more and it ends, hidden, and goes at the next frame.
    m.Update(1);
    EXPECT_EQ(c->state, kSimpleFinished);
    EXPECT_FALSE(views[0]->shown);
    EXPECT_EQ(m.Count(0), 1);
    m.Update(16);
    EXPECT_EQ(m.Count(0), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(SmallCutInListTest, TheOtherSideComesFromTheRightBelowTheUpperPanel) {
    Push(20);
    m.Update(0);
    CBtlSimpleSenpouDirection* c = Head(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(views[0]->y, 18 + 122);
    m.Update(250);
    EXPECT_EQ(views[0]->x, 1280 - 150);
    m.Update(250);
    EXPECT_EQ(views[0]->x, 1280 - 300);
}

TEST_F(SmallCutInListTest, BothSidesPlayAtOnce) {
    Push(2);
    Push(18);
    m.Update(0);
    m.Update(500);
    EXPECT_EQ(Head(0)->state, kSimpleRunning);
    EXPECT_EQ(Head(1)->state, kSimpleRunning);
    EXPECT_EQ(views[0]->x, 0);
    EXPECT_EQ(views[1]->x, 980);
}

TEST_F(SmallCutInListTest, LongFramesJumpToTheSlideOutOrEndTheCutIn) {
    struct Row { uint32_t frame; int32_t state; int32_t x; };
    // 3.1 s: straight to the hold; 3.6 s: into the slide-out; 4.4 s: over.
    const Row rows[] = {{3100, kSimpleRunning, 0}, {3600, kSimpleRunning, -300 + (4300 - 3600) * 300 / 800},
                        {4400, kSimpleFinished, -300}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        CBtlSimpleDirectionManager fresh;
        SimpleCutInEnv env;
        env.lowerAnchorY = 560;
        auto c = std::make_unique<CBtlSimpleSenpouDirection>();
        auto v = std::make_unique<FakeView>(&destroyed);
        FakeView* view = v.get();
        c->Setup(1, 0, true, std::move(v));
        fresh.Init(std::move(env));
        fresh.Push(0, std::move(c));
        fresh.Update(0);
        fresh.Update(r.frame);
        EXPECT_EQ(fresh.Entry(0, 0)->state, r.state);
        EXPECT_EQ(view->x, r.x);
        EXPECT_EQ(view->shown, r.state == kSimpleRunning);
    }
}

TEST_F(SmallCutInListTest, ANewCutInCutsTheShowingOneShort) {
    Push(1);
    m.Update(0);
    m.Update(1000);
    Push(2);
    EXPECT_EQ(Head(0)->state, kSimpleCutShort);
    EXPECT_EQ(m.Entry(0, 1)->state, kSimpleWaiting);
    // The next frame removes the first and starts the second at the edge.
    m.Update(16);
    EXPECT_EQ(m.Count(0), 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Head(0)->unitIndex, 2);
    EXPECT_EQ(Head(0)->state, kSimpleRunning);
    EXPECT_EQ(views[1]->x, -300);
    m.Update(250);
    EXPECT_EQ(views[1]->x, -150);
}

TEST_F(SmallCutInListTest, ThreeInQuickSuccessionTheFirstCutTheSecondInFullThenTheThird) {
    Push(1);
    m.Update(0);
    Push(2);
    Push(3);
    EXPECT_EQ(m.Count(0), 3);
    EXPECT_EQ(m.Entry(0, 1)->state, kSimpleWaiting);
    EXPECT_EQ(m.Entry(0, 2)->state, kSimpleWaiting);
    m.Update(16);
    ASSERT_EQ(Head(0)->unitIndex, 2);
    // The second plays its full 4.3 s.
    Frames(4280);
    EXPECT_EQ(Head(0)->unitIndex, 2);
    EXPECT_EQ(Head(0)->state, kSimpleRunning);
    Frames(40);
    EXPECT_EQ(Head(0)->unitIndex, 3);
    EXPECT_EQ(m.Count(0), 1);
    EXPECT_EQ(Head(0)->state, kSimpleRunning);
    EXPECT_TRUE(views[2]->shown);
}

TEST_F(SmallCutInListTest, HidingTheHudHidesOnlyTheHeadsAndTheyKeepMoving) {
    Push(1);
    Push(17);
    m.Update(0);
    Push(2);  // waits behind the head of side 0
    m.SetVisible(false);
    EXPECT_FALSE(views[0]->shown);
    EXPECT_FALSE(views[1]->shown);
    EXPECT_FALSE(views[2]->shown);
    m.Update(16);  // unit 1 cut short, unit 2 starts (shown again by its start)
    m.Update(250);
    EXPECT_EQ(views[1]->x, 1280 - (266 * 300 / 500));
    EXPECT_FALSE(views[1]->shown);
    m.SetVisible(true);
    EXPECT_TRUE(views[1]->shown);
    EXPECT_TRUE(views[2]->shown);
}

TEST_F(SmallCutInListTest, AFullListDropsItsHead) {
    for (int32_t i = 0; i < 60; ++i) Push(i % 16);
    EXPECT_EQ(m.Count(0), 60);
    EXPECT_EQ(destroyed, 0);
    Push(5);
    EXPECT_EQ(m.Count(0), 60);
    EXPECT_EQ(destroyed, 1);
    // The newest is last; the one that was second is the head now, cut short.
    EXPECT_EQ(static_cast<CBtlSimpleSenpouDirection*>(m.Entry(0, 59))->unitIndex, 5);
    EXPECT_EQ(Head(0)->state, kSimpleCutShort);
    EXPECT_EQ(m.Entry(0, 60), nullptr);
}

TEST_F(SmallCutInListTest, NoActiveUnitOrNoRoomPushesNothing) {
    active[4] = false;
    Push(4);
    Push(40);
    Push(-1);
    EXPECT_EQ(m.Count(0), 0);
    EXPECT_EQ(m.Count(1), 0);
    failAllocations = true;
    Push(3);
    EXPECT_EQ(m.Count(0), 0);
    EXPECT_EQ(made, 0);
    // Before Init nothing is pushed either.
    CBtlSimpleDirectionManager fresh;
    fresh.PushTacticCutIn(0, 3);
    EXPECT_EQ(fresh.Count(0), 0);
}

TEST_F(SmallCutInListTest, ReleaseFreesEveryEntryOfBothSides) {
    for (int32_t i = 0; i < 5; ++i) Push(i);
    for (int32_t i = 16; i < 19; ++i) Push(i);
    m.Update(0);
    m.Update(300);
    // The two cut short at each push are gone; the rest stand.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(m.Count(0) + m.Count(1), 6);
    // An entry whose set-up never completed goes too.
    m.Push(1, std::make_unique<CBtlSimpleSenpouDirection>());
    EXPECT_EQ(m.Count(1), 3);
    m.Release();
    EXPECT_EQ(destroyed, 8);
    EXPECT_EQ(m.Count(0), 0);
    EXPECT_EQ(m.Count(1), 0);
    for (int32_t i = 0; i < kSimpleCutInsPerSide; ++i) {
        EXPECT_EQ(m.Entry(0, i), nullptr);
        EXPECT_EQ(m.Entry(1, i), nullptr);
    }
    m.PushTacticCutIn(0, 1);
    EXPECT_EQ(m.Count(0), 0);
}

// ---- the drawn panel -----------------------------------------------------------------------

class TacticCutInPanelTest : public ::testing::Test {
protected:
    TacticCutInPanelTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {}
    CVexorDisplayManager display;
    DisplayScope scope;
};

TEST_F(TacticCutInPanelTest, ThePanelTakesItsSidesColour) {
    TacticCutInPanel player, other;
    TacticCutInContent c;
    c.controlledSide = true;
    ASSERT_TRUE(player.Build(c, nullptr, nullptr));
    c.controlledSide = false;
    ASSERT_TRUE(other.Build(c, nullptr, nullptr));
    const uint32_t* a = const_cast<CVexorSurface*>(player.Panel())->PixelAt(150, 38);
    const uint32_t* b = const_cast<CVexorSurface*>(other.Panel())->PixelAt(150, 38);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(*a, *b);
    // Without the frames' pictures each side gets its own flat plate.
    const bool framesLoaded = GetImageSurface(kPanelFramePlayer) != nullptr && GetImageSurface(kPanelFrameOther) != nullptr;
    if (!framesLoaded) {
        EXPECT_EQ(*a, kStandInPanelPlayer);
        EXPECT_EQ(*b, kStandInPanelOther);
    }
}

TEST_F(TacticCutInPanelTest, ATacticGivesThreePartsWithoutOneOnlyTheFrame) {
    CVexorSpriteScreen* screen = display.CurrentScreen();
    ASSERT_NE(screen, nullptr);
    const int32_t before = screen->Count();
    {
        TacticCutInPanel bare;
        ASSERT_TRUE(bare.Build(TacticCutInContent{}, nullptr, nullptr));
        EXPECT_EQ(bare.PartCount(), 0);
        EXPECT_EQ(screen->Count(), before + 1);

        TacticCutInContent c;
        c.tacticId = 7;
        c.name = "Sample";
        // Whether the tactic's picture is there to be drawn.
        LoadImageSet(kTacticPictureSet);
        const bool picture = GetImageSurface(kTacticPictureBase + 7) != nullptr;
        ReleaseImageSet(kTacticPictureSet);
        TacticCutInPanel full;
        ASSERT_TRUE(full.Build(c, nullptr, nullptr));
        EXPECT_EQ(full.PartCount(), picture ? 3 : 2);
        // The parts lie inside the panel: they are blended into it, the panel is one sprite.
        EXPECT_EQ(screen->Count(), before + 2);
        // A tactic without its picture: the face and its frame only.
        TacticCutInContent missing = c;
        missing.tacticId = 100000;
        TacticCutInPanel without;
        ASSERT_TRUE(without.Build(missing, nullptr, nullptr));
        EXPECT_EQ(without.PartCount(), 2);
        EXPECT_EQ(without.PartSurface(2), nullptr);
        full.SetPosition(-300, 473);
        full.SetVisible(true);
        EXPECT_TRUE(full.PanelSprite().IsVisible());
        EXPECT_EQ(full.PanelSprite().Priority(), kSimplePanelPriority);
        EXPECT_EQ(full.PanelSprite().Rect().x, -300);
        EXPECT_EQ(full.PanelSprite().Rect().y, 473);
        // Face at (44, 8) over the frame at (43, 7), the picture at (102, 36), relative to the panel.
        const struct { int32_t i, dx, dy, priority; } parts[] = {
            {0, 44, 8, kSimplePanelPriority + 2}, {1, 43, 7, kSimplePanelPriority + 1}, {2, 102, 36, kSimplePanelPriority + 1}};
        for (const auto& p : parts) {
            if (p.i == 2 && !picture) continue;
            ASSERT_NE(full.PartSurface(p.i), nullptr);
            EXPECT_EQ(full.PartOffset(p.i).x, p.dx);
            EXPECT_EQ(full.PartOffset(p.i).y, p.dy);
            EXPECT_EQ(full.PartPriority(p.i), p.priority);
            EXPECT_EQ(full.PartSprite(p.i), nullptr);
        }
        full.SetVisible(false);
        EXPECT_FALSE(full.PanelSprite().IsVisible());
        // The set of the tactic pictures is held only while the panel is drawn.
        EXPECT_EQ(GetImageSetRefCount(kTacticPictureSet), 0);
    }
    EXPECT_EQ(screen->Count(), before);
}

// The panel with its parts blended in shows on the display, wherever it stands (partly off the
// screen too), what the bare panel with a sprite of each part over it shows: the face frame and
// the picture blended over the panel, the face over them.
TEST_F(TacticCutInPanelTest, ThePartsBlendedIntoThePanelShowWhatTheirSpritesShow) {
    for (const bool side : {true, false}) {
        SCOPED_TRACE(side ? "the player's side" : "the other side");
        TacticCutInContent c;
        c.controlledSide = side;
        c.face = 3;
        c.tacticId = 7;
        TacticCutInPanel full;
        ASSERT_TRUE(full.Build(c, nullptr, nullptr));
        ASSERT_GE(full.PartCount(), 2);
        // The reference: the bare panel of the side (no name: the name's box meets no part)
        // with the parts' own pictures as blended sprites over it, made in the parts' order.
        TacticCutInContent plain;
        plain.controlledSide = side;
        TacticCutInPanel bare;
        ASSERT_TRUE(bare.Build(plain, nullptr, nullptr));
        std::array<CVexorSprite, 3> partSprites;
        for (const VxPoint at : {VxPoint{100, 100}, VxPoint{-60, 400}}) {
            SCOPED_TRACE("at " + std::to_string(at.x) + "," + std::to_string(at.y));
            const VxPoint ref{at.x + 700, at.y};
            bare.SetPosition(ref.x, ref.y);
            bare.SetVisible(true);
            for (int32_t i = 0; i < 3; ++i) {
                CVexorSurface* part = const_cast<CVexorSurface*>(full.PartSurface(i));
                if (!part) continue;
                CVexorSprite& s = partSprites[static_cast<std::size_t>(i)];
                s.Create(part, full.PartPriority(i), nullptr, kSpriteOpAlphaBlend);
                s.SetPosition(ref.x + full.PartOffset(i).x, ref.y + full.PartOffset(i).y);
                s.AddToCurrentScreen();
            }
            full.SetPosition(at.x, at.y);
            full.SetVisible(true);
            display.DrawFrame();
            const CVexorSurface& back = *display.BackBuffer();
            int bad = 0, compared = 0;
            for (int32_t i = 0; i < 3; ++i) {
                const CVexorSurface* part = full.PartSurface(i);
                if (!part) continue;
                for (int32_t y = 0; y < part->height; ++y)
                    for (int32_t x = 0; x < part->width; ++x) {
                        const int32_t px = full.PartOffset(i).x + x, py = full.PartOffset(i).y + y;
                        if (at.x + px < 0) continue;  // off the screen
                        const uint32_t shown = *const_cast<CVexorSurface&>(back).PixelAt(at.x + px, at.y + py);
                        const uint32_t layered = *const_cast<CVexorSurface&>(back).PixelAt(ref.x + px, ref.y + py);
                        ++compared;
                        if (shown != layered && bad++ < 4)
                            ADD_FAILURE() << "part " << i << " pixel " << px << "," << py << ": " << std::hex << shown
                                          << " layered " << layered;
                    }
            }
            EXPECT_EQ(bad, 0);
            EXPECT_GT(compared, 2000);
            for (CVexorSprite& s : partSprites) s.RemoveFromScreen();
        }
    }
}

}  // namespace

// A settled look is left out of a frame's work only where that work would change
// nothing but its animation clock: the war fixture's units run through frames of
// fades, tints, pauses, scrolls, moves and hidden units, each look updated by its
// unit's frame step and again by the plain per-soldier steps, and every look and
// sprite compared after every frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/sprite/SpriteScreen.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

// The plain projection moved by a scroll, which its placement key tells.
class ScrolledProjection final : public IFigureProjection {
public:
    VxPoint Place(int32_t layer, Vec2 p, int32_t& depth) const override {
        depth = 5000 + (p.y >> 14) + 64 * layer;
        return {(p.x >> 12) + scroll.x + shift, (p.y >> 12) + scroll.y};
    }
    int32_t LayerAt(Vec2 p) const override { return (p.x >> 16) & 3; }
    bool PlacementKey(Key& key) const override {
        key = {scroll.x, scroll.y, 0};
        return true;
    }
    VxPoint scroll{};
    int32_t shift = 0;  // not told by the key: another projection object
};

// The same answers from a projection that cannot tell what they depend on: every look asks it
// afresh every frame and none is left out.
class UnkeyedProjection final : public IFigureProjection {
public:
    explicit UnkeyedProjection(const ScrolledProjection*& of) : of_(of) {}
    VxPoint Place(int32_t layer, Vec2 p, int32_t& depth) const override { return of_->Place(layer, p, depth); }
    int32_t LayerAt(Vec2 p) const override { return of_->LayerAt(p); }

private:
    const ScrolledProjection*& of_;
};

class SettledFiguresTest : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        frame.projection = &scrolled;
        for (BtlNode* n = m->GetAllUnits()->Head(); n; n = n->next) units.push_back(static_cast<CUnitFormation*>(n->item));
        ASSERT_GE(units.size(), 3u);
        for (CUnitFormation* u : units) {
            auto a = std::make_unique<UnitFigures>(), b = std::make_unique<UnitFigures>();
            ASSERT_TRUE(a->Attach(*u, &screenA, frame));
            ASSERT_TRUE(b->Attach(*u, &screenB, frame));
            stepped.push_back(std::move(a));
            plain.push_back(std::move(b));
        }
    }
    void TearDown() override {
        stepped.clear();
        plain.clear();
        FigureWorld::TearDown();
    }
    // One frame: the unit's step for the one, every soldier's own steps for the other.
    void Frame(FigureFrame f) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            CUnitFormation& u = *units[i];
            f.unitAlpha = unitAlpha[i % unitAlpha.size()];
            stepped[i]->Update(u, f);
            std::vector<bool> active(static_cast<std::size_t>(u.figureCapacity), false);
            for (BtlNode* n = u.soldierList.Head(); n; n = n->next) {
                const auto* s = static_cast<const CUnitSoldier*>(n->item);
                SoldierFigures* look = plain[i]->Of(u, s);
                if (!look) continue;
                active[static_cast<std::size_t>(s - u.soldiers)] = true;
                if (look->imageSetIndex < 0 || look->imageSet == nullptr) look->SelectImageSet(*s, f);
                look->Interpolate(*s, f);
                look->UpdateVisual(*s, f);
            }
            for (int32_t k = 0; k < u.figureCapacity; ++k)
                if (!active[static_cast<std::size_t>(k)])
                    if (SoldierFigures* look = plain[i]->Of(u, &u.soldiers[k])) look->HideFigures();
        }
    }
    static bool Same(const VxRect& a, const VxRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
    static bool SameSprite(const CVexorSprite& a, const CVexorSprite& b) {
        return a.Alpha() == b.Alpha() && a.Colour() == b.Colour() && a.Depth() == b.Depth() &&
               Same(a.SourceRect(), b.SourceRect()) && Same(a.CoveredRect(), b.CoveredRect()) &&
               a.Surface() == b.Surface() && a.IsVisible() == b.IsVisible();
    }
    // Every look of both alike; answers how many looks were compared.
    int Compare() {
        int looks = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            CUnitFormation& u = *units[i];
            for (int32_t k = 0; k < u.figureCapacity; ++k) {
                const SoldierFigures* a = stepped[i]->Of(u, &u.soldiers[k]);
                const SoldierFigures* b = plain[i]->Of(u, &u.soldiers[k]);
                if (!a || !b) continue;
                SCOPED_TRACE(testing::Message() << "unit " << u.unitIndex << " soldier " << k);
                EXPECT_EQ(a->timer, b->timer);
                EXPECT_EQ(a->finished, b->finished);
                EXPECT_EQ(a->hitFired, b->hitFired);
                EXPECT_EQ(a->animation, b->animation);
                EXPECT_EQ(a->loop, b->loop);
                EXPECT_EQ(a->tint, b->tint);
                EXPECT_EQ(a->previousAlpha, b->previousAlpha);
                EXPECT_EQ(a->targetAlpha, b->targetAlpha);
                EXPECT_EQ(a->shownAlpha, b->shownAlpha);
                EXPECT_EQ(a->display, b->display);
                EXPECT_EQ(a->figureDisplay, b->figureDisplay);
                EXPECT_EQ(a->depth, b->depth);
                EXPECT_EQ(a->layer, b->layer);
                EXPECT_EQ(a->shownFrame, b->shownFrame);
                EXPECT_TRUE(Same(a->screenRect, b->screenRect));
                for (int f = 0; f < a->figures; ++f) {
                    EXPECT_TRUE(SameSprite(a->body[static_cast<std::size_t>(f)], b->body[static_cast<std::size_t>(f)])) << f;
                    EXPECT_TRUE(SameSprite(a->shadow[static_cast<std::size_t>(f)], b->shadow[static_cast<std::size_t>(f)])) << f;
                }
                if (testing::Test::HasFailure()) return looks;
                ++looks;
                settled += a->IsSettled() ? 1 : 0;
            }
        }
        return looks;
    }

    ScrolledProjection scrolled;
    int64_t settled = 0;  // looks found settled after their frame
    std::vector<CUnitFormation*> units;
    std::vector<std::unique_ptr<UnitFigures>> stepped, plain;
    std::vector<uint8_t> unitAlpha{255, 255, 0, 128};
    CVexorSpriteScreen screenA{nullptr, 1024, 576}, screenB{nullptr, 1024, 576};
};

TEST_F(SettledFiguresTest, LeftOutLooksEndEveryFrameAsTheirWholeStepsWould) {
    CUnitFormation& pointed = *units[0];
    CUnitFormation& hiddenUnit = *units[1];
    CUnitSoldier* mover = pointed.leaderSoldier;
    ASSERT_NE(mover, nullptr);
    int compared = 0;
    for (int f = 0; f < 260; ++f) {
        FigureFrame ff = frame;
        // The frame's time: 16 ms, a long frame now and then, paused for a while.
        scene.frameDelta = f % 37 == 0 ? 70 : 16;
        ff.timeRuns = !(f >= 120 && f < 140);
        scene.tickFraction = f >= 200 && f < 210 ? (f * 23) % 257 : 256;
        // The pointer comes onto a unit and leaves it; a flash and a selection's arc.
        if (f == 30) pointed.displayFlags |= kDisplayUnderPointer;
        if (f == 90) pointed.displayFlags &= ~kDisplayUnderPointer;
        if (f == 60) units[2]->displayFlags |= kDisplaySelected;
        ff.flashLevel = f >= 150 && f < 170 ? (f - 150) * 6 : 0;
        ff.arcHeight = (f / 5) % 40;
        // A unit hidden from the player, and shown to him again under the pointer.
        if (f == 100) hiddenUnit.flags |= kUnitHidden;
        if (f == 180) hiddenUnit.displayFlags |= kDisplayUnderPointer;
        // The view scrolls for a few frames.
        if (f >= 220 && f < 226) scrolled.scroll = {scrolled.scroll.x + 3, scrolled.scroll.y - 1};
        // A soldier steps and comes to a stop; another falls.
        if (f == 40) mover->position = {mover->position.x + 4096, mover->position.y};
        if (f == 41) mover->previous = mover->position;
        if (f == 240)
            for (BtlNode* n = units[2]->soldierList.Head(); n; n = n->next)
                if (n->item != units[2]->leaderSoldier) {
                    static_cast<CUnitSoldier*>(n->item)->state |= kSoldierFallen;
                    break;
                }
        Frame(ff);
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const int looks = Compare();
        ASSERT_FALSE(HasFailure());
        compared += looks;
    }
    EXPECT_GT(compared, 260 * 4);
    // Most frames leave most looks out: the comparison saw the short way taken.
    EXPECT_GT(settled, compared / 2);
}

// A settled look whose clock is moved by its whole step (asked of it directly, not through its
// unit's step) keeps ending its frames as the whole steps would: what it kept of its clock is
// taken again from the clock it finds.
TEST_F(SettledFiguresTest, ALookWhoseClockMovedOutsideItsUnitsStepFollowsItsWholeSteps) {
    for (int f = 0; f < 160; ++f) {
        scene.frameDelta = f % 11 == 0 ? 45 : 16;
        Frame(frame);
        if (f % 7 == 3) {
            // Both forms of every look of the second unit take a whole step between frames.
            CUnitFormation& u = *units[1];
            for (BtlNode* n = u.soldierList.Head(); n; n = n->next) {
                const auto* s = static_cast<const CUnitSoldier*>(n->item);
                for (UnitFigures* figures : {stepped[1].get(), plain[1].get()})
                    if (SoldierFigures* look = figures->Of(u, s)) {
                        look->Interpolate(*s, frame);
                        look->UpdateVisual(*s, frame);
                    }
            }
        }
        SCOPED_TRACE(testing::Message() << "frame " << f);
        Compare();
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(settled, 160);
}

// A figure placed again at the place, layer, projection and placement key of its last placement
// takes the point and depth found then: the looks end every frame as those of a projection that
// is asked every time, while soldiers step over height layers, the view scrolls and zooms
// without a move, and another projection with the same key takes over.
TEST_F(SettledFiguresTest, FiguresPlacedFromTheirLastPlacementStandWhereTheProjectionPutsThem) {
    ScrolledProjection other;
    other.shift = 40;
    const ScrolledProjection* current = &scrolled;
    UnkeyedProjection unkeyed(current);
    CUnitFormation& walking = *units[0];
    int compared = 0;
    for (int f = 0; f < 120; ++f) {
        scene.frameDelta = 16;
        scene.tickFraction = f % 3 == 0 ? 256 : 128;
        // Every fourth frame the first unit's soldiers take a step, over a layer's edge now and then.
        if (f % 4 == 0)
            for (BtlNode* n = walking.soldierList.Head(); n; n = n->next) {
                auto* s = static_cast<CUnitSoldier*>(n->item);
                s->previous = s->position;
                s->position.x += 9000;
                for (SoldierFigure& g : s->figures) {
                    g.previous = g.current;
                    g.current.x += 9000;
                }
            }
        if (f % 4 == 2)
            for (BtlNode* n = walking.soldierList.Head(); n; n = n->next) {
                auto* s = static_cast<CUnitSoldier*>(n->item);
                s->previous = s->position;
                for (SoldierFigure& g : s->figures) g.previous = g.current;
            }
        if (f >= 30 && f < 40) scrolled.scroll = {scrolled.scroll.x + 5, scrolled.scroll.y + (f % 2)};
        if (f == 60) other.scroll = scrolled.scroll;  // the same key, other answers
        if (f >= 60 && f < 90) current = &other;
        if (f == 70) other.scroll = {-7, 3};
        if (f >= 90) current = &scrolled;
        FigureFrame keyed = frame, asked = frame;
        keyed.projection = current;
        asked.projection = &unkeyed;
        for (std::size_t i = 0; i < units.size(); ++i) {
            keyed.unitAlpha = asked.unitAlpha = 255;
            stepped[i]->Update(*units[i], keyed);
            plain[i]->Update(*units[i], asked);
        }
        SCOPED_TRACE(testing::Message() << "frame " << f);
        compared += Compare();
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_GT(compared, 120 * 4);
}

}  // namespace
}  // namespace battle::screen::test

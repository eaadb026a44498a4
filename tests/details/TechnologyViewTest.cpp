// The technique view: which pip each level shows, the frame by technique kind, ids beyond
// the force record's techniques, the view without technique or force, and the tooltip.
#include "details/TechnologyView.h"
#include "tests/details/DetailsViewsWorld.h"

namespace {

using detailstest::DetailsViewsWorld;
using detailstest::ImageColour;
using detailstest::Shows;

// Checks the technique view from the rule for a single pip up to the pixels on the screen. The pip
// rule is tested alone first, and the view tests then use it for their expected pips. A view takes
// its technique and force through SetTechnique, reads the levels from the force's record, and
// needs Refresh to notice later changes to the records. It shows itself only when it has both
// technique and force.
TEST(TechniquePips, EachPipByValueLimitAndEffectiveValue) {
    using P = TechniquePip;
    struct Case {
        int32_t value, limit, effective;
        std::array<P, 5> pips;
    };
    // Pip k is held below the effective value, reduced below the value, in reach below the limit,
    // and otherwise hidden. For 3, 5, 1: pip 0 is held, pips 1 and 2 are reduced, pips 3 and 4 are
    // in reach.
    const Case cases[] = {
        {3, 5, 1, {P::Held, P::Reduced, P::Reduced, P::InReach, P::InReach}},  // lowered from 3 to 1
        {3, 3, 3, {P::Held, P::Held, P::Held, P::Hidden, P::Hidden}},
        {0, 2, 0, {P::InReach, P::InReach, P::Hidden, P::Hidden, P::Hidden}},
        {2, 4, 2, {P::Held, P::Held, P::InReach, P::InReach, P::Hidden}},
        {0, 0, 0, {P::Hidden, P::Hidden, P::Hidden, P::Hidden, P::Hidden}},
        {5, 5, 4, {P::Held, P::Held, P::Held, P::Held, P::Reduced}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(TechniquePipFor(k, c.value, c.limit, c.effective), c.pips[static_cast<size_t>(k)])
                << "value " << c.value << " limit " << c.limit << " effective " << c.effective << " pip " << k;
}

TEST(TechniquePips, TheFrameOfEachKind) {
    EXPECT_EQ(TechniqueFrameImage(3), 1065);
    EXPECT_EQ(TechniqueFrameImage(4), 1066);
    // Kinds other than 3 and 4, even -1, share one frame.
    for (int32_t kind : {-1, 0, 1, 2, 5, 7}) EXPECT_EQ(TechniqueFrameImage(kind), 1067) << kind;
}

class TechnologyViewTest : public DetailsViewsWorld {
protected:
    void Open(int technique) {
        ASSERT_TRUE(view.Create({300, 200, 144, 48}, &heap, 0x1300, 10, &root, Technique(technique)));
        view.AttachSprites();
    }
    // The sprites go first, then the view leaves its parent, and only then is it released.
    void Close() {
        view.DetachSprites();
        root.RemoveChild(&view);
        view.Release();
    }
    CDITechnologyView view;
};

TEST_F(TechnologyViewTest, PipsFollowTheForcesLevelsOnTheScreen) {
    CForce* force = Force(0);
    ASSERT_TRUE(force);
    // The value comes before the index: level 2, then limit 4, for technique 4.
    force->Set(ForceField::techLevels, 2, 4);
    force->Set(ForceField::techLimits, 4, 4);
    Technique(4)->Set(TechnologyField::lineage, 3);
    Open(4);
    view.SetTechnique(Technique(4), force);
    EXPECT_TRUE(view.HasFlag(kViewShown));
    const TechniqueLevels levels = ForceTechniqueLevels(*db, force, 4);
    ASSERT_EQ(levels.value, 2);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(view.Pip(k), TechniquePipFor(k, 2, 4, levels.effective)) << k;
    Step();
    // Pip places are relative to the view, whose corner is at 300, 200 on the screen.
    const auto pipCentre = [](int k) {
        const VxPoint p = CDITechnologyView::PipPlace(k);
        return VxPoint{300 + p.x + 12, 200 + p.y + 8};
    };
    // The pixel checks below need this: a lowered value would turn held pips into reduced ones.
    ASSERT_EQ(levels.effective, 2) << "no plan lowers the force's techniques";
    EXPECT_TRUE(Shows(Pixel(pipCentre(0).x, pipCentre(0).y), ImageColour(1511)));
    EXPECT_TRUE(Shows(Pixel(pipCentre(3).x, pipCentre(3).y), ImageColour(1510))) << "in reach";
    EXPECT_FALSE(view.PipSprite(4).IsVisible()) << "beyond the limit";
    // Kind 3's frame inside the window frame.
    EXPECT_TRUE(Shows(Pixel(300 + 10, 200 + 24), ImageColour(1065)));
    // The levels change: the refresh follows.
    force->Set(ForceField::techLevels, 0, 4);
    view.Refresh();
    // At level 0 with the limit still 4, pip 0 drops from held to in reach.
    EXPECT_EQ(view.Pip(0), TechniquePip::InReach);
    Close();
}

TEST_F(TechnologyViewTest, AnIdBeyondTheForcesTechniquesShowsNoPip) {
    CForce* force = Force(0);
    force->Set(ForceField::techLevels, 3, 5);
    force->Set(ForceField::techLimits, 5, 5);
    Open(5);
    view.SetTechnique(Technique(5), force);
    // Shows that the pips are there first, so their vanishing below comes from the id alone.
    EXPECT_NE(view.Pip(0), TechniquePip::Hidden);
    // Only the id changes. The levels for 35 read as 0 with limit 0, which hides each pip.
    Technique(5)->Set(TechnologyField::id, 35);
    view.Refresh();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(view.Pip(k), TechniquePip::Hidden) << k;
    const TechniqueLevels none = ForceTechniqueLevels(*db, force, 35);
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.limit, 0);
    Close();
}

TEST_F(TechnologyViewTest, WithoutTechniqueOrForceTheViewIsHiddenAndDrawsNothing) {
    // Without technique: no sprite at all.
    ASSERT_TRUE(view.Create({300, 200, 144, 48}, &heap, 0x1311, 10, &root, nullptr));
    EXPECT_EQ(view.FaceSurface(), nullptr);
    view.SetTechnique(nullptr, Force(0));
    EXPECT_FALSE(view.HasFlag(kViewShown));
    CVexorSurface target;
    ASSERT_TRUE(target.Create(600, 300, &heap));
    view.DrawOnto(&target, 0, 0);
    // The point lies inside the view's area, and an alpha of 0 means that nothing was painted
    // there.
    EXPECT_EQ(*target.PixelAt(370, 244) >> 24, 0u);
    Close();
    // With a technique but no force: hidden, and nothing drawn either.
    Open(2);
    view.SetTechnique(Technique(2), nullptr);
    EXPECT_FALSE(view.HasFlag(kViewShown));
    view.DrawOnto(&target, 0, 0);
    EXPECT_EQ(*target.PixelAt(370, 244) >> 24, 0u);
    // With both it draws its frame moved by the offset.
    view.SetTechnique(Technique(2), Force(0));
    view.DrawOnto(&target, -100, -50);
    // The offset moves the view's corner from 300, 200 to 200, 150, so this is point 10, 24 of the
    // view, on its frame.
    EXPECT_TRUE(Shows(*target.PixelAt(210, 174), ImageColour(TechniqueFrameImage(Technique(2)->Get(TechnologyField::lineage)))));
    Close();
}

TEST_F(TechnologyViewTest, ThePointerShowsTheTechniqueBalloonAndLeavingHidesIt) {
    ASSERT_TRUE(CreateBalloonInfo(balloon, &heap));
    // The hooks must be in place before the pointer moves, as the view reaches the balloon through
    // them. The fixture's destructor removes them before it destroys the balloon.
    InstallBalloonHooks(&balloon);
    Open(1);
    view.SetTechnique(Technique(1), Force(0));
    view.OnMouseMove({310, 210});
    CBalloonInfo* b = InstalledBalloon();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Kind(), kTechniqueBalloonKind);
    EXPECT_TRUE(b->IsVisible());
    view.OnMouseLeave();
    EXPECT_FALSE(b->IsVisible());
    Close();
}

}  // namespace

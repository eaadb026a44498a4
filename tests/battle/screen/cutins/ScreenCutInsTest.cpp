// The battle screen's small tactic cut-ins over the war fixture's battle on
// the headless display: set up with the scene, pushed for an active unit on
// its side, moved by the frames, hidden with the battle windows, and gone
// with their sprites at teardown; the step presentation's brief tactic
// reaches them.
#include <gtest/gtest.h>

#include "../../DirectionKit.h"
#include "../ScreenKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/setup/BattleSetup.h"
#include "battle/screen/effects/BattleEffects.h"
#include "battle/screen/cutins/TacticCutInPanel.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "graphics/sprite/SpriteScreen.h"
#include "data/records/Person.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

// Overriding TestBody with an empty body lets the harness, itself written as a test fixture, be
// created as an ordinary member of another fixture.
class CutInWidgets final : public WidgetHarness {
public:
    CutInWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    CVexorDisplayManager& Display() { return display_; }
};

// Each test calls Open itself before it touches the screen. TearDown also copes with a test that
// has already released the battle.
class ScreenCutInsTest : public ScreenWorld {
protected:
    void Open() {
        widgets = std::make_unique<CutInWidgets>(kW, kH);
        BattleScreenParts parts;
        parts.db = db.get();
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.displayW = kW;
        parts.displayH = kH;
        screen = std::make_unique<CBattleScreen>(*harness, parts);
        // The screen is attached before Start, so it is already the battle's presentation while
        // the battle is being set up.
        harness->SetPresentation(screen.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
    }
    // The order matters: the battle is released while its presentation is still attached, then the
    // pointer is cleared so the harness never refers to a destroyed screen. The screen goes before
    // the widgets, the reverse of the order in which Open made them.
    void TearDown() override {
        if (harness) {
            harness->Release();
            harness->SetPresentation(nullptr);
        }
        screen.reset();
        widgets.reset();
        ScreenWorld::TearDown();
    }
    // Gives -1 when there is no sprite screen, which keeps that case apart from an empty one; the
    // caller's check for at least 0 relies on this.
    int32_t SpriteCount() { return screen->Sprites() ? screen->Sprites()->Count() : -1; }
    std::unique_ptr<CutInWidgets> widgets;
    std::unique_ptr<CBattleScreen> screen;
};

TEST_F(ScreenCutInsTest, APushedCutInSlidesInOnItsSideAndGoesAtTeardown) {
    Open();
    CBtlSimpleDirectionManager& m = screen->SmallCutIns();
    ASSERT_TRUE(m.Initialised());
    ASSERT_FALSE(Slots(0, false).empty());
    ASSERT_FALSE(Slots(1, false).empty());
    const int32_t mine = Slots(0, false).front(), theirs = Slots(1, false).front();
    const int32_t before = SpriteCount();
    ASSERT_GE(before, 0);
    screen->PushTacticCutIn(mine);
    screen->PushTacticCutIn(theirs);
    ASSERT_EQ(m.Count(0), 1);
    ASSERT_EQ(m.Count(1), 1);
    EXPECT_GT(SpriteCount(), before);
    // The counts of 1 checked above make entry 0 of each list the cut-in just pushed. The lists
    // own the entries, so a and b may be used only until the battle is released.
    auto* a = static_cast<CBtlSimpleSenpouDirection*>(m.Entry(0, 0));
    auto* b = static_cast<CBtlSimpleSenpouDirection*>(m.Entry(1, 0));
    // Both start just out of sight: one panel width left of the display's left edge, and exactly
    // at its right edge.
    EXPECT_EQ(a->x, -kSimplePanelW);
    EXPECT_EQ(b->x, kW);
    // The frames after the clock move them.
    for (int32_t i = 0; i < 10; ++i) {
        platform::AdvanceVirtualClock(100);
        harness->Frame();
    }
    // Ten frames of 100 ms make one second, past the 500 ms slide-in and well short of the 4300 ms
    // at which a cut-in ends, so it must still be running.
    EXPECT_EQ(a->state, kSimpleRunning);
    EXPECT_GT(a->x, -kSimplePanelW);
    EXPECT_LT(b->x, kW);
    // Hidden with the battle windows, shown with them.
    screen->ShowBattleWindows(false);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    screen->ShowBattleWindows(true);
    EXPECT_TRUE(a->visible);
    // A slot without an active unit pushes nothing.
    screen->PushTacticCutIn(40);
    EXPECT_EQ(m.Count(0) + m.Count(1), 2);
    harness->Release();
    // The entries are gone here, so only the manager is asked; it belongs to the screen, which
    // lives until TearDown.
    EXPECT_EQ(m.Count(0) + m.Count(1), 0);
    EXPECT_FALSE(m.Initialised());
}

TEST_F(ScreenCutInsTest, TheBriefTacticOfTheStepPresentationPushesTheSmallCutIn) {
    Open();
    StepPresentationParts parts;
    parts.db = db.get();
    parts.harness = harness.get();
    parts.screen = screen.get();
    parts.frame = [] {};
    BattleStepPresentation shown(parts);
    ASSERT_FALSE(Slots(0, false).empty());
    const int32_t mine = Slots(0, false).front();
    shown.ShowUnitTacticCutIn(mine);
    EXPECT_EQ(screen->SmallCutIns().Count(0), 1);
    // Without a screen nothing is shown.
    StepPresentationParts bare;
    bare.frame = [] {};
    BattleStepPresentation none(bare);
    none.ShowUnitTacticCutIn(mine);
    EXPECT_EQ(screen->SmallCutIns().Count(0), 1);
}

TEST_F(ScreenCutInsTest, TheFullTacticCutInOverAShownBattleHoldsTheMarksWhileItsTargetEffectsPlay) {
    Open();
    StepPresentationParts parts;
    parts.db = db.get();
    parts.harness = harness.get();
    parts.screen = screen.get();
    parts.width = kW;
    parts.height = kH;
    parts.frame = [] {};
    BattleStepPresentation shown(parts);
    ASSERT_FALSE(Slots(0, false).empty());
    ASSERT_FALSE(Slots(1, false).empty());
    const int32_t mine = Slots(0, false).front(), theirs = Slots(1, false).front();
    // The view over the target.
    Vec2 at;
    // Centring on the target brings it into view, and that decides whether its effects play and
    // how long the cut-in lasts.
    screen->Camera().CentreOn(Unit(theirs)->GetPosition(at), 0);
    for (int32_t i = 0; i < 3; ++i) {
        platform::AdvanceVirtualClock(16);
        harness->Frame();
    }
    // A recording battle over the shown battle's slots: the user and one target.
    directionkit::RecordingTarget target;
    target.quick = false;
    directionkit::FakeUnit user;
    user.player = true;
    user.tactic = TacticFacts{12, 40, 3};
    user.targets = {theirs};
    // The recording target uses the shown battle's slot numbers, so a slot means the same unit to
    // the queue and to the presentation.
    target.units[mine] = user;
    target.units[theirs].player = false;
    // The work surfaces must exist before the cut-in is posted, because the presentation holds one
    // while the step runs.
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    CBtlDirectionManager q;
    q.Connect(&target, &shown);
    ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    // Asked before the queue runs, since the expected effects flag, duration and held marks below
    // all follow from it.
    const int32_t targetsShown = shown.AnyOnScreen(std::span<const int32_t>(&theirs, 1)) ? 1 : 0;
    q.PostBtlDirection(kDirTactic, mine, 0, 0);
    int32_t ms = 10;
    q.RunBtlDirectionQueue(&ms);
    auto& step = *static_cast<CBtlDirectionSenpou*>(q.Step(kDirTactic));
    // Picture, light, band and, when the leader's face can be read, the banner.
    const CUnitFormation* u = Unit(mine);
    const CPerson* leader = u && u->entry && u->entry->officer >= 0
                                ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer))
                                : nullptr;
    FacePicture face;
    // The face is loaded here in the same way to learn whether a banner can be expected, so the
    // test holds with or without the face pictures.
    const bool hasFace = leader && LoadFacePicture(leader->Get(PersonField::face), 0, &face) && face.surface;
    EXPECT_NE(step.picture, kNoCutInPart);
    EXPECT_EQ(step.portraitPart != kNoCutInPart, hasFace);
    EXPECT_EQ(step.platePart != kNoCutInPart, hasFace);
    // Picture, light and band make 3 parts; the banner adds the portrait and its plate, which
    // makes 5.
    EXPECT_EQ(shown.LiveParts(), hasFace ? 5 : 3);
    EXPECT_TRUE(shown.HoldsWorkSurface());
    EXPECT_EQ(step.effectsDone, targetsShown ? 0 : 1);
    bool held = false;
    int64_t t = 0;
    // The limit of 10000 ms, or 1000 turns, makes a queue that never finishes fail the check below
    // instead of hanging the test.
    while (q.IsBusy() && t < 10000) {
        q.RunBtlDirectionQueue(&ms);
        t += 10;
        // Gathered at every step because the marks are free again by the end, when a single look
        // would miss that they were held.
        held = held || screen->Effects().Icons().Held();
    }
    EXPECT_FALSE(q.IsBusy());
    // t counts only the 10 ms turns of the loop, not the first run above: 350 turns without target
    // effects, 450 with them.
    EXPECT_EQ(t, targetsShown ? 4500 : 3500);
    EXPECT_EQ(targetsShown, 1);
    // The marks were held only while target effects played, and are let go.
    EXPECT_EQ(held, targetsShown == 1);
    EXPECT_FALSE(screen->Effects().Icons().Held());
    EXPECT_EQ(shown.LiveParts(), 0);
    EXPECT_EQ(shown.PushedLayers(), 0);
    EXPECT_EQ(target.Of("gauge").size(), 1u);
    EXPECT_FALSE(shown.HoldsWorkSurface());
    // The steps are released before the work surfaces they may draw on, and the shared frame pool
    // is then replaced with a fresh one so nothing carries over into the next test.
    q.ReleaseBtlDirectionSteps();
    DestroyWorkSurfaces();
    GetFrameSurfacePool() = FrameSurfacePool{};
}

// What the installed movie player was asked.
StepMovieRequest g_movie;
// The player is installed as a plain function with no object behind it, so what it receives is
// kept in globals.
std::string g_movieName;
int32_t g_movies = 0;
bool RecordMovie(const StepMovieRequest& r, const std::string& name) {
    g_movie = r;
    g_movieName = name;
    ++g_movies;
    return true;
}

TEST_F(ScreenCutInsTest, TheStepMoviesGoToTheInstalledPlayerWithTheSidesArmyName) {
    Open();
    StepPresentationParts parts;
    parts.db = db.get();
    parts.harness = harness.get();
    parts.screen = screen.get();
    parts.frame = [] {};
    BattleStepPresentation shown(parts);
    StepMovieRequest r;
    r.plan = 12;
    r.side = 1;
    r.skippable = false;
    // Nothing installed: the movie is not shown.
    const StepMoviePlayer before = SetStepMoviePlayer(nullptr);
    EXPECT_FALSE(shown.PlayStepMovie(r));
    SetStepMoviePlayer(&RecordMovie);
    g_movies = 0;
    // A 20-byte army name without a terminator is read as 20 bytes.
    ASSERT_FALSE(Slots(1, false).empty());
    BattleSetup* setup = const_cast<BattleSetup*>(S().setup);
    ASSERT_NE(setup, nullptr);
    // The request names side 1, so the name to overwrite is found through the army slot of a unit
    // on that side.
    const int32_t armySlot = Unit(Slots(1, false).front())->armySlot;
    ASSERT_GE(armySlot, 0);
    std::memset(setup->slotName[armySlot], 'A', kSlotNameBytes);
    EXPECT_TRUE(shown.PlayStepMovie(r));
    EXPECT_EQ(g_movies, 1);
    EXPECT_EQ(g_movie.plan, 12);
    EXPECT_FALSE(g_movie.skippable);
    // Exactly kSlotNameBytes letters are expected: a shorter result would mean a lost last byte, a
    // longer one a read beyond the field.
    EXPECT_EQ(g_movieName, std::string(kSlotNameBytes, 'A'));
    // A gate carries no name.
    r.plan = -1;
    EXPECT_TRUE(shown.PlayStepMovie(r));
    // The previous call left the army's name here, so an empty string proves the player was called
    // again and given no name.
    EXPECT_EQ(g_movieName, "");
    // A side number outside the battle's two sides and a null harness both give an empty name.
    EXPECT_EQ(SideArmyName(harness.get(), 5), "");
    EXPECT_EQ(SideArmyName(nullptr, 0), "");
    SetStepMoviePlayer(before);
}

}  // namespace

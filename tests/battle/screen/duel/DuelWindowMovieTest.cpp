// The duel window with the single-combat movie in its movie area, through a
// recording movie installed as the program's opener: which movie and area the
// window asks for, the scenes each sequence plays and waits for, the clash
// scenes while choosing, the movie held while the help stands, a scene that
// overruns the longest wait giving way to the still pictures, quitting during
// a scene, and the still path when the opener answers none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/duel/DuelScreens.h"
#include "battle/screen/duel/DuelMovie.h"
#include "battle/screen/duel/DuelShowTables.h"
#include "battle/screen/duel/DuelWindow.h"
#include "tests/battle/screen/duel/DuelWindowFixture.h"

namespace {

using namespace battle;
using namespace battle::screen;

// What the recording movie saw, kept apart from it: the window owns and destroys it.
struct MovieLog {
    // Gets an entry for each call of the opener, also for a call it answers with null.
    std::vector<DuelMovieRequest> requests;
    std::vector<std::string> events;  // "play N", "pause", "resume", "gone"
    // The scene numbers again without pauses or endings, so a test can compare a sequence's whole
    // order with one list.
    std::vector<int32_t> scenes;
    // Polls of SceneDone a scene takes to end; never ending when negative.
    int32_t pollsPerScene = 3;
    bool answerNone = false;
    // Set by the movie's constructor and cleared by its destructor, so a test can tell when the
    // window gave the movie up.
    bool alive = false;
};
// Global because the opener is a plain function with no test object to write to. It outlives each
// test, so the fixture and the row loops reset it.
MovieLog g_log;

// Draws nothing and keeps no time: a scene lasts for a number of SceneDone polls, which ties its
// length to how often the window asks.
class RecordingMovie final : public IDuelMovie {
public:
    RecordingMovie() { g_log.alive = true; }
    ~RecordingMovie() override {
        g_log.alive = false;
        g_log.events.push_back("gone");
    }
    void PlayScene(int32_t scene) override {
        scene_ = scene;
        // Each scene gets its full count of polls, also when the same scene is played again.
        polls_ = 0;
        g_log.scenes.push_back(scene);
        g_log.events.push_back("play " + std::to_string(scene));
    }
    bool SceneDone(int32_t scene) override {
        // A scene that is not the current one counts as over, so a wait on a replaced scene cannot
        // hang.
        if (scene != scene_) return true;
        // With 3 polls per scene the first three calls answer false and the fourth true. A
        // negative value stops before the counter and never ends. The value is read at each poll,
        // so a test can change it while the movie is open.
        return g_log.pollsPerScene >= 0 && ++polls_ > g_log.pollsPerScene;
    }
    void Pause() override { g_log.events.push_back("pause"); }
    void Resume() override { g_log.events.push_back("resume"); }

private:
    int32_t scene_ = -1;
    int32_t polls_ = 0;
};

std::unique_ptr<IDuelMovie> OpenRecordingMovie(const DuelMovieRequest& r) {
    // Recorded before the null answer, so a test can tell an opener that refused from one that was
    // never asked.
    g_log.requests.push_back(r);
    if (g_log.answerNone) return nullptr;
    return std::make_unique<RecordingMovie>();
}

// Movie 9 for the two men; set 83 holds the help's notice pictures too.
class DuelWindowMovieTest : public duel_window_fixture::DuelWindowFixture {
protected:
    DuelWindowMovieTest() : DuelWindowFixture(849) {
        // The log is emptied here, so a test that wants other values must set them in its body,
        // before it opens the window.
        g_log = MovieLog{};
        previous_ = SetDuelMovieOpener(&OpenRecordingMovie);
    }
    // Runs before the base destructor, so the window and its movie are gone while the recording
    // opener is still installed. The base then finds no window and skips its own release.
    ~DuelWindowMovieTest() override {
        if (window) window->Release();
        window.reset();
        SetDuelMovieOpener(previous_);
    }

    DuelMovieOpener previous_ = nullptr;
};

TEST_F(DuelWindowMovieTest, TheOpeningAsksForThePairsMovieOverTheMovieAreaAndPlaysItsThreeScenes) {
    struct Row {
        int32_t sexA, sexB, movie;
    };
    // The movie is 9 + 2 * sexA + sexB: sexes 1 and 0 give 11.
    const Row rows[] = {{0, 0, 9}, {0, 1, 10}, {1, 0, 11}, {1, 1, 12}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.movie);
        g_log = MovieLog{};
        setup.leader[0].sex = r.sexA;
        setup.leader[1].sex = r.sexB;
        Open();
        ASSERT_EQ(g_log.requests.size(), 1u);
        const DuelMovieRequest& q = g_log.requests[0];
        EXPECT_EQ(q.movieIndex, r.movie);
        // The area is expected in display coordinates, so the window's own position is added to
        // the offsets 192 and 108.
        const VxPoint o = window->GetAbsolutePosition();
        EXPECT_EQ(q.area.x, o.x + 192);
        EXPECT_EQ(q.area.y, o.y + 108);
        EXPECT_EQ(q.area.w, 640);
        EXPECT_EQ(q.area.h, 360);
        EXPECT_EQ(q.fighters[0], 10);
        EXPECT_EQ(q.fighters[1], 11);
        EXPECT_EQ(q.partners[0], 11);
        EXPECT_EQ(q.partners[1], 10);
        // The whole list is compared, so a missing, extra or reordered scene fails.
        EXPECT_EQ(g_log.scenes, (std::vector<int32_t>{kSegIntro, kSegPortraits, kSegControls}));
        EXPECT_TRUE(window->MoviePlaying());
        EXPECT_FALSE(window->LayoutSprite(kLayMovie).IsVisible()) << "the movie covers its area";
        EXPECT_TRUE(window->ConfirmButton().IsShown());
        EXPECT_TRUE(window->LayoutSprite(kLayFaceA).IsVisible());
        EXPECT_EQ(window->LayoutSprite(kLayFaceA).Rect().x, o.x + 8) << "the portrait slid to its place";
        window->Release();
        // Checked before the reset: Release itself must destroy the movie, not the window's
        // destructor.
        EXPECT_FALSE(g_log.alive) << "release gives the movie back";
        window.reset();
    }
}

TEST_F(DuelWindowMovieTest, SideBsLeaderIsTheSecondFighterWhenThePlayerHoldsSideB) {
    // The fighters follow the halves, not the order of setup.leader: with sideA = 1, leader[1] (id
    // 11) comes first.
    setup.sideA = 1;
    Open();
    ASSERT_EQ(g_log.requests.size(), 1u);
    EXPECT_EQ(g_log.requests[0].fighters[0], 11) << "the left half's leader first";
    EXPECT_EQ(g_log.requests[0].fighters[1], 10);
}

TEST_F(DuelWindowMovieTest, WithoutAMovieTheStillPicturesShowAndTheWaitsAreFixed) {
    struct Row {
        const char* name;
        bool installed, answerNone;
        int32_t sexB;
        size_t requests;
    };
    // Sex 3 beside sex 0 forms no pair, so the installed opener is not called and there is no
    // still either (-1).
    const Row rows[] = {{"no opener", false, false, 0, 0},
                        {"the opener answers none", true, true, 0, 1},
                        {"no pair: no movie is asked for", true, false, 3, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_log = MovieLog{};
        g_log.answerNone = r.answerNone;
        SetDuelMovieOpener(r.installed ? &OpenRecordingMovie : nullptr);
        setup.leader[1].sex = r.sexB;
        // Built by hand instead of through Open, so that the opening can be timed alone.
        window = std::make_unique<CDuelWindow>(setup);
        ASSERT_TRUE(window->Build());
        const uint32_t ms = Timed([&] { window->RunOpening(); });
        EXPECT_EQ(g_log.requests.size(), r.requests);
        EXPECT_FALSE(window->MoviePlaying());
        EXPECT_GE(ms, 1000u);
        EXPECT_LE(ms, 1000u + 2 * kFrameMs);
        const bool pair = r.sexB == 0;
        EXPECT_EQ(window->ShownStill(), pair ? 464 : -1);
        EXPECT_TRUE(window->LayoutSprite(kLayMovie).IsVisible());
        const uint32_t closing = Timed([&] { window->RunClosing({150, 50}); });
        EXPECT_GE(closing, kClosingStillMs);
        EXPECT_EQ(window->ShownStill(), pair ? 466 : -1) << "side A's won picture";
        window->Release();
        window.reset();
    }
}

TEST_F(DuelWindowMovieTest, AnExchangePlaysItsOutcomeSceneBeforeTheRevealAndItsReactionAfter) {
    Open();
    struct Row {
        SingleCombatPlay a, b;
        int32_t lifeA, changeA, changeB;
    };
    // The rows run on one window and each lifeA is the life after the change: from 100, +40 gives
    // 140, -30 gives 110, -20 gives 90.
    const Row rows[] = {{dkit::MakePlay(0, {9, 6}, kSpecialStrike), dkit::MakePlay(1, {4}), 140, 40, -40},
                        {dkit::MakePlay(1, {3}), dkit::MakePlay(2, {8, 7}), 110, -30, 30},
                        {dkit::MakePlay(2, {5}), dkit::MakePlay(0, {6}, kSpecialCounter), 90, -20, 20}};
    for (const Row& r : rows) {
        g_log.scenes.clear();
        const int32_t code = GetExchangeOutcomeCode(r.a, r.b, r.changeA, r.changeB);
        SCOPED_TRACE(code);
        ClearSounds();
        window->PresentExchange(r.a, r.b, r.lifeA, r.changeA, r.changeB);
        // The expected scenes come from the show tables themselves, so this checks that the window
        // follows them, not what they hold. A negative reaction segment means that no second scene
        // is played.
        std::vector<int32_t> expected{OutcomeMovieSegment(code)};
        if (OutcomeReactionSegment(code) >= 0) expected.push_back(OutcomeReactionSegment(code));
        EXPECT_EQ(g_log.scenes, expected);
        EXPECT_EQ(window->LifeBar().Value(), r.lifeA);
        const std::vector<int> s = Sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), kLifeBarSound), 1);
    }
}

TEST_F(DuelWindowMovieTest, TheClashScenesRunWhileChoosingAndTheHelpHoldsTheMovie) {
    setup.tipsOn = 1;
    Open();
    g_log.events.clear();
    const std::array<DuelHand, 2> hands{DuelHand{DuelCard{0, 7}}, DuelHand{DuelCard{1, 6}}};
    // The help's notice is closed by a click on its button.
    const VxPoint help{(kW - kDuelHelpW) / 2, (kH - kDuelHelpH) / 2};
    const VxPoint close{help.x + kDuelHelpNoticeX + 142 + 38, std::min(help.y + kDuelHelpNoticeY, kH - 88) + 7 + 28};
    // Scheduled ahead, because StartRound runs the help inside the call and the test cannot click
    // until it returns.
    ClickIn(300, close.x, close.y, 48);
    window->StartRound(hands, {1, 1}, {}, {});
    EXPECT_EQ(CDuelWindow::HelpsShown(), 1);
    // The clash scene starts first and is then held, so closing the help resumes it instead of
    // starting it anew.
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"play 3", "pause", "resume"}));
    // A later round starts the clash scenes again without waiting for them.
    g_log.events.clear();
    const uint64_t before = GetFrameCount();
    window->StartRound(hands, {1, 1}, {}, {});
    // An unchanged frame count proves that the call waited for nothing, neither the scene nor a
    // second help.
    EXPECT_EQ(GetFrameCount(), before);
    EXPECT_EQ(g_log.events, (std::vector<std::string>{"play 3"}));
}

TEST_F(DuelWindowMovieTest, TheClosingPlaysTheKnockdownAndTheResultScenesInsteadOfTheFiveSecondStill) {
    Open();
    struct Row {
        std::array<int32_t, 2> lives;
        std::vector<int32_t> scenes;
        bool sepiaA, sepiaB;
    };
    // A life below zero puts that side's knockdown before the other side's win. With 80 to 30
    // nobody is down and the higher life wins; equal lives give the draw and leave both portraits
    // untinted.
    const Row rows[] = {{{-5, 120}, {kSegKnockdownA, kSegBWon}, true, false},
                        {{150, -1}, {kSegKnockdownB, kSegAWon}, false, true},
                        {{80, 30}, {kSegAWon}, false, true},
                        {{100, 100}, {kSegDraw}, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.lives[0]);
        g_log.scenes.clear();
        CVexorSurface* faceA = window->LayoutSprite(kLayFaceA).OwnSurface();
        CVexorSurface* faceB = window->LayoutSprite(kLayFaceB).OwnSurface();
        ASSERT_TRUE(faceA && faceB);
        // Painted pure blue for each row, which also wipes the previous row's tint. Red is then
        // zero, so any red found under the mask 0xFF0000 comes from the sepia.
        faceA->FillRect({0, 0, faceA->width, faceA->height}, 0xFF0000FFu, 0);
        faceB->FillRect({0, 0, faceB->width, faceB->height}, 0xFF0000FFu, 0);
        const uint32_t ms = Timed([&] { window->RunClosing(r.lives); });
        EXPECT_EQ(g_log.scenes, r.scenes);
        EXPECT_LT(ms, 1000u) << "the scenes' length, not the still's 5000 ms";
        EXPECT_EQ(window->ShownStill(), 464) << "no result picture over the movie";
        EXPECT_FALSE(window->LayoutSprite(kLayMovie).IsVisible());
        EXPECT_EQ((*faceA->PixelAt(4, 4) & 0xFF0000u) != 0, r.sepiaA);
        EXPECT_EQ((*faceB->PixelAt(4, 4) & 0xFF0000u) != 0, r.sepiaB);
    }
}

TEST_F(DuelWindowMovieTest, AnOverrunningSceneIsGivenUpAfterTenSecondsForTheStills) {
    g_log.pollsPerScene = -1;  // no scene ever ends
    window = std::make_unique<CDuelWindow>(setup);
    ASSERT_TRUE(window->Build());
    const uint32_t ms = Timed([&] { window->RunOpening(); });
    // The band's second, then the intro scene until the longest wait is over.
    EXPECT_GE(ms, 1000u + kDuelMovieWaitMs);
    EXPECT_LE(ms, 1000u + kDuelMovieWaitMs + 2 * kFrameMs);
    EXPECT_EQ(g_log.scenes, (std::vector<int32_t>{kSegIntro})) << "no later scene is asked of a given-up movie";
    // The movie is destroyed when it is given up, while the window lives on.
    EXPECT_FALSE(g_log.alive);
    EXPECT_FALSE(window->MoviePlaying());
    EXPECT_TRUE(window->LayoutSprite(kLayMovie).IsVisible());
    EXPECT_EQ(window->ShownStill(), 464);
    // The rest of the duel is the still path: the closing waits its five seconds.
    EXPECT_GE(Timed([&] { window->RunClosing({150, 50}); }), kClosingStillMs);
    EXPECT_EQ(window->ShownStill(), 466);
}

TEST_F(DuelWindowMovieTest, QuittingEndsTheWaitOnAScene) {
    Open();
    // Set only after Open, whose opening scenes need to end. From here only quitting can cut the
    // wait short before the longest wait is over.
    g_log.pollsPerScene = -1;
    SetFrameBudget(3);
    const uint32_t ms =
        Timed([&] { window->PresentExchange(dkit::MakePlay(0, {5}), dkit::MakePlay(1, {4}), 120, 20, -20); });
    EXPECT_TRUE(window->Quitting());
    EXPECT_LE(ms, 6 * kFrameMs);
    EXPECT_LE(Timed([&] { window->RunClosing({120, 80}); }), kFrameMs);
    // Puts the normal budget back, so that frames run later are not cut off after three.
    SetFrameBudget(kFrameBudget);
}

}  // namespace

// The player and its callbacks over a scripted movie control: the file check and its log
// lines, the start, the volumes and the focus, the skip by a completed click, the plan
// compilations' jumps, the duel's scenes, cues and clash loop, pause and resume.
#include "tests/startup/movie/MovieHarness.h"

#include "frame/Input.h"
#include "startup/movie/DuelMovieCallback.h"
#include "startup/movie/MoviePlayer.h"
#include "startup/movie/PlanMovieCallback.h"

namespace {

using movietest::Script;

// A fixed answer keeps the choice of movie file independent of the computer running the tests.
// With it the tests place and expect the High files.
movie::MovieMachine Wide() { return {8, 1920, 1080}; }

class MoviePlayerTest : public movietest::MovieHarness {
protected:
    // Installed in the constructor so that it is in place before a test body starts a player; the
    // base destructor removes it.
    MoviePlayerTest() { movie::SetMovieMachineSource(&Wide); }

    // The defaults describe a movie without a plan: plan -1 and variant 0. Fields not set here
    // keep the defaults of MovieParams.
    movie::MovieParams Params(int32_t index, int32_t plan = -1, int32_t variant = 0) const {
        movie::MovieParams p;
        p.movieIndex = index;
        p.planId = plan;
        p.variant = variant;
        return p;
    }
    // Runs frames until the player finishes (at most `frames`); the frames run.
    int RunUntilFinished(movie::CMoviePlayer& player, int frames = 2000) {
        int n = 0;
        while (!player.IsFinished() && n < frames) {
            Step();
            ++n;
        }
        return n;
    }
};

// No file is placed, so both starts are refused. The empty `opened` list shows that the check
// comes before a control is asked to open anything.
TEST_F(MoviePlayerTest, MissingFileLogsAndRefuses) {
    movie::CMoviePlayer player;
    player.Init(Params(2));
    EXPECT_FALSE(player.Start());
    EXPECT_TRUE(player.IsFinished());
    const std::string log = Log();
    EXPECT_NE(log.find("failed(err [2]) to open "), std::string::npos) << log;
    EXPECT_NE(log.find("op_High.wmv to read\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Movie Open Error 0x00000003\n"), std::string::npos) << log;
    EXPECT_TRUE(Script().opened.empty());

    // The log still holds the first refusal, so this one is recognised by a different file name
    // and a different error code.
    movie::CMoviePlayer flag;
    flag.Init(Params(6, 31, 1));
    EXPECT_FALSE(flag.Start());
    EXPECT_NE(Log().find("MVS_03_High.wmv to read\n"), std::string::npos);
    EXPECT_NE(Log().find("Movie Open Error 0x00000002\n"), std::string::npos);
}

// An index beyond the table counts as a successful start with nothing to play: Start() returns
// true, yet there is no callback and the player is finished at once.
TEST_F(MoviePlayerTest, IndexAboveTwelvePlaysNothingAndNoCheckCreatesAtOnce) {
    movie::CMoviePlayer none;
    none.Init(Params(13));
    EXPECT_TRUE(none.Start());
    EXPECT_EQ(none.Callback(), nullptr);
    EXPECT_TRUE(none.IsFinished());

    movie::CMoviePlayer unchecked;  // check count 0: no file test, the control opens what it can
    movie::MovieParams p = Params(0);
    p.checkCount = 0;
    unchecked.Init(p);
    EXPECT_TRUE(unchecked.Start());
    ASSERT_NE(unchecked.Callback(), nullptr);
    // No file was placed, so this one open shows that the path went to the control unchecked.
    EXPECT_EQ(Script().opened.size(), 1u);
}

TEST_F(MoviePlayerTest, StartOpensMovesCropsAndPlaysWithTheLogLines) {
    PlaceMovie(1, false);
    Script().sourceW = 640;
    Script().sourceH = 480;  // 4:3
    // Set before Start(), which applies it: a setting of 60 becomes 600 on the control.
    SetMusicVolumeSetting(60);
    movie::CMoviePlayer player;
    movie::MovieParams p = Params(1);
    p.x = 10, p.y = 20, p.width = 800, p.height = 450;
    player.Init(p);
    // The clock is virtual, so the wait inside Start() shows as a jump of the harness time.
    const uint32_t before = Now();
    ASSERT_TRUE(player.Start());
    EXPECT_GE(Now() - before, 100u);  // the settling wait
    ASSERT_NE(player.Callback(), nullptr);
    EXPECT_TRUE(GetCallbackList()->Contains(player.Callback()));
    EXPECT_EQ(Script().rect.x, 10);
    EXPECT_EQ(Script().rect.w, 800);
    // For a width of 640, 16:9 needs 640 * 9 / 16 = 360 lines, so the bottom goes from 480 to 360
    // and the right edge stays at 640.
    EXPECT_EQ(Script().putSource.bottom, 360);  // the bottom is cut to 16:9, not letterboxed
    EXPECT_EQ(Script().putSource.right, 640);
    ASSERT_FALSE(Script().volumes.empty());
    EXPECT_EQ(Script().volumes.back(), 600);
    EXPECT_TRUE(movie::IsMoviePlaying());
    const std::string log = Log();
    const size_t p0 = log.find("Movie Open Phase 0\n"), p1 = log.find("Movie Open Phase 1\n"),
                 p2 = log.find("Movie Open Phase 2\n"), p3 = log.find("Movie Open Phase 3\n");
    // Checking the last phase for npos is enough. npos is the largest size_t, so an earlier phase
    // that is missing fails the comparison in which it stands on the left.
    ASSERT_NE(p3, std::string::npos) << log;
    EXPECT_LT(p0, p1);
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    EXPECT_FALSE(player.IsFinished());
    // 10000 ms at 16 ms a frame is 625 frames. The bound of 605 leaves room for time that passes
    // during the start and for an end slightly before the last frame.
    EXPECT_GT(RunUntilFinished(player), 10000 / 16 - 20);
    EXPECT_TRUE(player.IsFinished());
}

// The script's default source of 640 by 360 is already 16:9, so the crop has nothing to cut and
// PutSource must not be called.
TEST_F(MoviePlayerTest, WideSourceIsNotCropped) {
    PlaceMovie(0, false);
    movie::CMoviePlayer player;
    player.Init(Params(0));
    ASSERT_TRUE(player.Start());
    for (const std::string& c : Script().calls) EXPECT_NE(c, "PutSource");
}

// Both settings are 50, so the different results come from the scale of the index: 50 becomes 500
// for entries 0 and 3, and 400 for entries 4 and 9.
TEST_F(MoviePlayerTest, VolumesByIndexAndMutedWithoutFocus) {
    SetMusicVolumeSetting(50);
    SetEffectVolumeSetting(50);
    EXPECT_EQ(movie::MovieVolumeFor(0), 500);
    EXPECT_EQ(movie::MovieVolumeFor(3), 500);
    EXPECT_EQ(movie::MovieVolumeFor(4), 400);
    EXPECT_EQ(movie::MovieVolumeFor(9), 400);

    PlaceMovie(7, false);
    // Focus is taken away before the start, so the very first volume must already be 0. Later
    // changes of focus are picked up by the next frame, in both directions.
    movietest::gFocus = false;
    movie::CMoviePlayer player;
    player.Init(Params(7));
    ASSERT_TRUE(player.Start());
    EXPECT_TRUE(player.Callback()->IsMuted());
    EXPECT_EQ(Script().volumes.back(), 0);
    movietest::gFocus = true;  // the window is active again
    Step();
    EXPECT_FALSE(player.Callback()->IsMuted());
    EXPECT_EQ(Script().volumes.back(), 400);
    movietest::gFocus = false;
    Step();
    EXPECT_EQ(Script().volumes.back(), 0);
}

// Start() reports whether the request was accepted, not whether the movie runs. A control that
// refuses to open or to play leaves it true, and the caller learns of the end from IsFinished().
TEST_F(MoviePlayerTest, FailedOpenOrPlayEndsAtOnce) {
    PlaceMovie(2, false);
    Script().failOpen = true;
    {
        movie::CMoviePlayer player;
        player.Init(Params(2));
        EXPECT_TRUE(player.Start());  // the file exists; the control refuses it
        EXPECT_TRUE(player.IsFinished());
        EXPECT_NE(Log().find("Movie control: scripted failure\n"), std::string::npos);
        // This has to be checked before the second player starts, because the log is shared by
        // both attempts and the second one gets further.
        EXPECT_EQ(Log().find("Movie Open Phase 1\n"), std::string::npos);
    }
    Script().failOpen = false;
    // Now the open succeeds and Play() returns 5, so the start breaks off one stage later.
    Script().playResult = 5;
    movie::CMoviePlayer player;
    player.Init(Params(2));
    EXPECT_TRUE(player.Start());
    EXPECT_TRUE(player.IsFinished());
    EXPECT_EQ(Log().find("Movie Open Phase 3\n"), std::string::npos);
    EXPECT_FALSE(movie::IsMoviePlaying());
    // The player is still in scope here, so the control was released by the failed start and not
    // by the player's destructor.
    EXPECT_EQ(Script().live, 0);
}

TEST_F(MoviePlayerTest, SkipNeedsPressAndReleaseInsideTheClientArea) {
    PlaceMovie(2, false);
    movie::CMoviePlayer player;
    player.Init(Params(2));
    ASSERT_TRUE(player.Start());
    // Pressed inside, released outside: no skip.
    MoveIn(0, 100, 100);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 100, 100));
    // The window is 1920 wide, so 5000 lies beyond its right edge, as -50 below lies beyond its
    // left one.
    MoveIn(32, 5000, 100);
    InjectIn(48, MouseEvent(platform::EventType::MouseUp, 5000, 100));
    Step(8);
    EXPECT_FALSE(player.IsSkipRequested());
    // Pressed outside, released inside: no skip.
    MoveIn(0, -50, 100);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, -50, 100));
    MoveIn(32, 200, 200);
    InjectIn(48, MouseEvent(platform::EventType::MouseUp, 200, 200));
    Step(8);
    EXPECT_FALSE(player.IsSkipRequested());
    // A press alone is not a click yet.
    MoveIn(0, 300, 300);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 300, 300));
    // Several frames pass with the button held, which shows that the skip waits for the release
    // and not for a certain time.
    Step(4);
    EXPECT_FALSE(player.IsSkipRequested());
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 300, 300));
    Step(2);
    EXPECT_TRUE(player.IsSkipRequested());
}

// The same click position is used twice, so the first click is ignored because of the disabled
// buttons and not because of where it lands. The second click also shows that the right button
// counts.
TEST_F(MoviePlayerTest, RightClickSkipsAndDisabledMouseDoesNot) {
    PlaceMovie(0, false);
    movie::CMoviePlayer player;
    player.Init(Params(0));
    ASSERT_TRUE(player.Start());
    SetMouseButtonsEnabled(false);
    ClickIn(0, 100, 100, 48);
    Step(6);
    EXPECT_FALSE(player.IsSkipRequested());
    SetMouseButtonsEnabled(true);
    ClickIn(0, 100, 100, 48, platform::MouseButton::Right);
    Step(6);
    EXPECT_TRUE(player.IsSkipRequested());
}

TEST_F(MoviePlayerTest, LastFrameIsHiddenFiftyMillisecondsBeforeTheEnd) {
    PlaceMovie(0, false);
    Script().lengthMs = 1000;
    movie::CMoviePlayer player;
    player.Init(Params(0));
    ASSERT_TRUE(player.Start());
    auto* cb = player.Callback();
    // The loop runs while more than 50 ms are left: at 949 the sum is 999 and the picture must be
    // visible, at 950 it is 1000 and the loop ends. It also ends if the control disappears, which
    // the assertion after it catches.
    while (cb->Control() && cb->Control()->Position() + 50 < 1000) {
        EXPECT_TRUE(cb->Control()->IsVisible());
        Step();
    }
    ASSERT_NE(cb->Control(), nullptr);
    EXPECT_TRUE(cb->LastFrameHidden());
    // Hiding is separate from closing: the control still exists but no longer shows its picture.
    EXPECT_FALSE(cb->Control()->IsVisible());
}

// Pausing the frame callbacks releases the control altogether, so the position has to be saved in
// the callback and given to a new control on resume.
TEST_F(MoviePlayerTest, PauseClosesAndResumeContinuesAtTheStoredPosition) {
    PlaceMovie(3, false);
    movie::CMoviePlayer player;
    player.Init(Params(3));
    ASSERT_TRUE(player.Start());
    Step(60);
    const int32_t at = player.Position();
    // 60 frames of about 16 ms are 960 ms; 800 leaves some slack while making sure that the saved
    // position is not near zero.
    ASSERT_GT(at, 800);
    PauseFrameCallbacks();
    EXPECT_EQ(player.Callback()->Control(), nullptr);
    EXPECT_EQ(player.Callback()->SavedPosition(), at);
    EXPECT_FALSE(player.IsFinished());  // only paused
    // Cleared so that the call found below can only come from the resume.
    Script().calls.clear();
    ResumeFrameCallbacks();
    ASSERT_NE(player.Callback()->Control(), nullptr);
    EXPECT_EQ(Script().calls.back(), "PlayFrom " + std::to_string(at));
    EXPECT_EQ(player.Position(), at);
    EXPECT_FALSE(player.IsSkipRequested());
}

TEST_F(MoviePlayerTest, DestroyingThePlayerRemovesTheCallbackAndClosesTheControl) {
    PlaceMovie(0, false);
    {
        movie::CMoviePlayer player;
        player.Init(Params(0));
        ASSERT_TRUE(player.Start());
        // The block ends the player's life while the movie is still running, so the removal
        // checked afterwards is the work of its destructor.
        EXPECT_EQ(GetCallbackList()->Count(), 1u);
        EXPECT_EQ(Script().live, 1);
    }
    EXPECT_EQ(GetCallbackList()->Count(), 0u);
    EXPECT_EQ(Script().live, 0);
    EXPECT_FALSE(movie::IsMoviePlaying());
}

// ---- plan compilations ----

TEST_F(MoviePlayerTest, PlanOnTheMapPlaysTheIntroductionThenJumpsToItsSegment) {
    PlaceMovie(4, false);
    // Long enough to hold the segment of plan 12, which starts at 102450.
    Script().lengthMs = 140000;
    movie::CMoviePlayer player;
    player.Init(Params(4, 12));
    ASSERT_TRUE(player.Start());
    auto* cb = dynamic_cast<movie::CHisakuMovieCallback*>(player.Callback());
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->IsType2());
    EXPECT_EQ(cb->Phase(), 0);
    // Segments follow the introduction at a spacing of 7100 ms, counted from plan 0: 17250 + 85200
    // = 102450 for plan 12.
    const int32_t segStart = 17250 + 7100 * 12;
    while (cb->Phase() == 0 && cb->Control()) Step();
    EXPECT_EQ(Script().calls.back(), "PlayFrom " + std::to_string(segStart));
    EXPECT_GE(player.Position(), segStart);
    // The segment's end less 300 ms ends the playback.
    RunUntilFinished(player, 1000);
    EXPECT_TRUE(player.IsFinished());
    // The callback object is still valid after the end because the player is still in scope; what
    // has gone is its control.
    EXPECT_EQ(cb->Control(), nullptr);
}

// The same click means two things depending on the phase. In the introduction it jumps to the
// plan's segment and moves to phase 1 without asking for a skip; in the segment it requests the
// skip.
TEST_F(MoviePlayerTest, PlanSkipJumpsInTheIntroductionAndSkipsInTheSegment) {
    PlaceMovie(5, false);
    Script().lengthMs = 120000;
    movie::CMoviePlayer player;
    player.Init(Params(5, 20));
    ASSERT_TRUE(player.Start());
    auto* cb = dynamic_cast<movie::CHisakuMovieCallback*>(player.Callback());
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->IsType2());
    ClickIn(0, 500, 500, 32);
    Step(4);
    EXPECT_EQ(cb->Phase(), 1);
    EXPECT_EQ(Script().calls.back(), "PlayFrom 81950");
    EXPECT_FALSE(player.IsSkipRequested());
    ClickIn(0, 500, 500, 32);
    Step(4);
    EXPECT_TRUE(player.IsSkipRequested());
}

// With variant 1 there is no introduction to sit through: the callback begins in phase 1 and its
// first playback is already at the segment's start.
TEST_F(MoviePlayerTest, PlanInBattleStartsInItsSegmentAndTheFlagFormUsesItsOwnTable) {
    PlaceMovie(6, false);
    // Plans 11 and 32 use different files, MVS_02 and MVS_03, so both must exist or the file check
    // would refuse one of the starts.
    PlaceMovie(movie::kMovieFlagEntry, false);
    Script().lengthMs = 80000;
    {
        movie::CMoviePlayer player;
        player.Init(Params(6, 11, 1));
        ASSERT_TRUE(player.Start());
        auto* cb = dynamic_cast<movie::CHisakuMovieCallback*>(player.Callback());
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->Phase(), 1);
        EXPECT_EQ(Script().calls.back(), "PlayFrom 14350");
        EXPECT_NE(Script().opened.back().find("MVS_02_High"), std::string::npos);
    }
    movie::CMoviePlayer player;
    player.Init(Params(6, 32, 1));
    ASSERT_TRUE(player.Start());
    EXPECT_EQ(Script().calls.back(), "PlayFrom 20350");
    EXPECT_NE(Script().opened.back().find("MVS_03_High"), std::string::npos);
    RunUntilFinished(player, 2000);
    // Plan 32 starts at 20350, and playback has to stop by 27050 although the scripted movie runs
    // on to 80000.
    EXPECT_LE(player.Position(), 27050);
}

TEST_F(MoviePlayerTest, PlanWithoutSegmentIsRefused) {
    // The file is there, so the refusal comes from the plan lookup and not from the missing file
    // check.
    PlaceMovie(6, false);
    movie::CMoviePlayer player;
    player.Init(Params(6, 22, 1));  // the in-battle compilation holds plans 10-19
    EXPECT_FALSE(player.Start());
    EXPECT_EQ(player.Callback(), nullptr);
    EXPECT_NE(Log().find("Movie of plan 22 is not in "), std::string::npos);
}

// ---- duels ----

struct VoiceCall {
    int kind, officer, partner, voice;
};
std::vector<VoiceCall>& Voices() {
    static std::vector<VoiceCall> v;
    return v;
}
// The hooks capture nothing and read these globals when they are called, so a test can change the
// side or the next draw while a movie is running.
int32_t gSide = 0;
int32_t gDraw = 0;

// Adds the duel hooks on top of the player fixture. Both the recorded voices and the globals
// outlive a single test, so they are reset here for each one.
class DuelMovieTest : public MoviePlayerTest {
protected:
    DuelMovieTest() {
        Voices().clear();
        gSide = 0;
        gDraw = 0;
        movie::DuelMovieHooks hooks;
        hooks.sideIndicator = [] { return gSide; };
        hooks.officerDuelVoice = [](int32_t o, int32_t v) { Voices().push_back({0, o, -1, v}); };
        hooks.duelKindVoice = [](int32_t o, int32_t p, int32_t v) { Voices().push_back({1, o, p, v}); };
        movie::SetDuelMovieHooks(hooks);
        // The argument of the draw is ignored and gDraw is returned as it is, so a test decides
        // each branch of the clash loop.
        movie::SetDuelLoopDraw([](uint32_t) { return gDraw; });
        PlaceMovie(9, false);
        // Must come after the base constructors, since MovieHarness resets the whole script.
        Script().lengthMs = 107283;
    }
    ~DuelMovieTest() override {
        movie::SetDuelMovieHooks({});
        movie::SetDuelLoopDraw(nullptr);
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed start
    // or a callback of another type can give null, so tests check the result where they depend on
    // it. The four officer numbers differ so that a recorded voice identifies its speaker and
    // partner.
    movie::CSingleCombatMovieCallback* StartDuel(movie::CMoviePlayer& player) {
        movie::MovieParams p = Params(9);
        p.fighters[0] = 101, p.fighters[1] = 202;
        p.partners[0] = 303, p.partners[1] = 404;
        player.Init(p);
        EXPECT_TRUE(player.Start());
        return dynamic_cast<movie::CSingleCombatMovieCallback*>(player.Callback());
    }
};

TEST_F(DuelMovieTest, JumpLookupAndSceneEnd) {
    movie::CMoviePlayer player;
    auto* cb = StartDuel(player);
    ASSERT_NE(cb, nullptr);
    // Scene 7 starts at 31517 and the next one at 33532, so its end counts as reached from 33232.
    // That is about 1715 ms or 108 frames, well under the cap of 400.
    movie::JumpToDuelMovieScene(cb, 7);
    EXPECT_EQ(Script().calls.back(), "PlayFrom 31517");
    EXPECT_EQ(movie::GetDuelMovieScene(cb), 7);
    EXPECT_TRUE(movie::IsBeforeDuelSceneEnd(cb, 7));
    EXPECT_FALSE(movie::IsDuelMovieSceneDone(7, cb));
    EXPECT_TRUE(movie::IsDuelMovieSceneDone(9, cb));  // not the scene playing
    // The scene's end is reached on a frame clock that never hits T[8] - 300 exactly.
    int frames = 0;
    while (!movie::IsDuelMovieSceneDone(7, cb) && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, 400);
    EXPECT_GE(player.Position(), 33532 - 300);
    EXPECT_FALSE(movie::IsBeforeDuelSceneEnd(cb, 7));
    // A jump past the length is clamped to the length less 1 ms.
    Script().lengthMs = 40000;
    movie::CMoviePlayer shortOne;
    auto* s = StartDuel(shortOne);
    movie::JumpToDuelMovieScene(s, 20);
    EXPECT_EQ(Script().calls.back(), "PlayFrom 39999");
}

TEST_F(DuelMovieTest, CuesFireOncePerPassWithinTheirWindow) {
    movie::CMoviePlayer player;
    auto* cb = StartDuel(player);
    ASSERT_NE(cb, nullptr);
    movie::JumpToDuelMovieScene(cb, 2);  // 4339, before the first cue at 11280
    while (player.Position() < 12500) Step();
    ASSERT_EQ(Voices().size(), 2u);
    EXPECT_EQ(Voices()[0].kind, 1);  // a line against the partner
    EXPECT_EQ(Voices()[0].officer, 101);
    EXPECT_EQ(Voices()[0].partner, 303);
    EXPECT_EQ(Voices()[0].voice, 0);
    EXPECT_EQ(Voices()[1].officer, 202);
    EXPECT_EQ(Voices()[1].partner, 404);
    EXPECT_EQ(Voices()[1].voice, 1);
    // Played again from before the cue, it fires again.
    movie::JumpToDuelMovieScene(cb, 3);
    Step();
    while (player.Position() < 11500) Step();
    // Stopping soon after 11500 adds one call: the cue at 11280 has fired again, and the second
    // has not been reached yet.
    EXPECT_EQ(Voices().size(), 3u);
}

TEST_F(DuelMovieTest, SidesSwapTheFighters) {
    // With the side set to 1 the voice of fighter 0 comes from officer 202, the second entry of
    // the parameters, instead of 101.
    gSide = 1;
    movie::CMoviePlayer player;
    auto* cb = StartDuel(player);
    movie::JumpToDuelMovieScene(cb, 6);  // 29262: cue 30090 is the duel voice of fighter 0
    while (player.Position() < 30300) Step();
    // The jump passes over the cues around 11280, and the single call shows that skipped cues are
    // not made up for.
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].kind, 0);
    EXPECT_EQ(Voices()[0].officer, 202);
    EXPECT_EQ(Voices()[0].voice, 0);
}

TEST_F(DuelMovieTest, ClashScenesRepeatInAVaryingOrder) {
    movie::CMoviePlayer player;
    auto* cb = StartDuel(player);
    movie::JumpToDuelMovieScene(cb, 4);
    std::vector<int32_t> order;
    const int draws[] = {0, 1, 1, 0, 0};
    for (int d : draws) {
        // The draw is set before the frames that carry the scene over its end, where the next
        // scene is chosen.
        gDraw = d;
        const int32_t before = cb->CurrentScene();
        int frames = 0;
        // If the scene does not change, the cap ends the wait and the unchanged number lands in
        // `order`, so the comparison below fails instead of the test hanging.
        while (cb->CurrentScene() == before && frames < 1000) {
            Step();
            ++frames;
        }
        order.push_back(cb->CurrentScene());
    }
    // From 4: r 0 -> 5; from 5: r 1 -> 4; from 4: r 1 -> 3; from 3: r 0 -> 4; from 4: r 0 -> 5.
    EXPECT_EQ(order, (std::vector<int32_t>{5, 4, 3, 4, 5}));
    EXPECT_TRUE(movie::IsDuelMovieSceneDone(4, cb));  // the clash's end was reached
    // The duel logic jumps elsewhere: the loop lets go.
    movie::JumpToDuelMovieScene(cb, 8);
    // 30 frames are about half a second, time in which a loop still holding on could pull the
    // movie back to a clash scene.
    Step(30);
    EXPECT_EQ(cb->CurrentScene(), 8);
}

// Unlike a pause of the frame callbacks, this keeps the control alive: it is paused and hidden,
// then continues in place.
TEST_F(DuelMovieTest, PauseAndResumeMovieHideAndShow) {
    movie::CMoviePlayer player;
    auto* cb = StartDuel(player);
    movie::PauseMovie(cb);
    EXPECT_EQ(cb->Control()->Mode(), movie::MovieMode::Paused);
    EXPECT_FALSE(cb->Control()->IsVisible());
    const int32_t at = player.Position();
    Step(10);
    // Frames go on running, but the control's Advance() ignores time outside Playing, so the
    // position must be exactly the same.
    EXPECT_EQ(player.Position(), at);
    movie::ResumeMovie(cb);
    EXPECT_TRUE(cb->Control()->IsVisible());
    Step(10);
    EXPECT_GT(player.Position(), at);
}

}  // namespace

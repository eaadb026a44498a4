// The movie windows over the scripted control: the full-screen window's fades, rectangle,
// skip and abandon rule; the secret-plan window's size, caption, movie choice, abandon log
// line and its still-picture form with its timings and sounds.
#include "tests/startup/movie/MovieHarness.h"

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "frame/system/Settings.h"
#include "platform/TextCodec.h"
#include "graphics/sprite/SpriteScreen.h"
#include "startup/movie/MovieWindows.h"
#include "startup/movie/PlanStills.h"

namespace {

using movietest::Script;

// Eight processors and 1920 x 1080 select the high-quality files and the larger plan window, which
// the rectangles expected below rely on.
movie::MovieMachine WideDisplay() { return {8, 1920, 1080}; }

// Frames of 48 ms: the windows' waits last seconds, and nothing here depends on a finer step.
class MovieWindowsTest : public movietest::MovieHarness {
protected:
    MovieWindowsTest() {
        movie::SetMovieMachineSource(&WideDisplay);
        // The frame's sound slot is used to move the virtual clock, so time passes only as frames
        // run: a wait of 1000 ms takes 21 steps of 48 ms. The upper time limits in the tests leave
        // room for this rounding.
        SetFrameSlot(FrameSlot::Sound, [](void*, uint32_t) { platform::AdvanceVirtualClock(48); }, nullptr);
    }
};

TEST(MovieWindowGeometry, SixteenByNineFit) {
    struct Case {
        int32_t w, h;
        VxRect want;
    };
    // The picture fills the display in one direction and is centred in the other. For 1920 x 1200
    // the height is 1920 * 9 / 16 = 1080, leaving 60 rows above. For 1366 x 768 the width 1365.33
    // is cut to 1365, and half of the one spare column is cut to 0.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1920, 1200, {0, 60, 1920, 1080}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {1024, 768, {0, 96, 1024, 576}},
        {1366, 768, {0, 0, 1365, 768}},
    };
    for (const Case& c : cases) {
        const VxRect r = movie::FitSixteenByNine(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(MovieWindowGeometry, PlanWindowSizesAndMovieAreas) {
    const VxRect high = movie::CMovieHisakuGateWindow::WindowRect(1920, 1080, false);
    EXPECT_EQ(high.w, 1920);
    EXPECT_EQ(high.h, 748);
    EXPECT_EQ(high.y, (1080 - 748) / 2);
    const VxRect low = movie::CMovieHisakuGateWindow::WindowRect(1280, 720, true);
    EXPECT_EQ(low.h, 664);
    // A centred window 1920 wide gives (1280 - 1920) / 2 = -320, so a negative origin is expected
    // here and must not be clamped.
    EXPECT_EQ(low.x, -320);  // wider than the display: past both sides
    // The area is relative to the window, not to the display. It is centred across the 1920
    // columns (448 + 1024 + 448, and 544 + 832 + 544 for low quality) and keeps the 16:9 shape in
    // both sizes.
    const VxRect a = movie::CMovieHisakuGateWindow::MovieArea(false);
    EXPECT_EQ(a.x, 448);
    EXPECT_EQ(a.y, 52);
    EXPECT_EQ(a.w, 1024);
    EXPECT_EQ(a.h, 576);
    const VxRect b = movie::CMovieHisakuGateWindow::MovieArea(true);
    EXPECT_EQ(b.x, 544);
    EXPECT_EQ(b.y, 56);
    EXPECT_EQ(b.w, 832);
    EXPECT_EQ(b.h, 468);
}

TEST_F(MovieWindowsTest, FullScreenFadesPlaysInItsRectangleAndFadesBack) {
    PlaceMovie(1, false);
    Script().lengthMs = 2000;
    movie::CMovieFullScreenWindow w(1, false);
    w.SetUp({});
    // The time is taken after SetUp, so that only Play is measured.
    const uint32_t before = Now();
    EXPECT_EQ(w.Play(), 1);
    EXPECT_GE(Now() - before, 1000u + 2000u + 1000u);  // fade, movie, fade back
    EXPECT_EQ(w.LoopEnd(), movie::MovieLoopEnd::Finished);
    EXPECT_EQ(Script().rect.x, 0);
    EXPECT_EQ(Script().rect.w, 1920);
    EXPECT_EQ(Script().rect.h, 1080);
    EXPECT_EQ(display_.ScreenCount(), 1);  // its sprite screen is gone again
    // The effect level must be back at 0, or the screen beneath would stay faded after the window
    // has gone.
    EXPECT_EQ(display_.CurrentScreen()->Effect(0).Level(), 0);
    EXPECT_EQ(Script().live, 0);
}

TEST_F(MovieWindowsTest, OnlyASkippableMovieEndsOnAClick) {
    PlaceMovie(2, false);
    PlaceMovie(3, false);
    Script().lengthMs = 60000;
    SetFrameBudget(20000);
    {
        movie::CMovieFullScreenWindow opening(2, true);
        // The click is arranged beforehand because Play returns only when the window has finished.
        ClickIn(2000, 900, 500, 48);
        const uint32_t before = Now();
        opening.Play();
        EXPECT_EQ(opening.LoopEnd(), movie::MovieLoopEnd::Skipped);
        // The movie lasts 60000 ms, so an end within 5000 ms can only come from the click.
        EXPECT_LT(Now() - before, 5000u);
    }
    // This movie has to run to its own end, so it is made short, yet still longer than the delay
    // of the click.
    Script().lengthMs = 3000;
    movie::CMovieFullScreenWindow ending(3, false);
    ClickIn(1500, 900, 500, 48);
    ending.Play();
    // The second constructor argument is false here, so the click is ignored and the end counts as
    // Finished, not Skipped.
    EXPECT_EQ(ending.LoopEnd(), movie::MovieLoopEnd::Finished);
}

TEST_F(MovieWindowsTest, AMovieStuckBelowHalfASecondIsAbandoned) {
    PlaceMovie(0, false);
    PlaceMovie(4, false);
    Script().stuck = true;
    // Neither a click nor the movie's length can end this window; only the rule for a movie that
    // does not advance can.
    movie::CMovieFullScreenWindow logo(0, false);
    const uint32_t before = Now();
    logo.Play();
    EXPECT_EQ(logo.LoopEnd(), movie::MovieLoopEnd::Abandoned);
    // The sum is 6400 ms, of which the last 300 are slack for the 48 ms steps.
    EXPECT_LT(Now() - before, 1000u + 100u + 3000u + 1000u + 300u);  // fades, the start wait, the 3 s rule
    // This has to be checked before the plan window plays, because that window writes the very
    // line whose absence is tested.
    EXPECT_EQ(Log().find("Movie Open Error 0x00000001\n"), std::string::npos);  // full screen: no line

    movie::CMovieHisakuGateWindow plan(3, platform::Utf8ToSjis("北条"), false, true, false);
    plan.Play();
    EXPECT_EQ(plan.LoopEnd(), movie::MovieLoopEnd::Abandoned);
    EXPECT_NE(Log().find("Movie Open Error 0x00000001\n"), std::string::npos);
}

TEST_F(MovieWindowsTest, PlanWindowCaptionAndMovieChoice) {
    // After the plan and the side's name come three flags: the first gate movie, a plan on the
    // map, a plan in battle. Captions are Shift-JIS, so the expected texts are converted before
    // the bytes are compared.
    movie::CMovieHisakuGateWindow plan(3, platform::Utf8ToSjis("北条"), false, true, false);
    EXPECT_EQ(plan.CaptionText(), platform::Utf8ToSjis("北条軍 秘策発動"));
    EXPECT_EQ(plan.MovieIndex(), movie::kMoviePlans);  // no plan record: not of type 2
    // Plan -1 marks the gate form, and the first flag then picks between the two gate movies.
    movie::CMovieHisakuGateWindow gate(-1, "", true, false, false);
    EXPECT_EQ(gate.CaptionText(), platform::Utf8ToSjis("城門突破"));
    EXPECT_EQ(gate.MovieIndex(), movie::kMovieGateFirst);
    movie::CMovieHisakuGateWindow gate2(-1, "", false, false, false);
    EXPECT_EQ(gate2.MovieIndex(), movie::kMovieGateSecond);
    movie::CMovieHisakuGateWindow battle(12, "", false, false, true);
    EXPECT_EQ(battle.CaptionText(), platform::Utf8ToSjis("秘策発動"));
}

TEST_F(MovieWindowsTest, TypeTwoPlansPlayTheirCompilationOnTheMapOrInBattle) {
    CHisakuElement& plans = GetGameData().GetHisakuElement();
    // The records must exist before GetHisaku can hand out one whose category is set.
    plans.SetCount(60);
    plans.GetHisaku(14)->Set(HisakuField::hisakuCategory, 2);
    plans.GetHisaku(15)->Set(HisakuField::hisakuCategory, 1);
    EXPECT_TRUE(movie::IsType2Plan(14));
    EXPECT_FALSE(movie::IsType2Plan(15));
    EXPECT_EQ(movie::CMovieHisakuGateWindow(14, "", false, true, false).MovieIndex(), movie::kMoviePlansMap);
    EXPECT_EQ(movie::CMovieHisakuGateWindow(14, "", false, false, true).MovieIndex(), movie::kMoviePlansBattle);
    // The category decides before the place does: plan 15 is not of type 2, so it stays with the
    // common compilation even with the battle flag set.
    EXPECT_EQ(movie::CMovieHisakuGateWindow(15, "", false, false, true).MovieIndex(), movie::kMoviePlans);
    // A type-2 plan's still shows overlay 468 over its picture, the others 1506 (no sample data
    // here: each is logged and stands in plain).
    {
        movie::CHisakuStills stills;
        // Plan 14's own picture is 570 + 4 = 574. With no picture data, the log lines reveal which
        // pictures Build asked for.
        stills.Build({448, 52, 1024, 576}, 14, movie::IsType2Plan(14), false);
    }
    EXPECT_NE(Log().find("Still picture 574 cannot be read"), std::string::npos);
    EXPECT_NE(Log().find("Still picture 468 cannot be read"), std::string::npos);
    EXPECT_EQ(Log().find("Still picture 1506 cannot be read"), std::string::npos);
    // The game data is shared by the tests, and the caption test counts on there being no plan
    // records, so the sixty made here are removed again.
    plans.SetCount(0);
}

TEST_F(MovieWindowsTest, PlanWindowPlaysItsSegmentInTheMovieArea) {
    PlaceMovie(4, false);
    // The length must reach beyond the plan's segment, which for plan 2 runs from 31450 to 38550
    // ms.
    Script().lengthMs = 140000;
    SetFrameBudget(20000);
    movie::CMovieHisakuGateWindow plan(2, platform::Utf8ToSjis("北条"), false, true, false);
    plan.Play();
    EXPECT_EQ(plan.LoopEnd(), movie::MovieLoopEnd::Finished);
    EXPECT_FALSE(plan.ShowedStills());
    const VxRect win = movie::CMovieHisakuGateWindow::WindowRect(1920, 1080, false);
    // The control is placed in display coordinates: the window's origin is added to the movie
    // area, so y is 166 + 52 = 218.
    EXPECT_EQ(Script().rect.x, win.x + 448);
    EXPECT_EQ(Script().rect.y, win.y + 52);
    EXPECT_EQ(Script().rect.w, 1024);
    bool jumped = false;
    // The control records its calls as text, and the jump to the segment may stand anywhere among
    // them; here it is "PlayFrom 31450".
    for (const std::string& c : Script().calls) jumped |= c == "PlayFrom " + std::to_string(17250 + 7100 * 2);
    EXPECT_TRUE(jumped);
}

// The strategic command's entry: the plan's segment in the movie area, the acting side's
// caption, and what the window showed handed back.
TEST_F(MovieWindowsTest, TheStrategicEntryPlaysThePlansSegmentUnderTheForcesCaption) {
    PlaceMovie(4, false);
    Script().lengthMs = 140000;
    SetFrameBudget(20000);
    // The entry builds and plays the window itself, so the caller learns what was shown only from
    // the returned record. Plan 3 starts at 17250 + 21300 = 38550 ms.
    const movie::PlanMovieShown shown = movie::PlayPlanMovie(3, platform::Utf8ToSjis("霧島"));
    EXPECT_EQ(shown.planId, 3);
    EXPECT_EQ(shown.movieIndex, movie::kMoviePlans);
    EXPECT_EQ(shown.caption, platform::Utf8ToSjis("霧島軍 秘策発動"));
    EXPECT_FALSE(shown.stills);
    EXPECT_EQ(shown.end, movie::MovieLoopEnd::Finished);
    bool jumped = false;
    for (const std::string& c : Script().calls) jumped |= c == "PlayFrom " + std::to_string(17250 + 7100 * 3);
    EXPECT_TRUE(jumped);
}

TEST_F(MovieWindowsTest, APlanOutsideItsCompilationShowsItsStills) {
    // The compilation is put in place so that the stills can only come from the plan's missing
    // segment, not from a missing file.
    PlaceMovie(4, false);
    Script().lengthMs = 140000;
    // Plan 17 has no segment in the compilation of the other types (16 segments, plans 0-15, 20-25).
    movie::CMovieHisakuGateWindow plan(17, platform::Utf8ToSjis("北条"), false, true, false);
    plan.Play();
    EXPECT_TRUE(plan.ShowedStills());
    EXPECT_TRUE(Script().opened.empty());  // the compilation is not played to its end
    EXPECT_NE(Log().find("Movie of plan 17 is not in "), std::string::npos);
    const std::vector<int> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), movie::kStillFadeSound), 1);
}

TEST_F(MovieWindowsTest, MoviesOffShowTheStillsWithTheirSounds) {
    // The switch is a global setting, so it is turned on again at the end of the test.
    SetMovieEnabled(false);
    const uint32_t before = Now();
    // Plan 12 does have a segment in the compilation, so it is the switch alone that brings up the
    // stills.
    movie::CMovieHisakuGateWindow plan(12, platform::Utf8ToSjis("北条"), false, true, false);
    plan.Play();
    EXPECT_TRUE(plan.ShowedStills());
    EXPECT_TRUE(Script().opened.empty());
    const uint32_t took = Now() - before;
    // The 3000 ms part is the length of the short still timeline; the whole must take at least
    // 5500 and less than 5800 ms.
    EXPECT_GE(took, 1000u + 500u + 3000u + 1000u);
    EXPECT_LT(took, 1000u + 500u + 3000u + 1000u + 300u);
    std::vector<int> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), movie::kStillFadeSound), 1);
    // The plan's fade sound is dropped here, so that the count and the order below belong to the
    // gate window alone.
    ClearSounds();
    movie::CMovieHisakuGateWindow gate(-1, "", true, false, false);
    gate.Play();
    sounds = Sounds();
    // A wrong count stops the test before the two elements are read.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], movie::kStillFadeSound);
    EXPECT_EQ(sounds[1], movie::kStillGateSound);
    SetMovieEnabled(true);
}

TEST(PlanStillPictures, PictureOfEachPlan) {
    // The rows check the ends of each run of plans. Plans 10 to 19 count up from 570, so 19 gives
    // 579; 25 and 29 share 1652, and the rows from 35 to 59 share 576. Plans outside 0 to 59 have
    // no picture and give -1.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1645}, {6, 1651}, {7, 1652}, {8, 1653}, {9, 1654}, {10, 570}, {19, 579}, {20, 1655}, {24, 1659},
        {25, 1652}, {29, 1652}, {30, 580}, {32, 582}, {33, 1643}, {34, 1644}, {35, 576}, {39, 576},
        {40, 576}, {59, 576}, {60, -1}, {-1, -1},
    };
    for (const auto& [plan, picture] : cases) EXPECT_EQ(movie::PlanStillPicture(plan), picture) << plan;
}

TEST(StillTimeline, ShortAndLongPlanForms) {
    struct Case {
        bool longForm;
        uint32_t at;
        int32_t alpha;
        bool sound, done;
    };
    // The short form fades in from 1000 to 1300 ms and ends at 3000; the long one fades from 2000
    // to 3000 and ends at 6500. Halfway through, at 1150, the alpha is 255 * 150 / 300 = 127.5,
    // cut to 127. The sound comes once, with the update that completes the fade.
    const Case cases[] = {
        {false, 0, 0, false, false},   {false, 999, 0, false, false},  {false, 1150, 127, false, false},
        {false, 1300, 255, true, false}, {false, 2999, 255, false, false}, {false, 3000, 255, false, true},
        {true, 1999, 0, false, false},  {true, 2500, 127, false, false}, {true, 3000, 255, true, false},
        {true, 6499, 255, false, false}, {true, 6500, 255, false, true},
    };
    for (bool longForm : {false, true}) {
        // The arguments are the gate form, the long form, whether clicks count, and the start
        // time. Starting at 1000 instead of 0 shows that the times are measured from the start.
        // One timeline serves all rows of its form, so these must stay in rising order of time.
        movie::CStillTimeline t(false, longForm, true, 1000);
        for (const Case& c : cases) {
            if (c.longForm != longForm) continue;
            const auto s = t.Update(1000 + c.at, false);
            EXPECT_NEAR(s.overlayAlpha, c.alpha, 1) << longForm << " " << c.at;
            EXPECT_EQ(s.sound == movie::kStillFadeSound, c.sound) << longForm << " " << c.at;
            EXPECT_EQ(s.done, c.done) << longForm << " " << c.at;
        }
    }
}

TEST(StillTimeline, ClicksRestartTheFadeSilentlyThenEnd) {
    movie::CStillTimeline t(false, false, true, 0);
    // The fade began at 1000, so 100 of its 300 ms have passed: 255 * 100 / 300 = 85.
    EXPECT_EQ(t.Update(1100, false).overlayAlpha, 85);
    auto s = t.Update(1200, true);  // during the fade: it starts again from here
    EXPECT_TRUE(t.FadeRestarted());
    EXPECT_EQ(s.overlayAlpha, 0);
    EXPECT_FALSE(s.done);
    // The restarted fade runs from 1200 and is complete 300 ms later, at 1500.
    s = t.Update(1500, false);
    EXPECT_EQ(s.overlayAlpha, 255);
    EXPECT_EQ(s.sound, 0);  // no sound 171 after a restarted fade
    EXPECT_TRUE(t.Update(1600, true).done);  // any further click ends

    movie::CStillTimeline late(false, false, true, 0);
    late.Update(1400, false);
    EXPECT_TRUE(late.Update(1500, true).done);  // a click after the fade ends at once

    movie::CStillTimeline early(false, false, true, 0);
    early.Update(100, true);   // before the fade: it starts now
    // The fade began with the click at 100, so 150 of its 300 ms are over at 250, long before its
    // usual start at 1000.
    EXPECT_EQ(early.Update(250, false).overlayAlpha, 127);

    movie::CStillTimeline fixed(false, false, false, 0);  // not skippable: clicks do nothing
    EXPECT_FALSE(fixed.Update(1100, true).done);
    // The click at 1100 did not restart the fade either, since it still completes at 1300 and with
    // its sound.
    EXPECT_EQ(fixed.Update(1300, true).sound, movie::kStillFadeSound);
}

TEST(StillTimeline, GateSoundsAndLength) {
    // The gate form sounds at once, sounds again at 1000 ms and ends at 3000. Each sound is
    // reported by a single update, as the silent one at 999 shows.
    movie::CStillTimeline t(true, false, false, 0);
    auto s = t.Update(0, false);
    EXPECT_EQ(s.sound, movie::kStillFadeSound);
    EXPECT_EQ(t.Update(999, false).sound, 0);
    EXPECT_EQ(t.Update(1000, false).sound, movie::kStillGateSound);
    EXPECT_FALSE(t.Update(2999, true).done);
    EXPECT_TRUE(t.Update(3000, false).done);
    movie::CStillTimeline skippable(true, false, true, 0);
    skippable.Update(0, false);
    // With clicks allowed, one click ends the gate form at any such early moment; it has no
    // restart of the fade as the plan form does.
    EXPECT_TRUE(skippable.Update(500, true).done);
}

}  // namespace

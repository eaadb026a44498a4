// The program's single-combat movie for the duel window, over the movie player with a
// scripted movie control: a duel movie whose file is there plays the scenes the window
// asks for and says when each has ended; a missing file is logged and gives no movie;
// with movies switched off no file is even opened.
#include <gtest/gtest.h>

#include <string>

#include "app/ProgramDuelMovie.h"
#include "frame/system/Settings.h"
#include "startup/movie/DuelMovieCallback.h"
#include "tests/startup/movie/MovieHarness.h"

namespace {

using battle::screen::DuelMovieRequest;
using movietest::Script;

class ProgramDuelMovieTest : public movietest::MovieHarness {
protected:
    ProgramDuelMovieTest() {
        request.movieIndex = 9;
        request.area = {640, 360, 640, 360};
        request.fighters = {101, 202};
        request.partners = {202, 101};
        Script().lengthMs = movie::kDuelSceneStart.back();
    }
    void PlaceBoth(int32_t entry) {
        PlaceMovie(entry, false);
        PlaceMovie(entry, true);
    }
    DuelMovieRequest request;
};

TEST_F(ProgramDuelMovieTest, ADuelMovieWhoseFileIsThereJumpsToTheAskedScenesAndSaysWhenTheyEnd) {
    PlaceBoth(9);
    auto m = OpenProgramDuelMovie(request);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(Script().opened.size(), 1u);
    EXPECT_NE(Script().opened[0].find("MVI_MM"), std::string::npos) << Script().opened[0];
    m->PlayScene(7);
    EXPECT_EQ(Script().calls.back(), "PlayFrom " + std::to_string(movie::kDuelSceneStart[7]));
    EXPECT_FALSE(m->SceneDone(7));
    EXPECT_TRUE(m->SceneDone(8)) << "a scene other than the one playing is not waited for";
    int frames = 0;
    while (!m->SceneDone(7) && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, 400) << "the scene's end is reached on the frame clock";
    // Held while the help stands: frames enough for the whole scene leave it where it was.
    m->PlayScene(2);
    m->Pause();
    const std::size_t calls = Script().calls.size();
    const int sceneFrames = (movie::kDuelSceneStart[3] - movie::kDuelSceneStart[2]) / 16 + 10;
    Step(sceneFrames);
    EXPECT_FALSE(m->SceneDone(2));
    m->Resume();
    EXPECT_EQ(Script().calls.size(), calls) << "pausing neither restarts nor closes the movie";
    frames = 0;
    while (!m->SceneDone(2) && frames < sceneFrames) {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, sceneFrames) << "resumed, the scene plays to its end";
    m.reset();
    EXPECT_EQ(Script().live, 0) << "the movie's control is closed with it";
}

TEST_F(ProgramDuelMovieTest, EachPairOpensItsOwnFile) {
    struct Row {
        int32_t index;
        const char* file;
    };
    const Row rows[] = {{9, "MVI_MM"}, {10, "MVI_MF"}, {11, "MVI_FM"}, {12, "MVI_FF"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        PlaceBoth(r.index);
        Script().opened.clear();
        request.movieIndex = r.index;
        auto m = OpenProgramDuelMovie(request);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(Script().opened.empty());
        EXPECT_NE(Script().opened.back().find(r.file), std::string::npos) << Script().opened.back();
    }
}

TEST_F(ProgramDuelMovieTest, AMissingFileIsLoggedAndGivesNoMovie) {
    EXPECT_EQ(OpenProgramDuelMovie(request), nullptr);
    EXPECT_NE(Log().find("Movie Open Error"), std::string::npos) << Log();
    EXPECT_TRUE(Script().opened.empty());
}

TEST_F(ProgramDuelMovieTest, WithMoviesOffOrAnotherMovieNothingIsOpened) {
    PlaceBoth(9);
    PlaceBoth(3);
    ASSERT_TRUE(WriteRegistryDword("MovieMode", 1));
    EXPECT_EQ(OpenProgramDuelMovie(request), nullptr);
    EXPECT_TRUE(Script().opened.empty());
    EXPECT_EQ(Log().find("Movie Open Error"), std::string::npos) << "switched off is no error";
    ASSERT_TRUE(WriteRegistryDword("MovieMode", 0));
    request.movieIndex = 3;  // the ending is no duel movie
    EXPECT_EQ(OpenProgramDuelMovie(request), nullptr);
    EXPECT_TRUE(Script().opened.empty());
}

}  // namespace

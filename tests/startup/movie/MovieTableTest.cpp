// The movie table, the quality choice, the plan compilations' segments and the duel's scenes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Folders.h"
#include "startup/movie/DuelMovieCallback.h"
#include "startup/movie/MovieFiles.h"
#include "startup/movie/PlanMovieCallback.h"

namespace {

// A path shorter than n comes back whole; without that test the unsigned subtraction would wrap to
// a huge position and substr would throw.
std::string Tail(const std::string& path, size_t n) { return path.size() < n ? path : path.substr(path.size() - n); }

// The three values are the processor count, the display width and the display height, in the order
// UseLowQualityMovies takes them.
movie::MovieMachine FastWide() { return {8, 1920, 1080}; }
movie::MovieMachine Fast720() { return {8, 1280, 720}; }
// The display is large enough for high quality, so only the single processor can make this machine
// choose the low files.
movie::MovieMachine OneCore() { return {1, 1920, 1200}; }

class MovieTableTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolderOverride("/prog"); }
    // The machine source and the folder override are set through free functions and outlive the
    // fixture object, so both are set again here to keep one test's values from the next.
    void TearDown() override {
        movie::SetMovieMachineSource(nullptr);
        platform::SetProgramFolderOverride("");
    }
};

// The quality is passed in by each row, so no machine source is needed. Indexes 9 to 12 have one
// file for both qualities: their names carry no suffix, whichever value low has.
TEST_F(MovieTableTest, FileChoiceByIndexQualityAndFlag) {
    struct Case {
        bool flag;
        int32_t index;
        bool low;
        const char* tail;
    };
    const Case cases[] = {
        {false, 0, true, "movie\\Common\\LOGO_company_Low.wmv"},
        {false, 1, false, "movie\\Common\\LOGO_series_High.wmv"},
        {false, 2, false, "QZ\\movie\\Common\\op_High.wmv"},
        {false, 3, true, "QZ\\movie\\Common\\ed_Low.wmv"},
        {false, 4, false, "QZ\\movie\\Strategy\\MVS_01_High.wmv"},
        {false, 5, true, "QZ\\movie\\Battle\\MVS_00_Low.wmv"},
        {false, 6, false, "movie\\Battle\\MVS_02_High.wmv"},
        {true, 6, false, "QZ\\movie\\Battle\\MVS_03_High.wmv"},
        {true, 6, true, "QZ\\movie\\Battle\\MVS_03_Low.wmv"},
        {true, 5, true, "QZ\\movie\\Battle\\MVS_00_Low.wmv"},  // only index 6 has a flag form
        {false, 7, true, "movie\\Battle\\MVJ_00_Low.wmv"},
        {false, 8, false, "movie\\Battle\\MVJ_01_High.wmv"},
        {false, 9, true, "movie\\Battle\\MVI_MM.wmv"},
        {false, 10, false, "movie\\Battle\\MVI_MF.wmv"},
        {false, 11, true, "movie\\Battle\\MVI_FM.wmv"},
        {false, 12, false, "movie\\Battle\\MVI_FF.wmv"},
    };
    for (const Case& c : cases) {
        const std::string path = movie::ChooseMovieFile(c.flag, c.index, c.low);
        // Only the end of the path is compared, as long as the row's tail, so the table need not
        // repeat the program folder.
        EXPECT_EQ(Tail(path, std::strlen(c.tail)), c.tail) << c.index;
        // A reverse search from position 0 can match only at the very start, so the result 0 means
        // that the path begins with the overridden folder.
        EXPECT_EQ(path.rfind("/prog", 0), 0u) << path;
    }
    // The table ends at index 12. The first index after it, a large one and a negative one all
    // give an empty path.
    EXPECT_EQ(movie::ChooseMovieFile(false, 13, false), "");
    EXPECT_EQ(movie::ChooseMovieFile(false, 255, true), "");
    EXPECT_EQ(movie::ChooseMovieFile(false, -1, true), "");
}

TEST_F(MovieTableTest, FlagFormOnlyForPlansThirtyToThirtyTwoOfIndexSix) {
    // The range starts five plans below the flag form and ends four above it, so both edges, 29/30
    // and 32/33, are crossed.
    for (int32_t plan = 25; plan <= 36; ++plan) {
        EXPECT_EQ(movie::UsesFlagForm(6, plan), plan >= 30 && plan <= 32) << plan;
        EXPECT_FALSE(movie::UsesFlagForm(5, plan));
        EXPECT_FALSE(movie::UsesFlagForm(4, plan));
    }
}

TEST_F(MovieTableTest, LowQualityBelow1366x768OrOneProcessor) {
    // Both limits are inclusive: exactly 1366 x 768 with two processors still gets high quality,
    // and one pixel less in either direction does not.
    EXPECT_FALSE(movie::UseLowQualityMovies(2, 1366, 768));
    EXPECT_TRUE(movie::UseLowQualityMovies(2, 1365, 768));
    EXPECT_TRUE(movie::UseLowQualityMovies(2, 1366, 767));
    EXPECT_TRUE(movie::UseLowQualityMovies(1, 1920, 1200));
    EXPECT_TRUE(movie::UseLowQualityMovies(16, 1280, 720));

    movie::SetMovieMachineSource(&Fast720);  // a fast machine on a 1280 x 720 display
    // The form without arguments asks the machine source, so each change of source below takes
    // effect at the next call.
    EXPECT_TRUE(movie::UseLowQualityMovies());
    // Without a quality argument ChooseMovieFile settles the quality itself, and the file name
    // shows which one it took.
    EXPECT_NE(movie::ChooseMovieFile(false, 2).find("op_Low"), std::string::npos);
    movie::SetMovieMachineSource(&FastWide);
    EXPECT_FALSE(movie::UseLowQualityMovies());
    EXPECT_NE(movie::ChooseMovieFile(false, 2).find("op_High"), std::string::npos);
    // The flag form and the low quality are independent choices and combine in one name.
    movie::SetMovieMachineSource(&OneCore);
    EXPECT_NE(movie::ChooseMovieFile(true, 6).find("MVS_03_Low"), std::string::npos);
}

TEST(PlanSegments, CompilationTables) {
    struct Case {
        int32_t index, plan;
        bool found;
        int32_t intro, start, end;
    };
    // Index 4 steps evenly: plan 20 uses segment 10, from 17250 + 71000 = 88250 to 95350. The type
    // 2 compilations have uneven boundaries, for instance 6800 ms for plan 17 and 6700 ms for plan
    // 24 on the map, so their times can't be computed from the plan number.
    const Case cases[] = {
        // other types: 7100 ms segments after 17250; plans from 20 share segments 10-15
        {4, 0, true, 17250, 17250, 24350},
        {4, 15, true, 17250, 17250 + 7100 * 15, 17250 + 7100 * 16},
        {4, 16, false, 0, 0, 0},
        {4, 19, false, 0, 0, 0},
        {4, 20, true, 17250, 17250 + 7100 * 10, 17250 + 7100 * 11},
        {4, 25, true, 17250, 17250 + 7100 * 15, 17250 + 7100 * 16},
        {4, 26, false, 0, 0, 0},
        {4, -1, false, 0, 0, 0},
        // type 2 on the map: plans 10-24
        {5, 9, false, 0, 0, 0},
        {5, 10, true, 14650, 14650, 21350},
        {5, 17, true, 14650, 61750, 68550},
        {5, 24, true, 14650, 108950, 115650},
        {5, 25, false, 0, 0, 0},
        // type 2 in battle: plans 10-19
        {6, 10, true, 7650, 7650, 14350},
        {6, 19, true, 7650, 68250, 74600},
        {6, 20, false, 0, 0, 0},
        // the flag form: plans 30-32 with boundaries of their own
        {6, 30, true, 6950, 6950, 13650},
        {6, 32, true, 6950, 20350, 27050},
        {6, 33, false, 0, 0, 0},
        {7, 10, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new segment for each row keeps the times of an earlier row from passing for this
        // one's.
        movie::PlanSegment s;
        ASSERT_EQ(movie::FindPlanSegment(c.index, c.plan, s), c.found) << c.index << " " << c.plan;
        // The zeros in a row that is not found are only fillers; the segment's contents are not
        // checked then.
        if (!c.found) continue;
        EXPECT_EQ(s.introEnd, c.intro) << c.index << " " << c.plan;
        EXPECT_EQ(s.start, c.start) << c.index << " " << c.plan;
        EXPECT_EQ(s.end, c.end) << c.index << " " << c.plan;
    }
}

TEST(DuelScenes, SceneOfAPosition) {
    struct Case {
        int32_t ms, scene;
    };
    // Scene 24 stands for every position outside scenes 0 to 23: the 300 ms gaps between scenes,
    // such as 2850 to 3149, negative positions and whatever follows 106982.
    const Case cases[] = {
        {0, 0},          {2849, 0},       {2850, 24},      {3149, 24},     {3150, 1},
        {4038, 1},       {4039, 24},      {4339, 2},       {10126, 3},     {17502, 3},
        {17503, 24},     {17803, 4},      {23353, 4},      {23354, 24},    {23654, 5},     {106982, 23},
        {106983, 24},    {107283, 24},    {200000, 24},    {-5, 24},
    };
    for (const Case& c : cases) EXPECT_EQ(movie::DuelSceneAt(c.ms), c.scene) << c.ms;
}

}  // namespace

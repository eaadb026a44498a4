// The city view's pictures in the sample data: every image the city view, its plates,
// markers, strips and research pages load resolves while the set that holds it is loaded,
// at the size its place asks for; the caption rows, skill icons and level bars follow the
// screens' tables; the effect table plays the kinds of the city's buildings.
#include <gtest/gtest.h>

#include <set>

#include "graphics/Surface.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/ImageSet.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SampleMap.h"
#include "tools/resources/city/CityViewPictures.h"

namespace {

class CityViewPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { resources_ = new std::map<int32_t, restools::Bytes>(restools::MakeSampleResources()); }
    static void TearDownTestSuite() {
        delete resources_;
        resources_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(folder_.Start(*resources_)); }

    static std::map<int32_t, restools::Bytes>* resources_;
    ResourceFolder folder_;
};
std::map<int32_t, restools::Bytes>* CityViewPictures::resources_ = nullptr;

struct Wanted {
    int32_t set;
    int32_t first, last;
    int32_t w, h;  // 0: any size above 1 x 1
};

// The images by the set the screens hold while they draw them, with their places' sizes.
const Wanted kWanted[] = {
    // The plates (sets 0 and 179 held by the plate layer).
    {0, 159, 160, 20, 20},     // unit-kind badges
    {0, 161, 161, 120, 16},    // remaining-turns digits: ten cells as wide as their 12-pixel part
    {0, 162, 164, 0, 0},       // the work overlay
    {0, 190, 193, 72, 28},     // name plates
    {0, 194, 195, 52, 40},     // building icons
    {0, 196, 197, 48, 198},    // kind captions: rows down to 180 + 18
    {0, 198, 198, 32, 0},      // ability icons
    {0, 199, 199, 120, 16},    // ability digits of 12 x 16 parts
    {0, 200, 201, 0, 0},       // the face mask and the work digits
    {0, 203, 207, 64, 64},     // strip icons of kinds 0-4
    {0, 209, 211, 64, 64},     // and 5-7
    {179, 3221, 3294, 84, 28}, // technology markers of the marker cells' size
    {179, 3304, 3309, 44, 8},  // level bars
    {179, 3310, 3310, 12, 8},  // lost-level pip
    {179, 3311, 3312, 84, 28},
    {restools::kCityMarkerFrameSet, 2065, 2066, 84, 28},
    // Skill icons and the research pages (set 97), stars and panels (set 186).
    {97, 1438, 1476, 32, 16},
    {97, 1430, 1431, 0, 0},
    {97, 1499, 1501, 216, 72},
    {97, 1510, 1511, 12, 12},
    {186, 3434, 3434, 12, 12},
    {186, 3435, 3440, 32, 8},
    {186, 3441, 3441, 188, 364},
    // The strips.
    {104, 1644, 1652, 0, 0},
    {106, 1654, 1654, 188, 422},
    {155, 2696, 2698, 0, 112},
    {80, 783, 791, 0, 0},       // the text buttons' skin 362 is drawn from this frame
    {22, 410, 418, 0, 0},       // the caption frames of the state buttons
    {23, 419, 427, 0, 0},
    {24, 428, 436, 0, 0},
    {25, 437, 445, 0, 0},
    {26, 446, 454, 0, 0},
    {53, 651, 659, 0, 0},       // the state buttons' frame
    {38, 542, 550, 0, 0},       // the skill frames of the facility panel
};

TEST_F(CityViewPictures, EveryImageTheCityViewLoadsResolvesAtItsSize) {
    for (const Wanted& w : kWanted) {
        ASSERT_EQ(LoadImageSet(w.set), 1) << "set " << w.set;
        for (int32_t id = w.first; id <= w.last; ++id) {
            VxRect r;
            ASSERT_NE(GetImageSurface(id, &r), nullptr) << "image " << id << " of set " << w.set;
            if (w.w) {
                EXPECT_EQ(r.w, w.w) << "image " << id;
            }
            if (w.h) {
                EXPECT_EQ(r.h, w.h) << "image " << id;
            }
            EXPECT_GT(r.w * r.h, 1) << "image " << id;
        }
        ReleaseImageSet(w.set);
    }
}

TEST_F(CityViewPictures, TheCaptionRowsStandWhereTheKindsReadThem) {
    ASSERT_EQ(LoadImageSet(0), 1);
    for (int32_t image : {196, 197}) {
        VxRect r;
        CVexorSurface* s = GetImageSurface(image, &r);
        ASSERT_NE(s, nullptr);
        auto rowDrawn = [&](int32_t top) {
            int32_t opaque = 0;
            for (int32_t y = top; y < top + 18; ++y)
                for (int32_t x = 0; x < r.w; ++x) opaque += (*s->PixelAt(r.x + x, r.y + y) >> 24) != 0;
            return opaque;
        };
        // Kinds 0-7 at 0, 18, 36, 54, 72, 108, 126, 162 and no kind at 180.
        for (int32_t top : {0, 18, 36, 54, 72, 108, 126, 162, 180}) EXPECT_GT(rowDrawn(top), 48 * 12) << image << " row " << top;
        // The rows no kind reads stay clear.
        for (int32_t top : {90, 144}) EXPECT_EQ(rowDrawn(top), 0) << image << " row " << top;
    }
    ReleaseImageSet(0);
}

TEST(CityViewPictureIds, TheSkillIconsOfSkillsZeroToNineteen) {
    struct Case {
        int32_t skill;
        int32_t lit, unlit;
    };
    const Case cases[] = {{0, 1439, 1458}, {11, 1450, 1469}, {12, 1451, 1470}, {13, 1451, 1470},
                          {14, 1452, 1471}, {19, 1457, 1476}, {-1, 1438, 1438}, {20, 1438, 1438}};
    for (const Case& c : cases) {
        EXPECT_EQ(restools::SkillIconImage(c.skill, true), c.lit) << c.skill;
        EXPECT_EQ(restools::SkillIconImage(c.skill, false), c.unlit) << c.skill;
    }
}

TEST_F(CityViewPictures, TheLevelBarsAndStarsDifferByLevel) {
    ASSERT_EQ(LoadImageSet(179), 1);
    ASSERT_EQ(LoadImageSet(186), 1);
    auto pixels = [](int32_t id) {
        VxRect r;
        CVexorSurface* s = GetImageSurface(id, &r);
        std::vector<uint32_t> out;
        if (!s) return out;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) out.push_back(*s->PixelAt(r.x + x, r.y + y));
        return out;
    };
    for (int32_t a = 3304; a <= 3309; ++a)
        for (int32_t b = a + 1; b <= 3309; ++b) EXPECT_NE(pixels(a), pixels(b)) << a << " " << b;
    // The lost level's star is not a reached one.
    for (int32_t a = 3435; a <= 3439; ++a) EXPECT_NE(pixels(a), pixels(3440)) << a;
    ReleaseImageSet(186);
    ReleaseImageSet(179);
}

TEST(CityViewEffects, TheEffectTablePlaysTheBuildingsKindsOnTheirSheet) {
    const auto animes = restools::MakeSampleEffectAnimes();
    EffectTable table;
    ASSERT_EQ(ParseEffectAnimeTable(animes.at(restools::kSampleEffectTableResource), table), FormatError::None);
    std::set<int32_t> kinds;
    for (const EffectTableTrack& t : table.tracks) {
        if (t.mode != 0) continue;
        kinds.insert(t.kind);
        for (int32_t k : restools::kCityEffectKinds)
            if (t.kind == k) {
                EXPECT_EQ(t.sheet, efxa::kTownFirstSheet + efxa::kTownSheetCount) << k << ": after the town's sheets";
                EXPECT_EQ(t.loop, k != 41) << "kind " << k << ": the completion plays once, the rest while they last";
                EXPECT_FALSE(t.frames.empty());
            }
    }
    for (int32_t k : {41, 80, 81, 82, 83, 84, 85, 86, 87, 88, 91, 92, 93, 94, 95, 96}) EXPECT_TRUE(kinds.count(k)) << k;
    // The force map's kinds stay on sheet 0.
    for (const EffectTableTrack& t : table.tracks)
        if (t.kind == 34 || t.kind == 79) {
            EXPECT_EQ(t.sheet, 0);
        }
}

// The table's city rows: the generator draws what each row claims (no 1 x 1 stand-ins
// but the one unused icon place).
TEST(CityViewPictureIds, TheTablesCityRowsAreDrawn) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    int rows = 0;
    for (const restools::SampleImageRow& r : restools::SampleImageTable()) {
        if (r.set < 0 || std::string(r.drawer) != "AddCityViewPictures") continue;
        ++rows;
        const restools::SampleImageSet* set = nullptr;
        for (const restools::SampleImageSet& s : sets)
            if (static_cast<int32_t>(s.setId) == r.set) set = &s;
        ASSERT_NE(set, nullptr) << r.set;
        for (uint32_t id = r.first; id <= r.last; ++id) {
            if (id == 208) continue;
            const restools::Image& p = set->pictures.at(id - set->firstImageId);
            EXPECT_GT(p.width * p.height, 1u) << "image " << id << " of set " << r.set;
        }
    }
    EXPECT_GE(rows, 15);
}

}  // namespace

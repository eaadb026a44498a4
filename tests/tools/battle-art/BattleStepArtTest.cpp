// The battle presentation steps' pictures in the sample data, read back through the
// program's image-set loader and texture loader: every id a step reads resolves at its size
// while its set is held, the victory strokes are the title's parts, the plates and frames
// are told apart by side, and the bands and lights decode at their sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "sound/game/GameSound.h"
#include "sound/game/SoundTable.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tests/tools/battle-art/HeldPictureCheck.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/BattleStepArt.h"

namespace {

// A data folder with the battle's sets (the steps' sets among them), their directory and
// the steps' picture resources, made once for the suite; each test releases what it holds.
class BattleStepArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::vector<restools::SampleImageSet> sets;
        restools::AddBattleImageSets(sets, {});
        std::map<int32_t, restools::Bytes> resources = restools::MakeBattleStepPictures();
        std::vector<restools::ImageSetDirRecord> directory;
        for (const restools::SampleImageSet& s : sets) {
            const int32_t res = restools::SampleImageSetResource(s.setId);
            EXPECT_GE(res, 0) << s.setId;
            EXPECT_TRUE(resources.emplace(res, restools::BuildImageSet(s.pictures, s.firstImageId)).second)
                << "resource " << res << " of set " << s.setId << " written twice";
            directory.push_back({s.setId, static_cast<uint32_t>(res), s.firstImageId, static_cast<uint32_t>(s.pictures.size())});
        }
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(directory);
        folder = new ResourceFolder;
        EXPECT_TRUE(folder->Start(resources));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    ~BattleStepArt() override {
        for (int32_t set : held) ReleaseImageSet(set);
    }
    void Hold(int32_t set) {
        ASSERT_EQ(LoadImageSet(set), 1) << "set " << set;
        held.push_back(set);
    }
    // A pixel of a held image (0 when no held set has it).
    static uint32_t Pixel(uint32_t id, int32_t x, int32_t y) {
        VxRect r;
        CVexorSurface* s = GetImageSurface(static_cast<int32_t>(id), &r);
        return s ? *s->PixelAt(r.x + x, r.y + y) : 0u;
    }
    static VxRect RectOf(uint32_t id) {
        VxRect r{};
        GetImageSurface(static_cast<int32_t>(id), &r);
        return r;
    }
    static inline ResourceFolder* folder = nullptr;
    std::vector<int32_t> held;
};

uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }

TEST_F(BattleStepArt, EveryPictureAStepReadsResolvesAtItsSizeWhileItsSetIsHeld) {
    struct Picture {
        int32_t set;
        uint32_t first, last;
        int32_t w, h;  // 0: any size above 1 x 1
    };
    const Picture pictures[] = {
        {124, 1941, 1949, 16, 16}, {125, 1950, 1958, 16, 16}, {126, 1959, 1967, 8, 8},
        {128, 1969, 1969, 560, 280}, {128, 1970, 1993, 0, 0},  // the strokes: sizes below
        {129, 1994, 1994, 520, 200}, {130, 1998, 1998, 1280, 448},
        {131, 1999, 1999, 480, 180}, {131, 2000, 2000, 160, 240}, {131, 2001, 2001, 48, 48}, {131, 2002, 2002, 1280, 448},
        {132, 2003, 2003, 320, 200}, {133, 2004, 2004, 560, 200},
        {134, 2005, 2006, 200, 200}, {134, 2007, 2007, 1280, 448},
        {135, 2382, 2382, 520, 200}, {136, 2383, 2384, 300, 80},
        {137, 2509, 2589, 180, 36},
        {157, 2700, 2706, 640, 120}, {157, 2921, 2921, 360, 120}, {196, 3862, 3862, 640, 120},
    };
    for (const Picture& p : pictures)
        for (uint32_t id = p.first; id <= p.last; ++id) {
            ExpectPictureWhileSetHeld(p.set, id, p.w, p.h);
            ASSERT_FALSE(HasFatalFailure());
        }
}

// Stroke k is the part of the title inside its rectangle, pixel for pixel, and shows
// something of it; together the strokes cover every lit pixel of the title they overlap.
TEST_F(BattleStepArt, EachVictoryStrokeIsThePartOfTheTitleInsideItsRectangle) {
    Hold(128);
    for (int32_t k = 0; k < restools::kVictoryStrokeCount; ++k) {
        SCOPED_TRACE(k);
        const auto& rect = restools::kVictoryStrokeRects[static_cast<std::size_t>(k)];
        const uint32_t id = restools::kVictoryStrokes + static_cast<uint32_t>(k);
        const VxRect r = RectOf(id);
        ASSERT_EQ(r.w, rect[2]);
        ASSERT_EQ(r.h, rect[3]);
        const int32_t ox = rect[0] - restools::kVictoryStrokeOriginX, oy = rect[1] - restools::kVictoryStrokeOriginY;
        int lit = 0;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x) {
                const uint32_t p = Pixel(id, x, y);
                ASSERT_EQ(p, Pixel(restools::kVictoryTitle, ox + x, oy + y)) << x << "," << y;
                lit += (p >> 24) == 255;
            }
        EXPECT_GT(lit, 50);
        // Every stroke lies inside the title.
        EXPECT_GE(ox, 0);
        EXPECT_GE(oy, 0);
        EXPECT_LE(ox + r.w, 560);
        EXPECT_LE(oy + r.h, 280);
    }
}

// The plate of the player's side is blue, the other side's red, at the rim and in the
// force name's strip; the name box is dark so the light name reads on it.
TEST_F(BattleStepArt, ThePlatesAreToldApartBySide) {
    Hold(136);
    for (const auto& [x, y] : {std::pair{21, 40}, {150, 12}}) {
        const uint32_t player = Pixel(restools::kBannerPlatePlayer, x, y), other = Pixel(restools::kBannerPlateOther, x, y);
        EXPECT_GT(Blue(player), Red(player) + 40) << x << "," << y;
        EXPECT_GT(Red(other), Blue(other) + 40) << x << "," << y;
        EXPECT_EQ(player >> 24, 255u);
    }
    const uint32_t nameBox = Pixel(restools::kBannerPlatePlayer, 170, 50);
    EXPECT_EQ(nameBox >> 24, 255u);
    EXPECT_LT(Red(nameBox) + Blue(nameBox), 60u);
}

// The panels' frames are copied opaque (every part, the middle too); the face frame is
// blended, so its middle part is clear and its rim opaque. The two sides' rims differ.
TEST_F(BattleStepArt, TheSmallPanelsFramesAreOpaqueAndTheFaceFrameClearInside) {
    Hold(124);
    Hold(125);
    Hold(126);
    for (uint32_t part = 0; part < 9; ++part)
        for (const uint32_t first : {restools::kSmallCutInFramePlayer, restools::kSmallCutInFrameOther}) {
            const VxRect r = RectOf(first + part);
            for (int32_t y = 0; y < r.h; ++y)
                for (int32_t x = 0; x < r.w; ++x) ASSERT_EQ(Pixel(first + part, x, y) >> 24, 255u) << first + part;
        }
    EXPECT_NE(Pixel(restools::kSmallCutInFramePlayer, 2, 8), Pixel(restools::kSmallCutInFrameOther, 2, 8));
    EXPECT_EQ(Pixel(restools::kSmallCutInFaceFrame + 4, 4, 4) >> 24, 0u);
    EXPECT_EQ(Pixel(restools::kSmallCutInFaceFrame, 2, 4) >> 24, 255u);
}

// A stand-in for the sample font: each byte of the word a column of light bars (one per set
// bit), so two words give two different marks.
void PaintBytes(restools::Image& picture, const char* sjis, uint32_t colour) {
    for (int i = 0; sjis[i]; ++i)
        for (int b = 0; b < 8; ++b)
            if (static_cast<unsigned char>(sjis[i]) >> b & 1)
                for (uint32_t y = 4 + 2 * static_cast<uint32_t>(b); y < 6 + 2 * static_cast<uint32_t>(b); ++y)
                    for (uint32_t x = 4 + 8 * static_cast<uint32_t>(i); x < 10 + 8 * static_cast<uint32_t>(i); ++x)
                        if (x < picture.width && y < picture.height) picture.At(x, y) = colour;
}

const restools::Image& PictureOf(const std::vector<restools::SampleImageSet>& sets, uint32_t set, uint32_t id) {
    for (const restools::SampleImageSet& s : sets)
        if (s.setId == set) return s.pictures.at(id - s.firstImageId);
    static const restools::Image none;
    return none;
}

// A stand-in outline font: every word is a block twice as wide as high, half the em high,
// its rim half covered.
restools::Image BlockWord(const char*, uint32_t px) {
    restools::Image word(px, px / 2, 0xFFFFFFFFu);
    for (uint32_t y = 0; y < word.height; ++y)
        for (uint32_t x = 0; x < word.width; ++x)
            if (x == 0 || y == 0 || x + 1 == word.width || y + 1 == word.height) word.At(x, y) = 0x80FFFFFFu;
    return word;
}

uint32_t Brightness(uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3; }

// With an outline font the titles' words are its lettering, at the largest size that fits
// 8 pixels in from the picture's edges, centred: the sample font's glyphs give way to it.
TEST(BattleStepPictures, TitlesTakeTheOutlineFontsLetteringAtItsOwnSize) {
    std::vector<restools::SampleImageSet> lettered, both;
    restools::AddBattleImageSets(lettered, {}, &BlockWord);
    restools::AddBattleImageSets(both, &PaintBytes, &BlockWord);
    const struct {
        uint32_t set, id, width, left, right;
    } titles[] = {
        // 520 x 200 and 560 x 200: the block is 368 x 184 at (76, 8) and (96, 8).
        {129, restools::kDefeatTitle, 520, 76, 443},
        {133, restools::kOpeningTitle, 560, 96, 463},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.id);
        const restools::Image& title = PictureOf(lettered, t.set, t.id);
        ASSERT_EQ(title.width, t.width);
        ASSERT_EQ(title.height, 200u);
        // Across the middle row: clear, the dark outline, the block's half-covered rim, its
        // light fill to its right rim, the outline, clear.
        EXPECT_EQ(title.At(t.left - 12, 100) >> 24, 0u);
        EXPECT_EQ(title.At(t.left - 3, 100) >> 24, 255u);
        EXPECT_GT(Brightness(title.At(t.left + 1, 100)), Brightness(title.At(t.left, 100)) + 20) << "the rim is half covered";
        EXPECT_GT(Brightness(title.At(t.left, 100)), Brightness(title.At(t.left - 3, 100)));
        for (uint32_t x = t.left + 1; x < t.right; x += 16) EXPECT_GT(Brightness(title.At(x, 100)), 120u) << x;
        EXPECT_EQ(title.At(t.right + 3, 100) >> 24, 255u);
        EXPECT_EQ(title.At(t.right + 12, 100) >> 24, 0u);
        // The block's top and bottom rims sit 8 pixels in.
        EXPECT_GT(Brightness(title.At(t.width / 2, 10)), 120u);
        EXPECT_LT(Brightness(title.At(t.width / 2, 6)), Brightness(title.At(t.width / 2, 10)));
        EXPECT_EQ(PictureOf(both, t.set, t.id).pixels, title.pixels) << "the sample font's glyphs showed through";
    }
}

// The end reasons' seven pictures and reason 4's own one carry their words on a plate: with
// a font every picture differs; each has its gold rules and a plate under the word.
TEST(BattleStepPictures, TheEndReasonsPicturesCarryTheirWords) {
    std::vector<restools::SampleImageSet> sets;
    restools::AddBattleImageSets(sets, &PaintBytes);
    const std::pair<uint32_t, uint32_t> ids[] = {{157, 2700}, {157, 2701}, {157, 2702}, {157, 2703},
                                                 {157, 2704}, {157, 2705}, {157, 2706}, {196, 3862}};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        const restools::Image& a = PictureOf(sets, ids[i].first, ids[i].second);
        SCOPED_TRACE(ids[i].second);
        ASSERT_EQ(a.width, 640u);
        ASSERT_EQ(a.height, 120u);
        EXPECT_EQ(a.At(320, 2) >> 24, 0u) << "clear above the rules";
        EXPECT_GT(a.At(320, 5) >> 24, 200u) << "the gold rule";
        EXPECT_GT(a.At(100, 60) >> 24, 200u) << "the plate beside the word";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(a.pixels, PictureOf(sets, ids[j].first, ids[j].second).pixels) << "same as " << ids[j].second;
    }
    // With the font the victory title is the word: its strokes are still its parts.
    const restools::Image& title = PictureOf(sets, 128, restools::kVictoryTitle);
    const restools::Image& stroke = PictureOf(sets, 128, restools::kVictoryStrokes + 8);
    const auto& r = restools::kVictoryStrokeRects[8];
    for (uint32_t y = 0; y < stroke.height; ++y)
        for (uint32_t x = 0; x < stroke.width; ++x)
            ASSERT_EQ(stroke.At(x, y), title.At(static_cast<uint32_t>(r[0] - restools::kVictoryStrokeOriginX) + x,
                                                static_cast<uint32_t>(r[1] - restools::kVictoryStrokeOriginY) + y));
    int lit = 0;
    for (uint32_t p : title.pixels) lit += (p >> 24) == 255;
    EXPECT_GT(lit, 5000);
}

// The bands decode opaque at 1280 x 448 (the death's light at 1280 x 900, the retreat's at
// 1500 x 448); a tactic's picture on the other side mirrors the player's emblem, and the
// categories' pictures differ.
TEST_F(BattleStepArt, TheBandsAndLightsDecodeAtTheirSizes) {
    struct Size {
        int32_t first, last, w, h;
    } sizes[] = {{420, 440, 1280, 448}, {441, 441, 1280, 900}, {442, 444, 1280, 448}, {445, 445, 1500, 448}, {446, 446, 1280, 448}};
    std::map<int32_t, CVexorSurface*> decoded;
    for (const Size& s : sizes)
        for (int32_t id = s.first; id <= s.last; ++id) {
            SCOPED_TRACE(id);
            CVexorSurface* surface = nullptr;
            ASSERT_EQ(LoadSurfaceFromResource(id, &surface, &zngl::GetDefaultAllocator()), 1);
            EXPECT_EQ(surface->width, s.w);
            EXPECT_EQ(surface->height, s.h);
            for (int32_t y = 0; y < s.h; y += 7)
                for (int32_t x = 0; x < s.w; x += 5) ASSERT_EQ(*surface->PixelAt(x, y) >> 24, 255u) << x << "," << y;
            decoded[id] = surface;
        }
    for (int32_t k = 0; k < restools::kTacticCategories; ++k) {
        const CVexorSurface* player = decoded[420 + 2 * k];
        const CVexorSurface* other = decoded[421 + 2 * k];
        for (const auto& [x, y] : {std::pair{330, 224}, {330, 100}, {250, 300}, {400, 150}})
            EXPECT_EQ(*player->PixelAt(x, y), *other->PixelAt(1279 - x, y)) << k << " at " << x << "," << y;
        if (k > 0) {
            EXPECT_NE(*player->PixelAt(330, 120), *decoded[420 + 2 * (k - 1)]->PixelAt(330, 120)) << k;
        }
    }
    // The death's light is brightest in its middle rows and black at its top.
    EXPECT_EQ(*decoded[441]->PixelAt(640, 0) & 0xFFFFFF, 0u);
    EXPECT_GT(Red(*decoded[441]->PixelAt(640, 450)), 150u);
    for (auto& [id, surface] : decoded) DeleteSurface(surface);
}

// The tactic band's light is clear but for its strips, and stays so over its whole width.
TEST_F(BattleStepArt, TheTacticLightIsClearButForItsStrips) {
    Hold(130);
    int clear = 0, lit = 0;
    for (int32_t x = 0; x < 1280; ++x) {
        const uint32_t a = Pixel(restools::kTacticLight, x, 224) >> 24;
        clear += a == 0;
        lit += a > 100;
    }
    EXPECT_GT(clear, 400);
    EXPECT_GT(lit, 100);
}

}  // namespace

// ---- the steps' art in the built sample data ----
namespace {

// The sample data the build made: every step picture loads from its archives, and the voice
// line of every battle voice kind the steps play is a file of it.
TEST(BattleStepSampleData, EveryStepPictureAndVoiceIsInTheSampleData) {
    const std::string dir = VEXOR_SAMPLE_DATA_DIR;
    ASSERT_TRUE(std::filesystem::exists(dir + "/Res")) << dir;
    zngl::CFileSystem fs;
    fs.Mount("program", dir);
    ASSERT_TRUE(OpenResourceArchiveManager(fs));
    ASSERT_TRUE(InitImageSetManager());
    const struct {
        int32_t set;
        uint32_t first, last;
    } runs[] = {{124, 1941, 1949}, {125, 1950, 1958}, {126, 1959, 1967}, {128, 1969, 1993}, {129, 1994, 1994},
                {130, 1998, 1998}, {131, 1999, 2002}, {132, 2003, 2003}, {133, 2004, 2004}, {134, 2005, 2007},
                {135, 2382, 2382}, {136, 2383, 2384}, {137, 2509, 2589}, {157, 2700, 2706}, {157, 2921, 2921},
                {196, 3862, 3862}};
    for (const auto& r : runs)
        for (uint32_t id = r.first; id <= r.last; ++id) {
            ExpectPictureWhileSetHeld(r.set, id, 0, 0);
            ASSERT_FALSE(HasFatalFailure());
        }
    for (int32_t id = restools::kTacticBandPictures; id <= restools::kOpeningBandPicture; ++id) {
        CVexorSurface* s = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(id, &s, &zngl::GetDefaultAllocator()), 1) << id;
        EXPECT_EQ(s->width, id == restools::kRetreatLightPicture ? 1500 : 1280) << id;
        EXPECT_EQ(s->height, id == restools::kDeathLightPicture ? 900 : 448) << id;
        DeleteSurface(s);
    }
    ShutdownImageSetManager();
    CloseResourceArchiveManager();
    int voices = 0;
    for (int type = 0; type < soundgame::kVoiceTypes; ++type)
        for (int kind = 0; kind <= 7; ++kind)
            for (bool ruler : {false, true}) {
                const int id = soundgame::BattleVoiceCell(type, soundgame::BattleKindColumn(kind, ruler));
                if (id < soundgame::kFirstVoiceId) continue;
                std::string path = soundgame::VoiceFilePath(id);
                for (char& c : path)
                    if (c == '\\') c = '/';
                EXPECT_TRUE(std::filesystem::exists(dir + "/" + path)) << "voice " << id << " " << path;
                ++voices;
            }
    EXPECT_GT(voices, 300);
}

}  // namespace
// ---- end of the steps' art in the built sample data ----

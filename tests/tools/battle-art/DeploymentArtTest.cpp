// The deployment scene's pictures in the sample data: every id the scene reads resolves at
// its size while its set is held, the marker frames take the pointer anywhere inside and show
// their side and look, and the gauge's digits and the frames are drawn where they are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "battle/field/StageMarkers.h"
#include "engine/FileSystem.h"
#include "engine/InputStream.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "platform/TextCodec.h"
#include "tests/tools/battle-art/HeldPictureCheck.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/DeploymentArt.h"
#include "ui/widgets/controls/DigitStrip.h"

// A namespace of its own: the unity build puts this file beside others with helpers of these names.
namespace deploymentart {

using restools::Image;

const std::vector<restools::SampleImageSet>& DeploymentSets() {
    static const std::vector<restools::SampleImageSet> sets = [] {
        std::vector<restools::SampleImageSet> s;
        restools::AddDeploymentImageSets(s, {});
        return s;
    }();
    return sets;
}

const Image& Picture(uint32_t id) {
    for (const restools::SampleImageSet& s : DeploymentSets())
        if (id >= s.firstImageId && id - s.firstImageId < s.pictures.size()) return s.pictures[id - s.firstImageId];
    static const Image none(1, 1, 0);
    ADD_FAILURE() << "no set holds " << id;
    return none;
}

uint32_t Alpha(uint32_t c) { return c >> 24; }
int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// A data folder with only the deployment scene's sets and their directory.
class DeploymentImageSets : public ::testing::Test {
protected:
    DeploymentImageSets() { EXPECT_TRUE(StartFolderWithSets(folder, DeploymentSets())); }
    ResourceFolder folder;
};

// The scene's own sets (189-194), each picture at the size it is drawn or composed from.
const HeldPictureRun kSceneSetRuns[] = {
    {189, 3450, 3458, 16, 16}, {190, 3459, 3461, 12, 36}, {191, 3462, 3464, 12, 36},
    {192, 3465, 3473, 10, 10}, {193, 3474, 3482, 10, 10},
    {194, 3483, 3484, 38, 10}, {194, 3487, 3487, 60, 20}, {194, 3488, 3488, 80, 14},
    {194, 3489, 3490, 32, 32}, {194, 3491, 3492, 72, 38}, {194, 3493, 3494, 32, 32}, {194, 3495, 3496, 72, 38},
    {194, 3497, 3498, 32, 32}, {194, 3499, 3502, 72, 38}, {194, 3503, 3507, 32, 32},
    {194, 3508, 3513, 72, 64}, {194, 3517, 3527, 72, 64}, {194, 3528, 3528, 160, 32},
};

TEST_F(DeploymentImageSets, EveryPictureTheSceneReadsResolvesAtItsSizeWhileItsSetIsHeld) {
    ExpectRunsWhileSetHeld(kSceneSetRuns);
}

// The alpha hit test finds a marker anywhere inside its frame; the ring shows the side (own
// blue, other red, no side grey) and the hovered look is gold.
TEST(DeploymentArt, MarkerFramesTakeThePointerInsideAndShowSideAndLook) {
    enum Hue { Own, Other, NoSide, Gold };
    struct Frame {
        uint32_t id;
        Hue ring;
    } frames[] = {
        {3508, Gold}, {3509, Own}, {3510, Other}, {3511, Gold}, {3512, Own}, {3513, Other}, {3517, NoSide}, {3518, NoSide},
        {3519, Gold}, {3520, Own}, {3521, Other}, {3522, Gold}, {3523, Own}, {3524, Other}, {3525, Gold}, {3526, Own},
        {3527, Other},
    };
    for (const Frame& f : frames) {
        const Image& img = Picture(f.id);
        ASSERT_EQ(img.width, 72u) << f.id;
        ASSERT_EQ(img.height, 64u) << f.id;
        for (uint32_t y = 16; y < 56; ++y)
            for (uint32_t x = 16; x < 56; ++x) ASSERT_GT(Alpha(img.At(x, y)), 0u) << f.id << " at " << x << "," << y;
        const uint32_t c = img.At(3, 32);  // the ring on the left edge half-way down
        ASSERT_EQ(Alpha(c), 255u) << f.id;
        const int r = Red(c), g = Green(c), b = Blue(c);
        switch (f.ring) {
            case Own: EXPECT_GT(b, r + 60) << f.id; break;
            case Other: EXPECT_GT(r, b + 60) << f.id; break;
            case NoSide: EXPECT_LT(std::abs(r - b), 24) << f.id; break;
            case Gold: EXPECT_TRUE(r > b + 80 && g > b + 40) << f.id; break;
        }
    }
    // The variants differ from each other: the camps' pennant sides, the doubled rings.
    EXPECT_NE(Picture(3509).pixels, Picture(3512).pixels);
    EXPECT_NE(Picture(3520).pixels, Picture(3523).pixels);
    EXPECT_NE(Picture(3517).pixels, Picture(3518).pixels);
    EXPECT_NE(Picture(3520).pixels, Picture(3526).pixels) << "posts and keeps have shapes of their own";
}

// Each of the gauge's ten digit cells shows a different light figure; the legend icons and
// the marker images of the two sides differ.
TEST(DeploymentArt, TheDigitCellsDifferAndTheSidesPicturesDiffer) {
    const Image& digits = Picture(restools::kDeployDigits);
    ASSERT_EQ(digits.width, 80u);
    std::set<std::vector<uint32_t>> cells;
    for (uint32_t d = 0; d < 10; ++d) {
        std::vector<uint32_t> cell;
        int light = 0;
        for (uint32_t y = 0; y < 14; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const uint32_t c = digits.At(8 * d + x, y);
                cell.push_back(c);
                light += Alpha(c) == 255 && Red(c) > 200;
            }
        EXPECT_GT(light, 4) << "digit " << d;
        EXPECT_TRUE(cells.insert(cell).second) << "digit " << d << " looks like another";
    }
    for (uint32_t own : {3489u, 3491u, 3493u, 3495u, 3497u, 3499u, 3501u, 3503u, 3505u})
        EXPECT_NE(Picture(own).pixels, Picture(own + 1).pixels) << own;
    // The strips leave the gauge's place to the gauge: the band lies behind it, dark.
    for (uint32_t strip : {3491u, 3495u, 3499u, 3501u}) {
        const uint32_t c = Picture(strip).At(40, 16);
        EXPECT_GT(Alpha(c), 100u) << strip;
        EXPECT_LT(Red(c) + Green(c) + Blue(c), 120) << strip;
    }
}

// The map frame shows in the four pixels round the picture: its corner and edge parts are
// opaque there, the gold rim at pixels 1 and 2.
TEST(DeploymentArt, TheMapFramesOuterBandIsOpaqueWithAGoldRim) {
    for (uint32_t id = 3450; id <= 3458; ++id) {
        if (id == 3454) continue;  // the middle lies under the picture
        const Image& part = Picture(id);
        const bool top = id <= 3452, left = id == 3450 || id == 3453 || id == 3456;
        for (uint32_t k = 0; k < part.width && top; ++k)
            for (uint32_t y = 0; y < 4; ++y) EXPECT_EQ(Alpha(part.At(k, y)), 255u) << id;
        for (uint32_t k = 0; k < part.height && left; ++k)
            for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(Alpha(part.At(x, k)), 255u) << id;
    }
    const uint32_t rim = Picture(3451).At(8, 1);
    EXPECT_TRUE(Red(rim) > 180 && Blue(rim) < 120) << "gold";
}

// ---- the deployment scene in the built sample data ----
// The sample data the build made, mounted for one test and closed after it.
class DeploymentSampleData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Res")) << VEXOR_SAMPLE_DATA_DIR;
        ASSERT_EQ(fs.Mount("program", VEXOR_SAMPLE_DATA_DIR), 0);
        ASSERT_TRUE(OpenResourceArchiveManager(fs));
        ASSERT_TRUE(InitImageSetManager());
    }
    void TearDown() override {
        ShutdownImageSetManager();
        CloseResourceArchiveManager();
    }
    zngl::CFileSystem fs;
};

// Every picture the scene, its unit rows and its chooser read: its own sets and the shared
// frames and buttons, each at the size it is drawn or composed from.
TEST_F(DeploymentSampleData, EveryPictureTheSceneReadsIsThereAtItsSize) {
    ExpectRunsWhileSetHeld(kSceneSetRuns);
    if (HasFatalFailure()) return;
    const HeldPictureRun runs[] = {
        // the select-all and select-none buttons, drawn at their own size
        {85, 1068, 1075, 64, 36},
        // the unit card's label plate and the unit row's face frame
        {157, 2901, 2901, 52, 20}, {157, 2913, 2913, 32, 32},
        // nine- and three-part frames: the card box, the chooser's and the legend's backdrops,
        // the legend's separator
        {52, 642, 650, 0, 0}, {70, 735, 743, 0, 0}, {69, 726, 734, 0, 0}, {50, 636, 638, 0, 0},
    };
    ExpectRunsWhileSetHeld(runs);
}

// The select-all and select-none buttons are whole plates at the 64 x 36 the chooser gives
// them: clear corners and the dark rim close to every edge (a plate cut from a larger
// picture runs off at the right and the bottom instead).
TEST_F(DeploymentSampleData, TheSelectButtonsArePlatesWithTheirRimOnEveryEdge) {
    ASSERT_EQ(LoadImageSet(85), 1);
    for (int32_t id = 1068; id <= 1075; ++id) {
        SCOPED_TRACE(id);
        VxRect r;
        CVexorSurface* s = GetImageSurface(id, &r);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(r.w, 64);
        ASSERT_EQ(r.h, 36);
        auto at = [&](int32_t x, int32_t y) { return *s->PixelAt(r.x + x, r.y + y); };
        const std::array<std::pair<int32_t, int32_t>, 4> corners{{{0, 0}, {63, 0}, {0, 35}, {63, 35}}};
        for (const auto& [x, y] : corners)
            EXPECT_EQ(Alpha(at(x, y)), 0u) << "corner " << x << "," << y;
        // From each edge's middle inwards: the first opaque pixel is the rim, within two pixels.
        struct Walk {
            int32_t x, y, dx, dy;
        };
        const std::array<Walk, 4> walks{{{32, 0, 0, 1}, {32, 35, 0, -1}, {0, 18, 1, 0}, {63, 18, -1, 0}}};
        for (const Walk& w : walks) {
            int32_t step = 0;
            while (step < 10 && Alpha(at(w.x + step * w.dx, w.y + step * w.dy)) == 0) ++step;
            EXPECT_LE(step, 2) << "edge from " << w.x << "," << w.y;
            // The rim is darker than the plate inside it.
            const uint32_t rim = at(w.x + step * w.dx, w.y + step * w.dy);
            const uint32_t inside = at(w.x + (step + 6) * w.dx, w.y + (step + 6) * w.dy);
            EXPECT_LT(Red(rim) + Green(rim) + Blue(rim), Red(inside) + Green(inside) + Blue(inside))
                << "rim at the edge from " << w.x << "," << w.y;
        }
    }
    ReleaseImageSet(85);
}

// The leadership digits of the chooser's cards: digit font 9 of the digit fonts (ten cells of
// 12 x 16), each digit different, lit inside its cell and clear at its outer columns, so
// digits drawn 8 pixels apart (the cards' step) do not run into each other.
TEST_F(DeploymentSampleData, DigitFontNineHoldsTenDigitsThatStandEightPixelsApart) {
    CVexorSurface* fonts = nullptr;
    int32_t count = 0;
    ASSERT_EQ(LoadTextureResource(1551, &fonts, &count, &zngl::GetDefaultAllocator()), 11);
    const CVexorSurface& f = fonts[9];
    EXPECT_GE(f.width, 120);
    EXPECT_GE(f.height, 16);
    std::set<std::vector<uint32_t>> seen;
    for (int32_t d = 0; d < 10 && f.width >= 120 && f.height >= 16; ++d) {
        std::vector<uint32_t> cell;
        int lit = 0, litOutside = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 12; ++x) {
                const uint32_t c = *f.PixelAt(12 * d + x, y);
                cell.push_back(c);
                lit += (c >> 24) != 0;
                // Drawn 8 pixels apart, a digit's columns 8-11 lie on its neighbour's 0-3:
                // keeping to columns 2-8 leaves one clear column between two digits.
                litOutside += (c >> 24) != 0 && (x < 2 || x > 8);
            }
        EXPECT_GT(lit, 10) << "digit " << d;
        EXPECT_EQ(litOutside, 0) << "digit " << d << " reaches its cell's outer columns";
        EXPECT_TRUE(seen.insert(cell).second) << "digit " << d << " looks like another";
    }
    DestroySurfaceArray(fonts, count);
}

// Every digit font that a screen draws with its digits closer than a cell apart leaves at
// least one clear column between two neighbours at that step, and its ten digits differ.
TEST_F(DeploymentSampleData, DigitFontsDrawnCloserThanACellKeepAClearColumnBetweenDigits) {
    struct Case {
        int32_t font;
        int32_t step;  // cell width plus the strip's spacing
        const char* user;
    };
    const Case cases[] = {
        {2, 12 - 4, "the tactic gauge's count"},
        {8, 32 - 8, "the battle clock of the totals window"},
        {9, 12 - 4, "the leadership digits of the unit cards"},
    };
    CVexorSurface* fonts = nullptr;
    int32_t count = 0;
    ASSERT_EQ(LoadTextureResource(1551, &fonts, &count, &zngl::GetDefaultAllocator()), 11);
    for (const Case& c : cases) {
        const CVexorSurface& f = fonts[c.font];
        const VxPoint cell = kDigitFontCells[c.font];
        ASSERT_GE(f.width, cell.x * 10) << c.user;
        ASSERT_GE(f.height, cell.y) << c.user;
        std::set<std::vector<uint32_t>> seen;
        int32_t first = cell.x, last = -1;
        for (int32_t d = 0; d < 10; ++d) {
            std::vector<uint32_t> pixels;
            int lit = 0;
            for (int32_t y = 0; y < cell.y; ++y)
                for (int32_t x = 0; x < cell.x; ++x) {
                    const uint32_t px = *f.PixelAt(cell.x * d + x, y);
                    pixels.push_back(px);
                    if ((px >> 24) == 0) continue;
                    ++lit;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            EXPECT_GT(lit, 10) << c.user << ", digit " << d;
            EXPECT_TRUE(seen.insert(pixels).second) << c.user << ": digit " << d << " looks like another";
        }
        // Drawn step pixels apart, a digit's last lit column must stay left of the clear
        // column before its neighbour's first: last + 1 < step + first.
        EXPECT_LE(last - first, c.step - 2) << c.user << ": digits run into each other (columns " << first
                                            << "-" << last << " at a step of " << c.step << ")";
    }
    DestroySurfaceArray(fonts, count);
}

// The overview pictures of every battlefield and the stage marker table of every layout.
TEST_F(DeploymentSampleData, EveryOverviewPictureAndTheMarkerTableAreThere) {
    for (int32_t m = 0; m < 45; ++m) {
        CVexorSurface* s = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(battle::GetOverviewPictureResourceId(m), &s, &zngl::GetDefaultAllocator()), 1) << m;
        EXPECT_EQ(s->width, battle::kOverviewWidth) << m;
        EXPECT_EQ(s->height, battle::kOverviewHeight) << m;
        DeleteSurface(s);
    }
    std::vector<uint8_t> table;
    ASSERT_TRUE(GetResourceArchiveManager()->ReadResource(battle::kStageMarkerResource, table));
    for (int32_t stage = 1; stage <= battle::kStageCount; ++stage) {
        zngl::CByteArrayInputStream in(table.data(), 0, table.size());
        battle::StageMarkerRects rects;
        const char* why = nullptr;
        ASSERT_TRUE(battle::ReadStageMarkerRects(in, stage, rects, &why)) << stage << ": " << (why ? why : "");
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(rects[static_cast<std::size_t>(p)].w, battle::kStageMarkerWidth) << stage << ": camp " << p;
    }
}

// Cells of a line of Shift-JIS text in the legend's font (a double-byte character takes two).
std::vector<int> LineCells(std::string_view sjis) {
    std::vector<int> lines{0};
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto b = static_cast<uint8_t>(sjis[i]);
        if (b == '\n') {
            lines.push_back(0);
        } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            lines.back() += 2;
            ++i;
        } else {
            lines.back() += 1;
        }
    }
    return lines;
}

// The legend's texts are in the sample messages as Shift-JIS, each fitting its label (cells of
// 10 x 20, lines 24 pixels apart): the headings 100 pixels wide, the body 220 x 92 with its
// first line left to the reinforcement line, the icon rows 140 pixels on one line.
TEST_F(DeploymentSampleData, TheLegendTextsAreThereAndFitTheirLabels) {
    CVexorMessageManager messages;
    ASSERT_GT(messages.LoadFiles(fs), 0);
    struct Label {
        int32_t first, last;
        int cells, lines;
        bool firstLineEmpty;
    } labels[] = {{6246, 6246, 10, 1, false}, {6247, 6252, 22, 4, true}, {6253, 6253, 10, 1, false},
                  {6254, 6256, 14, 1, false}};
    for (const Label& l : labels)
        for (int32_t id = l.first; id <= l.last; ++id) {
            const std::string text(messages.GetTemplate(id));
            ASSERT_FALSE(text.empty()) << id;
            std::string utf8;
            EXPECT_TRUE(platform::TrySjisToUtf8(text, utf8)) << id << " is not Shift-JIS";
            const std::vector<int> lines = LineCells(text);
            EXPECT_LE(static_cast<int>(lines.size()), l.lines) << id << " " << utf8;
            for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_LE(lines[k], l.cells) << id << " line " << k << " " << utf8;
            EXPECT_EQ(lines[0] == 0, l.firstLineEmpty) << id << " " << utf8;
            if (l.firstLineEmpty) {
                EXPECT_GE(lines.size(), 2u) << id << " has text below its empty line";
            }
        }
    // The body differs by the stronghold's kind.
    std::set<std::string> bodies;
    for (int32_t id = 6247; id <= 6252; ++id) bodies.insert(std::string(messages.GetTemplate(id)));
    EXPECT_EQ(bodies.size(), 6u);
}
// ---- end of the deployment scene in the built sample data ----

}  // namespace deploymentart

// The sample data carries the pictures the widgets load, and the program's cursors.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/HeapAllocator.h"
#include "engine/MemoryAllocator.h"
#include "graphics/resources/TextureLoader.h"
#include "frame/Input.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "platform/TextCodec.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/SamplePlanNames.h"
#include "tools/resources/SamplePlanPictures.h"
#include "tools/resources/SampleRuleIllustrations.h"
#include "ui/inputs/BattleFlags.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/controls/Cursors.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"

namespace {

class SampleArtTest : public WidgetHarness {
protected:
    SampleArtTest() { EXPECT_TRUE(folder.Start(SampleResourcesOnce())); }
    ResourceFolder folder;
};

TEST_F(SampleArtTest, EveryWidgetPictureIsInItsSet) {
    struct Run {
        int32_t set, first, last;
    };
    const Run runs[] = {{79, 766, 769}, {83, 825, 831}, {83, 839, 849}, {83, 860, 861}, {83, 881, 881}, {83, 886, 895},
                        {83, 913, 916}, {83, 921, 923}, {83, 925, 956}, {83, 965, 973}, {83, 982, 985},
                        {83, 957, 960}, {83, 990, 993}, {83, 995, 995}, {83, 1000, 1003}, {83, 846, 849}, {83, 863, 878}, {83, 882, 885}, {83, 905, 910}, {60, 678, 680},
                        {61, 681, 683}, {62, 684, 686}, {63, 687, 689}, {14, 168, 177}, {14, 179, 180},
                        {14, 191, 191}, {14, 194, 194}, {restools::kSampleGaugeSet, restools::kSampleGaugeCells, restools::kSampleFortIcon}, {80, 783, 791},
                        {89, 1320, 1324}, {222, 3732, 3740},
                        // the lists: highlight frames, arrow mark, header bars, check icon,
                        // header backgrounds, column edges, sort marks, hint plate, the
                        // select-all and clear-all buttons, the title
                        {27, 455, 463}, {28, 464, 472}, {29, 473, 481}, {30, 159, 159}, {31, 491, 496},
                        {32, 1099, 1099}, {54, 660, 662}, {55, 663, 665}, {56, 666, 668}, {57, 669, 671},
                        {83, 851, 851}, {83, 853, 853}, {83, 861, 861}, {85, 1068, 1075}, {229, 1200, 1200},
                        // the marker frames of '!' to '+', nine parts each
                        {33, 497, 505}, {34, 506, 514}, {35, 515, 523}, {36, 524, 532}, {37, 533, 541},
                        {38, 542, 550}, {39, 551, 559}, {40, 560, 568}, {41, 569, 577}, {42, 578, 586},
                        {43, 587, 595},
                        // the text button skins: left end, middle, right end, six looks each
                        {96, 374, 379}, {96, 386, 391}, {96, 398, 403}};
    for (const Run& r : runs) {
        ASSERT_EQ(LoadImageSet(r.set), 1) << "set " << r.set;
        for (int32_t id = r.first; id <= r.last; ++id) {
            VxRect rect;
            EXPECT_NE(GetImageSurface(id, &rect), nullptr) << "image " << id;
            EXPECT_GT(rect.w, 1) << "image " << id;
        }
        ReleaseImageSet(r.set);
    }
    LoadImageSet(83);
    VxRect plate, yes;
    GetImageSurface(846, &plate);
    GetImageSurface(908, &yes);
    EXPECT_EQ(plate.w, 360);
    EXPECT_EQ(plate.h, 88);
    EXPECT_EQ(yes.w, 76);
    EXPECT_EQ(yes.h, 56);
    ReleaseImageSet(83);
}

// The pictures of set 83 whose sizes the screens draw them at: the number field's marker
// and the slider's parts keep the sizes they are placed at, and the message window's choice
// and auto-read skins are pictures of their own, not one of those under another name.
TEST_F(SampleArtTest, SetEightyThreeKeepsEachPictureAtItsOwnSize) {
    struct Size {
        int32_t id, w, h;
    };
    const Size sizes[] = {{892, 16, 24},  // the number field's marker
                          {895, 24, 36},  // the slider's fill
                          {904, 20, 36},  // the slider's knob
                          {kChoiceSkinImage, 470, 36},     {kChoiceSkinImage + 3, 470, 36},
                          {kAutoReadSkinImage, 104, 36},   {kAutoReadSkinImage + 3, 104, 36}};
    ASSERT_EQ(LoadImageSet(83), 1);
    for (const Size& s : sizes) {
        VxRect rect;
        EXPECT_NE(GetImageSurface(s.id, &rect), nullptr) << "image " << s.id;
        EXPECT_EQ(rect.w, s.w) << "image " << s.id;
        EXPECT_EQ(rect.h, s.h) << "image " << s.id;
    }
    ReleaseImageSet(83);
    // The auto-read skin's ids are none of the set's pictures the other controls take.
    for (int32_t id = kAutoReadSkinImage; id < kAutoReadSkinImage + 4; ++id) {
        EXPECT_TRUE(id < 892 || id > 904) << id;
        EXPECT_TRUE(id < kChoiceSkinImage || id >= kChoiceSkinImage + 4) << id;
    }
}

// The button that turns a list or a choice to the map (skin 839-842) shows a map mark in
// each of its looks, set apart from the list button's lines (832-835): a look is more
// than its body colour and its frame.
TEST_F(SampleArtTest, TheMapButtonShowsAMapMark) {
    ASSERT_EQ(LoadImageSet(83), 1);
    const auto colours = [](int32_t id) {
        VxRect r;
        CVexorSurface* s = GetImageSurface(id, &r);
        std::vector<uint32_t> seen;
        if (!s) return seen;
        // The inner part, clear of the frame.
        for (int32_t y = r.h / 4; y < r.h - r.h / 4; ++y)
            for (int32_t x = r.w / 4; x < r.w - r.w / 4; ++x) {
                const uint32_t c = *s->PixelAt(r.x + x, r.y + y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        return seen;
    };
    for (int32_t id = 839; id <= 842; ++id) {
        const std::vector<uint32_t> inner = colours(id);
        EXPECT_GE(inner.size(), 3u) << "image " << id << " shows only its body";
        EXPECT_NE(inner, colours(id - 839 + 832)) << "image " << id << " reads as the list button";
    }
    ReleaseImageSet(83);
}

TEST_F(SampleArtTest, TheValueInputsSetsAndPictures) {
    // Every set the value inputs load, release or acquire is in the sample directory.
    for (int32_t set : {2, 3, 4, 5, 6, 7, 8, 9, 46, 47, 48, 49, 50, 64, 69, 75, 77, 78, 80, 83, 88, 97, 186, 215, 216, 217, 222}) {
        EXPECT_EQ(LoadImageSet(set), 1) << "set " << set;
        ReleaseImageSet(set);
    }
    struct Run {
        int32_t set, first, last;
    };
    const Run runs[] = {{64, 690, 698}, {69, 726, 734}, {83, 892, 904}, {83, 996, 998}, {46, 614, 618}, {48, 628, 632},
                        {49, 633, 635}, {217, 3741, 3749}, {79, 768, 773}, {88, 1218, 1219}, {88, 1272, 1273},
                        {186, 3415, 3418}, {75, 756, 758}, {215, 3713, 3713}, {216, 3723, 3723}, {50, 636, 638}};
    for (const Run& r : runs) {
        ASSERT_EQ(LoadImageSet(r.set), 1) << "set " << r.set;
        for (int32_t id = r.first; id <= r.last; ++id) {
            VxRect rect;
            EXPECT_NE(GetImageSurface(id, &rect), nullptr) << "image " << id;
            EXPECT_GT(rect.w, 1) << "image " << id;
        }
        ReleaseImageSet(r.set);
    }
    // The flags' pictures and records.
    zngl::CHeapAllocator heap;
    BattleFlagSet set;
    BattleFlagDescription forces[2];
    forces[0].name[0] = 'A';
    EXPECT_EQ(BuildBattleFlagsFrom(set, 1, forces, 2, &heap), 2);
    EXPECT_EQ(set.records[0][2].RowCount(), 12);
    DestroyBattleFlags(set);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST(SampleScenePictures, EveryPictureTheWidgetsAskForIsThereAtItsSize) {
    std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
    resources.merge(restools::MakeSampleScenePictures());
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(resources));
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    struct Want {
        int32_t resource, w, h;
    };
    std::vector<Want> wants{{300, 1920, 968}, {301, 1920, 968}, {302, 1920, 1440}};
    // The ids the widgets read, not the generator's own list.
    for (int32_t kind = 0; kind < kEventPictureKinds; ++kind) wants.push_back({EventPictureResource(kind), 800, 480});
    for (int32_t n = 0; n < kRuleMessageCount; ++n)
        wants.push_back({RuleIllustrationResource(n), kRuleIllustrationSize.x, kRuleIllustrationSize.y});
    ASSERT_EQ(wants.size(), 3u + 10u + 71u);
    for (const Want& w : wants) {
        CVexorSurface* s = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(w.resource, &s, a), 1) << "picture " << w.resource;
        EXPECT_EQ(s->width, w.w) << "picture " << w.resource;
        EXPECT_EQ(s->height, w.h) << "picture " << w.resource;
        DeleteSurface(s);
    }
}

// Two sets cover one id only where the picture table names it: a row of one set saying the
// other set's range covers it too.
TEST_F(SampleArtTest, NoTwoSetsShareAnImageButTheNamedRows) {
    struct Range {
        int32_t set;
        uint32_t first, end;
    };
    std::vector<Range> ranges;
    for (const restools::SampleImageSet& s : restools::MakeSampleImageSets())
        ranges.push_back({static_cast<int32_t>(s.setId), s.firstImageId,
                          s.firstImageId + static_cast<uint32_t>(s.pictures.size())});
    auto named = [](int32_t a, int32_t b, uint32_t id) {
        for (const restools::SampleImageRow& r : restools::SampleImageTable())
            if (r.first <= id && id <= r.last &&
                ((r.set == a && r.sharedWith == b) || (r.set == b && r.sharedWith == a)))
                return true;
        return false;
    };
    int shared = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
        for (size_t j = i + 1; j < ranges.size(); ++j) {
            const Range& a = ranges[i];
            const Range& b = ranges[j];
            for (uint32_t id = std::max(a.first, b.first); id < std::min(a.end, b.end); ++id) {
                ++shared;
                EXPECT_TRUE(named(a.set, b.set, id)) << "sets " << a.set << " and " << b.set << " both cover " << id;
            }
        }
    EXPECT_GT(shared, 0) << "the start-up screens' sets 0 and 85 run over other sets' pictures";
}

// The checker over the generated sets: every id two sets cover, once per pair, and whether
// the two pictures are the same in size and every pixel.
TEST(SampleImageSets, SharedIdsAreFoundPerPairAndComparedByEveryPixel) {
    const restools::Image dot(2, 2, 0xFF112233u);
    restools::Image other = dot;
    other.At(1, 1) = 0xFF112234u;
    const std::vector<restools::SampleImageSet> sets = {
        {7, 10, {dot, dot, dot}},          // 10-12
        {3, 11, {dot, other, dot}},        // 11-13: 12 differs in one pixel
        {5, 13, {restools::Image(2, 1)}},  // 13: another size than set 3's
    };
    const std::vector<restools::SharedImageId> shared = restools::FindSharedImageIds(sets);
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0].imageId, 11u);
    EXPECT_EQ(shared[0].setA, 3u);
    EXPECT_EQ(shared[0].setB, 7u);
    EXPECT_TRUE(shared[0].alike);
    EXPECT_EQ(shared[1].imageId, 12u);
    EXPECT_FALSE(shared[1].alike);
    EXPECT_EQ(shared[2].imageId, 13u);
    EXPECT_EQ(shared[2].setA, 3u);
    EXPECT_EQ(shared[2].setB, 5u);
    EXPECT_FALSE(shared[2].alike);
}

// Two sample sets that cover one id draw it alike, so that which of them answers does not
// change what a screen shows; only the runs listed as the game's ids of two pictures hold
// different pictures, and those really differ.
TEST(SampleImageSets, TwoSetsDrawAnIdTheyShareAlikeUnlessListedAsDiffering) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    const auto listed = [](uint32_t a, uint32_t b, uint32_t id) {
        for (const restools::SampleDifferingRun& r : restools::SampleDifferingPictures())
            if (static_cast<uint32_t>(r.setA) == a && static_cast<uint32_t>(r.setB) == b && r.first <= id && id <= r.last)
                return true;
        return false;
    };
    int alike = 0, differing = 0;
    for (const restools::SharedImageId& s : restools::FindSharedImageIds(sets)) {
        if (listed(s.setA, s.setB, s.imageId)) {
            ++differing;
            EXPECT_FALSE(s.alike) << "sets " << s.setA << " and " << s.setB << " are listed as drawing image " << s.imageId
                                  << " differently, but draw it alike";
        } else {
            ++alike;
            EXPECT_TRUE(s.alike) << "sets " << s.setA << " and " << s.setB << " draw image " << s.imageId << " differently";
        }
    }
    EXPECT_GT(alike, 0) << "sets 97, 0 and 195 carry other sets' pictures";
    EXPECT_GT(differing, 0);
    // Each listed run lies where its two sets overlap.
    for (const restools::SampleDifferingRun& r : restools::SampleDifferingPictures()) {
        EXPECT_LT(r.setA, r.setB);
        int covered = 0;
        for (const restools::SampleImageSet& s : sets)
            if ((s.setId == static_cast<uint32_t>(r.setA) || s.setId == static_cast<uint32_t>(r.setB)) &&
                s.firstImageId <= r.first && r.last < s.firstImageId + s.pictures.size())
                ++covered;
        EXPECT_EQ(covered, 2) << "sets " << r.setA << " and " << r.setB << " at " << r.first;
    }
}
// ---- the details panels' sets ----
// The sets the details panels and the regional map hold together, and the sample-only sets
// that once lay in their ranges, draw every id of their ranges alone: no other set covers it,
// except set 32's check icon 1099, which set 85 carries pixel for pixel.
TEST(SampleDetailsSets, NoOtherSetCoversAnIdOfTheDetailsSets) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    const int32_t owned[] = {84, 85, 86, static_cast<int32_t>(restools::kSampleGaugeSet), 51, 74,
                             170, 171, 172, 173, 174, 175, 176, 177, 178};
    const auto picture = [&](const restools::SampleImageSet& s, uint32_t id) -> const restools::Image& {
        return s.pictures[id - s.firstImageId];
    };
    int checked = 0, carried = 0;
    for (int32_t o : owned) {
        const auto mine = std::find_if(sets.begin(), sets.end(), [&](const auto& s) { return s.setId == uint32_t(o); });
        ASSERT_NE(mine, sets.end()) << "set " << o;
        const uint32_t first = mine->firstImageId, end = first + static_cast<uint32_t>(mine->pictures.size());
        for (const restools::SampleImageSet& other : sets) {
            if (other.setId == mine->setId) continue;
            const uint32_t otherEnd = other.firstImageId + static_cast<uint32_t>(other.pictures.size());
            for (uint32_t id = std::max(first, other.firstImageId); id < std::min(end, otherEnd); ++id) {
                const bool checkIcon = id == 1099 && ((o == 85 && other.setId == 32));
                EXPECT_TRUE(checkIcon) << "sets " << o << " and " << other.setId << " both cover " << id;
                if (!checkIcon) continue;
                const restools::Image& a = picture(*mine, id);
                const restools::Image& b = picture(other, id);
                EXPECT_EQ(a.width, b.width);
                EXPECT_EQ(a.height, b.height);
                EXPECT_TRUE(a.pixels == b.pixels) << "set 85 carries set 32's check icon alike";
                ++carried;
            }
        }
        checked += static_cast<int>(end - first);
    }
    EXPECT_EQ(carried, 1);
    EXPECT_GT(checked, 103 + 147) << "set 85's 1059-1161 and the cards' 3020-3166 were walked";
}
// ---- end of the details panels' sets ----

// The hint plate lies above the bottom plate's buttons; where a standard button reaches
// under it the button shows through unchanged (left of the hint text).
TEST_F(SampleArtTest, StandardButtonsShowThroughTheHintPlate) {
    CView root({0, 0, kW, kH}, 0, nullptr, nullptr);
    display_.SetTopView(&root);
    CreateWorkSurfaces(&zngl::GetDefaultAllocator());
    const uint32_t styles[] = {kDialogDecide | kDialogCancel, kDialogDecide | kDialogCancel | kDialogThird,
                               kDialogCancel | kDialogThird, kDialogDecide | kDialogThird};
    int compared = 0;
    for (uint32_t style : styles) {
        SCOPED_TRACE(style);
        CVexorDialog d;
        DialogCreateRecord record;
        record.width = 800;
        record.height = 400;
        d.Setup(record);
        d.SetStyle(style | kDialogNoDimming);
        ASSERT_TRUE(d.Create());
        d.CreateStandardButtons();
        d.Open();
        Step();
        const VxRect hint = d.HintRect();
        std::vector<std::pair<VxPoint, uint32_t>> under;
        for (CVexorDialog::Button b : {CVexorDialog::kDecide, CVexorDialog::kCancel, CVexorDialog::kThirdButton}) {
            const VxRect r = d.ButtonRect(b);
            if (r.w == 0) continue;
            for (int32_t y = std::max(r.y, hint.y); y < std::min(r.y + r.h, hint.y + hint.h); ++y)
                for (int32_t x = std::max(r.x, hint.x); x < std::min(r.x + r.w, hint.x + 42); ++x)
                    under.push_back({{x, y}, Pixel(x, y)});
        }
        d.SetHintText("hint");
        Step();
        ASSERT_TRUE(d.HintShown());
        for (const auto& [at, before] : under) {
            ASSERT_EQ(Pixel(at.x, at.y), before) << "the plate covers the button at " << at.x << ", " << at.y;
            ++compared;
        }
        d.Close();
        d.Destroy();
    }
    // Without a third button the cancel button reaches 11 columns under the plate, with one 46.
    EXPECT_EQ(compared, 40 * (11 + 42 + 42 + 0));
    DestroyWorkSurfaces();
}

// The standard buttons' 76-pixel cells stand 70 apart and the corner help button 68 from
// the display's right edge: each skin's plate keeps clear of its cell's sides, so that two
// neighbours keep a gap and the help button is not cut at the edge.
TEST_F(SampleArtTest, TheStandardButtonPlatesKeepClearOfTheirCellsSides) {
    ASSERT_EQ(LoadImageSet(83), 1);
    const int32_t skins[] = {825, 826, 827, 828, 829, 830, 831, 843, 844, 845, 913, 921, 925};
    for (int32_t id : skins) {
        VxRect r;
        CVexorSurface* s = GetImageSurface(id, &r);
        ASSERT_NE(s, nullptr) << "image " << id;
        ASSERT_EQ(r.w, 76) << "image " << id;
        int32_t first = r.w, last = -1;
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x)
                if (*s->PixelAt(r.x + x, r.y + y) >> 24) first = std::min(first, x), last = std::max(last, x);
        EXPECT_GE(first, 6) << "image " << id;
        EXPECT_LT(last, 68) << "image " << id;
    }
    ReleaseImageSet(83);
}

// The title's logo scales a word of the font up. The font rings its white strokes with a
// dark outline that reaches across the gaps between the letters: the logo keeps the gaps.
TEST(SampleStartupArt, TheLogoKeepsTheGapsBetweenItsLetters) {
    const restools::WordPainter painter = [](restools::Image& img, const char* text, uint32_t colour) {
        const int32_t n = static_cast<int32_t>(std::strlen(text));
        for (int32_t i = 0; i < n; ++i)
            for (int32_t y = 0; y < 16; ++y)
                for (int32_t x = 0; x < 8; ++x) {
                    const bool stroke = x >= 1 && x <= 6 && y >= 1 && y <= 14;
                    const uint32_t px = static_cast<uint32_t>(i * 8 + x);
                    if (px < img.width && static_cast<uint32_t>(y) < img.height)
                        img.At(px, static_cast<uint32_t>(y)) = stroke ? colour : 0xFF201810u;
                }
    };
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets(painter);
    const restools::Image* logo = nullptr;
    for (const restools::SampleImageSet& s : sets)
        if (s.firstImageId <= 3622 && 3622 < s.firstImageId + s.pictures.size()) logo = &s.pictures[3622 - s.firstImageId];
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(logo->width, 652u);
    // Columns inside the ring that the lettering leaves clear in the lettering's rows.
    int32_t first = -1, last = -1;
    std::vector<bool> lettered(logo->width, false);
    for (uint32_t x = 326 - 130; x < 326 + 130; ++x)
        for (uint32_t y = 130; y < 210; ++y)
            if ((logo->At(x, y) >> 24) > 200) {
                lettered[x] = true;
                if (first < 0) first = static_cast<int32_t>(x);
                last = static_cast<int32_t>(x);
            }
    ASSERT_GE(first, 0) << "no lettering";
    int gaps = 0;
    for (int32_t x = first + 1; x <= last; ++x)
        if (!lettered[static_cast<size_t>(x)] && lettered[static_cast<size_t>(x - 1)]) ++gaps;
    EXPECT_EQ(gaps, 6) << "seven letters";
}

// The main menu's entries 2, 3 and 4 (skins 1231, 3592 and 1235) open the online mode, the
// edit menu and the option menu: their words say so. The painter marks each word it writes
// with a colour of its own in the word's corner.
TEST(SampleStartupArt, TheMainMenuEntriesNameWhatTheyOpen) {
    const char* kOnline = "\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93";  // "オンライン"
    const char* kEdit = "\x95\xD2\x8F\x57";                                   // "編集"
    const char* kOptions = "\x90\xDD\x92\xE8";                                // "設定"
    const auto mark = [&](const char* word) -> uint32_t {
        if (std::strcmp(word, kOnline) == 0) return 0xFF0000F1u;
        if (std::strcmp(word, kEdit) == 0) return 0xFF0000F2u;
        if (std::strcmp(word, kOptions) == 0) return 0xFF0000F3u;
        return 0xFF0000F0u;
    };
    const restools::WordPainter painter = [&](restools::Image& img, const char* text, uint32_t) {
        if (img.width > 0 && img.height > 0) img.At(0, 0) = mark(text);
    };
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets(painter);
    const auto picture = [&](uint32_t id) -> const restools::Image* {
        for (const restools::SampleImageSet& s : sets)
            if (s.firstImageId <= id && id < s.firstImageId + s.pictures.size()) return &s.pictures[id - s.firstImageId];
        return nullptr;
    };
    const std::pair<uint32_t, const char*> entries[] = {{1231, kOnline}, {3592, kEdit}, {1235, kOptions}};
    for (const auto& [id, word] : entries) {
        const restools::Image* p = picture(id);
        ASSERT_NE(p, nullptr) << "image " << id;
        ASSERT_EQ(p->width, 256u);
        // The word's plate stands at (58, 124) of the entry.
        EXPECT_EQ(p->At(58, 124), mark(word)) << "image " << id;
    }
}

// The message window's auto-read toggle (its four skins, off and on) carries its word, not a
// blank plate. The painter marks the word it writes in the picture's corner.
TEST(SampleDialogArt, TheAutoReadToggleSaysWhatItDoes) {
    const char* kAuto = "\x8E\xA9\x93\xAE";  // "自動"
    const restools::WordPainter painter = [&](restools::Image& img, const char* text, uint32_t) {
        if (std::strcmp(text, kAuto) == 0 && img.width > 0 && img.height > 0) img.At(0, 0) = 0xFF0000F4u;
    };
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets(painter);
    int found = 0;
    for (const restools::SampleImageSet& s : sets)
        for (uint32_t id = kAutoReadSkinImage; id < kAutoReadSkinImage + 4u; ++id)
            if (s.firstImageId <= id && id < s.firstImageId + s.pictures.size()) {
                const restools::Image& p = s.pictures[id - s.firstImageId];
                ASSERT_EQ(p.width, 104u) << "image " << id;
                EXPECT_EQ(p.At(0, 0), 0xFF0000F4u) << "image " << id << " of set " << s.setId;
                ++found;
            }
    EXPECT_GE(found, 4);
}

TEST_F(SampleArtTest, DigitFontsAndCursorsLoad) {
    zngl::CHeapAllocator heap;
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    for (int f = 0; f < kDigitFontCount; ++f) EXPECT_GE(GetDigitFont(f)->width, kDigitFontCells[f].x * 10);
    ReleaseDigitFonts();
    ASSERT_EQ(LoadProgramCursors(), 1);
    SetDefaultCursor();
    EXPECT_TRUE(window_.HasCustomCursor());
    SetCursorShapeIndex(3);  // a shape without a picture: the standard arrow
    EXPECT_FALSE(window_.HasCustomCursor());
    SetHandCursor();
    EXPECT_TRUE(window_.HasCustomCursor());
    ReleaseProgramCursors();
    SetHandCursor();
    EXPECT_FALSE(window_.HasCustomCursor());
    EXPECT_EQ(window_.CurrentCursorShape(), platform::CursorShape::Hand);
}

// A zero drawn as a bare seven-segment ring reads as the box of a missing glyph, so our
// pictures' zero carries a slash through its middle; the other digits keep their middle
// clear but for their own segments.
TEST(SampleNumberArt, AZeroIsCrossedSoItIsNotTakenForAMissingGlyph) {
    constexpr uint32_t kInk = 0xFF181008u;
    struct Case {
        uint32_t number, cw, ch;
    };
    for (const Case c : {Case{0, 40, 72}, Case{0, 20, 34}, Case{10, 12, 22}}) {
        SCOPED_TRACE(c.number);
        restools::Image img(200, 100, 0);
        restools::DrawSampleNumber(img, c.number, 100, 50, c.cw, c.ch, kInk);
        // The last digit is the zero: its cell's middle, a quarter up and a quarter down
        // from it and off the vertical centre line, carries ink.
        const uint32_t digits = c.number >= 10 ? 2 : 1;
        const uint32_t left = 100 - c.cw * digits / 2 + c.cw * (digits - 1);
        const uint32_t mx = left + c.cw / 2, my = 50 - c.ch / 2 + c.ch / 2;
        EXPECT_EQ(img.At(mx, my), kInk);
        EXPECT_TRUE(img.At(mx + c.cw / 6, my - c.ch / 5) == kInk || img.At(mx - c.cw / 6, my + c.ch / 5) == kInk);
    }
    // A seven with its middle clear stays clear there.
    restools::Image seven(200, 100, 0);
    restools::DrawSampleNumber(seven, 7, 100, 50, 40, 72, kInk);
    EXPECT_EQ(seven.At(100, 50) >> 24, 0u);
    // Without lettering the picture of plan 0 shows the crossed zero as its stand-in.
    const restools::Image card = restools::DrawSamplePlanPicture(0);
    EXPECT_EQ(card.At(card.width / 2, 118) >> 24, 255u);
    EXPECT_NE(card.At(card.width / 2, 118) & 0xFFFFFF, card.At(card.width / 2 - 12, 118) & 0xFFFFFF);
}

// A framed plate is lit from its top left: its whole top and left edges carry the light
// colour and its whole bottom and right edges the dark one, so no edge is lit over half of
// its length only.
TEST(SampleFrameArt, AFramesLightAndShadeRunAlongWholeEdges) {
    constexpr uint32_t kBorder = 0xFF080808u, kFill = 0xFF202030u, kLight = 0xFFC8A050u, kDark = 0xFF64502Au;
    const restools::Image img = restools::MakeFramePicture(972, 212, kBorder, kFill, kLight, kDark, 2);
    for (uint32_t x : {4u, 243u, 486u, 729u, 967u}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(img.At(x, 0), kBorder);
        EXPECT_EQ(img.At(x, 1), kLight);
        EXPECT_EQ(img.At(x, 210), kDark);
        EXPECT_EQ(img.At(x, 106), kFill);
    }
    for (uint32_t y : {4u, 53u, 106u, 159u, 207u}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(img.At(2, y), kLight);
        EXPECT_EQ(img.At(969, y), kDark);
        EXPECT_EQ(img.At(971, y), kBorder);
    }
}

// The auto-read toggle sits in the message window as a part of it, not as a grey box: its
// looks carry the window frame's gold rim, the off looks the window's own dark face and the
// on looks a green one.
TEST(SampleDialogArt, TheAutoReadToggleWearsTheMessageWindowsColours) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets(nullptr);
    const restools::Image* frame = nullptr;
    const restools::Image* looks[4] = {};
    for (const restools::SampleImageSet& s : sets)
        for (uint32_t id : {881u, kAutoReadSkinImage + 0u, kAutoReadSkinImage + 1u, kAutoReadSkinImage + 2u,
                            kAutoReadSkinImage + 3u})
            if (s.firstImageId <= id && id < s.firstImageId + s.pictures.size()) {
                if (id == 881) frame = &s.pictures[id - s.firstImageId];
                else looks[id - kAutoReadSkinImage] = &s.pictures[id - s.firstImageId];
            }
    ASSERT_NE(frame, nullptr);
    const uint32_t gold = frame->At(frame->width / 2, 1);
    auto grey = [](uint32_t p) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return std::abs(r - g) < 8 && std::abs(g - b) < 8;
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(looks[i], nullptr);
        const restools::Image& look = *looks[i];
        EXPECT_EQ(look.At(look.width / 2, 1), gold);
        const uint32_t face = look.At(8, look.height / 2);
        EXPECT_FALSE(grey(face)) << std::hex << face;
        if (i < 2) {
            // The window's face is a dark blue-violet: blue above red above green.
            EXPECT_GT(face & 0xFF, face >> 16 & 0xFF);
        } else {
            EXPECT_GT(face >> 8 & 0xFF, face >> 16 & 0xFF);
        }
    }
}

// The question plate stands over the message window 146 pixels down; a question of three
// lines (24-pixel cells, 8 between lines) ends above the plate's drawn part, which starts
// above the buttons' row and covers it.
TEST(SampleDialogArt, AThreeLineQuestionEndsAboveTheQuestionPlate) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets(nullptr);
    const restools::Image* plate = nullptr;
    for (const restools::SampleImageSet& s : sets)
        if (s.firstImageId <= kQueryPlateImage && kQueryPlateImage < s.firstImageId + static_cast<int32_t>(s.pictures.size()))
            plate = &s.pictures[static_cast<std::size_t>(kQueryPlateImage - s.firstImageId)];
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->width, static_cast<uint32_t>(kQueryPlateSize.x));
    const int32_t textBottom = kMessageTextRect.y + 3 * 24 + 2 * 8;  // below the third line
    const int32_t clearRows = textBottom - kQueryDefaultOffset.y;
    ASSERT_GT(clearRows, 0);
    ASSERT_LT(clearRows, 7) << "the buttons stand 7 pixels down the plate";
    for (int32_t y = 0; y < clearRows; ++y)
        for (uint32_t x = 0; x < plate->width; x += 7) ASSERT_EQ(plate->At(x, static_cast<uint32_t>(y)) >> 24, 0u) << x << ", " << y;
    // Drawn from there on, behind the buttons and below them.
    for (uint32_t y : {static_cast<uint32_t>(clearRows) + 2, 40u, 80u}) EXPECT_GT(plate->At(180, y) >> 24, 200u) << y;
}

// A secret plan's picture tells the plan at a glance: the plan's name lettered large (the
// leading character, then the next below it) over a ground in the colour of its kind, clear
// of the card's name and description at its foot. Every plan's picture differs from every
// other's, with lettering and with the stand-in (its number) when there is none.
TEST(SamplePlanArt, EachPlansPictureLettersItsNameOverItsKindsColour) {
    using restools::Image;
    constexpr uint32_t kCount = restools::kSamplePlanPictureCount;
    std::vector<std::pair<std::string, uint32_t>> asked;
    // A stand-in font: each character a block whose size and notch follow its code.
    const restools::LetteringPainter lettering = [&](const char* sjis, uint32_t px) {
        asked.emplace_back(sjis, px);
        const uint32_t code = static_cast<uint8_t>(sjis[0]) * 256u + static_cast<uint8_t>(sjis[1]);
        Image word(px * (60 + code % 37) / 100, px * (60 + code / 37 % 37) / 100, 0xFFFFFFFFu);
        for (uint32_t y = 0; y < word.height; ++y)
            for (uint32_t x = code % word.width; x < std::min(word.width, code % word.width + 4); ++x) word.At(x, y) = 0;
        return word;
    };
    auto signature = [](const Image& img) {
        std::string s;
        for (uint32_t y = 2; y < img.height; y += 4)
            for (uint32_t x = 2; x < img.width; x += 4) s += std::to_string(img.At(x, y)) + ',';
        return s;
    };
    std::set<std::string> lettered, plain;
    for (uint32_t plan = 0; plan < kCount; ++plan) {
        SCOPED_TRACE(plan);
        asked.clear();
        const Image card = restools::DrawSamplePlanPicture(plan, lettering);
        const Image bare = restools::DrawSamplePlanPicture(plan);
        ASSERT_EQ(card.width, restools::kSamplePlanPictureWidth);
        ASSERT_EQ(card.height, restools::kSamplePlanPictureHeight);
        // The name's two characters, the leading one asked larger.
        std::string name;
        ASSERT_TRUE(platform::TryUtf8ToSjis(restools::kSamplePlanNames[plan], name));
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked.front().first, name.substr(0, 2));
        EXPECT_EQ(asked.back().first, name.substr(2, 2));
        EXPECT_GT(asked.front().second, asked.back().second);
        // Paper-coloured lettering where the leading character stands; the ground at the
        // corner; under y 236 (the card's name and description) both pictures alike.
        int inked = 0;
        for (uint32_t y = 20; y < 150; y += 2)
            for (uint32_t x = 20; x < card.width - 20; x += 2) inked += (card.At(x, y) & 0xFFFFFF) == 0xF6ECCEu;
        EXPECT_GT(inked, 1000);
        EXPECT_EQ(card.At(20, 20), bare.At(20, 20));
        for (uint32_t y = 236; y < card.height; y += 3)
            for (uint32_t x = 0; x < card.width; x += 3) ASSERT_EQ(card.At(x, y), bare.At(x, y)) << x << ", " << y;
        EXPECT_TRUE(lettered.insert(signature(card)).second) << "another plan's picture is the same";
        EXPECT_TRUE(plain.insert(signature(bare)).second) << "another plan's stand-in is the same";
        // A lettering that gives nothing leaves the stand-in.
        const Image none = restools::DrawSamplePlanPicture(plan, [](const char*, uint32_t) { return Image{}; });
        EXPECT_EQ(signature(none), signature(bare));
    }
    // One ground per kind: the plans of a kind share it, the kinds differ.
    auto ground = [](uint32_t plan) { return restools::DrawSamplePlanPicture(plan).At(20, 20); };
    using restools::SamplePlanKind;
    std::set<uint32_t> grounds;
    for (const auto& [a, b] : {std::pair<uint32_t, uint32_t>{0, 21}, {1, 24}, {10, 34}, {25, 59}}) {
        ASSERT_EQ(restools::SamplePlanKindOf(a), restools::SamplePlanKindOf(b));
        EXPECT_EQ(ground(a), ground(b)) << a << " " << b;
        grounds.insert(ground(a));
    }
    EXPECT_EQ(grounds.size(), 4u);
    EXPECT_EQ(restools::SamplePlanKindOf(0), SamplePlanKind::OwnSide);
    EXPECT_EQ(restools::SamplePlanKindOf(24), SamplePlanKind::AgainstForce);
    EXPECT_EQ(restools::SamplePlanKindOf(32), SamplePlanKind::Battle);
    EXPECT_EQ(restools::SamplePlanKindOf(40), SamplePlanKind::NoEffect);
}

// The advisor's explanation pictures name their topic in large lettering over a drawing of
// it: every one asks the lettering for its own caption and shows it in the caption band,
// the drawings of different topics differ, and without any font a card still shows its
// drawing (never a bare number).
TEST(SampleRuleIllustrationArt, EachCardShowsItsCaptionOverItsDrawing) {
    using restools::Image;
    std::vector<std::string> asked;
    const restools::LetteringPainter lettering = [&](const char* sjis, uint32_t px) {
        asked.emplace_back(sjis);
        return Image(px * static_cast<uint32_t>(std::strlen(sjis)) / 2, px, 0xFFFFFFFFu);
    };
    for (uint32_t n : {0u, 14u, 22u, 29u, 30u, 70u}) {
        SCOPED_TRACE(n);
        asked.clear();
        const Image card = restools::DrawRuleIllustration(n, {}, lettering);
        ASSERT_EQ(card.width, restools::kRuleIllustrationWidth);
        ASSERT_EQ(card.height, restools::kRuleIllustrationHeight);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), restools::RuleIllustrationCaption(n));
        // The caption's block is inked at the band's middle.
        EXPECT_EQ(card.At(card.width / 2, 64) & 0xFFFFFF, 0x3C2814u);
    }
    // The strategy topics have captions of their own; the battles share one.
    EXPECT_STRNE(restools::RuleIllustrationCaption(0), restools::RuleIllustrationCaption(14));
    EXPECT_STREQ(restools::RuleIllustrationCaption(30), restools::RuleIllustrationCaption(70));
    // Without a font: the caption band is plain paper, the drawing area is not.
    auto differing = [](const Image& a, const Image& b) {
        int d = 0;
        for (uint32_t y = 130; y < a.height - 10; y += 3)
            for (uint32_t x = 10; x < a.width - 10; x += 3) d += a.At(x, y) != b.At(x, y);
        return d;
    };
    const Image city = restools::DrawRuleIllustration(1), coin = restools::DrawRuleIllustration(0);
    const Image battleA = restools::DrawRuleIllustration(31), battleB = restools::DrawRuleIllustration(32);
    EXPECT_GT(differing(city, coin), 500);
    EXPECT_GT(differing(battleA, battleB), 100);
    EXPECT_EQ(city.At(city.width / 2, 64), city.At(40, 64));
    int inked = 0;
    for (uint32_t y = 130; y < city.height - 10; y += 2)
        for (uint32_t x = 10; x < city.width - 10; x += 2) inked += (city.At(x, y) & 0xFFFFFF) == 0x3C2814u;
    EXPECT_GT(inked, 500);
}

}  // namespace

namespace {
// A colour's brightness, 0-255 (Rec. 601 weights).
int32_t Brightness(uint32_t argb) {
    return static_cast<int32_t>((299 * ((argb >> 16) & 0xFF) + 587 * ((argb >> 8) & 0xFF) + 114 * (argb & 0xFF)) / 1000);
}
}  // namespace

// The text entry's field lies under the bitmap font's own colours and the light caret: the
// field's middle part must be far darker than either, or typed text cannot be read.
TEST_F(SampleArtTest, TheTextEntrysFieldIsDarkUnderItsLightTextAndCaret) {
    constexpr uint32_t kCaretColour = 0xFFF8F8F8u;
    ASSERT_EQ(LoadImageSet(222), 1);
    VxRect r;
    CVexorSurface* s = GetImageSurface(3736, &r);  // the middle of the nine parts
    ASSERT_NE(s, nullptr);
    const uint32_t field = *s->PixelAt(r.x + r.w / 2, r.y + r.h / 2);
    CTextArea area;
    const auto [top, bottom] = area.GetTextColours();
    for (uint32_t ink : {top, bottom, kCaretColour}) {
        SCOPED_TRACE(ink);
        EXPECT_GE(Brightness(ink) - Brightness(field), 128);
    }
    ReleaseImageSet(222);
}

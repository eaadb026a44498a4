// The scenario choice over fixture folders written by the project's scenario writer: the
// order by start date (7, 11 and 8 last, ties in listing order, 8 only with the extra-scenario
// flag), the canonical names, the strip with and without scroll buttons, the texts of years
// before the common era, and a card click that ends the dialog with its number.
#include <algorithm>
#include <filesystem>

#include "graphics/text/TextArea.h"
#include "startup/screens/Layout.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartupTexts.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/DirtyAllocator.h"
#include "tests/startup/screens/StartupScreensHarness.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/SampleScenarios.h"

namespace {

// Writes small scenario files into the fixture's program folder and checks what the project makes
// of them, from file name to finished dialog. Header() fills a header shape, ScenarioTest::Write()
// stores it, and the scan turns the folder into records sorted by their key. The first tests call
// the name, picture, month and layout helpers directly; the later ones open the view or the whole
// dialog on the written files. Files must therefore be in place before a scan, a view's Init or a
// dialog's run. An empty title becomes "Scenario" and the number, while a null title is not
// allowed, since its first character is read.
ScenarioHeaderShape Header(int32_t number, int32_t year, int32_t month, int32_t kind = 0, const char* title = "") {
    ScenarioHeaderShape s;
    s.number = number;
    s.year = year;
    s.monthField = month;
    s.kind = kind;
    s.titleUtf8 = *title ? title : "Scenario " + std::to_string(number);
    s.descriptionUtf8 = "about scenario " + std::to_string(number);
    // Gives each city a value from -1 to 15 that depends on the scenario's number, so that two
    // scenarios differ. For number 1, city 0 gets 0, city 15 gets 15 and city 16 gets 17 % 17 - 1
    // = -1, unowned.
    for (int c = 0; c < 40; ++c) s.startMap[static_cast<size_t>(c)] = (c + number) % 17 - 1;
    return s;
}

class ScenarioTest : public startup_test::StartupScreenFixture<1024, 576> {
protected:
    // Without a name the file is called after the header's number; a given name lets the two
    // disagree. The ASSERT leaves just this helper when it fails, so the calling test goes on with
    // the file missing.
    void Write(const ScenarioHeaderShape& s, const std::string& name = {}) {
        ASSERT_TRUE(WriteHeaderOnlyScenario(folders.ProgramFolder(),
                                            name.empty() ? "Scenario" + std::to_string(s.number) + ".dat" : name, s));
    }
    // Scans the folder anew on each call, so a second call sees files or game flags changed since
    // the first.
    std::vector<int32_t> Numbers() {
        std::vector<int32_t> out;
        for (const ScenarioRecord& r : ScanScenarioFiles()) out.push_back(r.info.number);
        return out;
    }
    DialogCreateRecord Record() {
        DialogCreateRecord r;
        r.priority = 16;
        r.width = kW;
        r.height = kH;
        r.clientId = 0x1000;
        r.screenId = -1;
        return r;
    }
};

// The prefix must match in case, the extension may have any case, and the number is 1 to 98 in
// plain digits. A leading zero, a sign, a space or trailing text gives -1, so two names can't
// stand for the same scenario number except by the case of their extension.
TEST(ScenarioNames, OnlyCanonicalNamesAreRead) {
    struct Case {
        const char* name;
        int32_t number;
    };
    const Case cases[] = {{"Scenario1.dat", 1},   {"Scenario98.dat", 98}, {"Scenario5.DAT", 5},   {"Scenario5.Dat", 5},
                          {"Scenario05.dat", -1}, {"Scenario0.dat", -1},  {"Scenario99.dat", -1}, {"Scenario+5.dat", -1},
                          {"Scenario-5.dat", -1}, {"Scenario5x.dat", -1}, {"Scenario.dat", -1},   {"Scenario123.dat", -1},
                          {"scenario5.dat", -1},  {"Scenario5.dat.bak", -1}, {"Scenario 5.dat", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(ScenarioNumberFromFileName(c.name), c.number) << "\"" << c.name << "\"";
    EXPECT_EQ(ScenarioNumberFromFileName(nullptr), -1);
}

TEST(ScenarioCards, PicturesByKindAndTheShownMonth) {
    // Negative or even: 3644 for 0-3 and negative, 3636 for 4-7; odd: 3640 for 1 and 3, 3632 for 5 and 7.
    const int32_t want[] = {3644, 3640, 3644, 3640, 3636, 3632, 3636, 3632};
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(ScenarioCardImage(k), want[k]) << k;
    // The sign is tested before the bits. By its bits alone -1 is odd with bit 2 set and would get
    // 3632, the picture of kind 7.
    for (int32_t k : {-1, -8}) EXPECT_EQ(ScenarioCardImage(k), 3644) << k;
    // The stored month counts from 0 and the shown one from 1, so 11 gives 12. Values outside the
    // range become 1 and don't wrap, hence 1 for -1 as well.
    EXPECT_EQ(ShownMonth(0), 1);
    EXPECT_EQ(ShownMonth(11), 12);
    EXPECT_EQ(ShownMonth(12), 1) << "a month outside 0-11 shows as 1";
    EXPECT_EQ(ShownMonth(-1), 1);
}

// A card's two lines, and the three of a year before the common era, stand under the card's
// picture and inside its plate in every design.
TEST(ScenarioCards, TheTextLinesStandUnderThePictureAndInsideThePlate) {
    // Covers both text forms in each design, because the form with three lines has its own offset
    // and pitch and can overflow the plate where the two-line form fits.
    for (int level = 0; level < kDesignLevels; ++level) {
        const ScenarioLayout& l = GetScenarioLayout(level);
        const struct {
            VxPoint at;
            int lines, pitch;
        } cases[] = {{l.textOffset, 2, kScenarioCardTextLine}, {l.bcTextOffset, 3, kScenarioCardBcTextLine}};
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << c.lines << " lines");
            EXPECT_GT(c.at.y, kScenarioCardPictureBottom);
            // The last line is a whole cell of the font, the lines before it their pitch; the
            // cell's two lowest rows (below the characters' feet) may lie on the plate's edge.
            EXPECT_LE(c.at.y + (c.lines - 1) * c.pitch + GetFontCell(kScenarioCardTextFont).y - 2, kScenarioCardSize.y - 3);
            // The pitch may be up to three rows less than the cell, so neighbouring cells may
            // overlap slightly, but no more than that.
            EXPECT_GE(c.pitch, GetFontCell(kScenarioCardTextFont).y - 3) << "lines apart";
        }
    }
}

// By date, 7 (year 150) and 11 (year 120) would come before the scenarios of 184, and 11 before 7.
// The expected list proves that their number decides their place. Year -5 sorts first as a signed
// value, and 12, 2 and 3 share one date, so they keep the listing order, where names compare as
// text.
TEST_F(ScenarioTest, SortedByDateWithSevenElevenAndEightLastAndTiesInListingOrder) {
    Write(Header(1, 200, 0));
    Write(Header(2, 184, 11));
    Write(Header(3, 184, 11));
    Write(Header(12, 184, 11));  // listed before 3 ("Scenario12.dat" < "Scenario3.dat")
    Write(Header(4, 190, 0));
    Write(Header(5, -5, 3));
    Write(Header(7, 150, 0));
    Write(Header(8, 100, 0));
    Write(Header(11, 120, 0));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 12, 2, 3, 4, 1, 7, 11})) << "8 is not offered";
    // The same files are scanned again with the flag set: 8 now appears, still behind 7 and 11
    // although its year, 100, is the earliest positive one.
    GetGame().extraScenarioFlag = 1;
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 12, 2, 3, 4, 1, 7, 11, 8}));
}

TEST_F(ScenarioTest, NamesAndHeadersThatAreNotScenariosAreSkipped) {
    // A valid file among the rejected ones, so that an empty result can't pass for correct
    // skipping.
    Write(Header(2, 190, 0));
    Write(Header(5, 191, 0), "Scenario05.dat");   // not canonical: would read Scenario5
    Write(Header(6, 192, 0), "Scenario6.DAT");    // any case of ".dat"
    Write(Header(9, 193, 0), "scenario9.dat");
    Write(Header(10, 194, 0), "Scenario99.dat");
    Write(Header(13, 195, 0), "Scenario14.dat");  // holds another number than its name
    Write(Header(0, 196, 0), "Scenario15.dat");
    Write(Header(99, 197, 0), "Scenario16.dat");  // a number outside 1-98
    // A directory may carry a canonical name; the scan has to pass over it instead of reading it
    // as a file.
    std::filesystem::create_directories(folders.ProgramFolder() + "/QZ/Scenario/Scenario17.dat");
    // The name is valid here, but 40 bytes are too few for a header, whose text alone runs to byte
    // 491.
    std::vector<uint8_t> shortFile(40, 0);
    ASSERT_TRUE(WriteNativeFile(folders.ProgramFolder() + "/QZ/Scenario/Scenario18.dat", shortFile));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 6}));
}

TEST_F(ScenarioTest, HeaderFieldsAreCutAtTheirEnds) {
    std::vector<uint8_t> header = BuildScenarioHeaderBlock(Header(3, 184, 11, 0));
    // Keeps the upper half of the byte, which belongs to another part of the header, and replaces
    // the kind's four bits.
    header[1] = static_cast<uint8_t>((header[1] & 0xF0) | 0x9);  // kind bits 8-11: 1001
    // Bytes 0 to 3 are left alone: year, month and kind are still checked below. The title takes
    // bytes 4 to 24 and the description bytes 25 to 491, so neither field has an end mark and the
    // reader must stop at the field's size.
    for (int i = 4; i < 492; ++i) header[static_cast<size_t>(i)] = 'A';  // no terminator anywhere
    // A lead byte needs a second byte, which here would belong to the description. Kept, it would
    // leave half a character at the title's end, so the title shrinks from 21 bytes to 20.
    header[24] = static_cast<uint8_t>(0x82);  // a lead byte at the title's last place
    const ScenarioHeaderInfo info = ReadScenarioHeaderInfo(header.data());
    EXPECT_EQ(info.title, std::string(20, 'A')) << "21 bytes, the lead byte left out";
    // 492 - 25 = 467: the description fills its field to the last byte and loses nothing, as its
    // last byte is a plain 'A'.
    EXPECT_EQ(info.description.size(), 467u);
    EXPECT_EQ(info.year, 184);
    EXPECT_EQ(info.monthField, 11);
    // The top bit counts as -8 and the lowest as 1, which makes -7. An unsigned reading would give
    // 9.
    EXPECT_EQ(info.kind, -7) << "bits 1001 read as a signed 4-bit field";
    EXPECT_EQ(ScenarioCardImage(info.kind), 3644);
}

TEST_F(ScenarioTest, AYearBeforeTheCommonEraReadsBackwards) {
    Write(Header(1, -190, 0, 0, "Dawn"));
    const std::vector<ScenarioRecord> r = ScanScenarioFiles();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].info.year, -190);
    const std::string card = ScenarioCardText(r[0].info);
    // The year loses its minus sign, as the prefix on its own line carries that meaning, and the
    // month is padded to two places.
    EXPECT_EQ(card, std::string(startup_text::kBeforeCommonEra) + "\n190\x94\x4E 1\x8C\x8E\nDawn");
    // The literal is split before "Dawn" because a hex escape takes in every hex digit that
    // follows: D and a would become part of \x40. The "12" below is set apart for the same reason.
    EXPECT_EQ(ScenarioInfoLine(r[0].info), std::string(startup_text::kBeforeCommonEra) + "190\x94\x4E 1\x8C\x8E\x81\x40" "Dawn");
    // The header block is a temporary that is gone after this statement, so the returned info must
    // own its texts for the next line to read them.
    const ScenarioHeaderInfo plain = ReadScenarioHeaderInfo(BuildScenarioHeaderBlock(Header(2, 184, 11, 0, "Late")).data());
    EXPECT_EQ(ScenarioCardText(plain), "184\x94\x4E" "12\x8C\x8E \nLate ");
}

// Seven scenarios fill the seven cards exactly, the largest count that needs no scrolling. The
// view then makes no scroll buttons at all, and ScrollButton answers null for both sides.
TEST_F(ScenarioTest, SevenScenariosShowNoScrollButtons) {
    for (int32_t n = 1; n <= 7; ++n) Write(Header(n, 180 + n, 0));
    CStartupScenarioView view;
    ASSERT_TRUE(view.Init(nullptr, 0x100, 10, &root, {0, 0, kW, kH}, 0));
    EXPECT_EQ(view.ScenarioCount(), 7);
    EXPECT_EQ(view.VisibleCount(), 7);
    EXPECT_EQ(view.ScrollButton(false), nullptr);
    EXPECT_EQ(view.ScrollButton(true), nullptr);
    for (int i = 0; i < kScenarioCards; ++i) EXPECT_TRUE(view.Card(i).IsEnabled()) << i;
    view.Release();
}

// The decorative layers of a view opened from the kept texture layers are those of a view
// that blended them afresh, with eight frame strips as with seven.
TEST_F(ScenarioTest, TheKeptTextureLayersDrawTheSameLayersAsAFreshBlend) {
    for (int32_t n = 1; n <= 8; ++n) Write(Header(n, 180 + n, 0));
    // Opens a view, copies the layer surface row by row and releases the view. Rows are fetched
    // through PixelAt because a surface row may be longer than its visible width. A view without a
    // surface gives an empty vector, which the ASSERT after the first call catches.
    const auto layerPixels = [&] {
        CStartupScenarioView view;
        EXPECT_TRUE(view.Init(nullptr, 0x100, 10, &root, {0, 0, kW, kH}, 0));
        std::vector<uint32_t> out;
        if (const CVexorSurface* s = view.Layers().OwnSurface())
            for (int32_t y = 0; y < s->height; ++y) out.insert(out.end(), s->PixelAt(0, y), s->PixelAt(0, y) + s->width);
        view.Release();
        return out;
    };
    // Drops layers an earlier view may have kept, so that the first picture is certain to be a
    // fresh blend.
    ForgetKeptScenarioLayers();
    const std::vector<uint32_t> fresh = layerPixels();
    ASSERT_FALSE(fresh.empty());
    // Without a visible pixel the comparisons below would hold for blank layers too.
    EXPECT_TRUE(std::any_of(fresh.begin(), fresh.end(), [](uint32_t p) { return (p >> 24) != 0; }))
        << "the layers hold no picture";
    EXPECT_EQ(layerPixels(), fresh) << "drawn from the kept layers";
    // The second use would show whether the first one had drawn into the kept layers and changed
    // them.
    EXPECT_EQ(layerPixels(), fresh) << "drawn from the kept layers a second time";
    ForgetKeptScenarioLayers();
    EXPECT_EQ(layerPixels(), fresh) << "blended afresh once the kept layers were freed";
    ForgetKeptScenarioLayers();
}

// Cards drawn into memory left dirty show the pictures of cards drawn into zeroed memory, and
// each state shows its own look (states of one look alike, the looks apart).
TEST_F(ScenarioTest, CardsFromDirtyMemoryMatchThoseFromZeroedMemory) {
    for (int32_t n = 1; n <= 3; ++n) Write(Header(n, 180 + n, 0, n));
    ASSERT_TRUE(LoadImageSet(kStartupOpenImageSet));  // the card skins
    ASSERT_TRUE(LoadImageSet(199));                   // the card pictures
    // Returns 18 pictures, state st of card c at index c * 6 + st. A missing surface adds an empty
    // entry, so the later ones keep their index. Init is checked with EXPECT because a fatal
    // ASSERT can't be used in a function that returns a value.
    const auto cardPixels = [&](zngl::IMemoryAllocator* a) {
        std::vector<std::vector<uint32_t>> out;
        CStartupScenarioView view;
        EXPECT_TRUE(view.Init(a, 0x100, 10, &root, {0, 0, kW, kH}, 0));
        for (int c = 0; c < 3; ++c)
            for (int st = 0; st < 6; ++st) {
                std::vector<uint32_t> pixels;
                if (const CVexorSurface* s = view.Card(c).GetStateSurface(st))
                    for (int32_t y = 0; y < s->height; ++y)
                        pixels.insert(pixels.end(), s->PixelAt(0, y), s->PixelAt(0, y) + s->width);
                out.push_back(std::move(pixels));
            }
        view.Release();
        return out;
    };
    zngl::CHeapAllocator zeroed;
    const auto want = cardPixels(&zeroed);
    testalloc::DirtyAllocator dirty{0xA5};
    const auto got = cardPixels(&dirty);
    ASSERT_EQ(want.size(), 18u);
    EXPECT_EQ(got, want);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const auto state = [&](int st) { return want[static_cast<size_t>(c * 6 + st)]; };
        // Two missing pictures would compare as equal, so the card must have pixels before its
        // states are compared.
        ASSERT_FALSE(state(0).empty());
        // The six states have four looks: 0, 1, the pair 2 and 3, and the pair 4 and 5.
        EXPECT_EQ(state(2), state(3));
        EXPECT_EQ(state(4), state(5));
        EXPECT_NE(state(0), state(1));
        EXPECT_NE(state(1), state(2));
        EXPECT_NE(state(2), state(4));
    }
}

TEST_F(ScenarioTest, EightScenariosScrollAndWrapAtBothEnds) {
    for (int32_t n = 1; n <= 6; ++n) Write(Header(n, 180 + n, 0));
    // Later years than the first six, so the order is 1 to 6, then 9 and 10. Eight entries on
    // seven cards leave two positions, 0 and 1, and one step past either end lands on the other.
    Write(Header(9, 190, 0));
    Write(Header(10, 191, 0));
    CStartupScenarioView view;
    ASSERT_TRUE(view.Init(nullptr, 0x100, 10, &root, {0, 0, kW, kH}, 0));
    view.AttachSprites();
    ASSERT_EQ(view.ScenarioCount(), 8);
    ASSERT_NE(view.ScrollButton(true), nullptr);
    Step();
    const VxPoint left = Centre(view.ScrollButton(false)->GetAbsoluteRect());
    const VxPoint right = Centre(view.ScrollButton(true)->GetAbsoluteRect());
    ClickAt(left);
    EXPECT_EQ(view.FirstVisible(), 1) << "left at the start wraps to the end";
    ClickAt(right);
    EXPECT_EQ(view.FirstVisible(), 0) << "right at the end wraps to the start";
    ClickAt(right);
    EXPECT_EQ(view.FirstVisible(), 1);
    // A committed card is given up by a scroll.
    ClickAt(Centre(view.Card(2).GetAbsoluteRect()));
    // Card 2 shows index 1 + 2 = 3 while the first visible index is 1, and index 3 in date order
    // is scenario 4.
    EXPECT_EQ(view.CommittedIndex(), 3);
    EXPECT_EQ(view.GetSelectedNumber(), 4);
    ClickAt(left);
    EXPECT_EQ(view.FirstVisible(), 0);
    EXPECT_EQ(view.CommittedIndex(), -1);
    EXPECT_EQ(view.ShownIndex(), -1);
    EXPECT_TRUE(view.InfoText().empty());
    view.Release();
}

TEST_F(ScenarioTest, PointingAtACardShowsItsDateTitleAndStartMap) {
    BuildWorld();
    Write(Header(1, 190, 0, 0, "First"));
    ScenarioHeaderShape second = Header(2, 200, 4, 0, "Second");
    // Starts from an unowned map, so that cities 3 and 4 alone carry values and each is checked on
    // its own.
    second.startMap.fill(-1);
    second.startMap[3] = 0;
    second.startMap[4] = kForceColourCount;  // outside the colour table: unowned
    Write(second);
    CStartupScenarioView view;
    ASSERT_TRUE(view.Init(nullptr, 0x100, 10, &root, {0, 0, kW, kH}, 0));
    view.AttachSprites();
    Step();
    // Moves the pointer without pressing. Year 200 sorts after 190, so "Second" is on card 1.
    MoveIn(0, Centre(view.Card(1).GetAbsoluteRect()).x, Centre(view.Card(1).GetAbsoluteRect()).y);
    Step(2);
    EXPECT_EQ(view.ShownIndex(), 1);
    EXPECT_EQ(view.CommittedIndex(), -1) << "pointing does not choose";
    EXPECT_EQ(view.InfoText(), "200\x94\x4E 5\x8C\x8E  Second");
    EXPECT_EQ(view.DescriptionText(), "about scenario 2");
    EXPECT_EQ(view.StartMap().CityMultiplier(3), StartMapCityMultiplier(0));
    EXPECT_EQ(view.StartMap().CityMultiplier(4), 0x00404040u);
    view.Release();
}

TEST_F(ScenarioTest, OneCardClickEndsTheDialogWithItsNumber) {
    Write(Header(4, 190, 0));
    Write(Header(6, 180, 0));
    CVexOpeningScenarioSelectionDialog dialog;
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetUpWithFade(Record(), 250);
    // The cards' places are fixed by the design: card 1 of the 1280 x 800 design at 1024 x 576.
    const VxPoint card1{-128 + 174 + 130 + 82, -112 + 513 + 58};
    // The point is (258, 459): -128 and -112 centre the 1280 x 800 design on the 1024 x 576
    // display. At 100 ms the 250 ms fade is still running, so the dialog must not take this click.
    ClickIn(100, card1.x, card1.y);  // still fading in: ignored
    ClickIn(500, card1.x, card1.y);
    ClickIn(500, card1.x, card1.y);  // the same click twice acts once
    EXPECT_EQ(dialog.Run(), 1);
    int32_t number = -1;
    EXPECT_EQ(dialog.GetSelectedScenario(&number), 0);
    EXPECT_EQ(number, 4) << "card 1 is the later scenario";
    // Checked while the dialog object still exists: the image sets are given back when the run
    // ends, not by the destructor.
    for (int32_t set : {83, 88, 199, kStartupPictureSet}) EXPECT_EQ(GetImageSetRefCount(set), 0) << set;
}

TEST_F(ScenarioTest, WithoutScenariosOnlyTheBackButtonWorks) {
    CVexOpeningScenarioSelectionDialog dialog;
    dialog.SetButtonFlags((dialog.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
    dialog.SetUpWithFade(Record(), 0);
    ClickIn(100, kW / 2, kH / 2);
    ClickIn(200, kW / 2, kH / 2, 0, platform::MouseButton::Right);
    EXPECT_EQ(dialog.Run(), 0);
    // A value no scenario list here could give, so an untouched variable can be told from a
    // written one. Run answers 0 for the right click, where a choice gives 1.
    int32_t number = 77;
    dialog.GetSelectedScenario(&number);
    EXPECT_EQ(number, 77) << "nothing written";
    EXPECT_EQ(dialog.View().ScenarioCount(), 0);
}

TEST_F(ScenarioTest, NinetyEightScenariosAreAllListed) {
    // Covers the whole range of valid numbers. The factor 37 mixes the years, so number order
    // isn't date order: 1 gets year 137 and 6 gets 100 + 222 % 200 = 122.
    for (int32_t n = 1; n <= 98; ++n) Write(Header(n, 100 + (n * 37) % 200, n % 12));
    // Without the flag scenario 8 would be left out and the count would be 97.
    GetGame().extraScenarioFlag = 1;
    const std::vector<ScenarioRecord> r = ScanScenarioFiles();
    ASSERT_EQ(r.size(), 98u);
    // The key must never fall along the list, up to its end, where 7, 11 and 8 stand apart from
    // their dates.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_LE(r[i - 1].key, r[i].key);
}

}  // namespace

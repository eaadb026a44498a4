// Battle flags: the direction rows, the printed pixels (trim, tint, name, the last
// column at u = 65535), the three-quarter frames, and whole flag sets built from
// synthetic pictures and records: sizes, anchors, animation, limits and refusals; the
// built pixels against the print of every pixel, also when a set is built again.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/AnimeRecord.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "tests/DirtyAllocator.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/AnimeRecordWriter.h"
#include "ui/inputs/BattleFlags.h"

namespace {

TEST(BattleFlagRows, EveryDirection) {
    const int32_t want[12] = {6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5};
    for (int d = 0; d < 12; ++d) EXPECT_EQ(BattleFlagRowForDirection(d), want[d]) << d;
    EXPECT_EQ(BattleFlagRowForDirection(-1), -1);
    EXPECT_EQ(BattleFlagRowForDirection(12), -1);
}

TEST(BattleFlagPixels, TrimTintNameAndTheLastColumn) {
    // 4 x 1 masks: the tint mask set in columns 1-3, the trim mask only in column 3.
    const uint32_t tintPx[4] = {0, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    const uint32_t trimPx[4] = {0, 0, 0, 0xFFFF0000u};
    const FlagPlane tint{tintPx, 4, 1, 4}, trim{trimPx, 4, 1, 4};
    std::vector<uint32_t> namePx(60 * 60, 0);
    namePx[59] = 0x80000000u;  // alpha 128 in the name's last column of row 0
    const FlagPlane name{namePx.data(), 60, 60, 60};
    const FlagPlane none{};
    const uint32_t cloth = 0xFF808080u, flag = 0xFF2828E8u, text = 0xFFB3B3B3u;
    // Outside every mask: unchanged.
    EXPECT_EQ(PrintFlagPixel(cloth, 0, tint, trim, none, flag, text, 0), cloth);
    // Tinted: each byte x flag byte / 255, truncated.
    const uint32_t tinted = 0xFF000000u | (0x80u * 0x28 / 255) << 16 | (0x80u * 0x28 / 255) << 8 | (0x80u * 0xE8 / 255);
    EXPECT_EQ(PrintFlagPixel(cloth, 0x4000u, tint, trim, none, flag, text, 0), tinted);
    // u = 65535 samples column 3 (not 4): the trim clears blue for kind 0 only.
    EXPECT_EQ(PrintFlagPixel(cloth, 0xFFFFu, tint, trim, none, flag, text, 0), 0xFF808000u);
    EXPECT_EQ(PrintFlagPixel(cloth, 0xFFFFu, tint, trim, none, flag, text, 1), tinted);
    // The name at u = 65535, v = 0: column 59, blended at alpha 128 over the trimmed cloth.
    const uint32_t blend = (0x80u * 127 + 0xB3u * 128) / 255, blendBlue = (0xB3u * 128) / 255;
    EXPECT_EQ(PrintFlagPixel(cloth, 0xFFFFu, tint, trim, name, flag, text, 0),
              0xFF000000u | blend << 16 | blend << 8 | blendBlue);
    // Alpha is kept.
    EXPECT_EQ(PrintFlagPixel(0x40808080u, 0x4000u, tint, trim, none, flag, text, 0) >> 24, 0x40u);
}

TEST(BattleFlagPixels, ThreeQuarterFrames) {
    const AnimeFrame f{100, {10, 5, 30, 41}, {15, 40}};
    const AnimeFrame s = ThreeQuarterFrame(f);
    EXPECT_EQ(s.source.x, 7);
    EXPECT_EQ(s.source.y, 3);
    EXPECT_EQ(s.source.w, 30 - 7);  // (10 + 30) x 3 / 4 - 7
    EXPECT_EQ(s.source.h, 34 - 3);  // (5 + 41) x 3 / 4 = 34
    EXPECT_EQ(s.hotSpot.x, 11);
    EXPECT_EQ(s.hotSpot.y, 30);
    EXPECT_EQ(s.endMs, 100u);
}

constexpr uint32_t kW0 = 64, kH0 = 48;

// Pictures: kind k cloth grey, print map u across x and v across y; tint mask everywhere
// but column 0; trim mask in the last row only.
std::vector<restools::Image> FlagPictures(uint32_t kinds = 3, bool badMap = false) {
    std::vector<restools::Image> pics;
    for (uint32_t k = 0; k < kinds; ++k) {
        pics.emplace_back(kW0, kH0, 0xFF808080u);
        restools::Image map(badMap && k == 1 ? kW0 - 1 : kW0, kH0, 0);
        for (uint32_t y = 0; y < map.height; ++y)
            for (uint32_t x = 0; x < map.width; ++x) map.At(x, y) = (x * 65535 / (kW0 - 1)) | (y * 65535 / (kH0 - 1)) << 16;
        pics.push_back(map);
    }
    restools::Image tint(8, 8, 0xFFFF0000u);
    for (uint32_t y = 0; y < 8; ++y) tint.At(0, y) = 0;
    pics.push_back(tint);
    restools::Image trim(8, 8, 0);
    for (uint32_t x = 0; x < 8; ++x) trim.At(x, 7) = 0xFFFF0000u;
    pics.push_back(trim);
    return pics;
}

// 12 rows x 1 column, three frames of 100 ms; frame f of row r at (f x 20, r x 4), anchored
// at the foot of the pole (2, 40).
restools::Bytes FlagRecord() {
    std::vector<std::vector<std::vector<restools::AnimeRecordFrame>>> rows(12, std::vector<std::vector<restools::AnimeRecordFrame>>(1));
    for (int r = 0; r < 12; ++r)
        for (int f = 0; f < 3; ++f)
            rows[static_cast<size_t>(r)][0].push_back({static_cast<uint32_t>(100 * (f + 1)), static_cast<int16_t>(f * 20),
                                                       static_cast<int16_t>(r * 4), 20, 44, 2, 40});
    return restools::BuildAnimeRecord(rows);
}

// 12 rows x 1 column whose frames lie in bands of their own: frame f of row r at
// (f x 20, r x 4), 20 x 4, anchored at (2, 3).
restools::Bytes StripedFlagRecord() {
    std::vector<std::vector<std::vector<restools::AnimeRecordFrame>>> rows(12, std::vector<std::vector<restools::AnimeRecordFrame>>(1));
    for (int r = 0; r < 12; ++r)
        for (int f = 0; f < 3; ++f)
            rows[static_cast<size_t>(r)][0].push_back({static_cast<uint32_t>(100 * (f + 1)), static_cast<int16_t>(f * 20),
                                                       static_cast<int16_t>(r * 4), 20, 4, 2, 3});
    return restools::BuildAnimeRecord(rows);
}

// A font whose 'A' (12 x 24) and "あ" (24 x 24) are solid blocks.
std::vector<uint8_t> BlockFont() {
    std::vector<restools::FontSizeSource> sizes(1);
    sizes[0].cellWidth = 12;
    sizes[0].cellHeight = 24;
    sizes[0].bitsPerPixel = 8;
    sizes[0].glyphs['A'] = std::vector<uint8_t>(12 * 24, 255);
    sizes[0].glyphs[0x82A0] = std::vector<uint8_t>(24 * 24, 255);
    return restools::BuildBitmapFont(sizes);
}

class BattleFlagTest : public WidgetHarness {
protected:
    BattleFlagTest() { EXPECT_TRUE(LoadBitmapFontFromBytes(BlockFont())); }
    ~BattleFlagTest() override { UnloadBitmapFont(); }
    bool Start(const std::vector<restools::Image>& pictures, bool badRecord = false, bool striped = false) {
        images.AddResource(kBattleFlagPictures, restools::BuildTextureContainer(pictures));
        for (int k = 0; k < 3; ++k) {
            restools::Bytes r = striped ? StripedFlagRecord() : FlagRecord();
            if (badRecord && k == 2) r[8] = 0;  // no rows
            images.AddResource(kBattleFlagRecords + k, r);
        }
        return images.Start();
    }
    static std::vector<BattleFlagDescription> Forces(int n) {
        std::vector<BattleFlagDescription> d(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            d[static_cast<size_t>(i)].flagColour = 0xFF2828E8u;
            d[static_cast<size_t>(i)].nameColour = 0xFFB3B3B3u;
            d[static_cast<size_t>(i)].name[0] = static_cast<char>('A' + i % 26);
        }
        return d;
    }
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    BattleFlagSet set;
};

TEST_F(BattleFlagTest, BuildsBothSizesAndSwitches) {
    ASSERT_TRUE(Start(FlagPictures()));
    std::vector<BattleFlagDescription> forces = Forces(3);
    forces[1].name[0] = '\x82';  // "あ": a double-byte first character
    forces[1].name[1] = '\xA0';
    forces[2].name[0] = 0;  // an empty name prints nothing
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 3, &heap), 3);
    CompleteBattleFlags(set);  // every row, as an all-at-once print gives them
    ASSERT_NE(set.surfaces[0][0], nullptr);
    EXPECT_EQ(set.surfaces[0][0]->width, static_cast<int32_t>(kW0));
    EXPECT_EQ(set.surfaces[1][0]->width, static_cast<int32_t>(kW0 * 3 / 4));
    EXPECT_EQ(set.surfaces[1][0]->height, static_cast<int32_t>(kH0 * 3 / 4));
    // Column 0 lies outside the tint mask; column 40 inside; the last row is trimmed.
    EXPECT_EQ(*set.surfaces[0][2]->PixelAt(0, 10), 0xFF808080u);
    EXPECT_EQ(*set.surfaces[0][2]->PixelAt(40, 10), 0xFF000000u | (0x80u * 0x28 / 255) << 16 | (0x80u * 0x28 / 255) << 8 | (0x80u * 0xE8 / 255));
    EXPECT_EQ(*set.surfaces[0][2]->PixelAt(40, kH0 - 1), 0xFF808000u);
    // The names, centred on the cloth: a half-width 'A' prints one cell, "あ" two; the
    // empty name nothing. Count the printed pixels against the unnamed flag.
    int printed[3] = {};
    for (int f = 0; f < 3; ++f)
        for (int32_t y = 0; y < static_cast<int32_t>(kH0); ++y)
            for (int32_t x = 1; x < static_cast<int32_t>(kW0); ++x)
                printed[f] += *set.surfaces[0][static_cast<size_t>(f)]->PixelAt(x, y) != *set.surfaces[0][2]->PixelAt(x, y);
    EXPECT_GT(printed[0], 100);
    EXPECT_NEAR(printed[1], 2 * printed[0], printed[0] / 4);
    EXPECT_EQ(*set.surfaces[0][0]->PixelAt(static_cast<int32_t>(kW0 / 2), static_cast<int32_t>(kH0 / 2)) & 0xFFFFFFu,
              0xB3B3B3u);  // the name colour at the centre
    EXPECT_EQ(*set.surfaces[0][2]->PixelAt(static_cast<int32_t>(kW0 / 2), static_cast<int32_t>(kH0 / 2)),
              *set.surfaces[0][2]->PixelAt(40, 10));
    // Anchor placement, rows and animation.
    SetBattleFlagRow(set, 1, 0);  // direction 0: row 6
    SetBattleFlagPosition(set, 1, 300, 200);
    EXPECT_EQ(set.sprites[1].Rect().x, 298);
    EXPECT_EQ(set.sprites[1].Rect().y, 160);
    EXPECT_EQ(set.sprites[1].SourceRect().y, 24);
    AdvanceBattleFlag(set, 150, 1);
    EXPECT_EQ(set.sprites[1].SourceRect().x, 20);
    AdvanceBattleFlag(set, 150, 1);  // 300: the end of the row wraps to 0
    EXPECT_EQ(set.flags[1].time, 0u);
    EXPECT_EQ(set.sprites[1].SourceRect().x, 0);
    SetBattleFlagHeld(set, 1, true);
    AdvanceBattleFlag(set, 150, 1);
    EXPECT_EQ(set.flags[1].time, 0u);
    SetBattleFlagRow(set, 7, 3);    // beyond the count: ignored
    SetBattleFlagRow(set, 1, 12);   // no such direction: ignored
    EXPECT_EQ(set.flags[1].row, 6);
    // Sizes: the current one changes nothing; back and forth keeps hidden flags and alphas.
    set.sprites[0].SetVisible(false);
    SetBattleFlagAlpha(set, 2, 77);
    SwitchBattleFlagSize(set, 0);
    EXPECT_EQ(set.sprites[0].Surface(), set.surfaces[0][0]);
    SwitchBattleFlagSize(set, 1);
    EXPECT_EQ(set.sprites[0].Surface(), set.surfaces[1][0]);
    EXPECT_EQ(set.sprites[1].Rect().x, 300 - 1);  // the anchor scaled to 3/4
    SwitchBattleFlagSize(set, 0);
    EXPECT_FALSE(set.sprites[0].IsVisible());
    EXPECT_TRUE(set.sprites[1].IsVisible());
    EXPECT_EQ(set.sprites[2].Alpha(), 77);
    DestroyBattleFlags(set);
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(set.size, -1);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(BattleFlagTest, AtMostFortyFlags) {
    ASSERT_TRUE(Start(FlagPictures()));
    const std::vector<BattleFlagDescription> forces = Forces(41);
    EXPECT_EQ(BuildBattleFlagsFrom(set, 1, forces.data(), 41, &heap), 40);
    EXPECT_EQ(set.sprites[39].Surface(), set.surfaces[1][39]);
    DestroyBattleFlags(set);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(BattleFlagTest, RefusesDamagedPictures) {
    ASSERT_TRUE(Start(FlagPictures(2)));  // six surfaces
    const std::vector<BattleFlagDescription> forces = Forces(2);
    EXPECT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 2, &heap), 0);
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(BattleFlagTest, RefusesAPrintMapOfAnotherSize) {
    ASSERT_TRUE(Start(FlagPictures(3, true)));
    const std::vector<BattleFlagDescription> forces = Forces(2);
    EXPECT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 2, &heap), 0);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(BattleFlagTest, RefusesADamagedRecord) {
    ASSERT_TRUE(Start(FlagPictures(), true));
    const std::vector<BattleFlagDescription> forces = Forces(2);
    EXPECT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 2, &heap), 0);
    EXPECT_EQ(set.size, -1);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

// Pictures whose cloth differs at every pixel and between kinds, so a misplaced read shows.
std::vector<restools::Image> PatternedFlagPictures() {
    std::vector<restools::Image> pics = FlagPictures();
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t y = 0; y < kH0; ++y)
            for (uint32_t x = 0; x < kW0; ++x)
                pics[2 * k].At(x, y) = 0xFF000000u | (x * 4 + k * 16) << 16 | (y * 5) << 8 | ((x ^ y) * 3 & 0xFFu);
    return pics;
}

// The flag as the print of each pixel makes it (PrintFlagPixel over the name drawn alone),
// and its three-quarter copy.
void PrintReferenceFlag(const std::vector<restools::Image>& pics, const BattleFlagDescription& d, zngl::IMemoryAllocator& a,
                        CVexorSurface& full, CVexorSurface& small) {
    CVexorSurface name;
    ASSERT_TRUE(name.Create(kFlagNameSide, kFlagNameSide, &a));
    if (d.name[0]) {
        CTextArea area;
        area.InitOnSurface(&name);
        area.SetGlyphCell(12, 24);
        area.SetTextColours(0xFF303030u, 0xFF303030u);
        area.SetPosition((kFlagNameSide - area.MeasureText(d.name)) / 2, (kFlagNameSide - 24) / 2);
        area.DrawText(d.name);
    }
    auto plane = [](const restools::Image& i) {
        return FlagPlane{i.pixels.data(), static_cast<int32_t>(i.width), static_cast<int32_t>(i.height),
                         static_cast<int32_t>(i.width)};
    };
    const FlagPlane namePlane{name.pixels, kFlagNameSide, kFlagNameSide, name.pitch};
    const restools::Image& picture = pics[static_cast<size_t>(2 * d.pictureKind)];
    const restools::Image& map = pics[static_cast<size_t>(2 * d.pictureKind + 1)];
    ASSERT_TRUE(full.Create(static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height), &a));
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            *full.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)) =
                PrintFlagPixel(picture.At(x, y), map.At(x, y), plane(pics[6]), plane(pics[7]), namePlane, d.flagColour,
                               d.nameColour, d.pictureKind);
    ASSERT_TRUE(small.Create(full.width * 3 / 4, full.height * 3 / 4, &a));
    small.CopyScaled({0, 0, small.width, small.height}, &full, {0, 0, full.width, full.height});
}

// Pixels of the built flag that differ from the reference, both sizes.
int DifferingPixels(const BattleFlagSet& set, int flag, const CVexorSurface& full, const CVexorSurface& small) {
    int differ = 0;
    const CVexorSurface* built[2] = {set.surfaces[0][static_cast<size_t>(flag)], set.surfaces[1][static_cast<size_t>(flag)]};
    const CVexorSurface* ref[2] = {&full, &small};
    for (int k = 0; k < 2; ++k) {
        if (!built[k] || built[k]->width != ref[k]->width || built[k]->height != ref[k]->height) return -1;
        for (int32_t y = 0; y < ref[k]->height; ++y)
            for (int32_t x = 0; x < ref[k]->width; ++x) differ += *built[k]->PixelAt(x, y) != *ref[k]->PixelAt(x, y);
    }
    return differ;
}

TEST_F(BattleFlagTest, BuiltPixelsAreThePrintOfEveryPixelAlsoWhenBuiltAgain) {
    const std::vector<restools::Image> pics = PatternedFlagPictures();
    ASSERT_TRUE(Start(pics));
    testalloc::DirtyAllocator dirty{0xA5};
    std::vector<BattleFlagDescription> forces = Forces(4);
    for (int i = 0; i < 4; ++i) {
        forces[static_cast<size_t>(i)].pictureKind = i % 3;
        forces[static_cast<size_t>(i)].flagColour = 0xFF000000u | (0x2040E0u + 0x251709u * static_cast<uint32_t>(i));
        forces[static_cast<size_t>(i)].nameColour = i % 2 ? 0xFFB3B3B3u : 0xFF4B4B4Bu;
    }
    forces[1].name[0] = '\x82';  // "あ"
    forces[1].name[1] = '\xA0';
    forces[3].name[0] = 0;
    auto expectLikeTheReference = [&](int count) {
        CompleteBattleFlags(set);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            CVexorSurface full, small;
            PrintReferenceFlag(pics, forces[static_cast<size_t>(i)], heap, full, small);
            EXPECT_EQ(DifferingPixels(set, i, full, small), 0);
        }
    };
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 4, &dirty), 4);
    expectLikeTheReference(4);
    // Built again with other forces into the same set: the surfaces are kept and written
    // over whole, the pictures are not decoded again, the flag left over is freed.
    const CVexorSurface* kept = set.surfaces[1][2];
    const BattleFlagArt* art = set.art;
    std::swap(forces[0], forces[2]);
    forces[1].flagColour = 0xFF10E010u;
    ASSERT_EQ(BuildBattleFlagsFrom(set, 1, forces.data(), 3, &dirty), 3);
    EXPECT_EQ(set.surfaces[1][2], kept);
    EXPECT_EQ(set.art, art);
    EXPECT_EQ(set.surfaces[0][3], nullptr);
    EXPECT_EQ(set.surfaces[1][3], nullptr);
    EXPECT_EQ(set.sprites[0].Surface(), set.surfaces[1][0]);
    expectLikeTheReference(3);
    // The battle ends: the flags leave the screen, their surfaces and pictures stay in the
    // set, and the next battle's first build (other forces, one more flag) prints into them.
    const std::array<CVexorSurface*, 3> pooled{set.surfaces[0][0], set.surfaces[0][1], set.surfaces[1][2]};
    const size_t pooledBytes = dirty.GetUsedSize();
    RetireBattleFlags(set);
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(set.size, -1);
    EXPECT_EQ(set.sprites[0].Surface(), nullptr);
    EXPECT_EQ(set.surfaces[0][0], pooled[0]);
    EXPECT_EQ(set.art, art);
    EXPECT_EQ(dirty.GetUsedSize(), pooledBytes);
    SetBattleFlagRow(set, 0, 3);  // no flag to turn
    AdvanceBattleFlag(set, 16, 0);
    std::swap(forces[1], forces[2]);
    forces[0].flagColour = 0xFFE0E010u;
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 4, &dirty), 4);
    EXPECT_EQ(set.surfaces[0][0], pooled[0]);
    EXPECT_EQ(set.surfaces[0][1], pooled[1]);
    EXPECT_EQ(set.surfaces[1][2], pooled[2]);
    EXPECT_EQ(set.art, art);
    EXPECT_EQ(set.sprites[3].Surface(), set.surfaces[0][3]);
    expectLikeTheReference(4);
    // Without the decoded pictures the flags stay as built; the next build decodes again.
    ForgetBattleFlagArt(set);
    EXPECT_EQ(set.art, nullptr);
    EXPECT_EQ(set.count, 4);
    EXPECT_EQ(set.sprites[2].Surface(), set.surfaces[0][2]);
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 3, &dirty), 3);
    EXPECT_NE(set.art, nullptr);
    expectLikeTheReference(3);
    // Another allocator: everything is made anew from it.
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 3, &heap), 3);
    EXPECT_EQ(dirty.GetUsedSize(), 0u);
    expectLikeTheReference(3);
    DestroyBattleFlags(set);
    EXPECT_EQ(set.art, nullptr);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

// A build prints only the rows of the frames each flag shows first; every other row is
// printed when first shown, with the pixels of an all-at-once print, and the memory
// behind a row not shown yet is not written.
TEST_F(BattleFlagTest, RowsPrintedOnFirstUseEqualAnAllAtOncePrint) {
    const std::vector<restools::Image> pics = PatternedFlagPictures();
    ASSERT_TRUE(Start(pics, false, true));
    testalloc::DirtyAllocator dirty{0xA5};
    std::vector<BattleFlagDescription> forces = Forces(3);
    for (int i = 0; i < 3; ++i) {
        forces[static_cast<size_t>(i)].pictureKind = i;
        forces[static_cast<size_t>(i)].flagColour = 0xFF000000u | (0x2040E0u + 0x251709u * static_cast<uint32_t>(i));
    }
    forces[1].name[0] = '\x82';  // "あ"
    forces[1].name[1] = '\xA0';
    BattleFlagSet eager;
    ASSERT_EQ(BuildBattleFlagsFrom(eager, 0, forces.data(), 3, &dirty), 3);
    CompleteBattleFlags(eager);
    ASSERT_EQ(BuildBattleFlagsFrom(set, 0, forces.data(), 3, &dirty), 3);
    constexpr uint32_t kUnwritten = 0xA5A5A5A5u;
    // Rows y0..y1 - 1 of a size: how many pixels differ from the eager print, and how many
    // still hold the allocator's fill.
    auto count = [&](int flag, int size, int32_t y0, int32_t y1, int& differ, int& unwritten) {
        differ = unwritten = 0;
        const CVexorSurface* lazy = set.surfaces[static_cast<size_t>(size)][static_cast<size_t>(flag)];
        const CVexorSurface* ref = eager.surfaces[static_cast<size_t>(size)][static_cast<size_t>(flag)];
        for (int32_t y = std::max(0, y0); y < std::min(y1, ref->height); ++y)
            for (int32_t x = 0; x < ref->width; ++x) {
                differ += *lazy->PixelAt(x, y) != *ref->PixelAt(x, y);
                unwritten += *lazy->PixelAt(x, y) == kUnwritten;
            }
    };
    int differ = 0, unwritten = 0;
    // After the build: row 0 of the full size (frames at y 0-3, one row around) only.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        count(i, 0, 0, 5, differ, unwritten);
        EXPECT_EQ(differ, 0);
        count(i, 0, 5, static_cast<int32_t>(kH0), differ, unwritten);
        EXPECT_EQ(unwritten, static_cast<int>(kW0) * (static_cast<int>(kH0) - 5)) << "rows not shown are not written";
        count(i, 1, 0, static_cast<int32_t>(kH0 * 3 / 4), differ, unwritten);
        EXPECT_EQ(unwritten, static_cast<int>(kW0 * 3 / 4 * kH0 * 3 / 4)) << "the other size is not written";
    }
    // Every direction in both sizes, the three-quarter size first (its rows are scaled from
    // full-size rows not shown yet): the frames shown equal the eager print.
    for (int size : {1, 0}) {
        SwitchBattleFlagSize(set, size);
        for (int32_t direction = 0; direction < 12; ++direction)
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(testing::Message() << "size " << size << " direction " << direction << " flag " << i);
                SetBattleFlagRow(set, i, direction);
                SetBattleFlagPosition(set, i, 100, 100);
                const VxRect src = set.sprites[static_cast<size_t>(i)].SourceRect();
                EXPECT_EQ(set.sprites[static_cast<size_t>(i)].Surface(),
                          set.surfaces[static_cast<size_t>(size)][static_cast<size_t>(i)]);
                count(i, size, src.y - 1, src.y + src.h + 1, differ, unwritten);
                EXPECT_EQ(differ, 0);
            }
    }
    // Every row has been shown: the whole surfaces equal the eager print.
    for (int i = 0; i < 3; ++i)
        for (int size : {0, 1}) {
            count(i, size, 0, INT32_MAX, differ, unwritten);
            EXPECT_EQ(differ, 0) << "flag " << i << " size " << size;
        }
    // Dropping the pictures prints what is left first.
    ASSERT_EQ(BuildBattleFlagsFrom(set, 1, forces.data(), 3, &dirty), 3);
    ForgetBattleFlagArt(set);
    for (int i = 0; i < 3; ++i)
        for (int size : {0, 1}) {
            count(i, size, 0, INT32_MAX, differ, unwritten);
            EXPECT_EQ(differ, 0) << "flag " << i << " size " << size;
        }
    DestroyBattleFlags(eager);
    DestroyBattleFlags(set);
    EXPECT_EQ(dirty.GetUsedSize(), 0u);
}

}  // namespace

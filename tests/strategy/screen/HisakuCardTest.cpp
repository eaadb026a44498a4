// A secret plan's card from the sample pictures: the plan's own picture inside the frame,
// the duration only for plans that have one, the scaled copy into the target, and no card
// at all for an id that names no plan.
#include <cstring>
#include <set>
#include <string>

#include "data/RuleTables.h"
#include "graphics/Surface.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePlanNames.h"
#include "tools/resources/SamplePlanPictures.h"
#include "tools/world/SampleText.h"
#include "tools/world/WorldTables.h"

namespace {

constexpr uint32_t kBackground = 0xFF102030u;

class HisakuCardTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        // Sizes 0 and 1 with solid digits, so the duration leaves ink where it is drawn.
        std::vector<restools::FontSizeSource> sizes(2);
        for (auto& s : sizes) {
            s.bitsPerPixel = 1;
            for (uint16_t c = '0'; c <= '9'; ++c) s.glyphs[c] = std::vector<uint8_t>(std::size_t{s.cellWidth} * s.cellHeight, 255);
        }
        sizes[1].cellWidth = 12, sizes[1].cellHeight = 24;
        for (uint16_t c = '0'; c <= '9'; ++c) sizes[1].glyphs[c] = std::vector<uint8_t>(12 * 24, 255);
        ASSERT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(sizes)));
        ASSERT_TRUE(target.Create(400, 400, &zngl::GetDefaultAllocator()));
        target.FillRect({0, 0, 400, 400}, kBackground, 0);
    }
    void TearDown() override {
        UnloadBitmapFont();
        MainScreenWorld::TearDown();
    }
    CHisaku& Plan(int id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    // Whether the target's rectangle at (x, y) shows the plan picture's pixels from (px, py).
    bool ShowsPicture(const restools::Image& picture, int32_t x, int32_t y, uint32_t px, uint32_t py, uint32_t w,
                      uint32_t h) {
        for (uint32_t yy = 0; yy < h; ++yy)
            for (uint32_t xx = 0; xx < w; ++xx)
                if (*target.PixelAt(x + static_cast<int32_t>(xx), y + static_cast<int32_t>(yy)) != picture.At(px + xx, py + yy))
                    return false;
        return true;
    }
    CVexorSurface target;
};

// Whether a description drawn as the card draws it (font size 0, style 0, in the card's box)
// is drawn whole: the text layout stops at the first character that does not fit.
bool FitsTheDescriptionBox(const std::string& sjis) {
    CVexorSurface card;
    if (!card.Create(kHisakuCardWidth, kHisakuCardHeight, &zngl::GetDefaultAllocator())) return false;
    CTextArea area;
    area.InitOnSurface(&card);
    area.SetClipRect(kHisakuCardDescription);
    area.SetFontSize(0);
    area.ApplyTextStyle(0);
    const char* end = area.DrawText(sjis.c_str());
    return end && *end == 0;
}

TEST_F(HisakuCardTest, TheCardShowsThePlansOwnPictureInsideItsFrame) {
    for (int plan : {0, 17, 59}) {
        SCOPED_TRACE(plan);
        target.FillRect({0, 0, 400, 400}, kBackground, 0);
        ASSERT_EQ(DrawHisakuCard(*db, plan, &target, {20, 30, kHisakuCardWidth, kHisakuCardHeight}), 1);
        const restools::Image picture = restools::DrawSamplePlanPicture(static_cast<uint32_t>(plan));
        // The picture lies at (3, 3) in the card, uncovered above the name.
        EXPECT_TRUE(ShowsPicture(picture, 23, 33, 0, 0, 240, 236));
        // The frame's corner and the description's band are the card's, not the background.
        EXPECT_NE(*target.PixelAt(20, 30), kBackground);
        EXPECT_NE(*target.PixelAt(20 + 100, 30 + 300), kBackground);
        // Nothing outside the rectangle is touched.
        EXPECT_EQ(*target.PixelAt(19, 30), kBackground);
        EXPECT_EQ(*target.PixelAt(20 + kHisakuCardWidth, 30), kBackground);
        EXPECT_EQ(*target.PixelAt(20, 30 + kHisakuCardHeight), kBackground);
    }
    // Two plans' cards differ.
    CVexorSurface other;
    ASSERT_TRUE(other.Create(400, 400, &zngl::GetDefaultAllocator()));
    ASSERT_EQ(DrawHisakuCard(*db, 1, &other, {20, 30, kHisakuCardWidth, kHisakuCardHeight}), 1);
    ASSERT_EQ(DrawHisakuCard(*db, 2, &target, {20, 30, kHisakuCardWidth, kHisakuCardHeight}), 1);
    EXPECT_NE(std::memcmp(other.PixelAt(0, 100), target.PixelAt(0, 100), 400 * 4), 0);
}

// Every plan of the sample world says on its card what it does: its own description for a
// plan our rules give an effect, one shared sentence for the names they give none, and each
// drawn whole in the card's description box.
TEST_F(HisakuCardTest, EveryPlansDescriptionSaysWhatItDoesAndFitsItsBox) {
    // The layout check itself: two lines of eleven full-width characters fit, one more does not.
    struct Case {
        const char* utf8;
        bool fits;
    };
    for (const Case& c : {Case{"あいうえおかきくけこさしすせそたちつてとなに", true},
                          Case{"あいうえおかきくけこさしすせそたちつてとなにぬ", false},
                          Case{"あいうえお\nかきくけこ", true}, Case{"あ\nい\nう", false}}) {
        SCOPED_TRACE(c.utf8);
        const std::string text = world::SampleSjis(c.utf8);
        EXPECT_EQ(FitsTheDescriptionBox(text), c.fits);
    }
    const std::string noEffect = std::string(Plan(25).GetText(HisakuField::description));
    std::set<std::string> seen;
    for (int plan = 0; plan < kHisakuPlanCount; ++plan) {
        SCOPED_TRACE(plan);
        const std::string text(Plan(plan).GetText(HisakuField::description));
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(FitsTheDescriptionBox(text)) << "the description is cut";
        const bool effect = restools::SamplePlanKindOf(static_cast<uint32_t>(plan)) != restools::SamplePlanKind::NoEffect;
        if (effect) {
            EXPECT_NE(text, noEffect);
            EXPECT_TRUE(seen.insert(text).second) << "two plans share a description";
        } else {
            EXPECT_EQ(text, noEffect);
        }
        // The kinds the pictures are coloured by agree with the world's battle plans.
        EXPECT_EQ(restools::SamplePlanKindOf(static_cast<uint32_t>(plan)) == restools::SamplePlanKind::Battle,
                  IsWorldBattlePlan(plan));
        // The names are the shared table's.
        EXPECT_EQ(std::string(Plan(plan).GetText(HisakuField::name)),
                  world::SampleSjis(restools::kSamplePlanNames[static_cast<std::size_t>(plan)]));
    }
    // The plan that brings talent says so; the plans that work on a battlefield say where.
    EXPECT_NE(std::string(Plan(0).GetText(HisakuField::description)).find(world::SampleSjis("人材")), std::string::npos);
    EXPECT_NE(std::string(Plan(11).GetText(HisakuField::description)).find(world::SampleSjis("戦場")), std::string::npos);
}

TEST_F(HisakuCardTest, ThePlansWithoutDurationShowNone) {
    // The duration's digits lie in (213, 246, 20, 20) of the card, over the picture.
    const restools::Image picture = restools::DrawSamplePlanPicture(4);
    Plan(4).Set(HisakuField::duration, 5);
    Plan(4).Set(HisakuField::hisakuCategory, 1);
    ASSERT_EQ(DrawHisakuCard(*db, 4, &target, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 1);
    EXPECT_FALSE(ShowsPicture(picture, 213, 246, 210, 243, 20, 20)) << "a kind-1 plan shows its duration";
    Plan(4).Set(HisakuField::hisakuCategory, 2);
    ASSERT_EQ(Plan(4).Get(HisakuField::hisakuCategory), 2);
    target.FillRect({0, 0, 400, 400}, kBackground, 0);
    ASSERT_EQ(DrawHisakuCard(*db, 4, &target, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 1);
    EXPECT_TRUE(ShowsPicture(picture, 213, 246, 210, 243, 20, 20)) << "a kind-2 plan shows none";
}

TEST_F(HisakuCardTest, ASmallerRectangleGetsTheCardScaled) {
    ASSERT_EQ(DrawHisakuCard(*db, 9, &target, {10, 10, 123, 165}), 1);
    EXPECT_NE(*target.PixelAt(10 + 60, 10 + 40), kBackground);
    EXPECT_NE(*target.PixelAt(10 + 122, 10 + 164), kBackground);
    EXPECT_EQ(*target.PixelAt(10 + 123, 10 + 40), kBackground);
    EXPECT_EQ(*target.PixelAt(10 + 60, 10 + 165), kBackground);
}

TEST_F(HisakuCardTest, AnIdThatNamesNoPlanDrawsNothing) {
    db->GetHisakuElement().SetCount(30);
    for (int plan : {-1, 30, 59, 60, 255}) {
        SCOPED_TRACE(plan);
        EXPECT_EQ(DrawHisakuCard(*db, plan, &target, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 0);
        EXPECT_EQ(*target.PixelAt(100, 100), kBackground);
        EXPECT_EQ(*target.PixelAt(0, 0), kBackground);
    }
    EXPECT_EQ(DrawHisakuCard(*db, 3, nullptr, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 0);
}

TEST_F(HisakuCardTest, TheCardLeavesTheImageSetsAsItFoundThem) {
    LoadImageSet(53);
    const int held53 = GetImageSetRefCount(53);
    ASSERT_EQ(DrawHisakuCard(*db, 5, &target, {0, 0, kHisakuCardWidth, kHisakuCardHeight}), 1);
    EXPECT_EQ(GetImageSetRefCount(53), held53);
    EXPECT_EQ(GetImageSetRefCount(kHisakuPictureSet), 0);
    ReleaseImageSet(53);
}

}  // namespace

// The tooltip balloon: sizes, placement on each side and at the screen's edges, refresh
// that draws only on change, the text cut and the buttons' seam.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/BitmapFont.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/BalloonCards.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr uint32_t kFrame = 0xFF3060A0u;
constexpr uint32_t kPlayerMark = 0xFFE0C040u;

class BalloonTest : public WidgetHarness {
protected:
    void SetUp() override {
        std::vector<restools::Image> frame(9, SolidPicture(8, 8, kFrame));
        images_.AddSet(79, 774, std::move(frame));
        // The cards' marker frames, description box and ability icons.
        images_.AddSet(38, 542, std::vector<restools::Image>(9, SolidPicture(6, 6, 0xFF2020C0u)));
        images_.AddSet(42, 578, std::vector<restools::Image>(9, SolidPicture(6, 6, 0xFF20C020u)));
        images_.AddSet(52, 642, std::vector<restools::Image>(9, SolidPicture(6, 6, 0xFF204020u)));
        images_.AddSet(99, 1505, std::vector<restools::Image>(3, SolidPicture(24, 24, 0xFFC02020u)));
        images_.AddSet(85, 1086, std::vector<restools::Image>(1, SolidPicture(48, 24, kPlayerMark)));
        ASSERT_TRUE(images_.Start());
        // A font whose printable characters are solid cells.
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        for (int c = 33; c < 127; ++c) size.glyphs[c] = std::vector<uint8_t>(200, 255);
        ASSERT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
        ASSERT_TRUE(CreateBalloonInfo(holder_, nullptr));
    }
    void TearDown() override {
        UnloadBitmapFont();
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(holder_);
    }
    CBalloonInfo& B() { return *holder_.balloon; }

    WidgetImageFolder images_;
    BalloonHolder holder_;
};

}  // namespace

TEST(BalloonSizes, EveryKind) {
    const struct {
        int32_t kind, w, h;
    } cases[] = {{0, 376, 128}, {1, 376, 152}, {2, 324, 200}, {8, 249, 44},  {12, 438, 120},
                 {16, 226, 44}, {17, 324, 266}, {18, 244, 340}, {19, 266, 65}, {20, 508, 132},
                 {26, 306, 138}, {28, 0, 0},     {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(BalloonKindSize(c.kind).w, c.w) << c.kind;
        EXPECT_EQ(BalloonKindSize(c.kind).h, c.h) << c.kind;
    }
    EXPECT_EQ(BalloonTextSize("abc").w, 54);
    EXPECT_EQ(BalloonTextSize("\x8C\x88\x92\xE8").w, 24 + 10 * 4);  // two double-byte characters: 4 cells
    EXPECT_EQ(BalloonTextSize("").h, 44);
}

TEST_F(BalloonTest, PlacesOnEachSideAndStaysOnScreen) {
    B().SetTargetRect(400, 300, 100, 40);
    B().SetGap(5, 6);
    const BalloonSize s{200, 44};
    const struct {
        int32_t side, x, y;
    } cases[] = {
        {0, 400 + 5 + (100 - 200) / 2, 300 - 6 - 44 - 2},
        {1, 400 + 5 + (100 - 200) / 2, 300 + 40 + 6 + 2},
        {2, 400 - 5 - 2 - 200, 300 + 6 + (40 - 44) / 2},
        {3, 400 + 100 + 5 + 2, 300 + 6 + (40 - 44) / 2},
    };
    for (const auto& c : cases) {
        B().SetSide(c.side);
        const VxPoint p = B().Place(s, kW, kH);
        EXPECT_EQ(p.x, c.x) << c.side;
        EXPECT_EQ(p.y, c.y) << c.side;
    }
    // At the right edge the balloon's right edge meets the screen's; at the top it stays at 0.
    B().SetTargetRect(1000, 2, 20, 20);
    B().SetSide(3);
    EXPECT_EQ(B().Place(s, kW, kH).x, kW - 200);
    B().SetSide(0);
    EXPECT_EQ(B().Place(s, kW, kH).y, 0);
    B().SetTargetRect(-300, 560, 20, 20);
    B().SetSide(1);
    EXPECT_EQ(B().Place(s, kW, kH).x, 0);
    EXPECT_EQ(B().Place(s, kW, kH).y, kH - 44);
}

TEST_F(BalloonTest, AFlippedBalloonHangsDownFromItsTargetsTopUntilTheFlagIsCleared) {
    B().SetTargetRect(400, 100, 100, 40);
    B().SetGap(0, 0);
    B().SetSide(0);
    const BalloonSize s{200, 44};
    B().SetFlipped(true, 64);
    EXPECT_TRUE(B().IsFlipped());
    EXPECT_EQ(B().Place(s, kW, kH).y, 100 + 64);
    EXPECT_EQ(B().Place(s, kW, kH).x, 400 + (100 - 200) / 2);
    // The flag only turns the balloon above its target: the other sides stand as they do.
    B().SetSide(1);
    EXPECT_EQ(B().Place(s, kW, kH).y, 100 + 40 + 2);
    B().SetSide(0);
    B().SetFlipped(false, 64);
    EXPECT_FALSE(B().IsFlipped());
    EXPECT_EQ(B().Place(s, kW, kH).y, 100 - 44 - 2);
}

TEST_F(BalloonTest, RefreshDrawsOnlyOnChange) {
    B().SetTargetRect(100, 100, 50, 20);
    B().SetKind(0);
    B().Refresh();
    EXPECT_EQ(B().DrawCount(), 1);
    EXPECT_EQ(B().CurrentSize().w, 376);
    B().SetTargetRect(200, 100, 50, 20);
    B().Refresh();  // unchanged: only moves
    EXPECT_EQ(B().DrawCount(), 1);
    EXPECT_EQ(B().Rect().x, 200 + (50 - 376) / 2 < 0 ? 0 : 200 + (50 - 376) / 2);
    int subject = 0;
    B().SetSubject(&subject, 1);
    B().Refresh();
    EXPECT_EQ(B().DrawCount(), 2);
    B().MarkDirty();
    B().Refresh();
    EXPECT_EQ(B().DrawCount(), 3);
    B().ShowText("abc");
    B().ShowText("abc");
    EXPECT_EQ(B().DrawCount(), 4);
    B().ShowText("abd");
    EXPECT_EQ(B().DrawCount(), 5);
    // Kind -1 clears the content.
    B().SetKind(-1);
    B().Refresh();
    EXPECT_EQ(B().CurrentSize().w, 0);
    EXPECT_EQ(*B().ContentSurface()->PixelAt(2, 2), 0u);
}

TEST_F(BalloonTest, TextKeepsTwentyBytesAndWholeCharacters) {
    B().ShowText("abcdefghijklmnopqrstuvwxy");  // 25 characters
    EXPECT_STREQ(B().Text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(B().Kind(), kBalloonTextKind);
    // A double-byte character across byte 20 is dropped whole.
    std::string t(19, 'a');
    t += "\x8C\x88";
    B().ShowText(t.c_str());
    EXPECT_EQ(std::strlen(B().Text()), 19u);
    B().ShowText(nullptr);
    EXPECT_STREQ(B().Text(), "");
}

TEST_F(BalloonTest, ButtonsRaiseAndHideTheBalloon) {
    InstallBalloonHooks(&holder_);
    ShowTooltipBalloon({300, 200, 80, 30}, {0, 4}, 0, "hint");
    EXPECT_TRUE(B().IsVisible());
    EXPECT_EQ(B().Kind(), kBalloonTextKind);
    EXPECT_STREQ(B().Text(), "hint");
    Step();
    // The frame's colour is shown inside the balloon's rectangle.
    const VxRect r = B().Rect();
    EXPECT_TRUE(PixelIs(r.x + r.w / 2, r.y + 2, kFrame));
    HideTooltipBalloon();
    EXPECT_FALSE(B().IsVisible());
}

namespace {

// A source that fills every card with more than it can hold.
class FullCards : public IBalloonCardSource {
public:
    bool FillCard(int32_t kind, const std::array<const void*, 3>&, BalloonCard& card) override {
        card.title = "Title of kind " + std::to_string(kind);
        for (int i = 0; i < 12; ++i) card.values.push_back({"Label", "Value " + std::to_string(i), i % 4 == 0 ? 3 : 0});
        for (int i = 0; i < 20; ++i) card.tags.push_back({"Tag", i % 2 ? '&' : '*'});
        card.description = std::string(400, 'W');
        card.icons = {1505, 1506, 1507};
        card.tall = kind == 16;
        card.small = kind == 19;
        ++fills;
        return true;
    }
    int fills = 0;
};

}  // namespace

TEST(BalloonCardText, OnlyTheFirstPercentDTakesTheNumber) {
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"plus %d%%", "plus 373%"}, {"%d and %d", "373 and %d"}, {"%s here", "%s here"},
        {"100%", "100%"},           {"%%d", "%d"},                {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SubstituteCardNumber(c.text, 373), c.want) << c.text;
    EXPECT_EQ(SubstituteCardNumber(nullptr, 1), "");
}

TEST_F(BalloonTest, EveryKindDrawsWithinItsOwnSize) {
    FullCards source;
    IBalloonCardSource* previous = SetBalloonCardSource(&source);
    CVexorSurface* s = B().ContentSurface();
    ASSERT_NE(s, nullptr);
    for (int32_t kind = 0; kind < kBalloonTextKind; ++kind) {
        B().SetKind(kind);
        B().SetTargetRect(300, 200, 40, 20);
        B().Refresh();
        BalloonSize want = BalloonKindSize(kind);
        if (kind == 16) want.h += 24;  // the tall card
        if (kind == 19) want = BalloonKindSize(8);  // the small card
        EXPECT_EQ(B().CurrentSize().w, want.w) << kind;
        EXPECT_EQ(B().CurrentSize().h, want.h) << kind;
        int outside = 0, inside = 0;
        for (int32_t y = 0; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x) {
                const bool in = x < want.w && y < want.h;
                const bool drawn = (*s->PixelAt(x, y) >> 24) != 0;
                if (!in && drawn) ++outside;
                if (in && drawn) ++inside;
            }
        EXPECT_EQ(outside, 0) << "kind " << kind << " drew outside its size";
        EXPECT_GT(inside, want.w * want.h / 2) << "kind " << kind;
    }
    EXPECT_EQ(source.fills, kBalloonTextKind);
    SetBalloonCardSource(previous);
}

namespace {

// The mark's colour after the sample picture's decode and scaling (within 2 per channel).
bool NearMark(uint32_t p) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((kPlayerMark >> shift) & 0xFF);
        if (a - b > 2 || b - a > 2) return false;
    }
    return true;
}

// A card with the player officer's mark where the source puts it, or without it.
class MarkCards : public IBalloonCardSource {
public:
    bool FillCard(int32_t, const std::array<const void*, 3>&, BalloonCard& card) override {
        card.title = "City";
        card.playerMark = mark;
        return true;
    }
    BalloonCard::Mark mark;
};

}  // namespace

TEST_F(BalloonTest, PlayerOfficerMarkIsDrawnWhereTheCardPutsItWithItsSetHeldOnlyWhileDrawing) {
    MarkCards source;
    IBalloonCardSource* previous = SetBalloonCardSource(&source);
    CVexorSurface* s = B().ContentSurface();
    const struct {
        int32_t kind;
        BalloonCard::Mark mark;
    } cases[] = {{8, {189, 10, 48, 24}}, {19, {206, 6, 48, 28}}, {8, {}}};
    for (const auto& c : cases) {
        source.mark = c.mark;
        B().SetKind(c.kind);
        B().SetSubject(c.mark.w ? &source : nullptr, 0);  // another subject: drawn again
        B().SetTargetRect(300, 200, 40, 20);
        B().Refresh();
        int marked = 0;
        for (int32_t y = 0; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x) {
                if (!NearMark(*s->PixelAt(x, y))) continue;
                ++marked;
                EXPECT_TRUE(x >= c.mark.x && x < c.mark.x + c.mark.w && y >= c.mark.y && y < c.mark.y + c.mark.h)
                    << "kind " << c.kind << " (" << x << ", " << y << ")";
            }
        EXPECT_EQ(marked, c.mark.w * c.mark.h) << "kind " << c.kind;
        EXPECT_EQ(GetImageSetRefCount(85), 0) << "set 85 is held only while the mark is drawn";
    }
    SetBalloonCardSource(previous);
}

namespace {

constexpr uint32_t kTagFrame = 0xFF2020C0u;  // the frame of marker '&'

// An officer card with four short values and twelve skills, and a one-line city card
// with one value.
class PackedCards : public IBalloonCardSource {
public:
    bool FillCard(int32_t kind, const std::array<const void*, 3>&, BalloonCard& card) override {
        card.title = kind == 0 ? "Officer" : "City";
        if (kind == 0) {
            for (const char* label : {"AB", "CD", "EF", "GH"}) card.values.push_back({label, "104", 0});
            for (int i = 0; i < 12; ++i) card.tags.push_back({"", '&'});
        } else {
            card.values.push_back({"", "District", 0});
        }
        return true;
    }
};

}  // namespace

// A card shows all it carries that its size can hold: the officer card's twelve skills in
// two rows of six below the four values, the city card's value on its one line.
TEST_F(BalloonTest, CardsShowEveryValueAndTagTheirSizeHolds) {
    PackedCards source;
    IBalloonCardSource* previous = SetBalloonCardSource(&source);
    CVexorSurface* s = B().ContentSurface();
    B().SetTargetRect(300, 200, 40, 20);
    B().SetKind(0);
    B().Refresh();
    int tag = 0, text = 0;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) {
            const uint32_t p = *s->PixelAt(x, y);
            if (ColourNear(p, kTagFrame)) ++tag;
            else if ((p >> 24) != 0 && !ColourNear(p, kFrame)) ++text;
        }
    EXPECT_EQ(tag, 12 * 60 * 28) << "every skill's whole frame";
    // The title (7 characters) and four values (2 + 3 characters), 10 x 20 pixels each at least.
    EXPECT_GE(text, (7 + 4 * 5) * 200);
    B().SetKind(8);
    B().Refresh();
    const BalloonSize size = BalloonKindSize(8);
    int value = 0;
    for (int32_t y = 0; y < size.h; ++y)
        for (int32_t x = 12 + 40; x < size.w; ++x) value += !ColourNear(*s->PixelAt(x, y), kFrame);
    EXPECT_EQ(value, 8 * 200) << "the value beside the title";
    SetBalloonCardSource(previous);
}

// An online card's balloon: kinds 20 and 21 only, always above the target, refreshed.
TEST_F(BalloonTest, OnlineCardsStandAboveTheTarget) {
    const int card = 0;
    B().SetSide(3);
    B().SetTargetRect(600, 400, 40, 20);
    const int32_t before = B().DrawCount();
    B().ShowOnlineCard(20, &card);
    EXPECT_EQ(B().Kind(), 20);
    EXPECT_EQ(B().DrawCount(), before + 1) << "refreshed";
    const BalloonSize size = BalloonKindSize(20);
    EXPECT_EQ(B().Rect().y, 400 - size.h - 2) << "side 0: above the target";
    EXPECT_EQ(B().Rect().x, 600 + (40 - size.w) / 2);
    B().ShowOnlineCard(21, &card);
    EXPECT_EQ(B().Kind(), 21);
    B().ShowOnlineCard(5, &card);
    EXPECT_EQ(B().Kind(), 21) << "other kinds are ignored";
}

namespace {

// A design card whose first value is too wide for half the card beside a short one.
class WideValueCard : public IBalloonCardSource {
public:
    bool FillCard(int32_t, const std::array<const void*, 3>&, BalloonCard& card) override {
        card.title = "T";
        card.values.push_back({"ABCDEFGH", "WXYZ", 0});
        card.values.push_back({"IJKL", "540", 0});
        return true;
    }
};

}  // namespace

// A value wider than its column takes the card's whole width on a row of its own: every
// caption and text is drawn whole, none cut off by the column beside it.
TEST_F(BalloonTest, AValueTooWideForItsColumnTakesARowOfItsOwn) {
    WideValueCard source;
    IBalloonCardSource* previous = SetBalloonCardSource(&source);
    CVexorSurface* s = B().ContentSurface();
    B().SetTargetRect(300, 200, 40, 20);
    B().SetKind(18);
    B().Refresh();
    int text = 0;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) {
            const uint32_t p = *s->PixelAt(x, y);
            if ((p >> 24) != 0 && !ColourNear(p, kFrame)) ++text;
        }
    // The title (1 character), the captions (8 + 4) and the texts (4 + 3): 200 pixels each
    // at least (the captions' style adds its shadow).
    EXPECT_GE(text, (1 + 8 + 4 + 4 + 3) * 200);
    SetBalloonCardSource(previous);
}

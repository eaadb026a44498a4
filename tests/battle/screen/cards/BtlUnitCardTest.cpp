// The battle unit card on the headless display: its pictures where they
// belong, the tactic panel's level digits and fill, troops or morale, the
// blink, the withdrawal shade, the second troop icon and the drag button
// driven through the input queue.
#include <memory>
#include <vector>

#include "battle/screen/cards/BtlUnitCard.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"
#include "tests/ui/WidgetHarness.h"

namespace battle::screen::test {
namespace {

constexpr uint32_t kPlate = 0xFF204060u, kFramePic = 0xFF808000u, kBannerPic = 0xFFC00000u;
constexpr uint32_t kTactic0 = 0xFF102030u, kTactic1 = 0xFF203040u, kTactic2 = 0xFF304050u, kTactic3 = 0xFF405060u;
constexpr uint32_t kIconPic = 0xFFE0E0E0u;
constexpr uint32_t kFacePic = 0xFF60A040u;

// Digit d of every font is filled with red = 10 + d.
restools::Bytes DigitFonts() {
    std::vector<restools::Image> fonts;
    for (int f = 0; f < kDigitFontCount; ++f) {
        const VxPoint cell = kDigitFontCells[f];
        const uint32_t w = static_cast<uint32_t>(cell.x * 10);
        restools::Image img(w, static_cast<uint32_t>(cell.y));
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < w; ++x) img.At(x, y) = 0xFF000000u | (10u + x / static_cast<uint32_t>(cell.x)) << 16;
        fonts.push_back(std::move(img));
    }
    return restools::BuildTextureContainer(fonts);
}

// The troop sheet: every cell of troop class column c filled with green = 100 + c.
restools::Image TroopSheet() {
    restools::Image img(360, 80);
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 360; ++x) img.At(x, y) = 0xFF000000u | (100u + x / 20) << 8;
    return img;
}

class BtlUnitCardTest : public WidgetHarness {
protected:
    void SetUp() override {
        WidgetHarness::SetUp();
        display_.SetTopView(&root);
        ReleaseDigitFonts();
        folder = std::make_unique<WidgetImageFolder>();
        std::vector<restools::Image> low;
        for (int32_t id = 2801; id <= 2961; ++id) {
            if (id >= 2801 && id <= 2804) {
                const uint32_t c[4] = {kTactic0, kTactic1, kTactic2, kTactic3};
                low.push_back(SolidPicture(64, 40, c[id - 2801]));
            } else if (id == kCardFrame) {
                low.push_back(SolidPicture(21, 21, kFramePic));
            } else if (id == kCardBackground) {
                low.push_back(SolidPicture(56, 72, kPlate));
            } else if (id >= 2958) {
                low.push_back(SolidPicture(10, 28, kBannerPic + static_cast<uint32_t>(id - 2958)));
            } else {
                low.push_back(SolidPicture(1, 1, 0));
            }
        }
        folder->AddSet(157, 2801, std::move(low));
        std::vector<restools::Image> high;
        for (int32_t id = 3855; id <= 3868; ++id)
            high.push_back(id == 3855 ? TroopSheet() : id == 3868 ? SolidPicture(320, 1024, kIconPic) : SolidPicture(1, 1, 0));
        folder->AddSet(196, 3855, std::move(high));
        folder->AddResource(kDigitFontResource, DigitFonts());
        ASSERT_TRUE(folder->Start());
        ASSERT_EQ(LoadImageSet(157), 1);
        ASSERT_EQ(LoadImageSet(196), 1);
        ASSERT_EQ(LoadDigitFonts(&heap), 1);
        face = NewSurface(&heap);
        ASSERT_TRUE(face->Create(48, 60, &heap));
        face->FillRect({0, 0, 48, 60}, kFacePic, 0);
    }
    void TearDown() override {
        card.reset();
        DeleteSurface(face);
        ReleaseDigitFonts();
        ReleaseImageSet(157);
        ReleaseImageSet(196);
        display_.SetTopView(nullptr);
        WidgetHarness::TearDown();
    }
    CardUnit Unit() const {
        CardUnit u;
        u.unit = 3;
        u.troops = 4321;
        u.morale = 80;
        u.tacticId = 37;  // column 1, row 5
        u.tacticWord = 123;
        u.troopClass = 2;
        u.secondTroopClass = 5;
        u.playerSlot = true;
        return u;
    }
    CardScene Scene() const {
        CardScene s;
        s.playerCommands = true;
        s.canUseTactic = true;
        s.frameMs = 0;
        return s;
    }
    void Make(bool tactics = true) {
        card = std::make_unique<BtlUnitCard>();
        ASSERT_TRUE(card->Create(Unit(), 0, &root, &heap, 20, 20, face, tactics));
        card->Show(true);
    }
    static std::string Shown(const CDigitStrip& s) {
        std::string out;
        for (int i = 0; i < s.Count(); ++i) {
            const CVexorSprite* d = s.Digit(i);
            out += d->IsVisible() ? static_cast<char>('0' + d->SourceRect().x / d->SourceRect().w) : '.';
        }
        return out;
    }
    zngl::CHeapAllocator heap;
    CView root{{0, 0, 640, 480}, 0, nullptr, nullptr};
    std::unique_ptr<WidgetImageFolder> folder;
    std::unique_ptr<BtlUnitCard> card;
    CVexorSurface* face = nullptr;
};

TEST_F(BtlUnitCardTest, ACardWithoutAUnitDoesNothing) {
    const size_t before = heap.GetUsedSize();
    BtlUnitCard c;
    CardUnit none = Unit();
    none.unit = -1;
    EXPECT_FALSE(c.Create(none, 0, nullptr, &heap, 0, 0, face, true));
    EXPECT_EQ(heap.GetUsedSize(), before);
    EXPECT_EQ(c.Background(), nullptr);
    c.Move(5, 5);
    c.Show(true);
    c.DrawTactic(3, 50);
    c.FillTactic(3, 100);
    EXPECT_TRUE(c.Update(Unit(), Scene()));
    EXPECT_FALSE(c.Shown());
    EXPECT_EQ(c.Position().x, 0);
    EXPECT_EQ(c.FillTimer(), 0);
}

TEST_F(BtlUnitCardTest, ThePicturesStandWhereTheCardPutsThem) {
    Make();
    card->Update(Unit(), Scene());
    Step();
    EXPECT_TRUE(PixelIs(22, 80, kPlate));        // the plate below the banner, left of the face
    EXPECT_TRUE(PixelIs(24, 30, kBannerPic));    // the side banner of colour 0
    EXPECT_TRUE(PixelIs(40, 50, kFacePic));      // the face on the button
    EXPECT_TRUE(PixelIs(66, 31, 0xFF006500u));   // troop class 2's icon (column 1 of the sheet)
    EXPECT_TRUE(PixelIs(55, 20, kFramePic));     // the frame's edge left of the icon
    EXPECT_EQ(Shown(card->FirstDisplay()), ".4321");
    // The tactic panel below the card, the icon at (12, 4) in it.
    EXPECT_TRUE(PixelIs(18, 88, kTactic2));
    // Moving the card takes every picture along.
    card->Move(200, 100);
    Step();
    EXPECT_TRUE(PixelIs(202, 160, kPlate));
    EXPECT_TRUE(PixelIs(220, 130, kFacePic));
    EXPECT_FALSE(PixelIs(40, 50, kFacePic));
}

TEST_F(BtlUnitCardTest, LevelsOfTenOrMoreDrawTwoDigits) {
    Make();
    auto lit = [&](int32_t picture, int32_t x, int32_t y) {
        return *card->TacticPicture(picture)->PixelAt(x, y) == 0xFFF8F0D8u;
    };
    card->DrawTactic(37, 123);  // level 12
    // "1": only the right bars; "2": the top bar.
    EXPECT_TRUE(lit(0, 48, kCardLevelRow + 11));
    EXPECT_FALSE(lit(0, 44, kCardLevelRow + 10));
    EXPECT_TRUE(lit(0, 50, kCardLevelRow + 10));
    card->DrawTactic(37, 57);   // level 5: one digit at 48
    EXPECT_TRUE(lit(0, 48, kCardLevelRow + 10));
    EXPECT_FALSE(lit(0, 54, kCardLevelRow + 10));  // nothing at the units' place
    EXPECT_FALSE(lit(0, 44, kCardLevelRow + 10));
    // The icon over every picture, darkened on the unusable ones.
    const uint32_t bright = *card->TacticPicture(0)->PixelAt(20, 10);
    const uint32_t dim = *card->TacticPicture(4)->PixelAt(20, 10);
    EXPECT_TRUE(ColourNear(bright, kIconPic, 4));
    EXPECT_LT(dim & 0xFF, 0x60u);
    EXPECT_EQ(*card->TacticPicture(1)->PixelAt(2, 2), kTactic1);
    EXPECT_EQ(*card->TacticPicture(3)->PixelAt(2, 2), kTactic2);
    EXPECT_EQ(*card->TacticPicture(5)->PixelAt(2, 2), kTactic3);
}

TEST_F(BtlUnitCardTest, AUnitWithoutTroopsShowsItsMorale) {
    Make();
    CardUnit u = Unit();
    u.troops = 0;
    u.morale = 73;
    card->Update(u, Scene());
    EXPECT_EQ(Shown(card->FirstDisplay()), ".....");
    EXPECT_EQ(Shown(card->SecondDisplay()), "..7");
    u.morale = 4;  // at least 1
    card->Update(u, Scene());
    EXPECT_EQ(Shown(card->SecondDisplay()), "..1");
    u.troops = 250;
    card->Update(u, Scene());
    EXPECT_EQ(Shown(card->FirstDisplay()), "..250");
    EXPECT_EQ(Shown(card->SecondDisplay()), "...");
}

TEST_F(BtlUnitCardTest, TheFillReachesHalfAlphaAt300ms) {
    Make();
    CardScene s = Scene();
    s.frameMs = 100;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(card->Update(Unit(), s));
    EXPECT_EQ(card->FillTimer(), 300);
    EXPECT_EQ(card->TacticShown(), kTacticShownFilling);
    EXPECT_TRUE(card->Highlighted());
    // The filling picture: the icon blended over its plain picture at 127 on the first
    // frame's fill and again at each step; the last step's alpha is 127.
    const uint32_t p = *card->TacticPicture(kTacticShownFilling)->PixelAt(20, 10);
    EXPECT_GT(p & 0xFF, kTactic2 & 0xFF);
    EXPECT_LT(p & 0xFF, kIconPic & 0xFF);
    s.frameMs = 300;
    card->Update(Unit(), s);
    EXPECT_EQ(card->FillTimer(), 600);
    EXPECT_EQ(card->TacticShown(), kTacticShownReady);
    // A unit that cannot use its tactic loses its ready flag and the highlight.
    s.canUseTactic = false;
    CardUnit u = Unit();
    u.tacticReady = true;
    EXPECT_FALSE(card->Update(u, s));
    EXPECT_FALSE(card->Highlighted());
    EXPECT_EQ(card->TacticShown(), kTacticShownIdle);
    EXPECT_EQ(card->FillTimer(), 0);
}

TEST_F(BtlUnitCardTest, ABlinkingCardFollowsTheArc) {
    Make();
    CardUnit u = Unit();
    u.blink = true;
    CardScene s = Scene();
    for (int32_t v : {0, 50, 98, 100}) {
        s.arcValue = v;
        card->Update(u, s);
        EXPECT_EQ(card->FaceColour(), CardBlinkColour(v)) << v;
    }
    EXPECT_EQ(card->FaceColour(), 127u * 0x010101u + 0x40000000u);
    u.blink = false;
    card->Update(u, s);
    EXPECT_EQ(card->FaceColour(), 0x40404040u);
    s.visible = false;  // an unseen unit greys its face and hides its numbers
    card->Update(u, s);
    EXPECT_EQ(card->FaceColour(), 0x40202020u);
    EXPECT_EQ(Shown(card->FirstDisplay()), ".....");
}

TEST_F(BtlUnitCardTest, TheWithdrawalShadeAtNoneHalfAndFullWait) {
    Make();
    CardUnit u = Unit();
    u.orderKind = 14;
    CardScene s = Scene();
    s.withdrawalSpan = 1000;  // ten steps
    struct Case {
        int32_t wait, rows;
    };
    for (const Case c : {Case{0, 60}, Case{5, 30}, Case{10, 0}, Case{25, 0}}) {
        u.withdrawalWait = c.wait;
        card->Update(u, s);
        EXPECT_EQ(card->UnshadedRows(), c.rows) << c.wait;
        // The shaded rows stand above the clear ones on the button's normal picture.
        CVexorSurface* pic = card->StatePicture(0);
        if (c.rows < 60) {
            EXPECT_NE(*pic->PixelAt(10, 60 - c.rows - 1), kFacePic) << c.wait;
        }
        if (c.rows > 0) {
            EXPECT_EQ(*pic->PixelAt(10, 59), kFacePic) << c.wait;
        }
    }
    s.withdrawalSpan = 50;  // no steps: nothing drawn
    card->Update(u, s);
    EXPECT_EQ(card->UnshadedRows(), -1);
}

TEST_F(BtlUnitCardTest, TheSecondTroopIconWhileTheSwitchIsSet) {
    Make();
    CardScene s = Scene();
    card->Update(Unit(), s);
    Step();
    EXPECT_TRUE(PixelIs(66, 31, 0xFF006500u));
    s.troopIconSwitch = true;
    card->Update(Unit(), s);
    Step();
    EXPECT_EQ(card->IconShown(), 1);
    EXPECT_TRUE(PixelIs(66, 31, 0xFF006900u));  // troop class 5: column 5 of the sheet
    s.troopIconSwitch = false;
    card->Update(Unit(), s);
    EXPECT_EQ(card->IconShown(), 0);
}

TEST_F(BtlUnitCardTest, TheDragButtonBeginsMovesAndEndsADrag) {
    Make();
    struct Call {
        CBtlCardButton::DragEvent e;
        int32_t unit;
        VxPoint p;
    };
    std::vector<Call> calls;
    card->Button().SetDrag(3, [&](CBtlCardButton::DragEvent e, int32_t unit, VxPoint p) { calls.push_back({e, unit, p}); });
    InjectIn(0, MouseEvent(platform::EventType::MouseMove, 40, 50));
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 40, 50, platform::MouseButton::Left));
    InjectIn(20, MouseEvent(platform::EventType::MouseMove, 45, 58));
    InjectIn(40, MouseEvent(platform::EventType::MouseUp, 45, 58, platform::MouseButton::Left));
    Step(5);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().e, CBtlCardButton::DragEvent::Begin);
    EXPECT_EQ(calls.front().unit, 3);
    EXPECT_EQ(calls.front().p.x, 40);
    EXPECT_EQ(calls.front().p.y, 50);
    EXPECT_EQ(calls.back().e, CBtlCardButton::DragEvent::End);
    EXPECT_EQ(calls.back().p.x, 45);
    EXPECT_FALSE(card->Button().Dragging());
    bool moved = false;
    for (const Call& c : calls) moved |= c.e == CBtlCardButton::DragEvent::Move && c.p.x == 45;
    EXPECT_TRUE(moved);
    // A press on the plate beside the button starts nothing.
    calls.clear();
    ClickIn(0, 22, 80, 10);
    Step(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BtlUnitCardTest, DestroyFreesEverything) {
    const size_t before = heap.GetUsedSize();
    Make();
    EXPECT_GT(heap.GetUsedSize(), before);
    card->Destroy();
    EXPECT_EQ(heap.GetUsedSize(), before);
    EXPECT_FALSE(card->Shown());
    EXPECT_EQ(card->Background(), nullptr);
}

TEST_F(BtlUnitCardTest, OnlyAPlayersCardWithItsPanelCounts) {
    Make(false);
    EXPECT_FALSE(IsCardOfPlayerUnit(*card, Unit(), true));
    Make(true);
    EXPECT_TRUE(IsCardOfPlayerUnit(*card, Unit(), true));
    EXPECT_FALSE(IsCardOfPlayerUnit(*card, Unit(), false));
    CardUnit other = Unit();
    other.playerSlot = false;
    EXPECT_FALSE(IsCardOfPlayerUnit(*card, other, true));
}

}  // namespace
}  // namespace battle::screen::test

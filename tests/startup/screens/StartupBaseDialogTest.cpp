// The start-up dialog base: its buttons by flags and kinds, the bottom bar's plate and sockets,
// the caption images of the title indexes, right click and Escape, the help seam, opening
// twice, and a quit during the modal wait.
#include "startup/screens/Layout.h"
#include "startup/screens/StartupBaseDialog.h"
#include "graphics/sprite/Sprite.h"
#include "tests/startup/screens/StartupScreensHarness.h"
#include "ui/widgets/Dialog.h"

namespace {

using startup_test::ImageColour;

using BaseDialogTest = startup_test::StartupScreenFixture<1024, 576>;
using LargeBaseDialogTest = startup_test::StartupScreenFixture<1920, 1200>;
using WideBaseDialogTest = startup_test::StartupScreenFixture<1366, 768>;

DialogCreateRecord FullRecord(int32_t w, int32_t h) {
    DialogCreateRecord r;
    r.width = w;
    r.height = h;
    r.clientId = 1024;
    return r;
}

// A plain start-up dialog built as a subclass builds itself.
class TestDialog : public CStartupBaseDialog {
public:
    void Open() override {
        if (!IsOpen()) {
            Create();
            CreateStandardButtons();
        }
        CStartupBaseDialog::Open();
    }
    int thirds = 0;
    void OnThirdButton() override { ++thirds; }
    using CStartupBaseDialog::FrameSurface;
};

int32_t g_helpTopic = -2;
void RecordHelp(zngl::IMemoryAllocator*, int32_t topic, CView*, int32_t) { g_helpTopic = topic; }

TEST_F(BaseDialogTest, OnlyTheHelpButtonForFlagsEightAndNoKinds) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(8);
    d.SetButtonKinds(-1, -1, -1);
    d.Open();
    Step();
    ASSERT_NE(d.StandardButton(CStartupBaseDialog::kHelp), nullptr);
    EXPECT_TRUE(d.StandardButton(CStartupBaseDialog::kHelp)->IsShown());
    for (auto b : {CStartupBaseDialog::kFirst, CStartupBaseDialog::kSecond, CStartupBaseDialog::kThird}) {
        CVexorNarButton* button = d.StandardButton(b);
        if (!button) continue;
        EXPECT_FALSE(button->IsShown()) << b;
        EXPECT_FALSE(button->IsEnabled()) << b;
        EXPECT_GE(button->Rect().x, 1024) << "moved off the display";
    }
    EXPECT_FALSE(d.BottomBar().IsVisible()) << "no standard button: no bottom bar";
    EXPECT_EQ(d.ButtonFlags() & 7u, 0u);
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

// The corner plate carries a copy of the help button's picture right under the button, so
// that the button does not show twice: the plate's own picture stays beside it.
TEST_F(BaseDialogTest, TheHelpButtonsCopyOnTheCornerPlateLiesUnderTheButton) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(8);
    d.SetButtonKinds(-1, -1, -1);
    d.Open();
    Step(2);
    CVexorNarButton* help = d.StandardButton(CStartupBaseDialog::kHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Rect().x, 1024 - 68);
    EXPECT_EQ(help->Rect().y, 19);
    // The plate stands 80 x 60 at (width - 80, 15): its strip left of the button and above it.
    EXPECT_TRUE(PixelIs(1024 - 80 + 6, 15 + 30, ImageColour(860)));
    EXPECT_TRUE(PixelIs(1024 - 40, 15 + 2, ImageColour(860)));
    EXPECT_TRUE(PixelIs(1024 - 40, 19 + 30, ImageColour(825)));
    // Hiding the button leaves its copy where the button was.
    help->SetVisible(false);
    Step(2);
    EXPECT_TRUE(PixelIs(1024 - 40, 19 + 30, ImageColour(825)));
    EXPECT_TRUE(PixelIs(1024 - 80 + 6, 15 + 30, ImageColour(860)));
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

TEST_F(BaseDialogTest, TwoButtonsOnTheirSocketsOverPlateOneThousandAndOne) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(3);
    d.SetButtonKinds(0, 0, 0);
    d.Open();
    Step(2);
    const VxRect bar = d.BottomBarRect();
    EXPECT_EQ(bar.x, 332);
    EXPECT_EQ(bar.y, 510);
    CVexorNarButton* first = d.StandardButton(CStartupBaseDialog::kFirst);
    CVexorNarButton* second = d.StandardButton(CStartupBaseDialog::kSecond);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Rect().x - bar.x, 107);
    EXPECT_EQ(second->Rect().x - bar.x, 177);
    EXPECT_EQ(first->Rect().y - bar.y, 7);
    EXPECT_EQ(d.BottomPlateImage(), 1001);
    EXPECT_EQ(first->StateImageId(0), 828);
    EXPECT_EQ(second->StateImageId(0), 843);
    EXPECT_TRUE(PixelIs(bar.x + 107 + 38, bar.y + 35, ImageColour(828)));
    EXPECT_TRUE(PixelIs(bar.x + 177 + 38, bar.y + 35, ImageColour(843)));
    EXPECT_TRUE(PixelIs(bar.x + 4, bar.y + 40, ImageColour(1001))) << "the plate beside the buttons";
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

TEST(StartupButtonSkins, TheKindTable) {
    struct Case {
        int32_t kind, first, second, third;
    };
    for (const Case& c : {Case{-1, 908, 905, 925}, Case{0, 828, 843, 925}, Case{1, 913, 953, 828}, Case{2, 933, 921, -1}}) {
        const StartupButtonSkins s = GetStartupButtonSkins(c.kind);
        EXPECT_EQ(s.first, c.first) << c.kind;
        EXPECT_EQ(s.second, c.second) << c.kind;
        EXPECT_EQ(s.third, c.third) << c.kind;
    }
}

TEST(StartupTitleCaptions, TheIndexesAtEachEdgeOfTheThreeSets) {
    struct Case {
        int32_t index, image, set;
    };
    const Case cases[] = {{53, 1058, 84}, {54, 1325, 90}, {96, 1367, 90}, {97, -1, -1},
                          {151, -1, -1},  {152, 3578, 198}, {165, 3591, 198}, {166, -1, -1}, {0, 1005, 84}, {-1, -1, -1}};
    for (const Case& c : cases) {
        int32_t set = 0;
        EXPECT_EQ(TitleCaptionImage(c.index, &set), c.image) << c.index;
        EXPECT_EQ(set, c.set) << c.index;
    }
}

TEST_F(BaseDialogTest, TheCaptionImageOnTheTopBar) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(3);
    d.Open();
    // The caption stands at (62, 17) of the top bar, which is at (332, -5) on 576 rows.
    const VxPoint at{332 + 62 + 100, -5 + 17 + 20};
    const struct {
        int32_t index, image;
    } cases[] = {{53, 1058}, {54, 1325}, {96, 1367}, {97, 1003}, {151, 1003}, {152, 3578}, {165, 3591}, {166, 1003}};
    for (const auto& c : cases) {
        d.SetTitleImage(c.index);
        Step(2);
        EXPECT_TRUE(startup_test::ShowsImage(Pixel(at.x, at.y), c.image)) << "title index " << c.index;
    }
    // The sets were held only for the drawing.
    for (int32_t set : {84, 90, 198}) EXPECT_EQ(GetImageSetRefCount(set), 0) << set;
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

TEST_F(BaseDialogTest, ARightClickCancelsOnlyWhileTheSecondButtonIsEnabled) {
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(3);
    d.SetResult(1);
    ClickIn(100, 600, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(d.DoModal(nullptr), 0);
    EXPECT_EQ(Sounds().back(), 3) << "the cancel sound";

    // Without the second button a right click (and Escape) do nothing; the first button accepts.
    TestDialog e;
    e.SetUp(FullRecord(1024, 576));
    e.SetButtonFlags(1);
    ClearSounds();
    ClickIn(100, 600, 300, 0, platform::MouseButton::Right);
    KeyIn(150, platform::vk::Escape);
    ClickIn(300, 332 + 142 + 38, 510 + 35);
    EXPECT_EQ(e.DoModal(nullptr), 1);
    for (int s : Sounds()) EXPECT_NE(s, 3) << "no cancel";
    EXPECT_EQ(GetImageSetRefCount(kStartupModalImageSet), 0);
    EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 0);
}

TEST_F(BaseDialogTest, EscapeCancelsLikeTheRightClick) {
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(3);
    d.SetResult(1);
    KeyIn(100, platform::vk::Escape);
    EXPECT_EQ(d.DoModal(nullptr), 0);
    EXPECT_EQ(display_.ModalStack().Depth(), 0) << "the modal stack is unwound";
}

TEST_F(BaseDialogTest, TheHelpButtonOpensItsTopicOnlyWhenThereIsOne) {
    SetOpenHelpFunction(&RecordHelp);
    LoadImageSet(kStartupModalImageSet);
    for (int32_t topic : {-1, 274}) {
        g_helpTopic = -2;
        TestDialog d;
        d.SetUp(FullRecord(1024, 576));
        d.SetHelpTopic(topic);
        d.Open();
        Step();
        CVexorNarButton* help = d.StandardButton(CStartupBaseDialog::kHelp);
        ASSERT_NE(help, nullptr);
        ClickAt(Centre(help->GetAbsoluteRect()));
        Step();
        EXPECT_EQ(g_helpTopic, topic == -1 ? -2 : topic) << topic;
        d.Close();
    }
    ReleaseImageSet(kStartupModalImageSet);
    SetOpenHelpFunction(nullptr);
}

TEST_F(BaseDialogTest, OpeningTwiceRecordsTheDialogOnce) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    DialogCreateRecord r = FullRecord(1024, 576);
    r.screenId = 42;
    d.SetUp(r);
    d.Open();
    d.Open();
    EXPECT_EQ(display_.ModalStack().Depth(), 1);
    EXPECT_EQ(display_.ModalView(), &d);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 1);
    EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 1);
    d.Close();
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
    EXPECT_EQ(GetListContextHolder().CodeCount(), 0);
    EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 0);
    ReleaseImageSet(kStartupModalImageSet);
}

TEST_F(BaseDialogTest, AQuitDuringTheWaitKeepsTheResult) {
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.SetButtonFlags(3);
    d.SetResult(1);
    SetFrameBudget(5);
    EXPECT_EQ(d.DoModal(nullptr), 1);
    EXPECT_TRUE(IsQuitting());
    ResetMessagePump();
    SetFrameBudget(kFrameBudget);
}

TEST_F(LargeBaseDialogTest, ATallDialogPutsItsBottomBarIntoTheBand) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1920, 1200));
    d.SetButtonFlags(7);
    d.Open();
    Step();
    EXPECT_EQ(d.BottomBarRect().x, 780);
    EXPECT_EQ(d.BottomBarRect().y, 1028);
    EXPECT_EQ(d.TopBarRect().y, 290);
    // Three buttons: first at 72, third at 142, second at 212; plate 1002; the third button
    // answers its own operation.
    EXPECT_EQ(d.StandardButton(CStartupBaseDialog::kFirst)->Rect().x - 780, 72);
    EXPECT_EQ(d.StandardButton(CStartupBaseDialog::kThird)->Rect().x - 780, 142);
    EXPECT_EQ(d.StandardButton(CStartupBaseDialog::kSecond)->Rect().x - 780, 212);
    EXPECT_EQ(d.BottomPlateImage(), 1002);
    ClickAt(Centre(d.StandardButton(CStartupBaseDialog::kThird)->GetAbsoluteRect()));
    Step();
    EXPECT_EQ(d.thirds, 1);
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

// Every pixel of a surface, its padding columns too.
std::vector<uint32_t> SurfaceRows(const CVexorSurface& s) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < s.height; ++y) out.insert(out.end(), s.PixelAt(0, y), s.PixelAt(0, y) + s.pitch);
    return out;
}
// The dialog's background as a clear surface of the area with the shared background copied
// over the design frame gives it.
std::vector<uint32_t> ExpectedBackground(const CStartupBaseDialog& d) {
    const VxRect area = d.AreaRect();
    CVexorSurface want;
    EXPECT_TRUE(want.Create(area.w, area.h, &zngl::GetDefaultAllocator()));
    TextureHolder background;
    EXPECT_TRUE(LoadDialogBackground(background, &zngl::GetDefaultAllocator()));
    const VxRect frame = GetDesignFrame();
    if (CVexorSurface* b = background.First())
        want.Blit(b, frame, {0, 0, b->width, b->height}, 255, kNeutralColour,
                  BilinearWhenSizesDiffer(frame, {0, 0, b->width, b->height}), BlitOp::Copy);
    return SurfaceRows(want);
}
std::vector<uint32_t> AreaPixels(const CStartupBaseDialog& d) { return SurfaceRows(*d.AreaSurface()); }

// The background drawn on opening, and drawn again over other pixels, is the expected one.
void ExpectTheBackgroundDrawnAgain(CStartupBaseDialog& d) {
    ASSERT_NE(d.AreaSurface(), nullptr);
    EXPECT_EQ(AreaPixels(d), ExpectedBackground(d));
    d.AreaSurface()->FillRect({0, 0, d.AreaSurface()->pitch, d.AreaSurface()->height}, 0xFF123456u, 0);
    d.DrawBackground();
    EXPECT_EQ(AreaPixels(d), ExpectedBackground(d));
}

// On a display wider than the design frame the background fills the frame and the rest of the
// area is clear, also when the area held other pixels before the background was drawn again.
TEST_F(WideBaseDialogTest, TheBackgroundFillsTheFrameAndTheRestOfTheAreaIsClear) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.Open();
    ASSERT_GT(GetDesignFrame().x, 0) << "the frame leaves strips at the sides";
    ExpectTheBackgroundDrawnAgain(d);
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

TEST_F(LargeBaseDialogTest, TheBackgroundFillsTheWholeFrame) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.Open();
    ExpectTheBackgroundDrawnAgain(d);
    d.Close();
    ReleaseImageSet(kStartupModalImageSet);
}

// ---- start-up flow: opaque dialog backgrounds ----
// With the program's opaque shared background over a frame that covers the whole area, the
// dialog's picture is copied to the screen; a background loaded for the dialog alone, or a
// frame that leaves strips of the area clear, is blended. The pixels are the same either way.
TEST_F(LargeBaseDialogTest, AnOpaqueSharedBackgroundOverTheWholeAreaIsCopied) {
    LoadImageSet(kStartupModalImageSet);
    PreloadDialogBackground();
    {
        TestDialog d;
        d.SetUp(FullRecord(1024, 576));
        d.Open();
        ASSERT_NE(d.Sprite(), nullptr);
        EXPECT_EQ(d.Sprite()->Operator(), kSpriteOpCopy);
        ExpectTheBackgroundDrawnAgain(d);
        Step();
        EXPECT_TRUE(PixelIs(8, kH / 2, *d.AreaSurface()->PixelAt(8, kH / 2))) << "the background on the screen";
        d.Close();
    }
    ReleaseSharedDialogBackground();
    {
        TestDialog d;
        d.SetUp(FullRecord(1024, 576));
        d.Open();
        EXPECT_EQ(d.Sprite()->Operator(), kSpriteOpAlphaBlend) << "a background of the dialog's own";
        d.Close();
    }
    ReleaseImageSet(kStartupModalImageSet);
}

TEST_F(WideBaseDialogTest, ASharedBackgroundThatLeavesStripsIsBlended) {
    LoadImageSet(kStartupModalImageSet);
    PreloadDialogBackground();
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.Open();
    EXPECT_EQ(d.Sprite()->Operator(), kSpriteOpAlphaBlend);
    ExpectTheBackgroundDrawnAgain(d);
    d.Close();
    ReleaseSharedDialogBackground();
    ReleaseImageSet(kStartupModalImageSet);
}
// ---- end of start-up flow: opaque dialog backgrounds ----

// The design frame's surface is made when first asked for: cleared, the frame's size, shown
// with the dialog and drawn where the frame stands.
TEST_F(BaseDialogTest, TheFrameSurfaceIsMadeWhenFirstAskedForAndShowsWhatIsDrawnIntoIt) {
    LoadImageSet(kStartupModalImageSet);
    TestDialog d;
    d.SetUp(FullRecord(1024, 576));
    d.Open();
    Step();
    EXPECT_EQ(d.FrameSprite().OwnSurface(), nullptr) << "nothing drawn into it yet";
    CVexorSurface* s = d.FrameSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(d.FrameSurface(), s) << "made once";
    const VxRect frame = GetDesignFrame();
    EXPECT_EQ(s->width, frame.w);
    EXPECT_EQ(s->height, frame.h);
    bool clear = true;
    for (int32_t y = 0; y < s->height && clear; ++y)
        for (int32_t x = 0; x < s->width && clear; ++x) clear = *s->PixelAt(x, y) == 0;
    EXPECT_TRUE(clear);
    EXPECT_TRUE(d.FrameSprite().IsVisible());
    // A mark drawn into it shows at its place in the frame.
    const VxPoint at{kW / 2 - frame.x, kH / 2 + 40 - frame.y};
    s->FillRect({at.x, at.y, 8, 8}, 0xFF00FF00u, 0);
    d.FrameSprite().Invalidate();
    Step();
    EXPECT_TRUE(PixelIs(kW / 2 + 4, kH / 2 + 44, 0xFF00FF00u));
    d.Close();
    EXPECT_EQ(d.FrameSprite().OwnSurface(), nullptr);
    ReleaseImageSet(kStartupModalImageSet);
}

}  // namespace

// A holder keeps one reference on each set that loaded, gives them back in reverse order, and
// gives back at its end what it still holds; a set that cannot load takes no reference, so
// its release drops nobody else's.
TEST_F(BaseDialogTest, AnImageSetHoldTakesAndGivesBackOneReferenceEach) {
    constexpr int32_t kMissingSet = 9999;
    ASSERT_EQ(GetImageSetRefCount(kStartupModalImageSet), 0);
    ASSERT_TRUE(LoadImageSet(kStartupOpenImageSet));  // held by someone else meanwhile
    {
        CImageSetHold hold;
        EXPECT_FALSE(hold.Hold({kStartupModalImageSet, kMissingSet, kStartupOpenImageSet}));
        EXPECT_TRUE(hold.IsHeld());
        EXPECT_EQ(GetImageSetRefCount(kStartupModalImageSet), 1);
        EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 2);
        EXPECT_TRUE(hold.Hold({kStartupModalImageSet}));  // a new hold gives back the old one
        EXPECT_EQ(GetImageSetRefCount(kStartupModalImageSet), 1);
        EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 1);
        hold.Release();
        EXPECT_FALSE(hold.IsHeld());
        EXPECT_EQ(GetImageSetRefCount(kStartupModalImageSet), 0);
        hold.Release();  // twice is harmless
        EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 1);
        EXPECT_TRUE(hold.Hold({kStartupModalImageSet}));
    }
    EXPECT_EQ(GetImageSetRefCount(kStartupModalImageSet), 0) << "given back at the holder's end";
    EXPECT_EQ(GetImageSetRefCount(kStartupOpenImageSet), 1);
    ReleaseImageSet(kStartupOpenImageSet);
}

// The dialog base: frame geometry, standard buttons with their skins and sounds,
// decide and cancel by click, right click and Enter, dimming levels, the code stack and
// the frame surface pool.
#include <span>
#include <vector>

#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/view/ButtonSkin.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

uint32_t Colour(int32_t id) { return 0xFF000000u | static_cast<uint32_t>(id); }

restools::Image DialogPicture(int32_t id) {
    if (id >= 1000) return SolidPicture(360, 88, Colour(id));
    if (id == 861 || id == 969) return SolidPicture(484, 40, Colour(id));
    if (id == 860) return SolidPicture(80, 60, Colour(id));
    return SolidPicture(76, 56, Colour(id));
}

template <int W, int H>
class DialogFixture : public WidgetHarness {
protected:
    DialogFixture() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {
        std::vector<restools::Image> buttons;
        for (int32_t id = 820; id <= 1003; ++id) buttons.push_back(DialogPicture(id));
        images.AddSet(83, 820, std::move(buttons));
        std::vector<restools::Image> panel;
        for (int32_t id = 596; id <= 604; ++id) panel.push_back(SolidPicture(16, 16, 0xFF204060u));
        images.AddSet(44, 596, std::move(panel));
        images.AddSet(79, 774, {SolidPicture(8, 8, 0xFF000001u)});
        const restools::Image background = SolidPicture(1200, 700, 0xFF305070u);
        images.AddResource(300, restools::BuildTextureContainer(std::span<const restools::Image>(&background, 1)));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        GetListContextHolder().Reset();
    }
    ~DialogFixture() override {
        DestroyWorkSurfaces();
        GetListContextHolder().Reset();
    }
    static DialogCreateRecord Record(int32_t w = 800, int32_t h = 400, int32_t screenId = -1) {
        DialogCreateRecord r;
        r.width = w;
        r.height = h;
        r.screenId = screenId;
        return r;
    }
    // A created dialog with the style and kinds, its buttons made.
    static void Make(CVexorDialog& d, uint32_t style, int32_t decideKind = 0, int32_t cancelKind = 0,
                     int32_t thirdKind = 0, const DialogCreateRecord& record = Record()) {
        d.Setup(record);
        d.SetStyle(style);
        d.SetKinds(decideKind, cancelKind, thirdKind);
        EXPECT_TRUE(d.Create());
        d.CreateStandardButtons();
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    const CVexorScreenEffect& Dimming() const { return display_.CurrentScreen()->Effect(0); }

    CView root;
    WidgetImageFolder images;
};

using DialogTest = DialogFixture<1024, 576>;
using LargeDialogTest = DialogFixture<1920, 1080>;

TEST(DialogLayout, ButtonOffsetsByStyle) {
    struct Case {
        uint32_t style;
        std::array<int32_t, 3> want;
    };
    const Case cases[] = {{3, {107, 177, -1}}, {1, {142, -1, -1}}, {7, {142, 212, 72}},
                          {2, {-1, 142, -1}},  {5, {142, -1, 72}},  {0, {-1, -1, -1}}};
    for (const Case& c : cases) EXPECT_EQ(DialogButtonOffsets(c.style), c.want) << "style " << c.style;
}

TEST(DialogLayout, SkinTableAndItsSixImageExpansions) {
    const int32_t decide[] = {828, 913, 925, 929, 933, 937, 941, 945, 949, 908, 965, 970, 990};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(DecideSkin(k), decide[k]) << k;
    EXPECT_EQ(DecideSkin(13), 828);
    EXPECT_EQ(DecideSkin(-1), 828);
    const int32_t cancel[] = {843, 953, 921, 953, 843, 843, 843, 843, 843, 843};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(CancelSkin(k), cancel[k]) << k;
    EXPECT_EQ(ThirdSkin(0), 925);
    EXPECT_EQ(ThirdSkin(2), 982);
    EXPECT_EQ(ThirdSkin(1), 828);
    using Six = std::array<int32_t, 6>;
    EXPECT_EQ(GetButtonSkinImages(908), (Six{908, 909, 910, 910, 908, 909}));
    EXPECT_EQ(GetButtonSkinImages(921), (Six{921, 922, 923, 923, 921, 921}));
    for (int32_t run : {828, 839, 843, 913, 925, 929, 933, 937, 941, 945, 949, 953, 965, 970, 982, 990, 825})
        EXPECT_EQ(GetButtonSkinImages(run), (Six{run, run + 1, run + 2, run + 2, run + 3, run + 3})) << run;
}

TEST_F(DialogTest, AFullScreenDialogSitsAtTheOrigin) {
    CVexorDialog d;
    Make(d, kDialogDecide | kDialogCancel, 0, 0, 0, Record(1024, 576));
    EXPECT_TRUE(SamePoint({d.DialogRect().x, d.DialogRect().y}, {0, 0}));
    EXPECT_TRUE(SamePoint({d.AreaRect().x, d.AreaRect().y}, {0, 0}));
    EXPECT_EQ(d.AreaRect().w, 1024);
    EXPECT_EQ(d.Client()->Id(), 1024);
    EXPECT_EQ(d.StandardButton(CVexorDialog::kDecide)->Id(), 1024 + 0x10000);
    EXPECT_EQ(d.StandardButton(CVexorDialog::kCancel)->Id(), 1024 + 0x10001);
    EXPECT_EQ(d.StandardButton(CVexorDialog::kThirdButton), nullptr);
}

TEST_F(DialogTest, PlatesAndButtonsAt576Lines) {
    CVexorDialog d;
    Make(d, 7);
    // 800 x 400 centred: y 88.
    EXPECT_EQ(d.DialogRect().y, 88);
    EXPECT_TRUE(SamePoint({d.TopPlateRect().x, d.TopPlateRect().y}, {332, 3}));
    EXPECT_TRUE(SamePoint({d.BottomPlateRect().x, d.BottomPlateRect().y}, {332, 490}));
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kThirdButton).x, 332 + 72);
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kDecide).x, 332 + 142);
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kCancel).x, 332 + 212);
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kCancel).y, 490 + 7);
    EXPECT_TRUE(SamePoint({d.HintRect().x, d.HintRect().y}, {332 + 242, 490 + 15}));
    d.Open();
    Step();
    EXPECT_TRUE(PixelIs(332 + 5, 3 + 5, Colour(1003)));        // top plate
    EXPECT_TRUE(PixelIs(332 + 5, 490 + 80, Colour(1002)));
    EXPECT_TRUE(PixelIs(332 + 142 + 40, 497 + 5, Colour(828)));  // decide kind 0
    EXPECT_TRUE(PixelIs(332 + 212 + 5, 497 + 5, Colour(843)));  // cancel kind 0
    EXPECT_TRUE(PixelIs(332 + 72 + 5, 497 + 5, Colour(925)));   // third kind 0
    EXPECT_TRUE(PixelIs(5, 40, 0xFF305070u));                   // the background's centre cut
    d.Close();
}

TEST_F(LargeDialogTest, PlatesAt1080Lines) {
    CVexorDialog d;
    Make(d, kDialogDecide | kDialogCancel);
    // The area is 899 high at y 90; the dialog stands centred in it.
    EXPECT_EQ(d.AreaRect().y, 90);
    EXPECT_EQ(d.DialogRect().y, (899 - 400) / 2);
    EXPECT_TRUE(SamePoint({d.TopPlateRect().x, d.TopPlateRect().y}, {780, 249 - 102 + 5}));
    EXPECT_TRUE(SamePoint({d.BottomPlateRect().x, d.BottomPlateRect().y}, {780, 249 + 400 + 14}));
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kDecide).x, 780 + 107);
    EXPECT_EQ(d.ButtonRect(CVexorDialog::kCancel).x, 780 + 177);
    d.Open();
    Step();
    EXPECT_TRUE(PixelIs(780 + 5, 90 + 663 + 80, Colour(1001)));  // decide and cancel: plate 1001
    d.Close();
}

TEST_F(DialogTest, ButtonsDecideAndCancelWithTheirSounds) {
    struct Case {
        uint32_t style;
        int32_t decideKind, cancelKind;
        CVexorDialog::Button press;
        int32_t result;
        int sound;
    };
    const Case cases[] = {
        {3, 0, 0, CVexorDialog::kDecide, 1, 1},  {3, 0, 0, CVexorDialog::kCancel, 0, 3},
        {3, 10, 0, CVexorDialog::kDecide, 1, 3}, {3, 12, 0, CVexorDialog::kDecide, 1, 3},
        {3, 0, 8, CVexorDialog::kCancel, 0, 1},  {3, 0, 2, CVexorDialog::kCancel, 0, 3},
    };
    for (const Case& c : cases) {
        CVexorDialog d;
        Make(d, c.style, c.decideKind, c.cancelKind);
        d.SetResult(-5);
        ClearSounds();
        ClickIn(100, Centre(d.ButtonRect(c.press)).x, Centre(d.ButtonRect(c.press)).y);
        EXPECT_EQ(d.DoModal(), c.result) << "decide " << c.decideKind << " cancel " << c.cancelKind;
        EXPECT_EQ(Sounds(), (std::vector<int>{c.sound})) << "decide " << c.decideKind << " cancel " << c.cancelKind;
    }
}

TEST_F(DialogTest, EveryKindShowsItsSkin) {
    for (int32_t kind = 0; kind < 14; ++kind) {
        CVexorDialog d;
        Make(d, kDialogDecide | kDialogCancel, kind, kind);
        d.Open();
        Step();
        const VxRect dr = d.ButtonRect(CVexorDialog::kDecide), cr = d.ButtonRect(CVexorDialog::kCancel);
        EXPECT_TRUE(PixelIs(dr.x + 5, dr.y + 5, Colour(DecideSkin(kind)))) << "decide kind " << kind;
        EXPECT_TRUE(PixelIs(cr.x + 5, cr.y + 5, Colour(CancelSkin(kind)))) << "cancel kind " << kind;
        d.Close();
    }
}

TEST_F(DialogTest, RightClickCancelsOnlyWithACancelButtonAndDecidesTwoLevelsDeep) {
    {
        CVexorDialog d;
        Make(d, kDialogDecide);
        ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
        KeyIn(300, 'X');
        const VxPoint decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
        ClickIn(400, decide.x, decide.y);
        EXPECT_EQ(d.DoModal(), 1) << "the right click did nothing";
    }
    {
        CVexorDialog d;
        Make(d, kDialogDecide | kDialogCancel);
        d.SetResult(-5);
        ClearSounds();
        ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
        EXPECT_EQ(d.DoModal(), 0);
        EXPECT_EQ(Sounds(), (std::vector<int>{3}));
    }
    ListContext twoDeep{2};
    GetListContextHolder().SetCurrentContext(&twoDeep);
    {
        CVexorDialog d;
        Make(d, kDialogDecide | kDialogCancel);
        ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
        EXPECT_EQ(d.DoModal(), 1);
    }
    GetListContextHolder().SetCurrentContext(nullptr);
}

TEST_F(DialogTest, EnterDecidesOnlyWithDecideKindOne) {
    {
        CVexorDialog d;
        Make(d, kDialogDecide | kDialogCancel, 0);
        KeyIn(100, platform::vk::Return);
        const VxPoint cancel = Centre(d.ButtonRect(CVexorDialog::kCancel));
        ClickIn(300, cancel.x, cancel.y);
        EXPECT_EQ(d.DoModal(), 0);
    }
    {
        CVexorDialog d;
        Make(d, kDialogDecide | kDialogCancel, 1);
        d.SetResult(-5);
        // A held key's repeats do not decide again.
        platform::Event repeat = KeyEvent(platform::EventType::KeyDown, platform::vk::Return);
        repeat.repeat = true;
        InjectIn(50, repeat);
        KeyIn(100, platform::vk::Return);
        const uint32_t start = Now();
        EXPECT_EQ(d.DoModal(), 1);
        EXPECT_GE(Now() - start, 100u);
    }
}

TEST_F(DialogTest, NestedDialogsHoldOneDimmingLevelEach) {
    CVexorDialog outer, inner;
    Make(outer, 3);
    EXPECT_EQ(Dimming().NestCount(), 1);
    EXPECT_EQ(Dimming().TargetLevel(), 178);
    Make(inner, 3);
    EXPECT_EQ(Dimming().NestCount(), 2);
    outer.Open();
    inner.Open();
    inner.Close();
    EXPECT_EQ(Dimming().NestCount(), 1);
    EXPECT_EQ(Dimming().TargetLevel(), 178);
    outer.Close();
    EXPECT_EQ(Dimming().NestCount(), 0);
}

TEST_F(DialogTest, ADialogWithoutDimmingLeavesTheDimmingAlone) {
    CVexorDialog outer, inner;
    Make(outer, 3);
    outer.Open();
    Make(inner, 3 | kDialogNoDimming);
    EXPECT_EQ(Dimming().NestCount(), 1);
    inner.Open();
    inner.Close();
    EXPECT_EQ(Dimming().NestCount(), 1) << "the outer dialog's dimming stays";
    outer.Close();
    EXPECT_EQ(Dimming().NestCount(), 0);
}

TEST_F(DialogTest, TheScreenIdIsPushedWhileOpenEvenWhenNone) {
    ListContextHolder& holder = GetListContextHolder();
    CVexorDialog d;
    Make(d, 3);
    EXPECT_EQ(holder.CodeCount(), 0);
    d.Open();
    EXPECT_EQ(holder.CodeCount(), 1);
    EXPECT_EQ(holder.CurrentCode(), -1);
    d.Close();
    EXPECT_EQ(holder.CodeCount(), 0);
    CVexorDialog titled;
    Make(titled, 3, 0, 0, 0, Record(800, 400, 12));
    titled.Open();
    EXPECT_EQ(holder.CurrentCode(), 12);
    titled.Close();
    EXPECT_EQ(holder.CodeCount(), 0);
}

TEST_F(DialogTest, AFourthDialogStillGetsAFrame) {
    CVexorDialog d[4];
    for (CVexorDialog& x : d) Make(x, 3);
    EXPECT_NE(d[0].FrameSlot(), -1);
    EXPECT_NE(d[1].FrameSlot(), -1);
    EXPECT_NE(d[2].FrameSlot(), -1);
    EXPECT_EQ(d[3].FrameSlot(), -1);
    ASSERT_NE(d[3].FrameSurface(), nullptr);
    EXPECT_EQ(d[3].FrameSurface()->width, 1024);
    d[3].Open();
    Step();
    EXPECT_TRUE(PixelIs(332 + 5, 3 + 5, Colour(1003)));
    d[3].Close();
    EXPECT_EQ(d[3].FrameSurface(), nullptr);
    const FrameSurfacePool& pool = GetFrameSurfacePool();
    for (CVexorDialog& x : d) x.Destroy();
    EXPECT_EQ(pool.busy[0] + pool.busy[1] + pool.busy[2], 0);
    EXPECT_EQ(GetImageSetRefCount(79), 0);
}

// A dialog that opens again after a close (a command that asks again after each
// decision) comes back whole: its frame with the plates, the screen dimmed behind it and
// its hint line; the second close gives everything back as the first did.
TEST_F(DialogTest, ADialogOpenedAgainAfterACloseComesBackWhole) {
    CVexorDialog d;
    Make(d, 3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        d.Open();
        Step();
        ASSERT_NE(d.FrameSurface(), nullptr);
        EXPECT_TRUE(PixelIs(332 + 5, d.TopPlateRect().y + 5, Colour(1003))) << "the top plate";
        EXPECT_EQ(Dimming().NestCount(), 1);
        EXPECT_EQ(GetImageSetRefCount(79), 1);
        d.SetHintText("hint");
        EXPECT_TRUE(d.HintShown());
        Step();
        EXPECT_TRUE(PixelIs(d.HintRect().x + 2, d.HintRect().y + 2, Colour(861)));
        d.Close();
        EXPECT_EQ(d.FrameSurface(), nullptr);
        EXPECT_EQ(Dimming().NestCount(), 0);
        EXPECT_EQ(GetImageSetRefCount(79), 0);
    }
    d.Destroy();
    const FrameSurfacePool& pool = GetFrameSurfacePool();
    EXPECT_EQ(pool.busy[0] + pool.busy[1] + pool.busy[2], 0);
}

TEST_F(DialogTest, ANewSetOfArchivesGivesTheNextDialogItsNewBackground) {
    const auto backgroundPixel = [](CVexorDialog& d) { return *d.FrameSurface()->PixelAt(5, 5); };  // above the panel
    CVexorDialog first;
    Make(first, kDialogDecide);
    EXPECT_TRUE(ColourNear(backgroundPixel(first), 0xFF305070u));
    first.Destroy();
    CVexorDialog again;  // the same archives: the same picture
    Make(again, kDialogDecide);
    EXPECT_TRUE(ColourNear(backgroundPixel(again), 0xFF305070u));
    again.Destroy();
    // Other archives (another data folder, say) with another background picture.
    const restools::Image other = SolidPicture(1200, 700, 0xFF806030u);
    images.AddResource(300, restools::BuildTextureContainer(std::span<const restools::Image>(&other, 1)));
    ASSERT_TRUE(images.Start());
    CVexorDialog after;
    Make(after, kDialogDecide);
    EXPECT_TRUE(ColourNear(backgroundPixel(after), 0xFF806030u));
    after.Destroy();
    ReleaseDialogBackgrounds();
}

// The backgrounds of frame kinds 0-2 (pictures 300-302) at any size: the centre of a larger
// picture, clamped to the picture in a dimension where it is smaller than the area; a
// smaller picture centred on the dark backdrop; a missing one gives the backdrop alone.
TEST_F(DialogTest, BackgroundsOfAnySizeAreCutAtTheirCentreAndMissingOnesAreDark) {
    // Every pixel of a picture tells where it lies: x in bits 10-20, y in bits 0-9.
    const auto place = [](uint32_t x, uint32_t y) { return 0xFF000000u | x << 10 | y; };
    const auto picture = [&](uint32_t w, uint32_t h) {
        restools::Image image(w, h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) image.At(x, y) = place(x, y);
        return image;
    };
    constexpr uint32_t kDark = 0xFF101010u;
    struct Case {
        int32_t frameKind;  // 0: picture 300, 1: 301, 2: 302
        uint32_t w, h;      // 0 x 0: the picture is missing
    };
    const Case cases[] = {{0, 1200, 700}, {1, 1500, 300}, {2, 400, 200}, {1, 0, 0}, {2, 300, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.frameKind << ", " << c.w << " x " << c.h);
        const int32_t resource = 300 + c.frameKind;
        if (c.w > 0) {
            const restools::Image image = picture(c.w, c.h);
            images.AddResource(resource, restools::BuildTextureContainer(std::span<const restools::Image>(&image, 1)));
        } else {
            images.AddResource(resource, {});  // an empty resource: no picture
        }
        ASSERT_TRUE(images.Start());
        CVexorDialog d;
        DialogCreateRecord record = Record(200, 100);
        d.Setup(record);
        d.SetStyle(kDialogDecide);
        d.SetFrameKind(c.frameKind);
        ASSERT_TRUE(d.Create());
        const int32_t aw = d.AreaRect().w, ah = d.AreaRect().h;
        // Where the area's pixel (x, y) comes from in the picture, or dark.
        const auto expected = [&](int32_t x, int32_t y) {
            if (c.w == 0) return kDark;
            const int32_t w = std::min<int32_t>(aw, static_cast<int32_t>(c.w));
            const int32_t h = std::min<int32_t>(ah, static_cast<int32_t>(c.h));
            const int32_t dx = (aw - w) / 2, dy = (ah - h) / 2;
            if (x < dx || y < dy || x >= dx + w || y >= dy + h) return kDark;
            return place(static_cast<uint32_t>(x - dx + (static_cast<int32_t>(c.w) - w) / 2),
                         static_cast<uint32_t>(y - dy + (static_cast<int32_t>(c.h) - h) / 2));
        };
        // The corners and the edges of a centred picture, away from the panel and the plates.
        const VxPoint points[] = {{5, 5}, {aw - 6, 5}, {5, ah - 6}, {aw - 6, ah - 6}, {aw / 2 - 180, ah / 2 - 150},
                                  {aw / 2 - 199, ah / 2 - 99}, {aw / 2 - 201, ah / 2 - 101}, {aw / 2 + 150, ah / 2 + 150}};
        for (const VxPoint& p : points)
            EXPECT_EQ(*d.FrameSurface()->PixelAt(p.x, p.y), expected(p.x, p.y)) << "at " << p.x << ", " << p.y;
        d.Destroy();
        ReleaseDialogBackgrounds();
    }
}

// A dialog's frame does not depend on what its pooled surface held before: built over a
// surface scribbled on, every pixel of the surface (the area, the rows and columns beyond it
// and the padding) is what building it over a cleared surface gives, for every frame kind,
// with a background larger than the area, smaller than it, and missing.
TEST_F(DialogTest, AFrameBuiltOverAnUsedSurfaceIsTheFrameBuiltOverAClearedOne) {
    const restools::Image small = SolidPicture(400, 200, 0xFF607080u);
    images.AddResource(301, restools::BuildTextureContainer(std::span<const restools::Image>(&small, 1)));
    images.AddResource(302, {});  // missing: a dark area
    ASSERT_TRUE(images.Start());
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6}) {
        for (const VxPoint size : {VxPoint{800, 400}, VxPoint{1024, 576}, VxPoint{333, 211}}) {
            SCOPED_TRACE(testing::Message() << "frame kind " << kind << ", " << size.x << " x " << size.y);
            std::vector<uint32_t> cleared;
            for (int pass = 0; pass < 2; ++pass) {
                // The slot the dialog will take, cleared (the first pass) or scribbled on.
                for (int slot = 0; slot < kWorkSurfaceCount; ++slot) {
                    CVexorSurface* s = GetWorkSurface(slot);
                    ASSERT_NE(s, nullptr);
                    for (int32_t i = 0; i < s->pitch * s->height; ++i) s->pixels[i] = pass == 0 ? 0u : 0x5A000000u + uint32_t(i * 2654435761u >> 8);
                }
                CVexorDialog d;
                d.Setup(Record(size.x, size.y));
                d.SetStyle(kDialogDecide | kDialogCancel);
                d.SetFrameKind(kind);
                d.SetHelpTopic(3);
                ASSERT_TRUE(d.Create());
                const CVexorSurface* f = d.FrameSurface();
                ASSERT_NE(f, nullptr);
                ASSERT_GE(d.FrameSlot(), 0);
                const std::vector<uint32_t> now(f->pixels, f->pixels + static_cast<std::size_t>(f->pitch) * f->height);
                if (pass == 0) {
                    cleared = now;
                } else {
                    ASSERT_EQ(now.size(), cleared.size());
                    int64_t bad = 0;
                    for (std::size_t i = 0; i < now.size(); ++i)
                        if (now[i] != cleared[i] && bad++ < 3)
                            ADD_FAILURE() << "pixel " << i % f->pitch << "," << i / f->pitch << ": " << std::hex << now[i]
                                          << " over a used surface, " << cleared[i] << " over a cleared one";
                    EXPECT_EQ(bad, 0);
                }
                d.Destroy();
            }
        }
    }
    ReleaseDialogBackgrounds();
}

// The background, panel and hint plate kept for the next dialog stay out of the system heap:
// once a dialog is gone that heap holds what it held before, so a later full-screen window
// still finds its room there however many dialogs came and went. The kept pictures still
// serve the next dialog.
TEST_F(DialogTest, TheSurfacesKeptForTheNextDialogTakeNoRoomInTheSystemHeap) {
    ReleaseDialogBackgrounds();
    zngl::IMemoryAllocator& heap = zngl::SystemAllocator();
    const std::size_t before = heap.GetUsedSize();
    struct Case {
        uint32_t style;
        int32_t w, h;
    };
    const Case cases[] = {{kDialogDecide, 800, 400}, {kDialogDecide | kDialogCancel | kDialogThird, 900, 454},
                          {kDialogDecide | kDialogCancel, 1024, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        CVexorDialog d;
        Make(d, c.style, 0, 0, 0, Record(c.w, c.h));
        d.Open();
        d.SetHintText("hint");
        Step();
        EXPECT_TRUE(PixelIs(d.HintRect().x + 2, d.HintRect().y + 2, Colour((c.style & kDialogThird) ? 969 : 861)));
        EXPECT_TRUE(ColourNear(*d.FrameSurface()->PixelAt(5, 5), 0xFF305070u)) << "the background";
        d.Close();
        d.Destroy();
        EXPECT_EQ(heap.GetUsedSize(), before) << "bytes left in the system heap by the closed dialog";
    }
    ReleaseDialogBackgrounds();
    EXPECT_EQ(heap.GetUsedSize(), before);
}

// The button set every dialog draws from stays decoded between dialogs: the next dialog reads
// and unpacks none of it again, and the screen shows the very same pixels, plates, buttons and
// hint line, whichever style the dialog has.
TEST_F(DialogTest, TheNextDialogReadsTheButtonSetNoMoreAndLooksTheSame) {
    const uint32_t decodes = GetImageSetDecodeCount(83);
    ASSERT_EQ(GetImageSetRefCount(83), 0);
    for (const uint32_t style : {uint32_t{kDialogDecide | kDialogCancel}, uint32_t{kDialogDecide | kDialogCancel | kDialogThird}}) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        std::vector<uint32_t> shown;
        for (int round = 0; round < 3; ++round) {
            CVexorDialog d;
            Make(d, style, 2, 1, 0, Record(900, 454));
            d.Open();
            d.SetHintText("hint");
            Step();
            std::vector<uint32_t> now;
            now.reserve(1024 * 576);
            for (int32_t y = 0; y < 576; ++y)
                for (int32_t x = 0; x < 1024; ++x) now.push_back(Pixel(x, y));
            EXPECT_TRUE(PixelIs(d.HintRect().x + 2, d.HintRect().y + 2, Colour((style & kDialogThird) ? 969 : 861)));
            if (round == 0) shown = std::move(now);
            else EXPECT_TRUE(now == shown) << "round " << round << " shows other pixels";
            d.Close();
            d.Destroy();
            EXPECT_EQ(GetImageSetRefCount(83), 0) << "no reference left behind";
            EXPECT_EQ(GetImageSurface(828), nullptr) << "the kept set answers for nothing while no one holds it";
        }
    }
    EXPECT_EQ(GetImageSetDecodeCount(83), decodes + 1) << "read at the first dialog only";
}

TEST_F(DialogTest, TheHintLineShowsAndHides) {
    CVexorDialog d;
    Make(d, 3);
    d.Open();
    d.SetHintText("hint");
    EXPECT_TRUE(d.HintShown());
    Step();
    EXPECT_TRUE(PixelIs(d.HintRect().x + 2, d.HintRect().y + 2, Colour(861)));
    d.SetHintText("");
    EXPECT_FALSE(d.HintShown());
    d.SetHintText(nullptr);
    EXPECT_FALSE(d.HintShown());
    d.Close();
}

TEST_F(DialogTest, TheHelpButtonOpensHelpThroughItsSeam) {
    static int topicSeen = -1;
    SetOpenHelpFunction([](zngl::IMemoryAllocator*, int32_t topic, CView*, int32_t) { topicSeen = topic; });
    CVexorDialog d;
    d.Setup(Record());
    d.SetStyle(kDialogDecide);
    d.SetHelpTopic(5);
    ASSERT_TRUE(d.Create());
    d.CreateStandardButtons();
    ASSERT_NE(d.StandardButton(CVexorDialog::kHelp), nullptr);
    const VxPoint help = Centre(d.ButtonRect(CVexorDialog::kHelp));
    const VxPoint decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
    ClickIn(100, help.x, help.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(d.DoModal(), 1);
    EXPECT_EQ(topicSeen, 5);
    SetOpenHelpFunction(nullptr);
    // Unset, the help button opens nothing and the dialog goes on.
    topicSeen = -1;
    ClickIn(100, help.x, help.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(d.DoModal(), 1);
    EXPECT_EQ(topicSeen, -1);
    d.Destroy();
}

// Frame kind 3 takes its plates from the start-up menus' seam; while the seam is unset it
// is laid out like kind 0.
TEST_F(DialogTest, FrameKindThreeTakesTheStartupPlatesOrLaysOutLikeKindZero) {
    const auto layout = [](int32_t frameKind) {
        CVexorDialog d;
        d.Setup(Record());
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.SetFrameKind(frameKind);
        d.SetHelpTopic(2);
        EXPECT_TRUE(d.Create());
        d.CreateStandardButtons();
        const std::array<VxRect, 5> rects{d.TopPlateRect(), d.BottomPlateRect(), d.HintRect(),
                                          d.ButtonRect(CVexorDialog::kDecide), d.ButtonRect(CVexorDialog::kHelp)};
        d.Destroy();
        return rects;
    };
    const auto same = [](const VxRect& a, const VxRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    const auto kind0 = layout(0);
    const auto unset = layout(3);
    for (size_t i = 0; i < kind0.size(); ++i) EXPECT_TRUE(same(unset[i], kind0[i])) << "rectangle " << i;

    SetStartupPlateFunctions([](const VxRect& r) { return VxRect{40, r.y - 80, 360, 88}; },
                             [](const VxRect& r) { return VxRect{600, r.y + r.h + 10, 360, 88}; });
    const auto startup = layout(3);
    SetStartupPlateFunctions(nullptr, nullptr);
    // The dialog stands at y 88 in an area at 0.
    EXPECT_TRUE(same(startup[0], {40, 8, 360, 88}));
    EXPECT_TRUE(same(startup[1], {600, 498, 360, 88}));
    EXPECT_TRUE(same(startup[2], {600 + 242, 498 + 15, kind0[2].w, kind0[2].h}));  // the hint follows its plate
    EXPECT_EQ(startup[3].x - startup[1].x, kind0[3].x - kind0[1].x);             // and so do the buttons
    EXPECT_EQ(startup[3].y - startup[1].y, kind0[3].y - kind0[1].y);
    // The help plate sits at the top plate's right end, 14 px down.
    EXPECT_EQ(startup[4].x + startup[4].w, 40 + 360);
    EXPECT_EQ(startup[4].y, 14);
}

}  // namespace

// With the real balloon installed, the buttons' seam raises it and an opening dialog hides it.
TEST_F(DialogTest, AnOpeningDialogHidesTheRealBalloon) {
    BalloonHolder holder;
    ASSERT_TRUE(CreateBalloonInfo(holder, nullptr));
    InstallBalloonHooks(&holder);
    ShowTooltipBalloon({100, 100, 40, 20}, {0, 0}, 0, "hint");
    EXPECT_TRUE(holder.balloon->IsVisible());
    EXPECT_EQ(holder.balloon->Kind(), kBalloonTextKind);
    CVexorDialog d;
    Make(d, kDialogDecide);
    d.Open();
    EXPECT_FALSE(holder.balloon->IsVisible());
    d.Close();
    InstallBalloonHooks(nullptr);
    DestroyBalloonInfo(holder);
}

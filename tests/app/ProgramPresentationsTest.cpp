// What the windowed program shows around rule messages and shown battles, on the headless
// backend and the virtual clock: the city technology fanfare's picture over its 200 ms
// pause, the pictures beside messages from the item bank, and the extra sprite screen and
// mouse-leave around a shown battle.
#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/ProgramPresentations.h"
#include "app/ProgramWarScreens.h"
#include "data/DatabaseLink.h"
#include "frame/FrameStep.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "ui/PictureService.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/WindowMessageService.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

restools::Image WindowPicture(int32_t id) {
    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(id);
    if (id == kMessageFrameImage) return SolidPicture(972, 212, colour);
    if (id >= 905) return SolidPicture(76, 56, colour);
    return SolidPicture(8, 8, colour);
}

class ProgramPresentationsTest : public WidgetHarness {
protected:
    ProgramPresentationsTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        for (int32_t id = 846; id <= 910; ++id) pics.push_back(WindowPicture(id));
        images.AddSet(83, 846, std::move(pics));
        // The fanfare's picture (kind 9), smaller than the display.
        const restools::Image fanfare = SolidPicture(400, 300, 0xFFC0A020u);
        images.AddResource(EventPictureResource(9),
                           restools::BuildTextureContainer(std::span<const restools::Image>(&fanfare, 1)));
        // The sample face banks: the item bank holds the message pictures.
        static const std::map<int32_t, restools::Bytes> banks = restools::MakeSampleFaceBanks({});
        for (const auto& [id, bytes] : banks) images.AddResource(id, bytes);
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        EXPECT_TRUE(faces.Initialise());
        SetFrameBuffer(&faces);
        EXPECT_TRUE(window.Create());
        SetMessageWindow(&window);
        previousPictures = SetPictureService(&pictures);
        StartProgramPresentations();
    }
    ~ProgramPresentationsTest() override {
        StopProgramPresentations();
        SetPictureService(previousPictures);
        SetMessageWindow(nullptr);
        SetFrameBuffer(nullptr);
    }

    CView root;
    WidgetImageFolder images;
    CVexorFrameBuffer faces;
    CMesWin window;
    CWindowPictureService pictures;
    IPictureService* previousPictures = nullptr;

public:
    uint32_t PixelAt(VxPoint p) const { return Pixel(p.x, p.y); }
};

// What every frame of a wait saw (the harness's clock step included).
struct FrameWatch {
    static inline std::vector<bool> seen;
    static inline bool (*probe)() = nullptr;
    static void Install(bool (*p)()) {
        seen.clear();
        probe = p;
        SetFrameSlot(
            FrameSlot::Sound,
            [](void*, uint32_t) {
                platform::AdvanceVirtualClock(16);
                if (probe) seen.push_back(probe());
            },
            nullptr);
    }
};

CWindowPictureService* g_pictures = nullptr;

TEST_F(ProgramPresentationsTest, TheFanfarePictureStaysOverThePauseAndIsThenRemoved) {
    const CityTechPresentation p = GetCityTechPresentation();
    ASSERT_TRUE(p.showEffectPicture && p.runFrames && p.removeEffectPicture);
    p.showEffectPicture(9);
    ASSERT_TRUE(pictures.Picture().Shown());
    EXPECT_TRUE(PixelIs(kW / 2, kH / 2, 0xFFC0A020u));
    g_pictures = &pictures;
    FrameWatch::Install([] { return g_pictures->Picture().Shown(); });
    const uint32_t start = Now();
    p.runFrames(200);
    EXPECT_GE(Now() - start, 200u);
    EXPECT_LE(Now() - start, 200u + 2 * kFrameMs);
    ASSERT_FALSE(FrameWatch::seen.empty());
    EXPECT_EQ(std::count(FrameWatch::seen.begin(), FrameWatch::seen.end(), false), 0);
    p.removeEffectPicture();
    EXPECT_FALSE(pictures.Picture().Shown());
    FrameWatch::probe = nullptr;
    g_pictures = nullptr;
    // Taken out, the fanfare is the window-less one again.
    StopProgramPresentations();
    EXPECT_EQ(GetCityTechPresentation().showEffectPicture, nullptr);
    EXPECT_EQ(GetCityTechPresentation().runFrames, nullptr);
}

// What the waits of a message saw: whether a picture stood beside the text, and the
// presented pixel at one point then.
CMesWin* g_window = nullptr;
WidgetHarness* g_harness = nullptr;
VxPoint g_probe{};
uint32_t g_seenPixel = 0;

TEST_F(ProgramPresentationsTest, AMessageShowsThePictureOfItsNumberBesideTheText) {
    // A point of each picture, standing at its own size in the portrait place.
    const VxRect at = MessagePortraitRect(0, kW, kH);
    const auto onDisplay = [&](int32_t px, int32_t py) {
        return VxPoint{at.x + (kMessagePictureWidth - 240) / 2 + px, at.y + kMessagePictureTop + py};
    };
    struct Case {
        int32_t picture;
        bool shown;
        uint32_t colour;  // of the picture at (156, 110)
    };
    // 73 the flood (the wall of a house standing in the water), 0 an item's own picture; -1 none; 300 a number without a
    // picture (logged, the text alone).
    const Case cases[] = {{73, true, restools::DrawSampleMessageIllustration(73).At(156, 110)},
                          {0, true, restools::DrawSampleEmblem(0).At(156, 110)},
                          {-1, false, 0},
                          {300, false, 0}};
    g_window = &window;
    g_harness = this;
    g_probe = onDisplay(156, 110);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        g_seenPixel = 0;
        FrameWatch::Install([] {
            const bool shown = g_window->IsWaitingForClick() && g_window->PortraitSprite().IsVisible();
            if (shown) g_seenPixel = static_cast<ProgramPresentationsTest*>(g_harness)->PixelAt(g_probe);
            return shown;
        });
        ClickIn(400, 100, 100);
        CWindowMessageService service(&window);
        service.ShowMessageWithPicture(c.picture, "text");
        FrameWatch::probe = nullptr;
        EXPECT_EQ(std::count(FrameWatch::seen.begin(), FrameWatch::seen.end(), true) > 0, c.shown);
        if (c.shown) {
            EXPECT_TRUE(ColourNear(g_seenPixel, c.colour, 24));
        }
    }
    // The picture goes with its message: a message spoken after it shows none.
    FrameWatch::Install([] { return g_window->IsWaitingForClick() && g_window->PortraitSprite().IsVisible(); });
    ClickIn(400, 100, 100);
    CWindowMessageService(&window).ShowMessage("text", true, 0);
    FrameWatch::probe = nullptr;
    EXPECT_EQ(std::count(FrameWatch::seen.begin(), FrameWatch::seen.end(), true), 0);
}

class LeaveCounter : public CView {
public:
    LeaveCounter() : CView({0, 0, 100, 100}, 0, nullptr, nullptr) {}
    int leaves = 0;
    void OnMouseLeave() override {
        ++leaves;
        CView::OnMouseLeave();
    }
};

TEST_F(ProgramPresentationsTest, AShownBattleStandsOnAnExtraSpriteScreen) {
    CProgramWarScreens screens(GetGameData());
    LeaveCounter hovered;
    display_.SetHoveredViewQuietly(&hovered);
    // A dimming nested twice on the top screen ends its nesting.
    CVexorScreenEffect& dim = display_.CurrentScreen()->Effect(1);
    dim.Start(100, 0x10000FFE, 128, 0);
    dim.Start(100, 0x10000FFE, 128, 0);
    ASSERT_EQ(display_.ScreenCount(), 1);
    screens.BeginShownBattle();
    EXPECT_EQ(display_.ScreenCount(), 2);
    EXPECT_EQ(display_.HoveredView(), nullptr);
    EXPECT_EQ(hovered.leaves, 1);
    EXPECT_EQ(display_.Screen(0)->Effect(1).NestCount(), 0);
    // Once the map is closed, one frame is drawn before the battle is set up.
    const uint64_t frames = GetFrameCount();
    screens.ShowFrameBeforeBattle();
    EXPECT_EQ(GetFrameCount(), frames + 1);
    // The battle's own screens hover a view of their own; it hears its leave at the end.
    LeaveCounter battleView;
    display_.SetHoveredViewQuietly(&battleView);
    screens.EndShownBattle();
    EXPECT_EQ(display_.ScreenCount(), 1);
    EXPECT_EQ(battleView.leaves, 1);
    EXPECT_EQ(display_.HoveredView(), nullptr);
    // Ended again, nothing more comes off.
    screens.EndShownBattle();
    EXPECT_EQ(display_.ScreenCount(), 1);
}

}  // namespace

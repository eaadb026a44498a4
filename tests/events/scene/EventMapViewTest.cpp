// The event scene's drawn map and pictures on the headless display: the event map's land,
// tinted cities and blinking markers from their pictures (or plain stand-ins when they
// are missing), the map animations' images at their places, and item pictures.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Item.h"
#include "events/scene/WindowEventScene.h"
#include "frame/Callback.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SampleEventPictures.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"

namespace {

constexpr uint32_t kCityGrey = 0xFFC0C0C0u;
constexpr uint32_t kStripColour = 0xFFFF0000u;  // frame f of the test strip: red with blue = f x 20
constexpr uint32_t kBaseColour = 0xFF00FF00u;

// The event map's pictures in one colour each, so a presented pixel tells which is shown.
std::vector<restools::Image> MapSetPictures() {
    std::vector<restools::Image> pics;
    pics.push_back(SolidPicture(kMarkerBaseWidth, kMarkerBaseHeight, kBaseColour));
    restools::Image strip(kMarkerFrameWidth * kMarkerFrames, kMarkerFrameHeight, 0);
    for (uint32_t f = 0; f < kMarkerFrames; ++f)
        for (uint32_t y = 0; y < strip.height; ++y)
            for (uint32_t x = 0; x < kMarkerFrameWidth; ++x) strip.At(f * kMarkerFrameWidth + x, y) = kStripColour | f * 20;
    pics.push_back(std::move(strip));
    for (int i = kMarkerStripImage + 1; i < kFirstMapCityImage; ++i) pics.push_back(SolidPicture(1, 1, 0));
    for (int c = 0; c < kMapCityCount; ++c)
        pics.push_back(SolidPicture(static_cast<uint32_t>(kMapCityRects[c].w), static_cast<uint32_t>(kMapCityRects[c].h), kCityGrey));
    return pics;
}

// The map animations' images: image id i in colour 0xFF000000 | i.
std::vector<restools::Image> AnimationPictures() {
    std::vector<restools::Image> pics;
    for (int32_t id = kMapAnimationFirstImage; id <= kMapAnimationLastImage; ++id) {
        int32_t w = 8, h = 8;
        for (const MapAnimationKind& k : kMapAnimationKindTable)
            if (id >= k.runFirst && id <= k.runLast) {
                w = k.width;
                h = k.height;
            }
        pics.push_back(SolidPicture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0xFF000000u | static_cast<uint32_t>(id)));
    }
    return pics;
}

struct Art {
    bool map = true;        // image set 140
    bool land = true;       // resource 1305
    bool animations = true; // image set 141
    bool sharingSet = false; // image set 97 over 1398-1511, other pictures under the animations' ids
};

// Set 97's pictures in the fixture: image id i in colour 0xFF800000 | i.
constexpr uint32_t kSharingSet = 97, kSharingFirst = 1398, kSharingLast = 1511, kSharingColour = 0xFF800000u;

template <int W, int H>
class DrawnScene : public WidgetHarness {
protected:
    DrawnScene() : WidgetHarness(W, H), root({0, 0, W, H}, 0, nullptr, nullptr) {}
    void Start(const Art& art) {
        if (art.map) images.AddSet(kEventMapImageSet, kMarkerBaseImage, MapSetPictures());
        if (art.animations) images.AddSet(kMapAnimationImageSet, kMapAnimationFirstImage, AnimationPictures());
        if (art.sharingSet) {
            std::vector<restools::Image> pics;
            for (uint32_t id = kSharingFirst; id <= kSharingLast; ++id) pics.push_back(SolidPicture(16, 16, kSharingColour | id));
            images.AddSet(kSharingSet, kSharingFirst, std::move(pics));
        }
        if (art.land) {
            const restools::Image land = restools::DrawEventMapLand();
            restools::Bytes raw(land.pixels.size() * 4);
            for (std::size_t i = 0; i < land.pixels.size(); ++i)
                for (int b = 0; b < 4; ++b) raw[i * 4 + static_cast<std::size_t>(b)] = static_cast<uint8_t>(land.pixels[i] >> (8 * b));
            images.AddResource(kEventMapImage, std::move(raw));
        }
        ASSERT_TRUE(images.Start());
        display_.SetTopView(&root);
        CreateCallbackList(true);
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
        scene = std::make_unique<CWindowEventScene>(db.get());
        scene->BeginScene();
        scene->CreateLayers();
    }
    ~DrawnScene() override {
        if (scene) {
            scene->DestroyLayers();
            scene->EndScene(true);
        }
        scene.reset();
        CreateCallbackList(false);
    }
    void Command(int op, std::vector<int32_t> args) { scene->SceneCommand(op, args); }
    // The event map shown fully: map code 108, then its fade-in.
    void ShowEventMap() {
        Command(30, {kEventMapCode});
        Step(70);
    }
    EventMapPlacement Placement() const { return PlaceEventMap(W, H); }
    VxPoint OnScreen(int32_t mapX, int32_t mapY) const {
        const EventMapPlacement p = Placement();
        return {p.x + static_cast<int32_t>(static_cast<float>(mapX) * p.scale), p.y + static_cast<int32_t>(static_cast<float>(mapY) * p.scale)};
    }
    // A point of city c's area just below its castle site (in no other city's rectangle
    // for the cities the tests tint).
    VxPoint InCityMap(int c) const { return {kMapPlaces[c].x, kMapPlaces[c].y + 10}; }
    VxPoint InCity(int c) const { return OnScreen(InCityMap(c).x, InCityMap(c).y); }

    CView root;
    WidgetImageFolder images;
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWindowEventScene> scene;
};

using SmallMapScene = DrawnScene<1024, 576>;
using LargeMapScene = DrawnScene<1920, 1200>;


TEST_F(LargeMapScene, TheLandComesFromItsPictureAndOnlyCitiesWithAForceAreTinted) {
    Start({});
    const int32_t owner = db->GetCityElement().GetCity(0)->GetForceId();
    ASSERT_GE(owner, 0);
    Command(77, {0, owner});
    ShowEventMap();
    ASSERT_NE(scene->MapView(), nullptr);
    EXPECT_TRUE(scene->MapView()->LandLoaded());
    EXPECT_TRUE(scene->MapView()->CitiesLoaded());
    // Unscaled at 1920: the land picture's own pixel where no city is shown.
    const restools::Image land = restools::DrawEventMapLand();
    const VxPoint c1 = InCity(1);
    EXPECT_TRUE(PixelIs(c1.x, c1.y, land.At(static_cast<uint32_t>(InCityMap(1).x), static_cast<uint32_t>(InCityMap(1).y))))
        << std::hex << Pixel(c1.x, c1.y) << std::dec;
    EXPECT_FALSE(scene->MapView()->City(1).IsVisible());
    // City 0 carries its grey area tinted with its owner's colour, over the land.
    EXPECT_TRUE(scene->MapView()->City(0).IsVisible());
    EXPECT_EQ(scene->MapView()->City(0).Colour(), CityTint(*db, owner));
    const VxPoint c0 = InCity(0);
    const uint32_t under = land.At(static_cast<uint32_t>(InCityMap(0).x), static_cast<uint32_t>(InCityMap(0).y));
    EXPECT_FALSE(PixelIs(c0.x, c0.y, under)) << std::hex << Pixel(c0.x, c0.y);
    // Clearing the city's colour hides its area again.
    Command(78, {0});
    Step();
    EXPECT_FALSE(scene->MapView()->City(0).IsVisible());
    EXPECT_TRUE(PixelIs(c0.x, c0.y, under));
}

TEST_F(SmallMapScene, TheScaledMapPlacesMarkersOnTheirPlacesAndCyclesTheStrip) {
    Start({});
    Command(79, {40, 1});
    ShowEventMap();
    const CEvMapView& view = *scene->MapView();
    ASSERT_TRUE(view.MarkersLoaded());
    // Place 40 at (800, 237) scaled 0.8: the mark centred there, the base and label beside it.
    const VxPoint at = OnScreen(kMapPlaces[40].x, kMapPlaces[40].y);
    EXPECT_TRUE(view.Mark(0).IsVisible());
    EXPECT_EQ(view.Mark(0).Rect().x, at.x - kMarkerFrameWidth / 2);
    EXPECT_EQ(view.Mark(0).Rect().y, at.y - kMarkerFrameHeight / 2);
    EXPECT_TRUE(view.Base(0).IsVisible());
    EXPECT_EQ(view.Base(0).Rect().x, at.x + kMarkerFrameWidth / 2);
    EXPECT_TRUE(view.Label(0).IsVisible());
    EXPECT_FALSE(view.Mark(1).IsVisible());
    // The presented mark shows the strip's present frame.
    const int frame = scene->EventMap()->MarkerFrame();
    EXPECT_EQ(view.Mark(0).SourceRect().x, frame * kMarkerFrameWidth);
    EXPECT_TRUE(PixelIs(at.x, at.y, kStripColour | static_cast<uint32_t>(frame) * 20));
    // Half a cycle on, another frame is shown.
    Step(42);
    const int later = scene->EventMap()->MarkerFrame();
    EXPECT_NE(later, frame);
    EXPECT_EQ(view.Mark(0).SourceRect().x, later * kMarkerFrameWidth);
    // Removing the place hides the marker.
    Command(80, {42});
    Step();
    EXPECT_FALSE(view.Mark(0).IsVisible());
    EXPECT_FALSE(view.Label(0).IsVisible());
}

TEST_F(SmallMapScene, MissingMapPicturesAreStandInsAndTheMapStillShows) {
    Start({.map = false, .land = false, .animations = false});
    int city = 0;
    while (city < 39 && db->GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId() < 0) ++city;
    const int32_t owner = db->GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId();
    ASSERT_GE(owner, 0);
    Command(77, {city, owner});
    Command(79, {city, 1});
    ShowEventMap();
    ASSERT_NE(scene->MapView(), nullptr);
    const CEvMapView& view = *scene->MapView();
    EXPECT_FALSE(view.LandLoaded());
    EXPECT_FALSE(view.CitiesLoaded());
    EXPECT_FALSE(view.MarkersLoaded());
    EXPECT_TRUE(view.Background().IsVisible());
    EXPECT_TRUE(view.City(city).IsVisible());
    EXPECT_TRUE(view.Mark(0).IsVisible());
    // The stand-in land is drawn, not left black.
    const VxPoint c = InCity(3);
    EXPECT_NE(Pixel(c.x, c.y) & 0xFFFFFFu, 0u);
    // A missing animation picture gives a veil of the kind's size.
    Command(94, {68 + 2});
    Step();
    EXPECT_TRUE(scene->AnimationSprite(0).IsVisible());
    EXPECT_EQ(scene->AnimationSprite(0).Rect().w, kMapAnimationKindTable[2].width);
    EXPECT_EQ(scene->AnimationSprite(0).Rect().h, kMapAnimationKindTable[2].height);
}

TEST_F(LargeMapScene, AnimationsShowTheirImagesInTurnAndEndWithTheirSlot) {
    Start({});
    Command(94, {68 + 3});  // dust, 1426-1429, 100 ms each, not repeating
    Step();
    const CImageSprite& s = scene->AnimationSprite(0);
    ASSERT_TRUE(s.IsVisible());
    EXPECT_EQ(s.Rect().w, 512);
    EXPECT_EQ(s.Rect().x, (1920 - 512) / 2);
    EXPECT_EQ(s.Rect().y, (1200 - 512) / 2);
    EXPECT_TRUE(PixelIs(960, 600, 0xFF000000u | 1426u));
    Step(7);  // 128 ms in
    EXPECT_TRUE(PixelIs(960, 600, 0xFF000000u | 1427u));
    Step(20);  // past 400 ms: played out
    EXPECT_FALSE(scene->Layers()->map.Animation(0).InUse());
    EXPECT_FALSE(s.IsVisible());
    // The sweep enters from the right edge.
    Command(94, {68 + kSweepKind});
    Step();
    EXPECT_GE(scene->AnimationSprite(0).Rect().x, 1920 - 40);
    Step(40);
    EXPECT_LT(scene->AnimationSprite(0).Rect().x, 960);
}

// A screen below the scene that took set 97 after the walk began does not put set 97's
// pictures into an animation: the scene's set answers while a frame is bound, and set 97
// answers again afterwards.
TEST_F(LargeMapScene, AnAnimationShowsItsOwnSetWhileAnotherSetOverItsIdsIsHeld) {
    Start({.sharingSet = true});
    ASSERT_EQ(LoadImageSet(static_cast<int32_t>(kSharingSet)), 1);
    VxRect r;
    CVexorSurface* before = GetImageSurface(1430, &r);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(*before->PixelAt(r.x, r.y), kSharingColour | 1430u) << "the set taken last answers";
    Command(94, {68 + 4});  // the burst, image 1430
    Step();
    ASSERT_TRUE(scene->AnimationSprite(0).IsVisible());
    EXPECT_EQ(scene->AnimationSprite(0).Rect().w, 512);
    EXPECT_TRUE(PixelIs(960, 600, 0xFF000000u | 1430u));
    CVexorSurface* after = GetImageSurface(1430, &r);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(*after->PixelAt(r.x, r.y), kSharingColour | 1430u) << "the screen's set answers again";
    EXPECT_EQ(GetImageSetRefCount(kMapAnimationImageSet), 1);
    ReleaseImageSet(static_cast<int32_t>(kSharingSet));
}

TEST_F(LargeMapScene, TheWalkHoldsTheAnimationsSetAndGivesItBack) {
    Start({});
    EXPECT_EQ(GetImageSetRefCount(kMapAnimationImageSet), 1);
    // Building the map holds set 140 only while it composes the pictures.
    ShowEventMap();
    EXPECT_EQ(GetImageSetRefCount(kEventMapImageSet), 0);
    scene->DestroyLayers();
    EXPECT_EQ(GetImageSetRefCount(kMapAnimationImageSet), 0);
    EXPECT_EQ(scene->MapView(), nullptr);
}

TEST_F(LargeMapScene, AnAnimationForAnOfficerIsCentredOnHisPortrait) {
    Start({});
    Command(39, {2});
    Command(40, {4, 1});
    Command(41, {4, 1, 1});
    Step(30);
    const int32_t portraitX = static_cast<int32_t>(scene->Layers()->portraits.Slot(1).present.x);
    Command(105, {68 + 11, 4});
    Step();
    EXPECT_EQ(scene->AnimationSprite(0).Rect().x + kMapAnimationKindTable[11].width / 2, portraitX);
}

TEST_F(LargeMapScene, ItemPicturesAreFramedAndOnlyExistingItemsTakeASlot) {
    Start({});
    int32_t item = -1;
    for (uint32_t i = 0; i < CItemElement::kCapacity && item < 0; ++i) {
        const CItem* it = db->GetItemElement().GetItem(i);
        if (it && it->IsValid()) item = static_cast<int32_t>(i);
    }
    ASSERT_GE(item, 0);
    Command(104, {1, item, 0});
    Step(60);
    EXPECT_TRUE(scene->Layers()->pictures.Slot(1).inUse);
    const CImageSprite& s = scene->PictureSprite(1);
    ASSERT_NE(s.OwnSurface(), nullptr);
    EXPECT_EQ(s.OwnSurface()->width, kItemPictureSize);
    EXPECT_EQ(s.OwnSurface()->height, kItemPictureSize);
    EXPECT_TRUE(s.IsVisible());
    // The picture (a plain plate without the item banks) fills the inside.
    EXPECT_EQ(s.OwnSurface()->PixelAt(kItemPictureSize / 2, kItemPictureSize / 2)[0] >> 24, 0xFFu);
    // No such item: the slot stays free.
    Command(104, {2, 5000, 0});
    Step();
    EXPECT_FALSE(scene->Layers()->pictures.Slot(2).inUse);
    // The item picture counts as a non-officer picture (the dimming follows it).
    EXPECT_EQ(scene->Layers()->pictures.CountShownPictures(), 1);
}

}  // namespace

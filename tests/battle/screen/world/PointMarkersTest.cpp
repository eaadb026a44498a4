/*
 * Tests the markers drawn over a battlefield's points: their images, placing, hit tests, colours
 * and the switch between two display variants. The fixture opens a castle map and sets up its
 * objects. A test then usually stores a synthetic archive, and Build turns it into images,
 * attaches the sprites, shows every marker and places them. The tests change shown flags on the
 * object manager, and the sprites follow at the next placing, so hover and hit checks come after
 * one. Pictures are opaque on one half only, which lets a test pick a pointer that hits or misses
 * inside the same marker.
 */
#include "battle/screen/world/PointMarkers.h"

#include <gtest/gtest.h>

#include <set>

#include "battle/core/BattleAllocator.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BtlList.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "tools/world/BattleMaps.h"

namespace {

using battle::BattlePointMarkers;
using battle::Vec2;

// Tries the map codes 0 to 44 in order, leaving out 14. The -1 for no match is caught by SetUp,
// which stops the test there.
int32_t FirstCastleMap() {
    for (int32_t code = 0; code < 45; ++code)
        if (code != 14 && world::DesignOfTerrain(battle::GetTerrainNumber(code)) == world::BattleDesign::Castle)
            return code;
    return -1;
}

// A marker picture: opaque on its right half only, a colour by picture number.
constexpr int32_t kPictureW = 40, kPictureH = 30;
// The alpha byte is full, so a pixel of this colour counts as opaque, and the rest tells pictures
// apart: picture 3 gives 4 * 0x010203, hence 0xFF04080C.
uint32_t PictureColour(int32_t picture) { return 0xFF000000u | static_cast<uint32_t>(picture + 1) * 0x010203u; }

// Builds the archive as a run of 32-bit words: the picture count, then width, height and pixels of
// each picture, then the depth image count and the same three parts for each depth image. A
// picture takes 2 + 40 * 30 = 1202 words, a depth image 2 + 20 * 15 = 302.
std::vector<uint8_t> MarkerArchive(int32_t pictures, int32_t depths) {
    std::vector<uint8_t> out;
    auto word = [&](int32_t v) {
        // Growing the vector may move its storage, so the address to write to is taken only after
        // the resize.
        out.resize(out.size() + 4);
        battle::StoreI32(&out[out.size() - 4], v);
    };
    word(pictures);
    for (int32_t i = 0; i < pictures; ++i) {
        word(kPictureW);
        word(kPictureH);
        for (int32_t y = 0; y < kPictureH; ++y)
            for (int32_t x = 0; x < kPictureW; ++x) word(static_cast<int32_t>(x >= kPictureW / 2 ? PictureColour(i) : 0u));
    }
    word(depths);
    for (int32_t i = 0; i < depths; ++i) {
        word(kPictureW / 2);
        word(kPictureH / 2);
        // The top two rows hold 0, the empty entry. From row 2 on the value grows with the column
        // and the image number, so a wrong column or a wrong image shows up in the depth test.
        for (int32_t y = 0; y < kPictureH / 2; ++y)
            for (int32_t x = 0; x < kPictureW / 2; ++x) word(y < 2 ? 0 : 1000 + x + i);
    }
    return out;
}

class PointMarkersTest : public ::testing::Test {
protected:
    PointMarkersTest() : display(1024, 576, &zngl::GetDefaultAllocator()), scope(&display) {}
    void SetUp() override {
        // The pool comes before the objects and lists that the tests use, and TearDown releases it
        // after the objects are torn down.
        ASSERT_EQ(CreateBtlNodePool(), 1);
        mapCode = FirstCastleMap();
        ASSERT_GE(mapCode, 0);
        // The resources have to be filled before the view opens, and the context needs the opened
        // view before SetupBattle runs.
        resources.data = world::MakeBattlefieldResources(mapCode, false);
        ASSERT_EQ(view.OpenMapView(0, nullptr, mapCode, resources), 1);
        view.SetMapViewSize(1024, 576);
        battle::BattleObjectContext context;
        context.view = &view;
        objects.SetContext(context);
        objects.SetupBattle(mapCode, &zngl::GetDefaultAllocator(), resources);
        // The tests use fixed low point numbers such as 3, so a map with too few points stops
        // here.
        ASSERT_GT(objects.pointCount, 10);
        markers.SetObjects(&objects);
    }
    // Every point's picture and depth image is its own.
    void StoreArchive() {
        int32_t pictures = 0, depths = 0;
        for (int32_t p = 0; p < objects.pointCount; ++p) {
            objects.points[static_cast<std::size_t>(p)].picture = p;
            objects.points[static_cast<std::size_t>(p)].depthImage = p;
            // Ends as the number of points, so each index handed out above has an entry in the
            // archive.
            pictures = depths = p + 1;
        }
        // Build reads this entry, so StoreArchive has to run before it. A test that skips the call
        // gets plain markers.
        resources.data[battle::GetMarkerArchiveId(mapCode)] = MarkerArchive(pictures, depths);
    }
    // Builds, attaches and places the markers with every marker shown, at scroll (0, 0).
    void Build() {
        ASSERT_EQ(markers.BuildMarkerImages(objects, view, &zngl::GetDefaultAllocator(), &resources), 1);
        markers.AttachMarkerSprites(0);
        for (int32_t p = 0; p < objects.pointCount; ++p) objects.ShowMarker(p, true);
        view.ScrollMapView({0, 0});
        markers.PlacePointMarkers(view, false, {});
    }
    // The screen point at (dx, dy) inside a point's marker.
    Vec2 Inside(int32_t point, int32_t dx, int32_t dy) const {
        // Works from the rectangle the sprite covers now, so the result holds for the latest
        // placing and goes stale when the view scrolls or zooms.
        const VxRect r = markers.Sprite(point).CoveredRect();
        return {r.x + dx, r.y + dy};
    }
    // Both ends of the kind range are included. The result is the lowest matching point number, or
    // -1 if no point matches.
    int32_t FirstOfKind(int32_t lo, int32_t hi) const {
        for (int32_t p = 0; p < objects.pointCount; ++p)
            if (objects.points[static_cast<std::size_t>(p)].kind >= lo && objects.points[static_cast<std::size_t>(p)].kind <= hi)
                return p;
        return -1;
    }

    // GoogleTest also calls this when an assertion in SetUp has failed, so it can meet a battle
    // that was only partly set up.
    void TearDown() override {
        objects.TeardownBattle();
        ReleaseBtlNodePool();
    }

    // Members are built in this order and destroyed in reverse: the display outlives the scope
    // that holds its address, and the objects outlive the markers that point to them.
    CVexorDisplayManager display;
    DisplayScope scope;
    battle::BattleAllocatorScope arena{&zngl::GetDefaultAllocator()};
    int32_t mapCode = -1;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    battle::CBtlObjManager objects;
    BattlePointMarkers markers;
};

TEST_F(PointMarkersTest, ImagesAreScaledPerVariantWithTheirDepths) {
    StoreArchive();
    Build();
    CVexorSurface& near = markers.Image(0, 3);
    CVexorSurface& far = markers.Image(1, 3);
    EXPECT_EQ(near.width, kPictureW);
    EXPECT_EQ(near.height, kPictureH);
    // 40 * 1920 / 3072 is exactly 25, while the height, 30 * 1680 / 2688 = 18.75, is cut to 18.
    EXPECT_EQ(far.width, kPictureW * 1920 / 3072);
    EXPECT_EQ(far.height, kPictureH * 1680 / 2688);
    EXPECT_FALSE(markers.IsPlain(3));
    // Column 39 lies in the opaque half, which starts at column 20. Column 0 keeps the zero pixel.
    EXPECT_EQ(*near.PixelAt(kPictureW - 1, 0), PictureColour(3));
    EXPECT_EQ(*near.PixelAt(0, 0), 0u);
    // Depths nearest-neighbour from the half-size image, raised by the ground
    // height (the flat test map: 0); empty entries become the farthest.
    const battle::BattlePoint& point = objects.points[3];
    const int32_t raise = view.Terrain().Height(point.cellY, point.cellX) - objects.depthBase;
    near.SettleDepth();
    // Pixel (6, 10) reads entry (3, 5) of the half-size image: 1000 + column 3 + image 3 = 1006,
    // plus the raise. Pixel (0, 0) falls in the empty rows instead.
    EXPECT_EQ(near.depthPlane[std::size_t{10} * near.pitch + 6], static_cast<uint32_t>(1000 + 3 + 3 + raise));
    EXPECT_EQ(near.depthPlane[0], 0x00FFFFFFu);
    EXPECT_EQ(markers.Sprite(3).Surface(), &near);
    EXPECT_NE(markers.Sprite(3).Screen(), nullptr);
}

TEST_F(PointMarkersTest, OnlyOpaqueShownMarkerPixelsAreHit) {
    StoreArchive();
    Build();
    const int32_t p = FirstOfKind(22, 33);  // a gate's point
    ASSERT_GE(p, 0);
    // Both pointers are on row 15 of the same marker, at column 38 in the opaque half and column 1
    // in the transparent one.
    const Vec2 right = Inside(p, kPictureW - 2, kPictureH / 2), left = Inside(p, 1, kPictureH / 2);
    const int32_t found = markers.FindPointAt(right);
    ASSERT_GE(found, 0);
    EXPECT_LE(found, p);  // the first point in table order under the pointer
    EXPECT_EQ(markers.FindPointAt({-5000, -5000}), -1);
    // Hide every marker: nothing is hit.
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, false);
    markers.PlacePointMarkers(view, true, right);
    EXPECT_EQ(markers.GetHoverPoint(), -1);
    // With p the only marker shown, no earlier point can win, so the hover has to be exactly p.
    objects.ShowMarker(p, true);
    markers.PlacePointMarkers(view, true, right);
    EXPECT_EQ(markers.GetHoverPoint(), p);
    // Moves the pointer without placing again, so the hit test runs on the sprites as they stand.
    markers.UpdateHoverPoint(left);
    EXPECT_NE(markers.GetHoverPoint(), p);  // the transparent half
}

// The hover the placing finds is FindPointAt's once the markers are placed, at pointers
// over every marker, with some markers hidden, one shown or hidden by the placing itself,
// and markers over each other (the first in table order wins).
TEST_F(PointMarkersTest, ThePlacingsHoverIsTheHitTestOverTheShownMarkers) {
    StoreArchive();
    Build();
    // Hides points 1, 4, 7 and so on, leaving two of every three shown.
    auto shownAtFirst = [](int32_t q) { return q % 3 != 1; };
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, shownAtFirst(q));
    markers.PlacePointMarkers(view, false, {});
    int32_t hits = 0, hiddenUnder = 0, newlyShown = 0;
    for (int32_t q = 0; q < objects.pointCount; ++q) {
        const VxRect r = markers.Sprite(q).CoveredRect();
        // The three pointers are an opaque pixel, a transparent corner, and the first opaque
        // column on the bottom row.
        for (const Vec2 at : {Vec2{r.x + kPictureW - 2, r.y + kPictureH / 2}, Vec2{r.x + 1, r.y + 1},
                              Vec2{r.x + kPictureW / 2, r.y + kPictureH - 1}}) {
            // Without the flip the marker keeps its starting state. With it, the placing itself
            // has to show or hide the marker before it looks for the hover.
            for (const bool flip : {false, true}) {
                objects.ShowMarker(q, shownAtFirst(q) != flip);
                markers.PlacePointMarkers(view, true, at);
                // Asked after the placing, because the hit test works on the sprites that the
                // placing has just updated.
                const int32_t want = markers.FindPointAt(at);
                ASSERT_EQ(markers.GetHoverPoint(), want) << "point " << q << " at " << at.x << "," << at.y << " flip " << flip;
                hits += want >= 0;
                hiddenUnder += !objects.IsMarkerShown(q) && want != q && want >= 0;
                // Flipping a shown marker hides it, so finding q after a flip means that it
                // started hidden.
                newlyShown += flip && want == q;
            }
            // Puts the pattern back, so every later point is tested against the same neighbours.
            objects.ShowMarker(q, shownAtFirst(q));
        }
    }
    // Each point gets six placings, so this asks for a hit in more than one of six.
    EXPECT_GT(hits, objects.pointCount) << "the pointers meet shown markers";
    EXPECT_GT(hiddenUnder, 0) << "a hidden marker lets the one under it be found";
    EXPECT_GT(newlyShown, 0) << "a marker the placing shows is found";
}

TEST_F(PointMarkersTest, MissingPicturesGivePlainMarkersThatCanBeHit) {
    Build();  // no archive stored
    for (int32_t p = 0; p < objects.pointCount; ++p) {
        ASSERT_TRUE(markers.IsPlain(p)) << p;
        ASSERT_NE(markers.Image(0, p).pixels, nullptr) << p;
    }
    const int32_t p = FirstOfKind(2, 7);
    // Showing p alone keeps an overlapping marker with a lower number from taking the hit.
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, q == p);
    markers.PlacePointMarkers(view, false, {});
    const CVexorSurface& image = markers.Image(0, p);
    // The middle comes from the image's own size, since the archive's 40 by 30 does not apply to a
    // plain marker.
    EXPECT_EQ(markers.FindPointAt(Inside(p, image.width / 2, image.height / 2)), p);
}

TEST_F(PointMarkersTest, HoverAndSelectionColourTheMarkers) {
    StoreArchive();
    Build();
    const int32_t hq = FirstOfKind(0, 1);
    ASSERT_GE(hq, 0);
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, q == hq);
    markers.PlacePointMarkers(view, true, Inside(hq, kPictureW - 2, 3));
    ASSERT_EQ(markers.GetHoverPoint(), hq);
    // A null list means no selection, so the special colour here comes from the hover alone.
    markers.UpdatePointColours(nullptr);
    EXPECT_EQ(markers.Sprite(hq).Colour(), BattlePointMarkers::kSpecialColour);
    // A point of another object.
    int32_t other = 0;
    // The search has no end test: it relies on the map having a point that belongs to another
    // object.
    while (objects.objectOfPoint[static_cast<std::size_t>(other)] == objects.objectOfPoint[static_cast<std::size_t>(hq)])
        ++other;
    EXPECT_EQ(markers.Sprite(other).Colour(), BattlePointMarkers::kNormalColour);
    EXPECT_EQ(markers.GetHoverObject(), objects.objectOfPoint[static_cast<std::size_t>(hq)]);

    // Drops the marking left by the hover, which would otherwise still colour hq in the checks of
    // the selection below.
    markers.ClearSpecialPoints();
    {
        BtlList selected;
        markers.UpdatePointColours(&selected);  // an empty list marks nothing
        EXPECT_EQ(markers.Sprite(hq).Colour(), BattlePointMarkers::kNormalColour);
        selected.Add(-1, objects.objectOfPoint[static_cast<std::size_t>(hq)], false);
        markers.UpdatePointColours(&selected);
        EXPECT_EQ(markers.Sprite(hq).Colour(), BattlePointMarkers::kSelectedColour);
        EXPECT_EQ(markers.Sprite(other).Colour(), BattlePointMarkers::kNormalColour);
    }
}

TEST_F(PointMarkersTest, AnOpenGateIsNoHoverObject) {
    StoreArchive();
    Build();
    battle::CBtlObjDoor* gate = objects.gates[0];
    ASSERT_NE(gate, nullptr);
    const int32_t p = gate->markers[0];
    ASSERT_GE(p, 0);
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, q == p);
    markers.PlacePointMarkers(view, true, Inside(p, kPictureW - 2, 3));
    ASSERT_EQ(markers.GetHoverPoint(), p);
    EXPECT_EQ(markers.GetHoverObject(), gate);
    // Nothing is placed between the two calls, so the answer changes through the gate's state
    // alone, which is looked at on each call.
    gate->state = 2;
    EXPECT_EQ(markers.GetHoverObject(), nullptr);
    gate->state = 0;
}

TEST_F(PointMarkersTest, ABoxCollectsAnObjectOncePerMarkerItMeets) {
    StoreArchive();
    Build();
    battle::CBtlObjDoor* gate = objects.gates[0];
    ASSERT_NE(gate, nullptr);
    const int32_t a = gate->markers[0], b = gate->markers[1];
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, q == a || q == b);
    markers.PlacePointMarkers(view, false, {});
    const VxRect ra = markers.Sprite(a).CoveredRect(), rb = markers.Sprite(b).CoveredRect();
    // The box is the union of both marker rectangles with 5 pixels to spare on each side.
    const int32_t x0 = std::min(ra.x, rb.x) - 5, y0 = std::min(ra.y, rb.y) - 5;
    const int32_t x1 = std::max(ra.x + ra.w, rb.x + rb.w) + 5, y1 = std::max(ra.y + ra.h, rb.y + rb.h) + 5;
    BtlList list;
    markers.CollectObjectsInRect(list, {x0, y0, x1 - x0, y1 - y0});
    // The two markers belong to one gate, and it is listed once for each: the collecting does not
    // remove duplicates.
    EXPECT_EQ(list.Count(), 2);
    int32_t gates = 0;
    for (const BtlNode* n = list.Head(); n; n = n->next) gates += n->item == gate;
    EXPECT_EQ(gates, 2);
    BtlList none;
    markers.CollectObjectsInRect(none, {-900, -900, 10, 10});
    EXPECT_EQ(none.Count(), 0);
    list.Clear();
}

TEST_F(PointMarkersTest, AVariantChangeRebindsAndKeepsWhatWasShown) {
    StoreArchive();
    Build();
    const int32_t p = FirstOfKind(2, 7);
    for (int32_t q = 0; q < objects.pointCount; ++q) objects.ShowMarker(q, q == p);
    markers.PlacePointMarkers(view, false, {});
    markers.SetDisplayVariant(1);
    EXPECT_EQ(markers.Variant(), 1);
    // No placing has run since the change, so the switch itself has to bind the new image and
    // carry the visibility over.
    EXPECT_EQ(markers.Sprite(p).Surface(), &markers.Image(1, p));
    EXPECT_TRUE(markers.Sprite(p).IsVisible());
    EXPECT_FALSE(markers.Sprite(p == 0 ? 1 : 0).IsVisible());
    for (const CBtlBaseObj* o : objects.built) EXPECT_EQ(o->displayVariant, 1);
    // The view keeps its own zoom, so it is set to match the variant before the markers are
    // placed.
    view.SetMapZoom({0, 0}, 1);
    markers.PlacePointMarkers(view, false, {});
    const battle::BattlePoint& bp = objects.points[static_cast<std::size_t>(p)];
    EXPECT_EQ(markers.Sprite(p).CoveredRect().x, view.scrollOffset.x + bp.x1);
    // The sprites refer to the images' surfaces, so they are reset before the images are released.
    markers.ResetMarkerSprites();
    EXPECT_EQ(markers.Sprite(p).Screen(), nullptr);
    markers.ReleaseMarkerImages();
    EXPECT_EQ(markers.Image(0, p).pixels, nullptr);
}

}  // namespace

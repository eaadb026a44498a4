// The city selection map on the headless display over the sample world: the tint and mark
// colours by owner, the buttons' rectangles from the layout table, the pressed looks one
// pixel further, a click on the current city changing nothing and one on another city
// selecting it (and the city view requesting it), the balloon over a city and hidden on
// leaving, a second Create answering 0, and the marker's animation frames.
#include "strategy/screen/city/CitySelectMap.h"

#include <vector>

#include "data/records/District.h"
#include "data/records/Force.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/CityScreenProvider.h"
#include "strategy/CityView.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/city/CityMapFixture.h"
#include "ui/widgets/Balloon.h"

namespace {

class CitySelectMapTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        city = GetPlayerCityId(*db);
        ASSERT_GE(city, 0);
        ASSERT_TRUE(CreateBalloonInfo(balloon, nullptr));
        InstallBalloonHooks(&balloon);
    }
    void TearDown() override {
        map.ReleaseContents();
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(balloon);
        MainScreenWorld::TearDown();
    }
    CitySelectMapRecord Record() {
        CitySelectMapRecord r;
        r.x = kAt.x;
        r.y = kAt.y;
        r.width = 320;
        r.height = 320;
        r.priorityBase = 2048;
        r.currentCity = city;
        r.parent = &root;
        return r;
    }
    // A city of another force and, when the world has one, a city of no force.
    int32_t OtherForceCity() {
        for (int32_t c = 0; c < 40; ++c)
            if (CitySelectOwnerOf(*db, c) == CitySelectOwner::OtherForce) return c;
        return -1;
    }
    // A point of the city's button that its own shape covers and no other button takes.
    VxPoint PointOn(int32_t c) {
        const VxRect r = map.CityButtonRect(c);
        for (int32_t dy = 0; dy < r.h; ++dy)
            for (int32_t dx = 0; dx < r.w; ++dx) {
                const VxPoint p{r.x + (dx + r.w / 2) % r.w, r.y + (dy + r.h / 2) % r.h};
                if (root.FindViewAt(p) == &map.CityButton(c)) return p;
            }
        return {-1, -1};
    }

    static constexpr VxPoint kAt{600, 100};
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    CCitySelectMap map{*db};
    BalloonHolder balloon;
    int32_t city = -1;
};

TEST_F(CitySelectMapTest, TheTintAndMarkFollowTheOwner) {
    const int32_t other = OtherForceCity();
    ASSERT_GE(other, 0);
    const CForce* force = FindForce(*db, City(other)->GetForceId());
    ASSERT_NE(force, nullptr);
    const uint32_t colour = GetForceColour(force->Get(ForceField::colour), kShadeMain);
    const uint32_t quarter = (((colour >> 16) & 0xFF) / 4) << 16 | (((colour >> 8) & 0xFF) / 4) << 8 | (colour & 0xFF) / 4;
    EXPECT_EQ(CitySelectTint(*db, other), 0x20000000u | quarter);
    EXPECT_EQ(CitySelectMarkColour(*db, other), 0x40000000u | quarter);
    EXPECT_EQ(CitySelectOwnerOf(*db, city), CitySelectOwner::Player);
    EXPECT_EQ(CitySelectMarkColour(*db, city), 0x40404040u);
    // A force whose colour names no palette entry tints like no force.
    CForce* own = FindForce(*db, City(city)->GetForceId());
    ASSERT_NE(own, nullptr);
    own->Set(ForceField::colour, 120);
    ASSERT_EQ(GetForceColour(own->Get(ForceField::colour), kShadeMain), 0u);
    EXPECT_EQ(CitySelectTint(*db, city), 0x20404040u);
    // A city whose district belongs to no force: untinted, the darker mark.
    CDistrict* district = District(City(other)->Get(CityField::district));
    ASSERT_NE(district, nullptr);
    district->Set(DistrictField::force, -1);
    db->RelinkGameData();
    ASSERT_EQ(CitySelectOwnerOf(*db, other), CitySelectOwner::NoForce);
    EXPECT_EQ(CitySelectTint(*db, other), 0x20404040u);
    EXPECT_EQ(CitySelectMarkColour(*db, other), 0x40383838u);
}

TEST_F(CitySelectMapTest, TheButtonsStandWhereTheLayoutPutsThem) {
    ASSERT_EQ(map.Create(Record(), nullptr, nullptr), 1);
    struct Spot {
        int32_t city;
        VxRect button;
        VxPoint point;
    };
    const Spot spots[] = {{0, {256, 3, 52, 60}, {278, 20}},     {16, {18, 99, 100, 44}, {74, 121}},
                          {22, {230, 202, 76, 48}, {285, 222}}, {37, {62, 170, 52, 84}, {75, 214}},
                          {39, {21, 239, 92, 72}, {68, 260}}};
    for (const Spot& s : spots) {
        const VxRect r = map.CityButtonRect(s.city);
        EXPECT_EQ(r.x, kAt.x + s.button.x) << s.city;
        EXPECT_EQ(r.y, kAt.y + s.button.y) << s.city;
        EXPECT_EQ(r.w, s.button.w) << s.city;
        EXPECT_EQ(r.h, s.button.h) << s.city;
        EXPECT_EQ(CitySelectLayout()[static_cast<std::size_t>(s.city)].point.x, s.point.x);
        EXPECT_EQ(CitySelectLayout()[static_cast<std::size_t>(s.city)].point.y, s.point.y);
    }
    for (int32_t c = 0; c < 40; ++c) {
        EXPECT_EQ(map.CityButton(c).Id(), 0x8040042 + c);
        ASSERT_NE(map.StateImage(c, 0), nullptr) << c;
        // One pixel wider and higher than the city's shape.
        VxRect shape{};
        ASSERT_NE(GetImageSurface(229 + c, &shape), nullptr);
        EXPECT_EQ(map.StateImage(c, 0)->width, shape.w + 1);
        EXPECT_EQ(map.StateImage(c, 0)->height, shape.h + 1);
    }
    // The marker stands at the current city's point minus 10.
    const VxPoint p = CitySelectLayout()[static_cast<std::size_t>(city)].point;
    EXPECT_EQ(map.Marker().CoveredRect().x, kAt.x + p.x - 10);
    EXPECT_EQ(map.Marker().CoveredRect().y, kAt.y + p.y - 10);
    EXPECT_EQ(map.MarkerImage(), 222);
    EXPECT_TRUE(map.Land().IsVisible());
    // A second Create changes nothing.
    EXPECT_EQ(map.Create(Record(), nullptr, nullptr), 0);
    EXPECT_TRUE(map.IsCreated());
    map.ReleaseContents();
    EXPECT_FALSE(map.IsCreated());
    EXPECT_EQ(map.Create(Record(), nullptr, nullptr), 1) << "again after a release";
}

// The looks: the shape in the tint, the pressed looks one pixel further right and down,
// the hover ring only on the hovered and pressed looks.
TEST_F(CitySelectMapTest, ThePressedLooksSitOnePixelFurther) {
    ASSERT_EQ(map.Create(Record(), nullptr, nullptr), 1);
    const int32_t c = 16;
    const CVexorSurface* plain = map.StateImage(c, 0);
    const CVexorSurface* pressed = map.StateImage(c, 3);
    const CVexorSurface* hovered = map.StateImage(c, 1);
    ASSERT_TRUE(plain && pressed && hovered);
    // Far from the mark and the ring: the shape's left interior.
    const int32_t y = plain->height / 2, x = 8;
    EXPECT_NE(*plain->PixelAt(x, y) >> 24, 0u) << "inside the shape";
    EXPECT_EQ(*pressed->PixelAt(x + 1, y + 1), *plain->PixelAt(x, y));
    EXPECT_EQ(*hovered->PixelAt(x, y), *plain->PixelAt(x, y));
    // The ring lies round the mark on the hovered look only.
    const CitySelectPlace& place = CitySelectLayout()[static_cast<std::size_t>(c)];
    const VxPoint ring{place.point.x - place.button.x - 1 + 1, place.point.y - place.button.y - 1 + 6};
    EXPECT_NE(*hovered->PixelAt(ring.x, ring.y), *plain->PixelAt(ring.x, ring.y));
}

// A click on the current city changes nothing; on another city it becomes the selection.
// Moving over a city opens its balloon, leaving hides it.
TEST_F(CitySelectMapTest, AClickOnAnotherCitySelectsIt) {
    ASSERT_EQ(map.Create(Record(), nullptr, nullptr), 1);
    map.Show(true);
    map.Enable(true);
    Step(2);
    const VxPoint own = PointOn(city);
    ASSERT_GE(own.x, 0);
    MoveIn(0, own.x, own.y);
    Step(3);
    ASSERT_TRUE(balloon.balloon->IsVisible());
    EXPECT_EQ(balloon.balloon->Kind(), kCitySelectBalloonKind);
    ClickNow(own.x, own.y);
    Step(4);
    EXPECT_EQ(map.SelectedCity(), -1);
    EXPECT_TRUE(balloon.balloon->IsVisible()) << "the balloon stays";
    const int32_t other = city == 16 ? 17 : 16;
    const VxPoint there = PointOn(other);
    ASSERT_GE(there.x, 0);
    ClickNow(there.x, there.y);
    Step(4);
    EXPECT_EQ(map.SelectedCity(), other);
    EXPECT_FALSE(balloon.balloon->IsVisible());
    MoveIn(0, there.x, there.y);
    Step(3);
    EXPECT_TRUE(balloon.balloon->IsVisible());
    MoveIn(0, 5, 5);
    Step(3);
    EXPECT_FALSE(balloon.balloon->IsVisible()) << "leaving the button hides it";
}

TEST(CitySelectMapIcon, SevenFramesOf228Milliseconds) {
    const std::vector<std::pair<uint32_t, int32_t>> cases = {{0, 222},    {227, 222},  {228, 223},  {456, 224},
                                                             {1367, 227}, {1368, 228}, {1595, 228}, {1596, 222},
                                                             {1596 * 3 + 700, 225}};
    for (const auto& [ms, image] : cases) EXPECT_EQ(AnimateCitySelectMapIcon(ms), image) << ms;
}

TEST_F(CitySelectMapTest, TheMarkerAnimates) {
    ASSERT_EQ(map.Create(Record(), nullptr, nullptr), 1);
    map.Animate(100);
    EXPECT_EQ(map.MarkerImage(), 222);
    map.Animate(128);
    EXPECT_EQ(map.MarkerImage(), 223);
    map.Animate(1596);
    EXPECT_EQ(map.MarkerImage(), 223) << "a whole round later";
}

}  // namespace

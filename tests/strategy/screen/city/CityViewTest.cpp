// The city view on a world-builder city, through the headless input queue: its
// set-up on the city's map (and its refusal without it), the buildings and
// plates per facility, hovering and clicking into the facility panel, the two
// strip modes by clicks and a right click, the tiles at three scroll
// positions, the hit test on a building's opaque pixels and the marker colours.
#include "strategy/screen/city/CityView.h"

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "strategy/screen/city/CityMapScene.h"

#include "battle/field/MapView.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/PointMarkers.h"
#include "data/records/House.h"
#include "frame/Game.h"
#include "graphics/resources/TextureLoader.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CityView.h"
#include "rules/cities/CityQueries.h"
#include "data/records/CityTech.h"
#include "strategy/screen/city/CityScreenProvider.h"
#include "strategy/screen/city/CityTown.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/ScreenPanels.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/PlayerTurn.h"
#include "data/AdjustParam.h"
#include "data/RuleTables.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/city/CityMapFixture.h"
#include "tests/strategy/screen/city/CityViewWorld.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/Geometry.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"
#include "graphics/surface/Blit.h"


namespace {

// The shading bands' colours, top and bottom.
constexpr uint32_t kShadeColours[2] = {0x403c3a37u, 0x4003080cu};

class CityViewTest : public CityViewWorld {
protected:
    explicit CityViewTest(int32_t w = kW, int32_t h = kH) : CityViewWorld(w, h) {}
    CHouse* House(int32_t slot) { return db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot)); }
    // Slot s holds type kind x 5 + level - 1 in the given state.
    void SetFacility(int32_t slot, int32_t kind, int32_t level, int32_t state, int32_t work) {
        CHouse* h = House(slot);
        ASSERT_NE(h, nullptr);
        h->Set(HouseField::designId, kind * 5 + level - 1);
        h->Set(HouseField::buildState, state);
        h->Set(HouseField::upgradeTurns, work);
    }
    void SetSlotCount(int32_t n) { City(city)->Set(CityField::facilitySlotCount, n); }
    VxPoint BuildingCentre(int32_t slot) const {
        const VxRect r = view->BuildingRect(slot);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A colour as the display shows it under the shading bands at a point: each band's
    // picture, tinted by its sprite's colour, blended over at its alpha times the sprite's.
    uint32_t Shaded(uint32_t under, VxPoint at) const {
        uint32_t out = under;
        for (int32_t edge : {0, 1}) {
            const CVexorSprite& shade = view->Shade(edge);
            const VxRect r = shade.CoveredRect();
            if (!shade.Surface() || at.x < r.x || at.y < r.y || at.x >= r.x + r.w || at.y >= r.y + r.h) continue;
            const uint32_t src = *shade.Surface()->PixelAt(at.x - r.x, at.y - r.y);
            const uint32_t a = (src >> 24) * shade.Alpha() / 255;
            uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = std::min<uint32_t>((src >> shift & 0xFF) * (shade.Colour() >> shift & 0xFF) / 0x40, 255);
                mixed |= ((s * a + (out >> shift & 0xFF) * (255 - a)) / 255) << shift;
            }
            out = mixed;
        }
        return out;
    }
    VxPoint ButtonCentre(int32_t index) const {
        const VxRect r = view->Button(index)->GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

};

TEST_F(CityViewTest, WithoutTheCityMapDataSetupFailsAndSaysWhichResource) {
    resources.data.erase(1225 + cityview::CityLayoutOf(city));
    CTacDomainCity v(*db);
    EXPECT_EQ(v.Setup(city, 1, &zngl::GetDefaultAllocator()), 0);
    // The windowed provider then makes no city view and the turn keeps its map.
    CWindowedCityScreenProvider provider(&zngl::GetDefaultAllocator());
    std::unique_ptr<IForceMap> out;
    EXPECT_FALSE(provider.CreateCityView(*db, city, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(provider.CityViewsMade(), 0);
}

TEST_F(CityViewTest, TheProvidersMakeACityViewOnlyWithADisplay) {
    CWindowedCityScreenProvider windowed(&zngl::GetDefaultAllocator());
    std::unique_ptr<IForceMap> out;
    ASSERT_TRUE(windowed.CreateCityView(*db, city, out));
    ASSERT_NE(out, nullptr);
    auto* cv = dynamic_cast<CTacDomainCity*>(out.get());
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->CurrentCity(), city);
    // The rules' map calls on it take the base's answers.
    EXPECT_FALSE(out->EnableCityButtons(true));
    out.reset();
    CHeadlessMonthScreenProvider headless;
    ASSERT_TRUE(headless.CreateCityView(*db, city, out));
    EXPECT_EQ(out, nullptr);
    // The holder keeps its force map when no city view is made.
    MonthScreen holder(headless);
    EXPECT_TRUE(holder.OpenCityView(*db, city));
    EXPECT_EQ(holder.Map(), nullptr);
}

TEST_F(CityViewTest, EachFacilityStandsOnItsPointWithItsPlate) {
    SetSlotCount(4);
    SetFacility(0, 1, 2, 1, 0);  // in use
    SetFacility(1, 2, 5, 1, 0);  // base level 5
    SetFacility(2, 4, 1, 0, 0);  // under construction
    House(3)->Set(HouseField::designId, -1);  // empty site
    CTacDomainCity& v = OpenView();
    // The sky's flyers start in mid-flight and may cross the pixels read below: they go
    // (the view's teardown finds them gone).
    GetAmbientFlyers().Teardown();
    Step(1);
    EXPECT_EQ(v.SlotCount(), 4);
    EXPECT_EQ(v.PointOfSlot(0), 0 * 40 + 2 + 1);
    EXPECT_EQ(v.PointOfSlot(1), 1 * 40 + 2 + 2 + 10);
    EXPECT_EQ(v.PointOfSlot(2), 2 * 40 + 1);
    EXPECT_EQ(v.PointOfSlot(3), 3 * 40 + 0);
    EXPECT_EQ(v.PointOfSlot(4), -1);
    for (int32_t s = 0; s < 4; ++s) {
        const VxRect r = v.BuildingRect(s);
        EXPECT_EQ(r.w, cityfixture::kPictureW * 1024 / 1920) << s;
        // The building's marker shows its own picture: the image behind its sprite holds
        // the variant's colour in its body.
        const CVexorSprite& sprite = v.Scene()->markers.Sprite(v.PointOfSlot(s));
        EXPECT_TRUE(sprite.IsVisible()) << s;
        ASSERT_NE(sprite.Surface(), nullptr);
        EXPECT_TRUE(ColourNear(*sprite.Surface()->PixelAt(r.w / 2, r.h / 2),
                               cityfixture::PictureColour(v.PointOfSlot(s) % 40), 24))
            << s;
        // And the display shows it there (near its top right, clear of the plate's
        // overlay), through the marker's colour multiplier.
        const uint32_t m = v.PointColour(v.PointOfSlot(s));
        const uint32_t want = cityfixture::PictureColour(v.PointOfSlot(s) % 40);
        uint32_t tinted = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            tinted |= std::min<uint32_t>((want >> shift & 0xFF) * (m >> shift & 0xFF) / 0x40, 255) << shift;
        EXPECT_TRUE(ColourNear(Pixel(r.x + r.w - 6, r.y + 12), Shaded(tinted, {r.x + r.w - 6, r.y + 12}), 24)) << s;
        EXPECT_TRUE(v.Plates().Button(s).IsShown()) << s;
    }
    EXPECT_EQ(v.Plates().Variant(0), static_cast<int32_t>(cityview::PlateVariant::Staffed));
    EXPECT_EQ(v.Plates().Variant(2), static_cast<int32_t>(cityview::PlateVariant::Empty));
    EXPECT_EQ(v.Plates().Variant(3), static_cast<int32_t>(cityview::PlateVariant::Empty));
}

// A building's marker image takes its picture's depth raised by the ground under its point
// (the flat test ground: by minus the map's depth base) in every word; the picture's depth
// images hold 100 + their variant.
TEST_F(CityViewTest, EachBuildingsMarkerHoldsItsPicturesDepthRaisedByTheGround) {
    SetSlotCount(3);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 5, 1, 0);
    SetFacility(2, 4, 1, 0, 0);
    CTacDomainCity& v = OpenView();
    const int32_t depthBase = v.Scene()->objects.depthBase;
    for (int32_t slot = 0; slot < 3; ++slot) {
        const int32_t point = v.PointOfSlot(slot);
        ASSERT_GE(point, 0) << slot;
        CVexorSurface* image = v.Scene()->markers.Sprite(point).Surface();
        ASSERT_NE(image, nullptr) << slot;
        ASSERT_NE(image->depthPlane, nullptr) << slot;
        image->SettleDepth();
        const uint32_t expected = static_cast<uint32_t>(100 + point % 40 - depthBase) & 0x00FFFFFFu;
        int64_t wrong = 0;
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x)
                wrong += image->depthPlane[static_cast<std::size_t>(y) * image->pitch + static_cast<std::size_t>(x)] != expected;
        EXPECT_EQ(wrong, 0) << "slot " << slot << ", variant " << point % 40;
    }
}

TEST_F(CityViewTest, ShadingBandsLieAlongTheTopAndBottomEdgesUnderThePlates) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    const struct {
        int32_t edge, y;
        uint32_t colour;
    } cases[] = {{0, 0, 0x403c3a37u}, {1, kH - 256, 0x4003080cu}};
    for (const auto& c : cases) {
        const CVexorSprite& shade = v.Shade(c.edge);
        ASSERT_NE(shade.Surface(), nullptr) << c.edge;
        const VxRect r = shade.CoveredRect();
        EXPECT_EQ(r.x, 0) << c.edge;
        EXPECT_EQ(r.y, c.y) << c.edge;
        EXPECT_EQ(r.w, kW) << c.edge;
        EXPECT_EQ(r.h, 256) << c.edge;
        EXPECT_EQ(shade.Alpha(), 128) << c.edge;
        // The band's colour is worked into its kept picture: the sprite draws it as it stands.
        EXPECT_EQ(shade.Colour(), kNeutralColour) << c.edge;
        EXPECT_EQ(shade.Priority(), 2038) << c.edge;
        EXPECT_LT(shade.Priority(), v.Plates().Button(0).Priority()) << c.edge;
        EXPECT_TRUE(shade.IsVisible()) << c.edge;
        EXPECT_NE(shade.Screen(), nullptr) << c.edge;
        // Dark at its screen edge, clear at the other side.
        const int32_t edgeRow = c.edge == 0 ? 0 : 255, farRow = c.edge == 0 ? 255 : 0;
        EXPECT_GT(*shade.Surface()->PixelAt(kW / 2, edgeRow) >> 24, 200u) << c.edge;
        EXPECT_EQ(*shade.Surface()->PixelAt(kW / 2, farRow) >> 24, 0u) << c.edge;
    }
    view->ReleaseParts();
    for (int32_t edge : {0, 1}) {
        EXPECT_EQ(view->Shade(edge).Screen(), nullptr) << edge;
        EXPECT_EQ(view->Shade(edge).Surface(), nullptr) << edge;
    }
}

// The stretched shading bands are kept for the next opening at the same width (the very same
// surfaces, the pixels a fresh read gives tinted by the band's colour), and read again once the
// resources are opened anew.
TEST_F(CityViewTest, TheShadingBandsAreKeptForTheNextOpeningAndReadAgainOverNewResources) {
    const auto expectFreshPixels = [&](const CVexorSurface* band, int32_t edge) {
        CVexorSurface* fresh = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(edge == 0 ? 1289 : 1290, &fresh, &zngl::GetDefaultAllocator(), kW, 256), 1);
        ModulateSurfaceColour(*fresh, kShadeColours[edge]);
        ASSERT_EQ(band->width, fresh->width);
        ASSERT_EQ(band->height, fresh->height);
        int64_t differ = 0;
        for (int32_t y = 0; y < fresh->height; ++y)
            for (int32_t x = 0; x < fresh->width; ++x)
                differ += *const_cast<CVexorSurface*>(band)->PixelAt(x, y) != *fresh->PixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differ, 0) << edge;
        DeleteSurface(fresh);
    };
    std::array<const CVexorSurface*, 2> kept{};
    {
        CTacDomainCity& v = OpenView();
        for (int32_t edge : {0, 1}) {
            kept[static_cast<std::size_t>(edge)] = v.Shade(edge).Surface();
            ASSERT_NE(kept[static_cast<std::size_t>(edge)], nullptr) << edge;
            expectFreshPixels(kept[static_cast<std::size_t>(edge)], edge);
        }
    }
    view.reset();
    {
        CTacDomainCity& v = OpenView();
        for (int32_t edge : {0, 1}) EXPECT_EQ(v.Shade(edge).Surface(), kept[static_cast<std::size_t>(edge)]) << edge;
    }
    view.reset();
    ASSERT_TRUE(folder.Start(ScreenResources()));
    {
        CTacDomainCity& v = OpenView();
        for (int32_t edge : {0, 1}) {
            const CVexorSurface* band = v.Shade(edge).Surface();
            ASSERT_NE(band, nullptr) << edge;
            EXPECT_NE(band, kept[static_cast<std::size_t>(edge)]) << edge;
            expectFreshPixels(band, edge);
        }
    }
}

// The shading bands, their colours worked into their kept pictures, compose the words the
// pictures as read give drawn in the bands' colours at the bands' alpha: over random grounds
// and the city view's own frame, each band whole and in rectangles of uneven sizes (the
// display composes the rectangles that change), in both arithmetic variants of the kernels.
TEST_F(CityViewTest, TheTintedShadingBandsComposeAsTheirPicturesDrawnInTheBandColours) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    const bool wasSse2 = GetSse2Flag() != 0;
    std::mt19937 rng(1289);
    const VxRect pieces[] = {{0, 0, kW, 256}, {0, 0, 97, 61}, {351, 17, 600, 230}, {kW - 37, 200, 37, 56}, {5, 255, 1, 1}};
    int32_t compared = 0;
    for (int32_t edge : {0, 1}) {
        const CVexorSprite& shade = v.Shade(edge);
        ASSERT_NE(shade.Surface(), nullptr) << edge;
        CVexorSurface* read = nullptr;
        ASSERT_EQ(LoadSurfaceFromResource(edge == 0 ? 1289 : 1290, &read, alloc, kW, 256), 1);
        CVexorSprite old;
        ASSERT_TRUE(old.Create(read, 0, nullptr, kSpriteOpAlphaBlend));
        old.SetRect(shade.Rect());
        old.SetAlpha(128);
        old.SetColour(kShadeColours[edge]);
        const VxRect r = shade.CoveredRect();
        CVexorSurface one, two;
        ASSERT_TRUE(one.Create(kW, kH, alloc));
        ASSERT_TRUE(two.Create(kW, kH, alloc));
        for (int ground = 0; ground < 3; ++ground)
            for (bool sse2 : {true, false}) {
                SetSse2Flag(sse2);
                for (const VxRect& p : pieces) {
                    SCOPED_TRACE(::testing::Message() << "edge " << edge << " ground " << ground << " sse2 " << sse2
                                                      << " piece " << p.x << "," << p.y);
                    const VxRect clip{p.x, r.y + p.y, p.w, p.h};
                    // A random ground, a patterned one, and the view's own frame.
                    for (int32_t y = 0; y < kH; ++y)
                        for (int32_t x = 0; x < kW; ++x)
                            *one.PixelAt(x, y) = ground == 0   ? RandomTestPixel(rng)
                                                 : ground == 1 ? 0xFF000000u | uint32_t((x * 13 + y * 5) & 255) << 16 |
                                                                     uint32_t((x ^ y * 3) & 255) << 8 | uint32_t(y & 255)
                                                               : Pixel(x, y);
                    two.Copy(&one, {0, 0, kW, kH}, 0, 0);
                    old.Draw(one, clip, {0, 0});
                    shade.Draw(two, clip, {0, 0});
                    ExpectSamePixels(two, one, kW, kH, "the picture as read in the band's colour");
                    ++compared;
                }
            }
        DeleteSurface(read);
    }
    SetSse2Flag(wasSse2);
    EXPECT_EQ(compared, 2 * 3 * 2 * 5);
}

// A plate's looks and its overlay, drawn again only when what they show changes, keep their
// rows' facts (a frame blends only the rows' ink) and draw the words the same pictures without
// facts draw: each plate's sprite and its overlay's over a random ground, whole and in uneven
// pieces, as the view opens and after a plate's work changes. The overlays are mostly clear.
TEST_F(CityViewTest, ThePlatesKeepTheirRowsFactsAndDrawAsTheSamePicturesWithout) {
    SetSlotCount(3);
    SetFacility(0, 1, 2, 1, 0);  // in use
    SetFacility(1, 2, 5, 1, 3);  // at work: the overlay's work bar
    SetFacility(2, 4, 1, 0, 2);  // under construction
    CTacDomainCity& v = OpenView();
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    std::mt19937 rng(2158);
    int32_t compared = 0;
    int64_t overlayInk = 0, overlayArea = 0;
    const auto check = [&](const char* when) {
        cityview::FacilityPlateLayer& plates = v.Plates();
        for (int32_t s = 0; s < plates.Count(); ++s) {
            const CVexorSprite* look = plates.Button(s).Sprite();
            ASSERT_NE(look, nullptr) << when << " plate " << s;
            const std::array<std::pair<const CVexorSurface*, const CVexorSprite*>, 2> parts{
                {{&plates.Surface(s), look}, {&plates.Overlay(s), &plates.OverlaySprite(s)}}};
            for (const auto& [picture, sprite] : parts) {
                SCOPED_TRACE(::testing::Message() << when << ", plate " << s << ", " << picture->width << "x" << picture->height);
                ASSERT_NE(picture->RowFacts(), nullptr) << "the drawn picture keeps its rows' facts";
                ASSERT_EQ(sprite->Surface(), picture);
                if (picture == &plates.Overlay(s)) {
                    for (int32_t y = 0; y < picture->height; ++y)
                        for (int32_t x = 0; x < picture->width; ++x) overlayInk += (*picture->PixelAt(x, y) >> 24) != 0;
                    overlayArea += int64_t{picture->width} * picture->height;
                }
                // The same pixels in a surface of their own, without facts.
                CVexorSurface plain;
                ASSERT_TRUE(plain.Create(picture->width, picture->height, alloc));
                plain.Copy(const_cast<CVexorSurface*>(picture), {0, 0, picture->width, picture->height}, 0, 0);
                ASSERT_EQ(plain.RowFacts(), nullptr);
                CVexorSprite twin;
                ASSERT_TRUE(twin.Create(&plain, 0, nullptr, sprite->Operator()));
                twin.SetSourceRect(sprite->SourceRect());
                twin.SetRect(sprite->Rect());
                twin.SetAlpha(sprite->Alpha());
                twin.SetColour(sprite->Colour());
                // Targets round the sprite's place (display pixel (0, 0) of a target at `at`).
                const VxRect c = sprite->CoveredRect();
                const VxPoint at{c.x - 23, c.y - 17};
                const int32_t tw = c.w + 46, th = c.h + 34;
                CVexorSurface one, two;
                ASSERT_TRUE(one.Create(tw, th, alloc));
                ASSERT_TRUE(two.Create(tw, th, alloc));
                const std::array<VxRect, 4> pieces{{{at.x, at.y, tw, th},
                                                    {c.x + 3, c.y + 1, c.w / 3, c.h / 2 + 5},
                                                    {c.x + c.w / 2, c.y - 5, c.w, 19},
                                                    {c.x - 4, c.y + c.h - 9, 11, 40}}};
                for (const VxRect& piece : pieces) {
                    for (int32_t y = 0; y < th; ++y)
                        for (int32_t x = 0; x < tw; ++x) *one.PixelAt(x, y) = RandomTestPixel(rng);
                    two.Copy(&one, {0, 0, tw, th}, 0, 0);
                    sprite->Draw(one, piece, at);
                    twin.Draw(two, piece, at);
                    ExpectSamePixels(one, two, tw, th, "the picture drawn without facts");
                    ++compared;
                }
            }
        }
    };
    check("opened");
    // The work of a plate moves on: its plate and overlay are drawn again with facts anew.
    const int32_t draws = v.Plates().DrawCount();
    SetFacility(1, 2, 5, 1, 1);
    SetFacility(2, 4, 1, 0, 1);
    v.RefreshButtons();
    Step(1);
    EXPECT_EQ(v.Plates().DrawCount(), draws + 2) << "the two plates whose work moved on are drawn again";
    check("changed");
    EXPECT_EQ(compared, 2 * 3 * 2 * 4);
    EXPECT_GT(overlayInk, 0) << "some overlay shows its bars";
    EXPECT_LT(overlayInk * 4, overlayArea) << "the overlays are mostly clear";
}

TEST_F(CityViewTest, ACityWithNoSlotsShowsNoPlatesAndFindsNothing) {
    SetSlotCount(0);
    CTacDomainCity& v = OpenView();
    EXPECT_EQ(v.Plates().Count(), 0);
    const VxPoint p{512, 288};
    MoveIn(0, p.x, p.y);
    Step(2);
    ClickNow(p.x, p.y);
    Step(2);
    EXPECT_EQ(v.PanelFacility(), -1);
    EXPECT_EQ(v.CitySubMode(), 0);
}

TEST_F(CityViewTest, TheHitTestTakesOnlyOpaquePixelsAndHoverLightsTheMarker) {
    SetSlotCount(2);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    const VxRect r = v.BuildingRect(0);
    const CityMapScene* scene = v.Scene();
    // The picture's transparent top-left corner is no hit, its body is.
    EXPECT_EQ(scene->markers.FindPointAt({r.x + 1, r.y + 1}), -1);
    EXPECT_EQ(scene->markers.FindPointAt({r.x + r.w / 2, r.y + r.h / 2}), v.PointOfSlot(0));
    const VxPoint c = BuildingCentre(1);
    MoveIn(0, c.x, c.y);
    Step(3);
    EXPECT_EQ(v.HoverHighlight(), v.PointOfSlot(1));
    EXPECT_EQ(v.PointColour(v.PointOfSlot(1)), battle::BattlePointMarkers::kSpecialColour);
    // The maps of the first three cities draw their markers darker.
    EXPECT_EQ(v.PointColour(v.PointOfSlot(0)), city <= 2 ? 0x403A3D3Cu : 0x40404040u);
    // Hovering opened the facility panel for that facility; hovering it again keeps it.
    EXPECT_EQ(v.PanelFacility(), city * 12 + 1);
    EXPECT_EQ(v.OpenCategory(), 5);
}

TEST_F(CityViewTest, ACategoryPanelBlocksTheFacilityPanel) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    v.OpenCommandPanel(1, nullptr);
    ASSERT_EQ(v.OpenCategory(), 1);
    const VxPoint c = BuildingCentre(0);
    MoveIn(0, c.x, c.y);
    Step(3);
    EXPECT_EQ(v.OpenCategory(), 1);
    EXPECT_EQ(v.PanelFacility(), -1);
}

// The pointer comes straight onto a plate from outside the view, as a player's first move
// into the city does: the plate takes the move, so the view itself saw no move over its
// ground. The panel still opens beside the pointer, at the plate's row.
TEST_F(CityViewTest, TheFacilityPanelOpensBesideThePointerThatCameOntoAPlate) {
    SetSlotCount(2);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    for (int32_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        v.CloseCommandPanel();
        const VxRect r = v.Plates().Button(s).GetAbsoluteRect();
        ASSERT_GT(r.w, 0);
        const VxPoint at{r.x + r.w / 2 + s * 5, r.y + r.h / 2};
        MoveIn(0, at.x, at.y);
        Step(3);
        ASSERT_EQ(v.PanelFacility(), city * 12 + s);
        ASSERT_EQ(v.OpenCategory(), 5);
        const VxPoint plate = v.Plates().Position(s);
        const int32_t offset = plate.x < kW / 2 ? 63 : 128;
        const VxRect frame = v.CommandFrame().GetAbsoluteRect();
        EXPECT_EQ(frame.x, std::max(0, at.x - offset));
        EXPECT_EQ(frame.y, plate.y - 26);
    }
}

TEST_F(CityViewTest, TheConstructionModeByClicksAndARightClickEndsIt) {
    SetSlotCount(2);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    const VxPoint c = BuildingCentre(0);
    ClickNow(c.x, c.y);
    Step(2);
    ASSERT_EQ(v.OpenCategory(), 5);
    ASSERT_NE(v.Button(37), nullptr);
    ASSERT_TRUE(v.Button(37)->IsShown());
    const VxPoint b = ButtonCentre(37);
    ClickNow(b.x, b.y);
    Step(2);
    EXPECT_EQ(v.CitySubMode(), 2);
    EXPECT_EQ(v.SelectedFacility(), city * 12);
    EXPECT_EQ(v.SelectionHighlight(), v.PointOfSlot(0));
    // Clicking another facility makes it the strip's subject.
    const VxPoint other = BuildingCentre(1);
    ClickNow(other.x, other.y);
    Step(2);
    EXPECT_EQ(v.SelectedFacility(), city * 12 + 1);
    EXPECT_EQ(v.CitySubMode(), 2);
    // A right click closes the strip on the next frame, without the base's handling.
    ClearSounds();
    ClickNow(300, 300, platform::MouseButton::Right);
    Step(20);
    EXPECT_EQ(v.CitySubMode(), 0);
    EXPECT_EQ(v.SelectedFacility(), -1);
    EXPECT_EQ(v.SelectionHighlight(), -1);
    EXPECT_FALSE(v.CityPanel().IsOpen());
    const std::vector<int> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 3), sounds.end());
}

TEST_F(CityViewTest, ThePostingModeByClicksMovesTheCameraAndBack) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    const VxPoint home = v.ScrollPosition();
    const VxPoint c = BuildingCentre(0);
    ClickNow(c.x, c.y);
    Step(2);
    ASSERT_TRUE(v.Button(36) && v.Button(36)->IsShown());
    if (!v.Button(36)->IsEnabled()) GTEST_SKIP() << "the sample world's facility cannot take an officer";
    const VxPoint b = ButtonCentre(36);
    ClickNow(b.x, b.y);
    Step(20);
    EXPECT_EQ(v.CitySubMode(), 1);
    EXPECT_EQ(v.Plates().Button(0).Sprite()->Colour(), cityview::kPlateLit);
    if (v.LowestFacilityLine() > 576 - 170) {
        EXPECT_NE(v.ScrollPosition().y, home.y);
    }
    ClickNow(300, 300, platform::MouseButton::Right);
    Step(20);
    EXPECT_EQ(v.CitySubMode(), 0);
    EXPECT_EQ(v.ScrollPosition().y, home.y);
}

// Counts the strip commands a plate's clicks run.
struct CountingFacilityWindows : ICityFacilityWindows {
    std::vector<int32_t> commands, constructions;
    void RunCityViewCommand(CTacDomainCity&, int32_t facility) override { commands.push_back(facility); }
    void OpenConstructionWindow(CTacDomainCity& view, int32_t facility) override {
        constructions.push_back(facility);
        ICityFacilityWindows::OpenConstructionWindow(view, facility);
    }
};

TEST_F(CityViewTest, ADoubleClickOnAPlateOrABuildingRunsItsCommandOnce) {
    SetSlotCount(2);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 2, 1, 0);
    for (const auto& [mode, onPlate] : {std::pair{1, true}, {2, true}, {1, false}, {2, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << (onPlate ? " plate" : " building"));
        CountingFacilityWindows windows;
        SetCityFacilityWindows(&windows);
        CTacDomainCity& v = OpenView();
        v.EnterStripMode(mode, city * 12);
        v.SetDefaultStripOpen(true);
        Step(2);
        ASSERT_EQ(v.CitySubMode(), mode);
        const VxRect r = onPlate ? v.Plates().Button(1).GetAbsoluteRect() : VxRect{};
        const VxPoint at = onPlate ? VxPoint{r.x + r.w / 2, r.y + r.h / 2} : BuildingCentre(1);
        const int32_t x = at.x, y = at.y;
        MoveIn(0, x, y);
        InjectIn(0, MouseEvent(platform::EventType::MouseDown, x, y));
        InjectIn(0, MouseEvent(platform::EventType::MouseUp, x, y));
        InjectIn(16, MouseEvent(platform::EventType::MouseDoubleClick, x, y));
        InjectIn(16, MouseEvent(platform::EventType::MouseUp, x, y));
        Step(6);
        const std::vector<int32_t> once{city * 12 + 1};
        if (mode == 1) {
            EXPECT_EQ(windows.commands, once);
            EXPECT_TRUE(windows.constructions.empty());
        } else {
            EXPECT_EQ(windows.constructions, once);
            EXPECT_TRUE(windows.commands.empty());
        }
        view.reset();
        SetCityFacilityWindows(nullptr);
    }
}

TEST_F(CityViewTest, TilesFollowTheScroll) {
    CTacDomainCity& v = OpenView();
    CityMapScene* scene = v.Scene();
    battle::MapView& mv = scene->view;
    ASSERT_GT(scene->pictures.TileCount(), 0);
    for (const VxPoint centre : {VxPoint{0, 0}, VxPoint{mv.GetMapWidth(1) / 2, mv.GetMapHeight(1) / 2},
                                 VxPoint{100000, 100000}}) {
        mv.ScrollMapView({centre.x, centre.y});
        scene->pictures.Scroll(mv);
        const battle::Vec2 corner = mv.ClampScroll({centre.x, centre.y});
        const VxPoint at = battle::CityTilePosition(mv, 1, 2);
        EXPECT_EQ(at.x, (mv.GetMapWidth(1) - mv.layerWidth) / 2 - corner.x + 512);
        EXPECT_EQ(at.y, (mv.GetMapHeight(1) - mv.layerHeight) / 2 - corner.y + 256);
        EXPECT_EQ(scene->pictures.Tile(1, 2).Rect().x, at.x);
        EXPECT_EQ(scene->pictures.Tile(1, 2).Rect().y, at.y);
    }
}

}  // namespace

namespace {

class CityTechNoticeTest : public CityViewTest {
protected:
    // Technology slot 0 of the player's city holds technology 3, changed this month.
    CCityTechEntity* MarkTechnology() {
        CCityTechEntity* e = db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(city * 12));
        if (!e) return nullptr;
        e->Set(CityTechEntityField::slotIndex, city * 12);
        e->Set(CityTechEntityField::techId, 3);
        City(city)->Set(CityField::cityTechs, 3, 0);
        e->SetChange(0, 1);
        return e;
    }
};

TEST_F(CityTechNoticeTest, TheNoticeRunsInTechnologyModeAndEndsWithTheMarksCleared) {
    ClearFacilityWorkFlags();
    SetViewModeOption(0);
    CCityTechEntity* e = MarkTechnology();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(cityview::CityHasTechNotice(*db, city));
    CTacDomainCity& v = OpenView();
    EXPECT_EQ(v.ViewMode(), 2);
    EXPECT_TRUE(v.Notice().Armed());
    EXPECT_EQ(v.Notice().SavedMode(), GetStoredViewMode());
    const int32_t saved = v.Notice().SavedMode();
    // About three seconds of frames: the glow has shown, the sound played once.
    // A usable technology glows; one out of reach fades its picture instead.
    const bool usable = CityGetCityTechState(*db, *City(city), 0) == 0;
    bool glowed = false, faded = false;
    for (int i = 0; i < 200 && v.Notice().Armed(); ++i) {
        Step();
        glowed = glowed || (v.Notice().Glow(0).IsVisible() && v.Notice().Glow(0).Alpha() > 0);
        faded = faded || (v.Notice().Picture(0).Alpha() > 0 && v.Notice().Picture(0).Alpha() < 255);
    }
    EXPECT_FALSE(v.Notice().Armed());
    EXPECT_EQ(glowed, usable);
    EXPECT_EQ(faded, !usable);
    EXPECT_EQ(v.Notice().SoundId(), usable ? 19 : 33);
    EXPECT_EQ(e->Changed(), 0);
    EXPECT_FALSE(v.Notice().Glow(0).IsVisible());
    EXPECT_EQ(v.ViewMode(), saved);
    const std::vector<int> sounds = Sounds();
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](int s) { return s == 19 || s == 33; }), 1);
}

TEST_F(CityTechNoticeTest, ANoticeWaitsWhileAFacilityIsAtWorkAndStepsAtMostOneSecond) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 0, 0);
    SetFacilityWorkFlag(city * 12, true);
    ASSERT_NE(MarkTechnology(), nullptr);
    CTacDomainCity& v = OpenView();
    EXPECT_FALSE(v.Notice().Armed());
    ClearFacilityWorkFlags();
    v.Notice().Arm(*db);
    // A 5-second frame counts as one second.
    v.Notice().Run(*db, 5000, 2, true);
    EXPECT_EQ(v.Notice().Total(), 1000);
    EXPECT_TRUE(v.Notice().Armed());
    // Leaving the technology mode ends it, keeping the mode the player chose.
    v.Notice().Run(*db, 16, 1, true);
    EXPECT_FALSE(v.Notice().Armed());
    EXPECT_EQ(v.Notice().SavedMode(), 1);
}

TEST_F(CityViewTest, AFinishedWorkPlaysItsCompletionOnce) {
    SetSlotCount(2);
    SetFacility(0, 1, 2, 1, 0);   // finished since the month began
    SetFacility(1, 2, 2, 0, 0);   // still under construction
    City(city)->Set(CityField::ownerChangeMonth, 0);
    db->SetProgress(ProgressField::monthCounter, 5);
    SetFacilityWorkFlag(city * 12, true);
    SetFacilityWorkFlag(city * 12 + 1, true);
    CTacDomainCity& v = OpenView();
    Step(5);
    EXPECT_EQ(v.CompletionsPlayed(), 1);
    EXPECT_FALSE(GetFacilityWorkFlag(city * 12));
    EXPECT_TRUE(GetFacilityWorkFlag(city * 12 + 1));
    const std::vector<int> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 32), 1);
    // The construction shows its status effect kind; the finished one none.
    EXPECT_EQ(v.StatusEffectKindOf(1), 88);
    EXPECT_EQ(v.StatusEffectKindOf(0), cityview::kNoEffect);
}

TEST_F(CityViewTest, ACityTakenThisMonthPlaysNoCompletion) {
    SetSlotCount(1);
    SetFacility(0, 1, 2, 1, 0);
    db->SetProgress(ProgressField::monthCounter, 5);
    City(city)->Set(CityField::ownerChangeMonth, 5);
    SetFacilityWorkFlag(city * 12, true);
    CTacDomainCity& v = OpenView();
    Step(5);
    EXPECT_EQ(v.CompletionsPlayed(), 0);
}

}  // namespace

namespace {

TEST_F(CityViewTest, TheStrategistPointsAtAnUnstaffedTalentFacility) {
    SetSlotCount(3);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 6, 2, 1, 0);
    SetFacility(2, 6, 1, 1, 0);
    CTacDomainCity& v = OpenView();
    // The first talent facility of the led city.
    EXPECT_EQ(v.AdviceSlot(), 1);
    // Without a talent facility the arrow stops.
    SetFacility(1, 5, 2, 1, 0);
    SetFacility(2, 5, 1, 1, 0);
    v.RefreshButtons();
    EXPECT_EQ(v.AdviceSlot(), -1);
}

}  // namespace

namespace {

// Each channel of the base picture widened as c x 255 / 31 (red, blue) and c x 255 / 63
// (green), truncating, opaque.
uint32_t Widened(uint16_t v) {
    const uint32_t r = (v >> 11) * 255u / 31u, g = (v >> 5 & 63u) * 255u / 63u, b = (v & 31u) * 255u / 31u;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

TEST_F(CityViewTest, TheBasePictureFillsTheLayerWithItsWidenedColours) {
    cityfixture::AddBasePicture(resources, cityview::CityLayoutOf(city));
    CTacDomainCity& v = OpenView();
    CVexorSurface& layer = v.Scene()->pictures.Terrain(0);
    ASSERT_EQ(layer.width, 1024);
    ASSERT_EQ(layer.height, 768);
    EXPECT_FALSE(v.Scene()->pictures.BaseStandIn());
    for (int32_t b = 0; b < 8; ++b) {
        // The middle of band b, scaled from 1440 rows to 768.
        const int32_t y = (b * 180 + 90) * 768 / 1440;
        EXPECT_TRUE(ColourNear(*layer.PixelAt(500, y), Widened(cityfixture::BandColour(b)))) << b;
    }
}

// The city's layer made from pictures whose bytes have stamps serves the next opening of the
// same bytes at the same size as it stands; bytes with another stamp, or without a stamp, are
// read again.
TEST_F(CityViewTest, TheCityLayerIsKeptForTheNextOpeningOfTheSameBytes) {
    const int32_t k = cityview::CityLayoutOf(city);
    const int32_t baseId = 1164 + k, depthId = 1184 + k;
    cityfixture::AddBasePicture(resources, k);
    std::vector<uint8_t> depth;
    for (int32_t y = 0; y < 720; ++y)
        for (int32_t x = 0; x < 960; ++x) cityfixture::Word(depth, x + y * 1000);
    resources.data[depthId] = depth;
    // The top band's colour and a depth word of the layer (1024 x 768: row 600 samples depth
    // row 600 x 720 / 768, column 500 depth column 500 x 960 / 1024).
    const auto expectLayer = [&](CTacDomainCity& v, uint16_t topBand) {
        battle::BattleMapPictures& pictures = v.Scene()->pictures;
        CVexorSurface& layer = pictures.Terrain(0);
        ASSERT_EQ(layer.width, 1024);
        ASSERT_EQ(layer.height, 768);
        EXPECT_FALSE(pictures.BaseStandIn());
        EXPECT_FALSE(pictures.DepthMissing());
        EXPECT_TRUE(ColourNear(*layer.PixelAt(500, 40), Widened(topBand)));
        layer.SettleDepth();
        EXPECT_EQ(layer.depthPlane[std::size_t{600} * layer.pitch + 500],
                  static_cast<uint32_t>(500 * 960 / 1024 + (600 * 720 / 768) * 1000));
    };
    // Without stamps every opening reads the pictures.
    for (int round = 0; round < 2; ++round) {
        CTacDomainCity& v = OpenView();
        EXPECT_FALSE(v.Scene()->pictures.CityLayerReused()) << round;
        expectLayer(v, cityfixture::BandColour(0));
        view.reset();
    }
    resources.stamps[baseId] = 1;
    resources.stamps[depthId] = 1;
    const uint32_t* keptPixels = nullptr;
    {
        CTacDomainCity& v = OpenView();
        EXPECT_FALSE(v.Scene()->pictures.CityLayerReused());
        expectLayer(v, cityfixture::BandColour(0));
        keptPixels = v.Scene()->pictures.Terrain(0).pixels;
    }
    view.reset();
    {
        CTacDomainCity& v = OpenView();
        EXPECT_TRUE(v.Scene()->pictures.CityLayerReused());
        EXPECT_EQ(v.Scene()->pictures.Terrain(0).pixels, keptPixels);
        expectLayer(v, cityfixture::BandColour(0));
        // The tiles show the kept layer.
        EXPECT_EQ(v.Scene()->pictures.Tile(0, 0).Surface(), &v.Scene()->pictures.Terrain(0));
    }
    view.reset();
    // New bytes in the top band under a new stamp: read again.
    std::vector<uint8_t>& base = resources.data[baseId];
    const uint16_t green = cityfixture::BandColour(1);
    for (std::size_t i = 0; i < std::size_t{1920} * 180; ++i) {
        base[2 * i] = static_cast<uint8_t>(green & 0xFF);
        base[2 * i + 1] = static_cast<uint8_t>(green >> 8);
    }
    resources.stamps[baseId] = 2;
    {
        CTacDomainCity& v = OpenView();
        EXPECT_FALSE(v.Scene()->pictures.CityLayerReused());
        expectLayer(v, green);
    }
    view.reset();
    // The same stamps over other resources are other bytes.
    battle::MemoryBattleResources other = resources;
    SetCityViewResources(&other);
    {
        CTacDomainCity& v = OpenView();
        EXPECT_FALSE(v.Scene()->pictures.CityLayerReused());
        expectLayer(v, green);
    }
    view.reset();
    SetCityViewResources(&resources);
}

}  // namespace

namespace {

class CityViewLargeTest : public CityViewTest {
protected:
    CityViewLargeTest() : CityViewTest(1920, 1200) {}
};

// The buildings stand on their ground at every display shape: on a display narrower
// than 4:3 the layer is fitted to the height (so wider than the display), and the
// buildings and their points follow the layer, not the display's width.
class CityViewShapeTest : public CityViewTest, public ::testing::WithParamInterface<VxPoint> {
protected:
    CityViewShapeTest() : CityViewTest(GetParam().x, GetParam().y) {}
};

TEST_P(CityViewShapeTest, BuildingsAreScaledWithTheLayerAndStandOnTheirCells) {
    SetSlotCount(3);
    for (int32_t s = 0; s < 3; ++s) SetFacility(s, 1, 2, 1, 0);
    CTacDomainCity& v = OpenView();
    const battle::MapView& map = v.Scene()->view;
    const int32_t layerW = GetParam().x * 3 >= GetParam().y * 4 ? GetParam().x : GetParam().y * 1920 / 1440;
    ASSERT_EQ(map.layerWidth, layerW);
    // The ground point of a slot's site cell and its building's foot (bottom centre).
    const auto ground = [&](int32_t slot) {
        int32_t cx, cy;
        cityfixture::SiteCell(slot, cx, cy);
        return map.PlaceBattleMapPoint(1, 0, cx * 50, cy * 50);
    };
    const auto foot = [&](int32_t slot) {
        const VxRect r = v.BuildingRect(slot);
        return VxPoint{r.x + r.w / 2, r.y + r.h};
    };
    for (int32_t s = 0; s < 3; ++s) {
        const VxRect r = v.BuildingRect(s);
        EXPECT_EQ(r.w, cityfixture::kPictureW * layerW / 1920) << s;
        EXPECT_EQ(r.h, cityfixture::kPictureH * (layerW * 1440 / 1920) / 1440) << s;
    }
    // Slot 1's cell lies 24 cells right of slot 0's and slot 2's 48: the buildings keep
    // the ground's spacing (within the rounding of the scaled point table).
    for (int32_t s : {1, 2}) {
        EXPECT_NEAR(foot(s).x - foot(0).x, ground(s).x - ground(0).x, 2) << s;
        EXPECT_NEAR(foot(s).y - foot(0).y, ground(s).y - ground(0).y, 2) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayShapes, CityViewShapeTest,
                         ::testing::Values(VxPoint{1024, 576}, VxPoint{1920, 1200}, VxPoint{1024, 1024},
                                           VxPoint{900, 1200}));

TEST_F(CityViewLargeTest, AtFullWidthTheLayerIsThePictureExactly) {
    cityfixture::AddBasePicture(resources, cityview::CityLayoutOf(city));
    CTacDomainCity& v = OpenView();
    CVexorSurface& layer = v.Scene()->pictures.Terrain(0);
    ASSERT_EQ(layer.width, 1920);
    ASSERT_EQ(layer.height, 1440);
    for (int32_t b = 0; b < 8; ++b)
        for (int32_t y : {b * 180, b * 180 + 179})
            EXPECT_EQ(*layer.PixelAt(7, y), Widened(cityfixture::BandColour(b))) << b << " " << y;
}

}  // namespace

namespace {

// ---- the city selection map ----
// The city view builds the selection map on the current city; a click on another city
// there becomes the view's requested city at the next tick, one on the current city does
// nothing; the map is released with the view.
TEST_F(CityViewTest, ACityChosenOnTheSelectionMapBecomesTheRequestedCity) {
    CTacDomainCity& v = OpenView();
    CCitySelectMap& m = v.SelectMap();
    ASSERT_TRUE(m.IsCreated());
    EXPECT_EQ(m.CurrentCity(), city);
    const VxRect anchor = GetMainScreenAnchor(1);
    EXPECT_EQ(m.CityButtonRect(0).x, anchor.x + CitySelectLayout()[0].button.x);
    EXPECT_EQ(m.CityButtonRect(0).y, anchor.y + CitySelectLayout()[0].button.y);
    // A point each city's own shape covers.
    const auto pointOn = [&](int32_t c) {
        const VxRect r = m.CityButtonRect(c);
        for (int32_t dy = 0; dy < r.h; ++dy)
            for (int32_t dx = 0; dx < r.w; ++dx) {
                const VxPoint p{r.x + (dx + r.w / 2) % r.w, r.y + (dy + r.h / 2) % r.h};
                if (p.x < kW && v.FindViewAt(p) == &m.CityButton(c)) return p;
            }
        return VxPoint{-1, -1};
    };
    const VxPoint own = pointOn(city);
    ASSERT_GE(own.x, 0);
    ClickNow(own.x, own.y);
    Step(4);
    v.Tick();
    EXPECT_EQ(v.Request().requestFlag, 0);
    int32_t other = -1;
    VxPoint there{-1, -1};
    for (int32_t c = 0; c < 40 && other < 0; ++c)
        if (c != city && (there = pointOn(c)).x >= 0) other = c;
    ASSERT_GE(other, 0);
    ClickNow(there.x, there.y);
    Step(4);
    v.Tick();
    EXPECT_EQ(v.Request().targetCity, other);
    EXPECT_EQ(v.Request().requestFlag, 1);
    view.reset();
}

// The turn's screens made by the program's city provider, counting the city views asked for.
class CCountingCityProvider final : public IMonthScreenProvider {
public:
    CCountingCityProvider() : inner_(&zngl::GetDefaultAllocator()) {}
    bool CreateForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override {
        return inner_.CreateForceMap(db, city, out);
    }
    bool CreatePlayerForceMap(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override {
        return inner_.CreatePlayerForceMap(db, city, out);
    }
    bool CreateCityView(CGameData& db, int32_t city, std::unique_ptr<IForceMap>& out) override {
        ++asked[city];
        return inner_.CreateCityView(db, city, out);
    }
    std::map<int32_t, int> asked;

private:
    CWindowedCityScreenProvider inner_;
};

std::function<void(const char*)>& TurnStep() {
    static std::function<void(const char*)> step;
    return step;
}
void TraceTurnStep(const char* step) {
    if (TurnStep()) TurnStep()(step);
}
int g_turnFrames = 0;
constexpr int kTurnFrameLimit = 400;
// The turn's frames: the program's frame, until the limit closes the program.
int LimitedTurnFrame() {
    if (++g_turnFrames >= kTurnFrameLimit) return 1;
    return StepFrame();
}

// The player's screens on the city, their steps told to TurnStep() and their frames
// limited; the step hook is cleared afterwards.
void RunTracedPlayerScreens(CGameData& db, int32_t city, MonthScreen& screen) {
    const PlayerTurnTraceFn oldTrace = SetPlayerTurnTrace(&TraceTurnStep);
    StrategyAiManager manager;
    StrategyAiManager* oldManager = SetStrategyAiManager(&manager);
    manager.SetFrameStep(&LimitedTurnFrame);
    g_turnFrames = 0;
    RunPlayerScreens(db, city, screen);
    SetStrategyAiManager(oldManager);
    SetPlayerTurnTrace(oldTrace);
    TurnStep() = nullptr;
}

// A city chosen on the selection map whose view cannot be made (its map data is not
// there) is asked for once per click: the view stays on its city and the turn waits for
// the player again, and takes the next click.
TEST_F(CityViewTest, ACityViewThatCannotBeMadeIsAskedForOncePerClick) {
    int32_t other = -1;
    for (int32_t c = 0; c < 40 && other < 0; ++c)
        if (cityview::CityLayoutOf(c) != cityview::CityLayoutOf(city)) other = c;
    ASSERT_GE(other, 0);
    CCountingCityProvider provider;
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Replace(*db, city, TurnScreenKind::CityView));
    auto* v = dynamic_cast<CTacDomainCity*>(screen.Map());
    ASSERT_NE(v, nullptr);
    Step(2);
    CCitySelectMap& m = v->SelectMap();
    ASSERT_TRUE(m.IsCreated());
    VxPoint there{-1, -1};
    const VxRect r = m.CityButtonRect(other);
    for (int32_t dy = 0; dy < r.h && there.x < 0; ++dy)
        for (int32_t dx = 0; dx < r.w && there.x < 0; ++dx) {
            const VxPoint p{r.x + (dx + r.w / 2) % r.w, r.y + (dy + r.h / 2) % r.h};
            if (p.x < kW && v->FindViewAt(p) == &m.CityButton(other)) there = p;
        }
    ASSERT_GE(there.x, 0) << "city " << other << " can be clicked on the selection map";

    // Two clicks on the city, each at the start of a request wait.
    int waits = 0;
    std::vector<int> askedAtWait;
    TurnStep() = [&](const char* step) {
        if (std::string(step) != "RequestWait") return;
        ++waits;
        askedAtWait.push_back(provider.asked[other]);
        if (waits <= 2) ClickIn(50, there.x, there.y);
        // A turn asked for the city again by itself would never end: the game then leaves.
        if (waits > 8) GetGame().SetGameState(GameStateCode::ReturnToTitle);
    };
    RunTracedPlayerScreens(*db, city, screen);
    const int32_t state = GetGame().GetGameState();
    GetGame().SetGameState(0);

    EXPECT_EQ(g_turnFrames, kTurnFrameLimit) << "the turn waited for the player until the program closed";
    EXPECT_EQ(state, static_cast<int32_t>(GameStateCode::ReturnToTitle));
    EXPECT_EQ(provider.asked[other], 2);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(askedAtWait, (std::vector<int>{0, 1, 2}));
    // The view of the player's city stays, and nothing else was asked for.
    EXPECT_EQ(screen.Map(), static_cast<IForceMap*>(v));
    EXPECT_TRUE(screen.HoldsCityView());
    EXPECT_EQ(v->CurrentCity(), city);
    EXPECT_EQ(provider.asked.size(), 2u);
    EXPECT_EQ(provider.asked[city], 1);
    screen.Close();
}

// The top bar shows the force and district of the screen's current city. Another
// force's city clicked on the player's map, its view opened by a second click and
// closed by button 3: the map made again stands on that city, and its top bar
// shows that force's figures, as a click on the city shows them; a click on the
// player's own city brings his figures back. What the bar shows is read from its
// pixels, against the bar drawn for each of the two cities.
TEST_F(CityViewTest, AfterAnotherForcesCityViewClosesTheTopBarFollowsTheCurrentCity) {
    const int32_t playerForce = GetPlayerForceId(*db);
    CCountingCityProvider provider;
    MonthScreen screen(provider);
    ASSERT_TRUE(screen.Replace(*db, city, TurnScreenKind::PlayerForceMap));
    auto* first = dynamic_cast<CForceMap*>(screen.Map());
    ASSERT_NE(first, nullptr);
    // A point by the city's icon that the map hands to one of the city's buttons
    // (territory, emblem, icon); -1, -1 when none.
    const auto iconOf = [](CForceMap& m, int32_t c) {
        const VxRect r = m.IconRect(c);
        for (int32_t dy = 0; dy < r.h; ++dy)
            for (int32_t dx = 0; dx < r.w; ++dx) {
                const VxPoint p{r.x + (dx + r.w / 2) % r.w, r.y + (dy + r.h / 2) % r.h};
                if (p.x < 0 || p.y < 0 || p.x >= kW || p.y >= kH) continue;
                const CView* hit = m.FindViewAt(p);
                if (hit == &m.Icon(c) || hit == &m.Emblem(c) || hit == &m.Territory(c)) return p;
            }
        return VxPoint{-1, -1};
    };
    // Every district holds other gold, so that two districts' bars differ.
    for (int32_t d = 0; d < 40; ++d)
        if (CDistrict* district = District(d)) district->Set(DistrictField::gold, 1000 + 137 * d);
    first->RefreshCityPanels();
    // Another force's city that can be clicked on the map as the turn shows it.
    int32_t other = -1;
    const auto chooseOther = [&](CForceMap& m) {
        for (int32_t c = 0; c < 40 && other < 0; ++c)
            if (City(c)->GetForceId() != playerForce && City(c)->GetForceId() >= 0 && iconOf(m, c).x >= 0) other = c;
        if (other >= 0) cityfixture::AddCityLayout(resources, cityview::CityLayoutOf(other));
    };

    // The bar as shown, and the bar drawn for a city (the shown one is drawn again after).
    const auto barPixels = [](CTacMainBase& m) { return TopBarPixels(m); };
    const auto barFor = [&](CTacMainBase& m, int32_t c) {
        const std::vector<uint32_t> shown = barPixels(m);
        DrawTopBar(m, c);
        std::vector<uint32_t> out = barPixels(m);
        DrawTopBar(m, -1);
        EXPECT_TRUE(barPixels(m) == shown) << "the shown bar is drawn again";
        return out;
    };
    struct Seen {
        int32_t current = -1;
        bool cityView = false;
        bool showsOther = false;
        bool showsPlayer = false;
    };
    std::vector<Seen> seen;
    const auto look = [&] {
        Seen now;
        auto* m = dynamic_cast<CTacMainBase*>(screen.Map());
        if (!m) return now;
        now.current = m->CurrentCity();
        now.cityView = screen.HoldsCityView();
        const std::vector<uint32_t> shown = barPixels(*m);
        now.showsOther = !shown.empty() && shown == barFor(*m, other);
        now.showsPlayer = !shown.empty() && shown == barFor(*m, city);
        return now;
    };
    int waits = 0;
    TurnStep() = [&](const char* step) {
        if (std::string(step) != "RequestWait") return;
        ++waits;
        if (waits == 1) chooseOther(*dynamic_cast<CForceMap*>(screen.Map()));
        if (other < 0) return;
        seen.push_back(look());
        if (waits == 1) {
            // On the player's map: the other city made current (its fan opens below the
            // click), then clicked again as the current city for its view.
            const VxPoint at = iconOf(*dynamic_cast<CForceMap*>(screen.Map()), other);
            ClickIn(50, at.x, at.y);
            ClickIn(600, at.x, at.y);
        } else if (waits == 2) {
            // In that city's view: back to the map.
            auto* v = dynamic_cast<CTacDomainCity*>(screen.Map());
            if (!v || !v->Button(3)) return;
            const VxRect r = v->Button(3)->GetAbsoluteRect();
            ClickIn(50, r.x + r.w / 2, r.y + r.h / 2);
        } else if (waits == 3) {
            // On the map again: the player's own city.
            const VxPoint at = iconOf(*dynamic_cast<CForceMap*>(screen.Map()), city);
            ClickIn(50, at.x, at.y);
        } else if (waits > 6) {
            GetGame().SetGameState(GameStateCode::ReturnToTitle);
        }
    };
    RunTracedPlayerScreens(*db, city, screen);
    GetGame().SetGameState(0);
    const Seen last = look();

    ASSERT_GE(other, 0) << "a city of another force that can be clicked on the map";
    ASSERT_NE(City(other)->Get(CityField::district), City(city)->Get(CityField::district));
    ASSERT_EQ(waits, 3) << "the map, the other city's view, the map again";
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(provider.asked[other], 1);
    // The player's map on his city: his figures.
    EXPECT_FALSE(seen[0].cityView);
    EXPECT_EQ(seen[0].current, city);
    EXPECT_TRUE(seen[0].showsPlayer);
    EXPECT_FALSE(seen[0].showsOther);
    // The other force's city view: its figures.
    EXPECT_TRUE(seen[1].cityView);
    EXPECT_EQ(seen[1].current, other);
    EXPECT_TRUE(seen[1].showsOther);
    // Its view closed: the map stands on that city, and the bar shows its force.
    EXPECT_FALSE(seen[2].cityView);
    EXPECT_EQ(seen[2].current, other);
    EXPECT_TRUE(seen[2].showsOther);
    EXPECT_FALSE(seen[2].showsPlayer);
    // The player's own city clicked: his figures again.
    EXPECT_FALSE(last.cityView);
    EXPECT_EQ(last.current, city);
    EXPECT_TRUE(last.showsPlayer);
    EXPECT_FALSE(last.showsOther);
    screen.Close();
}

// The right panel's buttons stand over the selection map: the way back to the main map
// (button 3) is drawn above it and takes its clicks.
TEST_F(CityViewTest, TheRightPanelsButtonsStandOverTheSelectionMap) {
    CTacDomainCity& v = OpenView();
    ASSERT_TRUE(v.SelectMap().IsCreated());
    CMainScreenButton* back = v.Button(3);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsShown());
    const VxRect r = back->GetAbsoluteRect();
    const VxRect map = GetMainScreenAnchor(1);
    ASSERT_TRUE(r.x >= map.x && r.y >= map.y && r.x + r.w <= map.x + map.w && r.y + r.h <= map.y + map.h)
        << "button 3 lies inside the map's place";
    CView* hit = v.FindViewAt({r.x + r.w / 2, r.y + r.h / 2});
    EXPECT_EQ(hit, static_cast<CView*>(back));
    ASSERT_NE(back->Sprite(), nullptr);
    EXPECT_GT(back->Sprite()->Priority(), v.SelectMap().Priority());
    view.reset();
}
// ---- end of the city selection map ----

// At the smaller displays the selection map stands over part of the town: the plates it
// would cover stand aside in the open town, clear of the map and of each other, and a click
// on every facility's plate opens that facility's panel.
class CityViewSmallDisplayTest : public CityViewTest, public ::testing::WithParamInterface<VxPoint> {
protected:
    CityViewSmallDisplayTest() : CityViewTest(GetParam().x, GetParam().y) {}
};

TEST_P(CityViewSmallDisplayTest, EveryFacilitysPlateStandsOffTheSelectionMapAndOpensItsFacility) {
    SetSlotCount(12);
    for (int32_t s = 0; s < 12; ++s) SetFacility(s, 1 + s % 5, 1, 1, 0);
    CTacDomainCity& v = OpenView();
    ASSERT_TRUE(v.SelectMap().IsCreated());
    const VxRect map = v.SelectMap().GetAbsoluteRect();
    const auto plateRect = [&](int32_t s) { return v.Plates().Button(s).GetAbsoluteRect(); };
    int32_t aside = 0;
    for (int32_t s = 0; s < v.SlotCount(); ++s) {
        SCOPED_TRACE(s);
        ASSERT_GE(v.PointOfSlot(s), 0);
        const VxRect r = plateRect(s);
        EXPECT_FALSE(RectsOverlap(r, map)) << "the plate stands off the map";
        for (int32_t o = 0; o < s; ++o) EXPECT_FALSE(RectsOverlap(r, plateRect(o))) << "and off plate " << o;
        // Its own place: under its label, in the middle.
        const VxRect label = v.FacilityLabelRect(s);
        const VxPoint own{(label.w - label.x - 100) / 2 + label.x, label.h};
        if (v.Plates().Position(s).x != own.x || v.Plates().Position(s).y != own.y) {
            ++aside;
            EXPECT_TRUE(RectsOverlap({own.x, own.y - 12, r.w, r.h}, map)) << "only a plate under the map stands aside";
        }
    }
    EXPECT_GT(aside, 0) << "the map stands over part of the town at this display";
    for (int32_t s = 0; s < v.SlotCount(); ++s) {
        SCOPED_TRACE(s);
        v.CloseCommandPanel();
        MoveIn(0, 4, GetParam().y / 2);
        Step(2);
        ASSERT_TRUE(v.Plates().Button(s).IsShown());
        const VxRect r = plateRect(s);
        const VxPoint at{r.x + r.w / 2, r.y + r.h / 2};
        ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x < GetParam().x && at.y < GetParam().y) << "on the display";
        ClickNow(at.x, at.y);
        Step(2);
        EXPECT_EQ(v.PanelFacility(), city * 12 + s);
        EXPECT_EQ(v.OpenCategory(), 5);
    }
    // With the map put away (the strips' modes) every plate goes back to its own place.
    v.ShowPartsOf(0, 0, 0, 1, 0);
    Step(2);
    for (int32_t s = 0; s < v.SlotCount(); ++s) {
        const VxRect label = v.FacilityLabelRect(s);
        EXPECT_EQ(v.Plates().Position(s).x, (label.w - label.x - 100) / 2 + label.x) << s;
        EXPECT_EQ(v.Plates().Position(s).y, label.h) << s;
    }
    view.reset();
}

INSTANTIATE_TEST_SUITE_P(SmallDisplays, CityViewSmallDisplayTest,
                         ::testing::Values(VxPoint{1024, 576}, VxPoint{1280, 720}));

TEST_F(CityViewTest, KeysWhileInputIsOffAreDropped) {
    SetViewModeOption(0);
    CTacDomainCity& v = OpenView();
    const int32_t mode = v.ViewMode();
    v.SetInputWord(0);
    KeyIn(0, platform::vk::Right);
    Step(3);
    EXPECT_EQ(v.ViewMode(), mode);
    v.SetInputWord(1);
    KeyIn(0, platform::vk::Right);
    Step(3);
    EXPECT_EQ(v.ViewMode(), (mode + 1) % 3);
}

// ---- the map and city ambience: the town ----
TEST(CityTown, ResidentClassOfAFacility) {
    struct Case {
        bool hasType;
        int32_t state;
        bool special;
        int32_t work, expected;
    } cases[] = {{true, 1, false, 0, 0}, {true, 1, true, 0, 1}, {true, 1, false, 3, 2}, {true, 0, false, 2, 2},
                 {true, 0, false, 0, 3}, {false, 1, false, 0, 3}, {false, 0, false, 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(TownStateClass(c.hasType, c.state, c.special, c.work), c.expected) << c.hasType << c.state << c.work;
}

TEST_F(CityViewTest, TheWalkerCountReadsTheBalanceValuesTheRulersRankTheCityTypeAndItsFacilities) {
    SetAdjustParamValue(438, 12);
    SetAdjustParamValue(439, 150);
    SetAdjustParamValue(440, 300);
    CCity* c = City(city);
    CForce* force = FindForce(*db, c->GetForceId());
    ASSERT_NE(force, nullptr);
    CPerson* ruler = FindPerson(*db, force->Get(ForceField::ruler));
    ASSERT_NE(ruler, nullptr);
    ruler->Set(PersonField::courtRank, 5);
    CRank* rank = db->GetRankElement().GetRank(5);
    ASSERT_NE(rank, nullptr);
    SetSlotCount(4);
    for (int32_t s = 0; s < 4; ++s) House(s)->Set(HouseField::designId, -1);
    SetFacility(0, 1, 1, 1, 0);
    SetFacility(1, 2, 1, 1, 0);
    SetFacility(2, 3, 1, 0, 0);  // under construction: not finished
    struct Case {
        int32_t grade, type, expected;
    } cases[] = {
        {4, 1, 12 + 4 * 300 * (150 * 2) / 10000},        // two finished facilities
        {-3, 1, 12 + 1 * (150 * 2) / 10000},             // a negative rank counts as 1
        {4, 0, 12 + 4 * 300 * (150 * (2 + 2)) / 10000},  // type 0 adds 2
    };
    for (const Case& k : cases) {
        rank->Set(RankField::grade, k.grade);
        c->Set(CityField::cityType, k.type);
        ASSERT_EQ(CityCountFacilities(*db, *c, 1), 2);
        EXPECT_EQ(CityTownWalkerCount(*db, city), k.expected) << k.grade << " " << k.type;
    }
    EXPECT_EQ(CityTownWalkerCount(*db, 99), 0) << "no city";
}

TEST_F(CityViewTest, TheViewPeoplesItsStreetsAndItsFacilitiesAndEmptiesThemOnRelease) {
    SetSlotCount(3);
    SetFacility(0, 1, 2, 1, 0);  // in use, kind 1: two farmers
    SetFacility(1, 3, 1, 1, 0);  // in use, kind 3: two craftsmen
    House(2)->Set(HouseField::designId, -1);
    CTacDomainCity& v = OpenView();
    const TownLife& t = GetTownLife();
    const int32_t expected = std::clamp(CityTownWalkerCount(*db, city), 0, kTownMaxWalkers);
    EXPECT_EQ(t.city, city);
    EXPECT_EQ(t.walkerCount, expected);
    EXPECT_EQ(t.roadCount, static_cast<int32_t>(GetTownLayout(cityview::CityLayoutOf(city))->roads.size()));
    // The residents stand at their facilities' points after the first frames.
    ASSERT_TRUE(t.houses[0].active);
    const battle::BattlePoint& p0 = v.Scene()->objects.points[static_cast<std::size_t>(v.PointOfSlot(0))];
    EXPECT_EQ(t.houses[0].position, (TownPoint{p0.cellX * kTownCellUnits + kTownCellUnits, p0.cellY * kTownCellUnits + kTownCellUnits}));
    ASSERT_NE(t.houses[0].residents[0], nullptr);
    EXPECT_EQ(t.houses[0].residents[0]->kind, 2);
    ASSERT_NE(t.houses[1].residents[1], nullptr);
    EXPECT_EQ(t.houses[1].residents[1]->kind, 1);
    EXPECT_EQ(t.houses[2].residents[0], nullptr) << "an empty site without a type stands empty";
    // The walkers move as the view's frames run.
    std::vector<TownPoint> before;
    for (const auto& pool : t.walkers)
        for (const CCitizenBaseObj& o : pool)
            if (o.active) before.push_back(o.pos);
    Step(30);
    std::size_t moved = 0, i = 0;
    for (const auto& pool : t.walkers)
        for (const CCitizenBaseObj& o : pool)
            if (o.active) moved += o.pos == before[i++] ? 0 : 1;
    ASSERT_GT(expected, 0) << "the world's balance values give walkers";
    EXPECT_GT(moved, 0u);
    // A facility whose work starts gets its working residents on the next frame.
    House(1)->Set(HouseField::upgradeTurns, 2);
    Step(1);
    ASSERT_NE(t.houses[1].residents[0], nullptr);
    EXPECT_EQ(t.houses[1].residents[0]->pos.x, t.houses[1].position.x + 51200) << "kind 3's working record";
    EXPECT_EQ(t.houses[1].residents[1], nullptr);
    view.reset();
    EXPECT_EQ(GetTownLife().city, -1);
    for (int32_t k = 0; k < kTownKinds; ++k) EXPECT_EQ(ActiveTownFigures(k), 0) << k;
}
// Each label stands where the map places its point's corners, plus the scroll: as opened, after
// a camera move and after work starting on a facility changes its slot's point.
TEST_F(CityViewTest, EachLabelStandsWhereTheMapPlacesItsPointAfterMovesAndChanges) {
    SetSlotCount(4);
    for (int32_t s = 0; s < 4; ++s) SetFacility(s, 1 + s, 1, 1, 0);
    CTacDomainCity& v = OpenView();
    const battle::MapView& map = v.Scene()->view;
    auto expectPlaced = [&](const char* when) {
        for (int32_t s = 0; s < v.SlotCount(); ++s) {
            const int32_t point = v.PointOfSlot(s);
            ASSERT_GE(point, 0) << when << " " << s;
            const battle::BattlePoint& bp = v.Scene()->objects.points[static_cast<std::size_t>(point)];
            const battle::Vec2 a = map.PlaceBattleMapPoint(1, 0, (bp.cellX - 3) * 50, (bp.cellY - 3) * 50);
            const battle::Vec2 b = map.PlaceBattleMapPoint(1, 0, (bp.cellX + 5) * 50, (bp.cellY + 8) * 50);
            const VxRect label = v.FacilityLabelRect(s);
            EXPECT_EQ(label.x, a.x + map.scrollOffset.x) << when << " " << s;
            EXPECT_EQ(label.y, a.y + map.scrollOffset.y) << when << " " << s;
            EXPECT_EQ(label.w, b.x + map.scrollOffset.x) << when << " " << s;
            EXPECT_EQ(label.h, b.y + map.scrollOffset.y) << when << " " << s;
        }
    };
    Step(2);
    expectPlaced("opened");
    const battle::Vec2 before = map.scrollOffset;
    const VxPoint home = v.HomeScroll();
    v.StartCameraMove({home.x + 200, home.y + 150});
    Step(40);
    EXPECT_TRUE(map.scrollOffset.x != before.x || map.scrollOffset.y != before.y) << "the camera moved";
    expectPlaced("moved");
    const int32_t point = v.PointOfSlot(2);
    SetFacility(2, 3, 1, 1, 2);
    Step(2);
    EXPECT_NE(v.PointOfSlot(2), point) << "the slot shows another picture's point";
    expectPlaced("changed");
    view.reset();
}

// One bridge along x over cells 100-104 of row 100, height 8: the quarter wave gives the
// corners t = 0-4 the arches 0, 3, 8, 3 and 0 (8 s s / 65536 with s = 0, 181, 256, 181, 0).
TEST_F(CityViewTest, TheTownArchesABridgeOnTheMapsGroundWithoutMovingTheMap) {
    CTacDomainCity& v = OpenView();
    const battle::MapView& map = v.Scene()->view;
    CityTownGround ground(map);
    const TownBridgeRecord bridge[] = {{100, 100, 104, 100, 100, 100, 104, 100, 8}};
    const TownLayout layout{{}, {}, {}, bridge};
    const battle::Vec2 a = map.GetProjectionEntry(100, 100, 2, 1), b = map.GetProjectionEntry(104, 100, 2, 1);
    std::vector<battle::Vec2> before;
    for (int32_t t = 0; t <= 4; ++t) before.push_back(map.GetProjectionEntry(100 + t, 100, 2, 1));
    int32_t depthBefore = 0;
    const TownPoint mid{102 * kTownCellUnits, 100 * kTownCellUnits + kTownCellUnits / 2};
    const TownPoint midBefore = ground.WorldToScreen(mid, 0, depthBefore);
    ShapeTownBridges(layout, ground);
    const int32_t arch[] = {0, 3, 8, 3, 0};
    for (int32_t t = 0; t <= 4; ++t) {
        const TownPoint p = ground.CellScreen(100 + t, 100);
        EXPECT_EQ(p.x, a.x + (b.x - a.x) * t / 4) << t;
        EXPECT_EQ(p.y, a.y + (b.y - a.y) * t / 4 - arch[t]) << t;
        EXPECT_EQ(ground.CellDepth(100 + t, 100), before[static_cast<std::size_t>(t)].y) << "the depth is the map's";
        const battle::Vec2 m = map.GetProjectionEntry(100 + t, 100, 2, 1);
        EXPECT_EQ(m.x, before[static_cast<std::size_t>(t)].x) << "the map's own projection stays";
        EXPECT_EQ(m.y, before[static_cast<std::size_t>(t)].y) << "the map's own projection stays";
    }
    // A walker half-way down the bridge's middle cell column stands half the arch higher
    // (its cell's upper corners are arched by 8, the lower ones not), at the map's depth.
    int32_t depth = 0;
    const TownPoint on = ground.WorldToScreen(mid, 0, depth);
    EXPECT_EQ(on.x, midBefore.x);
    EXPECT_EQ(on.y, midBefore.y - 4);
    EXPECT_EQ(depth, depthBefore);
    // Off the bridge nothing moves.
    const TownPoint far{150 * kTownCellUnits, 150 * kTownCellUnits};
    int32_t d0 = 0;
    const battle::Vec2 plain = map.PlaceBattleMapPointFixed({far.x, far.y});
    EXPECT_EQ(ground.WorldToScreen(far, 0, d0).y, plain.y + map.scrollOffset.y);
}

// A figure's kept cell places it as the ground does afresh: across the cell's two triangles
// and its edges, into the next cell, and after a bridge is shaped over a cell it kept (the
// shaping reaches the kept corners).
TEST_F(CityViewTest, AFiguresKeptCellPlacesItAsTheGroundDoesAfreshAndFollowsTheShaping) {
    CTacDomainCity& v = OpenView();
    const battle::MapView& map = v.Scene()->view;
    CityTownGround ground(map);
    constexpr int32_t c = kTownCellUnits;
    const TownPoint points[] = {
        {102 * c, 100 * c},                       {102 * c + c / 2, 100 * c + c / 2},
        {102 * c + c - 1, 100 * c + 1},           {102 * c + 1, 100 * c + c - 1},
        {102 * c + c - 1, 100 * c + c - 1},       {103 * c + 7, 100 * c + 9},
        {150 * c + 123, 150 * c + 40000},         {255 * c + c - 1, 255 * c + c - 1},
        {256 * c, 100 * c},                       {-5, 100 * c},
    };
    auto expectSame = [&](TownGroundCell& cell, const char* when) {
        for (const TownPoint& p : points) {
            int32_t fresh = 0, kept = 0;
            const TownPoint a = ground.WorldToScreen(p, 0, fresh);
            const TownPoint b = ground.WorldToScreenInCell(p, 0, kept, cell);
            EXPECT_EQ(b.x, a.x) << when << " " << p.x << "," << p.y;
            EXPECT_EQ(b.y, a.y) << when << " " << p.x << "," << p.y;
            EXPECT_EQ(kept, fresh) << when << " " << p.x << "," << p.y;
        }
    };
    TownGroundCell cell;
    expectSame(cell, "plain ground");
    // The record kept over the bridge's middle cell, then the bridge shaped there.
    const TownPoint mid{102 * c, 100 * c + c / 2};
    int32_t depth = 0;
    const TownPoint before = ground.WorldToScreenInCell(mid, 0, depth, cell);
    const TownBridgeRecord bridge[] = {{100, 100, 104, 100, 100, 100, 104, 100, 8}};
    ShapeTownBridges(TownLayout{{}, {}, {}, bridge}, ground);
    const TownPoint after = ground.WorldToScreenInCell(mid, 0, depth, cell);
    EXPECT_EQ(after.y, before.y - 4) << "the shaped arch, not the kept corners";
    expectSame(cell, "shaped ground");
}

// The view gives the town its own ground as the shaper: a bridge of the city's layout is
// arched where the town sees it, while the map keeps its projection.
TEST_F(CityViewTest, TheViewsTownArchesTheBridgesOfItsLayout) {
    view.reset();
    city = 4;  // layout 0, whose bridges include one along y over cells 84-88 of column 74, height 3
    ASSERT_EQ(cityview::CityLayoutOf(city), 0);
    cityfixture::AddCityLayout(resources, 0);
    CTacDomainCity& v = OpenView();
    ASSERT_NE(v.TownGround(), nullptr);
    const battle::MapView& map = v.Scene()->view;
    EXPECT_LT(v.TownGround()->CellScreen(74, 86).y, map.GetProjectionEntry(74, 86, 2, 1).y) << "arched";
    EXPECT_EQ(v.TownGround()->CellScreen(150, 150).y, map.GetProjectionEntry(150, 150, 2, 1).y) << "no bridge";
}
// ---- end of the map and city ambience: the town ----

}  // namespace

namespace {

// While the view is shown the display keeps the picture of its ground (the map's tiles and the
// buildings, everything drawn under the townspeople): the frames of the town, the birds and the
// flyers draw over that picture and show what composing every sprite afresh shows, through a
// hover that lights a building under it too. Hidden or released, the view gives the picture up;
// a picture another owner keeps is left alone.
class CityGroundTest : public CityViewTest {
protected:
    // The sprites as they stand now (the frame step may change them after it drew) composed by
    // a frame, against all of them composed afresh.
    void ExpectFreshComposition() {
        display_.DrawFrame();
        CVexorSurface fresh;
        ASSERT_TRUE(fresh.CreateBuffer(&zngl::GetDefaultAllocator(), kW, kH, true));
        fresh.ClearDepth(0x00FFFFFFu);
        fresh.FillRect({0, 0, kW, kH}, 0xFF000000u, 0);
        for (int i = 0; i < display_.ScreenCount(); ++i)
            CVexorSpriteManager::DrawSprites(*display_.Screen(i), fresh, {0, 0, kW, kH}, {0, 0});
        ExpectSamePixels(*display_.BackBuffer(), fresh, kW, kH, "composed afresh");
    }
};

TEST_F(CityGroundTest, TheDisplayKeepsTheGroundUnderTheTownWhileTheViewIsShown) {
    SetSlotCount(3);
    SetFacility(0, 1, 2, 1, 0);
    SetFacility(1, 2, 2, 1, 0);
    SetFacility(2, 3, 1, 1, 0);
    CTacDomainCity& v = OpenView();
    ASSERT_NE(v.GroundScreen(), nullptr);
    EXPECT_TRUE(v.KeepsGroundPicture());
    EXPECT_EQ(display_.KeptLayerScreen(), v.GroundScreen());
    EXPECT_EQ(display_.KeptLayerPriority(), kTownSpritePriority);
    ASSERT_GT(ActiveTownFigures(0) + ActiveTownFigures(1) + ActiveTownFigures(2), 0) << "walkers move over the ground";
    int32_t overKept = 0;
    const VxPoint c = BuildingCentre(1);
    for (int32_t f = 1; f <= 90; ++f) {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        if (f == 40) MoveIn(0, c.x, c.y);  // the building lights: a change under the town
        if (f == 60) MoveIn(0, 5, kH / 2);  // and goes dark again
        Step(1);
        overKept += display_.DrewFromKeptPicture() ? 1 : 0;
        if (f == 45) {
            EXPECT_EQ(v.HoverHighlight(), v.PointOfSlot(1));
        }
        if (f % 15 == 0 || f == 41 || f == 61) ExpectFreshComposition();
    }
    EXPECT_GT(overKept, 30) << "the town's frames draw over the kept ground";
    // Hidden, the view gives the picture up; shown again it keeps it from its next frame.
    v.SetVisible(false);
    EXPECT_EQ(display_.KeptLayerScreen(), nullptr);
    v.SetVisible(true);
    Step(2);
    EXPECT_TRUE(v.KeepsGroundPicture());
    ExpectFreshComposition();
    // Another owner's picture is left to it, and the view keeps its own once that one is given up.
    display_.KeepPictureBelow(display_.CurrentScreen(), kTownSpritePriority + 1000);
    Step(2);
    EXPECT_EQ(display_.KeptLayerPriority(), kTownSpritePriority + 1000);
    EXPECT_FALSE(v.KeepsGroundPicture());
    ExpectFreshComposition();
    display_.KeepPictureBelow(nullptr, 0);
    Step(1);
    EXPECT_TRUE(v.KeepsGroundPicture());
    view.reset();
    EXPECT_EQ(display_.KeptLayerScreen(), nullptr);
}

}  // namespace

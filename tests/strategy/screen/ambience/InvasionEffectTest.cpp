// The march on the force map through the headless input queue and the virtual clock: its
// facing, its colour, where the figure stands and how opaque it is along the way, and the
// input that shortens or ends it.
#include <gtest/gtest.h>

#include "graphics/Surface.h"
#include "graphics/resources/FigureResources.h"
#include "graphics/sprite/AnimeManager.h"
#include "graphics/surface/KeyRecolour.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/ambience/InvasionEffect.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

// A figure sheet: row 2 of every direction holds two 8 x 12 frames of 100 ms; each frame
// is key purple (brightness 200) but for its top-left pixel, a plain grey. The hot spot
// is the frame's bottom centre; direction d's frames lie on sheet row d.
class MarchFigures final : public IAnimeSource {
public:
    bool LoadFigures(CVexorSurface*& sheet, CAnimeTable& table) override {
        sheet = NewSurface(&zngl::GetDefaultAllocator());
        if (!sheet || !sheet->Create(16, 12 * 12, &zngl::GetDefaultAllocator())) return false;
        for (int32_t y = 0; y < sheet->height; ++y)
            for (int32_t x = 0; x < sheet->width; ++x)
                *sheet->PixelAt(x, y) = (x % 8 == 0 && y % 12 == 0) ? 0xFF505050u : 0xFFC850FAu;
        table.SetRowCount(3);
        for (int d = 0; d < CAnimeTable::kDirections; ++d)
            table.SetClip(kMarchFigureRow, d, {{100, {0, d * 12, 8, 12}, {4, 12}}, {200, {8, d * 12, 8, 12}, {4, 12}}});
        return true;
    }
};

class InvasionEffectTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        ASSERT_TRUE(InitAnimeManager(figures_));
        sound_.playResult = 7;
    }
    void TearDown() override {
        ShutdownAnimeManager();
        MainScreenWorld::TearDown();
    }
    // The owner's main colour with every channel rounded down to a multiple of 4.
    std::array<uint8_t, 4> OwnerColour(int32_t city) {
        const CForce* f = FindForce(*db, City(city)->GetForceId());
        const uint32_t c = GetForceColour(f->Get(ForceField::colour), kShadeMain);
        return {static_cast<uint8_t>(c & 0xFC), static_cast<uint8_t>(c >> 8 & 0xFC), static_cast<uint8_t>(c >> 16 & 0xFC),
                0xFF};
    }
    VxPoint Centre(int32_t city) const {
        const VxRect& r = map->IconRect(city);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    int32_t StopsOf(int channel) const {
        int32_t n = 0;
        for (const auto& c : sound_.calls) n += c.name == "StopSoundChannel" && c.a == channel;
        return n;
    }
    // Plays a march through the program's effect; the virtual time it took.
    uint32_t March(int32_t origin, int32_t target) {
        CWindowInvasionEffect effect(*db);
        const uint32_t start = Now();
        effect.PlayInvasionEffect(origin, target);
        shown = effect.MarchesShown();
        return Now() - start;
    }
    MarchFigures figures_;
    int32_t shown = 0;
};

TEST(MarchDirection, FacesTheWayOfTheMove) {
    struct Case {
        int32_t dx, dy, want;
    } cases[] = {
        {0, 0, 0},     {0, 5, 0},      {0, -1, 6},
        // Right: s = dy x 256 / dx against 512, 128, 0, -128, -512 (strictly above).
        {1, 3, 0},     {1, 2, 1},      {100, 201, 0}, {100, 200, 1},  {100, 51, 1},  {100, 50, 2},
        {256, 1, 2},   {256, 0, 3},    {100, -49, 3}, {100, -50, 4},  {100, -199, 4}, {100, -200, 5},
        {1, -1000, 5},
        // Left: the same quotient (its sign turned by dx) against the thresholds from above.
        {-100, -200, 6}, {-100, -199, 7}, {-100, -50, 7}, {-100, -49, 8}, {-256, 0, 8}, {-256, 1, 9},
        {-100, 50, 9},   {-100, 51, 10},  {-100, 200, 10}, {-100, 201, 11}, {-1, 1000, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(GetMarchDirection(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}

TEST_F(InvasionEffectTest, TheFigureWalksFromOriginToTargetFadingInAndOut) {
    OpenMap(3);
    CTacInvasionEff march(*db);
    ASSERT_TRUE(march.Setup(nullptr, 3, 30));
    EXPECT_EQ(march.FigureColour(), OwnerColour(3));
    EXPECT_FALSE(march.Figure().IsVisible());
    const VxPoint a = Centre(3), b = Centre(30);
    struct Case {
        uint32_t t;
        uint8_t alpha;
    } cases[] = {{0, 0}, {150, 127}, {300, 255}, {1000, 255}, {1700, 255}, {2000, 0}};
    for (const Case& c : cases) {
        march.DrawAt(c.t);
        const VxRect r = march.Figure().Rect();
        const int32_t x = a.x + static_cast<int32_t>((int64_t{b.x} - a.x) * c.t / 2000);
        const int32_t y = a.y + static_cast<int32_t>((int64_t{b.y} - a.y) * c.t / 2000);
        EXPECT_NEAR(r.x, x - 4, 1) << c.t;
        EXPECT_NEAR(r.y, y - 12, 1) << c.t;
        EXPECT_EQ(r.w, 8);
        EXPECT_EQ(r.h, 12);
        EXPECT_NEAR(march.Figure().Alpha(), c.alpha, 1) << c.t;
        EXPECT_TRUE(march.Figure().IsVisible());
    }
    // The frame of the facing, recoloured: the key pixels take the colour (they are the
    // brightest), the grey corner stays grey.
    const int32_t dir = GetMarchDirection(map->IconRect(30).x - map->IconRect(3).x,
                                          map->IconRect(30).y - map->IconRect(3).y);
    march.DrawAt(150);  // the second frame: sheet x 8
    const CVexorSurface* s = march.Figure().OwnSurface();
    ASSERT_NE(s, nullptr);
    const std::array<uint8_t, 4> c = OwnerColour(3);
    const uint32_t painted = 0xFF000000u | uint32_t{c[2]} << 16 | uint32_t{c[1]} << 8 | c[0];
    EXPECT_EQ(*s->PixelAt(3, 5), painted);
    EXPECT_EQ(*s->PixelAt(0, 0), 0xFF505050u);
    EXPECT_EQ(march.Figure().SourceRect().w, 8);
    EXPECT_GE(dir, 0);
    march.Release();
}

TEST_F(InvasionEffectTest, ACityWithoutOwnerMarchesInWhiteAndAMissingOriginShowsNothing) {
    OpenMap(3);
    City(5)->Set(CityField::district, FieldNoneValue(CityField::district));
    CTacInvasionEff march(*db);
    ASSERT_TRUE(march.Setup(nullptr, 5, 6));
    EXPECT_EQ(march.FigureColour(), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    march.Release();
    // No origin city: no march, no sound.
    for (int32_t origin : {-1, 40, 1000}) {
        EXPECT_EQ(March(origin, 3), 0u);
        EXPECT_EQ(shown, 0);
    }
    EXPECT_TRUE(Sounds().empty());
    // A target outside the cities counts as the zero rectangle: the figure walks to the
    // display's corner.
    CTacInvasionEff lost(*db);
    ASSERT_TRUE(lost.Setup(nullptr, 3, 77));
    lost.DrawAt(2000);
    EXPECT_EQ(lost.Figure().Rect().x, -4);
    EXPECT_EQ(lost.Figure().Rect().y, -12);
    lost.Release();
}

TEST_F(InvasionEffectTest, AMarchLastsTwoSecondsWithItsSoundStoppedAtTheEnd) {
    OpenMap(3);
    const uint32_t took = March(3, 30);
    EXPECT_EQ(shown, 1);
    EXPECT_GE(took, 1984u);
    EXPECT_LE(took, 2016u);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), kMarchSound);
    EXPECT_EQ(StopsOf(7), 1);
}

TEST_F(InvasionEffectTest, HoldingTheLeftButtonTriplesThePace) {
    OpenMap(3);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 500, 300));
    const uint32_t took = March(3, 30);
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 500, 300));
    Step();
    EXPECT_GE(took, 640u);
    EXPECT_LE(took, 700u);
    EXPECT_EQ(StopsOf(7), 1);
}

TEST_F(InvasionEffectTest, TheRightButtonEndsItAndStopsTheSound) {
    OpenMap(3);
    InjectIn(300, MouseEvent(platform::EventType::MouseDown, 500, 300, platform::MouseButton::Right));
    const uint32_t took = March(3, 30);
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 500, 300, platform::MouseButton::Right));
    Step();
    EXPECT_GE(took, 300u);
    EXPECT_LE(took, 340u);
    EXPECT_EQ(StopsOf(7), 1);
}

TEST_F(InvasionEffectTest, TheProgramClosingEndsItWithinAFrame) {
    OpenMap(3);
    SetFrameBudget(5);
    const uint32_t took = March(3, 30);
    EXPECT_LE(took, 6u * kFrameMs);
    EXPECT_EQ(StopsOf(7), 1);
}

TEST_F(InvasionEffectTest, WithoutTheFigureSheetNothingIsShown) {
    OpenMap(3);
    ShutdownAnimeManager();
    EXPECT_EQ(March(3, 30), 0u);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(Sounds().empty());
}

// The force map's march plays through the installed effect.
TEST_F(InvasionEffectTest, TheForceMapsMarchPlaysThroughTheInstalledEffect) {
    CForceMap& m = OpenMap(3);
    CWindowInvasionEffect effect(*db);
    IInvasionEffect* old = SetInvasionEffect(&effect);
    m.DrawMarch(3, 30);
    SetInvasionEffect(old);
    EXPECT_EQ(effect.MarchesShown(), 1);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), kMarchSound);
}

// The sample data's figure sheet, read as the program reads it: every direction of the
// march row has frames on the sheet, each with key pixels to take the army's colour.
TEST_F(InvasionEffectTest, TheSampleFigureSheetHoldsTheMarchInEveryDirection) {
    ShutdownAnimeManager();
    CResourceFigureSource source;
    ASSERT_TRUE(InitAnimeManager(source));
    const CVexorAnimeManager& m = *GetAnimeManager();
    for (int d = 0; d < CAnimeTable::kDirections; ++d) {
        const std::span<const AnimeFrame> clip = m.Table().Clip(kMarchFigureRow, d);
        ASSERT_FALSE(clip.empty()) << d;
        for (const AnimeFrame& f : clip) {
            ASSERT_LE(f.source.x + f.source.w, m.Sheet()->width);
            ASSERT_LE(f.source.y + f.source.h, m.Sheet()->height);
            int keys = 0;
            for (int32_t y = f.source.y; y < f.source.y + f.source.h; ++y)
                for (int32_t x = f.source.x; x < f.source.x + f.source.w; ++x) keys += IsKeyPixel(*m.Sheet()->PixelAt(x, y));
            EXPECT_GT(keys, 40) << d;
            // The hot spot lies under the figure's body, inside the frame.
            ASSERT_LT(f.hotSpot.y, f.source.h);
            EXPECT_EQ(*m.Sheet()->PixelAt(f.source.x + f.hotSpot.x, f.source.y + f.hotSpot.y - 16) >> 24, 255u) << d;
        }
    }
    // A missing record or sheet is refused, and nothing is kept.
    ShutdownAnimeManager();
    CResourceFigureSource missing(kFigureSheetResource, 999999);
    EXPECT_FALSE(InitAnimeManager(missing));
    CResourceFigureSource noSheet(999999, kFigureRecordResource);
    EXPECT_FALSE(InitAnimeManager(noSheet));
    EXPECT_EQ(GetAnimeManager() == nullptr || !GetAnimeManager()->Ready(), true);
}

}  // namespace

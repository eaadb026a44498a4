// The force map: the territories in their owners' colours, the clicks on cities and the
// map services that wait, driven through the headless input queue.
#include <algorithm>

#include "frame/FrameStep.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/CityGeometry.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tools/resources/CityPartition.h"

namespace {

class ForceMapTest : public MainScreenWorld {
protected:
    // A city of the player force other than the current one.
    int32_t OtherCity(int32_t current) const {
        for (int32_t c = 0; c < 40; ++c)
            if (c != current && City(c)) return c;
        return -1;
    }
    CCity* City(int32_t c) const { return db->GetCityElement().GetCity(static_cast<uint32_t>(c)); }
    // Some digit of the city's troop number is shown.
    bool TroopsShown(int32_t city) const {
        const CDigitStrip& d = map->TroopNumber(city);
        for (int i = 0; i < d.Count(); ++i)
            if (d.Digit(i) && d.Digit(i)->IsVisible()) return true;
        return false;
    }
    bool Unchanged(const std::vector<uint8_t>& before) { return SaveBody() == before; }
};

TEST_F(ForceMapTest, SetupBuildsTheMapWithEveryCityAndAnEmptyRequest) {
    CForceMap& m = OpenMap(3);
    EXPECT_TRUE(m.HasLand());
    EXPECT_EQ(m.CurrentCity(), 3);
    const MainScreenRequest& r = m.Request();
    EXPECT_EQ(r.requestedCity, -1);
    for (int32_t w : r.planResult) EXPECT_EQ(w, -1);
    EXPECT_EQ(r.displayChange, 0);
    EXPECT_EQ(r.battleRequest, 0);
    EXPECT_EQ(r.endTurn, 0);
    EXPECT_EQ(r.requestFlag, 0);
    for (int32_t c = 0; c < 40; ++c) {
        EXPECT_EQ(m.Owner(c), City(c)->GetForceId()) << "city " << c;
        const CForce* f = Force(m.Owner(c));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(m.TerritoryColour(c), GetForceColorTint(f->Get(ForceField::colour), kShadeMain)) << "city " << c;
    }
}

TEST_F(ForceMapTest, AClickMakesACityCurrentAndASecondClickPostsOneRequest) {
    CForceMap& m = OpenMap(3);
    const std::vector<uint8_t> before = SaveBody();
    const int32_t target = 17;
    const VxPoint at = IconCentre(target);
    ClearSounds();
    ClickNow(at.x, at.y);
    Step(20);  // the fan grows
    EXPECT_EQ(m.CurrentCity(), target);
    EXPECT_EQ(m.Request().requestFlag, 0);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), 2);
    // The focus marker moved to the city's anchor point less (34, 32).
    const VxPoint a = CityAnchorPoint(m.MapRect(), target);
    EXPECT_EQ(m.FocusMarker().Rect().x, a.x - 34);
    EXPECT_EQ(m.FocusMarker().Rect().y, a.y - 32);
    m.CityPanel().ClosePanel();
    Step(20);
    ClearSounds();
    ClickNow(at.x, at.y);
    EXPECT_EQ(m.Request().requestFlag, 1);
    EXPECT_EQ(m.Request().requestedCity, target);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), 1);
    // A double click posts the request once: the next click changes nothing.
    ClearSounds();
    m.Request().requestedCity = -7;
    ClickNow(at.x, at.y);
    EXPECT_EQ(m.Request().requestedCity, -7);
    EXPECT_TRUE(Unchanged(before));
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(ForceMapTest, ClicksAreDroppedWhileInputIsOff) {
    CForceMap& m = OpenMap(3);
    m.SetInputEnabled(0);
    const VxPoint at = IconCentre(17);
    ClickNow(at.x, at.y);
    Step(5);
    EXPECT_EQ(m.CurrentCity(), 3);
    EXPECT_FALSE(m.CityPanel().IsOpen());
}

TEST_F(ForceMapTest, ACityWithoutOwnerIsAlmostTransparentWithNoNumber) {
    CForceMap& m = OpenMap(3);
    const int32_t lonely = 39;
    ASSERT_GE(m.Owner(lonely), 0);
    EXPECT_TRUE(TroopsShown(lonely));
    // A point well inside the city's cell, away from the icon.
    const restools::CityPartition& part = restools::CityPartition::Reference();
    const citygeo::CityPlace& place = citygeo::kCityPlaces[lonely];
    VxPoint ref{-1, -1};
    for (int32_t y = place.y + 4; y < place.y + place.h - 4 && ref.x < 0; y += 3)
        for (int32_t x = place.x + 4; x < place.x + place.w - 4; x += 3) {
            bool inside = true;
            for (int32_t dy = -3; dy <= 3 && inside; ++dy)
                for (int32_t dx = -3; dx <= 3 && inside; ++dx) inside = part.CityAt(x + dx, y + dy) == lonely;
            if (inside && std::abs(x - place.ax) + std::abs(y - place.ay) > 80) {
                ref = {x, y};
                break;
            }
        }
    ASSERT_GE(ref.x, 0);
    const VxPoint p = MapReferencePoint(m.MapRect(), ref.x, ref.y);
    Step(2);
    const uint32_t owned = Pixel(p.x, p.y);
    // Take the city's district away: it has no owner now.
    City(lonely)->Set(CityField::district, FieldNoneValue(CityField::district));
    m.ReloadOwners(-1);
    Step(2);
    EXPECT_EQ(m.Owner(lonely), -1);
    EXPECT_EQ(m.TerritoryColour(lonely), kUnownedTerritoryTint);
    EXPECT_FALSE(TroopsShown(lonely));
    const uint32_t bare = Pixel(p.x, p.y);
    EXPECT_NE(owned & 0xFFFFFF, bare & 0xFFFFFF);
    // Almost transparent: the land shows through as it is drawn.
    m.Territory(lonely).SetVisible(false);
    Step(2);
    EXPECT_TRUE(ColourNear(Pixel(p.x, p.y), bare, 24));
}

TEST_F(ForceMapTest, ATerritoryChangesColourWhenItsCityChangesHands) {
    CForceMap& m = OpenMap(3);
    const int32_t city = 20;
    const int32_t from = m.Owner(city);
    int32_t to = -1;
    for (int32_t c = 0; c < 40 && to < 0; ++c)
        if (m.Owner(c) >= 0 && m.Owner(c) != from) to = c;
    ASSERT_GE(to, 0);
    const uint32_t before = m.TerritoryColour(city);
    City(city)->Set(CityField::district, City(to)->Get(CityField::district));
    m.ReloadOwners(-1);
    EXPECT_EQ(m.Owner(city), m.Owner(to));
    EXPECT_EQ(m.TerritoryColour(city), m.TerritoryColour(to));
    EXPECT_NE(m.TerritoryColour(city), before);
}

TEST_F(ForceMapTest, MarksHoldTheirTwoTintsUntilTheNextReload) {
    CForceMap& m = OpenMap(3);
    std::array<uint32_t, 40> first{}, second{};
    first[5] = 0x40112233u;
    second[5] = 0x40445566u;
    m.MarkCities(first, second, 0);
    EXPECT_EQ(m.TerritoryColour(5), 0x40112233u);
    EXPECT_EQ(m.EmblemColour(5), 0x40445566u);
    EXPECT_NE(m.TerritoryColour(6), 0x40112233u);
    m.ReloadOwners(-1);
    EXPECT_NE(m.TerritoryColour(5), 0x40112233u);
    EXPECT_EQ(m.TerritoryColour(5), GetForceColorTint(Force(m.Owner(5))->Get(ForceField::colour), kShadeMain));
}

TEST_F(ForceMapTest, ABlinkGivesInputAndButtonsBackAndEndsWhenTheProgramCloses) {
    CForceMap& m = OpenMap(3);
    EXPECT_TRUE(m.Territory(7).HasFlag(kViewInput));
    const uint32_t start = Now();
    m.BlinkCity(7, 3, true);
    EXPECT_GE(Now() - start, 3u * 200u);
    EXPECT_EQ(m.InputEnabled(), 1);
    EXPECT_TRUE(m.Territory(7).HasFlag(kViewInput));
    EXPECT_EQ(m.TerritoryColour(7), GetForceColorTint(Force(m.Owner(7))->Get(ForceField::colour), kShadeMain));
    // The program closes in the middle of a long blink: the blink ends at once and
    // still restores what it took.
    SetFrameBudget(5);
    const uint32_t closing = Now();
    m.BlinkCity(7, 100, true);
    EXPECT_LT(Now() - closing, 100u * 200u);
    EXPECT_EQ(m.InputEnabled(), 1);
    EXPECT_TRUE(m.Territory(7).HasFlag(kViewInput));
    EXPECT_EQ(m.TerritoryColour(7), GetForceColorTint(Force(m.Owner(7))->Get(ForceField::colour), kShadeMain));
}

TEST_F(ForceMapTest, ACityEffectSavesInputAndEndsAfter200Ms) {
    CForceMap& m = OpenMap(3);
    const CityEffectState s = m.BeginCityEffect(9);
    EXPECT_EQ(m.InputEnabled(), 0);
    EXPECT_FALSE(m.Territory(9).HasFlag(kViewInput));
    EXPECT_EQ(m.TerritoryColour(9), LightenTint(GetForceColorTint(Force(m.Owner(9))->Get(ForceField::colour), kShadeMain)));
    m.EndCityEffect(9, s);
    EXPECT_GE(Now() - s.startTime, 200u);
    EXPECT_EQ(m.InputEnabled(), 1);
    EXPECT_TRUE(m.Territory(9).HasFlag(kViewInput));
    // A city outside 0-39 does nothing.
    const uint32_t t = Now();
    m.BlinkCity(40, 3, true);
    m.HighlightCity(-1);
    EXPECT_EQ(Now(), t);
}

TEST_F(ForceMapTest, EveryWaitingServiceGivesInputBack) {
    CForceMap& m = OpenMap(3);
    std::array<uint8_t, 40> flags{};
    flags[2] = flags[8] = 1;
    m.BlinkCities(flags, 2, true);
    EXPECT_EQ(m.InputEnabled(), 1);
    std::array<uint32_t, 40> colours{};
    colours.fill(kForceMapUnchangedColour);
    colours[4] = 0x40303910u;
    m.BlinkCityColours(colours, 2, true);
    EXPECT_EQ(m.InputEnabled(), 1);
    m.PlayCityEffects(flags, 42, 2, nullptr, true, true);
    EXPECT_EQ(m.InputEnabled(), 1);
    m.HighlightTwoSets(flags, flags, 42, 0, 0, 0, 0);
    EXPECT_EQ(m.InputEnabled(), 1);
    m.AnimateTribeMove(0, 3, 4);
    EXPECT_EQ(m.InputEnabled(), 1);
    m.EnsureShown(3);
    EXPECT_EQ(m.InputEnabled(), 1);
    for (int32_t c : {2, 4, 8}) EXPECT_TRUE(m.Territory(c).HasFlag(kViewInput)) << c;
}

TEST_F(ForceMapTest, TheDisplayChangeRequestIsTakenOnce) {
    CForceMap& m = OpenMap(3);
    EXPECT_FALSE(m.TakeDisplayModeRequest());
    m.Request().displayChange = 1;
    EXPECT_TRUE(m.TakeDisplayModeRequest());
    EXPECT_FALSE(m.TakeDisplayModeRequest());
}

TEST_F(ForceMapTest, ATribeMoveEndsOnTheRightButtonAndStopsItsOwnSound) {
    CForceMap& m = OpenMap(3);
    InjectIn(300, MouseEvent(platform::EventType::MouseDown, 500, 300, platform::MouseButton::Right));
    const uint32_t start = Now();
    m.AnimateTribeMove(1, 3, 30);
    EXPECT_LT(Now() - start, 2000u);
    bool stopped = false;
    for (const auto& c : sound_.calls)
        if (c.name == "StopSoundChannel") stopped = stopped || c.a != 200;
    EXPECT_TRUE(stopped);
}

}  // namespace

#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "rules/officers/OfficerLists.h"

namespace {

class AdvisorPointerTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        ASSERT_TRUE(InitEffectAnimeManager(source, 0));
        ASSERT_TRUE(LoadEffectAnimeData(0));
    }
    void TearDown() override {
        map.reset();
        ShutdownEffectAnimeManager();
        MainScreenWorld::TearDown();
    }
    CResourceEffectAnimeSource source{kEffectAnimeTableResource};
};

TEST_F(AdvisorPointerTest, ThePointerShowsTheRulersTerritoryWhileTheFirstTipIsDue) {
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    EXPECT_EQ(m.AdvisorPointer(), nullptr) << "no guidance pending yet";
    ASSERT_EQ(Explain(*db, GetPlayerForceId(*db), Explanation::FirstMonth), 1);
    ASSERT_EQ(IsFirstGuidancePending(*db), 1);
    m.RefreshButtons();
    ASSERT_NE(m.AdvisorPointer(), nullptr);
    const VxRect r = m.Territory(GetPlayerCityId(*db)).GetAbsoluteRect();
    const VxPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    EXPECT_EQ(m.AdvisorPointer()->Kind(), centre.x > 1024 / 2 ? 34 : 38);
    EXPECT_EQ(m.AdvisorPointer()->Position().x, centre.x);
    EXPECT_EQ(m.AdvisorPointer()->Position().y, centre.y);
    // Once the command panel is explained the pointer stops.
    ASSERT_EQ(Explain(*db, GetPlayerForceId(*db), Explanation::CommandPanel), 1);
    m.RefreshButtons();
    EXPECT_EQ(m.AdvisorPointer(), nullptr);
}

}  // namespace

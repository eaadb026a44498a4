// The force map: the territories in their owners' colours, the clicks on cities and the
// map services that wait, driven through the headless input queue.
#include <algorithm>

#include "frame/FrameStep.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/CityGeometry.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "rules/cities/CityQueries.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tools/resources/CityPartition.h"
#include "data/GameProgress.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

// Adds lookups and comparisons to the main screen world. Tests change records through db, drive
// the map by clicks or direct calls, and then compare the map's state with the records or with a
// snapshot of the save.
class ForceMapTest : public MainScreenWorld {
protected:
    // A city of the player force other than the current one.
    int32_t OtherCity(int32_t current) const {
        for (int32_t c = 0; c < 40; ++c)
            if (c != current && City(c)) return c;
        return -1;
    }
    // Callers that go through all forty numbers check the result for null; the others rely on the
    // test scenario having the city.
    CCity* City(int32_t c) const { return db->GetCityElement().GetCity(static_cast<uint32_t>(c)); }
    // Some digit of the city's troop number is shown.
    bool TroopsShown(int32_t city) const {
        // The strip may have empty places, so a digit is tested for null before its visibility.
        // One visible digit is enough, which makes a false result mean that no part of the number
        // is shown.
        const CDigitStrip& d = map->TroopNumber(city);
        for (int i = 0; i < d.Count(); ++i)
            if (d.Digit(i) && d.Digit(i)->IsVisible()) return true;
        return false;
    }
    // Compares the whole serialized game, so a change to any saved field is noticed without naming
    // the field.
    bool Unchanged(const std::vector<uint8_t>& before) { return SaveBody() == before; }
    static bool SameRect(const VxRect& a, const VxRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

TEST_F(ForceMapTest, SetupBuildsTheMapWithEveryCityAndAnEmptyRequest) {
    CForceMap& m = OpenMap(3);
    EXPECT_TRUE(m.HasLand());
    EXPECT_EQ(m.CurrentCity(), 3);
    const MainScreenRequest& r = m.Request();
    EXPECT_EQ(r.targetCity, -1);
    for (int32_t w : r.planResult) EXPECT_EQ(w, -1);
    EXPECT_EQ(r.displayChange, 0);
    EXPECT_EQ(r.battleRequest, 0);
    EXPECT_EQ(r.endTurn, 0);
    EXPECT_EQ(r.requestFlag, 0);
    for (int32_t c = 0; c < 40; ++c) {
        EXPECT_EQ(m.Owner(c), City(c)->GetForceId()) << "city " << c;
        const CForce* f = Force(m.Owner(c));
        // Stops the test before the next line reads the force's colour through a null pointer.
        ASSERT_NE(f, nullptr);
        // The expected tint is worked out from the owner's record and not from a fixed colour, so
        // the check holds for whatever forces the scenario gives the cities.
        EXPECT_EQ(m.TerritoryColour(c), GetForceColorTint(f->Get(ForceField::colour), kShadeMain)) << "city " << c;
    }
}

TEST_F(ForceMapTest, AClickMakesACityCurrentAndASecondClickPostsOneRequest) {
    CForceMap& m = OpenMap(3);
    const std::vector<uint8_t> before = SaveBody();
    const int32_t target = 17;
    const VxPoint at = IconCentre(target);
    // The sound log is emptied before a click so that its front entry is the first sound of that
    // click: 2 when a city is selected, 1 when the request is posted.
    ClearSounds();
    ClickNow(at.x, at.y);
    Step(20);  // the fan grows
    EXPECT_EQ(m.CurrentCity(), target);
    // Selecting alone must not post. City 3 was current, so the click on 17 moves the selection,
    // and the request flag stays 0 until 17 is clicked again as the current city.
    EXPECT_EQ(m.Request().requestFlag, 0);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), 2);
    // The focus marker moved to the city's anchor point less (34, 32).
    const VxPoint a = CityAnchorPoint(m.MapRect(), target);
    EXPECT_EQ(m.FocusMarker().Rect().x, a.x - 34);
    EXPECT_EQ(m.FocusMarker().Rect().y, a.y - 32);
    // The panel opened by the first click is closed and given frames to finish before the same
    // point is clicked again, so the second click is judged as one on the city.
    m.CityPanel().ClosePanel();
    Step(20);
    ClearSounds();
    ClickNow(at.x, at.y);
    EXPECT_EQ(m.Request().requestFlag, 1);
    EXPECT_EQ(m.Request().targetCity, target);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), 1);
    // A double click posts the request once: the next click changes nothing.
    ClearSounds();
    // A marker value that no city number equals. Had the third click posted again, it would have
    // written 17 over the -7.
    m.Request().targetCity = -7;
    ClickNow(at.x, at.y);
    EXPECT_EQ(m.Request().targetCity, -7);
    // Selecting and requesting are screen state: after three clicks the save must still match the
    // snapshot taken before the first one.
    EXPECT_TRUE(Unchanged(before));
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// The click that opens a city's view names that city as the next screen's, and as the
// city to remember only when it is a city of the player: looking at another force's city
// leaves the player's own city recorded.
TEST_F(ForceMapTest, TheCityToRememberIsOnlyACityOfThePlayer) {
    int32_t own = -1, foreign = -1;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = City(c);
        if (!city) continue;
        const bool player = CityIsPlayerCity(*db, *city);
        // Keeps the first city found on either side. The asserts after the loop stop the test if
        // the scenario lacks one of them, before -1 could be used as a city number.
        if (player && own < 0) own = c;
        if (!player && foreign < 0) foreign = c;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(foreign, 0);
    const struct {
        int32_t city;
        // The expected rememberCity: the player's city names itself, while a foreign city gives
        // -1, although targetCity names the clicked city in both cases.
        int32_t remembered;
    } cases[] = {{own, own}, {foreign, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.city);
        // Opening the map on the tested city makes it current at once, so a single click posts the
        // request and no selecting click is needed.
        CForceMap& m = OpenMap(k.city);
        const VxPoint at = IconCentre(k.city);
        ClickNow(at.x, at.y);
        ASSERT_EQ(m.Request().requestFlag, 1);
        EXPECT_EQ(m.Request().targetCity, k.city);
        EXPECT_EQ(m.Request().rememberCity, k.remembered);
    }
}

TEST_F(ForceMapTest, ClicksAreDroppedWhileInputIsOff) {
    CForceMap& m = OpenMap(3);
    // With the input word at 0 the click must be dropped, not kept for later: five more frames
    // pass and city 3 is still current with its panel closed.
    m.SetInputWord(0);
    const VxPoint at = IconCentre(17);
    ClickNow(at.x, at.y);
    Step(5);
    EXPECT_EQ(m.CurrentCity(), 3);
    EXPECT_FALSE(m.CityPanel().IsOpen());
}

TEST_F(ForceMapTest, ACityWithoutOwnerIsAlmostTransparentWithNoNumber) {
    CForceMap& m = OpenMap(3);
    const int32_t lonely = 39;
    // The city must start with an owner and a visible troop number, or the later checks for
    // neither would prove nothing.
    ASSERT_GE(m.Owner(lonely), 0);
    EXPECT_TRUE(TroopsShown(lonely));
    // A point well inside the city's cell, away from the icon.
    const restools::CityPartition& part = restools::CityPartition::Reference();
    const citygeo::CityPlace& place = citygeo::kCityPlaces[lonely];
    VxPoint ref{-1, -1};
    // Scans the city's rectangle in steps of 3, staying 4 in from its edges. The condition on
    // ref.x ends the outer loop too once the inner one has found a point and left by its break.
    for (int32_t y = place.y + 4; y < place.y + place.h - 4 && ref.x < 0; y += 3)
        for (int32_t x = place.x + 4; x < place.x + place.w - 4; x += 3) {
            // Demands that the 7 by 7 block around the point belongs to the city, so that scaling
            // to the display cannot move the sampled pixel onto a neighbour's territory.
            bool inside = true;
            for (int32_t dy = -3; dy <= 3 && inside; ++dy)
                for (int32_t dx = -3; dx <= 3 && inside; ++dx) inside = part.CityAt(x + dx, y + dy) == lonely;
            // The distance is the sum of both offsets from the anchor and must pass 80: offsets of
            // 50 and 40 give 90 and are accepted, 50 and 30 give exactly 80 and are not. This
            // keeps the icon out of the sample.
            if (inside && std::abs(x - place.ax) + std::abs(y - place.ay) > 80) {
                ref = {x, y};
                break;
            }
        }
    ASSERT_GE(ref.x, 0);
    // The point was found in reference coordinates and must be converted to the map's rectangle on
    // this display before a screen pixel is read.
    const VxPoint p = MapReferencePoint(m.MapRect(), ref.x, ref.y);
    Step(2);
    const uint32_t owned = Pixel(p.x, p.y);
    // Take the city's district away: it has no owner now.
    City(lonely)->Set(CityField::district, FieldNoneValue(CityField::district));
    // Changing the record does not recolour the map by itself. The map keeps owners and tints of
    // its own, and this call makes it read them again.
    m.ReloadOwners(-1);
    Step(2);
    EXPECT_EQ(m.Owner(lonely), -1);
    EXPECT_EQ(m.TerritoryColour(lonely), kUnownedTerritoryTint);
    EXPECT_FALSE(TroopsShown(lonely));
    const uint32_t bare = Pixel(p.x, p.y);
    // The top byte is masked off so that the comparison is about the visible colour and not the
    // alpha.
    EXPECT_NE(owned & 0xFFFFFF, bare & 0xFFFFFF);
    // Almost transparent: the land shows through as it is drawn.
    m.Territory(lonely).SetVisible(false);
    Step(2);
    // With the territory hidden the pixel shows the bare land. It may differ from the unowned
    // picture by no more than the tolerance of 24, which is what almost transparent means here.
    EXPECT_TRUE(ColourNear(Pixel(p.x, p.y), bare, 24));
}

TEST_F(ForceMapTest, ATerritoryChangesColourWhenItsCityChangesHands) {
    CForceMap& m = OpenMap(3);
    const int32_t city = 20;
    const int32_t from = m.Owner(city);
    int32_t to = -1;
    // Looks for the first city held by a different force. Cities without an owner are passed over,
    // since their tint would not be a force's colour.
    for (int32_t c = 0; c < 40 && to < 0; ++c)
        if (m.Owner(c) >= 0 && m.Owner(c) != from) to = c;
    ASSERT_GE(to, 0);
    const uint32_t before = m.TerritoryColour(city);
    // A city's owner follows from its district, so copying the other city's district is enough to
    // hand the city over; no force number is written into the city.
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
    // The first array tints the territories and the second the emblems. City 5 gets a different
    // value in each so that a mix-up would show, and city 6 must not pick up its neighbour's tint.
    m.MarkCities(first, second, 0);
    EXPECT_EQ(m.TerritoryColour(5), 0x40112233u);
    EXPECT_EQ(m.EmblemColour(5), 0x40445566u);
    EXPECT_NE(m.TerritoryColour(6), 0x40112233u);
    m.ReloadOwners(-1);
    EXPECT_NE(m.TerritoryColour(5), 0x40112233u);
    // The reload must bring back the owner's main shade and not merely some other colour, so the
    // expected tint is computed from the force record again.
    EXPECT_EQ(m.TerritoryColour(5), GetForceColorTint(Force(m.Owner(5))->Get(ForceField::colour), kShadeMain));
}

TEST_F(ForceMapTest, ABlinkGivesInputAndButtonsBackAndEndsWhenTheProgramCloses) {
    CForceMap& m = OpenMap(3);
    // Input is confirmed to be on beforehand; otherwise finding it on after the blink would not
    // show that the blink restored it.
    EXPECT_TRUE(m.Territory(7).HasFlag(kViewInput));
    const uint32_t start = Now();
    m.BlinkCity(7, 3, true);
    // Three blinks of at least 200 ms each take 600 ms or more. BlinkCity waits inside the call,
    // so the clock can be read directly after it returns.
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
    // The returned state holds the start time and has to be handed to EndCityEffect for the same
    // city. Between the two calls the map's input is off and the territory carries a lightened
    // tint.
    const CityEffectState s = m.BeginCityEffect(9);
    EXPECT_EQ(m.InputEnabled(), 0);
    EXPECT_FALSE(m.Territory(9).HasFlag(kViewInput));
    EXPECT_EQ(m.TerritoryColour(9), LightenTint(GetForceColorTint(Force(m.Owner(9))->Get(ForceField::colour), kShadeMain)));
    m.EndCityEffect(9, s);
    // No time is advanced by the test itself, so the 200 ms counted from the saved start must pass
    // inside EndCityEffect.
    EXPECT_GE(Now() - s.startTime, 200u);
    EXPECT_EQ(m.InputEnabled(), 1);
    EXPECT_TRUE(m.Territory(9).HasFlag(kViewInput));
    // A city outside 0-39 does nothing.
    const uint32_t t = Now();
    m.BlinkCity(40, 3, true);
    m.HighlightCity(-1);
    // An unchanged clock shows that 40 and -1, the numbers just outside the range, are turned away
    // before any waiting begins.
    EXPECT_EQ(Now(), t);
}

// Calls the waiting services one after another on the same map. Checking the input after each call
// pins a failure to the service that caused it, as a later one might otherwise hide it.
TEST_F(ForceMapTest, EveryWaitingServiceGivesInputBack) {
    CForceMap& m = OpenMap(3);
    std::array<uint8_t, 40> flags{};
    flags[2] = flags[8] = 1;
    m.BlinkCities(flags, 2, true);
    EXPECT_EQ(m.InputEnabled(), 1);
    std::array<uint32_t, 40> colours{};
    // Filling with the unchanged marker leaves the other cities' colours alone, so city 4 is the
    // one that blinks.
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
    // Cities 2 and 8 were flagged and 4 was given a colour; their territories must accept input
    // again, not just the map as a whole.
    for (int32_t c : {2, 4, 8}) EXPECT_TRUE(m.Territory(c).HasFlag(kViewInput)) << c;
}

TEST_F(ForceMapTest, TheFocusMarkerWalksItsEightFramesEvery1600Ms) {
    CForceMap& m = OpenMap(3);
    std::array<VxRect, 8> src{};
    std::array<CVexorSurface*, 8> sheet{};
    for (int32_t f = 0; f < 8; ++f) {
        // Collects the picture and source rectangle of all eight frames first, so that the marker
        // can be compared by both: frames may share a sheet and differ in the rectangle alone.
        sheet[static_cast<std::size_t>(f)] = FindWidgetImage(kImageFocusFirst + f, &src[static_cast<std::size_t>(f)]);
        ASSERT_NE(sheet[static_cast<std::size_t>(f)], nullptr) << "frame " << f;
    }
    const CVexorSprite& marker = m.FocusMarker();
    // Placed on a city, the marker shows frame 4 at the anchor less (34, 32).
    m.PlaceFocusMarker(17);
    const VxPoint a = CityAnchorPoint(m.MapRect(), 17);
    EXPECT_EQ(m.FocusFrame(), 4);
    EXPECT_TRUE(SameRect(marker.SourceRect(), src[4]));
    EXPECT_EQ(marker.ContentSurface(), sheet[4]);
    EXPECT_EQ(marker.Rect().x, a.x - 34);
    EXPECT_EQ(marker.Rect().y, a.y - 32);
    // Time on the virtual clock from a whole cycle on: 200 ms per frame.
    platform::AdvanceVirtualClock(1600 - Now() % 1600);
    const uint32_t base = Now();
    struct Case {
        uint32_t at;
        int32_t frame;
    };
    // The frame is the time divided by 200, modulo 8. 650 gives 3; 4999 is three cycles and 199,
    // so still frame 0, and 5000 is three cycles and 200, so frame 1.
    for (const Case c : {Case{0, 0}, Case{199, 0}, Case{200, 1}, Case{399, 1}, Case{400, 2}, Case{650, 3},
                         Case{800, 4}, Case{1000, 5}, Case{1250, 6}, Case{1400, 7}, Case{1599, 7},
                         Case{1600, 0}, Case{1800, 1}, Case{4999, 0}, Case{5000, 1}}) {
        // The clock is moved by the difference to the wanted time, which is unsigned, so the cases
        // must stay in ascending order or it would wrap to a huge step.
        platform::AdvanceVirtualClock(base + c.at - Now());
        m.Tick();
        const auto f = static_cast<std::size_t>(c.frame);
        EXPECT_EQ(m.FocusFrame(), c.frame) << "at " << c.at;
        EXPECT_TRUE(SameRect(marker.SourceRect(), src[f])) << "at " << c.at;
        EXPECT_EQ(marker.ContentSurface(), sheet[f]) << "at " << c.at;
        // The frames' sizes are taken from their own source rectangles, while the position below
        // stays fixed: a frame of another size must not shift the marker.
        EXPECT_EQ(marker.Rect().w, src[f].w);
        EXPECT_EQ(marker.Rect().h, src[f].h);
        // The marker stays on its city while it turns.
        EXPECT_EQ(marker.Rect().x, a.x - 34) << "at " << c.at;
        EXPECT_EQ(marker.Rect().y, a.y - 32) << "at " << c.at;
    }
    // Running frames: one cycle shows every frame, each following the one before.
    std::vector<int32_t> seen;
    // 1600 / 16 + 1 is 101 steps, one more than a full cycle at 16 ms a frame. Repeats are
    // dropped, so the list holds just the changes of frame.
    for (int i = 0; i < 1600 / 16 + 1; ++i) {
        Step();
        if (seen.empty() || seen.back() != m.FocusFrame()) seen.push_back(m.FocusFrame());
    }
    ASSERT_GE(seen.size(), 8u);
    // The modulo accepts the step from 7 back to 0, and any skipped or reversed frame fails.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 8) << "step " << i;
}

TEST_F(ForceMapTest, TheCityIconFollowsTheFacilityLevelsAndTheCityTechnologies) {
    const int32_t city = 5;
    CCity& c = *City(city);
    c.Set(CityField::facilitySlotCount, 12);
    // Empties the city's technology list, so that the first cases are decided by facility levels
    // alone.
    for (int32_t s = 0; s < 12; ++s) c.Set(CityField::cityTechs, -1, s);
    // Designs 0-4 are fields of levels 1-5; no technology's requirements can be met.
    for (int32_t level = 1; level <= 5; ++level) {
        // Design number and level differ by one: level 5 is design 4. The build helper below
        // relies on this when it passes level - 1.
        CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(level - 1));
        d.Set(HouseDesignField::houseKind, 0);
        d.Set(HouseDesignField::level, level);
    }
    for (int32_t t = 12; t <= 15; ++t) {
        CCityTech* tech = db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t));
        // Kind 7 at level 99 cannot be reached by fields of kind 0 and levels up to 5, so
        // technologies 12 to 15 stay unmet until one is changed on purpose.
        for (int32_t i = 0; i < 3; ++i) tech->Set(CityTechField::requiredKinds, 7, i);
        for (int32_t i = 0; i < 3; ++i) tech->Set(CityTechField::requiredLevels, 99, i);
    }
    // Built facilities of the given levels in the first slots, the rest empty.
    auto build = [&](std::initializer_list<int32_t> levels, int32_t buildState = 1) {
        // Clears all twelve slots first, or facilities of a longer earlier case would still count
        // in a shorter one. The slots of a city are consecutive houses: city 5 owns numbers 60 to
        // 71.
        for (int32_t s = 0; s < 12; ++s) SetFacilityDesign(-1, *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + s)));
        int32_t s = 0;
        for (int32_t level : levels) {
            CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + s++));
            SetFacilityDesign(level - 1, h);
            // Written after the design is set. 1 makes the facility count as built; the case
            // further down passes 0 to leave it under construction.
            h.Set(HouseField::buildState, buildState);
        }
    };
    struct Case {
        std::initializer_list<int32_t> levels;
        int32_t image;
    };
    // The sums sit on both sides of the two limits: 19 keeps the first picture, 20 takes the
    // second, 39 still has it and 40 takes the third. A full city of 60 goes no higher.
    const Case cases[] = {
        {{}, 3323},
        {{5, 5, 5, 4}, 3323},                       // 19
        {{5, 5, 5, 5}, 3325},                       // 20
        {{5, 5, 5, 5, 5, 5, 5, 4}, 3325},           // 39
        {{5, 5, 5, 5, 5, 5, 5, 5}, 3327},           // 40
        {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 3327}, // 60
    };
    for (const Case& k : cases) {
        build(k.levels);
        EXPECT_EQ(GetForceMapCityIconImage(*db, city, false), k.image) << k.levels.size() << " facilities";
        // The alternative form of the icon lies 8 pictures further on, whatever the levels: 3323
        // becomes 3331 and 3327 becomes 3335.
        EXPECT_EQ(GetForceMapCityIconImage(*db, city, true), k.image + 8) << k.levels.size() << " facilities";
    }
    // Facilities still being built count nothing.
    build({5, 5, 5, 5, 5, 5, 5, 5}, 0);
    EXPECT_EQ(GetForceMapCityIconImage(*db, city, false), 3323);
    // A city that meets one technology's requirements takes 3329 whatever its levels.
    build({5, 5, 5, 5, 5, 5, 5, 5});
    // The technology goes into slot 3 with the slots before it empty, so the search has to pass
    // over -1 entries and not stop at the first.
    c.Set(CityField::cityTechs, 14, 3);
    CCityTech& tech = *db->GetCityTechElement().GetCityTech(14);
    // One field of level 1 now satisfies technology 14. The other two requirements are set to -1,
    // which asks for nothing, as leaving them at kind 7 and level 99 would keep it unmet.
    tech.Set(CityTechField::requiredKinds, 0, 0);
    tech.Set(CityTechField::requiredLevels, 1, 0);
    tech.Set(CityTechField::requiredKinds, -1, 1);
    tech.Set(CityTechField::requiredKinds, -1, 2);
    EXPECT_EQ(GetForceMapCityIconImage(*db, city, false), 3329);
    EXPECT_EQ(GetForceMapCityIconImage(*db, city, true), 3337);
    // By levels alone a sum of 1 would give 3323, so 3329 here shows that the technology is
    // considered before the levels.
    build({1});  // a level sum of 1
    EXPECT_EQ(GetForceMapCityIconImage(*db, city, false), 3329);
    // The technology no longer listed by the city: the levels decide again.
    c.Set(CityField::cityTechs, -1, 3);
    EXPECT_EQ(GetForceMapCityIconImage(*db, city, false), 3323);
    // Without a city record: the first picture.
    for (int32_t none : {-1, 40}) {
        EXPECT_EQ(GetForceMapCityIconImage(*db, none, false), 3323) << none;
        EXPECT_EQ(GetForceMapCityIconImage(*db, none, true), 3331) << none;
    }
}

TEST_F(ForceMapTest, TheRulerSeatPlateColourFollowsTheCoalitionAndTheTreaties) {
    constexpr uint32_t kNeutral = 0x40404040u;
    constexpr int32_t P = 0, F = 1, Other = 2;
    struct Case {
        const char* what;
        bool pFlag, fFlag;
        // Works together with the two flags: being in the coalition matters by itself only when
        // both forces are in it, otherwise the colour depends on who is recorded as its target.
        int32_t recorded;  // the force recorded as the player's, -1 none
        int32_t alliance, ceasefire;
        uint32_t colour;
    };
    // The order the cases pin down: a flagged owner with the player recorded comes first, then a
    // flagged player with the owner recorded. Two flagged forces facing a third show an alliance
    // if they have one and otherwise the coalition colour, even over a ceasefire. In the remaining
    // cases alliance beats ceasefire, and ceasefire beats neutral.
    const Case cases[] = {
        {"nothing between them", false, false, -1, 0, 0, kNeutral},
        {"an alliance", false, false, -1, 5, 0, 0x40183E3Fu},
        {"an alliance before a ceasefire", false, false, -1, 5, 7, 0x40183E3Fu},
        {"a ceasefire", false, false, -1, 0, 7, 0x403F3C00u},
        {"the owner in the coalition against the player", false, true, P, 5, 7, 0x4038161Fu},
        {"both in the coalition against the player", true, true, P, 0, 0, 0x4038161Fu},
        {"the owner flagged, another force recorded: alliance", false, true, Other, 5, 0, 0x40183E3Fu},
        {"the owner flagged, another force recorded: ceasefire", false, true, Other, 0, 7, 0x403F3C00u},
        {"the owner flagged, another force recorded: nothing", false, true, Other, 0, 0, kNeutral},
        {"the player flagged, the owner recorded", true, false, F, 5, 7, 0x402A233Fu},
        {"both flagged, the owner recorded", true, true, F, 5, 7, 0x402A233Fu},
        {"both flagged, another recorded: alliance", true, true, Other, 5, 7, 0x40183E3Fu},
        {"both flagged, another recorded: no alliance", true, true, Other, 0, 7, 0x402A233Fu},
        {"the player flagged, another recorded: ceasefire", true, false, Other, 0, 7, 0x403F3C00u},
        {"the player flagged, another recorded: nothing", true, false, Other, 0, 0, kNeutral},
    };
    CForce& p = *Force(P);
    CForce& f = *Force(F);
    for (const Case& c : cases) {
        // Both flags, the target and both treaty lengths are written anew for every case, so
        // nothing carries over from the row before.
        p.SetState(ForceStateField::inCoalition, c.pFlag ? 1 : 0);
        f.SetState(ForceStateField::inCoalition, c.fFlag ? 1 : 0);
        // The table's -1 is translated into the field's own value for none before it is stored.
        db->SetProgress(ProgressField::coalitionTarget, c.recorded < 0 ? FieldNoneValue(ProgressField::coalitionTarget) : c.recorded);
        // The treaty is read from the player's table, indexed by the owner. The owner's table gets
        // 9 months of both kinds below, which would turn the neutral rows into alliances if it
        // were read instead.
        p.Set(ForceField::allianceMonths, c.alliance, F);
        p.Set(ForceField::ceasefireMonths, c.ceasefire, F);
        // The owner's own tables do not matter.
        f.Set(ForceField::allianceMonths, 9, P);
        f.Set(ForceField::ceasefireMonths, 9, P);
        EXPECT_EQ(GetCityMarkerColour(*db, P, F), c.colour) << c.what;
        // No player force or no owner: neutral.
        EXPECT_EQ(GetCityMarkerColour(*db, -1, F), kNeutral) << c.what;
        EXPECT_EQ(GetCityMarkerColour(*db, P, -1), kNeutral) << c.what;
    }
}

TEST_F(ForceMapTest, TheDisplayChangeRequestIsTakenOnce) {
    CForceMap& m = OpenMap(3);
    EXPECT_FALSE(m.TakeDisplayModeRequest());
    m.Request().displayChange = 1;
    m.Request().displayWidth = 1280;
    m.Request().displayHeight = 720;
    m.Request().fullScreen = 0;
    EXPECT_TRUE(m.TakeDisplayModeRequest());
    EXPECT_EQ(window_.ClientWidth(), 1280) << "the new mode is in force";
    EXPECT_EQ(window_.ClientHeight(), 720);
    // The first call consumed the request, so the same width and height still standing in it must
    // not change the mode a second time.
    EXPECT_FALSE(m.TakeDisplayModeRequest());
    // A mode the display refuses is taken and answers no change: the screen stays.
    m.Request().displayChange = 1;
    m.Request().displayWidth = 800;
    m.Request().displayHeight = 600;
    // False covers two situations, no request and a refused mode. The flag must be cleared in the
    // second as well, or the refused mode would be tried again on the next call.
    EXPECT_FALSE(m.TakeDisplayModeRequest());
    EXPECT_EQ(m.Request().displayChange, 0);
    EXPECT_EQ(window_.ClientWidth(), 1280);
}

TEST_F(ForceMapTest, ATribeMoveEndsOnTheRightButtonAndStopsItsOwnSound) {
    CForceMap& m = OpenMap(3);
    // Queued ahead of the move, since AnimateTribeMove waits inside the call and the test gets no
    // chance to press the button while it runs.
    InjectIn(300, MouseEvent(platform::EventType::MouseDown, 500, 300, platform::MouseButton::Right));
    const uint32_t start = Now();
    m.AnimateTribeMove(1, 3, 30);
    EXPECT_LT(Now() - start, 2000u);
    // Goes through all logged calls, because several stops may have been made. One stop that does
    // not carry 200 is enough; stops with 200 alone fail the test.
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

// Adds the effect animations that the advisor's pointer is drawn with to the main screen world.
class AdvisorPointerTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        // The animation manager is started before its data is loaded, and both after the base
        // world. The asserts end SetUp at the first failure, so no test goes on without the
        // animations.
        ASSERT_TRUE(InitEffectAnimeManager(source, 0));
        ASSERT_TRUE(LoadEffectAnimeData(0));
    }
    void TearDown() override {
        // The map is released while the effect manager is still running, as it may still hold a
        // pointer animation. The base world, set up first, is taken down last.
        map.reset();
        ShutdownEffectAnimeManager();
        MainScreenWorld::TearDown();
    }
    // A member and not a local of SetUp, so it is still alive when TearDown shuts the manager
    // down.
    CResourceEffectAnimeSource source{kEffectAnimeTableResource};
};

TEST_F(AdvisorPointerTest, ThePointerShowsTheRulersTerritoryWhileTheFirstTipIsDue) {
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    EXPECT_EQ(m.AdvisorPointer(), nullptr) << "no guidance pending yet";
    ASSERT_EQ(Explain(*db, GetPlayerForceId(*db), Explanation::FirstMonth), 1);
    ASSERT_EQ(IsFirstGuidancePending(*db), 1);
    // The pointer does not follow the guidance state by itself. The map looks at it again when its
    // buttons are refreshed, which is why both changes in this test are followed by this call.
    m.RefreshButtons();
    ASSERT_NE(m.AdvisorPointer(), nullptr);
    // The absolute rectangle is used because the pointer's position is compared in screen
    // coordinates, not relative to the map.
    const VxRect r = m.Territory(GetPlayerCityId(*db)).GetAbsoluteRect();
    const VxPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    // The kind depends on the half of the 1024 wide screen: a centre at 513 or beyond gives 34,
    // while 512 and below give 38.
    EXPECT_EQ(m.AdvisorPointer()->Kind(), centre.x > 1024 / 2 ? 34 : 38);
    EXPECT_EQ(m.AdvisorPointer()->Position().x, centre.x);
    EXPECT_EQ(m.AdvisorPointer()->Position().y, centre.y);
    // Once the command panel is explained the pointer stops.
    ASSERT_EQ(Explain(*db, GetPlayerForceId(*db), Explanation::CommandPanel), 1);
    m.RefreshButtons();
    EXPECT_EQ(m.AdvisorPointer(), nullptr);
}

}  // namespace

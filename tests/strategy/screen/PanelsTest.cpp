// The top bar, the information column and the city fan: their contents from the world's
// records, the rate colours, the fan's clamps and its buttons' availability.
#include <algorithm>

#include "data/records/Person.h"
#include "graphics/text/TextStyle.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/ScreenPanels.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

// Composes the top bar and the information column directly from the records and compares their
// texts, tints and markers with the same records, then opens the city fan on a force map and
// checks its place, city and buttons. Composed contents are plain values taken at the moment of
// the call, so a test that changes a record has to compose again before it checks. The fan tests
// call OpenMap first and take the fan from the map's CityPanel. Texts are looked up by their left
// edge, so the numbers 165, 365, 495 and 645 tie these tests to the bar's layout.
class PanelsTest : public MainScreenWorld {
protected:
    static bool HasText(const std::vector<PanelText>& texts, const std::string& t) {
        return std::any_of(texts.begin(), texts.end(), [&](const PanelText& p) { return p.text == t; });
    }
    static std::string At(const std::vector<PanelText>& texts, int32_t x) {
        for (const PanelText& p : texts)
            if (p.rect.x == x) return p.text;
        return "<none>";
    }
};

TEST(PanelRates, TheRateColourCodes) {
    struct Case {
        int32_t rate, code;
    };
    // The cases stand on both sides of each step: 99 gives 33 and 100 gives 40, 499 gives 40 and
    // 500 gives 0, 999 gives 0 and 1000 gives 41. A negative rate shares the code of 0.
    const Case cases[] = {{1000, 41}, {0, 33}, {99, 33}, {100, 40}, {499, 40}, {500, 0}, {999, 0}, {-5, 33}};
    for (const Case& c : cases) EXPECT_EQ(RateColourCode(c.rate), c.code) << c.rate;
}

TEST_F(PanelsTest, TheTopBarShowsTheCitysForceAndDistrict) {
    const int32_t city = GetPlayerCityId(*db);
    // The id is used at once to reach the city's record, so a world without a player city must
    // stop the test here.
    ASSERT_GE(city, 0);
    CDistrict* d = District(City(city)->Get(CityField::district));
    CForce* f = Force(City(city)->GetForceId());
    ASSERT_NE(d, nullptr);
    ASSERT_NE(f, nullptr);
    // Three different figures of different lengths, so a value shown in another one's column
    // cannot match by chance.
    d->Set(DistrictField::gold, 12345);
    d->Set(DistrictField::food, 678);
    f->SetState(ForceStateField::hisakuPoints, 4321);
    const TopBarContents bar = ComposeTopBar(*db, city);
    EXPECT_TRUE(bar.hasForce);
    EXPECT_EQ(bar.swatchTint, GetForceColorTint(f->Get(ForceField::colour), kShadeMain));
    const CPerson* ruler = db->GetPersonElement().GetPerson(static_cast<uint32_t>(f->Get(ForceField::ruler)));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(At(bar.texts, 165), std::string(ruler->GetFullName()));
    EXPECT_EQ(At(bar.texts, 365), "12345");
    EXPECT_EQ(At(bar.texts, 495), "678");
    EXPECT_EQ(At(bar.texts, 645), "4321");
    // A city without an owner: the labels alone, a neutral swatch.
    City(city)->Set(CityField::district, FieldNoneValue(CityField::district));
    const TopBarContents bare = ComposeTopBar(*db, city);
    EXPECT_FALSE(bare.hasForce);
    EXPECT_EQ(bare.swatchTint, kNeutralTint);
    // The gold figure must be gone altogether; a "0" here would also fail.
    EXPECT_EQ(At(bare.texts, 365), "<none>");
    EXPECT_EQ(At(bare.texts, 165), "<none>");
    // Plan points are shown clamped, as a signed number.
    City(city)->Set(CityField::district, d->GetId());
    // The city has its district back by now, so the bar has a force again and the stored -20 comes
    // out as "0".
    f->SetState(ForceStateField::hisakuPoints, -20);
    EXPECT_EQ(At(ComposeTopBar(*db, city).texts, 645), "0");
}

TEST_F(PanelsTest, TheColumnShowsTheRateInItsColour) {
    const int32_t city = GetPlayerCityId(*db);
    const int32_t rates[] = {1000, 50, 300, 700};
    const int32_t codes[] = {41, 33, 40, 0};
    for (int i = 0; i < 4; ++i) {
        City(city)->Set(CityField::publicOrder, rates[i]);
        const InfoColumnContents col = ComposeInfoColumn(*db, city, 0);
        // The text opens with an escape, the colour code, an x and the rate: a rate of 50 gives
        // ESC[33x50. Only the start is compared, so more may follow the number.
        const std::string prefix = "\x1b[" + std::to_string(codes[i]) + "x" + std::to_string(rates[i]);
        EXPECT_TRUE(std::any_of(col.texts.begin(), col.texts.end(),
                                [&](const PanelText& t) { return t.text.rfind(prefix, 0) == 0; }))
            << "rate " << rates[i];
    }
    // Outside 0-2 a mode reads as 0; no city, no texts.
    EXPECT_EQ(ComposeInfoColumn(*db, city, 7).texts.size(), ComposeInfoColumn(*db, city, 0).texts.size());
    // City ids run from 0 to 39, so 40 is the first one that names no city.
    EXPECT_TRUE(ComposeInfoColumn(*db, 40, 0).texts.empty());
    EXPECT_EQ(ComposeInfoColumn(*db, 40, 0).indicatorImage, -1);
}

// The panels' plain figures are drawn white like the rest of the panel, never in the colours
// that tell a value rose (style 2) or fell (style 1); labels are titles (7).
TEST_F(PanelsTest, ThePanelsFiguresAreInThePanelStyle) {
    const int32_t city = GetPlayerCityId(*db);
    std::vector<PanelText> texts = ComposeTopBar(*db, city).texts;
    for (int32_t mode = 0; mode < 3; ++mode) {
        const InfoColumnContents col = ComposeInfoColumn(*db, city, mode);
        texts.insert(texts.end(), col.texts.begin(), col.texts.end());
    }
    ASSERT_FALSE(texts.empty());
    int32_t figures = 0;
    for (const PanelText& t : texts) {
        EXPECT_TRUE(t.style == kPanelTextStyle || t.style == 7) << t.style << " " << t.text;
        // Counting the figures keeps the test from passing on panels that hold nothing but labels.
        figures += t.style == kPanelTextStyle ? 1 : 0;
    }
    EXPECT_GT(figures, 0);
    // If the panel style shared its first text entry with style 1 or 2, the style check above
    // would pass while the figures still looked like changed values.
    for (const int meaning : {1, 2}) EXPECT_NE(GetTextStyle(kPanelTextStyle).text[0], GetTextStyle(meaning).text[0]);
}

TEST_F(PanelsTest, ModeTwoMarksEachCityTechnologyByItsState) {
    int32_t checked = 0;
    for (int32_t c = 0; c < 40; ++c) {
        CCity& city = *City(c);
        const InfoColumnContents col = ComposeInfoColumn(*db, c, 2);
        for (int32_t i = 0; i < 9; ++i) {
            const int32_t tech = city.Get(CityField::cityTechs, i);
            // A slot counts as filled only with an id from 0 to 36 that is not the field's none
            // value; for an empty slot the state stays -1, and so must the marker.
            const bool has = !IsFieldNone(CityField::cityTechs, tech) && tech >= 0 && tech < 37;
            const int32_t state = has ? CityGetCityTechState(*db, city, i) : -1;
            // States above 3 share marker 3. State 2 alone also sets the second marker, so state 2
            // gives 2 and true, state 3 gives 3 and false.
            EXPECT_EQ(col.markerStates[static_cast<std::size_t>(i)], state < 0 ? -1 : std::min(state, 3)) << c << "/" << i;
            EXPECT_EQ(col.secondMarkers[static_cast<std::size_t>(i)], state == 2) << c << "/" << i;
            checked += has ? 1 : 0;
        }
    }
    EXPECT_GT(checked, 0) << "the sample world's cities hold technologies";
}

TEST_F(PanelsTest, TheFanIsClampedToTheDisplayAndOpensAboveNearTheBottom) {
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    CTacCityInfoCmdView& fan = m.CityPanel();
    struct Case {
        VxPoint at;
        bool below;
        VxRect rect;
    };
    // Half the width is 214, so x 500 starts the panel at 286, while x 10 would start it at -204
    // and is held at 0. Below the point it leaves a gap of 24, which turns into 24 + 48 = 72 above
    // it near the bottom. Without the flag there is no gap: y 200 stays 200, and 540 becomes 540 -
    // 48.
    const Case cases[] = {
        {{10, 100}, true, {0, 124, 429, 48}},          // the left edge: centred at 214
        {{1020, 100}, true, {1024 - 428, 124, 429, 48}},  // the right edge: at width - 214
        {{500, 540}, true, {286, 540 - 72, 429, 48}},  // near the bottom: above the point
        {{500, 540}, false, {286, 540 - 48, 429, 48}},
        {{500, 200}, false, {286, 200, 429, 48}},
    };
    for (const Case& c : cases) {
        fan.OpenFor(5, c.at.x, c.at.y, c.below);
        EXPECT_TRUE(fan.IsOpen());
        EXPECT_EQ(fan.PanelRect().x, c.rect.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(fan.PanelRect().y, c.rect.y) << c.at.x << "," << c.at.y;
        EXPECT_EQ(fan.PanelRect().w, 429);
    }
    // Reopening on another city closes it first and opens it for that city.
    fan.OpenFor(9, 400, 200, true);
    EXPECT_EQ(fan.City(), 9);
    EXPECT_TRUE(fan.IsOpen());
    // A city above 39 does nothing.
    fan.OpenFor(40, 100, 100, true);
    // The refused call leaves the fan as it was, still on city 9.
    EXPECT_EQ(fan.City(), 9);
    fan.ClosePanel();
    EXPECT_FALSE(fan.IsOpen());
}

TEST_F(PanelsTest, TheFansButtonsFollowTheCity) {
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    CTacCityInfoCmdView& fan = m.CityPanel();
    const int32_t city = 12;
    fan.OpenFor(city, 400, 200, true);
    EXPECT_EQ(fan.IsButtonAvailable(4), true);
    // The expectation is read from the record, so it holds whether or not city 12 has serving
    // officers.
    EXPECT_EQ(fan.IsButtonAvailable(0), City(city)->GetOfficerCount(CityOfficerList::Serving) > 0);
    for (int32_t b : {1, 3, 5}) EXPECT_TRUE(fan.IsButtonAvailable(b)) << b;
    EXPECT_FALSE(fan.IsButtonAvailable(6));
    // A city without a force shows its secret-plan button disabled.
    fan.ClosePanel();
    City(city)->Set(CityField::district, FieldNoneValue(CityField::district));
    // The fan is opened anew after the change, so the checks see the state that opening gives the
    // buttons.
    fan.OpenFor(city, 400, 200, true);
    EXPECT_FALSE(fan.IsButtonAvailable(4));
    EXPECT_FALSE(fan.FanButton(4).IsEnabled());
    EXPECT_TRUE(fan.FanButton(5).IsEnabled());
}

TEST_F(PanelsTest, TheFanOnlyStoresTheCityWhileItGrows) {
    CForceMap& m = OpenMap(GetPlayerCityId(*db));
    CTacCityInfoCmdView& fan = m.CityPanel();
    // A click lands while the fan grows: it only takes the city.
    const VxPoint other = IconCentre(20);
    // The click has to be queued before OpenFor, because that call returns only when the fan has
    // finished growing. The fan is opened for 5 and ends up holding 20.
    ClickIn(16, other.x, other.y);
    fan.OpenFor(5, 400, 200, true);
    EXPECT_FALSE(fan.IsBusy());
    EXPECT_TRUE(fan.IsOpen());
    EXPECT_EQ(fan.City(), 20);
}

}  // namespace

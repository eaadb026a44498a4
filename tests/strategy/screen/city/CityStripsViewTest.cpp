// The strips inside the city view, as a player uses them through the headless input
// queue: posting an officer from the facility panel, building on a site and cancelling
// it, upgrading from the construction strip, and a right click that closes a strip.
// Each step checks the game data and that the strip stays open after a change.
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>

#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "lists/pictures/PersonPictureList.h"
#include "lists/pictures/StrategicPictureLists.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/city/HaizokuWin.h"
#include "strategy/screen/city/KensetsuWin.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/display/DisplayManager.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ListSelection.h"
#include "tests/strategy/screen/city/CityMapFixture.h"
#include "tests/strategy/screen/city/CityViewWorld.h"

namespace {

class CityStripsView : public CityViewWorld {
protected:
    void SetUp() override {
        CityViewWorld::SetUp();
        windows = std::make_unique<CCityFacilityWindows>();
        SetCityFacilityWindows(windows.get());
        City(city)->Set(CityField::facilitySlotCount, 3);
        Put(0, 0, 1);    // a gold office at work
        Put(1, -1, 15);  // an empty site
        Put(2, 5, 1);    // a granary at work
        for (int32_t s = 0; s < 3; ++s) AssignOfficerToHouse(*db, {city * 12 + s, -1, 0});
        District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 80000);
    }
    void TearDown() override {
        view.reset();
        SetCityFacilityWindows(nullptr);
        windows.reset();
        CityViewWorld::TearDown();
    }
    CHouse& House(int32_t slot) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + slot)); }
    void Put(int32_t slot, int32_t design, int32_t state) {
        SetFacilityDesign(design, House(slot));
        House(slot).Set(HouseField::buildState, state);
        House(slot).Set(HouseField::upgradeTurns, 0);
    }
    int64_t Gold() { return District(City(city)->Get(CityField::district))->Get(DistrictField::gold); }
    void ClickAt(VxPoint p, platform::MouseButton b = platform::MouseButton::Left) {
        ClickNow(p.x, p.y, b);
        Step(3);
    }
    VxPoint Building(int32_t slot) const {
        const VxRect r = view->BuildingRect(slot);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static VxPoint Centre(const CView& v) {
        const VxRect r = v.GetAbsoluteRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Opens the facility panel on a building and clicks one of its buttons (36-38).
    void PanelButton(int32_t slot, int32_t index) {
        ClickAt(Building(slot));
        ASSERT_NE(view->Button(index), nullptr);
        ASSERT_TRUE(view->Button(index)->IsShown());
        ClickAt(Centre(*view->Button(index)));
        Step(20);
    }
    static VxPoint ItemCentre(CImageListBase& list, int32_t item) {
        for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i) {
            CImageListBtn* b = list.Button(i);
            if (b && b->IsShown() && list.ItemOfButton(i) == item) return Centre(*b);
        }
        ADD_FAILURE() << "item " << item << " has no shown button";
        return {0, 0};
    }

    std::unique_ptr<CCityFacilityWindows> windows;
};

TEST_F(CityStripsView, PostingAnOfficerKeepsTheStripOpen) {
    CTacDomainCity& v = OpenView();
    PanelButton(0, 36);
    ASSERT_EQ(v.CitySubMode(), 1);
    ASSERT_NE(windows->Posting(), nullptr);
    CTacHaizokuWin& strip = *windows->Posting();
    ASSERT_TRUE(strip.IsBuilt());
    ASSERT_NE(strip.List(), nullptr);
    EXPECT_EQ(strip.Facility(), city * 12);
    const int32_t officer = strip.OfficerAt(0);
    ClickAt(ItemCentre(*strip.List(), 0));
    Step(2);
    EXPECT_EQ(House(0).WorkerId(), officer);
    EXPECT_EQ(v.CitySubMode(), 1);
    EXPECT_EQ(strip.IsOpen(), 1);
    EXPECT_EQ(strip.CurrentOfficer(), officer);
    // Another facility retargets the open strip.
    ClickAt(Building(2));
    EXPECT_EQ(strip.Facility(), city * 12 + 2);
    EXPECT_EQ(v.SelectedFacility(), city * 12 + 2);
    // A right click closes it on the next frame; the posting stays.
    ClickAt({300, 300}, platform::MouseButton::Right);
    Step(20);
    EXPECT_EQ(v.CitySubMode(), 0);
    EXPECT_FALSE(strip.IsBuilt());
    EXPECT_EQ(House(0).WorkerId(), officer);
}

// While a strip is open the city selection map is hidden and takes no click: a click where
// a city of it stood chooses no city. Closing the strip brings it back.
TEST_F(CityStripsView, TheStripsHideTheCitySelectionMap) {
    CTacDomainCity& v = OpenView();
    CCitySelectMap& map = v.SelectMap();
    ASSERT_TRUE(map.IsCreated());
    EXPECT_TRUE(map.IsShown());
    int32_t other = -1;
    for (int32_t c = 0; c < kCitySelectCities && other < 0; ++c)
        if (c != city && map.CityButton(c).IsShown()) other = c;
    ASSERT_GE(other, 0);
    const VxRect at = map.CityButtonRect(other);
    for (const int32_t index : {36, 37}) {
        SCOPED_TRACE(index);
        PanelButton(index == 36 ? 0 : 1, index);
        ASSERT_NE(v.CitySubMode(), 0);
        EXPECT_FALSE(map.IsShown());
        EXPECT_FALSE(map.Land().IsVisible());
        EXPECT_FALSE(map.CityButton(other).IsShown());
        ClickAt({at.x + at.w / 2, at.y + at.h / 2});
        EXPECT_EQ(map.SelectedCity(), -1) << "no city chosen under the strip";
        ClickAt({300, 300}, platform::MouseButton::Right);
        Step(20);
        ASSERT_EQ(v.CitySubMode(), 0);
        EXPECT_TRUE(map.IsShown());
        EXPECT_TRUE(map.CityButton(other).IsShown());
    }
}

TEST_F(CityStripsView, BuildingOnASiteAndCancellingIt) {
    CTacDomainCity& v = OpenView();
    PanelButton(1, 37);
    ASSERT_EQ(v.CitySubMode(), 2);
    ASSERT_NE(windows->Construction(), nullptr);
    CTacKensetsuWin& strip = *windows->Construction();
    ASSERT_TRUE(strip.IsBuilt());
    const int64_t before = Gold();
    ClickAt(ItemCentre(*strip.List(), 2));  // barracks
    Step(2);
    EXPECT_EQ(House(1).Get(HouseField::designId), 10);
    EXPECT_EQ(House(1).Get(HouseField::buildState), 0);
    EXPECT_LT(Gold(), before);
    EXPECT_EQ(v.CitySubMode(), 2);
    EXPECT_EQ(strip.IsOpen(), 1);
    ASSERT_TRUE(strip.Buttons().cancelShown);
    // Cancel it: the question says yes, the site is empty again and the cost comes back.
    messages.answers = {1};
    ClickAt(Centre(strip.Control(ConstructionControl::Cancel)));
    Step(2);
    EXPECT_TRUE(House(1).IsEmpty());
    EXPECT_EQ(Gold(), before);
    EXPECT_EQ(strip.IsOpen(), 1);
    ASSERT_FALSE(Questions().empty());
}

TEST_F(CityStripsView, UpgradingFromTheConstructionStrip) {
    CTacDomainCity& v = OpenView();
    PanelButton(2, 37);
    ASSERT_EQ(v.CitySubMode(), 2);
    ASSERT_NE(windows->Construction(), nullptr);
    CTacKensetsuWin& strip = *windows->Construction();
    ASSERT_TRUE(strip.Buttons().upgradeShown);
    ASSERT_TRUE(strip.Buttons().upgradeEnabled);
    const int32_t cost = House(2).GetUpgradeCost();
    const int64_t before = Gold();
    messages.answers = {1};
    ClickAt(Centre(strip.Control(ConstructionControl::Upgrade)));
    Step(2);
    EXPECT_GT(House(2).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(Gold(), before - cost);
    EXPECT_EQ(strip.IsOpen(), 1);
    EXPECT_TRUE(strip.Buttons().upgradeRunning);
    // The close button ends the mode; a technology notice now due is armed and the left
    // column turns to the technology mode.
    db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(city * 12))->SetChange(1, 1);
    ClickAt(Centre(strip.Control(ConstructionControl::Close)));
    Step(20);
    EXPECT_EQ(v.CitySubMode(), 0);
    EXPECT_FALSE(strip.IsBuilt());
    EXPECT_TRUE(v.Notice().Armed());
    EXPECT_EQ(v.ViewMode(), 2);
}

// ---- the facility upgrade on screen ----
// The facility panel's upgrade button (38) offers the city's upgrades in a list with the
// facility chosen and asks 10482: "no" and the list's cancel change nothing; "yes" starts
// the upgrade (its turns set, the district charged, sound 31). On a running upgrade the
// button offers the cancel, whose "yes" stops it and refunds the cost as it stands today.
TEST_F(CityStripsView, TheUpgradeButtonStartsAndCancelsAnUpgrade) {
    CScriptedListSelectionService lists;
    IListSelectionService* oldLists = SetListSelectionService(&lists);
    CTacDomainCity& v = OpenView();
    const int32_t cost = House(2).GetUpgradeCost();
    const int32_t turns = House(2).GetUpgradeTurns();
    ASSERT_GT(cost, 0);
    ASSERT_GT(turns, 0);
    const int64_t before = Gold();
    // The panel open on the facility (opening it marks the panel seen), then the button.
    ClickAt(Building(2));
    const std::vector<uint8_t> body = SaveBody();
    ASSERT_NE(v.Button(38), nullptr);
    ASSERT_TRUE(v.Button(38)->IsShown());
    lists.script = {{false, {}}};  // accepted as offered, then cancelled when it opens again
    messages.answers = {0};
    ClickAt(Centre(*v.Button(38)));
    Step(20);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].rfind("m10482", 0), 0u) << Questions()[0];
    EXPECT_EQ(lists.seen.size(), 2u) << "no: the list again";
    EXPECT_EQ(SaveBody(), body) << "no: nothing changed";
    ClearSounds();
    lists.script = {{false, {}}};
    messages.answers = {1};
    PanelButton(2, 38);
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(House(2).Get(HouseField::upgradeTurns), std::min(turns, 12));
    EXPECT_EQ(Gold(), before - cost);
    const std::vector<int> played = Sounds();
    EXPECT_NE(std::find(played.begin(), played.end(), 31), played.end());
    // The cost changes before the cancel: the refund is today's cost.
    District(City(city)->Get(CityField::district))->Set(DistrictField::gold, 1000);
    const int32_t today = House(2).GetUpgradeCost();
    messages.answers = {1};
    PanelButton(2, 38);
    ASSERT_EQ(Questions().size(), 3u);
    EXPECT_EQ(Questions()[2].rfind("m10472", 0), 0u) << Questions()[2];
    EXPECT_EQ(House(2).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(Gold(), 1000 + today);
    EXPECT_EQ(v.CitySubMode(), 0);
    SetListSelectionService(oldLists);
}
// ---- end of the facility upgrade on screen ----

}  // namespace

namespace {

// The strips' dimming: a second dimming only nests, each undimming gives one back, and the
// screen fades back only at the last (never below none), over a second each way.
TEST_F(CityStripsView, TheStripsDimTheScreenBehindThemAndFadeBackAtTheLastUndimming) {
    CTacHaizokuWin posting(*db);
    CTacKensetsuWin construction(*db);
    CVexorScreenEffect& e = GetDisplayManager()->CurrentScreen()->Effect(0);
    const int32_t before = e.Level();
    posting.DimBackground();
    EXPECT_EQ(e.NestCount(), 1);
    EXPECT_EQ(e.TargetLevel(), 178);
    EXPECT_EQ(e.Priority(), kStripPriority - 1);
    EXPECT_EQ(e.Duration(), 1000u);
    Step(80);  // more than a second of frames
    EXPECT_EQ(e.Level(), 178);
    construction.DimBackground();
    EXPECT_EQ(e.NestCount(), 2);
    construction.UndimBackground();
    Step(80);
    EXPECT_EQ(e.NestCount(), 1);
    EXPECT_EQ(e.Level(), 178) << "one dimming is still held";
    posting.UndimBackground();
    EXPECT_EQ(e.NestCount(), 0);
    EXPECT_EQ(e.TargetLevel(), before);
    EXPECT_EQ(e.Duration(), 1000u);
    Step(80);
    EXPECT_EQ(e.Level(), before);
    posting.UndimBackground();
    EXPECT_EQ(e.NestCount(), 0);
    EXPECT_EQ(e.Level(), before);
}

}  // namespace

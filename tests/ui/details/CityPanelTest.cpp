// The city panel over the command world: its name line, facility panels, markers, pages,
// list mode and ways out.
#include <gtest/gtest.h>

#include <string>

#include "data/records/House.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/CityDetails.h"
#include "ui/markers/MarkerViews.h"

namespace {

using panelstest::PanelWorld;

class CityPanelTest : public PanelWorld {
protected:
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        PanelWorld::TearDown();
    }
    CDetailsInfoCity& Open(int32_t city, int32_t mode = 0, int32_t page = 0) {
        std::vector<ListItem>& list = CityItems();
        panel = std::make_unique<CDetailsInfoCity>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        panel->SetItemList(list.data());
        panel->SetItemCount(static_cast<int32_t>(list.size()));
        panel->SetCurrentCity(city);
        panel->SetPanelMode(mode);
        panel->SetCurrentPage(page);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    std::string Value(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kValue); }
    std::string Caption(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kCaption); }
    bool Shown(int i) const { return panel->Panels().At(i)->IsShown(); }
    CHouse* House(int city, int slot) {
        return db->GetHouseElement().GetHouse(static_cast<uint32_t>(city * kHouseSlotsPerCity + slot));
    }
    // A typed facility type id (kind x 5 + level - 1) with the level given.
    static int32_t Design(int32_t kind, int32_t level) { return kind * 5 + level - 1; }
    void ClickCentre(const CView& v) {
        const VxPoint c = Centre(v);
        ClickIn(0, c.x, c.y);
        Step(2);
    }

    std::unique_ptr<CDetailsInfoCity> panel;
};

TEST_F(CityPanelTest, TheNameLineCutsTheNameAndReadingOnWholeCharacters) {
    CDetailsInfoCity& p = Open(0);
    const std::string line = Caption(0);
    ASSERT_EQ(line.size(), 4u + 2u + 6u);
    EXPECT_EQ(line.substr(0, 4), PadToBytes(GetCityColumn(0)->text(p.City()), 4));
    EXPECT_EQ(line.substr(6), PadToBytes(GetCityColumn(1)->text(p.City()), 6));
    EXPECT_EQ(Value(1), std::string(GetCityColumn(3)->text(p.City())));
    EXPECT_EQ(Caption(23), std::string(SJ("基本")));
    EXPECT_EQ(Caption(24), std::string(SJ("施設")));
    const int32_t income = GetCityColumn(15)->key(p.City()) - GetCityColumn(41)->key(p.City());
    EXPECT_EQ(Value(24), std::to_string(income));
}

TEST_F(CityPanelTest, ThreeSlotsShowThreeFacilityPanelsWithBuildingWorkAndOfficers) {
    CCity* city = City(0);
    city->Set(CityField::facilitySlotCount, 3);
    for (int s = 0; s < kHouseSlotsPerCity; ++s) House(0, s)->Set(HouseField::designId, -1);
    House(0, 0)->Set(HouseField::designId, Design(1, 2));
    House(0, 0)->Set(HouseField::buildState, 0);
    House(0, 1)->Set(HouseField::designId, Design(0, 1));
    House(0, 1)->Set(HouseField::buildState, 1);
    CDetailsInfoCity& p = Open(0);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i)
        EXPECT_EQ(Shown(i), i < kFirstFacilityPanel + 3) << i;
    std::vector<std::string> values;
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + 3; ++i) values.push_back(Value(i));
    EXPECT_NE(std::find(values.begin(), values.end(), std::string(SJ("建設中"))), values.end());
    int building = 0;
    for (const std::string& v : values) building += v == SJ("建設中");
    EXPECT_EQ(building, 1) << "only the facility in build state 0";
    // The typed slots come first; the empty one reads level 0 and no officer.
    EXPECT_EQ(Caption(kFirstFacilityPanel + 2), " Lv0");
    EXPECT_EQ(Value(kFirstFacilityPanel + 2), "");
    // On the military page and back the same three.
    p.SelectPage(1);
    Step(2);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i) EXPECT_FALSE(Shown(i)) << i;
    Step(30);
    p.SelectPage(0);
    Step(30);
    for (int i = kFirstFacilityPanel; i < kFirstFacilityPanel + kFacilityPanels; ++i)
        EXPECT_EQ(Shown(i), i < kFirstFacilityPanel + 3) << i;
}

TEST_F(CityPanelTest, TheMarkersAndIconsFollowTheCitysState) {
    CCity* city = City(0);
    city->Set(CityField::isProvinceSeat, 1);
    city->Set(CityField::plague, 0);
    city->Set(CityField::locusts, 1);
    city->Set(CityField::goodHarvest, 0);
    city->Set(CityField::flood, 1);
    CDetailsInfoCity& p = Open(0);
    EXPECT_TRUE(p.Marker(0)->IsShown());
    EXPECT_TRUE(p.Marker(1)->IsShown()) << "the province seat";
    EXPECT_EQ(p.Marker(3)->IsShown(), city->IsCutOff() != 0);
    EXPECT_TRUE(p.Sprite(CDetailsInfoCity::kLocusts).IsVisible());
    EXPECT_TRUE(p.Sprite(CDetailsInfoCity::kFlood).IsVisible());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kPlague).IsVisible());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kHarvest).IsVisible());
    city->Set(CityField::isProvinceSeat, 0);
    city->Set(CityField::locusts, 0);
    p.RefreshCity();
    EXPECT_FALSE(p.Marker(1)->IsShown());
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kLocusts).IsVisible());
    // A city without governor shows no portrait.
    city->Set(CityField::governor, -1);
    p.RefreshCity();
    EXPECT_FALSE(p.Sprite(CDetailsInfoCity::kPortrait).IsVisible());
}

TEST_F(CityPanelTest, ListModeReadsListAndHasNoOfficersButton) {
    CDetailsInfoCity& p = Open(0, 1, 2);
    ASSERT_NE(p.CommandButton(1), nullptr);
    EXPECT_EQ(std::string(p.CommandButton(1)->Caption()), std::string(SJ("一覧")));
    EXPECT_EQ(p.CommandButton(2), nullptr);
    EXPECT_EQ(p.CurrentPage(), 2);
    panel->DestroyPanel();
    panel.reset();
    CDetailsInfoCity& q = Open(0);
    ASSERT_NE(q.CommandButton(2), nullptr);
    EXPECT_EQ(std::string(q.CommandButton(2)->Caption()), std::string(SJ("武将")));
    EXPECT_EQ(std::string(q.CommandButton(1)->Caption()), "");
}

TEST_F(CityPanelTest, TheFirstTechnologyTabAsksForTheExplanationOnce) {
    CDetailsInfoCity& p = Open(0);
    EXPECT_EQ(p.ExplanationsAsked(), 0);
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 2);
    Step(30);
    EXPECT_EQ(p.ExplanationsAsked(), 1);
}

TEST_F(CityPanelTest, TabsDuringASlideDoNothingAndAfterItTurnThePage) {
    CDetailsInfoCity& p = Open(0);
    ClickCentre(*p.Tab(1));
    ASSERT_EQ(p.CurrentPage(), 1);
    ASSERT_TRUE(p.Sliding());
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 1) << "a tab during the slide";
    EXPECT_EQ(p.PreviousPage(), 0);
    Step(30);
    EXPECT_FALSE(p.Sliding());
    ClickCentre(*p.Tab(2));
    EXPECT_EQ(p.CurrentPage(), 2);
    EXPECT_EQ(p.PreviousPage(), 1);
}

TEST_F(CityPanelTest, AListClickSwitchesTheCity) {
    CDetailsInfoCity& p = Open(0);
    const VxRect l = p.ListView()->GetAbsoluteRect();
    ClickIn(0, l.x + 40, l.y + 16 + 32 * 2);
    Step(3);
    EXPECT_EQ(p.GetCurrentIndex(), 2);
    EXPECT_EQ(p.CityId(), static_cast<const CCity*>(CityItems()[2].record)->Get(CityField::id));
    EXPECT_EQ(Value(1), std::string(GetCityColumn(3)->text(p.City())));
}

TEST_F(CityPanelTest, TheRunnersEndWithTheirExits) {
    struct Case {
        bool technology;
        int button;  // -1 a right click
        int32_t action, cancelled;
    };
    const Case cases[] = {{false, 1, 1, 0}, {false, 2, 2, 0}, {false, -1, kDetailsNoAction, 0},
                          {true, 1, 1, 0},  {true, -1, kDetailsNoAction, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.technology << " " << c.button);
        std::vector<ListItem>& list = CityItems();
        CDetailsInfoCity probe(*db);
        probe.Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        const VxRect dialog = probe.DialogRect(), area = probe.AreaRect();
        probe.DestroyPanel();
        if (c.button < 0) {
            ClickIn(60, area.x + dialog.x + 600, area.y + dialog.y + 200, 0, platform::MouseButton::Right);
        } else {
            const VxRect b = DetailsCommandRect(c.button);
            ClickIn(60, area.x + dialog.x + b.x + b.w / 2, area.y + dialog.y + b.y + b.h / 2);
        }
        ResetModalState();
        const DetailsPanelResult r = c.technology ? OpenCityTechnologyDetails(nullptr, list, nullptr, 0, false, *db)
                                                  : OpenCityDetails(nullptr, list, nullptr, 0, false, *db);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(display_.ModalView(), nullptr);
    }
}

}  // namespace

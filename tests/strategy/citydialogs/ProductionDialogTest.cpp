// The production posting dialog on the headless display over the sample world: the city's
// fourth product, the preselection from a running production, the decide button held back
// when nothing would change (5008), the narrations of products the facility cannot make
// (10495-10497), the questions before a change that lengthens a running production
// (10498, 10499), Escape and right click as cancel, and a click-through that leaves a
// production unit with the product and the officer.
#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "lists/columns/OfficerColumns.h"
#include "graphics/text/EnumNames.h"
#include "lists/pictures/PersonPictureList.h"
#include "rules/cities/CityEconomy.h"
#include "rules/military/SortieChecks.h"
#include "strategy/dialogs/city/ProductionPostingDialog.h"
#include "tests/strategy/citydialogs/CityDialogWorld.h"

namespace {

class ProductionDialogTest : public CityDialogWorld {
protected:
    void SetUp() override {
        CityDialogWorld::SetUp();
        facility = Facility(3, 0);
        // Every product open: the weapons technique high enough, no city technology listed.
        CForce& f = *Force(0);
        f.Set(ForceField::techLevels, 5, 9);
        f.Set(ForceField::techLimits, 5, 9);
        for (int i = 0; i < 12; ++i) City(city)->Set(CityField::cityTechs, FieldNoneValue(CityField::cityTechs), i);
        for (int t = 0; t < 7; ++t) City(city)->SetAmount(t, 0);
        officers = Officers();
        ASSERT_GE(officers.size(), 3u);
    }
    void Open(CHaizokuSeizouCmdDialog& d) {
        SetUpCommandDialog(d, CommandDialogShape{kProductionDialogWidth, kProductionDialogHeight, 0, kProductionHelpTopic}, nullptr,
                           nullptr);
        d.Init(facility);
        d.SetFourthProduct(FindFourthProduct(*db, city));
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // Where the controls stand: the product buttons, the decide button and the officers'
    // buttons in the strip.
    struct Places {
        std::vector<VxRect> products;
        VxRect decide{};
        VxRect strip{};
        std::vector<int32_t> stripIds;
    };
    Places Probe(int32_t officer = -1) {
        CHaizokuSeizouCmdDialog d(*db);
        Open(d);
        Places out;
        for (int32_t i = 0; i < d.ProductButtonCount(); ++i) out.products.push_back(d.ProductButton(i).GetAbsoluteRect());
        out.decide = d.ButtonRect(CVexorDialog::kDecide);
        if (officer >= 0) out.strip = d.Strip().ButtonRectOf(officer);
        out.stripIds = d.Strip().Ids();
        d.Destroy();
        return out;
    }
    void ListTech(int32_t slot, int32_t tech) { City(city)->Set(CityField::cityTechs, tech, slot); }
    // A running production of the product by the officer.
    void Produce(int32_t officer, int32_t product) {
        ASSERT_TRUE(IssueProductionOrder(*db, {facility, officer, product, 0}));
        ASSERT_NE(House(facility).GetOfficer(), nullptr);
    }
    int32_t Duration(int32_t officer, int32_t product) {
        std::array<int32_t, 7> table{};
        ComputeCommandCostTable(*db, table, officer);
        return table[static_cast<std::size_t>(product)];
    }

    int32_t facility = -1;
    std::vector<int32_t> officers;
};

// Products 3-6 need the city technologies 14, 15, 12 and 13; the first of them the city
// lists is the fourth product, whatever order the city lists them in.
TEST_F(ProductionDialogTest, TheFourthProductIsTheFirstOfThreeToSixWhoseTechnologyTheCityLists) {
    struct Case {
        std::vector<int32_t> techs;
        int32_t fourth;
    };
    const Case cases[] = {{{}, -1}, {{12}, 5}, {{13, 15}, 4}, {{13}, 6}, {{14, 12}, 3}, {{20}, -1}};
    for (const Case& c : cases) {
        for (int i = 0; i < 12; ++i) ListTech(i, FieldNoneValue(CityField::cityTechs));
        for (std::size_t i = 0; i < c.techs.size(); ++i) ListTech(static_cast<int32_t>(i), c.techs[i]);
        EXPECT_EQ(FindFourthProduct(*db, city), c.fourth) << c.techs.size();
    }
    EXPECT_EQ(FindFourthProduct(*db, -1), -1);
    EXPECT_EQ(FindFourthProduct(*db, 40), -1);
}

TEST_F(ProductionDialogTest, WithoutAFourthProductThreeButtonsStandInANarrowGroupAndItsPanelIsHidden) {
    {
        CHaizokuSeizouCmdDialog d(*db);
        Open(d);
        EXPECT_EQ(d.FourthProduct(), -1);
        ASSERT_EQ(d.ProductButtonCount(), 3);
        EXPECT_EQ(d.ProductGroupRect().w, 490);
        EXPECT_FALSE(d.Panel(4).HasFlag(kViewShown));
        EXPECT_EQ(std::string(d.ProductButton(2).Caption()), GetSpecialTroopName(2));
        d.Destroy();
    }
    ListTech(3, 15);
    CHaizokuSeizouCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.FourthProduct(), 4);
    ASSERT_EQ(d.ProductButtonCount(), 4);
    EXPECT_EQ(d.ProductGroupRect().w, 650);
    EXPECT_TRUE(d.Panel(4).HasFlag(kViewShown));
    EXPECT_EQ(std::string(d.ProductButton(3).Caption()), GetSpecialTroopName(4));
    EXPECT_EQ(d.ProductButton(3).GetAbsoluteRect().x - d.ProductGroupRect().x, 480);
    d.Destroy();
}

// The fourth product listed by the city but its city technology's facilities not built:
// its button is disabled with 10496.
TEST_F(ProductionDialogTest, AFourthProductWhoseCityTechnologyIsNotMetIsRefusedWith10496) {
    ListTech(0, 12);
    CCityTech& tech = *db->GetCityTechElement().GetCityTech(12);
    tech.Set(CityTechField::requiredKinds, 3, 0);
    tech.Set(CityTechField::requiredLevels, 99, 0);
    CHaizokuSeizouCmdDialog d(*db);
    Open(d);
    ASSERT_EQ(d.FourthProduct(), 5);
    ASSERT_EQ(d.ProductButtonCount(), 4);
    EXPECT_FALSE(d.ProductButton(3).IsEnabled());
    EXPECT_EQ(std::string(d.ProductButton(3).Narration(false)), "m10496");
    d.Destroy();
}

TEST_F(ProductionDialogTest, ARunningProductionPreselectsItsProductAndOfficer) {
    const int32_t maker = officers[1];
    Produce(maker, 1);
    CHaizokuSeizouCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.CurrentOfficer(), maker);
    EXPECT_EQ(d.ChosenOfficer(), maker);
    EXPECT_EQ(d.SelectedIndex(), 1);
    EXPECT_EQ(d.SelectedProduct(), 1);
    EXPECT_EQ(d.Strip().FirstSelected(), maker);
    // The current officer heads the strip.
    ASSERT_FALSE(d.Strip().Ids().empty());
    EXPECT_EQ(d.Strip().Ids().front(), maker);
    // Nothing would change: decide waits with 5008.
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    ASSERT_NE(decide, nullptr);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m5008");
    d.Destroy();
}

// An officer whose production value reaches the shortening threshold (parameter 313)
// shows his intelligence highlighted, the current one and the chosen one alike.
TEST_F(ProductionDialogTest, TheIntelligenceIsHighlightedWhenItShortensTheProduction) {
    Produce(officers[1], 2);
    for (const auto& [threshold, style] : {std::pair{0, 2}, std::pair{1000, 0}}) {
        SetAdjustParamValue(313, threshold);
        CHaizokuSeizouCmdDialog d(*db);
        Open(d);
        EXPECT_EQ(d.Panel(8).DrawnStyle(CParamView2::kValue), style) << threshold;
        EXPECT_EQ(d.Panel(13).DrawnStyle(CParamView2::kValue), style) << threshold;
        d.Destroy();
    }
}

TEST_F(ProductionDialogTest, WithoutAnyOfficerDecideWaitsAndTheFirstMakeableProductIsSelected) {
    // The weapons technique at 1: catapults (product 1) need 3.
    Force(0)->Set(ForceField::techLevels, 1, 9);
    City(city)->SetAmount(0, CCity::AmountMaximum(0));
    CHaizokuSeizouCmdDialog d(*db);
    Open(d);
    EXPECT_EQ(d.ChosenOfficer(), -1);
    EXPECT_EQ(d.SelectedIndex(), 2) << "rams are full, catapults need the technique";
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    EXPECT_EQ(std::string(d.StandardButton(CVexorDialog::kDecide)->Narration(false)), "m5008");
    // The refusals' narrations: 10497 names the full product, 10495 the weapons technique.
    EXPECT_FALSE(d.ProductButton(0).IsEnabled());
    EXPECT_EQ(std::string(d.ProductButton(0).Narration(false)), std::string("m10497 t0=") + GetSpecialTroopName(0));
    EXPECT_FALSE(d.ProductButton(1).IsEnabled());
    EXPECT_EQ(std::string(d.ProductButton(1).Narration(false)).rfind("m10495 ", 0), 0u);
    EXPECT_TRUE(d.ProductButton(2).IsEnabled());
    d.Destroy();
    EXPECT_EQ(ProductRefusalMessage(1), 10495);
    EXPECT_EQ(ProductRefusalMessage(2), 10496);
    EXPECT_EQ(ProductRefusalMessage(3), 10497);
    EXPECT_EQ(ProductRefusalMessage(4), -1);
    EXPECT_EQ(ProductRefusalMessage(0), -1);
}

// A click-through: the third product and another officer from the strip, decide; the
// facility's officer now leads a production unit making that product.
TEST_F(ProductionDialogTest, AClickThroughLeavesAProductionUnitWithTheProductAndTheOfficer) {
    const std::vector<int32_t> shown = Probe().stripIds;
    ASSERT_GE(shown.size(), 2u);
    const int32_t maker = shown[1];
    const Places at = Probe(maker);
    ASSERT_EQ(at.products.size(), 3u);
    ASSERT_GT(at.strip.w, 0) << "the officer's button is shown";
    const VxPoint product = Centre(at.products[2]);
    const VxPoint officer = Centre(at.strip);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, product.x, product.y);
    ClickIn(300, officer.x, officer.y);
    ClickIn(600, decide.x, decide.y);
    EXPECT_EQ(RunHaizokuSeizouCmdDialog(*db, nullptr, facility, nullptr), 1);
    const CActionUnit* unit = UnitOf(maker);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandMakeWeapons);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 2);
    ASSERT_NE(House(facility).GetOfficer(), nullptr);
    EXPECT_EQ(House(facility).GetOfficer()->GetId(), maker);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

// Switching a half-finished production to another product asks 10498 naming the chosen
// officer; "no" keeps the dialog open and the production as it was, "yes" goes on.
TEST_F(ProductionDialogTest, SwitchingAHalfFinishedProductionAsksFirst) {
    const int32_t maker = officers[1];
    Produce(maker, 2);
    CActionUnit* unit = Person(maker).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_GT(Duration(maker, 0), 1);
    unit->Set(ActionUnitField::turnsLeft, 1);
    const Places at = Probe();
    const VxPoint first = Centre(at.products[0]);
    const VxPoint decide = Centre(at.decide);
    messages.answers = {0, 1};
    ClickIn(100, first.x, first.y);
    ClickIn(300, decide.x, decide.y);
    ClickIn(600, decide.x, decide.y);
    EXPECT_EQ(RunHaizokuSeizouCmdDialog(*db, nullptr, facility, nullptr), 1);
    const std::string asked = "m10498 P" + std::to_string(maker) + "@0";
    EXPECT_EQ(Questions(), (std::vector<std::string>{asked, asked}));
    const CActionUnit* now = UnitOf(maker);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->Get(ActionUnitField::target), 0);
}

// Taking the officer off a half-finished production asks 10499; "no" to it and a cancel
// leave the game as it was.
TEST_F(ProductionDialogTest, RemovingTheOfficerOfAHalfFinishedProductionAsks10499) {
    const int32_t maker = officers[1];
    Produce(maker, 2);
    Person(maker).GetActionUnit()->Set(ActionUnitField::turnsLeft, 0);
    const Places at = Probe(maker);
    ASSERT_GT(at.strip.w, 0);
    const std::vector<uint8_t> body = SaveBody();
    const VxPoint officer = Centre(at.strip);
    const VxPoint decide = Centre(at.decide);
    messages.answers = {0};
    ClickIn(100, officer.x, officer.y);  // unselects him: no officer chosen
    ClickIn(300, decide.x, decide.y);
    KeyIn(600, platform::vk::Escape);
    EXPECT_EQ(RunHaizokuSeizouCmdDialog(*db, nullptr, facility, nullptr), 0);
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10499"});
    EXPECT_EQ(SaveBody(), body);
    ASSERT_NE(UnitOf(maker), nullptr);
}

// The officer list button opens the installed officer list over the strip's officers;
// the row chosen there is the chosen officer, shown in the chosen panels; a cancelled
// list keeps him.
TEST_F(ProductionDialogTest, TheOfficerListChoosesTheOfficer) {
    const int32_t maker = officers[1];
    Produce(maker, 2);
    CHaizokuSeizouCmdDialog d(*db);
    Open(d);
    ASSERT_GE(d.Strip().Ids().size(), 3u);
    const int32_t picked = d.Strip().Ids()[2];
    lists.script.push_back({false, {2}});
    lists.script.push_back({true, {}});
    const VxPoint button = Centre(d.ListButtonRect());
    ClickNow(button.x, button.y);
    Step(4);
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].pageTable.data(), OfficerCommandViews(kProductionOfficerPage).data())
        << "the production posting's own columns";
    EXPECT_EQ(lists.seen[0].selectionMode, kSingleChoice);
    EXPECT_EQ(lists.seen[0].count, static_cast<int>(d.Strip().Ids().size()));
    EXPECT_EQ(d.ChosenOfficer(), picked);
    EXPECT_EQ(d.Strip().FirstSelected(), picked);
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    ClickNow(button.x, button.y);
    Step(4);
    EXPECT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(d.ChosenOfficer(), picked) << "a cancelled list keeps the choice";
    d.Destroy();
}

TEST_F(ProductionDialogTest, ARightClickCancelsWithNothingChanged) {
    const std::vector<uint8_t> body = SaveBody();
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunHaizokuSeizouCmdDialog(*db, nullptr, facility, nullptr), 0);
    EXPECT_EQ(SaveBody(), body);
    EXPECT_TRUE(Questions().empty());
}

}  // namespace

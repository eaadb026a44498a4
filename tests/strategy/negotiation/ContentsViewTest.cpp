// The negotiation contents view on the small negotiation world: which parts each
// kind shows, the giver's stock before and after, the officer's and the treasure's
// panels, and when the view redraws.
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text/SjisTexts.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/CorpsColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

using View = CGaikouKousyouContentsView;

// Feeds the contents view a kind, a value and a giving force, and reads back which parts it shows
// and what they say. The set-up gives the giver, force 1, known stocks: 2500 gold and 800 food in
// its district and 4000 troops in city 2. Many expected texts are taken from the list columns or
// the item text functions, so the view must agree with the lists. The view redraws on a change of
// content or giver, and several tests send contents in a row to check what stays and what goes.
class ContentsViewTest : public NegotiationWorld {
public:
    void SetUp() override {
        NegotiationWorld::SetUp();
        District(1).Set(DistrictField::gold, 2500);
        District(1).Set(DistrictField::food, 800);
        City(2).Set(CityField::troops, 4000);
        view.Create(10, &root, nullptr, 20, 30);
    }
    // The view is a member and outlives this call, so its parts are released by hand while the
    // world they were made in still stands.
    void TearDown() override {
        view.ReleaseParts();
        NegotiationWorld::TearDown();
    }
    std::string Text(int panel, int item) { return view.PanelView(panel).ItemText(item); }
    // Declared before the view, because members are destroyed in reverse order and the view's
    // parent must outlast it.
    CView root{{0, 0, 1024, 576}, 0, nullptr, nullptr};
    // Bound to the database when the fixture is constructed, which is before SetUp runs.
    View view{*db};
};

TEST_F(ContentsViewTest, EachKindShowsItsParts) {
    Treasure(7, 1, 40);
    struct Case {
        int kind;
        std::vector<int> panels, pictures, texts;
    };
    // Kinds without a picture, a text or goods of their own show nothing, and neither does the
    // unknown kind 99.
    const Case cases[] = {
        {kTermNone, {}, {}, {}},
        {kTermGold, {View::kStock, View::kBalance}, {}, {}},
        {kTermFood, {View::kStock, View::kBalance}, {}, {}},
        {kTermTroops, {View::kStock, View::kBalance}, {}, {}},
        {kTermItem, {View::kWorth, View::kEffect, View::kSkill}, {View::kItemFrame, View::kItem}, {}},
        {kTermPrisoner, {0, 1, 2, 3, 4, 5}, {View::kFaceFrame, View::kFace}, {}},
        {kTermTechnique, {}, {View::kTechniqueFrame}, {View::kTechniqueText}},
        {kTermSecretPlan, {}, {View::kPlanFrame}, {View::kPlanText}},
        {kTermAlliance, {}, {}, {}},
        {kTermPricedByGoods, {}, {}, {}},
        {99, {}, {}, {}},
    };
    view.Show(true);
    for (const Case& c : cases) {
        // The value's meaning depends on the kind: 7 is the treasure made above, 1 is an officer's
        // id, and 3 serves the rest.
        const int value = c.kind == kTermItem ? 7 : c.kind == kTermPrisoner ? 1 : 3;
        // One view goes through the cases in order, so each row also proves that the parts of the
        // row before are gone: the technique must clear the prisoner's six panels.
        view.SetContents(c.kind, value, 1);
        for (int p = 0; p < View::kPanelCount; ++p)
            EXPECT_EQ(view.PanelShown(p), std::find(c.panels.begin(), c.panels.end(), p) != c.panels.end())
                << "kind " << c.kind << " panel " << p;
        for (int p = 0; p < View::kPictureCount; ++p)
            EXPECT_EQ(view.PictureShown(p), std::find(c.pictures.begin(), c.pictures.end(), p) != c.pictures.end())
                << "kind " << c.kind << " picture " << p;
        for (int t = 0; t < View::kTextCount; ++t)
            EXPECT_EQ(view.TextShown(t), std::find(c.texts.begin(), c.texts.end(), t) != c.texts.end())
                << "kind " << c.kind << " text " << t;
    }
}

TEST_F(ContentsViewTest, GoodsShowTheStockBeforeAndAfterGiving) {
    view.Show(true);
    view.SetContents(kTermGold, 2500, 1);  // all the district's gold
    EXPECT_EQ(Text(View::kStock, CParamView2::kCaption), SJ("金"));
    EXPECT_EQ(Text(View::kStock, CParamView2::kValue), "2500");
    // Giving away the whole stock reads "0" and not an empty text.
    EXPECT_EQ(Text(View::kStock, CParamView2::kSecondValue), "0");
    EXPECT_EQ(Text(View::kBalance, CParamView2::kCaption), SJ("金収支"));
    const CDistrict& d = District(1);
    EXPECT_EQ(Text(View::kBalance, CParamView2::kValue), std::string(ColumnText(GetCorpsColumn(12), &d)));
    view.SetContents(kTermFood, 300, 1);
    EXPECT_EQ(Text(View::kStock, CParamView2::kCaption), SJ("兵糧"));
    EXPECT_EQ(Text(View::kStock, CParamView2::kValue), "800");
    // 800 in stock less the 300 given.
    EXPECT_EQ(Text(View::kStock, CParamView2::kSecondValue), "500");
    EXPECT_EQ(Text(View::kBalance, CParamView2::kCaption), SJ("兵糧収入"));
    view.SetContents(kTermTroops, 1000, 1);
    EXPECT_EQ(Text(View::kStock, CParamView2::kCaption), SJ("兵力"));
    // Troops are read from city 2, while gold and food come from the district.
    EXPECT_EQ(Text(View::kStock, CParamView2::kValue), "4000");
    EXPECT_EQ(Text(View::kStock, CParamView2::kSecondValue), "3000");
    // The panel has a caption of its own here; the caption of city column 43, which supplies the
    // value, is shorter.
    EXPECT_EQ(Text(View::kBalance, CParamView2::kCaption), SJ("募兵量"));
    const CCity& c = City(2);
    EXPECT_EQ(Text(View::kBalance, CParamView2::kValue), std::string(ColumnText(GetCityColumn(43), &c)));
}

// The other tests fetch their columns by number. Should the column tables be reordered, view and
// test could agree on a wrong column, and the captions here would reveal it.
TEST_F(ContentsViewTest, TheColumnsBehindThePanelsAreTheNamedOnes) {
    EXPECT_EQ(std::string(GetCorpsColumn(12)->caption), SJ("金収支"));
    EXPECT_EQ(std::string(GetCorpsColumn(15)->caption), SJ("兵糧収入"));
    EXPECT_EQ(std::string(GetCityColumn(43)->caption), SJ("募兵"));
    const char* officer[] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治"), SJ("忠誠"), SJ("年齢")};
    const int columns[] = {15, 16, 17, 18, 56, 65};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::string(GetOfficerColumn(columns[i])->caption), officer[i]) << i;
}

TEST_F(ContentsViewTest, AnOfficerShowsTheOfficerListsTexts) {
    Person(1).Set(PersonField::leadership, 77);
    view.Show(true);
    view.SetContents(kTermPrisoner, 1, 0);
    const CPerson& p = Person(1);
    for (int i = 0; i < 6; ++i) {
        // Panel i takes the i-th of these columns, so the two orders must stay in step.
        const int column = std::array<int, 6>{15, 16, 17, 18, 56, 65}[static_cast<std::size_t>(i)];
        EXPECT_EQ(Text(i, CParamView2::kValue), std::string(ColumnText(GetOfficerColumn(column), &p))) << i;
    }
    // The loop goes by position; this ties the named panel to column 15.
    EXPECT_EQ(Text(View::kLeadership, CParamView2::kValue), std::string(ColumnText(GetOfficerColumn(15), &p)));
}

TEST_F(ContentsViewTest, ATreasureShowsItsProperties) {
    CItem& t = Treasure(7, 1, 40);
    view.Show(true);
    view.SetContents(kTermItem, 7, 1);
    EXPECT_EQ(Text(View::kWorth, CParamView2::kValue), GetItemValueText(&t));
    EXPECT_EQ(Text(View::kEffect, CParamView2::kValue), GetItemEffectText(&t));
    EXPECT_EQ(Text(View::kSkill, CParamView2::kValue), GetItemSkillText(&t));
}

TEST_F(ContentsViewTest, RedrawsOnlyWhenTheContentOrTheGiverChanges) {
    view.Show(true);
    // Taken after Show, so that the counts below are relative to whatever showing the view has
    // drawn.
    const int before = view.RedrawCount();
    view.SetContents(kTermGold, 100, 1);
    EXPECT_EQ(view.RedrawCount(), before + 1);
    view.SetContents(kTermGold, 100, 1);
    EXPECT_EQ(view.RedrawCount(), before + 1);
    // Another giver redraws with the same kind and value: its own stock shows.
    District(0).Set(DistrictField::gold, 900);
    view.SetContents(kTermGold, 100, 0);
    EXPECT_EQ(view.RedrawCount(), before + 2);
    EXPECT_EQ(Text(View::kStock, CParamView2::kValue), "900");
    EXPECT_EQ(Text(View::kStock, CParamView2::kSecondValue), "800");
    view.SetContents(kTermGold, 200, 0);
    EXPECT_EQ(view.RedrawCount(), before + 3);
    // Without a giver nothing is drawn.
    view.SetContents(kTermFood, 5, -1);
    // The kind and the value changed as well, yet the missing giver alone prevents the redraw.
    EXPECT_EQ(view.RedrawCount(), before + 3);
}

TEST_F(ContentsViewTest, AMissingRecordSkipsItsDrawing) {
    view.Show(true);
    view.SetContents(kTermPrisoner, 1400, 1);  // no such officer
    EXPECT_FALSE(view.FaceDrawn());
    EXPECT_EQ(Text(View::kLeadership, CParamView2::kValue), "");
    view.SetContents(kTermItem, 250, 1);  // no such treasure
    EXPECT_FALSE(view.ItemDrawn());
    EXPECT_EQ(Text(View::kWorth, CParamView2::kValue), "");
    // A force without a ruler district leaves the stock as it was.
    Force(1).Set(ForceField::ruler, 30);
    view.SetContents(kTermGold, 5, 1);
    // Had the district been found, the stock would read 2500; the empty text shows that the
    // drawing was skipped.
    EXPECT_EQ(Text(View::kStock, CParamView2::kValue), "");
}

TEST_F(ContentsViewTest, HidingHidesEveryPart) {
    Treasure(7, 1, 40);
    view.Show(true);
    view.SetContents(kTermItem, 7, 1);
    // Without a picture on show first, the checks after hiding would prove nothing.
    ASSERT_TRUE(view.PictureShown(View::kItem));
    view.Show(false);
    // Asks the view, one panel and one sprite separately, since each carries its own visible
    // state.
    EXPECT_FALSE(view.HasFlag(kViewShown));
    EXPECT_FALSE(view.PanelView(View::kWorth).HasFlag(kViewShown));
    EXPECT_FALSE(view.PictureSprite(View::kItem).IsVisible());
}

}  // namespace
